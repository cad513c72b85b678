#include "fem/assembly.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>

namespace fem {

namespace {

/// Degree-4 rule with 6 points (Dunavant): barycentric coordinates and weights (sum 1).
struct QuadraturePoint {
    double l0;
    double l1;
    double l2;
    double weight;
};
constexpr double kA = 0.445948490915965;
constexpr double kB = 0.091576213509771;
constexpr double kWa = 0.223381589678011;
constexpr double kWb = 0.109951743655322;
constexpr std::array<QuadraturePoint, kQuadraturePerTriangle> kRule{{
    {1 - 2 * kA, kA, kA, kWa},
    {kA, 1 - 2 * kA, kA, kWa},
    {kA, kA, 1 - 2 * kA, kWa},
    {1 - 2 * kB, kB, kB, kWb},
    {kB, 1 - 2 * kB, kB, kWb},
    {kB, kB, 1 - 2 * kB, kWb},
}};

/// Quadratic elements carry a wave a little too slowly: on these meshes the discrete wavenumber
/// falls short of k by about kDispersion (k h)^4, h the root mean square edge of the triangle
/// (measured on a straight channel). Raising c by twice that in each triangle cancels most of
/// the phase error that would pile up over many wavelengths.
constexpr double kDispersion = 3e-4;

/// The compressed column pattern of the free degrees of freedom: two of them couple when they
/// share a triangle (an absorbing side couples only dofs of its own triangle). Rows are sorted
/// within each column, so that an entry is found by bisection.
void BuildPattern(const P2Space& space, const std::vector<int>& freeIndex, int freeCount,
                  CscMatrix& matrix) {
    // The triangles around each free degree of freedom.
    std::vector<int> aroundStart(static_cast<std::size_t>(freeCount) + 1, 0);
    for (const auto& dofs : space.triangleDofs) {
        for (const int dof : dofs) {
            if (freeIndex[dof] >= 0) {
                ++aroundStart[freeIndex[dof] + 1];
            }
        }
    }
    for (int c = 0; c < freeCount; ++c) {
        aroundStart[c + 1] += aroundStart[c];
    }
    std::vector<int> around(aroundStart[freeCount]);
    std::vector<int> next(aroundStart.begin(), aroundStart.end() - 1);
    for (int t = 0; t < static_cast<int>(space.triangleDofs.size()); ++t) {
        for (const int dof : space.triangleDofs[t]) {
            if (freeIndex[dof] >= 0) {
                around[next[freeIndex[dof]]++] = t;
            }
        }
    }

    std::vector<int>& columnStart = matrix.columnStart;
    std::vector<int>& rowIndex = matrix.rowIndex;
    columnStart.assign(static_cast<std::size_t>(freeCount) + 1, 0);
    rowIndex.clear();
    rowIndex.reserve(static_cast<std::size_t>(aroundStart[freeCount]) * 3);
    std::vector<int> seenIn(freeCount, -1);
    for (int c = 0; c < freeCount; ++c) {
        const std::size_t first = rowIndex.size();
        for (int k = aroundStart[c]; k < aroundStart[c + 1]; ++k) {
            for (const int dof : space.triangleDofs[around[k]]) {
                const int row = freeIndex[dof];
                if (row >= 0 && seenIn[row] != c) {
                    seenIn[row] = c;
                    rowIndex.push_back(row);
                }
            }
        }
        std::sort(rowIndex.begin() + static_cast<std::ptrdiff_t>(first), rowIndex.end());
        columnStart[c + 1] = static_cast<int>(rowIndex.size());
    }
}

} // namespace

std::vector<Point> QuadraturePoints(const Mesh& mesh) {
    std::vector<Point> points;
    points.reserve(mesh.triangles.size() * kQuadraturePerTriangle);
    for (const auto& triangle : mesh.triangles) {
        const Point& a = mesh.vertices[triangle[0]];
        const Point& b = mesh.vertices[triangle[1]];
        const Point& c = mesh.vertices[triangle[2]];
        for (const QuadraturePoint& q : kRule) {
            points.push_back(
                {q.l0 * a.x + q.l1 * b.x + q.l2 * c.x, q.l0 * a.y + q.l1 * b.y + q.l2 * c.y});
        }
    }
    return points;
}

LinearSystem AssembleHelmholtz(const Mesh& mesh, const P2Space& space, const AssemblyInput& input) {
    assert(input.reaction.size() == mesh.triangles.size() * kQuadraturePerTriangle);
    LinearSystem system;
    system.freeIndex.assign(space.dofCount, -1);
    int freeCount = 0;
    for (int dof = 0; dof < space.dofCount; ++dof) {
        const bool fixed = dof < static_cast<int>(input.fixed.size()) && input.fixed[dof];
        if (!fixed) {
            system.freeIndex[dof] = freeCount++;
        }
    }
    system.rhs.assign(freeCount, Complex(0, 0));
    CscMatrix& matrix = system.matrix;
    matrix.size = freeCount;
    BuildPattern(space, system.freeIndex, freeCount, matrix);
    matrix.values.assign(matrix.rowIndex.size(), Complex(0, 0));

    const auto add = [&](int rowDof, int columnDof, Complex value) {
        const int row = system.freeIndex[rowDof];
        if (row < 0) {
            return;
        }
        const int column = system.freeIndex[columnDof];
        if (column >= 0) {
            const int* begin = matrix.rowIndex.data() + matrix.columnStart[column];
            const int* end = matrix.rowIndex.data() + matrix.columnStart[column + 1];
            matrix.values[std::lower_bound(begin, end, row) - matrix.rowIndex.data()] += value;
        } else {
            system.rhs[row] -= value * input.fixedValue[columnDof];
        }
    };

    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        const auto& triangle = mesh.triangles[t];
        const Point& p0 = mesh.vertices[triangle[0]];
        const Point& p1 = mesh.vertices[triangle[1]];
        const Point& p2 = mesh.vertices[triangle[2]];
        const double twiceArea = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
        const double area = twiceArea / 2;
        const std::array<double, 3> gx{(p1.y - p2.y) / twiceArea, (p2.y - p0.y) / twiceArea,
                                       (p0.y - p1.y) / twiceArea};
        const std::array<double, 3> gy{(p2.x - p1.x) / twiceArea, (p0.x - p2.x) / twiceArea,
                                       (p1.x - p0.x) / twiceArea};
        const double edge2 = ((p1.x - p0.x) * (p1.x - p0.x) + (p1.y - p0.y) * (p1.y - p0.y) +
                              (p2.x - p1.x) * (p2.x - p1.x) + (p2.y - p1.y) * (p2.y - p1.y) +
                              (p0.x - p2.x) * (p0.x - p2.x) + (p0.y - p2.y) * (p0.y - p2.y)) /
                             3;
        const bool stretched =
            input.layer != nullptr &&
            (input.layer->InLayer(p0) || input.layer->InLayer(p1) || input.layer->InLayer(p2));

        std::array<std::array<Complex, 6>, 6> element{};
        for (int qi = 0; qi < kQuadraturePerTriangle; ++qi) {
            const QuadraturePoint& q = kRule[qi];
            const std::array<double, 3> l{q.l0, q.l1, q.l2};
            const std::array<double, 6> n{l[0] * (2 * l[0] - 1), l[1] * (2 * l[1] - 1),
                                          l[2] * (2 * l[2] - 1), 4 * l[0] * l[1],
                                          4 * l[1] * l[2],       4 * l[2] * l[0]};
            std::array<double, 6> dx{};
            std::array<double, 6> dy{};
            for (int k = 0; k < 3; ++k) {
                dx[k] = (4 * l[k] - 1) * gx[k];
                dy[k] = (4 * l[k] - 1) * gy[k];
                const int m = (k + 1) % 3;
                dx[3 + k] = 4 * (l[k] * gx[m] + l[m] * gx[k]);
                dy[3 + k] = 4 * (l[k] * gy[m] + l[m] * gy[k]);
            }
            Complex xx(1, 0);
            Complex yy(1, 0);
            Complex mass(1, 0);
            if (stretched) {
                const Point at{q.l0 * p0.x + q.l1 * p1.x + q.l2 * p2.x,
                               q.l0 * p0.y + q.l1 * p1.y + q.l2 * p2.y};
                const auto [sx, sy] = input.layer->Stretch(at);
                xx = sy / sx;
                yy = sx / sy;
                mass = sx * sy;
            }
            const double w = q.weight * area;
            const Complex c = input.reaction[t * kQuadraturePerTriangle + qi];
            const double kh2 = std::abs(c) * edge2;
            const Complex reaction = c * (1 + 2 * kDispersion * kh2 * kh2) * mass;
            for (int i = 0; i < 6; ++i) {
                for (int j = i; j < 6; ++j) {
                    element[i][j] += w * (xx * (dx[i] * dx[j]) + yy * (dy[i] * dy[j]) -
                                          reaction * (n[i] * n[j]));
                }
            }
        }
        const auto& dofs = space.triangleDofs[t];
        for (int i = 0; i < 6; ++i) {
            add(dofs[i], dofs[i], element[i][i]);
            for (int j = i + 1; j < 6; ++j) {
                add(dofs[i], dofs[j], element[i][j]);
                add(dofs[j], dofs[i], element[i][j]);
            }
        }
    }

    // Absorbing sides: - a * integral of u v along the side, P2 on a straight side.
    constexpr double kSideMass[3][3] = {{4, 2, -1}, {2, 16, 2}, {-1, 2, 4}};
    for (const AbsorbingSide& side : input.absorbing) {
        const auto& triangle = mesh.triangles[side.triangle];
        const Point& a = mesh.vertices[triangle[side.side]];
        const Point& b = mesh.vertices[triangle[(side.side + 1) % 3]];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        const auto& dofs = space.triangleDofs[side.triangle];
        const std::array<int, 3> local{dofs[side.side], dofs[3 + side.side],
                                       dofs[(side.side + 1) % 3]};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                add(local[i], local[j], -side.coefficient * (length / 30 * kSideMass[i][j]));
            }
        }
    }
    return system;
}

} // namespace fem
