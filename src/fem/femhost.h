#pragma once
// The finite-element engine behind the script: boundary curves to a mesh, the Helmholtz
// equation assembled and solved, the solution evaluated at points.

#include "fem/problem.h"
#include "fem/solver.h"

#include <memory>

namespace fem {

/// Implements ScriptHost with CGAL meshing, Lagrange elements and a sparse direct solve.
class FemHost : public ScriptHost {
public:
    FemHost();
    ~FemHost() override;

    void AddCurve(BoundaryCurve curve) override;
    void BuildMesh(int budget) override;
    bool Solve(const SolveRequest& request, const Progress& progress) override;
    Complex SolutionAt(double x, double y) const override;

    /// The mesh after Solve (empty before).
    MeshSnapshot Snapshot() const;
    /// Mesh, assembly and solve times of the last Solve (parse and sample stay 0).
    PhaseTimings Timings() const;
    int VertexCount() const;
    int TriangleCount() const;
    int UnknownCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace fem
