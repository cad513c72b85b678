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
#include <cstddef>
#include <vector>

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

/// The element matrix of triangle t as the assembly adds it (stiffness minus mass, the layer's
/// stretch), in the local node order of P2Space.
using ElementMatrix = std::array<std::array<Complex, p2::kNodes>, p2::kNodes>;
ElementMatrix IntegrateTriangle(const Mesh& mesh, std::size_t t, const AssemblyInput& input);

/// Assembles the system. The layer's stretch applies to triangles whose centroid lies in it.
LinearSystem AssembleHelmholtz(const Mesh& mesh, const P2Space& space, const AssemblyInput& input);

} // namespace fem
