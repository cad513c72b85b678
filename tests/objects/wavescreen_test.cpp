/*
 * Tests the line-shaped screen object through the shared objects fixture: how its angle, midpoint
 * and sample points follow from its two ends, and how creation, handle drags, moves, hit tests,
 * drawing and archive round trips keep those ends consistent. The expectations imply a default
 * view of 100 pixels per metre, with device y growing downward while world y grows upward over a 4
 * by 3 metre workbench, so device (100, 150) is world (1, 1.5). Make creates a named screen from a
 * drag. The two parameterised suites feed creation drags and snapped handle drags through that
 * same path.
 */
#include "objects/wavescreen.h"

#include "model/recordingcanvas.h"
#include "model/wavedoc.h"
#include "objects_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Turns a radian angle into degrees so m_dAngle can be compared with the whole-degree case values.
constexpr double kDegreesPerRadian = 180 / 3.1415926535;

class ScreenTest : public ObjectsTest {
protected:
    /// A screen drawn on the default view from device pt1 to device pt2.
    std::unique_ptr<CWaveScreen> Make(CPoint pt1, CPoint pt2) {
        auto s = std::make_unique<CWaveScreen>();
        // ASSERT_* cannot be used in a function that returns a value, so a failed creation is only
        // recorded and the screen is still returned.
        EXPECT_TRUE(s->CreateFromPoints(&view, pt1, pt2));
        // This is the name the outside-the-Workbench message quotes in the Check test.
        s->m_strName = "Screen1";
        return s;
    }
    /// The direction from end 2 to end 1 in degrees, [0, 360).
    static double EndDirection(const CWaveScreen& s) {
        // End 1 minus end 2 is the direction m_dAngle is measured in, so the snap test can read a
        // screen's direction from its ends alone.
        const CVector2 v = s.m_vEnd1 - s.m_vEnd2;
        const double deg = std::atan2(v.y, v.x) * 180 / M_PI;
        // atan2 returns (-180, 180]; negatives are shifted by a turn, e.g. -45 becomes 315, to
        // match the [0, 360) case values.
        return deg < 0 ? deg + 360 : deg;
    }
};

TEST_F(ScreenTest, NewScreenDefaults) {
    CWaveScreen s;
    // Type 8 is also what the round-trip test expects after loading.
    EXPECT_EQ(s.m_nType, 8);
    EXPECT_EQ(s.m_nColor, 0);
    EXPECT_STREQ(s.GetClassName(), "CWaveScreen");
    // There is one handle per end; GetHandle beyond 2 yields (0, 0) in the hit-test case.
    EXPECT_EQ(s.GetHandleCount(), 2);
    EXPECT_EQ(s.GetHandleCursor(1), HandleCursor::SizeAll);
}

// One creation drag: the press point pt1 becomes end 1 and the release point pt2 becomes end 2,
// and degrees is the expected direction from end 2 to end 1.
struct AngleCase {
    CPoint pt1, pt2;
    double degrees;
};

class ScreenAngle : public ScreenTest, public ::testing::WithParamInterface<AngleCase> {};

TEST_P(ScreenAngle, IsMeasuredFromPlusXToTheFirstEnd) {
    const AngleCase& p = GetParam();
    auto s = Make(p.pt1, p.pt2);
    EXPECT_NEAR(s->m_dAngle * kDegreesPerRadian, p.degrees, 1e-6);
    // Whatever the direction, the position must stay the exact midpoint of the ends.
    EXPECT_NEAR(s->m_vPos.x, (s->m_vEnd1.x + s->m_vEnd2.x) / 2, 1e-12);
    EXPECT_NEAR(s->m_vPos.y, (s->m_vEnd1.y + s->m_vEnd2.y) / 2, 1e-12);
}

// Worked case: (100, 250) to (300, 50) puts end 1 at world (1, 0.5) and end 2 at (3, 2.5). From
// end 2 to end 1 is (-2, -2), which is 225 degrees. A zero-length drag has atan2(0, 0) = 0.
INSTANTIATE_TEST_SUITE_P(Drags, ScreenAngle,
                         ::testing::Values(AngleCase{{100, 150}, {300, 150}, 180}, // left to right
                                           AngleCase{{300, 150}, {100, 150}, 0},
                                           AngleCase{{200, 50}, {200, 250}, 90},  // top down
                                           AngleCase{{200, 250}, {200, 50}, 270}, // bottom up
                                           AngleCase{{100, 250}, {300, 50}, 225},
                                           AngleCase{{200, 150}, {200, 150}, 0}));

// A 1 m screen at zoom 1 spans 100 pixels, which gives one sample per pixel.
TEST_F(ScreenTest, OneMetreHasOneSamplePerPixel) {
    auto s = std::make_unique<CWaveScreen>();
    s->m_pView = &view;
    // Angle 0 puts end 1 towards +x, so the ends are (2.5, 1.5) and (1.5, 1.5).
    ASSERT_TRUE(s->SetGeometry({2, 1.5}, 1.0, 0));
    ASSERT_EQ(s->GetSampleCount(), 100);
    // Samples step linearly from end 1 to end 2: sample 25 is at 2.5 - 25 / 100 = 2.25, sample 50
    // at the midpoint and sample 100 at end 2.
    EXPECT_EQ(s->GetSamplePoint(0), s->m_vEnd1);
    EXPECT_NEAR(s->GetSamplePoint(50).x, 2.0, 1e-12);
    EXPECT_NEAR(s->GetSamplePoint(50).y, 1.5, 1e-12);
    EXPECT_NEAR(s->GetSamplePoint(100).x, s->m_vEnd2.x, 1e-12);
    EXPECT_NEAR(s->GetSamplePoint(25).x, 2.25, 1e-12);
}

TEST_F(ScreenTest, ZoomChangesTheSampleCount) {
    // The document supplies the zoom. Its factory lambda returns no object because nothing is
    // loaded.
    CWaveDoc doc([](std::string_view) { return std::unique_ptr<CWaveObj>(); });
    view.SetDocument(&doc);
    auto s = std::make_unique<CWaveScreen>();
    s->m_pView = &view;
    ASSERT_TRUE(s->SetGeometry({2, 1.5}, 1.0, 0));
    EXPECT_EQ(s->GetSampleCount(), 100);
    doc.m_dZoom = 2;
    // The count is read from the zoom at call time, so doubling the zoom doubles it without
    // setting the geometry again.
    EXPECT_EQ(s->GetSampleCount(), 200);
    // Detaches the local document so the fixture's view keeps no pointer to it after the test.
    view.SetDocument(nullptr);
}

TEST_F(ScreenTest, ScreenShorterThanHalfAPixelHasNoSamples) {
    auto s = std::make_unique<CWaveScreen>();
    s->m_pView = &view;
    // 0.004 m is 0.4 pixel, which rounds to 0 samples. The 0.006 m below is 0.6 pixel, which
    // rounds to 1.
    ASSERT_TRUE(s->SetGeometry({2, 1.5}, 0.004, 0));
    EXPECT_EQ(s->GetSampleCount(), 0);
    // No division by zero: every sample falls on the first end.
    EXPECT_EQ(s->GetSamplePoint(0), s->m_vEnd1);
    EXPECT_EQ(s->GetSamplePoint(3), s->m_vEnd1);
    ASSERT_TRUE(s->SetGeometry({2, 1.5}, 0.006, 0));
    EXPECT_EQ(s->GetSampleCount(), 1);
}

TEST_F(ScreenTest, HitTestFollowsTheSegment) {
    auto s = Make({100, 100}, {300, 100});
    // Unselected hits are only checked as non-zero. A point 1 pixel off the line still hits;
    // points 15 pixels off, or 10 pixels past an end, do not.
    EXPECT_NE(s->HitTest({200, 100}, false), 0);
    EXPECT_NE(s->HitTest({100, 100}, false), 0);
    EXPECT_NE(s->HitTest({200, 101}, false), 0);
    EXPECT_EQ(s->HitTest({200, 115}, false), 0);
    EXPECT_EQ(s->HitTest({310, 100}, false), 0);
    // With the selected flag set, only handles count: (301, 101) reaches handle 2 at (300, 100),
    // while a point in the line's middle returns 0.
    EXPECT_EQ(s->HitTest({301, 101}, true), 2);
    EXPECT_EQ(s->HitTest({200, 100}, true), 0);
    EXPECT_EQ(s->GetHandle(1), CPoint(100, 100));
    EXPECT_EQ(s->GetHandle(2), CPoint(300, 100));
    EXPECT_EQ(s->GetHandle(3), CPoint(0, 0));
}

TEST_F(ScreenTest, HandleDragMovesOneEnd) {
    auto s = Make({100, 100}, {300, 100});
    // End 1 goes from world (1, 2) to (3, 0.5) while end 2 stays at (3, 2), so end 2 to end 1
    // points along -y, which is 270 degrees.
    ASSERT_TRUE(s->MoveHandleTo(1, {300, 250}));
    EXPECT_NEAR(s->m_vEnd1.x, 3.0, 1e-12);
    EXPECT_NEAR(s->m_vEnd1.y, 0.5, 1e-12);
    EXPECT_NEAR(s->m_vEnd2.x, 3.0, 1e-12);
    EXPECT_NEAR(s->m_vEnd2.y, 2.0, 1e-12);
    EXPECT_NEAR(s->m_dAngle * kDegreesPerRadian, 270, 1e-6);
    // 450 pixels is 4.5 m, past the 4 m workbench, so the drag is refused and end 2 stays where it
    // was.
    EXPECT_FALSE(s->MoveHandleTo(2, {450, 100}));
    EXPECT_NEAR(s->m_vEnd2.y, 2.0, 1e-12);
}

// handle is the end being dragged and point is where it is released; degrees is the expected
// snapped direction.
struct SnapCase {
    int handle;
    CPoint point;
    double degrees; // direction from the fixed end to the dragged one
};

class ScreenSnap : public ScreenTest, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(ScreenSnap, ConstrainedDragRoundsTheDirectionDown) {
    const SnapCase& p = GetParam();
    // The fixed end lies at device (100, 200).
    auto s = p.handle == 1 ? Make({300, 150}, {100, 200}) : Make({100, 200}, {300, 150});
    ASSERT_TRUE(s->MoveHandleToConstrained(p.handle, p.point));
    const CPoint fixed = p.handle == 1 ? s->GetHandle(2) : s->GetHandle(1);
    EXPECT_EQ(fixed, CPoint(100, 200));
    // For handle 2 the direction wanted runs from end 1 to end 2, opposite to EndDirection, so 180
    // is added before wrapping.
    const double direction =
        p.handle == 1 ? EndDirection(*s) : std::fmod(EndDirection(*s) + 180, 360);
    EXPECT_NEAR(direction, p.degrees, 1.0);
    const CVector2 dragged = p.handle == 1 ? s->m_vEnd1 : s->m_vEnd2;
    const CVector2 wanted = view.DeviceToWorld(p.point) - view.DeviceToWorld(fixed);
    // Only the direction is snapped: the dragged end keeps the drag's distance from the fixed end
    // to within 0.015 m.
    EXPECT_NEAR((dragged - view.DeviceToWorld(fixed)).Length(), wanted.Length(), 0.015);
}

// Worked case: (164, 123) from (100, 200) is world (0.64, 0.77), at 50.3 degrees, and rounds down
// to 45. (200, 202) is at -1.1 degrees, i.e. 358.9, so it rounds down to 315 rather than up to 0.
INSTANTIATE_TEST_SUITE_P(Directions, ScreenSnap,
                         ::testing::Values(SnapCase{1, {164, 123}, 45},  // 50.3 degrees
                                           SnapCase{1, {171, 130}, 0},   // 44.6 degrees
                                           SnapCase{1, {200, 202}, 315}, // 358.9 degrees
                                           SnapCase{2, {164, 123}, 45},
                                           SnapCase{2, {30, 200}, 180}));

TEST_F(ScreenTest, MoveByKeepsBothEndsStrictlyInside) {
    auto s = std::make_unique<CWaveScreen>();
    s->m_pView = &view;
    ASSERT_TRUE(s->SetGeometry({2, 1.5}, 2.0, 0)); // x from 1 to 3
    EXPECT_FALSE(s->MoveBy({100, 0}));             // end 1 onto the right edge
    EXPECT_FALSE(s->MoveBy({0, 150}));             // both ends onto the bottom edge
    // Refused moves leave the ends untouched.
    EXPECT_EQ(s->m_vEnd1, CVector2(3, 1.5));
    // Moving -0.99 m in x and -1.49 m in y brings end 2 to (0.01, 0.01), just inside the
    // lower-left corner, so the move is accepted.
    EXPECT_TRUE(s->MoveBy({-99, 149}));
    EXPECT_NEAR(s->m_vEnd1.x, 2.01, 1e-12);
    EXPECT_NEAR(s->m_vEnd2.x, 0.01, 1e-12);
    EXPECT_NEAR(s->m_vEnd2.y, 0.01, 1e-12);
    EXPECT_NEAR(s->m_vPos.x, 1.01, 1e-12);
    EXPECT_NEAR(s->m_vPos.y, 0.01, 1e-12);
}

TEST_F(ScreenTest, RubberBandFindsAStraightScreen) {
    auto s = Make({100, 100}, {200, 100});
    // A rectangle whose top edge lies on the line counts as intersecting; one starting a pixel
    // below does not.
    EXPECT_TRUE(s->IntersectsRect({150, 100, 160, 110}));
    EXPECT_FALSE(s->IntersectsRect({150, 101, 160, 110}));
    auto v = Make({100, 200}, {100, 100});
    EXPECT_TRUE(v->IntersectsRect({100, 150, 110, 160}));
    EXPECT_FALSE(v->IntersectsRect({101, 150, 110, 160}));
}

TEST_F(ScreenTest, CheckInWorkbenchNeedsBothEndsStrictlyInside) {
    const CVector2 vMin(0, 0);
    const CVector2 vMax(4, 3);
    // Pixels 1 to 399 across and 1 to 299 down are world 0.01 to 3.99 and 2.99 to 0.01, strictly
    // inside the 4 by 3 box.
    EXPECT_TRUE(Check(*Make({1, 1}, {399, 299}), vMin, vMax));
    auto edge = Make({0, 100}, {200, 100});
    // End 1 at x = 0 lies on the edge: Check fails, marks the name for display and reports one
    // message quoting the name.
    EXPECT_FALSE(Check(*edge, vMin, vMax));
    EXPECT_TRUE(edge->m_bShowName);
    EXPECT_EQ(messages.messages, std::vector<std::string>{"'Screen1' is outside the Workbench!"});
    edge->m_bValid = false;
    // An invalid screen is not checked and passes.
    EXPECT_TRUE(Check(*edge, vMin, vMax));
}

TEST_F(ScreenTest, SetGeometryPlacesTheEndsAroundTheMidpoint) {
    auto s = std::make_unique<CWaveScreen>();
    // A negative length is refused before any field changes.
    EXPECT_FALSE(s->SetGeometry({2, 2}, -1, 0));
    EXPECT_EQ(s->m_vPos, CVector2(0, 0));
    // The angle is reduced by a whole turn to pi / 2, so end 1 lies 1 m along +y from the midpoint
    // and end 2 lies 1 m along -y.
    ASSERT_TRUE(s->SetGeometry({2, 1.5}, 2.0, 3.1415926535 / 2 + 6.283185307));
    EXPECT_NEAR(s->m_dAngle, 3.1415926535 / 2, 1e-9);
    EXPECT_NEAR(s->m_vEnd1.x, 2, 1e-9);
    EXPECT_NEAR(s->m_vEnd1.y, 2.5, 1e-9);
    EXPECT_NEAR(s->m_vEnd2.y, 0.5, 1e-9);
}

TEST_F(ScreenTest, DrawsTheLineWithTwoDots) {
    auto s = Make({100, 100}, {300, 100});
    s->m_nColor = 1;
    const std::vector<std::string> expected{"SelectPen(Solid,1,#0000ff)",
                                            "SelectBrush(Solid,#0000ff)",
                                            "MoveTo(100,100)",
                                            "LineTo(300,100)",
                                            "Ellipse(98,98,102,102)",
                                            "Ellipse(298,98,302,102)",
                                            "SelectBrush(Solid,#ffffff)",
                                            "SelectPen(Solid,1,#000000)"};
    // The drawing is identical in every run state; the loop casts 0, 1 and 2 to ViewRunState.
    for (int runState : {0, 1, 2}) {
        view.m_runState = static_cast<ViewRunState>(runState);
        RecordingCanvas dc;
        s->Draw(dc);
        EXPECT_EQ(dc.calls, expected) << "run state " << runState;
    }
    s->m_bValid = false;
    RecordingCanvas dc;
    s->Draw(dc);
    EXPECT_TRUE(dc.calls.empty());
}

TEST_F(ScreenTest, SerializeRoundTripKeepsBothEnds) {
    auto s = Make({100, 250}, {300, 50});
    const std::vector<std::uint8_t> bytes = SaveObject(*s);
    // The two end vectors are the last 32 bytes of the record, 16 bytes each, with end 1 first.
    CArchive tail(std::span<const std::uint8_t>(bytes).last(32), {});
    EXPECT_EQ(tail.ReadVector(), s->m_vEnd1);
    EXPECT_EQ(tail.ReadVector(), s->m_vEnd2);
    // Loading also restores m_vPos and m_dAngle bit for bit.
    auto loaded = LoadObject<CWaveScreen>(bytes);
    EXPECT_EQ(loaded->m_vEnd1, s->m_vEnd1);
    EXPECT_EQ(loaded->m_vEnd2, s->m_vEnd2);
    EXPECT_EQ(loaded->m_vPos, s->m_vPos);
    EXPECT_EQ(loaded->m_dAngle, s->m_dAngle);
    EXPECT_EQ(loaded->m_nType, 8);
}

} // namespace
