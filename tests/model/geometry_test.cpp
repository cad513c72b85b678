/*
 * Checks the 2-D vector and triangle helpers: normalisation, counter-clockwise rotation, the
 * unsigned angle between two vectors, triangle area, and point containment. It also covers zero
 * vectors, degenerate triangles and integer CPoint corners.
 */
#include "model/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Vector2Test, NormalizedKeepsDirectionAndTurnsZeroIntoZero) {
    // (3, 4) has length 5, so the unit vector is (3/5, 4/5). The zero vector has no length to
    // divide by and must come back as (0, 0) rather than NaN.
    const CVector2 unit = CVector2(3, 4).Normalized();
    EXPECT_DOUBLE_EQ(unit.x, 0.6);
    EXPECT_DOUBLE_EQ(unit.y, 0.8);
    EXPECT_EQ(CVector2(0, 0).Normalized(), CVector2(0, 0));
}

TEST(Vector2Test, RotateUsesTheShortenedHalfPi) {
    // Exact equality with cos and sin of 1.57079632675 pins kw::kCompatibleHalfPi to that literal
    // rather than to M_PI / 2.
    const CVector2 r = CVector2(1, 0).Rotate(kw::kCompatibleHalfPi);
    EXPECT_EQ(r.x, std::cos(1.57079632675));
    EXPECT_EQ(r.y, std::sin(1.57079632675));
    EXPECT_NE(r.x, 0.0); // the shortened constant leaves a trace
    // Counter-clockwise in the y-up world: (0, 1) turns towards negative x.
    const CVector2 up = CVector2(0, 1).Rotate(kw::kCompatibleHalfPi);
    EXPECT_NEAR(up.x, -1.0, 1e-9);
    EXPECT_NEAR(up.y, 0.0, 1e-9);
}

struct AngleCase {
    CVector2 a;
    CVector2 b;
    double expected;
};

class AngleBetweenTest : public ::testing::TestWithParam<AngleCase> {};

TEST_P(AngleBetweenTest, GivesTheUnsignedAngle) {
    const AngleCase& c = GetParam();
    // Each case is checked in both argument orders, so the result must be symmetric. It must also
    // never be NaN, even where the rounded cosine strays outside the domain of acos.
    const double angle = CVector2::AngleBetween(c.a, c.b);
    EXPECT_FALSE(std::isnan(angle));
    EXPECT_NEAR(angle, c.expected, 1e-12);
    EXPECT_NEAR(CVector2::AngleBetween(c.b, c.a), c.expected, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AngleBetweenTest,
    ::testing::Values(AngleCase{{1, 0}, {0, 2}, M_PI / 2}, AngleCase{{1, 0}, {0, -2}, M_PI / 2},
                      AngleCase{{1, 1}, {-3, 0}, 3 * M_PI / 4},
                      // Parallel and antiparallel vectors whose rounded cosine leaves [-1, 1].
                      AngleCase{{0.1, 0.7}, {0.3, 2.1}, 0.0},
                      AngleCase{{0.1, 0.7}, {-0.3, -2.1}, M_PI},
                      // A zero vector has no direction: the angle is 0.
                      AngleCase{{0, 0}, {1, 0}, 0.0}, AngleCase{{2, 5}, {0, 0}, 0.0}));

TEST(TriangleTest, AreaIsUnsignedWhateverTheCornerOrder) {
    // Legs 4 and 3 give 4 * 3 / 2 = 6. Swapping two corners flips the winding, and the area must
    // still come out positive.
    EXPECT_DOUBLE_EQ(CTriangle(CVector2(0, 0), CVector2(4, 0), CVector2(0, 3)).Area(), 6.0);
    EXPECT_DOUBLE_EQ(CTriangle(CVector2(0, 0), CVector2(0, 3), CVector2(4, 0)).Area(), 6.0);
    // CPoint corners go through the same formula; this triangle is shifted by (1, 1) and still has
    // legs 4 and 3.
    EXPECT_DOUBLE_EQ(CTriangle(CPoint(1, 1), CPoint(5, 1), CPoint(1, 4)).Area(), 6.0);
}

struct ContainsCase {
    CVector2 point;
    bool inside;
};

class TriangleContainsTest : public ::testing::TestWithParam<ContainsCase> {};

TEST_P(TriangleContainsTest, AgreesWithTheAreaRule) {
    // The hypotenuse runs from (4, 0) to (0, 3), so at x = 2 it lies at y = 1.5. That is why (2,
    // 1.5) counts as inside and (2, 1.6) does not.
    const CTriangle t(CVector2(0, 0), CVector2(4, 0), CVector2(0, 3));
    EXPECT_EQ(t.Contains(GetParam().point), GetParam().inside);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriangleContainsTest,
    ::testing::Values(ContainsCase{{1, 1}, true}, ContainsCase{{0, 0}, true}, // a corner
                      ContainsCase{{2, 0}, true},                             // on an edge
                      ContainsCase{{2, 1.5}, true},                           // on the hypotenuse
                      ContainsCase{{2, 1.6}, false}, ContainsCase{{-0.01, 1}, false},
                      ContainsCase{{1, -0.01}, false}, ContainsCase{{5, 5}, false}));

TEST(TriangleTest, DegenerateTriangleContainsNoPointNotEvenItsCorners) {
    // Collinear corners give zero area, and such a triangle must contain no point at all, corners
    // included.
    const CTriangle line(CVector2(0, 0), CVector2(1, 1), CVector2(2, 2));
    EXPECT_EQ(line.Area(), 0.0);
    EXPECT_FALSE(line.Contains(CVector2(0, 0)));
    EXPECT_FALSE(line.Contains(CVector2(1, 1)));
    EXPECT_FALSE(line.Contains(CVector2(2, 2)));
    const CTriangle point(CVector2(1, 1), CVector2(1, 1), CVector2(1, 1));
    EXPECT_FALSE(point.Contains(CVector2(1, 1)));
}

TEST(TriangleTest, DevicePointsAreTestedAsDoubles) {
    // (3, 3) lies below the hypotenuse x + y = 10, and (6, 6) lies beyond it.
    const CTriangle t(CPoint(0, 0), CPoint(10, 0), CPoint(0, 10));
    EXPECT_TRUE(t.Contains(CPoint(3, 3)));
    EXPECT_FALSE(t.Contains(CPoint(6, 6)));
}

} // namespace
