#pragma once
// The solver's entry points: a script text in, the values of its save(...) statements out.
// Re-entrant: no global state, so several scripts can be solved at once on worker threads.

#include "fem/script/script_host.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fem {

class Sampler;
struct SolveMemory;

/// The finished mesh, for drawing it (owave run-script --mesh).
struct MeshSnapshot {
    std::vector<Point> vertices;
    std::vector<std::array<int, 3>> triangles;
    struct Edge {
        int a = 0;
        int b = 0;
        int label = 0;
    };
    std::vector<Edge> boundaryEdges; ///< edges on borders, cuts and inner lines, with labels
};

/// Seconds spent in each phase of one solve.
struct PhaseTimings {
    double parse = 0;
    double mesh = 0;
    double assemble = 0;
    double solve = 0; ///< factorisation and solve
    double sample = 0;
};

/// Why a solve was refused before meshing: the mesh it asks for would not fit in memory.
struct SizeRefusal {
    double unknowns = 0;   ///< estimated degrees of freedom of the mesh
    double bytes = 0;      ///< estimated memory of mesh, assembly and factorisation
    double limitBytes = 0; ///< what the solve may use
    /// The first script curve (0-based, in the order of the border and polygon statements) of
    /// the innermost closed contour around the place where the mesh is finest; -1 when that
    /// place lies in no contour but the outer border (the wavelength itself is too short).
    int curve = -1;
};

/// The memory a solve may use when the caller sets no limit: 80 % of the physical memory
/// available now, or of the room left under the process's address-space limit when that is
/// smaller; 4 GB when neither can be read.
double MachineMemoryLimit();

/// The refusal's text without the name of an object: "the field needs about 40 million
/// unknowns (about 60 GB), more than the 12 GB this machine can give".
std::string SizeRefusalText(const SizeRefusal& refusal);

/// "about 40 million unknowns (about 60 GB)".
std::string SizeEstimateText(double unknowns, double bytes);

struct SolverOptions {
    std::filesystem::path workFolder; ///< relative point-file names resolve against it
    Progress progress;                ///< may be empty; returning false cancels
    double pixelsPerMetre = 100;      ///< zoomed Workbench width in pixels over its width in m
    int contourNumber = 6;
    bool keepMesh = false;  ///< fill SolverResult::mesh
    bool keepField = false; ///< fill SolverResult::field
    /// The accuracy level (1 fastest .. 3 slowest) the mesh density follows; 0 reads it from
    /// the script (the buildmesh budget and the outer border's point spacing), for scripts
    /// that come without one.
    int accuracyLevel = 0;
    /// Bytes one solve may use; a mesh estimated to need more is refused before it is made.
    /// 0: MachineMemoryLimit().
    double memoryLimit = 0;
    /// The values the caller can take: saving more is an error. Sampling progress (stage 1,
    /// 90..100) counts towards it.
    std::size_t saveLimit = 10'000'000;
    /// Threads one solve may use for its assembly and factorisation; 0: one per core.
    int threads = 0;
    /// What the last solve of the same source left (solvememory.h), for this solve to reuse and
    /// to keep its own results in; null: nothing is kept.
    std::shared_ptr<SolveMemory> memory;
};

struct SolverResult {
    /// Success, the Cancel of the progress callback, or the failure: what went wrong, naming
    /// the statement.
    kw::Result<void> status = kw::Fail("the script was not run");
    std::vector<Complex> saved; ///< the values of save(...), in order
    PhaseTimings timings;
    int vertexCount = 0;
    int triangleCount = 0;
    int unknownCount = 0;
    std::uint64_t operations = 0;      ///< operations of the script's statements
    std::uint64_t pointOperations = 0; ///< element operations of its functions over points
    std::size_t scriptMemory = 0;      ///< estimated bytes of the interpreter's data at the end
    std::shared_ptr<const MeshSnapshot> mesh; ///< with keepMesh
    /// With keepField: the finite-element solution of the last solve, to be evaluated at any
    /// point (null when nothing was solved).
    std::shared_ptr<const Sampler> field;
    std::optional<SizeRefusal> tooLarge; ///< the solve was refused for its size
    int accuracyLevel = 0;               ///< the level the mesh followed (after a solve)
};

/// Runs a script (with or without its enclosing braces).
SolverResult RunScript(std::string_view script, const SolverOptions& options);

/// The classic entry point: script between "{" and "}", out has room for count complex values
/// (re, im pairs), progress(percent, stage) returns 0 to cancel, context is passed through
/// untouched (it stands where a window handle used to). Returns non-zero on success; on
/// failure error (when not null) receives the message.
using ProgressCallback = std::function<int(int percent, int stage)>;
int FemSolve(const char* script, double* out, int count, const ProgressCallback& progress,
             void* context, double pixelsPerMetre, int contourNumber,
             const std::filesystem::path& workFolder, std::string* error);

} // namespace fem
