#pragma once
// Assembly of the Helmholtz equation laplace(u) + c u = 0 with quadratic Lagrange elements.
// Weak form: integral of grad u . grad v - c u v over the domain, minus a times the integral of
// u v over absorbing sides (du/dn = a u there), with the layer's stretch in the absorbing frame.
// c is raised slightly in each triangle to cancel the elements' phase lag (see kDispersion).
// Prescribed degrees of freedom are eliminated: their columns move to the right-hand side. The
// matrix is complex symmetric (not Hermitian).

#include "fem/p2basis.h"
#include "fem/p2space.h"
#include "fem/pml.h"

#include <array>
#include <span>
#include <vector>

namespace kw {
class WorkerPool;
}

namespace fem {

/// Quadrature points per triangle (the shared degree-4 rule, exact for the P2 mass matrix).
inline constexpr int kQuadraturePerTriangle = p2::kQuadraturePoints;

/// Every quadrature point of the mesh, kQuadraturePerTriangle per triangle in triangle order.
std::vector<Point> QuadraturePoints(const Mesh& mesh);

/// A square sparse matrix in compressed columns (row indices sorted within each column).
struct CscMatrix {
    int size = 0;
    std::vector<int> columnStart; ///< size + 1 entries
    std::vector<int> rowIndex;
    std::vector<Complex> values;
};

/// A triangle side with the absorbing condition du/dn = coefficient * u (outward normal).
struct AbsorbingSide {
    int triangle = 0;
    int side = 0;
    Complex coefficient;
};

/// What the assembly needs besides the mesh and its degrees of freedom.
struct AssemblyInput {
    std::vector<Complex> reaction;   ///< c at every quadrature point
    const PmlLayer* layer = nullptr; ///< not owned; null without a layer
    std::vector<AbsorbingSide> absorbing;
    std::vector<char> fixed;         ///< per degree of freedom: value prescribed
    std::vector<Complex> fixedValue; ///< the prescribed values
};

/// The system for the free degrees of freedom.
struct LinearSystem {
    CscMatrix matrix;
    std::vector<Complex> rhs;
    std::vector<int> freeIndex; ///< per degree of freedom: its row, or -1 when prescribed
};

/// The pattern of a system and where every entry of every element matrix goes in it: made by
/// one assembly and kept for the next on the same degrees of freedom (a mesh whose vertices
/// moved, the next frequency of a sweep), which then only integrates and adds.
struct AssemblyPattern {
    std::vector<std::array<int, 6>> triangleDofs; ///< the degrees of freedom it was made for
    std::vector<char> fixed;                      ///< and the prescribed ones
    std::vector<int> freeIndex;
    int freeCount = 0;
    std::vector<int> columnStart;
    std::vector<int> rowIndex;
    /// Per triangle, for row i and column j of its element matrix (at 36 t + 6 i + j): the
    /// position in the matrix's values, or -1 when the row or the column is prescribed.
    std::vector<int> entryAt;
};

/// How an assembly runs besides its input.
struct AssemblyOptions {
    AssemblyPattern* pattern = nullptr; ///< not owned; reused when it fits, else made anew
    kw::WorkerPool* team = nullptr;     ///< not owned; the element integrals are shared with it
};

/// Assembles the system. The layer's stretch applies to triangles whose centroid lies in it.
/// The numbers do not depend on the options.
LinearSystem AssembleHelmholtz(const Mesh& mesh, const P2Space& space, const AssemblyInput& input,
                               const AssemblyOptions& options = {});

} // namespace fem
