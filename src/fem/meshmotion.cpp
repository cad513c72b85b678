#include "fem/meshmotion.h"

#include "fem/symmetricsolve.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace fem {

namespace {

/// How much longer (squared) than in the mesh made for the geometry a moved triangle's longest
/// edge may grow, whatever the size field says.
constexpr double kMovedStretch = 1.1;

/// Vertices this close to a segment (relative to the geometry's extent) lie on it.
constexpr double kOnSegment = 1e-8;

bool SamePoint(Point a, Point b) {
    return a.x == b.x && a.y == b.y;
}

bool SameRect(const std::optional<Rect>& a, const std::optional<Rect>& b) {
    if (a.has_value() != b.has_value()) {
        return false;
    }
    return !a || (a->x0 == b->x0 && a->y0 == b->y0 && a->x1 == b->x1 && a->y1 == b->y1);
}

/// Do the geometries have the same points, segments and lines, whatever the points' places?
bool SameStructure(const Pslg& a, const Pslg& b) {
    if (a.points.size() != b.points.size() || a.segments.size() != b.segments.size() ||
        a.lines.size() != b.lines.size() || a.regions.size() != b.regions.size() ||
        !SameRect(a.layerInner, b.layerInner) || !SameRect(a.layerOuter, b.layerOuter)) {
        return false;
    }
    for (std::size_t s = 0; s < a.segments.size(); ++s) {
        const Pslg::Segment& p = a.segments[s];
        const Pslg::Segment& q = b.segments[s];
        if (p.a != q.a || p.b != q.b || p.line != q.line) {
            return false;
        }
    }
    for (std::size_t l = 0; l < a.lines.size(); ++l) {
        const GeometryLine& p = a.lines[l];
        const GeometryLine& q = b.lines[l];
        if (p.label != q.label || p.kind != q.kind || p.curve != q.curve) {
            return false;
        }
    }
    return true;
}

/// The distance from p to the segment a-b and the parameter of the nearest point (0 at a).
std::pair<double, double> ToSegment(Point p, Point a, Point b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return {std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy), t};
}

/// What the checks of a moved triangle measure.
struct TriangleShape {
    double twiceArea = 0; ///< positive when counter-clockwise
    double sine2 = 0;     ///< the squared sine of the smallest angle, as the mesher measures it
    double longest2 = 0;  ///< the squared longest edge
    Point centroid;
};

TriangleShape ShapeOf(const Mesh& mesh, std::size_t t) {
    const auto& triangle = mesh.triangles[t];
    const Point& p0 = mesh.vertices[triangle[0]];
    const Point& p1 = mesh.vertices[triangle[1]];
    const Point& p2 = mesh.vertices[triangle[2]];
    TriangleShape shape;
    shape.twiceArea = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
    const double a = (p1.x - p2.x) * (p1.x - p2.x) + (p1.y - p2.y) * (p1.y - p2.y);
    const double b = (p2.x - p0.x) * (p2.x - p0.x) + (p2.y - p0.y) * (p2.y - p0.y);
    const double c = (p0.x - p1.x) * (p0.x - p1.x) + (p0.y - p1.y) * (p0.y - p1.y);
    shape.longest2 = std::max({a, b, c});
    const double secondLongest = a + b + c - shape.longest2 - std::min({a, b, c});
    shape.sine2 = shape.twiceArea * shape.twiceArea / (shape.longest2 * secondLongest);
    shape.centroid = {(p0.x + p1.x + p2.x) / 3, (p0.y + p1.y + p2.y) / 3};
    return shape;
}

double Extent(const Pslg& pslg) {
    if (pslg.points.empty()) {
        return 1;
    }
    double x0 = pslg.points.front().x, x1 = x0, y0 = pslg.points.front().y, y1 = y0;
    for (const Point& p : pslg.points) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return std::max(1e-300, std::hypot(x1 - x0, y1 - y0));
}

} // namespace

/// The Laplace equation of the vertices off the lines (the unknowns), with the lines' vertices
/// given: its factor and the couplings to the given vertices.
struct MeshMotion::Laplace {
    std::vector<int> unknownOf; ///< per vertex: its unknown, or -1 on a line
    std::vector<int> vertexOf;  ///< per unknown
    /// The couplings of unknown u to the vertices on lines: couplingVertex[k] and
    /// couplingWeight[k] for k in [couplingStart[u], couplingStart[u + 1]).
    std::vector<int> couplingStart;
    std::vector<int> couplingVertex;
    std::vector<double> couplingWeight;
    std::optional<LdltFactor> factor;
};

MeshMotion::MeshMotion(Mesh mesh, Pslg pslg) : m_mesh(std::move(mesh)), m_pslg(std::move(pslg)) {}
MeshMotion::~MeshMotion() = default;

bool MeshMotion::Prepare() {
    m_bPrepared = true;
    const int vertices = static_cast<int>(m_mesh.vertices.size());
    const double tolerance = kOnSegment * Extent(m_pslg);
    std::vector<std::vector<int>> segmentsOf(m_pslg.lines.size());
    for (int s = 0; s < static_cast<int>(m_pslg.segments.size()); ++s) {
        segmentsOf[static_cast<std::size_t>(m_pslg.segments[s].line)].push_back(s);
    }
    // Each vertex of a line edge is anchored to the segment of that line it lies on (a vertex
    // where lines meet, once per line).
    std::vector<std::vector<int>> anchoredLines(static_cast<std::size_t>(vertices));
    for (const Mesh::LineEdge& edge : m_mesh.lineEdges) {
        for (const int vertex : {edge.a, edge.b}) {
            std::vector<int>& lines = anchoredLines[static_cast<std::size_t>(vertex)];
            if (std::find(lines.begin(), lines.end(), edge.line) != lines.end()) {
                continue;
            }
            lines.push_back(edge.line);
            int best = -1;
            double bestDistance = tolerance;
            double bestParameter = 0;
            for (const int s : segmentsOf[static_cast<std::size_t>(edge.line)]) {
                const Pslg::Segment& segment = m_pslg.segments[s];
                const auto [distance, parameter] = ToSegment(
                    m_mesh.vertices[vertex], m_pslg.points[segment.a], m_pslg.points[segment.b]);
                if (distance <= bestDistance) {
                    best = s;
                    bestDistance = distance;
                    bestParameter = parameter;
                }
            }
            if (best < 0) {
                return false;
            }
            m_anchors.push_back({vertex, best, bestParameter});
        }
    }

    // The stiffness matrix of linear elements: a vertex off the lines moves to the mean of its
    // neighbours weighted by the cotangents.
    auto laplace = std::make_unique<Laplace>();
    laplace->unknownOf.assign(static_cast<std::size_t>(vertices), -1);
    for (int v = 0; v < vertices; ++v) {
        if (anchoredLines[static_cast<std::size_t>(v)].empty()) {
            laplace->unknownOf[v] = static_cast<int>(laplace->vertexOf.size());
            laplace->vertexOf.push_back(v);
        }
    }
    const int unknowns = static_cast<int>(laplace->vertexOf.size());
    struct Entry {
        int row;
        int column; ///< an unknown, or -1 - vertex for a vertex on a line
        double value;
    };
    std::vector<Entry> entries;
    entries.reserve(m_mesh.triangles.size() * 9);
    for (const auto& triangle : m_mesh.triangles) {
        const Point& p0 = m_mesh.vertices[triangle[0]];
        const Point& p1 = m_mesh.vertices[triangle[1]];
        const Point& p2 = m_mesh.vertices[triangle[2]];
        const double twiceArea = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
        if (!(std::abs(twiceArea) > 0)) {
            continue;
        }
        const double gx[3] = {(p1.y - p2.y) / twiceArea, (p2.y - p0.y) / twiceArea,
                              (p0.y - p1.y) / twiceArea};
        const double gy[3] = {(p2.x - p1.x) / twiceArea, (p0.x - p2.x) / twiceArea,
                              (p1.x - p0.x) / twiceArea};
        const double area = std::abs(twiceArea) / 2;
        for (int i = 0; i < 3; ++i) {
            const int row = laplace->unknownOf[triangle[i]];
            if (row < 0) {
                continue;
            }
            for (int j = 0; j < 3; ++j) {
                const int column = laplace->unknownOf[triangle[j]];
                entries.push_back({row, column >= 0 ? column : -1 - triangle[j],
                                   area * (gx[i] * gx[j] + gy[i] * gy[j])});
            }
        }
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.column != b.column ? a.column < b.column : a.row < b.row;
    });
    // Entries of the same place add up; the couplings to the lines' vertices are kept apart.
    auto matrix = std::make_shared<CscMatrix>();
    matrix->size = unknowns;
    matrix->columnStart.assign(static_cast<std::size_t>(unknowns) + 1, 0);
    std::vector<std::vector<std::pair<int, double>>> couplings(static_cast<std::size_t>(unknowns));
    for (std::size_t k = 0; k < entries.size();) {
        const Entry& entry = entries[k];
        double value = 0;
        std::size_t end = k;
        for (; end < entries.size() && entries[end].row == entry.row &&
               entries[end].column == entry.column;
             ++end) {
            value += entries[end].value;
        }
        if (entry.column >= 0) {
            matrix->rowIndex.push_back(entry.row);
            matrix->values.emplace_back(value, 0);
            ++matrix->columnStart[static_cast<std::size_t>(entry.column) + 1];
        } else {
            couplings[static_cast<std::size_t>(entry.row)].emplace_back(-1 - entry.column, value);
        }
        k = end;
    }
    for (int c = 0; c < unknowns; ++c) {
        matrix->columnStart[c + 1] += matrix->columnStart[c];
    }
    laplace->couplingStart.assign(1, 0);
    for (const auto& list : couplings) {
        for (const auto& [vertex, weight] : list) {
            laplace->couplingVertex.push_back(vertex);
            laplace->couplingWeight.push_back(weight);
        }
        laplace->couplingStart.push_back(static_cast<int>(laplace->couplingVertex.size()));
    }
    if (unknowns > 0) {
        LdltOutcome<std::shared_ptr<const LdltAnalysis>> analysis = LdltAnalysis::Analyse(*matrix);
        if (!analysis.ok()) {
            return false;
        }
        LdltOptions options;
        options.threads = 1;
        LdltOutcome<LdltFactor> factor =
            LdltFactor::Factor(std::move(*analysis.value), std::move(matrix), options);
        if (!factor.ok()) {
            return false;
        }
        laplace->factor = std::move(factor.value);
    }
    m_pLaplace = std::move(laplace);
    m_bMovable = true;
    return true;
}

MeshMotion::Moved MeshMotion::MoveTo(const Pslg& moved, const SizeField& size) {
    Moved result;
    if (!SameStructure(m_pslg, moved)) {
        result.refusal = "the geometry has another structure";
        return result;
    }
    if (std::equal(m_pslg.points.begin(), m_pslg.points.end(), moved.points.begin(), SamePoint)) {
        result.mesh = m_mesh;
        result.unchanged = true;
        return result;
    }
    if (!m_bPrepared) {
        Prepare();
    }
    if (!m_bMovable) {
        result.refusal = "a vertex lies on no segment of its line";
        return result;
    }
    const int vertices = static_cast<int>(m_mesh.vertices.size());
    const double tolerance = kOnSegment * Extent(moved);
    Mesh mesh = m_mesh;
    // The lines' vertices follow their segments; where lines meet they must agree.
    std::vector<char> placed(static_cast<std::size_t>(vertices), 0);
    for (const LineAnchor& anchor : m_anchors) {
        const Pslg::Segment& segment = moved.segments[anchor.segment];
        const Point a = moved.points[segment.a];
        const Point b = moved.points[segment.b];
        const double t = anchor.parameter;
        const Point to{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
        Point& at = mesh.vertices[anchor.vertex];
        if (placed[anchor.vertex] && std::hypot(at.x - to.x, at.y - to.y) > tolerance) {
            result.refusal = "the lines disagree where they meet";
            return result;
        }
        at = to;
        placed[anchor.vertex] = 1;
    }
    // The others: the harmonic extension of the lines' displacement (x + i y at once).
    const Laplace& laplace = *m_pLaplace;
    const int unknowns = static_cast<int>(laplace.vertexOf.size());
    if (unknowns > 0) {
        std::vector<Complex> rhs(static_cast<std::size_t>(unknowns));
        for (int u = 0; u < unknowns; ++u) {
            Complex sum(0, 0);
            for (int k = laplace.couplingStart[u]; k < laplace.couplingStart[u + 1]; ++k) {
                const int v = laplace.couplingVertex[k];
                sum +=
                    laplace.couplingWeight[k] * Complex(mesh.vertices[v].x - m_mesh.vertices[v].x,
                                                        mesh.vertices[v].y - m_mesh.vertices[v].y);
            }
            rhs[u] = -sum;
        }
        LdltOutcome<std::vector<Complex>> displacement = laplace.factor->Solve(rhs);
        if (!displacement.ok()) {
            result.refusal = "the displacement could not be solved";
            return result;
        }
        for (int u = 0; u < unknowns; ++u) {
            Point& at = mesh.vertices[laplace.vertexOf[u]];
            at.x += (*displacement.value)[u].real();
            at.y += (*displacement.value)[u].imag();
        }
    }
    // Every triangle keeps its orientation, its shape and its size (a triangle the mesher
    // left below the bounds, at a sharp corner of the geometry, may not get worse).
    const double shapeBound = std::pow(std::sin(kMovedShapeAngle * std::numbers::pi / 180), 2);
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        const TriangleShape before = ShapeOf(m_mesh, t);
        const TriangleShape after = ShapeOf(mesh, t);
        if (!(after.twiceArea > 0)) {
            result.refusal = "a triangle would turn over";
            return result;
        }
        if (after.sine2 < std::min(shapeBound, before.sine2)) {
            result.refusal = "a triangle would lose its shape";
            return result;
        }
        // The size field is sampled on a grid, so a body's edge blurs over a cell of it: a
        // triangle that moved with the body may seem large next to it, but one that the move
        // stretched beyond its own length and the size field's is too large.
        const double wanted = kMovedSizeFactor * size.At(after.centroid);
        if (after.longest2 > std::max(wanted * wanted, kMovedStretch * before.longest2)) {
            result.refusal = "a triangle would outgrow the size field";
            return result;
        }
    }
    result.mesh = std::move(mesh);
    return result;
}

} // namespace fem
