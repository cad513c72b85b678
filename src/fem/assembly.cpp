#include "fem/assembly.h"

#include "base/workerpool.h"
#include "fem/p2basis.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <tuple>

namespace fem {

namespace {

/// Quadratic elements carry a wave a little too slowly: on these meshes the discrete wavenumber
/// falls short of k by about kDispersion (k h)^4, h the root mean square edge of the triangle
/// (measured on a straight channel). Raising c by twice that in each triangle cancels most of
/// the phase error that would pile up over many wavelengths.
constexpr double kDispersion = 3e-4;

/// The compressed column pattern of the free degrees of freedom: two of them couple when they
/// share a triangle (an absorbing side couples only dofs of its own triangle). Rows are sorted
/// within each column, so that an entry is found by bisection.
void BuildPattern(const P2Space& space, const std::vector<int>& freeIndex, int freeCount,
                  AssemblyPattern& matrix) {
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

/// Numbers the free degrees of freedom: per degree of freedom its row, or -1 when prescribed.
std::vector<int> NumberFreeDofs(int dofCount, const std::vector<char>& fixed, int& freeCount) {
    std::vector<int> freeIndex(static_cast<std::size_t>(dofCount), -1);
    freeCount = 0;
    for (int dof = 0; dof < dofCount; ++dof) {
        const bool prescribed = dof < static_cast<int>(fixed.size()) && fixed[dof];
        if (!prescribed) {
            freeIndex[dof] = freeCount++;
        }
    }
    return freeIndex;
}

/// Adds element entries to the system's values: an entry of a free row and a prescribed column
/// moves to the right-hand side with the prescribed value.
class SystemValues {
public:
    SystemValues(LinearSystem& system, const std::vector<Complex>& fixedValue)
        : m_system(system), m_fixedValue(fixedValue) {}

    void Add(int rowDof, int columnDof, Complex value) {
        const int row = m_system.freeIndex[rowDof];
        if (row < 0) {
            return;
        }
        const int column = m_system.freeIndex[columnDof];
        CscMatrix& matrix = m_system.matrix;
        if (column >= 0) {
            const int* begin = matrix.rowIndex.data() + matrix.columnStart[column];
            const int* end = matrix.rowIndex.data() + matrix.columnStart[column + 1];
            matrix.values[std::lower_bound(begin, end, row) - matrix.rowIndex.data()] += value;
        } else {
            m_system.rhs[row] -= value * m_fixedValue[columnDof];
        }
    }

private:
    LinearSystem& m_system;
    const std::vector<Complex>& m_fixedValue;
};

/// A straight triangle of the mesh: its corners, area, the gradients of its barycentric
/// coordinates and its mean squared edge.
struct TriangleMap {
    Point p0;
    Point p1;
    Point p2;
    double area = 0;
    std::array<double, 3> gx{};
    std::array<double, 3> gy{};
    double edge2 = 0;

    static TriangleMap Of(const Mesh& mesh, std::size_t t) {
        const auto& triangle = mesh.triangles[t];
        TriangleMap map;
        const Point& p0 = mesh.vertices[triangle[0]];
        const Point& p1 = mesh.vertices[triangle[1]];
        const Point& p2 = mesh.vertices[triangle[2]];
        map.p0 = p0;
        map.p1 = p1;
        map.p2 = p2;
        const double twiceArea = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
        map.area = twiceArea / 2;
        map.gx = {(p1.y - p2.y) / twiceArea, (p2.y - p0.y) / twiceArea, (p0.y - p1.y) / twiceArea};
        map.gy = {(p2.x - p1.x) / twiceArea, (p0.x - p2.x) / twiceArea, (p1.x - p0.x) / twiceArea};
        map.edge2 = ((p1.x - p0.x) * (p1.x - p0.x) + (p1.y - p0.y) * (p1.y - p0.y) +
                     (p2.x - p1.x) * (p2.x - p1.x) + (p2.y - p1.y) * (p2.y - p1.y) +
                     (p0.x - p2.x) * (p0.x - p2.x) + (p0.y - p2.y) * (p0.y - p2.y)) /
                    3;
        return map;
    }

    /// The world point of a quadrature point.
    Point At(const p2::QuadraturePoint& q) const {
        return {q.l0 * p0.x + q.l1 * p1.x + q.l2 * p2.x, q.l0 * p0.y + q.l1 * p1.y + q.l2 * p2.y};
    }
};

/// The layer form's weights at a point: the stiffness weighs d/dx by xx and d/dy by yy, the
/// mass is multiplied by mass. (1, 1, 1) outside the layer.
struct LayerWeights {
    Complex xx{1, 0};
    Complex yy{1, 0};
    Complex mass{1, 0};
};

/// The absorbing layer's stretch of the stiffness and mass forms.
class LayerForm {
public:
    explicit LayerForm(const PmlLayer* layer) : m_layer(layer) {}

    /// Does the stretch reach the triangle (any corner in the layer)?
    bool Stretches(const TriangleMap& map) const {
        return m_layer != nullptr &&
               (m_layer->InLayer(map.p0) || m_layer->InLayer(map.p1) || m_layer->InLayer(map.p2));
    }

    LayerWeights At(Point p) const {
        const auto [sx, sy] = m_layer->Stretch(p);
        LayerWeights weights;
        weights.xx = sy / sx;
        weights.yy = sx / sy;
        weights.mass = sx * sy;
        return weights;
    }

private:
    const PmlLayer* m_layer; // not owned; null without a layer
};

/// The mass form's coefficient at a quadrature point: c raised against the dispersion of the
/// triangle (mean squared edge edge2), times the layer's weight.
Complex MassCoefficient(Complex c, double edge2, Complex layerMass) {
    const double kh2 = std::abs(c) * edge2;
    return c * (1 + 2 * kDispersion * kh2 * kh2) * layerMass;
}

/// The upper triangle of an element matrix by rows, as the assembly keeps it per triangle.
using PackedElement = std::array<Complex, p2::kNodes*(p2::kNodes + 1) / 2>;

/// The P2 basis at quadrature point qi of a triangle: values, gradients and the point's weight
/// times the triangle's area.
struct BasisAtPoint {
    std::array<double, p2::kNodes> n;
    std::array<double, p2::kNodes> dx;
    std::array<double, p2::kNodes> dy;
    double w;
};

BasisAtPoint BasisAt(const TriangleMap& map, int qi) {
    const p2::QuadraturePoint& q = p2::kRule[qi];
    BasisAtPoint basis{p2::Values(q.l0, q.l1, q.l2), {}, {}, q.weight * map.area};
    p2::Gradients({q.l0, q.l1, q.l2}, map.gx, map.gy, basis.dx, basis.dy);
    return basis;
}

/// The element matrix of the stiffness form minus the mass form over one triangle, integrated
/// with the shared quadrature rule; reaction holds c at its quadrature points. Outside the
/// layer the stiffness is real and is summed apart from the complex mass.
PackedElement IntegrateElement(const TriangleMap& map, const LayerForm& layer,
                               const Complex* reaction) {
    constexpr int kEntries = std::tuple_size_v<PackedElement>;
    PackedElement element{};
    if (!layer.Stretches(map)) {
        std::array<double, kEntries> stiffness{};
        std::array<double, kEntries> massReal{};
        std::array<double, kEntries> massImaginary{};
        for (int qi = 0; qi < p2::kQuadraturePoints; ++qi) {
            const BasisAtPoint basis = BasisAt(map, qi);
            const auto& [n, dx, dy, w] = basis;
            const Complex mass = w * MassCoefficient(reaction[qi], map.edge2, Complex(1, 0));
            int e = 0;
            for (int i = 0; i < p2::kNodes; ++i) {
                for (int j = i; j < p2::kNodes; ++j, ++e) {
                    stiffness[e] += w * (dx[i] * dx[j] + dy[i] * dy[j]);
                    massReal[e] += mass.real() * (n[i] * n[j]);
                    massImaginary[e] += mass.imag() * (n[i] * n[j]);
                }
            }
        }
        for (int e = 0; e < kEntries; ++e) {
            element[e] = Complex(stiffness[e] - massReal[e], -massImaginary[e]);
        }
        return element;
    }
    for (int qi = 0; qi < p2::kQuadraturePoints; ++qi) {
        const BasisAtPoint basis = BasisAt(map, qi);
        const auto& [n, dx, dy, w] = basis;
        const LayerWeights weights = layer.At(map.At(p2::kRule[qi]));
        const Complex mass = MassCoefficient(reaction[qi], map.edge2, weights.mass);
        int e = 0;
        for (int i = 0; i < p2::kNodes; ++i) {
            for (int j = i; j < p2::kNodes; ++j, ++e) {
                element[e] += w * (weights.xx * (dx[i] * dx[j]) + weights.yy * (dy[i] * dy[j]) -
                                   mass * (n[i] * n[j]));
            }
        }
    }
    return element;
}

/// The boundary form of an absorbing side: - a times the integral of u v along it (P2 on a
/// straight side).
void AddAbsorbingSide(const Mesh& mesh, const P2Space& space, const AbsorbingSide& side,
                      SystemValues& values) {
    const auto& triangle = mesh.triangles[side.triangle];
    const Point& a = mesh.vertices[triangle[side.side]];
    const Point& b = mesh.vertices[triangle[(side.side + 1) % 3]];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    const std::array<int, 3> local = p2::SideDofs(space.triangleDofs[side.triangle], side.side);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            values.Add(local[i], local[j], -side.coefficient * (length / 30 * p2::kSideMass[i][j]));
        }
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
        for (const p2::QuadraturePoint& q : p2::kRule) {
            points.push_back(
                {q.l0 * a.x + q.l1 * b.x + q.l2 * c.x, q.l0 * a.y + q.l1 * b.y + q.l2 * c.y});
        }
    }
    return points;
}

namespace {

/// Does pattern hold the degrees of freedom of space with these prescribed?
bool PatternFits(const AssemblyPattern& pattern, const P2Space& space,
                 const std::vector<char>& fixed) {
    return pattern.triangleDofs == space.triangleDofs && pattern.fixed == fixed &&
           !pattern.entryAt.empty();
}

/// The pattern of space's system with the prescribed degrees of freedom fixed.
void MakePattern(const P2Space& space, const std::vector<char>& fixed, AssemblyPattern& pattern) {
    pattern.triangleDofs = space.triangleDofs;
    pattern.fixed = fixed;
    pattern.freeIndex = NumberFreeDofs(space.dofCount, fixed, pattern.freeCount);
    BuildPattern(space, pattern.freeIndex, pattern.freeCount, pattern);
    const std::size_t triangles = space.triangleDofs.size();
    pattern.entryAt.assign(triangles * p2::kNodes * p2::kNodes, -1);
    for (std::size_t t = 0; t < triangles; ++t) {
        const auto& dofs = space.triangleDofs[t];
        for (int i = 0; i < p2::kNodes; ++i) {
            const int row = pattern.freeIndex[dofs[i]];
            for (int j = 0; j < p2::kNodes; ++j) {
                const int column = pattern.freeIndex[dofs[j]];
                if (row < 0 || column < 0) {
                    continue;
                }
                const int* begin = pattern.rowIndex.data() + pattern.columnStart[column];
                const int* end = pattern.rowIndex.data() + pattern.columnStart[column + 1];
                pattern.entryAt[(t * p2::kNodes + i) * p2::kNodes + j] =
                    static_cast<int>(std::lower_bound(begin, end, row) - pattern.rowIndex.data());
            }
        }
    }
}

/// Triangles integrated together by one thread.
constexpr std::size_t kTrianglesPerBlock = 512;

} // namespace

LinearSystem AssembleHelmholtz(const Mesh& mesh, const P2Space& space, const AssemblyInput& input,
                               const AssemblyOptions& options) {
    assert(input.reaction.size() == mesh.triangles.size() * kQuadraturePerTriangle);
    // The system: the free degrees of freedom, the pattern of their couplings, then the values.
    AssemblyPattern fresh;
    AssemblyPattern& pattern = options.pattern != nullptr ? *options.pattern : fresh;
    std::vector<char> fixed(static_cast<std::size_t>(space.dofCount), 0);
    std::copy_n(input.fixed.begin(), std::min(input.fixed.size(), fixed.size()), fixed.begin());
    if (!PatternFits(pattern, space, fixed)) {
        MakePattern(space, fixed, pattern);
    }
    LinearSystem system;
    system.freeIndex = pattern.freeIndex;
    system.rhs.assign(pattern.freeCount, Complex(0, 0));
    CscMatrix& matrix = system.matrix;
    matrix.size = pattern.freeCount;
    matrix.columnStart = pattern.columnStart;
    matrix.rowIndex = pattern.rowIndex;
    matrix.values.assign(matrix.rowIndex.size(), Complex(0, 0));
    SystemValues values(system, input.fixedValue);

    // The forms: stiffness and mass (stretched in the layer) over every triangle, integrated
    // block by block on the team, ...
    const LayerForm layer(input.layer);
    const std::size_t triangles = mesh.triangles.size();
    std::vector<PackedElement> elements(triangles);
    const int blocks = static_cast<int>((triangles + kTrianglesPerBlock - 1) / kTrianglesPerBlock);
    const auto integrate = [&](int block) {
        const std::size_t end = std::min(triangles, (block + 1) * kTrianglesPerBlock);
        for (std::size_t t = block * kTrianglesPerBlock; t < end; ++t) {
            elements[t] = IntegrateElement(TriangleMap::Of(mesh, t), layer,
                                           input.reaction.data() + t * kQuadraturePerTriangle);
        }
    };
    if (options.team != nullptr) {
        options.team->ForEach(blocks, integrate);
    } else {
        for (int block = 0; block < blocks; ++block) {
            integrate(block);
        }
    }
    // ... added in triangle order (so the sums do not depend on the blocks), ...
    const auto add = [&](std::size_t t, int i, int j, Complex value) {
        const int at = pattern.entryAt[(t * p2::kNodes + i) * p2::kNodes + j];
        if (at >= 0) {
            matrix.values[at] += value;
        } else {
            values.Add(space.triangleDofs[t][i], space.triangleDofs[t][j], value);
        }
    };
    for (std::size_t t = 0; t < triangles; ++t) {
        const PackedElement& element = elements[t];
        int e = 0;
        for (int i = 0; i < p2::kNodes; ++i) {
            add(t, i, i, element[e++]);
            for (int j = i + 1; j < p2::kNodes; ++j, ++e) {
                add(t, i, j, element[e]);
                add(t, j, i, element[e]);
            }
        }
    }
    // ... and the absorbing sides.
    for (const AbsorbingSide& side : input.absorbing) {
        AddAbsorbingSide(mesh, space, side, values);
    }
    return system;
}

} // namespace fem
