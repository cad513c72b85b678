#pragma once
// The seam between the script interpreter and the finite-element engine, declared by the
// interpreter's side: the interpreter runs the statements; geometry, meshing, assembly, the
// solve and point evaluation are asked of a ScriptHost, which the engine (fem/femhost.h)
// implements. Coefficient functions (g, f, temp, ...) are handed over as FieldFunctions
// that evaluate a whole array of points in one pass. The mesh is built when the solve comes,
// because only then are the wavenumber and the refraction (which set the mesh density) known.

#include "base/result.h"

#include <array>
#include <complex>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace fem {

using Complex = std::complex<double>;

struct Point {
    double x = 0;
    double y = 0;
};

/// One boundary curve of a border(...) or polygon(...) statement, in the script's direction.
struct BoundaryCurve {
    int label = 0;
    /// The points the script asks for: border(L, t0, t1, n) gives n points at t0 + i (t1-t0)/(n-1);
    /// a point file gives its points. At least 2.
    std::vector<Point> points;
    /// The exact curve for border(...) statements (empty for point files), so that the
    /// mesher may place more points on it than the script asked for.
    std::function<Point(double t)> curve;
    double t0 = 0;
    double t1 = 1;
    /// The statement, for error messages ("border(2,0,1,11) { ... }").
    std::string statement;
};

/// Evaluates a function of the script at every point of points into values (same length).
using FieldFunction = std::function<void(std::span<const Point> points, std::span<Complex> values)>;

/// A condition of the solve block on the curves of one label.
struct BoundaryCondition {
    enum class Kind {
        Dirichlet, ///< onbdy(L) u=f or u=0
        Absorbing  ///< onbdy(L) id(u)*a+dnu(u)=0 with a = i k: lets waves of wavenumber k leave
    };
    int label = 0;
    Kind kind = Kind::Dirichlet;
    FieldFunction value; ///< Dirichlet: the prescribed u
    Complex coefficient; ///< Absorbing: a (the script's I*k)
};

/// What solve(u) { ... } asks for: the Helmholtz equation laplace(u) + c u = 0 with
/// c = g*g (for the emitted scripts c = (n k)^2, n the local refraction index), and the
/// boundary conditions of each label.
struct SolveRequest {
    FieldFunction reaction; ///< c
    std::vector<BoundaryCondition> conditions;
    int meshBudget = 6000; ///< the buildmesh number: a hint (3000 fastest, 6000 moderate)
};

/// Progress of the heavy phases; returns false to cancel.
using Progress = std::function<bool(int percent, int stage)>;

/// A failure of the script the user should read, thrown and caught inside the interpreter (the
/// message names the statement when there is one); also thrown by the FieldFunctions and curves
/// the interpreter hands to the host, through the host back to the interpreter.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Geometry, mesh, solve and evaluation for one script run. A host's own failures (contours
/// that do not close into a domain, a mesh too large for the machine) are results; the
/// functions of the request may throw their ScriptError through it.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual void AddCurve(BoundaryCurve curve) = 0;
    /// Checks that the curves so far close into a domain (buildmesh); the triangulation itself
    /// may wait for Solve.
    virtual kw::Result<void> BuildMesh(int budget) = 0;
    /// Meshes (density from the wavenumber and refraction of request.reaction), assembles and
    /// solves. Stage 0 of progress covers mesh and assembly, stage 1 the factorisation and the
    /// solve. Cancelled when progress returned false.
    virtual kw::Result<void> Solve(const SolveRequest& request, const Progress& progress) = 0;
    /// The solution at a world point; 0 outside the meshed domain (holes, beyond it).
    virtual Complex SolutionAt(double x, double y) const = 0;
};

} // namespace fem
