#include "model/canvas.h"
#include "model/recordingcanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ColourTableTest, HoldsTheEightObjectColoursInOrder) {
    const Colour expected[8] = {Rgb(0, 0, 0),     Rgb(0, 0, 255),    Rgb(0, 255, 255),
                                Rgb(0, 255, 0),   Rgb(255, 0, 255),  Rgb(255, 0, 0),
                                Rgb(255, 255, 0), Rgb(255, 255, 255)};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(g_crColorTable[i], expected[i]) << i;
        EXPECT_EQ(TableColour(i), expected[i]) << i;
    }
    EXPECT_EQ(RedOf(g_crColorTable[5]), 255); // red lives in the low byte
    EXPECT_EQ(BlueOf(g_crColorTable[5]), 0);
}

TEST(ColourTableTest, IndexOutsideTheTableGivesBlack) {
    EXPECT_EQ(TableColour(-1), Rgb(0, 0, 0));
    EXPECT_EQ(TableColour(8), Rgb(0, 0, 0));
    EXPECT_EQ(TableColour(1 << 30), Rgb(0, 0, 0));
}

struct ArrowCase {
    CPoint from;
    CPoint to;
    CPoint head1;
    CPoint head2;
};

class DrawArrowTest : public ::testing::TestWithParam<ArrowCase> {};

// The head strokes are 8 pixels long, 30 degrees either side of the shaft, and their far
// ends are truncated towards zero (not rounded, not floored).
TEST_P(DrawArrowTest, DrawsShaftThenBothHeadStrokes) {
    const ArrowCase& c = GetParam();
    RecordingCanvas canvas;
    DrawArrow(canvas, c.from, c.to);
    const auto p = [](CPoint q) { return RecordingCanvas::PointText(q); };
    const std::vector<std::string> expected = {
        "MoveTo(" + p(c.from) + ")",  "LineTo(" + p(c.to) + ")", "MoveTo(" + p(c.to) + ")",
        "LineTo(" + p(c.head1) + ")", "MoveTo(" + p(c.to) + ")", "LineTo(" + p(c.head2) + ")"};
    EXPECT_EQ(canvas.calls, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawArrowTest,
    ::testing::Values(
        // Pointing right: heads at (100 - 6.93, -/+3.99...).
        ArrowCase{{0, 0}, {100, 0}, {93, -3}, {93, 3}},
        // Pointing left into negative x: -13.07 truncates to -13, and 3.99... to 3.
        ArrowCase{{0, 0}, {-20, 0}, {-13, 3}, {-13, -3}},
        // Diagonal: (2.07, 7.73) and (7.73, 2.07) from the tip.
        ArrowCase{{10, 10}, {0, 0}, {2, 7}, {7, 2}},
        // Pointing down on the screen.
        ArrowCase{{50, 0}, {50, 40}, {53, 33}, {46, 33}}));

TEST(DrawArrowTest, ZeroLengthArrowDrawsItsHeadAtTheTip) {
    RecordingCanvas canvas;
    DrawArrow(canvas, {5, 5}, {5, 5});
    EXPECT_EQ(canvas.CallsStartingWith("LineTo(5,5)").size(), 3u);
}

} // namespace
