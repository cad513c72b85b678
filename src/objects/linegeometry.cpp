/*
 * Plain, stateless functions of world vectors and device points for the line-shaped objects.
 * Angles use the kw::kCompatible constants, so they agree with angles computed elsewhere with the
 * same constants, and the segment tests work on integer pixel distances or on strict bounding-box
 * comparisons.
 */
#include "objects/linegeometry.h"

#include <algorithm>
#include <cmath>

double AngleFromAxis(CVector2 v, CVector2 axis) {
    const double angle = CVector2::AngleBetween(v, axis);
    // Clockwise of the axis (negative cross product) the angle is counted the long way round.
    return axis.x * v.y - axis.y * v.x < 0 ? kw::kCompatibleTwoPi - angle : angle;
}

CVector2 SnapDirectionDown(CVector2 v) {
    const double length = v.Length();
    if (length == 0)
        return v;
    // Clamping keeps acos defined when rounding pushes the ratio just past plus or minus one.
    double angle = std::acos(std::clamp(v.x / length, -1.0, 1.0));
    if (v.y < 0)
        angle = kw::kCompatibleTwoPi - angle;
    // Example: a direction of 100 degrees gives 100 / 45 = 2.22, truncated to 2, so the vector is
    // turned to 90 degrees.
    const double snapped = std::trunc(angle / kw::kCompatibleQuarterPi) * kw::kCompatibleQuarterPi;
    return CVector2(length, 0).Rotate(snapped);
}

bool HitsDeviceSegment(CPoint point, CPoint end1, CPoint end2) {
    const int d1 = (point - end1).Length();
    const int d2 = (point - end2).Length();
    const int d12 = (end2 - end1).Length();
    // d1 + d2 equals d12 only on the segment; the + 1 lets truncated lengths near it count.
    // Example: ends (0,0) and (10,0), point (5,1): d1 = d2 = 5, and 10 < 11 is a hit.
    return d1 + d2 < d12 + 1;
}

CRect DeviceSegmentRect(CPoint end1, CPoint end2) {
    CPoint corner = end2;
    if (corner.x == end1.x)
        ++corner.x;
    if (corner.y == end1.y)
        ++corner.y;
    CRect rect(end1, corner);
    rect.NormalizeRect();
    return rect;
}

bool SegmentStrictlyInside(CVector2 a, CVector2 b, CVector2 vMin, CVector2 vMax) {
    return std::min(a.x, b.x) > vMin.x && std::max(a.x, b.x) < vMax.x &&
           std::max(a.y, b.y) < vMax.y && std::min(a.y, b.y) > vMin.y;
}
