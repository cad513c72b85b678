#pragma once
// The quadratic Lagrange basis (P2) on a triangle, in barycentric coordinates (l0, l1, l2), and
// the quadrature rule the forms integrate with. Local nodes: vertices 0, 1, 2, then the middles
// of sides 0-1, 1-2, 2-0 (the numbering of P2Space). The assembly, the sampler's point
// evaluation and its lattice evaluation all use these functions, so the field assembled and the
// field shown are the same polynomials, evaluated with the same operations.

#include "fem/script/script_host.h"

#include <array>

namespace fem::p2 {

/// Shape functions per triangle.
inline constexpr int kNodes = 6;

/// The six shape functions at (l0, l1, l2).
inline std::array<double, kNodes> Values(double l0, double l1, double l2) {
    return {l0 * (2 * l0 - 1), l1 * (2 * l1 - 1), l2 * (2 * l2 - 1),
            4 * l0 * l1,       4 * l1 * l2,       4 * l2 * l0};
}

/// The field with nodal values v at (l0, l1, l2).
inline Complex Combine(const Complex* v, double l0, double l1, double l2) {
    return v[0] * (l0 * (2 * l0 - 1)) + v[1] * (l1 * (2 * l1 - 1)) + v[2] * (l2 * (2 * l2 - 1)) +
           v[3] * (4 * l0 * l1) + v[4] * (4 * l1 * l2) + v[5] * (4 * l2 * l0);
}

/// The gradients (dx, dy) of the six shape functions at l, given the gradients (gx, gy) of the
/// three barycentric coordinates (constant on a straight triangle).
inline void Gradients(const std::array<double, 3>& l, const std::array<double, 3>& gx,
                      const std::array<double, 3>& gy, std::array<double, kNodes>& dx,
                      std::array<double, kNodes>& dy) {
    for (int k = 0; k < 3; ++k) {
        dx[k] = (4 * l[k] - 1) * gx[k];
        dy[k] = (4 * l[k] - 1) * gy[k];
        const int m = (k + 1) % 3;
        dx[3 + k] = 4 * (l[k] * gx[m] + l[m] * gx[k]);
        dy[3 + k] = 4 * (l[k] * gy[m] + l[m] * gy[k]);
    }
}

/// The local nodes on side s (joining vertices s and (s + 1) % 3), in walking order: the first
/// vertex, the middle, the second vertex.
inline std::array<int, 3> SideNodes(int side) {
    return {side, 3 + side, (side + 1) % 3};
}

/// The nodal degrees of freedom on side s of a triangle with dofs.
inline std::array<int, 3> SideDofs(const std::array<int, kNodes>& dofs, int side) {
    return {dofs[side], dofs[3 + side], dofs[(side + 1) % 3]};
}

/// The mass matrix of P2 on a straight side of length L, times 30 / L, in SideNodes order.
inline constexpr double kSideMass[3][3] = {{4, 2, -1}, {2, 16, 2}, {-1, 2, 4}};

/// A point of the quadrature rule: barycentric coordinates and weight (the weights sum to 1).
struct QuadraturePoint {
    double l0;
    double l1;
    double l2;
    double weight;
};

/// Points of the rule per triangle.
inline constexpr int kQuadraturePoints = 6;

/// Dunavant's degree-4 rule with 6 points: exact for the P2 mass matrix.
namespace detail {
inline constexpr double kA = 0.445948490915965;
inline constexpr double kB = 0.091576213509771;
inline constexpr double kWa = 0.223381589678011;
inline constexpr double kWb = 0.109951743655322;
} // namespace detail
inline constexpr std::array<QuadraturePoint, kQuadraturePoints> kRule{{
    {1 - 2 * detail::kA, detail::kA, detail::kA, detail::kWa},
    {detail::kA, 1 - 2 * detail::kA, detail::kA, detail::kWa},
    {detail::kA, detail::kA, 1 - 2 * detail::kA, detail::kWa},
    {1 - 2 * detail::kB, detail::kB, detail::kB, detail::kWb},
    {detail::kB, 1 - 2 * detail::kB, detail::kB, detail::kWb},
    {detail::kB, detail::kB, 1 - 2 * detail::kB, detail::kWb},
}};

} // namespace fem::p2
