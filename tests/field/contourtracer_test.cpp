// The contour tracer on small grids whose level lines are known.

#include "field/contourtracer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace {

// A grid of nx by ny real moduli given by a function of (i, j).
std::vector<CVector2> Grid(int nx, int ny, const std::function<double(int, int)>& modulus) {
    std::vector<CVector2> grid(static_cast<std::size_t>(nx) * ny);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            grid[static_cast<std::size_t>(j) * nx + i] = CVector2(0, modulus(i, j));
    return grid;
}

::testing::AssertionResult Same(const ContourSegment& s, CVector2 from, CVector2 to) {
    auto near = [](CVector2 a, CVector2 b) {
        return std::abs(a.x - b.x) < 1e-12 && std::abs(a.y - b.y) < 1e-12;
    };
    if (near(s.from, from) && near(s.to, to))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "segment (" << s.from.x << "," << s.from.y << ")-(" << s.to.x << "," << s.to.y
           << ") expected (" << from.x << "," << from.y << ")-(" << to.x << "," << to.y << ")";
}

TEST(ContourTracer, LineFromBorderToBorderIsDrawnOnceInOneDirection) {
    // Moduli 0 .. 3 along i; one level at the middle of 0 and the top 3: 1.5.
    const auto grid = Grid(4, 3, [](int i, int) { return i; });
    CContourTracer tracer;
    const auto segments = tracer.Trace(grid, 4, 3, 3.0, 1);
    // It starts on the bottom border and walks up; the top crossing is not traced again.
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_TRUE(Same(segments[0], {1.5, 0}, {1.5, 1}));
    EXPECT_TRUE(Same(segments[1], {1.5, 1}, {1.5, 2}));
    EXPECT_EQ(tracer.ToPixel(segments[0].from), CPoint(12, 0));
    EXPECT_EQ(tracer.ToPixel(segments[1].to), CPoint(12, 16));
}

TEST(ContourTracer, LineFromTheLeftBorderEndsOnTheRightBorder) {
    // Moduli grow along j; the left border's crossing starts the line, walking towards +i.
    const auto grid = Grid(4, 4, [](int, int j) { return 2.0 * j; });
    const auto segments = CContourTracer().Trace(grid, 4, 4, 6.0, 1);
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_TRUE(Same(segments[0], {0, 1.5}, {1, 1.5}));
    EXPECT_TRUE(Same(segments[1], {1, 1.5}, {2, 1.5}));
    EXPECT_TRUE(Same(segments[2], {2, 1.5}, {3, 1.5}));
}

TEST(ContourTracer, ClosedRingAroundAPeakReturnsToItsStart) {
    // One peak of 1 in the middle of zeros: the level 0.5 circles it through four crossings.
    const auto grid = Grid(5, 5, [](int i, int j) { return i == 2 && j == 2 ? 1.0 : 0.0; });
    CContourTracer tracer;
    const auto segments = tracer.Trace(grid, 5, 5, 1.0, 1);
    ASSERT_EQ(segments.size(), 4u);
    EXPECT_TRUE(Same(segments[0], {1.5, 2}, {2, 2.5}));
    EXPECT_TRUE(Same(segments[1], {2, 2.5}, {2.5, 2}));
    EXPECT_TRUE(Same(segments[2], {2.5, 2}, {2, 1.5}));
    EXPECT_TRUE(Same(segments[3], {2, 1.5}, {1.5, 2}));
    EXPECT_EQ(tracer.ToPixel(segments[0].from), CPoint(12, 16));
    EXPECT_EQ(tracer.ToPixel(segments[0].to), CPoint(16, 20));
}

TEST(ContourTracer, LevelsAreEvenlySpacedBetweenTheSmallestModulusAndTheTop) {
    // A ramp 1 .. 8 along i with top 4.5 and six levels: 1 + 3.5 n / 7 = 1.5, 2, ..., 4.
    // The whole-number levels lie on grid values and cross no edge; the others cross at
    // i + 0.5.
    const auto grid = Grid(8, 3, [](int i, int) { return 1.0 + i; });
    const auto segments = CContourTracer().Trace(grid, 8, 3, 4.5, 6);
    std::set<double> columns;
    for (const ContourSegment& s : segments) {
        EXPECT_EQ(s.from.x, s.to.x);
        columns.insert(s.from.x);
    }
    EXPECT_EQ(columns, (std::set<double>{0.5, 1.5, 2.5}));
    EXPECT_EQ(segments.size(), 6u);
}

TEST(ContourTracer, LevelThatCrossesNothingDrawsNothing) {
    struct Case {
        const char* name;
        std::function<double(int, int)> modulus;
        double top;
        int levels;
    };
    const Case cases[] = {
        {"constant grid", [](int, int) { return 2.0; }, 2.0, 3},
        {"top below every modulus", [](int i, int j) { return 5.0 + i + j; }, 1.0, 4},
        {"no levels", [](int i, int) { return 1.0 * i; }, 4.0, 0},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(CContourTracer().Trace(Grid(5, 4, c.modulus), 5, 4, c.top, c.levels).empty())
            << c.name;
    // A grid without a single cell has no edges to cross.
    EXPECT_TRUE(CContourTracer()
                    .Trace(Grid(1, 4, [](int, int j) { return 1.0 * j; }), 1, 4, 3.0, 2)
                    .empty());
}

TEST(ContourTracer, EveryCrossingIsPassedAtMostOnce) {
    // A saddle-rich field: no segment is drawn twice, in either direction.
    const int n = 12;
    const auto grid = Grid(
        n, n, [](int i, int j) { return 2.0 + std::sin(0.9 * i) * std::cos(0.7 * j) + 0.05 * i; });
    const auto segments = CContourTracer().Trace(grid, n, n, 3.2, 5);
    ASSERT_GT(segments.size(), 20u);
    std::set<std::pair<std::pair<double, double>, std::pair<double, double>>> seen;
    for (const ContourSegment& s : segments) {
        auto a = std::make_pair(s.from.x, s.from.y);
        auto b = std::make_pair(s.to.x, s.to.y);
        EXPECT_TRUE(seen.insert({a, b}).second);
        EXPECT_TRUE(seen.insert({b, a}).second);
        // Both ends lie on edges of one cell: at most one step apart in each direction.
        EXPECT_LE(std::abs(s.from.x - s.to.x), 1.0);
        EXPECT_LE(std::abs(s.from.y - s.to.y), 1.0);
    }
}

} // namespace
