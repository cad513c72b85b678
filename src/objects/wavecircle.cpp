/*
 * Models a round body, full, half or quarter, whose refraction value enters the solver coefficient
 * over its area: its file fields, its drawing and handles on the view, and its share of the solver
 * script. The world fields m_vPos, m_dRadius, m_dAngle and m_nShape hold the geometry;
 * ComputeDeviceShape derives the device centre, pixel radius and rim points from them through
 * m_pView, and UpdateDevicePoints stores that shape in m_ptPos, m_nRadiusPx and m_ptRim1..3. Draw,
 * MoveHandleTo, MoveBy and CheckInWorkbench refresh those stored points before using them, while
 * GetHandle, HitTest and IntersectsRect compute a fresh shape on each call. Without a view the
 * stored device values are kept unchanged.
 */
#include "objects/wavecircle.h"

#include "model/archive.h"
#include "model/canvas.h"
#include "model/scriptcontext.h"
#include "model/viewcore.h"
#include "objects/objectsteps.h"
#include "objects/scriptformat.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Directions that choose the sizing cursor of a rim handle (10, 80, 100 and 170 degrees with
// the shortened pi).
constexpr double kTenDegrees = 0.17453292519444444;
constexpr double kEightyDegrees = 1.3962634015555555;
constexpr double kHundredDegrees = 1.7453292519444443;
constexpr double kHundredSeventyDegrees = 2.9670597283055553;

// Number of border points per mesh step along the radius: trunc(R / h), at least 11. Kept in
// a range where six times it is still an int, however absurd the radius.
int RadiusSteps(double radius, double meshStep) {
    // Example: R = 1 m and h = 0.05 m give 20; R = 0.3 m gives 6, raised to 11.
    const double steps = std::trunc(radius / meshStep);
    // The negation also sends NaN, from 0 / 0, to the minimum.
    if (!(steps >= 11))
        return 11;
    // With the cap, 6 * 100000000 = 600000000, which still fits an int.
    return static_cast<int>(std::min(steps, 100000000.0));
}

// The CRect of the smallest box holding the points.
CRect BoundingRect(std::initializer_list<CPoint> points) {
    // Starts from the first point, so the list must not be empty; both callers pass three points.
    CRect r(points.begin()->x, points.begin()->y, points.begin()->x, points.begin()->y);
    for (const CPoint& p : points) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    }
    return r;
}

// The temp line: the angle between u and the direction from the centre (cx, cy) to (x, y).
std::string DirectionPrelude(CVector2 centre, CVector2 u) {
    // Used by the half and quarter shapes, whose coefficient compares temp with pi/2 or pi/4 to
    // keep only the part of the disc around u.
    return FormatScript(
        "temp=acos(((x-(%f))*(%f)+(y-(%f))*(%f))/sqrt((x-(%f))*(x-(%f))+(y-(%f))*(y-("
        "%f))));\n\t",
        centre.x, u.x, centre.y, u.y, centre.x, centre.x, centre.y, centre.y);
}

} // namespace

CWaveCircle::CWaveCircle() {
    m_nType = kTypeCircle;
    m_nColor = 7; // white
}

// Base fields come first, then the circle's five values in a fixed order that loading mirrors.
void CWaveCircle::Serialize(CArchive& ar) {
    CWaveObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteDouble(m_dRadius);
        ar.WriteDouble(m_dRefraction);
        ar.WriteInt(m_nReserved);
        ar.WriteInt(m_nSubstance);
        ar.WriteInt(m_nShape);
    } else {
        m_dRadius = ar.ReadDouble();
        m_dRefraction = ar.ReadDouble();
        m_nReserved = ar.ReadInt();
        m_nSubstance = ar.ReadInt();
        const int shape = ar.ReadInt();
        // A shape outside kShapeFull..kShapeQuarter throws and leaves m_nShape as it was, though
        // the fields read before it are already overwritten.
        if (shape < kShapeFull || shape > kShapeQuarter)
            throw ArchiveError("A circle has an unknown shape.");
        m_nShape = shape;
    }
}

// The device point on the circle at world angle `angle` from +x; it needs m_pView.
CPoint CWaveCircle::RimPoint(double angle) const {
    return m_pView->WorldToDevice(m_vPos + CVector2(m_dRadius, 0).Rotate(angle));
}

CWaveCircle::DeviceShape CWaveCircle::ComputeDeviceShape() const {
    // Starts from the stored values, so without a view the caller gets the last stored shape.
    DeviceShape shape{m_ptPos, m_nRadiusPx, m_ptRim1, m_ptRim2, m_ptRim3};
    if (!m_pView)
        return shape;
    shape.pos = DevicePosition();
    shape.radiusPx = m_pView->MetresToPixels(m_dRadius);
    // Half disc: rim1 and rim2 are the diameter's ends, 90 degrees either side of m_dAngle, and
    // rim3 is the tip at m_dAngle. Quarter: rim1 at m_dAngle and rim2 90 degrees on, with rim3
    // kept as stored.
    if (m_nShape == kShapeSemi) {
        shape.rim1 = RimPoint(m_dAngle - kw::kCompatibleHalfPi);
        shape.rim2 = RimPoint(m_dAngle + kw::kCompatibleHalfPi);
        shape.rim3 = RimPoint(m_dAngle);
    } else if (m_nShape == kShapeQuarter) {
        shape.rim1 = RimPoint(m_dAngle);
        shape.rim2 = RimPoint(m_dAngle + kw::kCompatibleHalfPi);
    }
    return shape;
}

void CWaveCircle::UpdateDevicePoints() {
    if (!m_pView)
        return;
    const DeviceShape shape = ComputeDeviceShape();
    m_ptPos = shape.pos;
    m_nRadiusPx = shape.radiusPx;
    m_ptRim1 = shape.rim1;
    m_ptRim2 = shape.rim2;
    m_ptRim3 = shape.rim3;
}

CRect CWaveCircle::BoundsOf(const DeviceShape& shape) const {
    const int r = shape.radiusPx;
    const CPoint c = shape.pos;
    // The half disc takes the box of its three rim points, the quarter the box of its two rim
    // points and the centre, and the full circle the centre plus or minus r.
    switch (m_nShape) {
    case kShapeSemi:
        return BoundingRect({shape.rim1, shape.rim2, shape.rim3});
    case kShapeQuarter:
        return BoundingRect({shape.rim1, shape.rim2, c});
    default:
        return CRect(c.x - r, c.y - r, c.x + r, c.y + r);
    }
}

// Reads the stored device points, so it is current only after UpdateDevicePoints.
CRect CWaveCircle::GetDeviceBounds() const {
    return BoundsOf(DeviceShape{m_ptPos, m_nRadiusPx, m_ptRim1, m_ptRim2, m_ptRim3});
}

CRect CWaveCircle::DeviceWorkbench(CVector2 vMin, CVector2 vMax) const {
    // NormalizeRect orders the corners, whichever way the view maps the world axes.
    CRect rc(m_pView->WorldToDevice(vMin), m_pView->WorldToDevice(vMax));
    rc.NormalizeRect();
    return rc;
}

void CWaveCircle::Draw(Canvas& dc) {
    if (IsHiddenNow(*this))
        return;
    UpdateDevicePoints();
    // While editing the shape is filled with its colour; otherwise only its outline is drawn.
    const bool editing = m_pView->m_runState == kEditing;
    const Pen oldPen = dc.SelectPen(Pen{Pen::Style::Solid, 1, Rgb(0, 0, 0)});
    const Brush oldBrush = dc.SelectBrush(Brush{Brush::Style::Solid, TableColour(m_nColor)});
    const int r = m_nRadiusPx;
    const CPoint c = m_ptPos;

    if (m_nShape == kShapeSemi || m_nShape == kShapeQuarter) {
        const CRect square(c.x - r, c.y - r, c.x + r + 1, c.y + r + 1);
        if (editing) {
            dc.Pie(square, m_ptRim1, m_ptRim2);
        } else {
            // Arc draws no edges, so the two radii are drawn by hand from rim1 to the centre to
            // rim2; for the half disc this is the diameter.
            dc.Arc(square, m_ptRim1, m_ptRim2);
            dc.MoveTo(m_ptRim1);
            dc.LineTo(c);
            dc.LineTo(m_ptRim2);
        }
    } else {
        const CRect box(c.x - r, c.y - r, c.x + r, c.y + r);
        if (editing) {
            dc.Ellipse(box);
        } else {
            // Equal start and end points give the whole outline.
            dc.Arc(box, box.TopLeft(), box.TopLeft());
        }
    }

    DrawNameLabel(dc, *this);
    // The caller's brush and pen are restored before the base Draw runs.
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
    CWaveObj::Draw(dc);
}

int CWaveCircle::GetHandleCount() const {
    // The full circle has handles at top, right, bottom and left; the half disc has its two
    // diameter ends and its tip; the quarter has its two rim points and the centre.
    return m_nShape == kShapeFull ? 4 : 3;
}

CPoint CWaveCircle::GetHandle(int nHandle) const {
    const DeviceShape shape = ComputeDeviceShape();
    const int r = shape.radiusPx;
    const CPoint c = shape.pos;
    if (m_nShape == kShapeSemi) {
        switch (nHandle) {
        case 1:
            return shape.rim1;
        case 2:
            return shape.rim3;
        case 3:
            return shape.rim2;
        }
    } else if (m_nShape == kShapeQuarter) {
        switch (nHandle) {
        case 1:
            return shape.rim1;
        case 2:
            return shape.rim2;
        case 3:
            return c;
        }
    } else {
        switch (nHandle) {
        case 1:
            return {c.x, c.y - r};
        case 2:
            return {c.x + r, c.y};
        case 3:
            return {c.x, c.y + r};
        case 4:
            return {c.x - r, c.y};
        }
    }
    // A handle number outside the shape's range gives the default point.
    return {};
}

HandleCursor CWaveCircle::GetHandleCursor(int nHandle) const {
    // Handle numbers are 1-based.
    if (nHandle < 1 || nHandle > GetHandleCount() || !m_pView)
        return HandleCursor::Arrow;
    if (m_nShape == kShapeFull)
        return (nHandle == 1 || nHandle == 3) ? HandleCursor::SizeNS : HandleCursor::SizeWE;
    if (m_nShape == kShapeQuarter && nHandle == 3)
        return HandleCursor::SizeAll;

    // A rim handle: the cursor follows its direction from the centre.
    const CVector2 v = m_pView->DeviceToWorld(GetHandle(nHandle)) - m_vPos;
    // AngleBetween gives an unsigned angle from +x, so the sign of v.y separates the diagonals.
    // Example: a handle 45 degrees from the centre with v.y > 0 gets SizeNESW, and its mirror with
    // v.y < 0 gets SizeNWSE.
    const double a = CVector2::AngleBetween(v, CVector2(1, 0));
    if (a < kTenDegrees || a > kHundredSeventyDegrees)
        return HandleCursor::SizeWE;
    if (a > kEightyDegrees && a < kHundredDegrees)
        return HandleCursor::SizeNS;
    if (a > kTenDegrees && a < kEightyDegrees)
        return v.y > 0 ? HandleCursor::SizeNESW : HandleCursor::SizeNWSE;
    // Reached for 100 to 170 degrees and for angles exactly at a boundary value.
    return v.y > 0 ? HandleCursor::SizeNWSE : HandleCursor::SizeNESW;
}

int CWaveCircle::HitTest(CPoint point, bool bSelected) const {
    // A selected object is hit only through its handles, not its body.
    if (bSelected)
        return HitTestHandles(point);
    if (!m_pView)
        return 0;
    const DeviceShape shape = ComputeDeviceShape();
    // r is widened so that r * r is computed in long long.
    const long long r = shape.radiusPx;
    // A point outside the whole disc misses every shape, and the full circle needs no further
    // test.
    if ((point - shape.pos).LengthSquared() > r * r)
        return 0;
    if (m_nShape == kShapeFull)
        return 1;

    // The direction of the point from the centre, relative to the orientation, in [0, 2 pi).
    const CVector2 v = m_pView->DeviceToWorld(point) - m_vPos;
    double direction = CVector2::AngleBetween(v, CVector2(1, 0));
    if (v.y < 0)
        direction = kw::kCompatibleTwoPi - direction;
    // Example: with m_dAngle = 0, a point at 135 degrees gives relative = 3 pi / 4, outside the
    // half disc (below pi/2 or above 3 pi / 2) and outside the quarter (strictly between 0 and
    // pi/2).
    const double relative = NormalizedAngle(direction - m_dAngle);
    if (m_nShape == kShapeSemi)
        return (relative < kw::kCompatibleHalfPi ||
                relative > kw::kCompatibleTwoPi - kw::kCompatibleHalfPi)
                   ? 1
                   : 0;
    return (relative > 0 && relative < kw::kCompatibleHalfPi) ? 1 : 0;
}

bool CWaveCircle::MoveHandleTo(int nHandle, CPoint point) {
    // When the base refuses, the circle's geometry is left untouched and false is returned.
    if (!CWaveObj::MoveHandleTo(nHandle, point))
        return false;
    // Refreshes the stored centre pixel and rim points that the cases below read.
    UpdateDevicePoints();
    const CVector2 world = m_pView->DeviceToWorld(point);
    switch (m_nShape) {
    case kShapeFull:
        // Each handle moves along its own axis only; the centre is re-derived from its pixel.
        if (nHandle == 2 || nHandle == 4) {
            // A drag that keeps the coordinate keeps the radius; otherwise centre x 100 and
            // pointer x 130 give a 30-pixel radius, and the centre is re-read from its pixel.
            if (point.x != m_ptPos.x)
                CreateFromPoints(m_pView, m_ptPos, CPoint(point.x, m_ptPos.y));
        } else if (nHandle == 1 || nHandle == 3) {
            if (point.y != m_ptPos.y)
                CreateFromPoints(m_pView, m_ptPos, CPoint(m_ptPos.x, point.y));
        }
        break;
    case kShapeSemi:
        // Any handle of a half disc sets the radius to the pointer's world distance from the
        // centre, and the orientation stays.
        if (nHandle >= 1 && nHandle <= 3)
            m_dRadius = (world - m_vPos).Length();
        break;
    case kShapeQuarter:
        if (nHandle == 1 || nHandle == 2) {
            m_dRadius = (world - m_vPos).Length();
        } else if (nHandle == 3) {
            // The rim handles stay where they were drawn; the radius reaches the farther one.
            const CVector2 rim1 = m_pView->DeviceToWorld(m_ptRim1);
            const CVector2 rim2 = m_pView->DeviceToWorld(m_ptRim2);
            m_vPos = world;
            m_dRadius = std::max((rim1 - m_vPos).Length(), (rim2 - m_vPos).Length());
        }
        break;
    }
    return true;
}

// Only the two corners of the shifted bounds are tested against the Workbench; a refusal leaves
// the position unchanged.
bool CWaveCircle::MoveBy(const CSize& delta) {
    if (!m_pView)
        return false;
    UpdateDevicePoints();
    CVector2 vMin;
    CVector2 vMax;
    m_pView->GetWorldExtent(vMin, vMax);
    const CRect workbench = DeviceWorkbench(vMin, vMax);
    CRect bounds = GetDeviceBounds();
    bounds.OffsetRect(delta);
    if (!workbench.PtInRect(bounds.TopLeft()) || !workbench.PtInRect(bounds.BottomRight()))
        return false;
    // With cy negated, a delta of (10, -5) adds PixelsToMetres(10) to x and PixelsToMetres(5) to
    // y.
    m_vPos += CVector2(m_pView->PixelsToMetres(delta.cx), m_pView->PixelsToMetres(-delta.cy));
    return true;
}

bool CWaveCircle::IntersectsRect(const CRect& rc) const {
    if (!m_pView)
        return false;
    CRect common;
    // Works on fresh bounds, not the stored ones; IntersectRect returns false when the overlap is
    // empty.
    return common.IntersectRect(BoundsOf(ComputeDeviceShape()), rc);
}

kw::Result<void> CWaveCircle::PrepareScript(ScriptContext& context) {
    // Every piece is cleared first, so an invalid circle contributes empty text and nothing from
    // an earlier run survives.
    m_strScriptBorder.clear();
    m_strScriptBoundary.clear();
    m_strScriptCoef.clear();
    m_strScriptPrelude.clear();
    if (!m_bValid)
        return {};

    const double R = m_dRadius;
    const double cx = m_vPos.x;
    const double cy = m_vPos.y;
    const double theta = m_dAngle;
    // n scales the point counts: 6n around a full circle, 3n on a half arc plus 2n on its
    // diameter, and 2n on a quarter arc plus n on each radius.
    const int n = RadiusSteps(R, context.m_dMeshStep);
    const CVector2 radius(R, 0);

    switch (m_nShape) {
    case kShapeSemi: {
        const CVector2 a = m_vPos + radius.Rotate(theta - kw::kCompatibleHalfPi);
        const CVector2 b = m_vPos + radius.Rotate(theta + kw::kCompatibleHalfPi);
        // The arc runs counter-clockwise from a through the tip to b, and the line then goes from
        // b back to a, closing the outline.
        m_strScriptBorder =
            FormatScript("border(0,%f-pi/2,%f+pi/2,%i){x:=%f+(%f)*cos(t); y:=%f+(%f)*sin(t)};\n\t",
                         theta, theta, 3 * n, cx, R, cy, R) +
            FormatScript("border(0,0,1,%i){x:=%f+(%f)*t; y:=%f+(%f)*t};\n\t", 2 * n, b.x, (a - b).x,
                         b.y, (a - b).y);
        // The prelude's axis points along m_dAngle, so temp < pi/2 narrows the disc test to the
        // half facing it.
        m_strScriptPrelude = DirectionPrelude(m_vPos, CVector2(1, 0).Rotate(theta));
        m_strScriptCoef = FormatScript(
            "-(1-1*%f)*one( ((x-(%f))*(x-(%f))+(y-(%f))*(y-(%f))<%f^2) and (temp<pi/2) )",
            m_dRefraction, cx, cx, cy, cy, R);
        break;
    }
    case kShapeQuarter: {
        const CVector2 a = m_vPos + radius.Rotate(theta);
        const CVector2 b = m_vPos + radius.Rotate(theta + kw::kCompatibleHalfPi);
        // The outline runs along the arc from a to b, then from b to the centre, then from the
        // centre back to a.
        m_strScriptBorder =
            FormatScript("border(0,%f,%f+pi/2,%i){x:=%f+%f*cos(t); y:=%f+%f*sin(t)};\n\t", theta,
                         theta, 2 * n, cx, R, cy, R) +
            FormatScript("border(0,0,1,%i){x:=%f+(%f)*t; y:=%f+(%f)*t};\n\t", n, b.x,
                         (m_vPos - b).x, b.y, (m_vPos - b).y) +
            FormatScript("border(0,0,1,%i){x:=%f+(%f)*t; y:=%f+(%f)*t};\n\t", n, cx, (a - m_vPos).x,
                         cy, (a - m_vPos).y);
        // The axis is the bisector at theta + pi/4, so temp < pi/4 keeps the quarter between theta
        // and theta + pi/2.
        m_strScriptPrelude =
            DirectionPrelude(m_vPos, CVector2(1, 0).Rotate(theta + kw::kCompatibleQuarterPi));
        m_strScriptCoef = FormatScript(
            "-(1-1*%f)*one( ((x-(%f))*(x-(%f))+(y-(%f))*(y-(%f))<%f^2) and (temp<pi/4) )",
            m_dRefraction, cx, cx, cy, cy, R);
        break;
    }
    default:
        m_strScriptBorder = FormatScript(
            "border(0,0,2*pi,%i){x:=%f+(%f)*cos(t); y:=%f+(%f)*sin(t)};\n\t", 6 * n, cx, R, cy, R);
        m_strScriptCoef = FormatScript("-(1-1*%f)*one( (x-(%f))*(x-(%f))+(y-(%f))*(y-(%f))<%f^2 )",
                                       m_dRefraction, cx, cx, cy, cy, R);
        break;
    }
    return {};
}

// An invalid circle passes; a valid one without a view always fails, since its bounds cannot be
// placed.
kw::Result<void> CWaveCircle::CheckInWorkbench(CVector2 vMin, CVector2 vMax) {
    if (!m_bValid)
        return {};
    if (m_pView) {
        UpdateDevicePoints();
        const CRect workbench = DeviceWorkbench(vMin, vMax);
        const CRect bounds = GetDeviceBounds();
        // As in MoveBy, only the two corners of the bounds are tested.
        if (workbench.PtInRect(bounds.TopLeft()) && workbench.PtInRect(bounds.BottomRight()))
            return {};
    }
    return ReportOutsideWorkbench();
}

// The radius is the larger pixel offset, not the diagonal: centre (100,100) and edge (130,140)
// give 40 pixels. It always succeeds and leaves the shape and angle as they were.
bool CWaveCircle::CreateFromPoints(CViewCore* pView, CPoint ptCentre, CPoint ptEdge) {
    m_pView = pView;
    m_vPos = pView->DeviceToWorld(ptCentre);
    const int dx = std::abs(ptCentre.x - ptEdge.x);
    const int dy = std::abs(ptCentre.y - ptEdge.y);
    m_dRadius = pView->PixelsToMetres(std::max(dx, dy));
    return true;
}

bool CWaveCircle::SetGeometry(CVector2 vPos, double dRadius, int nShape, double dAngle) {
    // A negative radius or a shape outside 0..2 is refused with nothing changed.
    if (dRadius < 0 || nShape >= 3 || nShape < 0)
        return false;
    m_vPos = vPos;
    m_dRadius = dRadius;
    m_dAngle = dAngle;
    NormalizeAngle();
    m_nShape = nShape;
    return true;
}
