// Chaining and classifying boundary curves: outer border, holes, inner lines, cuts, point
// sources, and the errors for curves that do not close into a domain.

#include "fem/pslg.h"

#include "curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace fem {
namespace {

using testing::Line;

/// A closed polygon, one curve per edge, in the given order.
void AddPolygon(std::vector<BoundaryCurve>& curves, int label, const std::vector<Point>& corners) {
    for (std::size_t i = 0; i < corners.size(); ++i) {
        curves.push_back(Line(label, corners[i], corners[(i + 1) % corners.size()]));
    }
}

// Returns the corners in the order (x0,y0), (x1,y0), (x1,y1), (x0,y1), which runs counterclockwise
// when x0 < x1 and y0 < y1. Swapping the second and fourth corners reverses the direction. For
// example, Square(1, 1, 1.5, 1.5, false) visits (1,1), (1,1.5), (1.5,1.5), (1.5,1), which is
// clockwise.
std::vector<Point> Square(double x0, double y0, double x1, double y1, bool counterClockwise) {
    std::vector<Point> corners{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    if (!counterClockwise) {
        std::swap(corners[1], corners[3]);
    }
    return corners;
}

BoundaryCurve Disc(int label, Point centre, double radius) {
    BoundaryCurve curve;
    curve.label = label;
    curve.t0 = 0;
    curve.t1 = 2 * std::numbers::pi;
    curve.curve = [centre, radius](double t) {
        return Point{centre.x + radius * std::cos(t), centre.y + radius * std::sin(t)};
    };
    // Takes 30 samples with t = t1 * i / 29, so i = 29 lands exactly on t1. The last sample then
    // repeats the first and the sampled circle closes. It is traced counterclockwise.
    for (int i = 0; i < 30; ++i) {
        curve.points.push_back(curve.curve(curve.t1 * i / 29));
    }
    return curve;
}

PslgOptions Options() {
    PslgOptions options;
    // Asks for an element size of 0.25 everywhere. The source radius of 0.05 is what puts (1.04,
    // 1.5) inside the point source's circle and (1.06, 1.5) outside it in the cut test.
    options.size = [](Point) { return 0.25; };
    options.sourceRadius = {0.05};
    return options;
}

class GeometryTest : public ::testing::Test {
protected:
    // Every test starts from the counterclockwise 4 x 3 rectangle with label 1 as its outer
    // border. The rounding test clears it and draws its own.
    void SetUp() override { AddPolygon(curves, 1, Square(0, 0, 4, 3, true)); }
    std::vector<BoundaryCurve> curves;
};

// Expects three closed chains: the outer square, the clockwise small square and the disc. Only the
// small square is clockwise, and the test reads it as a hole. The disc has label 0 and runs
// counterclockwise, and it stays meshed on both sides. The outer rectangle's x1 of 4 comes from
// the 4 x 3 square.
TEST_F(GeometryTest, ClockwiseContourIsAHoleAndCounterClockwiseDiscIsMeshedInside) {
    AddPolygon(curves, 3, Square(1, 1, 1.5, 1.5, false));
    curves.push_back(Disc(0, {3, 2}, 0.4));
    const Outline outline = AnalyseCurves(curves).value();
    ASSERT_EQ(outline.chains.size(), 3u);
    int clockwise = 0;
    for (const Outline::Chain& chain : outline.chains) {
        EXPECT_TRUE(chain.closed);
        clockwise += chain.counterClockwise ? 0 : 1;
    }
    EXPECT_EQ(clockwise, 1);
    ASSERT_TRUE(outline.outerRectangle.has_value());
    EXPECT_DOUBLE_EQ(outline.outerRectangle->x1, 4);

    const Pslg pslg = BuildPslg(outline, curves, Options()).value();
    EXPECT_TRUE(pslg.Contains({0.5, 0.5}));
    EXPECT_FALSE(pslg.Contains({1.25, 1.25})); // in the hole
    EXPECT_TRUE(pslg.Contains({3, 2}));        // inside the disc: both sides meshed
    EXPECT_FALSE(pslg.Contains({5, 1}));       // beyond the border
}

TEST_F(GeometryTest, PolygonWrittenBothWaysIsAnInnerLine) {
    const std::vector<Point> body{{1, 1}, {2, 1}, {1.5, 2}};
    // Adds each triangle edge twice, once in each direction, with the same label. That gives 3
    // two-way entries. The chain count stays at 1, so the doubled edges form no chain of their own
    // and only the outer border is chained.
    for (std::size_t i = 0; i < body.size(); ++i) {
        const Point a = body[i], b = body[(i + 1) % body.size()];
        curves.push_back(Line(0, a, b, 11));
        curves.push_back(Line(0, b, a, 11));
    }
    const Outline outline = AnalyseCurves(curves).value();
    EXPECT_EQ(outline.twoWay.size(), 3u);
    EXPECT_EQ(outline.chains.size(), 1u);
    const Pslg pslg = BuildPslg(outline, curves, Options()).value();
    EXPECT_TRUE(pslg.Contains({1.5, 1.3}));
    int inner = 0;
    for (const GeometryLine& line : pslg.lines) {
        inner += line.kind == LineKind::TwoWay ? 1 : 0;
    }
    EXPECT_EQ(inner, 3);
}

TEST_F(GeometryTest, OpenLinesAreCutsAndCoincidentPointsAPointSource) {
    // The two collinear segments at x = 2 leave a gap from y = 1.4 to 1.6. Neither closes, so both
    // count as open chains. The point (2.01, 1.0) beside a cut is still inside the domain.
    curves.push_back(Line(3, {2, 0.5}, {2, 1.4}));
    curves.push_back(Line(3, {2, 1.6}, {2, 2.5}));
    BoundaryCurve source; // a point file whose two points coincide
    source.label = 2;
    source.points = {{1, 1.5}, {1, 1.5}};
    curves.push_back(source);
    const Outline outline = AnalyseCurves(curves).value();
    ASSERT_EQ(outline.pointSources.size(), 1u);
    EXPECT_DOUBLE_EQ(outline.pointSources[0].centre.x, 1);
    int open = 0;
    for (const Outline::Chain& chain : outline.chains) {
        open += chain.closed ? 0 : 1;
    }
    EXPECT_EQ(open, 2);

    const Pslg pslg = BuildPslg(outline, curves, Options()).value();
    EXPECT_FALSE(pslg.Contains({1.0, 1.5}));  // inside the source's circle
    EXPECT_FALSE(pslg.Contains({1.04, 1.5})); // still inside (radius 0.05)
    EXPECT_TRUE(pslg.Contains({1.06, 1.5}));
    EXPECT_TRUE(pslg.Contains({2.01, 1.0})); // a cut removes nothing
}

TEST_F(GeometryTest, EndPointsWithinTheScriptsRoundingJoin) {
    // Six decimals: adjoining borders may miss each other by a micrometre.
    curves.clear();
    // Each corner is off from its neighbour by 1e-6 in one coordinate. For example, the first edge
    // ends at x = 4.200001 and the second starts at x = 4.2. The curves must still chain into one
    // closed outer rectangle.
    curves.push_back(Line(1, {-0.2, -0.15}, {4.200001, -0.15}));
    curves.push_back(Line(1, {4.2, -0.150001}, {4.2, 3.15}));
    curves.push_back(Line(1, {4.2, 3.15}, {-0.2, 3.150001}));
    curves.push_back(Line(1, {-0.200001, 3.15}, {-0.2, -0.15}));
    const Outline outline = AnalyseCurves(curves).value();
    ASSERT_EQ(outline.chains.size(), 1u);
    EXPECT_TRUE(outline.chains[0].closed);
    EXPECT_TRUE(outline.outerRectangle.has_value());
}

TEST_F(GeometryTest, LayerMakesTheOuterBorderAnInnerLine) {
    const Outline outline = AnalyseCurves(curves).value();
    PslgOptions options = Options();
    // A layer 0.5 thick pushes the outer rectangle out by 0.5 on each side. That gives x0 = 0 -
    // 0.5, and on the right it reaches 4.5, so x = 4.3 is in the layer and x = 4.6 is outside.
    options.layerThickness = 0.5;
    const Pslg pslg = BuildPslg(outline, curves, options).value();
    ASSERT_TRUE(pslg.layerOuter.has_value());
    EXPECT_DOUBLE_EQ(pslg.layerOuter->x0, -0.5);
    EXPECT_TRUE(pslg.Contains({4.3, 1})); // in the layer
    EXPECT_FALSE(pslg.Contains({4.6, 1}));
    bool layerBorder = false;
    for (const GeometryLine& line : pslg.lines) {
        layerBorder = layerBorder || line.kind == LineKind::LayerBorder;
    }
    EXPECT_TRUE(layerBorder);
}

struct BadGeometry {
    const char* name;
    std::vector<BoundaryCurve> curves;
    const char* message;
};

class BadGeometryTest : public ::testing::TestWithParam<int> {};

// Builds four cases. The Range(0, 4) below must match this count, because each parameter indexes
// into this list.
std::vector<BadGeometry> BadCases() {
    std::vector<BadGeometry> cases;
    {
        BadGeometry c{"one point", {}, "at least 2 points"};
        AddPolygon(c.curves, 1, Square(0, 0, 1, 1, true));
        BoundaryCurve single;
        single.label = 3;
        // A curve with a single point and a statement. The expected error text asks for at least 2
        // points.
        single.points = {{0.5, 0.5}};
        single.statement = "border(3,0,1,1) {...}";
        c.curves.push_back(single);
        cases.push_back(std::move(c));
    }
    {
        BadGeometry c{"gap in the outer border", {}, "outer border does not close"};
        c.curves.push_back(Line(1, {0, 0}, {1, 0}));
        c.curves.push_back(Line(1, {1, 0}, {1, 1}));
        c.curves.push_back(Line(1, {1, 1}, {0, 1}));
        // The last edge stops at (0, 0.2), leaving a gap of 0.2 to the first corner (0, 0), so the
        // outer border cannot close.
        c.curves.push_back(Line(1, {0, 1}, {0, 0.2}));
        cases.push_back(std::move(c));
    }
    {
        BadGeometry c{"only a hole", {}, "do not close into a domain"};
        // Adds only a clockwise square, so there is nothing to enclose it.
        AddPolygon(c.curves, 3, Square(0, 0, 1, 1, false));
        cases.push_back(std::move(c));
    }
    {
        BadGeometry c{"nothing", {}, "no borders"};
        cases.push_back(std::move(c));
    }
    return cases;
}

TEST_P(BadGeometryTest, IsRefusedWithAClearMessage) {
    // Rebuilds the whole case list for every parameter and takes the one at this index.
    const BadGeometry bad = BadCases()[GetParam()];
    const kw::Result<Outline> outline = AnalyseCurves(bad.curves);
    ASSERT_FALSE(outline.ok()) << bad.name << ": no error";
    // The expected message only has to appear somewhere in the error text.
    EXPECT_NE(outline.error().find(bad.message), std::string::npos)
        << bad.name << ": " << outline.error();
}

INSTANTIATE_TEST_SUITE_P(Cases, BadGeometryTest, ::testing::Range(0, 4));

} // namespace
} // namespace fem
