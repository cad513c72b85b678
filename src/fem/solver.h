#pragma once
// The solver's entry points: a script text in, the values of its save(...) statements out.
// Re-entrant: no global state, so several scripts can be solved at once on worker threads.

#include "fem/problem.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fem {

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

struct SolverOptions {
    std::filesystem::path workFolder; ///< relative point-file names resolve against it
    Progress progress;                ///< may be empty; returning false cancels
    double pixelsPerMetre = 100;      ///< zoomed Workbench width in pixels over its width in m
    int contourNumber = 6;
    bool keepMesh = false; ///< fill SolverResult::mesh
    /// The values the caller can take: saving more is an error. Sampling progress (stage 1,
    /// 90..100) counts towards it.
    std::size_t saveLimit = 10'000'000;
};

struct SolverResult {
    bool ok = false;
    bool cancelled = false;
    std::string error;          ///< after a failure: what went wrong, naming the statement
    std::vector<Complex> saved; ///< the values of save(...), in order
    PhaseTimings timings;
    int vertexCount = 0;
    int triangleCount = 0;
    int unknownCount = 0;
    std::uint64_t operations = 0;      ///< operations of the script's statements
    std::uint64_t pointOperations = 0; ///< element operations of its functions over points
    std::size_t scriptMemory = 0;      ///< estimated bytes of the interpreter's data at the end
    std::shared_ptr<const MeshSnapshot> mesh; ///< with keepMesh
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
