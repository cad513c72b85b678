/*
 * Keeps a refracting body as vertices in a body frame plus a triangulation. Vertices reach the
 * world through LocalToWorld, and reach the screen through the view's WorldToDevice. CreateRect
 * and CreateFromPoints build the body from device points: CreateFromPoints runs the ear clipping
 * of Triangulate and recentres m_vPos on the area centroid, and vertex drags in MoveHandleTo go
 * through IsSimplePolygon before rebuilding with it. m_pDevPoints caches the vertices' device
 * points and serves GetHandle, DeviceVertices and IntersectsRect when there is no view.
 * PrepareScript turns the edges into inner mesh lines and the triangles into a point-in-body test
 * for the refraction term.
 */
#include "objects/wavepolygon.h"

#include "model/archive.h"
#include "model/canvas.h"
#include "model/scriptcontext.h"
#include "model/viewcore.h"
#include "objects/objectsteps.h"
#include "objects/scriptformat.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The sign of the integer cross product (q - p) x (r - p): which side of the line pq r is on.
int SideOf(CPoint p, CPoint q, CPoint r) {
    // Each factor is widened to long long before subtracting and multiplying, so device
    // coordinates cannot overflow int. Example: p=(0,0), q=(2,0), r=(1,1) gives 2*1-0*1=2, so +1
    // (left); r=(1,-1) gives -2, so -1.
    const long long cross =
        (static_cast<long long>(q.x) - p.x) * (static_cast<long long>(r.y) - p.y) -
        (static_cast<long long>(q.y) - p.y) * (static_cast<long long>(r.x) - p.x);
    return (cross > 0) - (cross < 0);
}

// A zero side (r exactly on the line) never counts as strictly one side, so an endpoint lying on
// the other segment's line still lets the pair touch.
bool StrictlySameSide(int side1, int side2) {
    return side1 != 0 && side1 == side2;
}

// Do the segments pq and rs touch (cross, share a point or overlap collinearly)?
bool SegmentsTouch(CPoint p, CPoint q, CPoint r, CPoint s) {
    // The pair is apart only if one segment has both endpoints strictly on one side of the other
    // segment's line; otherwise it counts as touching.
    return !StrictlySameSide(SideOf(p, q, r), SideOf(p, q, s)) &&
           !StrictlySameSide(SideOf(r, s, p), SideOf(r, s, q));
}

} // namespace

CWavePolygon::CWavePolygon() {
    // Colour 7 is an index into the colour table that Draw reads through TableColour.
    m_nType = kTypePolygon;
    m_nColor = 7;
}

// The load path reads the fields back in the order they are stored; the base record has already
// set m_nType when the type check below runs.
void CWavePolygon::Serialize(CArchive& ar) {
    CWaveObj::Serialize(ar);
    if (ar.IsStoring()) {
        // The vertex array is what the record describes; n and the triangles must match it.
        assert(m_nVertices == static_cast<int>(m_pVertices.size()));
        // For n >= 3 a triangulation has exactly n - 2 triangles; below three vertices there is
        // none to match.
        assert(m_pTriangles.size() + 2 == m_pVertices.size() || m_pVertices.size() < 3);
        ar.WriteInt(static_cast<int>(m_pVertices.size()));
        for (const CVector2& v : m_pVertices)
            ar.WriteVector(v);
        // The triangles are written flat, three indices each, with no count of their own: the
        // loader derives n - 2 from n.
        for (const Triangle& t : m_pTriangles)
            for (const int index : t)
                ar.WriteInt(index);
        ar.WriteInt(m_nReserved);
        ar.WriteInt(m_nSubstance);
        ar.WriteDouble(m_dRefraction);
        return;
    }

    if (m_nType != kTypeRect && m_nType != kTypePolygon)
        throw ArchiveError("damaged polygon record: type " + std::to_string(m_nType));
    const int n = ar.ReadInt();
    // A body needs at least one triangle; the arrays are allocated for n, so n must fit the
    // bytes that are left before anything is allocated.
    if (n < 3)
        throw ArchiveError("damaged polygon record: " + std::to_string(n) + " vertices");
    if (m_nType == kTypeRect && n != 4)
        throw ArchiveError("damaged rectangle record: " + std::to_string(n) + " vertices");
    ar.RequireRemaining(static_cast<std::uint64_t>(n), 16);
    std::vector<CVector2> vertices(static_cast<std::size_t>(n));
    for (CVector2& v : vertices)
        v = ar.ReadVector();
    // n >= 3 is checked above, so the unsigned n - 2 is at least 1 and cannot wrap.
    ar.RequireRemaining(static_cast<std::uint64_t>(n) - 2, 12);
    std::vector<Triangle> triangles(static_cast<std::size_t>(n) - 2);
    for (Triangle& t : triangles) {
        for (int& index : t) {
            index = ar.ReadInt();
            // Each index is checked here so that the later lookups vertices[t[i]] in HitTest and
            // PrepareScript stay in range.
            if (index < 0 || index >= n)
                throw ArchiveError("damaged polygon record: vertex index " + std::to_string(index));
        }
    }
    const int reserved = ar.ReadInt();
    const int substance = ar.ReadInt();
    const double refraction = ar.ReadDouble();

    // The members change only after every read has succeeded, so an ArchiveError leaves the object
    // as it was.
    m_nVertices = n;
    m_pVertices = std::move(vertices);
    m_pTriangles = std::move(triangles);
    // The device cache is resized to n so that GetHandle without a view indexes within bounds
    // until the next UpdateDevicePoints.
    m_pDevPoints.assign(m_pVertices.size(), CPoint());
    m_nReserved = reserved;
    m_nSubstance = substance;
    m_dRefraction = refraction;
}

void CWavePolygon::UpdateDevicePoints() {
    // Without a view both caches keep their old values.
    if (!m_pView)
        return;
    m_ptPos = DevicePosition();
    m_pDevPoints = DeviceVertices();
}

std::vector<CPoint> CWavePolygon::DeviceVertices() const {
    // Without a view the cached points come back unchanged; with one they are computed afresh and
    // the cache is not written.
    if (!m_pView)
        return m_pDevPoints;
    std::vector<CPoint> points(m_pVertices.size());
    for (std::size_t i = 0; i < m_pVertices.size(); ++i)
        points[i] = m_pView->WorldToDevice(LocalToWorld(m_pVertices[i]));
    return points;
}

void CWavePolygon::Draw(Canvas& dc) {
    if (IsHiddenNow(*this))
        return;
    const bool running = m_pView->m_runState != kEditing;
    UpdateDevicePoints();

    const Pen oldPen = dc.SelectPen(Pen{Pen::Style::Solid, 1, Rgb(0, 0, 0)});
    const Brush oldBrush = dc.SelectBrush(Brush{Brush::Style::Solid, TableColour(m_nColor)});
    if (running) {
        // Only the outline, so that the field stays visible inside the body.
        dc.Polyline(m_pDevPoints);
        if (!m_pDevPoints.empty()) {
            // Polyline leaves the outline open, so the closing edge from the last vertex to the
            // first is drawn by hand.
            dc.MoveTo(m_pDevPoints.back());
            dc.LineTo(m_pDevPoints.front());
        }
    } else {
        dc.Polygon(m_pDevPoints);
    }
    DrawNameLabel(dc, *this);
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
    CWaveObj::Draw(dc);
}

// Handles are numbered from 1, one per vertex; numbers out of range give a default point.
CPoint CWavePolygon::GetHandle(int nHandle) const {
    if (nHandle < 1)
        return {};
    if (m_pView) {
        if (nHandle > static_cast<int>(m_pVertices.size()))
            return {};
        return m_pView->WorldToDevice(LocalToWorld(m_pVertices[nHandle - 1]));
    }
    if (nHandle > static_cast<int>(m_pDevPoints.size()))
        return {};
    return m_pDevPoints[nHandle - 1];
}

int CWavePolygon::HitTest(CPoint point, bool bSelected) const {
    // A selected body is hit only on its handles; an unselected one anywhere inside its triangles
    // (returning 1).
    if (bSelected)
        return HitTestHandles(point);
    if (!m_pView)
        return 0;
    const std::vector<CPoint> points = DeviceVertices();
    for (const Triangle& t : m_pTriangles) {
        const CTriangle triangle(points[t[0]], points[t[1]], points[t[2]]);
        if (triangle.Contains(point))
            return 1;
    }
    return 0;
}

bool CWavePolygon::MoveHandleTo(int nHandle, CPoint point) {
    // If the base refuses the point, nothing changes; a handle number outside 1..count also
    // changes nothing but still returns true.
    if (!CWaveObj::MoveHandleTo(nHandle, point))
        return false;
    const int count = static_cast<int>(m_pVertices.size());
    if (nHandle < 1 || nHandle > count)
        return true;
    // The copy below must start from the current vertices, so the cache is refreshed first.
    UpdateDevicePoints();
    if (m_nType == kTypeRect && count == 4) {
        MoveRectCorner(nHandle - 1, point);
        return true;
    }
    // An outline whose edges would touch keeps the body as it was.
    std::vector<CPoint> points = m_pDevPoints;
    points[nHandle - 1] = point;
    // A polygon whose outline would cross itself, or that CreateFromPoints cannot rebuild, stays
    // unchanged, and the drag still reports true.
    if (IsSimplePolygon(count, points.data()))
        CreateFromPoints(m_pView, count, points.data());
    return true;
}

// Vertices run min corner, +x, opposite, +y (the order CreateRect uses), so (k + 2) % 4 is the
// diagonal corner and each case moves the neighbour sharing y and the one sharing x.
void CWavePolygon::MoveRectCorner(int k, CPoint point) {
    // The drag in the body frame.
    const CVector2 p = m_pView->DeviceToWorld(m_pDevPoints[k]);
    const CVector2 r = (m_pView->DeviceToWorld(point) - p).Rotate(-m_dAngle);
    const CVector2 corner = m_pVertices[k] + r;
    const CVector2 opposite = m_pVertices[(k + 2) % 4];
    // The drag is ignored when the corner would come within less than 2 pixels of the opposite
    // corner's x or y.
    if (std::abs(m_pView->MetresToPixels(corner.x - opposite.x)) < 2 ||
        std::abs(m_pView->MetresToPixels(corner.y - opposite.y)) < 2)
        return;

    m_pVertices[k] = corner;
    // The two neighbours follow so that the body stays a rectangle.
    switch (k) {
    case 0:
        m_pVertices[1].y += r.y;
        m_pVertices[3].x += r.x;
        break;
    case 1:
        m_pVertices[0].y += r.y;
        m_pVertices[2].x += r.x;
        break;
    case 2:
        m_pVertices[3].y += r.y;
        m_pVertices[1].x += r.x;
        break;
    default:
        m_pVertices[2].y += r.y;
        m_pVertices[0].x += r.x;
        break;
    }
    // Recentre on the new middle; the body-frame offset is turned into the world frame, so
    // the opposite corner keeps its place also on a rotated rectangle.
    const CVector2 centre = (m_pVertices[0] + m_pVertices[2]) / 2;
    for (CVector2& v : m_pVertices)
        v -= centre;
    m_vPos += centre.Rotate(m_dAngle);
}

void CWavePolygon::GetWorldBounds(CVector2 offset, CVector2& lo, CVector2& hi) const {
    // The ±1e9 start lets the first vertex set both bounds; with no vertices lo stays above hi.
    lo = CVector2(1.0e9, 1.0e9);
    hi = CVector2(-1.0e9, -1.0e9);
    for (const CVector2& v : m_pVertices) {
        // Each vertex is rotated about the reference point, and only then is the whole box shifted
        // to the world.
        const CVector2 p = v.Rotate(m_dAngle);
        lo = CVector2(std::min(lo.x, p.x), std::min(lo.y, p.y));
        hi = CVector2(std::max(hi.x, p.x), std::max(hi.y, p.y));
    }
    lo += m_vPos + offset;
    hi += m_vPos + offset;
}

bool CWavePolygon::MoveBy(const CSize& delta) {
    if (!m_pView)
        return false;
    // Device y runs opposite to world y, hence the negated cy.
    const CVector2 shift(m_pView->PixelsToMetres(delta.cx), m_pView->PixelsToMetres(-delta.cy));
    CVector2 lo;
    CVector2 hi;
    GetWorldBounds(shift, lo, hi);
    CVector2 vMin;
    CVector2 vMax;
    m_pView->GetWorldExtent(vMin, vMax);
    // The bounds must lie strictly inside the extent, so touching an edge refuses; the negated
    // form also refuses NaN bounds.
    if (!(lo.x > vMin.x && hi.x < vMax.x && hi.y < vMax.y && lo.y > vMin.y))
        return false;
    m_vPos += shift;
    return true;
}

bool CWavePolygon::IntersectsRect(const CRect& rc) const {
    // The test uses the device bounding box, so a rectangle near a concave or rotated body can
    // count as overlapping without touching the outline.
    const std::vector<CPoint> points = DeviceVertices();
    if (points.empty())
        return false;
    CRect bounds(points.front(), points.front());
    for (const CPoint& p : points) {
        bounds.left = std::min(bounds.left, p.x);
        bounds.top = std::min(bounds.top, p.y);
        bounds.right = std::max(bounds.right, p.x);
        bounds.bottom = std::max(bounds.bottom, p.y);
    }
    CRect overlap;
    return overlap.IntersectRect(bounds, rc);
}

kw::Result<void> CWavePolygon::CheckInWorkbench(CVector2 vMin, CVector2 vMax) {
    CVector2 lo;
    CVector2 hi;
    GetWorldBounds(CVector2(), lo, hi);
    // The same strict bounds test as MoveBy, with no offset.
    return PassesWorkbenchCheck(*this,
                                lo.x > vMin.x && hi.x < vMax.x && hi.y < vMax.y && lo.y > vMin.y);
}

bool CWavePolygon::CreateRect(CViewCore* pView, CPoint pt1, CPoint pt2) {
    m_pView = pView;
    m_nType = kTypeRect;
    m_nVertices = 4;
    const CVector2 w1 = pView->DeviceToWorld(pt1);
    const CVector2 w2 = pView->DeviceToWorld(pt2);
    const double minX = std::min(w1.x, w2.x);
    const double maxX = std::max(w1.x, w2.x);
    const double minY = std::min(w1.y, w2.y);
    const double maxY = std::max(w1.y, w2.y);
    // Corners run from (minX,minY) through (maxX,minY) and (maxX,maxY) to (minX,maxY);
    // MoveRectCorner depends on this order.
    m_pVertices = {{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}};
    // Two fixed triangles keep the n - 2 rule that Serialize asserts.
    m_pTriangles = {{0, 1, 2}, {0, 2, 3}};
    m_pDevPoints.assign(4, CPoint());
    // The vertices are only shifted to the centre, not rotated, unlike CreateFromPoints.
    m_vPos = (m_pVertices[0] + m_pVertices[2]) / 2;
    for (CVector2& v : m_pVertices)
        v -= m_vPos;
    return true;
}

bool CWavePolygon::CreateFromPoints(CViewCore* pView, int n, const CPoint* pts) {
    if (n < 3 || !pts)
        return false;
    std::vector<CVector2> vertices(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        vertices[i] = pView->DeviceToWorld(pts[i]);
    std::vector<Triangle> triangles;
    // Every member is still untouched here, so a failed triangulation leaves the old body.
    if (!Triangulate(vertices, triangles))
        return false;

    // The reference point is the area centroid of the triangles.
    double areaSum = 0;
    CVector2 weighted;
    for (const Triangle& t : triangles) {
        const CTriangle triangle(vertices[t[0]], vertices[t[1]], vertices[t[2]]);
        const double area = triangle.Area();
        areaSum += area;
        weighted += area * triangle.Centroid();
    }
    // A zero total area would divide by zero below and is refused.
    if (!(areaSum > 0))
        return false;
    const CVector2 centre = weighted / areaSum;
    for (CVector2& v : vertices)
        v = (v - centre).Rotate(-m_dAngle);

    // Only a successful rebuild replaces the body, so a failed vertex drag keeps the old one.
    m_pView = pView;
    m_nType = kTypePolygon;
    m_nVertices = n;
    m_pVertices = std::move(vertices);
    m_pTriangles = std::move(triangles);
    m_pDevPoints.assign(m_pVertices.size(), CPoint());
    m_vPos = centre;
    return true;
}

// Every pair of edges that are not neighbours is tested, which takes O(n^2) time.
bool CWavePolygon::IsSimplePolygon(int n, const CPoint* pts) {
    if (n < 3 || !pts)
        return false;
    for (int i = 0; i < n; ++i) {
        // j starts at i + 2 to skip edge i's following neighbour. Example n=4: pairs (0,2) and
        // (1,3) are tested, and (0,3) is skipped by the check below.
        for (int j = i + 2; j < n; ++j) {
            // The last edge and the first are neighbours; they share a point by design.
            if ((j + 1) % n == i)
                continue;
            if (SegmentsTouch(pts[i], pts[(i + 1) % n], pts[j], pts[(j + 1) % n]))
                return false;
        }
    }
    return true;
}

// Scaling is about the reference point, not the box centre. Example: vertex x in [-1,3] gives
// width 4, and dWidth 2 gives scale 0.5, so x spans [-0.5,1.5].
bool CWavePolygon::SetGeometry(CVector2 vPos, double dWidth, double dHeight, double dAngle) {
    if (!(dWidth >= 0 && dHeight >= 0))
        return false;
    // The extent always includes the reference point.
    double minX = 0;
    double maxX = 0;
    double minY = 0;
    double maxY = 0;
    for (const CVector2& v : m_pVertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    const double width = maxX - minX;
    const double height = maxY - minY;
    // A body without extent along an axis cannot be stretched to a size along it.
    if ((width == 0 && dWidth != 0) || (height == 0 && dHeight != 0))
        return false;
    // An axis with zero extent, and so a requested size of 0, keeps scale 1.
    const double scaleX = width > 0 ? dWidth / width : 1.0;
    const double scaleY = height > 0 ? dHeight / height : 1.0;

    m_vPos = vPos;
    m_dAngle = dAngle;
    NormalizeAngle();
    for (CVector2& v : m_pVertices) {
        v.x *= scaleX;
        v.y *= scaleY;
    }
    return true;
}

bool CWavePolygon::Triangulate(std::span<const CVector2> vertices,
                               std::vector<Triangle>& triangles) {
    const int n = static_cast<int>(vertices.size());
    triangles.clear();
    if (n < 3)
        return false;
    const auto at = [&](int i) { return vertices[static_cast<std::size_t>(i % n)]; };

    // Orientation from the sum of the corner angles: (n - 2) pi counter-clockwise,
    // (n + 2) pi clockwise.
    double angleSum = 0;
    for (int i = 0; i < n; ++i) {
        const CVector2 e1 = at(i + 1) - at(i);
        const CVector2 e2 = at(i + 2) - at(i + 1);
        // AngleBetween(-e1, e2) is the angle at vertex i+1 between its two edges; a clockwise turn
        // takes its reflex complement. Example: a counter-clockwise triangle sums to pi; clockwise
        // each corner becomes 2pi minus it, giving 6pi - pi = 5pi = (3+2)pi.
        double corner = CVector2::AngleBetween(-e1, e2);
        if (CVector2::Cross(e1, e2) < 0)
            corner = kw::kCompatibleTwoPi - corner;
        angleSum += corner;
    }
    bool counterClockwise;
    // The tolerance is 0.1 percent of the sum.
    if (std::fabs(angleSum - (n - 2) * kw::kCompatiblePi) < 0.001 * angleSum)
        counterClockwise = true;
    else if (std::fabs(angleSum - (n + 2) * kw::kCompatiblePi) < 0.001 * angleSum)
        counterClockwise = false;
    else
        return false;

    // alive marks the vertices not yet clipped. firstAliveFrom always ends, because at least three
    // stay alive while the loop runs.
    std::vector<bool> alive(static_cast<std::size_t>(n), true);
    const auto firstAliveFrom = [&](int i) {
        while (!alive[static_cast<std::size_t>(i)])
            i = (i + 1) % n;
        return i;
    };
    const auto nextAlive = [&](int i) { return firstAliveFrom((i + 1) % n); };

    for (int t = 0; t < n - 2; ++t) {
        const int aliveCount = n - t;
        int start = 0;
        bool found = false;
        // Each alive vertex is tried once as the ear's first corner; start moves to b, so each new
        // attempt shifts by one.
        for (int attempt = 0; attempt < aliveCount && !found; ++attempt) {
            const int a = firstAliveFrom(start);
            const int b = nextAlive(a);
            const int c = nextAlive(b);
            start = b;
            bool accept = true;
            // With three vertices left the last triangle is taken without a test.
            if (aliveCount >= 4) {
                // An ear holds no other vertex (removed ones included) and turns the way the
                // outline runs.
                const CTriangle ear(vertices[a], vertices[b], vertices[c]);
                for (int k = 0; k < n && accept; ++k)
                    if (k != a && k != b && k != c && ear.Contains(vertices[k]))
                        accept = false;
                const bool leftTurn =
                    CVector2::Cross(vertices[b] - vertices[a], vertices[c] - vertices[b]) >= 0;
                accept = accept && leftTurn == counterClockwise;
            }
            if (accept) {
                triangles.push_back({a, b, c});
                // Only the ear's middle vertex b is removed; a and c stay for later ears.
                alive[static_cast<std::size_t>(b)] = false;
                found = true;
            }
        }
        if (!found) {
            // On failure no partial triangulation is left in the output.
            triangles.clear();
            return false;
        }
    }
    return true;
}

kw::Result<void> CWavePolygon::PrepareScript(ScriptContext& context) {
    if (!m_bValid)
        return {};
    const double h = context.m_dMeshStep;
    const int n = static_cast<int>(m_pVertices.size());

    // Every edge in both directions with label 0: an inner line of the mesh without a
    // boundary condition of its own.
    m_strScriptBorder.clear();
    for (int i = 0; i < n; ++i) {
        const CVector2 a = LocalToWorld(m_pVertices[i]);
        const CVector2 b = LocalToWorld(m_pVertices[(i + 1) % n]);
        const CVector2 ab = b - a;
        const CVector2 ba = a - b;
        const int points = BorderPointCount(ab.Length() / h, 11);
        // Each edge is emitted in both directions, a to b and b to a.
        m_strScriptBorder += FormatScript("border(0,0,1,%i) {x:=%f+(%f)*t; y:=%f+(%f)*t};\n\t",
                                          points, a.x, ab.x, a.y, ab.y) +
                             FormatScript("border(0,0,1,%i) {x:=%f+(%f)*t; y:=%f+(%f)*t};\n\t",
                                          points, b.x, ba.x, b.y, ba.y);
    }

    // Inside a triangle the three partial areas (twice each, temp) add up to twice its area;
    // there g becomes 1 - (1 - 1 * n) = n.
    m_strScriptPrelude.clear();
    // The term is -(1-1*n) times one(...) of the triangle tests joined by or, so it is nonzero
    // only inside the body.
    m_strScriptCoef = FormatScript("-(1-1*%f)*one(", m_dRefraction);
    const char* const tempFormat = "temp%i=abs((%f-x)*(%f)+(x-(%f))*(%f)+(%f-(%f))*y);\n\t";
    for (std::size_t r = 0; r < m_pTriangles.size(); ++r) {
        const Triangle& t = m_pTriangles[r];
        const CVector2 p0 = LocalToWorld(m_pVertices[t[0]]);
        const CVector2 p1 = LocalToWorld(m_pVertices[t[1]]);
        const CVector2 p2 = LocalToWorld(m_pVertices[t[2]]);
        const double twiceArea = 2 * CTriangle(p0, p1, p2).Area();
        // Each triangle owns temp3r to temp3r+2 (r=1 uses temp3, temp4, temp5), so the names never
        // clash between triangles.
        const int first = static_cast<int>(3 * r);
        m_strScriptPrelude +=
            FormatScript(tempFormat, first, p0.x, p1.y, p1.x, p0.y, p1.x, p0.x) +
            FormatScript(tempFormat, first + 1, p1.x, p2.y, p2.x, p1.y, p2.x, p1.x) +
            FormatScript(tempFormat, first + 2, p0.x, p2.y, p2.x, p0.y, p2.x, p0.x);
        // A point is inside when the three partial areas add up to the triangle's within 0.0001 of
        // twice its area; outside they add up to more.
        m_strScriptCoef += FormatScript("(abs(%f-temp%i-temp%i-temp%i)<0.0001*%f)", twiceArea,
                                        first, first + 1, first + 2, twiceArea);
        // or joins the triangle tests; none follows the last.
        if (r + 1 < m_pTriangles.size())
            m_strScriptCoef += "or";
    }
    m_strScriptCoef += ")";
    // The edges carry label 0, so the body adds no boundary condition.
    m_strScriptBoundary.clear();
    return {};
}
