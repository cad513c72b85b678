/*
 * Evaluates a complex P2 finite-element field, one value per degree of freedom, at single points
 * or over a regular lattice. The constructor keeps the triangles that include selects and files
 * each into every cell of a uniform bucket grid that its bounding box touches, stored as start
 * offsets plus one flat list. At tries the caller's hint triangle first and otherwise calls
 * Locate, which searches one bucket using barycentric coordinates; the six nodal values are then
 * combined by p2::Combine. EvaluateRowsAs skips the grid: it walks the kept triangles and fills
 * the lattice points each one covers, leaving zero where none does.
 */
#include "fem/sampler.h"

#include "fem/p2basis.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fem {

Sampler::Sampler(const Mesh& mesh, const P2Space& space, std::vector<Complex> values,
                 const std::vector<char>& include)
    : m_vertices(mesh.vertices), m_dofs(space.triangleDofs), m_values(std::move(values)) {
    // An empty include keeps every triangle; otherwise include is indexed by mesh triangle, so it
    // needs at least one entry per triangle.
    std::vector<int> kept;
    for (int t = 0; t < static_cast<int>(mesh.triangles.size()); ++t) {
        if (include.empty() || include[t]) {
            kept.push_back(t);
        }
    }
    m_kept = kept;
    // With nothing kept, no bucket grid is built and the lookup arrays stay empty.
    if (kept.empty()) {
        return;
    }
    double x0 = mesh.vertices[mesh.triangles[kept[0]][0]].x, x1 = x0;
    double y0 = mesh.vertices[mesh.triangles[kept[0]][0]].y, y1 = y0;
    double edgeSum = 0;
    for (const int t : kept) {
        for (int k = 0; k < 3; ++k) {
            const Point& p = mesh.vertices[mesh.triangles[t][k]];
            const Point& q = mesh.vertices[mesh.triangles[t][(k + 1) % 3]];
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
            edgeSum += std::hypot(q.x - p.x, q.y - p.y);
        }
    }
    // Buckets about as large as a typical triangle, but not more than 4 million of them.
    const double meanEdge = edgeSum / (3.0 * kept.size());
    // For example, a mean edge of 0.01 m on a 100 m by 100 m box gives sqrt(1e4 / 4e6) = 0.05 m,
    // so 0.05 m cells and 2000 by 2000 buckets; the 1e-9 floor keeps the cell non-zero when every
    // point coincides.
    m_cell = std::max({meanEdge, std::sqrt((x1 - x0) * (y1 - y0) / 4e6), 1e-9});
    m_x0 = x0;
    m_y0 = y0;
    // The +1 gives the largest coordinate its own column: a width of 1 with 0.3 m cells gives 3 +
    // 1 = 4 columns.
    m_columns = static_cast<int>((x1 - x0) / m_cell) + 1;
    m_rows = static_cast<int>((y1 - y0) / m_cell) + 1;

    // Sized to the whole mesh so that triangle numbers stay mesh indices; only kept entries are
    // filled.
    m_triangles.resize(mesh.triangles.size());
    // One slot more than there are buckets: the first pass counts bucket b into slot b + 1, so the
    // prefix sum that follows leaves the start offset of bucket b in slot b.
    std::vector<int> count(static_cast<std::size_t>(m_columns) * m_rows + 1, 0);
    // Visits each bucket that the triangle's bounding box overlaps, clamped so that a coordinate
    // at the far edge falls in the last column or row.
    const auto forBuckets = [&](int t, auto&& visit) {
        const auto& tri = mesh.triangles[t];
        double bx0 = mesh.vertices[tri[0]].x, bx1 = bx0, by0 = mesh.vertices[tri[0]].y, by1 = by0;
        for (int k = 1; k < 3; ++k) {
            bx0 = std::min(bx0, mesh.vertices[tri[k]].x);
            bx1 = std::max(bx1, mesh.vertices[tri[k]].x);
            by0 = std::min(by0, mesh.vertices[tri[k]].y);
            by1 = std::max(by1, mesh.vertices[tri[k]].y);
        }
        const int i0 = std::clamp(static_cast<int>((bx0 - m_x0) / m_cell), 0, m_columns - 1);
        const int i1 = std::clamp(static_cast<int>((bx1 - m_x0) / m_cell), 0, m_columns - 1);
        const int j0 = std::clamp(static_cast<int>((by0 - m_y0) / m_cell), 0, m_rows - 1);
        const int j1 = std::clamp(static_cast<int>((by1 - m_y0) / m_cell), 0, m_rows - 1);
        for (int j = j0; j <= j1; ++j) {
            for (int i = i0; i <= i1; ++i) {
                visit(static_cast<std::size_t>(j) * m_columns + i);
            }
        }
    };
    for (const int t : kept) {
        m_triangles[t] = mesh.triangles[t];
        forBuckets(t, [&](std::size_t bucket) { ++count[bucket + 1]; });
    }
    for (std::size_t b = 1; b < count.size(); ++b) {
        count[b] += count[b - 1];
    }
    // Copied before the second pass, which uses count[bucket] as a write cursor and advances it.
    m_bucketStart = count;
    m_bucketTriangles.resize(count.back());
    for (const int t : kept) {
        forBuckets(t, [&](std::size_t bucket) { m_bucketTriangles[count[bucket]++] = t; });
    }
}

// s1 is the signed area of (b, c, p) over that of (a, b, c), the weight of corner 0; s2 likewise
// for corner 1; s3 follows because the three sum to one. A zero-area triangle divides by zero.
void Sampler::Barycentric(int t, Point p, double& s1, double& s2, double& s3) const {
    const Point& a = m_vertices[m_triangles[t][0]];
    const Point& b = m_vertices[m_triangles[t][1]];
    const Point& c = m_vertices[m_triangles[t][2]];
    const double twiceArea = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    s1 = ((c.x - b.x) * (p.y - b.y) - (c.y - b.y) * (p.x - b.x)) / twiceArea;
    s2 = ((a.x - c.x) * (p.y - c.y) - (a.y - c.y) * (p.x - c.x)) / twiceArea;
    s3 = 1 - s1 - s2;
}

// Returns the candidate in p's bucket whose smallest barycentric coordinate is largest, stopping
// at the first that holds p; -1 when p is off the grid or more than about 1e-9 outside every
// candidate.
int Sampler::Locate(Point p, double& l0, double& l1, double& l2) const {
    if (m_columns == 0) {
        return -1;
    }
    const double fx = (p.x - m_x0) / m_cell;
    const double fy = (p.y - m_y0) / m_cell;
    // Allows points a hair outside the grid; fx up to m_columns is then clamped into the last
    // column.
    if (fx < -1e-9 || fy < -1e-9 || fx > m_columns + 1e-9 || fy > m_rows + 1e-9) {
        return -1;
    }
    const int i = std::clamp(static_cast<int>(fx), 0, m_columns - 1);
    const int j = std::clamp(static_cast<int>(fy), 0, m_rows - 1);
    const std::size_t bucket = static_cast<std::size_t>(j) * m_columns + i;
    int best = -1;
    double bestMin = -1e-9; // points on an edge belong to either side
    for (int k = m_bucketStart[bucket]; k < m_bucketStart[bucket + 1]; ++k) {
        const int t = m_bucketTriangles[k];
        double s1 = 0, s2 = 0, s3 = 0;
        Barycentric(t, p, s1, s2, s3);
        const double lowest = std::min({s1, s2, s3});
        if (lowest > bestMin) {
            bestMin = lowest;
            best = t;
            l0 = s1;
            l1 = s2;
            l2 = s3;
            // Coordinates all non-negative: p lies in or on this triangle, so no later one can do
            // better.
            if (lowest >= 0) {
                break;
            }
        }
    }
    return best;
}

Complex Sampler::At(double x, double y) const {
    int hint = -1;
    return At(x, y, hint);
}

// hint carries the triangle found by a previous call; it is rewritten only when a search runs, and
// becomes -1 when that search fails, so the next call searches again.
Complex Sampler::At(double x, double y, int& hint) const {
    // A point well inside the hinted triangle lies in no other: the search would find it too.
    constexpr double kWellInside = 1e-9;
    double l0 = 0, l1 = 0, l2 = 0;
    int t = -1;
    if (hint >= 0 && hint < static_cast<int>(m_triangles.size())) {
        Barycentric(hint, {x, y}, l0, l1, l2);
        // Points on or near an edge fall through to the search, which picks the best of the
        // bucket's triangles.
        if (std::min({l0, l1, l2}) > kWellInside) {
            t = hint;
        }
    }
    if (t < 0) {
        t = Locate({x, y}, l0, l1, l2);
        hint = t;
    }
    // Points outside the kept triangles read as zero.
    if (t < 0) {
        return {0, 0};
    }
    const auto& dofs = m_dofs[t];
    const Complex v[p2::kNodes] = {m_values[dofs[0]], m_values[dofs[1]], m_values[dofs[2]],
                                   m_values[dofs[3]], m_values[dofs[4]], m_values[dofs[5]]};
    return p2::Combine(v, l0, l1, l2);
}

} // namespace fem

namespace fem {

// Row r of the result starts at out + (r - rowBegin) * stride, so stride must be at least the
// lattice's column count. Where triangles share an edge, the one visited later writes the point.
template <class T>
void Sampler::EvaluateRowsAs(const PointLattice& lattice, int rowBegin, int rowEnd,
                             std::complex<T>* out, std::size_t stride) const {
    rowBegin = std::max(rowBegin, 0);
    rowEnd = std::min(rowEnd, lattice.rows);
    if (rowBegin >= rowEnd || lattice.columns <= 0) {
        return;
    }
    for (int r = rowBegin; r < rowEnd; ++r) {
        std::complex<T>* row = out + static_cast<std::size_t>(r - rowBegin) * stride;
        std::fill(row, row + lattice.columns, std::complex<T>(0, 0));
    }
    // The lattice's extent, to skip the triangles that miss it.
    const double xFirst = lattice.x0;
    // dx or dy may be negative; the minimum and maximum below give the true extent either way.
    const double xLast = lattice.x0 + (lattice.columns - 1) * lattice.dx;
    const double yFirst = lattice.y0 + rowBegin * lattice.dy;
    const double yLast = lattice.y0 + (rowEnd - 1) * lattice.dy;
    const double xLow = std::min(xFirst, xLast), xHigh = std::max(xFirst, xLast);
    const double yLow = std::min(yFirst, yLast), yHigh = std::max(yFirst, yLast);
    // A point on an edge belongs to both triangles (the field is continuous there, except
    // across a cut, where either side will do): the test lets rounding err on the inside.
    constexpr double kInside = -1e-12;

    for (const int t : m_kept) {
        const auto& tri = m_triangles[t];
        const Point& a = m_vertices[tri[0]];
        const Point& b = m_vertices[tri[1]];
        const Point& c = m_vertices[tri[2]];
        if (std::max({a.x, b.x, c.x}) < xLow || std::min({a.x, b.x, c.x}) > xHigh ||
            std::max({a.y, b.y, c.y}) < yLow || std::min({a.y, b.y, c.y}) > yHigh) {
            continue;
        }
        const double twiceArea = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        // Also skips a NaN area, since the comparison is then false.
        if (!(std::abs(twiceArea) > 0)) {
            continue;
        }
        // Barycentric coordinate k as an affine function: base + gx x + gy y.
        const Point* corner[3] = {&a, &b, &c};
        double base[3], gx[3], gy[3];
        for (int k = 0; k < 3; ++k) {
            const Point& p = *corner[(k + 1) % 3];
            const Point& q = *corner[(k + 2) % 3];
            // Coordinate k vanishes on the edge from p to q, the corners after k: it equals ((q.x
            // - p.x)(y - p.y) - (q.y - p.y)(x - p.x)) / twiceArea, which is the same as
            // Barycentric uses.
            gx[k] = -(q.y - p.y) / twiceArea;
            gy[k] = (q.x - p.x) / twiceArea;
            base[k] = -(gx[k] * p.x + gy[k] * p.y);
        }
        const auto& dofs = m_dofs[t];
        const Complex v[p2::kNodes] = {m_values[dofs[0]], m_values[dofs[1]], m_values[dofs[2]],
                                       m_values[dofs[3]], m_values[dofs[4]], m_values[dofs[5]]};
        const auto valueAt = [&](double l0, double l1, double l2) {
            return p2::Combine(v, l0, l1, l2);
        };
        const double triYLow = std::min({a.y, b.y, c.y});
        const double triYHigh = std::max({a.y, b.y, c.y});
        // The lattice rows the triangle's height covers.
        int r0 = rowBegin, r1 = rowEnd - 1;
        if (lattice.dy > 0) {
            // One extra row on each side absorbs rounding; the per-row test rejects rows that
            // miss. For example, y0 = 0 and dy = 0.1 with y from 0.25 to 0.51 give rows ceil(2.5)
            // - 1 = 2 to floor(5.1) + 1 = 6. With dy < 0 the two ends swap.
            r0 = std::max(r0, static_cast<int>(std::ceil((triYLow - lattice.y0) / lattice.dy)) - 1);
            r1 = std::min(r1,
                          static_cast<int>(std::floor((triYHigh - lattice.y0) / lattice.dy)) + 1);
        } else if (lattice.dy < 0) {
            r0 =
                std::max(r0, static_cast<int>(std::ceil((triYHigh - lattice.y0) / lattice.dy)) - 1);
            r1 =
                std::min(r1, static_cast<int>(std::floor((triYLow - lattice.y0) / lattice.dy)) + 1);
        }
        for (int r = r0; r <= r1; ++r) {
            const double y = lattice.y0 + r * lattice.dy;
            // Along the row, coordinate k is alpha[k] + gx[k] x: the columns where all three
            // are at least kInside.
            double xFrom = -std::numeric_limits<double>::infinity();
            double xTo = std::numeric_limits<double>::infinity();
            double alpha[3];
            for (int k = 0; k < 3; ++k) {
                alpha[k] = base[k] + gy[k] * y;
                // A rising coordinate bounds x from below and a falling one bounds it from above;
                // a flat one is either inside along the whole row or nowhere, and the latter
                // forces an empty interval.
                if (gx[k] > 0) {
                    xFrom = std::max(xFrom, (kInside - alpha[k]) / gx[k]);
                } else if (gx[k] < 0) {
                    xTo = std::min(xTo, (kInside - alpha[k]) / gx[k]);
                } else if (alpha[k] < kInside) {
                    xFrom = 1;
                    xTo = 0;
                }
            }
            // Written as a negation so that a NaN bound also skips the row.
            if (!(xFrom <= xTo)) {
                continue;
            }
            double cFrom = (xFrom - lattice.x0) / lattice.dx;
            double cTo = (xTo - lattice.x0) / lattice.dx;
            // With negative dx, larger x means a smaller column, so the interval's ends swap.
            if (lattice.dx < 0) {
                std::swap(cFrom, cTo);
            }
            const int c0 = std::max(0, static_cast<int>(std::ceil(cFrom)));
            const int c1 = std::min(lattice.columns - 1, static_cast<int>(std::floor(cTo)));
            if (c0 > c1) {
                continue;
            }
            std::complex<T>* row = out + static_cast<std::size_t>(r - rowBegin) * stride;
            const auto at = [&](int col) {
                const double x = lattice.x0 + col * lattice.dx;
                return valueAt(alpha[0] + gx[0] * x, alpha[1] + gx[1] * x, alpha[2] + gx[2] * x);
            };
            // A quadratic along the row: three values, then forward differences.
            Complex u = at(c0);
            row[c0] = std::complex<T>(static_cast<T>(u.real()), static_cast<T>(u.imag()));
            if (c1 == c0) {
                continue;
            }
            const Complex u1 = at(c0 + 1);
            // With only two columns the loop writes u1 and stops before d2 is ever added.
            const Complex u2 = c1 >= c0 + 2 ? at(c0 + 2) : u1;
            Complex d1 = u1 - u;
            const Complex d2 = (u2 - u1) - d1;
            for (int col = c0 + 1; col <= c1; ++col) {
                u += d1;
                d1 += d2;
                row[col] = std::complex<T>(static_cast<T>(u.real()), static_cast<T>(u.imag()));
            }
        }
    }
}

// The float version rounds each computed value when it is stored.
void Sampler::EvaluateRows(const PointLattice& lattice, int rowBegin, int rowEnd,
                           std::complex<float>* out, std::size_t stride) const {
    EvaluateRowsAs(lattice, rowBegin, rowEnd, out, stride);
}

void Sampler::EvaluateRows(const PointLattice& lattice, int rowBegin, int rowEnd, Complex* out,
                           std::size_t stride) const {
    EvaluateRowsAs(lattice, rowBegin, rowEnd, out, stride);
}

} // namespace fem
