/*
 * Turns the script's boundary curves into a planar straight-line graph for the mesher, in two
 * stages. AnalyseCurves checks the curves and sets a merge tolerance from their bounds. It then
 * has CurveSorter sort them into point sources, closed contours, two-way lines and open cuts,
 * recording each chain's joint nodes and orientation. BuildPslg resamples every curve between
 * those joints to the size field and merges coincident points through a NodeTable. It emits
 * points, segments tagged with their line, the lines, and region polygons, adding circles around
 * point sources and an absorbing frame around a rectangular outer border.
 */
#include "fem/pslg.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <sstream>
#include <unordered_map>
#include <utility>

namespace fem {

namespace {

double Distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

std::string FormatPoint(Point p) {
    std::ostringstream text;
    text.precision(6);
    text << "(" << p.x << ", " << p.y << ")";
    return text.str();
}

std::string Named(const BoundaryCurve& curve) {
    return curve.statement.empty() ? std::string("a border") : curve.statement;
}

/// Groups points closer than a tolerance into one node.
class NodeTable {
public:
    // Cells are 2 * tolerance wide, so any point within tolerance of p lies in p's cell or in one
    // of its eight neighbours.
    explicit NodeTable(double tolerance) : m_tolerance(tolerance) {}

    // Returns the first stored node within tolerance, scanning the neighbour cells in a fixed
    // order, or else adds p as a new node. A node keeps the position it was first found with, and
    // among several nearby nodes the scan order decides.
    int Find(Point p) {
        const std::int64_t cx = Cell(p.x);
        const std::int64_t cy = Cell(p.y);
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                const auto it = m_cells.find(Key(cx + dx, cy + dy));
                if (it == m_cells.end()) {
                    continue;
                }
                for (const int node : it->second) {
                    if (Distance(m_points[node], p) <= m_tolerance) {
                        return node;
                    }
                }
            }
        }
        const int node = static_cast<int>(m_points.size());
        m_points.push_back(p);
        m_cells[Key(cx, cy)].push_back(node);
        return node;
    }

    Point At(int node) const { return m_points[node]; }
    int Count() const { return static_cast<int>(m_points.size()); }
    const std::vector<Point>& Points() const { return m_points; }

private:
    std::int64_t Cell(double v) const {
        return static_cast<std::int64_t>(std::floor(v / (2 * m_tolerance)));
    }
    // Puts x in the high 32 bits and the low 32 bits of y in the low bits. Distant cells can share
    // a key, which only adds distance checks in Find.
    static std::uint64_t Key(std::int64_t x, std::int64_t y) {
        return (static_cast<std::uint64_t>(x) << 32) ^ static_cast<std::uint64_t>(y & 0xffffffff);
    }

    double m_tolerance;
    std::vector<Point> m_points;
    std::unordered_map<std::uint64_t, std::vector<int>> m_cells;
};

/// A curve's points without repeats; point files close on themselves.
std::vector<Point> CleanPoints(const BoundaryCurve& curve, double tolerance) {
    // Drops each point within tolerance of the last one kept, so a cluster of near points keeps
    // its first.
    std::vector<Point> points;
    for (const Point& p : curve.points) {
        if (points.empty() || Distance(points.back(), p) > tolerance) {
            points.push_back(p);
        }
    }
    // Point files (no curve function) are closed by appending the first point when the last one is
    // apart from it; e.g. three triangle corners become four points.
    if (!curve.curve && points.size() >= 2 && Distance(points.front(), points.back()) > tolerance) {
        points.push_back(points.front());
    }
    return points;
}

// Every point must lie within tolerance of a side of the bounding box. The signed area must also
// match the box area to a relative 1e-6, which rejects polygons whose points sit on the sides but
// whose edges cut across the box. A clockwise polygon has negative area and fails. rect holds the
// bounds even when the result is false.
bool IsAxisRectangle(const std::vector<Point>& polygon, double tolerance, Rect& rect) {
    rect = {polygon.front().x, polygon.front().y, polygon.front().x, polygon.front().y};
    for (const Point& p : polygon) {
        rect.x0 = std::min(rect.x0, p.x);
        rect.y0 = std::min(rect.y0, p.y);
        rect.x1 = std::max(rect.x1, p.x);
        rect.y1 = std::max(rect.y1, p.y);
    }
    if (rect.Width() <= tolerance || rect.Height() <= tolerance) {
        return false;
    }
    for (const Point& p : polygon) {
        const bool onSide =
            std::abs(p.x - rect.x0) <= tolerance || std::abs(p.x - rect.x1) <= tolerance ||
            std::abs(p.y - rect.y0) <= tolerance || std::abs(p.y - rect.y1) <= tolerance;
        if (!onSide) {
            return false;
        }
    }
    const double area = SignedArea2(polygon) / 2;
    return std::abs(area - rect.Width() * rect.Height()) <= 1e-6 * rect.Width() * rect.Height();
}

/// Points along a polyline placed so that each piece holds about one unit of density, where
/// density = length / size + turning / maxTurn. Keeps the polyline's ends.
std::vector<Point> PlaceAlong(const std::vector<Point>& fine,
                              const std::vector<double>& densityPerPiece,
                              const std::function<Point(int piece, double fraction)>& pointOn) {
    // The number of pieces is the total density rounded, at least 1. Targets at step, 2 step and
    // so on are found by cumulative density and placed at their fraction within their piece. E.g.
    // densities {0.6, 0.9} give total 1.5, count 2 and step 0.75, so one inner point at fraction
    // 0.15 / 0.9, about 0.167, of the second piece.
    double total = 0;
    for (const double d : densityPerPiece) {
        total += d;
    }
    const int count = std::max(1, static_cast<int>(std::lround(total)));
    std::vector<Point> result{fine.front()};
    const double step = total / count;
    double target = step;
    double walked = 0;
    for (int piece = 0; piece < static_cast<int>(densityPerPiece.size()); ++piece) {
        const double d = densityPerPiece[piece];
        while (static_cast<int>(result.size()) < count && target <= walked + d) {
            // The test on d keeps a piece of zero density from dividing by zero.
            const double fraction = d > 0 ? (target - walked) / d : 1.0;
            result.push_back(pointOn(piece, std::clamp(fraction, 0.0, 1.0)));
            target += step;
        }
        walked += d;
    }
    // The ends are the polyline's own, never interpolated, so joints shared with neighbouring
    // curves stay exact.
    result.push_back(fine.back());
    return result;
}

// A piece that turns by this much (15 degrees) counts one unit of density, so a full circle adds
// about 24 units.
constexpr double kMaxTurn = 2 * std::numbers::pi / 24; ///< per segment on curved borders

/// The points of one curve as the mesher should see them: straight pieces follow the size
/// field, curved ones also their curvature; first and last are start and end. Fails where the
/// curve has no finite value.
kw::Result<std::vector<Point>> Resample(const BoundaryCurve& curve, Point start, Point end,
                                        const std::function<double(Point)>& size,
                                        double tolerance) {
    // Estimates length / size by the midpoint rule over four samples, with size floored at 1e-9.
    // E.g. a 1 m segment where size is 0.25 throughout gives density 4, and so 4 pieces.
    const auto densityOf = [&](Point a, Point b) {
        constexpr int kSamples = 4;
        double density = 0;
        const double length = Distance(a, b);
        for (int i = 0; i < kSamples; ++i) {
            const double t = (i + 0.5) / kSamples;
            const Point p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            density += length / kSamples / std::max(size(p), 1e-9);
        }
        return density;
    };

    if (!curve.curve) {
        // A point file: its points are corners and stay; long edges are split.
        std::vector<Point> given = curve.points;
        // The ends are replaced by the chain's joint nodes, so adjoining curves share exact end
        // points.
        given.front() = start;
        given.back() = end;
        std::vector<Point> result{given.front()};
        for (std::size_t i = 1; i < given.size(); ++i) {
            const Point a = given[i - 1];
            const Point b = given[i];
            // A point within tolerance of the previous one adds nothing.
            if (Distance(a, b) <= tolerance) {
                continue;
            }
            // Each edge is split evenly into round(density) pieces, at least one, so every given
            // corner is kept.
            const int count = std::max(1, static_cast<int>(std::lround(densityOf(a, b))));
            for (int k = 1; k <= count; ++k) {
                const double t = static_cast<double>(k) / count;
                result.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
            }
        }
        // If the last edge was skipped as too short, this replaces its start with end.
        result.back() = end;
        return result;
    }

    // Fine polyline of the exact curve.
    const int given = static_cast<int>(curve.points.size());
    // Uses at least 64 fine pieces, or four per given interval, at evenly spaced parameters from
    // t0 to t1; e.g. 5 given points give max(64, 16) + 1 = 65 samples.
    const int fineCount = std::max(64, 4 * (given - 1)) + 1;
    std::vector<Point> fine(fineCount);
    std::vector<double> params(fineCount);
    for (int i = 0; i < fineCount; ++i) {
        params[i] = curve.t0 + (curve.t1 - curve.t0) * i / (fineCount - 1);
        fine[i] = curve.curve(params[i]);
        if (!std::isfinite(fine[i].x) || !std::isfinite(fine[i].y)) {
            return kw::Fail(Named(curve) +
                            ": the border has no finite value at t = " + std::to_string(params[i]));
        }
    }
    // Snaps the fine ends to the joints, so that PlaceAlong keeps them.
    fine.front() = start;
    fine.back() = end;

    // Straight and running one way: only the size field matters.
    const double chord = Distance(start, end);
    // Straight means every fine point lies within a relative 1e-7 of the chord and its projection
    // on the chord never decreases. A curve whose ends meet within tolerance is never straight.
    bool straight = chord > tolerance;
    if (straight) {
        const double ux = (end.x - start.x) / chord;
        const double uy = (end.y - start.y) / chord;
        double along = -tolerance;
        for (const Point& p : fine) {
            const double s = (p.x - start.x) * ux + (p.y - start.y) * uy;
            const double off = -(p.x - start.x) * uy + (p.y - start.y) * ux;
            if (std::abs(off) > 1e-7 * chord + 1e-12 || s < along) {
                straight = false;
                break;
            }
            along = s;
        }
    }
    // A straight curve is cut into 32 equal pieces of the chord for density, whatever speed the
    // curve's own parameter has along it.
    if (straight) {
        constexpr int kPieces = 32;
        std::vector<double> density(kPieces);
        for (int i = 0; i < kPieces; ++i) {
            const double t0 = static_cast<double>(i) / kPieces;
            const double t1 = static_cast<double>(i + 1) / kPieces;
            density[i] =
                densityOf({start.x + (end.x - start.x) * t0, start.y + (end.y - start.y) * t0},
                          {start.x + (end.x - start.x) * t1, start.y + (end.y - start.y) * t1});
        }
        return PlaceAlong({start, end}, density, [&](int piece, double fraction) {
            const double t = (piece + fraction) / kPieces;
            return Point{start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t};
        });
    }

    std::vector<double> density(fineCount - 1);
    for (int i = 0; i + 1 < fineCount; ++i) {
        density[i] = densityOf(fine[i], fine[i + 1]);
        // Turning is charged to the piece after each interior fine point, as the absolute angle
        // between consecutive fine segments divided by kMaxTurn.
        if (i > 0) {
            const double ax = fine[i].x - fine[i - 1].x;
            const double ay = fine[i].y - fine[i - 1].y;
            const double bx = fine[i + 1].x - fine[i].x;
            const double by = fine[i + 1].y - fine[i].y;
            const double turn = std::abs(std::atan2(ax * by - ay * bx, ax * bx + ay * by));
            density[i] += turn / kMaxTurn;
        }
    }
    // Placed points are evaluated on the exact curve at the interpolated parameter; where that
    // value is not finite, the fine polyline's chord is used.
    return PlaceAlong(fine, density, [&](int piece, double fraction) {
        const double t = params[piece] + (params[piece + 1] - params[piece]) * fraction;
        const Point p = curve.curve(t);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            return Point{fine[piece].x + (fine[piece + 1].x - fine[piece].x) * fraction,
                         fine[piece].y + (fine[piece + 1].y - fine[piece].y) * fraction};
        }
        return p;
    });
}

} // namespace

// Gives twice the shoelace area, positive for counter-clockwise order; the last point joins the
// first, and a repeated closing point adds a zero term. E.g. (0,0), (1,0), (1,1), (0,1) gives 2.
double SignedArea2(const std::vector<Point>& polygon) {
    double area = 0;
    const std::size_t count = polygon.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % count];
        area += a.x * b.y - b.x * a.y;
    }
    return area;
}

// Even-odd ray cast toward +x: each edge that straddles p's horizontal line to the right of p
// flips the result. Edges with both ends on one side of that line, horizontal ones included, are
// skipped, so the division never meets b.y == a.y.
bool PolygonContains(const std::vector<Point>& polygon, Point p) {
    bool inside = false;
    const std::size_t count = polygon.size();
    for (std::size_t i = 0, j = count - 1; i < count; j = i++) {
        const Point& a = polygon[i];
        const Point& b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y)) {
            const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x) {
                inside = !inside;
            }
        }
    }
    return inside;
}

namespace {

/// Checks every curve's points and returns the bounds of them all. Fails for no curves, a curve
/// of fewer than 2 points or a point that is not finite.
kw::Result<Rect> MeasureCurves(const std::vector<BoundaryCurve>& curves) {
    if (curves.empty()) {
        return kw::Fail("There are no borders: the domain needs a closed outer border.");
    }
    Rect bounds;
    bool first = true;
    for (const BoundaryCurve& curve : curves) {
        if (curve.points.size() < 2) {
            return kw::Fail(Named(curve) + ": a border needs at least 2 points.");
        }
        for (const Point& p : curve.points) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
                return kw::Fail(Named(curve) + ": the border has a point that is not a finite "
                                               "number.");
            }
            // The first point seeds the bounds, so a default Rect never enters the minimum or
            // maximum.
            if (first) {
                bounds = {p.x, p.y, p.x, p.y};
                first = false;
            }
            bounds.x0 = std::min(bounds.x0, p.x);
            bounds.y0 = std::min(bounds.y0, p.y);
            bounds.x1 = std::max(bounds.x1, p.x);
            bounds.y1 = std::max(bounds.y1, p.y);
        }
    }
    return bounds;
}

/// Mean spacing of the script's points along the label-1 curves (0 without them).
double OuterBorderSpacing(const std::vector<BoundaryCurve>& curves) {
    double spacingSum = 0;
    int spacingCount = 0;
    for (const BoundaryCurve& curve : curves) {
        if (curve.label == 1) {
            // Averages over all segments of the raw points, not per curve; e.g. one label-1 curve
            // with spacings 1 and 3 gives 2.
            for (std::size_t k = 1; k < curve.points.size(); ++k) {
                spacingSum += Distance(curve.points[k - 1], curve.points[k]);
                ++spacingCount;
            }
        }
    }
    return spacingCount > 0 ? spacingSum / spacingCount : 0;
}

/// Sorts the curves into point sources, closed contours, two-way lines and cuts, in that order;
/// each step takes the curves the earlier ones left.
class CurveSorter {
public:
    // Writes into outline as the steps run. The four public steps read m_used, m_cleaned and the
    // end nodes left by the earlier ones, so FindPointSources must come first.
    CurveSorter(const std::vector<BoundaryCurve>& curves, Outline& outline)
        : m_curves(curves), m_outline(outline), m_tolerance(outline.tolerance),
          m_count(static_cast<int>(curves.size())), m_cleaned(m_count), m_used(m_count, false),
          m_nodes(outline.tolerance), m_startNode(m_count, -1), m_endNode(m_count, -1) {}

    /// A curve whose points all coincide is a point source; the others get their clean point
    /// lists and the nodes of their ends.
    void FindPointSources() {
        for (int i = 0; i < m_count; ++i) {
            const BoundaryCurve& curve = m_curves[i];
            m_cleaned[i] = CleanPoints(curve, m_tolerance);
            // Fewer than 2 clean points means every point lies within tolerance of the first. Such
            // a curve becomes a source at the mean of its raw points.
            if (m_cleaned[i].size() < 2) {
                Point centre{0, 0};
                for (const Point& p : curve.points) {
                    centre.x += p.x / curve.points.size();
                    centre.y += p.y / curve.points.size();
                }
                m_outline.pointSources.push_back({centre, curve.label, i});
                m_used[i] = true;
            }
        }
        for (int i = 0; i < m_count; ++i) {
            if (!m_used[i]) {
                // The ends merge through one NodeTable, so curves whose ends meet within tolerance
                // share a node.
                m_startNode[i] = m_nodes.Find(m_cleaned[i].front());
                m_endNode[i] = m_nodes.Find(m_cleaned[i].back());
            }
        }
    }

    /// Curves that close on themselves (full circles, point-file polygons).
    void TakeSelfClosed() {
        for (int i = 0; i < m_count; ++i) {
            // Start and end share a node: a full circle, or a point file that CleanPoints closed.
            if (!m_used[i] && m_startNode[i] == m_endNode[i]) {
                m_used[i] = true;
                m_outline.chains.push_back(MakeChain({i}, true));
            }
        }
    }

    /// Curves written once in each direction are inner lines (polygon bodies).
    void PairTwoWayLines() {
        // Curves are grouped by (start node, end node), so a partner running the other way is
        // found under (end, start).
        std::map<std::pair<int, int>, std::vector<int>> byEnds;
        for (int i = 0; i < m_count; ++i) {
            if (!m_used[i]) {
                byEnds[{m_startNode[i], m_endNode[i]}].push_back(i);
            }
        }
        for (int i = 0; i < m_count; ++i) {
            if (m_used[i]) {
                continue;
            }
            const auto it = byEnds.find({m_endNode[i], m_startNode[i]});
            if (it == byEnds.end()) {
                continue;
            }
            for (const int j : it->second) {
                // A partner needs the same clean point count and, with its points read from the
                // other end, each inner point within tolerance; the ends already match by node.
                // Only curve i is kept as the two-way line, and its partner j is consumed.
                if (m_used[j] || j == i || m_cleaned[j].size() != m_cleaned[i].size()) {
                    continue;
                }
                bool reverse = true;
                const std::size_t count = m_cleaned[i].size();
                for (std::size_t k = 1; k + 1 < count && reverse; ++k) {
                    reverse = Distance(m_cleaned[i][k], m_cleaned[j][count - 1 - k]) <= m_tolerance;
                }
                if (reverse) {
                    m_used[i] = m_used[j] = true;
                    m_outline.twoWay.push_back(
                        {i, m_nodes.At(m_startNode[i]), m_nodes.At(m_endNode[i])});
                    break;
                }
            }
        }
    }

    /// The rest is chained by end points: cycles become contours, what is left open becomes
    /// cuts.
    void ChainByEnds() {
        // The curves left form a directed graph: each curve is an edge from its start node to its
        // end node.
        m_outgoing.assign(m_nodes.Count(), {});
        std::vector<int> inDegree(m_nodes.Count(), 0);
        for (int i = 0; i < m_count; ++i) {
            if (!m_used[i]) {
                m_outgoing[m_startNode[i]].push_back(i);
                ++inDegree[m_endNode[i]];
            }
        }
        // Walks first start at nodes with more outgoing than incoming curves, so open paths begin
        // at their start rather than midway. The loop below then walks what remains, which is
        // cycles and leftovers.
        for (int node = 0; node < m_nodes.Count(); ++node) {
            while (static_cast<int>(m_outgoing[node].size()) > inDegree[node] &&
                   std::any_of(m_outgoing[node].begin(), m_outgoing[node].end(),
                               [&](int c) { return !m_used[c]; })) {
                WalkFrom(node);
            }
        }
        for (int i = 0; i < m_count; ++i) {
            if (!m_used[i]) {
                WalkFrom(m_startNode[i]);
            }
        }
    }

private:
    // Concatenates the clean points with each curve's ends snapped to its nodes, adding the joint
    // between curves once. joints holds each curve's start node and then the last curve's end, one
    // more entry than curves. A closed chain drops its last polygon point, which repeats the
    // first.
    Outline::Chain MakeChain(const std::vector<int>& path, bool closed) const {
        Outline::Chain chain;
        chain.curves = path;
        chain.closed = closed;
        for (const int c : path) {
            chain.joints.push_back(m_nodes.At(m_startNode[c]));
            std::vector<Point> points = m_cleaned[c];
            points.front() = m_nodes.At(m_startNode[c]);
            points.back() = m_nodes.At(m_endNode[c]);
            for (std::size_t k = chain.polygon.empty() ? 0 : 1; k < points.size(); ++k) {
                chain.polygon.push_back(points[k]);
            }
        }
        chain.joints.push_back(m_nodes.At(m_endNode[path.back()]));
        if (closed && chain.polygon.size() > 1) {
            chain.polygon.pop_back();
        }
        if (closed) {
            chain.counterClockwise = SignedArea2(chain.polygon) > 0;
        }
        return chain;
    }

    // Pops from the back past curves already used elsewhere; -1 means none is left, which ends a
    // walk.
    int TakeOutgoing(int node) {
        auto& list = m_outgoing[node];
        while (!list.empty()) {
            const int c = list.back();
            list.pop_back();
            if (!m_used[c]) {
                m_used[c] = true;
                return c;
            }
        }
        return -1;
    }

    // Each curve is taken once. When the next node is already on the path, the loop from it
    // becomes a closed chain, and the path is cut back to that node so the walk goes on from
    // there. Whatever remains when no curve leaves the last node becomes one open chain. E.g.
    // A→B→C→B closes B→C→B and continues from B.
    void WalkFrom(int node) {
        // The walk keeps its path; returning to a node on it closes a contour.
        std::vector<int> pathCurves;
        std::vector<int> pathNodes{node};
        while (true) {
            const int c = TakeOutgoing(pathNodes.back());
            if (c < 0) {
                break;
            }
            pathCurves.push_back(c);
            const int next = m_endNode[c];
            const auto seen = std::find(pathNodes.begin(), pathNodes.end(), next);
            if (seen != pathNodes.end()) {
                const std::size_t from = seen - pathNodes.begin();
                std::vector<int> cycle(pathCurves.begin() + from, pathCurves.end());
                m_outline.chains.push_back(MakeChain(cycle, true));
                pathCurves.resize(from);
                pathNodes.resize(from + 1);
                continue;
            }
            pathNodes.push_back(next);
        }
        if (!pathCurves.empty()) {
            m_outline.chains.push_back(MakeChain(pathCurves, false));
        }
    }

    const std::vector<BoundaryCurve>& m_curves;
    Outline& m_outline;
    double m_tolerance;
    int m_count;
    std::vector<std::vector<Point>> m_cleaned;
    std::vector<bool> m_used;
    NodeTable m_nodes;
    std::vector<int> m_startNode;
    std::vector<int> m_endNode;
    std::vector<std::vector<int>> m_outgoing;
};

/// Fails when the outer border does not close or no closed counter-clockwise contour encloses a
/// domain.
kw::Result<void> CheckDomainCloses(const Outline& outline,
                                   const std::vector<BoundaryCurve>& curves) {
    // An open chain with any label-1 curve means the outer border has a gap; the message names the
    // chain's last curve and where it ends.
    for (const Outline::Chain& chain : outline.chains) {
        if (chain.closed) {
            continue;
        }
        for (const int c : chain.curves) {
            if (curves[c].label == 1) {
                const int last = chain.curves.back();
                return kw::Fail("The outer border does not close: " + Named(curves[last]) +
                                " ends at " + FormatPoint(chain.joints.back()) +
                                " without meeting another border.");
            }
        }
    }
    const bool anyDomain =
        std::any_of(outline.chains.begin(), outline.chains.end(), [](const Outline::Chain& chain) {
            return chain.closed && chain.counterClockwise;
        });
    if (!anyDomain) {
        std::string message =
            "The borders do not close into a domain: no closed border runs counter-clockwise "
            "around it.";
        // Only the first open chain is named, as a hint.
        for (const Outline::Chain& chain : outline.chains) {
            if (!chain.closed) {
                const int last = chain.curves.back();
                message += " " + Named(curves[last]) + " ends at " +
                           FormatPoint(chain.joints.back()) + " without meeting another border.";
                break;
            }
        }
        return kw::Fail(message);
    }
    return {};
}

/// The outer border as a rectangle, for the absorbing layer: when it is the only chain of label
/// 1, closed, counter-clockwise and an axis-aligned rectangle.
std::optional<Rect> OuterRectangle(const Outline& outline,
                                   const std::vector<BoundaryCurve>& curves) {
    // A chain counts as outer when every curve on it has label 1. outer is only dereferenced when
    // exactly one such chain was found.
    int labelOneChains = 0;
    const Outline::Chain* outer = nullptr; // not owned
    for (const Outline::Chain& chain : outline.chains) {
        const bool allOne = std::all_of(chain.curves.begin(), chain.curves.end(),
                                        [&](int c) { return curves[c].label == 1; });
        if (allOne) {
            ++labelOneChains;
            outer = &chain;
        }
    }
    Rect rect;
    if (labelOneChains == 1 && outer->closed && outer->counterClockwise &&
        IsAxisRectangle(outer->polygon, outline.tolerance, rect)) {
        return rect;
    }
    return std::nullopt;
}

} // namespace

kw::Result<Outline> AnalyseCurves(const std::vector<BoundaryCurve>& curves) {
    Outline outline;
    const kw::Result<Rect> bounds = MeasureCurves(curves);
    if (!bounds.ok()) {
        return bounds.failure();
    }
    outline.bounds = bounds.value();
    const double diagonal = std::hypot(outline.bounds.Width(), outline.bounds.Height());
    // The script writes coordinates with six decimals, so computed end points of adjoining
    // borders may differ by a few micrometres.
    outline.tolerance = std::max(1e-5 * diagonal, 2e-6);
    outline.outerBorderSpacing = OuterBorderSpacing(curves);

    // Order matters: a circle is taken as self-closed before chaining sees it, and two-way pairs
    // leave before chaining could join them into a cycle without area.
    CurveSorter sorter(curves, outline);
    sorter.FindPointSources();
    sorter.TakeSelfClosed();
    sorter.PairTwoWayLines();
    sorter.ChainByEnds();

    // Closed chains without area are inner lines too.
    for (Outline::Chain& chain : outline.chains) {
        // The area is compared with tolerance squared; e.g. tolerance 2e-6 gives a threshold of
        // 4e-12. Such chains then count as open in the domain check and become cuts in BuildPslg.
        if (chain.closed &&
            std::abs(SignedArea2(chain.polygon)) <= outline.tolerance * outline.tolerance) {
            chain.closed = false;
        }
    }
    if (const kw::Result<void> closes = CheckDomainCloses(outline, curves); !closes.ok()) {
        return closes.failure();
    }
    outline.outerRectangle = OuterRectangle(outline, curves);
    return outline;
}

// Inside when some region polygon contains p and no clockwise one does. A clockwise region (a hole
// or a source circle) vetoes even a point that a counter-clockwise region also holds. A point in
// no region is outside.
bool Pslg::Contains(Point p) const {
    bool enclosed = false;
    for (const Region& region : regions) {
        if (PolygonContains(region.polygon, p)) {
            if (!region.counterClockwise) {
                return false;
            }
            enclosed = true;
        }
    }
    return enclosed;
}

kw::Result<Pslg> BuildPslg(const Outline& outline, const std::vector<BoundaryCurve>& curves,
                           const PslgOptions& options) {
    Pslg pslg;
    NodeTable nodes(outline.tolerance);
    // Maps each point through the shared NodeTable. A piece whose ends merge into one node is
    // dropped, so no zero-length segment is emitted.
    const auto addPolyline = [&](const std::vector<Point>& points, int line) {
        int previous = nodes.Find(points.front());
        for (std::size_t k = 1; k < points.size(); ++k) {
            const int next = nodes.Find(points[k]);
            if (next != previous) {
                pslg.segments.push_back({previous, next, line});
            }
            previous = next;
        }
    };
    // Returns the new line's index, which tags its segments.
    const auto addLine = [&](int label, LineKind kind, int curve, std::string statement) {
        pslg.lines.push_back({label, kind, curve, std::move(statement)});
        return static_cast<int>(pslg.lines.size()) - 1;
    };
    // The absorbing layer is built only when a thickness is asked for and the outer border is an
    // axis-aligned rectangle.
    const bool layer = options.layerThickness > 0 && outline.outerRectangle.has_value();
    const auto isOuterRectangle = [&](const Outline::Chain& chain) {
        return std::all_of(chain.curves.begin(), chain.curves.end(),
                           [&](int c) { return curves[c].label == 1; });
    };

    for (const Outline::Chain& chain : outline.chains) {
        // The rectangle's sides then lie between the domain and the layer, so they make no region;
        // the layer's outer frame is pushed as the region instead.
        const bool underLayer = layer && chain.closed && isOuterRectangle(chain);
        std::vector<Point> polygon;
        for (std::size_t k = 0; k < chain.curves.size(); ++k) {
            const int c = chain.curves[k];
            const BoundaryCurve& curve = curves[c];
            // Point files are cleaned with the analysis's tolerance, as CurveSorter cleaned them;
            // curve functions are evaluated afresh.
            BoundaryCurve snapped = curve;
            if (!snapped.curve) {
                snapped.points = CleanPoints(curve, outline.tolerance);
            }
            // joints[k] and joints[k + 1] are this curve's merged end nodes, so neighbouring
            // curves resample to the same end points.
            const kw::Result<std::vector<Point>> resampled = Resample(
                snapped, chain.joints[k], chain.joints[k + 1], options.size, outline.tolerance);
            if (!resampled.ok()) {
                return resampled.failure();
            }
            const std::vector<Point>& points = resampled.value();
            // Each curve becomes a line of its own, even within one chain.
            const LineKind kind = underLayer     ? LineKind::LayerBorder
                                  : chain.closed ? LineKind::Contour
                                                 : LineKind::Cut;
            addPolyline(points, addLine(curve.label, kind, c, curve.statement));
            // The joint point between curves is added once.
            for (std::size_t p = polygon.empty() ? 0 : 1; p < points.size(); ++p) {
                polygon.push_back(points[p]);
            }
        }
        if (chain.closed && !underLayer) {
            // The last point repeats the first, so it is removed for the region polygon.
            polygon.pop_back();
            pslg.regions.push_back({std::move(polygon), chain.counterClockwise});
        }
    }

    // One curve per two-way pair is resampled; it becomes an inner line with no region.
    for (const Outline::TwoWayLine& twoWay : outline.twoWay) {
        const BoundaryCurve& curve = curves[twoWay.curve];
        BoundaryCurve snapped = curve;
        if (!snapped.curve) {
            snapped.points = CleanPoints(curve, outline.tolerance);
        }
        const kw::Result<std::vector<Point>> points =
            Resample(snapped, twoWay.start, twoWay.end, options.size, outline.tolerance);
        if (!points.ok()) {
            return points.failure();
        }
        addPolyline(points.value(),
                    addLine(curve.label, LineKind::TwoWay, twoWay.curve, curve.statement));
    }

    for (std::size_t s = 0; s < outline.pointSources.size(); ++s) {
        const PointSourceSite& site = outline.pointSources[s];
        // Takes one radius per source, in the order the sources were found, with a default where
        // options list fewer.
        const double radius = s < options.sourceRadius.size() ? options.sourceRadius[s] : 0.05;
        const int line =
            addLine(site.label, LineKind::PointSource, site.curve, curves[site.curve].statement);
        std::vector<Point> circle;
        // Corners a little outside the circle, so that the polygon's sides touch it: the
        // polygon then radiates like a circle of radius r0 to within 0.6 % (with
        // its corners on the circle the field came out 1 % weak).
        const double corner = radius / std::cos(std::numbers::pi / options.sourceSegments);
        for (int k = 0; k < options.sourceSegments; ++k) {
            // Clockwise: the circle is a hole.
            const double angle = -2 * std::numbers::pi * k / options.sourceSegments;
            circle.push_back({site.centre.x + corner * std::cos(angle),
                              site.centre.y + corner * std::sin(angle)});
        }
        // The segments need the closing point repeated; the region polygon does not.
        std::vector<Point> closed = circle;
        closed.push_back(circle.front());
        addPolyline(closed, line);
        // Stored clockwise, so Contains counts the disc as outside the domain.
        pslg.regions.push_back({std::move(circle), false});
    }

    if (layer) {
        const Rect inner = *outline.outerRectangle;
        const double t = options.layerThickness;
        // The frame adds t on every side; e.g. inner [0, 2] x [0, 1] with t = 0.5 gives outer
        // [-0.5, 2.5] x [-0.5, 1.5].
        const Rect outer{inner.x0 - t, inner.y0 - t, inner.x1 + t, inner.y1 + t};
        pslg.layerInner = inner;
        pslg.layerOuter = outer;
        // The four outer sides share one line of label 1, with no curve (-1).
        const int line = addLine(1, LineKind::LayerOutside, -1, "absorbing layer");
        const std::vector<Point> corners{
            {outer.x0, outer.y0}, {outer.x1, outer.y0}, {outer.x1, outer.y1}, {outer.x0, outer.y1}};
        for (int k = 0; k < 4; ++k) {
            BoundaryCurve side;
            side.points = {corners[k], corners[(k + 1) % 4]};
            // With a curve function, Resample sees each side as a straight curve and spaces its
            // points by the size field along it.
            side.curve = [a = corners[k], b = corners[(k + 1) % 4]](double s) {
                return Point{a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s};
            };
            const kw::Result<std::vector<Point>> points =
                Resample(side, corners[k], corners[(k + 1) % 4], options.size, outline.tolerance);
            if (!points.ok()) {
                return points.failure();
            }
            addPolyline(points.value(), line);
        }
        // With the rectangle's own region withheld, this counter-clockwise frame encloses both the
        // domain and the layer.
        pslg.regions.push_back({corners, true});
    }

    // Points are the merged nodes, numbered in the order first met; segments index into them.
    pslg.points = nodes.Points();
    return pslg;
}

} // namespace fem
