#pragma once
// The finite-element engine behind the script: boundary curves to a mesh, the Helmholtz
// equation assembled and solved, the solution evaluated at points.

#include "fem/femtuning.h"
#include "fem/script/script_host.h"
#include "fem/solver.h"

#include <functional>
#include <memory>
#include <optional>

namespace fem {

struct LinearSystem;
class Sampler;
struct SolveMemory;

/// Implements ScriptHost with CGAL meshing, Lagrange elements and a sparse direct solve.
class FemHost : public ScriptHost {
public:
    FemHost();
    ~FemHost() override;

    void AddCurve(BoundaryCurve curve) override;
    kw::Result<void> BuildMesh(int budget) override;
    kw::Result<void> Solve(const SolveRequest& request, const Progress& progress) override;
    Complex SolutionAt(double x, double y) const override;

    /// The solution of the last Solve, for evaluating it anywhere (null before).
    std::shared_ptr<const Sampler> Field() const;
    /// The mesh after Solve (empty before).
    MeshSnapshot Snapshot() const;
    /// Mesh, assembly and solve times of the last Solve (parse and sample stay 0).
    PhaseTimings Timings() const;
    int VertexCount() const;
    int TriangleCount() const;
    int UnknownCount() const;
    /// The accuracy level read from the script (after Solve).
    int AccuracyLevel() const;
    /// Replaces the tuning for the next Solve.
    void SetTuning(const FemTuning& tuning);
    /// The accuracy level (1 .. 3) of the next Solve; 0 reads it from the script.
    void SetAccuracyLevel(int level);
    /// Bytes a Solve may use (estimated before meshing); 0: MachineMemoryLimit().
    void SetMemoryLimit(double bytes);
    /// Threads a Solve may use for its assembly and factorisation; 0: one per core.
    void SetThreads(int threads);
    /// What the last solve of the same source left, to reuse and to keep this one's results in
    /// (see solvememory.h); null: nothing is kept.
    void SetSolveMemory(std::shared_ptr<SolveMemory> memory);
    /// Why the last Solve was refused for its size (it failed), if it was.
    const std::optional<SizeRefusal>& Refusal() const;
    /// The estimated memory of a solve with this many unknowns: mesh, assembly and the
    /// symmetric factorisation's fill (measured on the Workbench meshes).
    static double EstimateBytes(double unknowns);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace fem
