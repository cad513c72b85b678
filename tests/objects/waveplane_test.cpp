/*
 * Tests the plane wave source, a line between two world ends whose wave leaves from one side,
 * using the same fixture of view, messages, script context and helpers. Prepare has the source
 * write script pieces: the line's border under label 2 and, unless the line is transparent, a box
 * behind it under the context's next label. It also writes the boundary conditions for those
 * labels and the coefficients k and f, plus, for a transparent line, the tapered incoming wave w.
 * ParseBorders reads the written borders back so the box's shape can be checked without relying on
 * the writer's text. The remaining tests cover creation from device points, angle and length
 * setting, handle and whole-object drags, hit tests, drawing and serialization.
 */
#include "objects/waveplane.h"

#include "model/recordingcanvas.h"
#include "objects/objects_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

/// The start point and direction of one "border(...) { x:=a+(b)*t; y:=c+(d)*t }" line.
struct BorderLine {
    // start is the point at t = 0 and step the change as t runs to 1, so start plus step is the
    // border's end.
    CVector2 start;
    CVector2 step;
};

/// Reads the straight border lines of a script piece, independently of the writer.
std::vector<BorderLine> ParseBorders(const std::string& script) {
    std::vector<BorderLine> lines;
    std::size_t at = 0;
    // Each match of "x:=" is tried as a full line, and text that does not yield all four numbers
    // is skipped. Moving one character past the match lets the next search find the following
    // border. For example, "x:=2.000000+(0.000000)*t; y:=2.500000+(-2.000000)*t" gives start (2,
    // 2.5) and step (0, -2).
    while ((at = script.find("x:=", at)) != std::string::npos) {
        BorderLine line;
        if (std::sscanf(script.c_str() + at, "x:=%lf+(%lf)*t; y:=%lf+(%lf)*t", &line.start.x,
                        &line.step.x, &line.start.y, &line.step.y) == 4)
            lines.push_back(line);
        ++at;
    }
    return lines;
}

class PlaneTest : public ObjectsTest {
protected:
    /// A valid source "Wave" centred at (x, y) with the given orientation and length.
    CWavePlane& Place(double x, double y, double angle, double length) {
        // Place goes through SetAngleLength, so the ends are derived from position, angle and
        // length. It returns the plane so a test can change one more field in the same statement.
        plane.m_pView = &view;
        plane.m_strName = "Wave";
        plane.m_vPos = CVector2(x, y);
        EXPECT_TRUE(plane.SetAngleLength(angle, length));
        return plane;
    }

    /// Direction of end 1 seen from end 2, degrees in [0, 360).
    double DirectionDegrees() const {
        // atan2 gives angles in (-180, 180], and negative results are moved up by a full turn.
        const CVector2 v = plane.m_vEnd1 - plane.m_vEnd2;
        double a = std::atan2(v.y, v.x) / kDegree;
        return a < 0 ? a + 360 : a;
    }

    CWavePlane plane;
};

TEST_F(PlaneTest, NewSourceHasTheDocumentedDefaults) {
    EXPECT_EQ(plane.GetType(), kTypePlane);
    EXPECT_STREQ(plane.GetClassName(), "CWavePlane");
    EXPECT_EQ(plane.m_nColor, 0);
    EXPECT_EQ(plane.m_nWaveColor, 1);
    EXPECT_EQ(plane.m_dFrequency, 1.0);
    EXPECT_EQ(plane.m_dAmplitude, 1.0);
    EXPECT_EQ(plane.m_dAngle, 0.0);
}

TEST_F(PlaneTest, VerticalLineWritesItsBoxBehindAndItsSourceTerm) {
    // Orientation 0, length 2 at (2, 1.5): end 1 on top at (2, 2.5), end 2 at (2, 0.5); the
    // wave goes towards +x, the box of depth 3 / 37 m lies at smaller x.
    Place(2, 1.5, 0, 2);
    plane.m_dPhase = 0.5;
    // Prepare writes into the fixture's context, whose next free label is 3.
    ASSERT_TRUE(Prepare(plane));

    // n = 2 * 2 / 0.08 = 50. The shortened pi leaves sin a hair above 0 in the box vector.
    EXPECT_EQ(plane.m_strScriptBorder,
              "border(2,0,1,50) { x:=2.000000+(0.000000)*t; y:=2.500000+(-2.000000)*t };\n\t"
              "border(3,0,1,2) { x:=2.000000+(-0.081081)*t; y:=0.500000+(0.000000)*t };\n\t"
              "border(3,0,1,50) { x:=1.918919+(0.000000)*t; y:=0.500000+(2.000000)*t };\n\t"
              "border(3,0,1,2) { x:=1.918919+(0.081081)*t; y:=2.500000+(-0.000000)*t };\n\t");
    // Only the box label carries the condition with k, while label 2 fixes u to the source value
    // f.
    EXPECT_EQ(plane.m_strScriptBoundary, "onbdy(3) id(u)*I*k+dnu(u)=0;\n\tonbdy(2) u=f;\n\t");
    // k is 2π over the wave length 0.5 / frequency, here 2π / 0.5 = 12.566371. f is the amplitude
    // times e^(-i phase), with phase 0.5.
    EXPECT_EQ(plane.m_strScriptCoef,
              "k:=12.566371;\n\tf=1.000000*(cos(-0.500000)+I*sin(-0.500000));\n\t");
    EXPECT_EQ(plane.m_strScriptPrelude, "");
    // Label 2 is not drawn from the context. The box used the next label, 3, so the counter ends
    // at 4, and one source is counted.
    EXPECT_EQ(context.m_nNextBorderLabel, 4);
    EXPECT_EQ(context.m_nSourceCount, 1);
}

TEST_F(PlaneTest, BoxIsAClockwiseHoleOnTheSideAwayFromTheWave) {
    for (const double degrees : {0.0, 30.0, 90.0, 135.0, 200.0, 300.0}) {
        SCOPED_TRACE(degrees);
        // A fresh context for each orientation keeps labels and the source count from piling up
        // across turns.
        ScriptContext e = MakeContext();
        Place(2, 1.5, degrees * kDegree, 1.5);
        ASSERT_TRUE(Prepare(plane, e));
        const auto lines = ParseBorders(plane.m_strScriptBorder);
        ASSERT_EQ(lines.size(), 4u);

        // Each border starts where the previous one ends, and the last closes the contour.
        double twiceArea = 0;
        CVector2 centre;
        for (std::size_t i = 0; i < 4; ++i) {
            const CVector2 end = lines[i].start + lines[i].step;
            const CVector2 next = lines[(i + 1) % 4].start;
            // Printing six decimals leaves each join within a few millionths.
            EXPECT_NEAR(end.x, next.x, 2e-6);
            EXPECT_NEAR(end.y, next.y, 2e-6);
            // This is the shoelace sum: cross products of successive corners add up to twice the
            // signed area, which is negative for a clockwise walk.
            twiceArea += CVector2::Cross(lines[i].start, next);
            // The mean of the four corners is the box's centre.
            centre += lines[i].start * 0.25;
        }
        // Clockwise: negative signed area of length 1.5 times depth 3 / 37.
        EXPECT_NEAR(twiceArea / 2, -1.5 * 3.0 / 37, 1e-4);
        // The wave leaves to the right of the walk from end 2 to end 1, the box lies opposite.
        const CVector2 waveSide = (plane.m_vEnd1 - plane.m_vPos).Rotate(-3.1415926535 / 2);
        // Turning the direction to end 1 a quarter clockwise gives the wave's side, so at 0
        // degrees (0, 1) becomes (1, 0). The box centre must then give a negative dot product with
        // it.
        EXPECT_LT(CVector2::Dot(centre - plane.m_vPos, waveSide), 0);
    }
}

TEST_F(PlaneTest, ShortLineKeepsElevenPointsOnItsLongSides) {
    // 2 * 0.2 / 0.08 gives 5 points, which is raised to 11 on both long sides, while the box's
    // short sides keep 2.
    Place(2, 1.5, 0, 0.2); // 2 * 0.2 / 0.08 = 5
    ASSERT_TRUE(Prepare(plane));
    const std::string& s = plane.m_strScriptBorder;
    // rfind from position 0 matches only at the start, so the line's own border must come first.
    EXPECT_EQ(s.rfind("border(2,0,1,11) ", 0), 0u) << s;
    EXPECT_NE(s.find("border(3,0,1,11) "), std::string::npos) << s;
    EXPECT_NE(s.find("border(3,0,1,2) "), std::string::npos) << s;
}

TEST_F(PlaneTest, TransparentLineWritesItselfAloneAndItsTaperedWave) {
    // The same line as above, transparent: no box and no label of its own; jump(u)=w on the
    // line sends w to its left (+x): f e^(ik d), d the distance in +x from the line, tapered by
    // a raised cosine over 0.5 m (one wave length, a quarter of the 2 m line) at both ends of ws,
    // the distance from end 1 down the line.
    Place(2, 1.5, 0, 2);
    plane.m_dPhase = 0.5;
    plane.m_bTransparent = true;
    ASSERT_TRUE(Prepare(plane));
    EXPECT_EQ(plane.m_strScriptBorder,
              "border(2,0,1,50) { x:=2.000000+(0.000000)*t; y:=2.500000+(-2.000000)*t };\n\t");
    EXPECT_EQ(plane.m_strScriptBoundary, "onbdy(2) jump(u)=w;\n\t");
    // ws projects onto (0, -1), the way from end 1 to end 2. The tapers run from 0 to 0.5 and from
    // 1.5 = 2 - 0.5 to 2, and the one(ws>0) and one(ws<2) factors cut w off beyond both ends.
    EXPECT_EQ(plane.m_strScriptCoef,
              "k:=12.566371;\n\tf=1.000000*(cos(-0.500000)+I*sin(-0.500000));\n\t"
              "ws=(x-(2.000000))*(0.000000)+(y-(2.500000))*(-1.000000);\n\t"
              "w=f*exp(I*k*((x-(2.000000))*(1.000000)+(y-(2.500000))*(0.000000)))*one(ws>0)*"
              "one(ws<2.000000)*(1-one(ws<0.500000)*(0.5+0.5*cos(pi*ws/0.500000))-one(ws>1.500000)*"
              "(0.5+0.5*cos(pi*(2.000000-ws)/0.500000)));\n\t");
    // Without a box no label is drawn from the context, so it stays at 3, but the source still
    // counts.
    EXPECT_EQ(context.m_nNextBorderLabel, 3);
    EXPECT_EQ(context.m_nSourceCount, 1);
}

TEST_F(PlaneTest, TaperIsOneWaveLengthButAtMostAQuarterOfTheLine) {
    // The taper is the smaller of the wave length and a quarter of the line. Here 2.6/4 = 0.65
    // leaves 0.5, 1.6/4 = 0.4 is smaller than 0.5, and a 10 m wave length on a 2 m line gets 2/4 =
    // 0.5.
    EXPECT_EQ(PlaneTaperLength(0.5, 2.6), 0.5);
    EXPECT_EQ(PlaneTaperLength(0.5, 1.6), 0.4);
    EXPECT_EQ(PlaneTaperLength(10, 2), 0.5);
}

TEST_F(PlaneTest, TransparentLineOfNoLengthIsRefusedWithItsName) {
    // SetAngleLength accepts the zero length. Prepare then refuses it for the transparent line,
    // names the object, shows its name and counts no source.
    Place(2, 1.5, 0, 0).m_bTransparent = true;
    EXPECT_FALSE(Prepare(plane));
    EXPECT_EQ(messages.messages, std::vector<std::string>{
                                     "Wave has no length: a transparent plane wave needs a line!"});
    EXPECT_TRUE(plane.m_bShowName);
    EXPECT_EQ(context.m_nSourceCount, 0);
}

TEST_F(PlaneTest, WaveLengthOutOfRangeStopsWithTheNamedMessage) {
    // Frequency 2.6 gives a wave length of 0.5 / 2.6 = 0.192 m, below 0.2, and the refusal comes
    // before any label is taken or source counted.
    Place(2, 1.5, 0, 1).m_dFrequency = 2.6; // 0.5 / 2.6 < 0.2
    EXPECT_FALSE(Prepare(plane));
    EXPECT_EQ(messages.messages, std::vector<std::string>{"Wave's wave length is out of range!"});
    EXPECT_TRUE(plane.m_bShowName);
    EXPECT_EQ(context.m_nSourceCount, 0);
    EXPECT_EQ(context.m_nNextBorderLabel, 3);

    messages.messages.clear();
    // The lower bound is inclusive: 0.5 / 2.5 is 0.2 and passes.
    plane.m_dFrequency = 2.5; // exactly 0.2 m
    EXPECT_TRUE(Prepare(plane));
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(PlaneTest, SilentSourceContributesNothingEvenWithABadWaveLength) {
    // Amplitude 0 is tested before the wave length. The 0.005 m wave length from frequency 100
    // raises no message, nothing is written, and no label or source is used.
    Place(2, 1.5, 0, 1).m_dFrequency = 100;
    plane.m_dAmplitude = 0;
    EXPECT_TRUE(Prepare(plane));
    EXPECT_EQ(plane.m_strScriptBorder + plane.m_strScriptBoundary + plane.m_strScriptCoef, "");
    EXPECT_EQ(context.m_nSourceCount, 0);
    EXPECT_EQ(context.m_nNextBorderLabel, 3);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(PlaneTest, CreateFromPointsMeasuresTheAngleFromPlusY) {
    struct Case {
        CPoint pt1, pt2;
        double degrees;
    };
    // The angle is the direction of end 1 from the midpoint, turned counter-clockwise from +y. In
    // the last case end 1 sits at the upper right, 45 degrees clockwise of +y, which is 315.
    const Case cases[] = {
        {{100, 150}, {300, 150}, 90},  // left to right: the wave goes towards +y
        {{300, 150}, {100, 150}, 270}, // right to left: towards -y
        {{200, 50}, {200, 250}, 0},    // end 1 on top
        {{200, 250}, {200, 50}, 180},  {{300, 50}, {100, 250}, 315},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        CWavePlane created;
        EXPECT_TRUE(created.CreateFromPoints(&view, c.pt1, c.pt2));
        EXPECT_EQ(created.m_pView, &view);
        EXPECT_NEAR(created.m_dAngle, c.degrees * kDegree, 1e-9);
        // The ends are the exact world images of the device points, with no rounding.
        EXPECT_EQ(created.m_vEnd1, view.DeviceToWorld(c.pt1));
        EXPECT_EQ(created.m_vEnd2, view.DeviceToWorld(c.pt2));
        EXPECT_EQ(created.m_vPos, (created.m_vEnd1 + created.m_vEnd2) / 2);
    }
}

TEST_F(PlaneTest, SetAngleLengthPlacesTheEndsAboutTheMidpoint) {
    // A quarter turn with length 2 puts the ends 1 m on either side of (2, 1.5) along x.
    Place(2, 1.5, 3.1415926535 / 2, 2);
    EXPECT_NEAR(plane.m_vEnd1.x, 1.0, 1e-9); // +y turned a quarter counter-clockwise is -x
    EXPECT_NEAR(plane.m_vEnd1.y, 1.5, 1e-9);
    EXPECT_NEAR(plane.m_vEnd2.x, 3.0, 1e-9);

    // A negative length is refused and leaves the angle and the ends as they were.
    EXPECT_FALSE(plane.SetAngleLength(1.0, -0.5));
    EXPECT_NEAR(plane.m_dAngle, 3.1415926535 / 2, 1e-12);
    EXPECT_NEAR(plane.m_vEnd1.x, 1.0, 1e-9);

    // A negative angle is stored one turn higher, as 2π - 1.
    EXPECT_TRUE(plane.SetAngleLength(-1.0, 1));
    EXPECT_NEAR(plane.m_dAngle, 6.283185307 - 1.0, 1e-12);
}

TEST_F(PlaneTest, ConstrainedDragSnapsTheDirectionDownToWholeEighthTurns) {
    struct Case {
        int handle;
        CSize offset; // device offset of the mouse from the fixed end
        double snappedDegrees;
    };
    // Each comment gives the mouse's direction from the fixed end, with device y flipped, so (60,
    // -72) is atan2(72, 60) = 50.2 degrees. The direction is rounded down to a multiple of 45, so
    // 44.8 falls to 0 and 359.0 to 315.
    const Case cases[] = {
        {1, {60, -72}, 45},   // 50.2 degrees
        {1, {120, -119}, 0},  // 44.8 degrees
        {1, {120, 2}, 315},   // 359.0 degrees
        {2, {-72, -60}, 135}, // 140.2 degrees, end 2 about end 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.snappedDegrees);
        const CPoint fixed(100, 150);
        // Dragging handle 1 keeps end 2 at the fixed pixel, and dragging handle 2 keeps end 1
        // there. The other end starts at (50, 50).
        plane.CreateFromPoints(&view, c.handle == 1 ? CPoint(50, 50) : fixed,
                               c.handle == 1 ? fixed : CPoint(50, 50));
        const CPoint mouse = fixed + c.offset;
        ASSERT_TRUE(plane.MoveHandleToConstrained(c.handle, mouse));

        const CVector2 moved = c.handle == 1 ? plane.m_vEnd1 : plane.m_vEnd2;
        const CVector2 still = c.handle == 1 ? plane.m_vEnd2 : plane.m_vEnd1;
        // Only the direction snaps. The length stays the mouse's distance, 93.7 pixels for (60,
        // -72), within the 1.5 pixels that rounding the ends to whole pixels allows.
        const CVector2 v = moved - still;
        double degrees = std::atan2(v.y, v.x) / kDegree;
        if (degrees < 0)
            degrees += 360;
        EXPECT_NEAR(degrees, c.snappedDegrees, 0.6); // ends are kept to the pixel
        // The length follows the mouse.
        EXPECT_NEAR(v.Length() * 100, std::hypot(c.offset.cx, c.offset.cy), 1.5);
        // The end that was not dragged keeps its pixel exactly.
        EXPECT_EQ(view.WorldToDevice(still), fixed);
    }
}

TEST_F(PlaneTest, HandleDragMovesOneEndAndRefusesPointsOffTheWorkbench) {
    plane.CreateFromPoints(&view, CPoint(100, 150), CPoint(300, 150));
    // With end 2 at (300, 50), end 1 minus end 2 is two metres left and one down, and atan2(-1,
    // -2) is 180 + 26.565 degrees.
    EXPECT_TRUE(plane.MoveHandleTo(2, CPoint(300, 50)));
    EXPECT_EQ(view.WorldToDevice(plane.m_vEnd1), CPoint(100, 150));
    EXPECT_EQ(view.WorldToDevice(plane.m_vEnd2), CPoint(300, 50));
    EXPECT_NEAR(DirectionDegrees(), 180 + 26.565, 0.01);

    EXPECT_FALSE(plane.MoveHandleTo(1, CPoint(400, 150))); // x = 4 m is on the edge
    // (100, 300) is y = 0 m, also on the edge, and after both refusals end 1 is unchanged.
    EXPECT_FALSE(plane.MoveHandleToConstrained(1, CPoint(100, 300)));
    EXPECT_EQ(view.WorldToDevice(plane.m_vEnd1), CPoint(100, 150));
}

TEST_F(PlaneTest, MoveIsRefusedAsAWholeWhenAnEndWouldReachTheEdge) {
    plane.CreateFromPoints(&view, CPoint(10, 150), CPoint(100, 100));
    // Ten pixels left would put end 1 at x = 0 m, on the edge, so the whole move is refused even
    // though end 2 alone would have fitted.
    EXPECT_FALSE(plane.MoveBy(CSize(-10, 0)));
    EXPECT_EQ(view.WorldToDevice(plane.m_vEnd1), CPoint(10, 150));
    // After moving by (-9, 20), the midpoint's x is (0.01 + 0.91) / 2 = 0.46.
    EXPECT_TRUE(plane.MoveBy(CSize(-9, 20)));
    EXPECT_EQ(view.WorldToDevice(plane.m_vEnd1), CPoint(1, 170));
    EXPECT_EQ(view.WorldToDevice(plane.m_vEnd2), CPoint(91, 120));
    EXPECT_NEAR(plane.m_vPos.x, 0.46, 1e-12);
    EXPECT_FALSE(plane.MoveBy(CSize(0, -130))); // end 2 beyond the top edge
}

TEST_F(PlaneTest, CheckInWorkbenchNeedsBothEndsStrictlyInside) {
    Place(2, 1.5, 0, 2);
    EXPECT_TRUE(Check(plane, CVector2(0, 0), CVector2(4, 3)));
    EXPECT_TRUE(messages.messages.empty());
    Place(2, 2, 0, 2); // end 1 at y = 3
    // Lying on the edge fails, since both ends must be strictly inside. The failure reports the
    // name and shows it.
    EXPECT_FALSE(Check(plane, CVector2(0, 0), CVector2(4, 3)));
    EXPECT_EQ(messages.messages, std::vector<std::string>{"'Wave' is outside the Workbench!"});
    EXPECT_TRUE(plane.m_bShowName);
    plane.m_bValid = false;
    // An invalid source is not checked and passes.
    EXPECT_TRUE(Check(plane, CVector2(0, 0), CVector2(4, 3)));
}

TEST_F(PlaneTest, HitTestFollowsTheTruncatedDistanceRule) {
    plane.CreateFromPoints(&view, CPoint(100, 150), CPoint(300, 150));
    // The expected values fit a rule that truncates each end's distance to whole pixels and
    // compares the sum with the 200-pixel length. At (200, 160) both distances are 100.5,
    // truncated to 100, summing to 200 for a hit. At (200, 170) they truncate to 101 each, giving
    // 202, a miss.
    EXPECT_NE(plane.HitTest(CPoint(200, 150), false), 0);
    EXPECT_NE(plane.HitTest(CPoint(100, 150), false), 0);
    EXPECT_NE(plane.HitTest(CPoint(200, 160), false), 0); // 100.5 truncates to 100
    EXPECT_EQ(plane.HitTest(CPoint(200, 170), false), 0); // 101.98 truncates to 101
    EXPECT_EQ(plane.HitTest(CPoint(310, 150), false), 0);

    EXPECT_EQ(plane.GetHandle(1), CPoint(100, 150));
    EXPECT_EQ(plane.GetHandle(2), CPoint(300, 150));
    // The line has two handles, and a third one asked for comes back as (0, 0).
    EXPECT_EQ(plane.GetHandle(3), CPoint(0, 0));
    // (302, 148) is two pixels off handle 2 in each direction and still picks it, while the middle
    // of the line is not a handle.
    EXPECT_EQ(plane.HitTest(CPoint(302, 148), true), 2);
    EXPECT_EQ(plane.HitTest(CPoint(200, 150), true), 0);
}

TEST_F(PlaneTest, IntersectsRectOfAnUprightLineIsOnePixelWide) {
    plane.CreateFromPoints(&view, CPoint(200, 50), CPoint(200, 250));
    // The upright line at x = 200 covers only that pixel column. A rectangle starting at 201
    // misses it, and a bottom edge of 50 misses the end at y = 50, while a bottom edge of 51
    // reaches it.
    EXPECT_TRUE(plane.IntersectsRect(CRect(195, 100, 205, 110)));
    EXPECT_TRUE(plane.IntersectsRect(CRect(200, 0, 250, 51)));
    EXPECT_FALSE(plane.IntersectsRect(CRect(201, 0, 250, 300)));
    EXPECT_FALSE(plane.IntersectsRect(CRect(0, 0, 400, 50)));
}

TEST_F(PlaneTest, DrawsTheLineAndTheArrowFrameOnTheWaveSide) {
    Place(2, 1.5, 0, 2); // device (200, 50) to (200, 250); the wave goes to +x
    plane.m_nColor = 5;
    RecordingCanvas dc;
    // The caller's dotted pen is selected first and the record cleared, so the checks see only
    // Draw's own calls. This lets them confirm that Draw ends by reselecting that pen and selects
    // no brush.
    const Pen callerPen{Pen::Style::Dot, 3, Rgb(1, 2, 3)};
    dc.SelectPen(callerPen);
    dc.Clear();
    plane.Draw(dc);

    ASSERT_GE(dc.calls.size(), 6u);
    const std::vector<std::string> head(dc.calls.begin(), dc.calls.begin() + 6);
    // The frame lies 0.9 m (0.45 times the length) to the right: x = 2.9 m.
    EXPECT_EQ(head, (std::vector<std::string>{"SelectPen(Solid,2,#ff0000)", "MoveTo(200,50)",
                                              "LineTo(200,250)", "SelectPen(Solid,1,#0000ff)",
                                              "MoveTo(290,50)", "LineTo(290,250)"}));
    EXPECT_EQ(dc.CallsStartingWith("LineTo(290,50)").size(), 1u);  // arrow from end 1
    EXPECT_EQ(dc.CallsStartingWith("LineTo(290,250)").size(), 2u); // frame and arrow from end 2
    EXPECT_EQ(dc.CurrentPen(), callerPen);
    EXPECT_TRUE(dc.CallsStartingWith("SelectBrush").empty());

    // While paused, the frame and arrows are left out, the name goes to the midpoint (200, 150),
    // and the last call restores the caller's pen.
    view.m_runState = kPaused;
    plane.m_bShowName = true;
    dc.Clear();
    plane.Draw(dc);
    EXPECT_EQ(dc.calls, (std::vector<std::string>{"SelectPen(Solid,2,#ff0000)", "MoveTo(200,50)",
                                                  "LineTo(200,250)", "SetBackgroundTransparent(1)",
                                                  "SetTextColour(#000000)", "TextOut(200,150,Wave)",
                                                  "SelectPen(Dot,3,#010203)"}));
    // An invalid source draws nothing.
    plane.m_bValid = false;
    dc.Clear();
    plane.Draw(dc);
    EXPECT_TRUE(dc.calls.empty());
}

TEST_F(PlaneTest, TransparentLineIsDrawnDotted) {
    // A transparent line is drawn with a dotted pen of the same width and colour, and the blue
    // frame still follows.
    Place(2, 1.5, 0, 2).m_bTransparent = true;
    plane.m_nColor = 5;
    RecordingCanvas dc;
    plane.Draw(dc);
    ASSERT_GE(dc.calls.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(dc.calls.begin(), dc.calls.begin() + 4),
              (std::vector<std::string>{"SelectPen(Dot,2,#ff0000)", "MoveTo(200,50)",
                                        "LineTo(200,250)", "SelectPen(Solid,1,#0000ff)"}));
}

TEST_F(PlaneTest, SerializeRoundTripKeepsEveryField) {
    Place(1.5, 2, 0.75, 1.25);
    plane.m_dFrequency = 0.5;
    plane.m_dAmplitude = 3;
    plane.m_dPhase = 1;
    plane.m_nWaveColor = 2;
    // Every field set here must come back equal after a save and load, with the angle and the ends
    // matching bit for bit.
    const auto copy = LoadObject<CWavePlane>(SaveObject(plane));
    EXPECT_EQ(copy->m_strName, "Wave");
    EXPECT_EQ(copy->m_nType, kTypePlane);
    EXPECT_EQ(copy->m_dAngle, plane.m_dAngle);
    EXPECT_EQ(copy->m_vPos, plane.m_vPos);
    EXPECT_EQ(copy->m_vEnd1, plane.m_vEnd1);
    EXPECT_EQ(copy->m_vEnd2, plane.m_vEnd2);
    EXPECT_EQ(copy->m_dFrequency, 0.5);
    EXPECT_EQ(copy->m_dAmplitude, 3.0);
    EXPECT_EQ(copy->m_dPhase, 1.0);
    EXPECT_EQ(copy->m_nWaveColor, 2);
}

} // namespace
