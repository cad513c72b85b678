// The only translation unit that sees CGAL: it is heavy to compile, so nothing else includes it.
#include "fem/mesh.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_mesh_face_base_2.h>
#include <CGAL/Delaunay_mesh_size_criteria_2.h>
#include <CGAL/Delaunay_mesh_vertex_base_2.h>
#include <CGAL/Delaunay_mesher_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <cmath>
#include <queue>
#include <unordered_map>
#include <vector>

namespace fem {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase =
    CGAL::Delaunay_mesh_vertex_base_2<Kernel,
                                      CGAL::Triangulation_vertex_base_with_info_2<int, Kernel>>;
using FaceBase = CGAL::Delaunay_mesh_face_base_2<Kernel>;
using DataStructure = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
// Exact predicates with constructed intersections: crossing segments (a slit wall over a body's
// edge) are split where they cross instead of being refused.
using Triangulation =
    CGAL::Constrained_Delaunay_triangulation_2<Kernel, DataStructure, CGAL::Exact_predicates_tag>;
using CgalPoint = Kernel::Point_2;
using FaceHandle = Triangulation::Face_handle;

/// Shape bound of 0.125 on the squared sine of the smallest angle (about 20.7 degrees) and a
/// longest edge no longer than the size field asks at the triangle's centroid.
class SizeFieldCriteria : public CGAL::Delaunay_mesh_size_criteria_2<Triangulation> {
public:
    using Base = CGAL::Delaunay_mesh_size_criteria_2<Triangulation>;
    using Quality = Base::Quality;

    // The base keeps only the shape bound 0.125 (its own size bound is 0); the size test is done
    // in Is_bad against the size field instead. The field must outlive these criteria and the
    // mesher that copies them.
    explicit SizeFieldCriteria(const SizeField* size) // not owned
        : Base(0.125, 0), m_size(size) {}

    class Is_bad : public CGAL::Delaunay_mesh_criteria_2<Triangulation>::Is_bad {
    public:
        using Parent = CGAL::Delaunay_mesh_criteria_2<Triangulation>::Is_bad;
        Is_bad(double bound, const SizeField* size, const Kernel& traits) // size: not owned
            : Parent(bound, traits), m_size(size) {}

        // Re-rates a face from its stored quality, with the same order of tests as the overload
        // below: an oversize face is imperatively bad before its shape is looked at.
        CGAL::Mesh_2::Face_badness operator()(const Quality q) const {
            if (q.size() > 1) {
                return CGAL::Mesh_2::IMPERATIVELY_BAD;
            }
            return q.sine() < this->B ? CGAL::Mesh_2::BAD : CGAL::Mesh_2::NOT_BAD;
        }

        // q.second is the squared longest edge over the squared field size at the centroid, and
        // q.first is the squared sine of the smallest angle. Example: a field size of 0.1 and a
        // longest edge of 0.12 give q.second = 0.0144 / 0.01 = 1.44 > 1, so the face is
        // imperatively bad.
        CGAL::Mesh_2::Face_badness operator()(const FaceHandle& face, Quality& q) const {
            const CgalPoint& pa = face->vertex(0)->point();
            const CgalPoint& pb = face->vertex(1)->point();
            const CgalPoint& pc = face->vertex(2)->point();
            const double a = CGAL::to_double(CGAL::squared_distance(pb, pc));
            const double b = CGAL::to_double(CGAL::squared_distance(pc, pa));
            const double c = CGAL::to_double(CGAL::squared_distance(pa, pb));
            const double longest = std::max({a, b, c});
            // The middle squared length is the sum less the largest and the smallest: for 4, 9 and
            // 16 this is 29 − 16 − 4 = 9.
            const double secondLongest = a + b + c - longest - std::min({a, b, c});
            const Point centroid{(pa.x() + pb.x() + pc.x()) / 3, (pa.y() + pb.y() + pc.y()) / 3};
            const double size = m_size->At(centroid);
            q.second = longest / (size * size);
            if (q.size() > 1) {
                // The shape is not measured for an oversize face; q.first gets a value that is not
                // below the bound.
                q.first = 1;
                return CGAL::Mesh_2::IMPERATIVELY_BAD;
            }
            // The smallest angle lies between the two longest edges, and twice the area is their
            // product times its sine, so this ratio of squares is sine squared. Example: legs of 1
            // give squares 1, 1 and 2, twice the area is 1, and 1 / (2·1) = 0.5 ≥ 0.125, which is
            // not bad.
            const double area = 2 * CGAL::to_double(CGAL::area(pa, pb, pc));
            q.first = area * area / (longest * secondLongest);
            return q.sine() < this->B ? CGAL::Mesh_2::BAD : CGAL::Mesh_2::NOT_BAD;
        }

    private:
        const SizeField* m_size; // not owned
    };

    // The mesher gets its test from here; it hands on the bound (0.125) and the size field.
    Is_bad is_bad_object() const { return Is_bad(this->bound(), m_size, this->traits); }

private:
    const SizeField* m_size; // not owned
};

/// Finds the geometry segment a mesh edge lies on, through a bucket grid of the segments.
class SegmentLocator {
public:
    // Needs at least one point. The box spans the segments' ends, the tolerance is 1e-8 of its
    // diagonal, and the cell is the mean segment length but no smaller than 1/512 of the longer
    // side, so there are at most 513 cells across. Example: a 10 × 5 box whose 100 segments total
    // 20 gives cell 0.2, 51 columns and 26 rows. Each segment is listed in every bucket that its
    // box, widened by the tolerance, touches.
    explicit SegmentLocator(const Pslg& pslg) : m_pslg(pslg) {
        double x0 = pslg.points.front().x, x1 = x0, y0 = pslg.points.front().y, y1 = y0;
        double lengthSum = 0;
        for (const Pslg::Segment& s : pslg.segments) {
            const Point a = pslg.points[s.a];
            const Point b = pslg.points[s.b];
            x0 = std::min({x0, a.x, b.x});
            x1 = std::max({x1, a.x, b.x});
            y0 = std::min({y0, a.y, b.y});
            y1 = std::max({y1, a.y, b.y});
            lengthSum += std::hypot(b.x - a.x, b.y - a.y);
        }
        m_x0 = x0;
        m_y0 = y0;
        m_tolerance = 1e-8 * std::hypot(x1 - x0, y1 - y0);
        const double cell = std::max(lengthSum / std::max<std::size_t>(1, pslg.segments.size()),
                                     std::max(x1 - x0, y1 - y0) / 512);
        // Every point coincides and no segment has length: a cell of 1 keeps the divisions finite.
        m_cell = cell > 0 ? cell : 1;
        m_columns = static_cast<int>((x1 - x0) / m_cell) + 1;
        m_rows = static_cast<int>((y1 - y0) / m_cell) + 1;
        m_buckets.resize(static_cast<std::size_t>(m_columns) * m_rows);
        for (int index = 0; index < static_cast<int>(pslg.segments.size()); ++index) {
            const Pslg::Segment& s = pslg.segments[index];
            const Point a = pslg.points[s.a];
            const Point b = pslg.points[s.b];
            const int i0 = Column(std::min(a.x, b.x) - m_tolerance);
            const int i1 = Column(std::max(a.x, b.x) + m_tolerance);
            const int j0 = Row(std::min(a.y, b.y) - m_tolerance);
            const int j1 = Row(std::max(a.y, b.y) + m_tolerance);
            for (int j = j0; j <= j1; ++j) {
                for (int i = i0; i <= i1; ++i) {
                    m_buckets[static_cast<std::size_t>(j) * m_columns + i].push_back(index);
                }
            }
        }
    }

    /// The line of the segment under the edge a-b, or -1.
    int LineOf(Point a, Point b) const {
        // An edge on a segment has its midpoint inside that segment's widened box, so the
        // midpoint's bucket is enough. A segment qualifies only when both ends of the edge lie
        // within the tolerance of it.
        const Point middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
        const auto& bucket =
            m_buckets[static_cast<std::size_t>(Row(middle.y)) * m_columns + Column(middle.x)];
        int best = -1;
        for (const int index : bucket) {
            const Pslg::Segment& s = m_pslg.segments[index];
            const Point p = m_pslg.points[s.a];
            const Point q = m_pslg.points[s.b];
            if (DistanceToSegment(a, p, q) > m_tolerance ||
                DistanceToSegment(b, p, q) > m_tolerance) {
                continue;
            }
            // Only a strictly higher priority replaces the line already found, so among equal
            // kinds the first listed segment's line is kept.
            if (best < 0 || Priority(s.line) > Priority(best)) {
                best = s.line;
            }
        }
        return best;
    }

private:
    // Clamping maps points on or beyond the box's far sides into the border cells.
    int Column(double x) const {
        return std::clamp(static_cast<int>((x - m_x0) / m_cell), 0, m_columns - 1);
    }
    int Row(double y) const {
        return std::clamp(static_cast<int>((y - m_y0) / m_cell), 0, m_rows - 1);
    }
    static double DistanceToSegment(Point p, Point a, Point b) {
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double length2 = dx * dx + dy * dy;
        // A zero-length segment gives t = 0, which is the distance to its end a.
        double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
    }
    /// Where lines overlap, the one that carries a condition of its own wins.
    int Priority(int line) const {
        // Kinds not listed get 0 and lose to all of these.
        switch (m_pslg.lines[line].kind) {
        case LineKind::LayerOutside:
            return 6;
        case LineKind::PointSource:
            return 5;
        case LineKind::Cut:
            return 4;
        case LineKind::Contour:
            return 3;
        case LineKind::LayerBorder:
            return 2;
        case LineKind::TwoWay:
            return 1;
        }
        return 0;
    }

    // Held by reference: the Pslg must outlive the locator.
    const Pslg& m_pslg;
    double m_x0 = 0;
    double m_y0 = 0;
    double m_cell = 1;
    double m_tolerance = 0;
    int m_columns = 1;
    int m_rows = 1;
    std::vector<std::vector<int>> m_buckets;
};

/// Marks every face of the triangulation that lies in the domain, one constrained region at a
/// time.
void MarkDomain(Triangulation& triangulation, const Pslg& pslg) {
    // Infinite faces are cleared too, so only the faces marked below count as domain.
    for (auto face = triangulation.all_faces_begin(); face != triangulation.all_faces_end();
         ++face) {
        face->set_in_domain(false);
    }
    std::vector<FaceHandle> region;
    std::unordered_map<FaceHandle, char> seen;
    // A breadth-first flood that stops at constrained edges gathers each region between
    // constraints once; seen serves as a set.
    for (auto start = triangulation.finite_faces_begin(); start != triangulation.finite_faces_end();
         ++start) {
        const FaceHandle first = start;
        if (seen.count(first) != 0) {
            continue;
        }
        region.clear();
        std::queue<FaceHandle> queue;
        queue.push(first);
        seen[first] = 1;
        bool touchesInfinity = false;
        while (!queue.empty()) {
            const FaceHandle face = queue.front();
            queue.pop();
            region.push_back(face);
            for (int i = 0; i < 3; ++i) {
                if (face->is_constrained(i)) {
                    continue;
                }
                const FaceHandle next = face->neighbor(i);
                // A region that reaches an infinite face is not enclosed by the constraints and is
                // never domain.
                if (triangulation.is_infinite(next)) {
                    touchesInfinity = true;
                    continue;
                }
                if (seen.emplace(next, 1).second) {
                    queue.push(next);
                }
            }
        }
        if (touchesInfinity) {
            continue;
        }
        // No constraint crosses the inside of a region, so the first face's centroid decides for
        // the whole region.
        const CgalPoint& a = first->vertex(0)->point();
        const CgalPoint& b = first->vertex(1)->point();
        const CgalPoint& c = first->vertex(2)->point();
        const Point centroid{(a.x() + b.x() + c.x()) / 3, (a.y() + b.y() + c.y()) / 3};
        if (pslg.Contains(centroid)) {
            for (const FaceHandle& face : region) {
                face->set_in_domain(true);
            }
        }
    }
}

} // namespace

// Inserting a point that already exists returns the same vertex, so a segment between coinciding
// points is skipped below.
kw::Result<Mesh> TriangulateDomain(const Pslg& pslg, const SizeField& size,
                                   const std::function<bool(double)>& keepGoing) {
    Triangulation triangulation;
    std::vector<Triangulation::Vertex_handle> handles;
    handles.reserve(pslg.points.size());
    for (const Point& p : pslg.points) {
        handles.push_back(triangulation.insert(CgalPoint(p.x, p.y)));
    }
    for (const Pslg::Segment& s : pslg.segments) {
        if (handles[s.a] != handles[s.b]) {
            triangulation.insert_constraint(handles[s.a], handles[s.b]);
        }
    }
    // Marking comes before refinement because init(true) makes the mesher refine only the faces
    // already marked in the domain.
    MarkDomain(triangulation, pslg);
    bool anyInside = false;
    for (auto face = triangulation.finite_faces_begin(); face != triangulation.finite_faces_end();
         ++face) {
        anyInside = anyInside || face->is_in_domain();
    }
    // Fails without meshing when marking found no face inside the borders.
    if (!anyInside) {
        return kw::Fail("The borders enclose no domain to mesh.");
    }

    const SizeFieldCriteria criteria(&size);
    CGAL::Delaunay_mesher_2<Triangulation, SizeFieldCriteria> mesher(triangulation, criteria);
    mesher.init(true);
    // A triangulation has about twice as many triangles as vertices, so the expected vertex count
    // is half the estimated triangles.
    const double expectedVertices = std::max(1.0, size.EstimateTriangles() / 2);
    long steps = 0;
    while (!mesher.is_refinement_done()) {
        mesher.try_one_step_refine_mesh();
        // keepGoing is asked every 1024 steps with the capped fraction. Example: 30,000 vertices
        // against 60,000 expected reports 0.5.
        if (++steps % 1024 == 0 &&
            !keepGoing(std::min(1.0, triangulation.number_of_vertices() / expectedVertices))) {
            return kw::Cancelled();
        }
    }

    Mesh mesh;
    for (auto vertex = triangulation.finite_vertices_begin();
         vertex != triangulation.finite_vertices_end(); ++vertex) {
        // −1 marks a vertex that has no index yet. Vertices are numbered in the order that domain
        // faces first use them, so vertices used only by outside faces are left out of the mesh.
        vertex->info() = -1;
    }
    for (auto face = triangulation.finite_faces_begin(); face != triangulation.finite_faces_end();
         ++face) {
        if (!face->is_in_domain()) {
            continue;
        }
        // The face's own vertex order, which is counter-clockwise, is kept.
        std::array<int, 3> triangle{};
        for (int i = 0; i < 3; ++i) {
            auto vertex = face->vertex(i);
            if (vertex->info() < 0) {
                vertex->info() = static_cast<int>(mesh.vertices.size());
                mesh.vertices.push_back({vertex->point().x(), vertex->point().y()});
            }
            triangle[i] = vertex->info();
        }
        mesh.triangles.push_back(triangle);
    }

    // The refined constrained edges are pieces of the input segments, so they are located against
    // the input Pslg.
    const SegmentLocator locator(pslg);
    for (auto face = triangulation.finite_faces_begin(); face != triangulation.finite_faces_end();
         ++face) {
        if (!face->is_in_domain()) {
            continue;
        }
        for (int i = 0; i < 3; ++i) {
            if (!face->is_constrained(i)) {
                continue;
            }
            const FaceHandle other = face->neighbor(i);
            const bool otherInside = !triangulation.is_infinite(other) && other->is_in_domain();
            // An edge between two domain faces is seen from both; only the face at the higher
            // address lists it. A border edge, whose other face is outside or infinite, is listed
            // once.
            if (otherInside && &*other < &*face) {
                continue; // the edge is listed from the other side
            }
            // ccw(i) and cw(i) are the ends of the edge opposite vertex i; the face is in the
            // domain, so both have indices.
            const int a = face->vertex(Triangulation::ccw(i))->info();
            const int b = face->vertex(Triangulation::cw(i))->info();
            const int line = locator.LineOf(mesh.vertices[a], mesh.vertices[b]);
            // Constrained edges on no line's segment are dropped.
            if (line >= 0) {
                mesh.lineEdges.push_back({a, b, line});
            }
        }
    }
    return mesh;
}

} // namespace fem
