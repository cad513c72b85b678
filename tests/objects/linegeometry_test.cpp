/*
 * Checks the plane helpers on known cases. SnapDirectionDown must turn a vector down to the
 * previous multiple of 45 degrees and keep its length. AngleFromAxis must measure
 * counter-clockwise from an axis within one turn, using the shortened pi. The device-segment
 * helpers must treat a single point as one pixel, and the strict-inside test must reject any
 * segment that touches or crosses the rectangle's edge.
 */
#include "objects/linegeometry.h"

#include "objects_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SnapDirectionDownTest, RoundsDownToEighthTurnsAndKeepsTheLength) {
    struct Case {
        double degrees;
        double snapped;
    };
    // The pairs 44.9 -> 0 and 45.1 -> 45 show that rounding is always down, never to the nearest
    // eighth turn.
    const Case cases[] = {{0, 0},     {44.9, 0},  {45.1, 45},   {50, 45},   {90.5, 90},
                          {179, 135}, {200, 180}, {269.9, 225}, {300, 270}, {359, 315}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        // Angles use kDegree, which is built from the same shortened pi as the code under test, so
        // 45.1 degrees stays clearly past the 45 degree step.
        const CVector2 v = CVector2(2.5, 0).Rotate(c.degrees * kDegree);
        const CVector2 s = SnapDirectionDown(v);
        EXPECT_NEAR(s.Length(), 2.5, 1e-12);
        // atan2 returns angles in (-180, 180]. Results below -1e-6 get 360 added to match the
        // table, so 300 comes back as 300 rather than -60. A tiny negative result from the 0 case
        // stays near 0 instead of becoming 360.
        double degrees = std::atan2(s.y, s.x) / kDegree;
        if (degrees < -1e-6)
            degrees += 360;
        EXPECT_NEAR(degrees, c.snapped, 1e-6);
    }
}

TEST(AngleFromAxisTest, CountsCounterClockwiseFromTheAxis) {
    struct Case {
        CVector2 axis;
        CVector2 v;
        double degrees;
    };
    const CVector2 x(1, 0), y(0, 1);
    // The rows for axis y show that the angle is measured from the axis, not from x. For example
    // (-1, 0) is 90 degrees from y, and (1, 1) is 315.
    const Case cases[] = {
        {x, {2, 0}, 0},    {x, {1, 1}, 45},   {x, {0, 3}, 90},  {x, {-1, 0}, 180},
        {x, {0, -1}, 270}, {x, {1, -1}, 315}, {y, {0, 2}, 0},   {y, {-1, 0}, 90},
        {y, {0, -1}, 180}, {y, {1, 0}, 270},  {y, {1, 1}, 315}, {y, {-1, -1}, 135},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.axis.x << "," << c.axis.y << " -> " << c.v.x << "," << c.v.y);
        EXPECT_NEAR(AngleFromAxis(c.v, c.axis) / kDegree, c.degrees, 1e-6);
    }
}

TEST(AngleFromAxisTest, ZeroVectorHasAngleZeroAndFullTurnUsesTheShortConstant) {
    EXPECT_EQ(AngleFromAxis(CVector2(), CVector2(1, 0)), 0.0);
    EXPECT_EQ(AngleFromAxis(CVector2(), CVector2(0, 1)), 0.0);
    // Just clockwise of the axis: two pi is the shortened 6.283185307, not full precision.
    const double nearlyFull = AngleFromAxis(CVector2(1, -1e-3), CVector2(1, 0));
    // For (1, -0.001) the angle is one full turn minus atan(0.001). The tolerance of 1e-11 is
    // smaller than the 1.8e-10 gap between 6.283185307 and full-precision 2 pi, so the test tells
    // the two apart.
    EXPECT_NEAR(nearlyFull, 6.283185307 - std::atan(1e-3), 1e-11);
}

TEST(SnapDirectionDownTest, ZeroVectorStaysZero) {
    EXPECT_EQ(SnapDirectionDown(CVector2()), CVector2());
}

TEST(DeviceSegmentTest, RectangleOfAPointIsOnePixel) {
    // The rectangle is right- and bottom-exclusive, so a single point gives (5,7)-(6,8). Swapped
    // end points are ordered into left-top and right-bottom.
    EXPECT_EQ(DeviceSegmentRect(CPoint(5, 7), CPoint(5, 7)), CRect(5, 7, 6, 8));
    EXPECT_EQ(DeviceSegmentRect(CPoint(9, 7), CPoint(2, 1)), CRect(2, 1, 9, 7));
    EXPECT_TRUE(HitsDeviceSegment(CPoint(5, 7), CPoint(5, 7), CPoint(5, 7)));
    // (6, 8) is the exclusive corner of the one-pixel rectangle, so it is not a hit.
    EXPECT_FALSE(HitsDeviceSegment(CPoint(6, 8), CPoint(5, 7), CPoint(5, 7)));
}

TEST(DeviceSegmentTest, BoundingBoxMustBeStrictlyInside) {
    const CVector2 lo(0, 0), hi(4, 3);
    EXPECT_TRUE(SegmentStrictlyInside({0.1, 0.1}, {3.9, 2.9}, lo, hi));
    // Each failing case touches or crosses one edge in turn: x = 0, x = 4, y = 3, and y below 0.
    EXPECT_FALSE(SegmentStrictlyInside({0, 1}, {2, 1}, lo, hi));
    EXPECT_FALSE(SegmentStrictlyInside({1, 1}, {4, 1}, lo, hi));
    EXPECT_FALSE(SegmentStrictlyInside({1, 3}, {2, 1}, lo, hi));
    EXPECT_FALSE(SegmentStrictlyInside({1, 1}, {2, -0.1}, lo, hi));
}

} // namespace
