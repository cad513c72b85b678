/*
 * Tests the observer object, a point that travels in a straight line at a set velocity during a
 * run, using a fixture that holds the view and the collected messages and offers the Prepare,
 * Check, SaveObject and LoadObject helpers. Make places observers at world positions on the
 * default view, where one metre is 100 pixels and device y runs downwards from 300. The motion
 * tests call Prepare, then AdvanceTime, then ResetRun, and in that order, because ResetRun returns
 * to the start recorded when the observer prepared. Drawing is checked through a recording canvas
 * that lists each call as a string, and the picture test reads the built-in bitmap directly.
 */
#include "objects/waveobserver.h"

#include "model/recordingcanvas.h"
#include "objects/observerpicture.h"
#include "objects_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Make sets the view, name and position directly rather than through CreateAt, so the world
// position is exact and the device point follows from the view's mapping.
class ObserverTest : public ObjectsTest {
protected:
    /// An observer at (x, y) metres on the default view (device (100 x, 300 - 100 y)).
    std::unique_ptr<CWaveObserver> Make(double x, double y) {
        auto o = std::make_unique<CWaveObserver>();
        o->m_pView = &view;
        o->m_strName = "Observer1";
        o->m_vPos = CVector2(x, y);
        return o;
    }
};

// A default-constructed observer with no view carries type code 7, colour 0, velocity 0.1 and
// angle 0. The round-trip test below expects the same type after loading.
TEST_F(ObserverTest, NewObserverDefaults) {
    CWaveObserver o;
    EXPECT_EQ(o.m_nType, 7);
    EXPECT_EQ(o.m_nColor, 0);
    EXPECT_EQ(o.m_dVelocity, 0.1);
    EXPECT_EQ(o.m_dAngle, 0.0);
    EXPECT_STREQ(o.GetClassName(), "CWaveObserver");
}

// Each case is one run: a direction in degrees, a speed, a total time and the expected
// displacement, which is velocity times time along the direction. For example, 0.25 times 4 at 180
// degrees gives (-1, 0).
struct MotionCase {
    double angleDeg;
    double velocity;
    double t;
    CVector2 offset; // expected displacement from the start
};

class ObserverMotion : public ObserverTest, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(ObserverMotion, MovesFromItsStartAndReturnsAfterTheRun) {
    const MotionCase& p = GetParam();
    auto o = Make(1, 1);
    o->m_dVelocity = p.velocity;
    // SetPosAngle keeps the position and takes the angle in radians, converted here with kDegree.
    o->SetPosAngle(o->m_vPos, p.angleDeg * kDegree);
    // Prepare must come first, because it records the start that ResetRun later returns to, as the
    // reset test below relies on.
    ASSERT_TRUE(Prepare(*o));
    // Earlier frames do not matter: the position follows from the total time.
    o->AdvanceTime(p.t / 3);
    // AdvanceTime takes the time since the run began, not a step. If it added steps, the 0 degree
    // case would end at x = 1 + 0.0667 + 0.2 instead of 1.2.
    o->AdvanceTime(p.t);
    EXPECT_NEAR(o->m_vPos.x, 1 + p.offset.x, 1e-8);
    EXPECT_NEAR(o->m_vPos.y, 1 + p.offset.y, 1e-8);
    // A moving observer adds nothing to the border or coefficient script, and joining the two
    // strings checks both at once.
    EXPECT_EQ(o->m_strScriptBorder + o->m_strScriptCoef, "");
    // ResetRun restores the recorded start exactly, even after the 270 degree case has carried the
    // observer to y = -4, outside the Workbench.
    o->ResetRun();
    EXPECT_EQ(o->m_vPos, CVector2(1, 1));
}

INSTANTIATE_TEST_SUITE_P(Runs, ObserverMotion,
                         ::testing::Values(MotionCase{0, 0.1, 2, {0.2, 0}},
                                           MotionCase{90, 0.1, 2, {0, 0.2}},
                                           MotionCase{180, 0.25, 4, {-1, 0}},
                                           MotionCase{0, 0, 10, {0, 0}},
                                           // It may leave the Workbench during a run.
                                           MotionCase{270, 1, 5, {0, -5}}));

// An invalid observer still prepares successfully, but AdvanceTime leaves it where it is.
TEST_F(ObserverTest, InvalidObserverDoesNotMove) {
    auto o = Make(1, 1);
    o->m_bValid = false;
    ASSERT_TRUE(Prepare(*o));
    o->AdvanceTime(2);
    EXPECT_EQ(o->m_vPos, CVector2(1, 1));
}

TEST_F(ObserverTest, ResetWithoutItsRunStartKeepsThePosition) {
    // A run that fails before this observer prepared its part must not send it to the start
    // of an earlier run (or to the origin of a freshly loaded observer).
    auto o = Make(1, 1);
    // No Prepare has run yet, so there is no start to return to and the position stands.
    o->ResetRun();
    EXPECT_EQ(o->m_vPos, CVector2(1, 1));

    ASSERT_TRUE(Prepare(*o));
    o->AdvanceTime(2);
    // This reset uses up the start recorded by Prepare. The next reset, after a manual move to (3,
    // 2), must keep that position rather than jump back to (1, 1).
    o->ResetRun();
    o->m_vPos = CVector2(3, 2); // moved between runs
    o->ResetRun();              // the next run failed early
    EXPECT_EQ(o->m_vPos, CVector2(3, 2));
}

// The tip lies at the distance covered in ten seconds, capped at five metres, measured in pixels
// from the observer at (200, 150). So 0.1 times 10 is 1 m or 100 pixels, 0.5 reaches exactly 500,
// and 2.0 is cut to 500. At 90 degrees the tip points up because device y grows downwards.
struct ArrowCase {
    double velocity;
    double angleDeg;
    CPoint tip; // observer at device (200, 150)
};

class ObserverArrow : public ObserverTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(ObserverArrow, ShowsTenSecondsOfMotionUpToFiveMetres) {
    const ArrowCase& p = GetParam();
    auto o = Make(2, 1.5);
    o->m_dVelocity = p.velocity;
    o->m_dAngle = p.angleDeg * kDegree;
    // UpdateDevicePoints derives both device points from the world position, angle and velocity,
    // and the test sets them no other way.
    o->UpdateDevicePoints();
    EXPECT_EQ(o->m_ptPos, CPoint(200, 150));
    EXPECT_EQ(o->m_ptVelocityTip, p.tip);
}

INSTANTIATE_TEST_SUITE_P(
    Velocities, ObserverArrow,
    ::testing::Values(ArrowCase{0.1, 0, {300, 150}}, ArrowCase{0.1, 90, {200, 50}},
                      ArrowCase{0.3, 180, {-100, 150}}, ArrowCase{0.5, 0, {700, 150}},
                      ArrowCase{2.0, 0, {700, 150}}, ArrowCase{0, 0, {200, 150}}));

TEST_F(ObserverTest, DrawsPictureArrowNameAndHandles) {
    auto o = Make(2, 1.5);
    o->m_nColor = 5;
    o->m_bShowName = true;
    o->m_bSelected = true;
    RecordingCanvas dc;
    // The expected order is: the 25-pixel picture centred at 200 - 12, colour 5 appearing as
    // #ff0000, the 100-pixel arrow with two 8-pixel head strokes at 30 degrees, and the name at
    // the centre in black. Because the observer is selected, an inverted square then follows
    // around each of the four corner handles.
    o->Draw(dc);
    // The arrow head's lower stroke ends at 150 + 8 sin(30 degrees) with the shortened pi, a
    // hair below 154, truncated to 153.
    const std::vector<std::string> expected{"DrawImage(188,138,25x25)",
                                            "SelectPen(Solid,0,#ff0000)",
                                            "MoveTo(200,150)",
                                            "LineTo(300,150)",
                                            "MoveTo(300,150)",
                                            "LineTo(293,146)",
                                            "MoveTo(300,150)",
                                            "LineTo(293,153)",
                                            "SelectPen(Solid,1,#000000)",
                                            "SetBackgroundTransparent(1)",
                                            "SetTextColour(#000000)",
                                            "TextOut(200,150,Observer1)",
                                            "InvertRect(185,135,192,142)",
                                            "InvertRect(209,135,216,142)",
                                            "InvertRect(209,159,216,166)",
                                            "InvertRect(185,159,192,166)"};
    EXPECT_EQ(dc.calls, expected);
}

TEST_F(ObserverTest, RunningDrawHasNoArrowAndInvalidObserverIsHidden) {
    auto o = Make(2, 1.5);
    view.m_runState = kRunning;
    RecordingCanvas dc;
    o->Draw(dc);
    // While running, the velocity arrow is left out, and with the name not shown only the picture
    // and two pen selections remain.
    EXPECT_EQ(dc.calls,
              (std::vector<std::string>{"DrawImage(188,138,25x25)", "SelectPen(Solid,0,#000000)",
                                        "SelectPen(Solid,1,#000000)"}));
    dc.Clear();
    // An invalid observer draws nothing, not even its picture.
    o->m_bValid = false;
    o->Draw(dc);
    EXPECT_TRUE(dc.calls.empty());
}

TEST_F(ObserverTest, HitsWithinThePictureRadius) {
    auto o = Make(2, 1.5);                       // device (200, 150)
    // The hit area is a circle of radius 25 pixels about the centre, wider than the picture's
    // 12-pixel half, and it is compared on squared distances: 400 and 625 hit, while 648 and 676
    // miss.
    EXPECT_NE(o->HitTest({220, 150}, false), 0); // 20 pixels away, outside the picture
    EXPECT_NE(o->HitTest({215, 170}, false), 0); // 625: on the circle
    EXPECT_EQ(o->HitTest({218, 168}, false), 0); // 648
    EXPECT_EQ(o->HitTest({226, 150}, false), 0);

    // The four handles are the picture's corners, 12 pixels off the centre, numbered clockwise
    // from the top left.
    EXPECT_EQ(o->GetHandle(1), CPoint(188, 138));
    EXPECT_EQ(o->GetHandle(3), CPoint(212, 162));
    EXPECT_EQ(o->HitTest({212, 138}, true), 2);
    // The centre is not a handle, so a handle test there returns 0.
    EXPECT_EQ(o->HitTest({200, 150}, true), 0);
    // The plain arrow cursor suits handles that change nothing, as the next test shows.
    EXPECT_EQ(o->GetHandleCursor(1), HandleCursor::Arrow);
}

TEST_F(ObserverTest, HandlesDoNotChangeIt) {
    auto o = Make(2, 1.5);
    // MoveHandleTo reports success but ignores the point, so a handle drag neither fails nor moves
    // the observer.
    EXPECT_TRUE(o->MoveHandleTo(1, {100, 100}));
    EXPECT_EQ(o->m_vPos, CVector2(2, 1.5));
}

TEST_F(ObserverTest, MoveByKeepsTheCentreStrictlyInside) {
    auto o = Make(2, 1.5);
    // Moving 199 pixels right and 149 up shifts the centre by 1.99 and 1.49 metres, to (3.99,
    // 2.99), just inside the 4 by 3 metre Workbench. Two more pixels would reach 4.01, so that
    // move is refused and nothing moves.
    EXPECT_TRUE(o->MoveBy({199, -149}));
    EXPECT_NEAR(o->m_vPos.x, 3.99, 1e-12);
    EXPECT_NEAR(o->m_vPos.y, 2.99, 1e-12);
    EXPECT_FALSE(o->MoveBy({2, 0})); // across the right edge
    EXPECT_NEAR(o->m_vPos.x, 3.99, 1e-12);
}

TEST_F(ObserverTest, IntersectsRectUsesThePicture) {
    auto o = Make(2, 1.5); // picture (188, 138)-(212, 162)
    // A rectangle that only touches the picture's left edge at 188 or its right edge at 212 does
    // not count, but overlapping by two pixels does.
    EXPECT_TRUE(o->IntersectsRect({150, 100, 190, 140}));
    EXPECT_FALSE(o->IntersectsRect({150, 100, 188, 140}));
    EXPECT_FALSE(o->IntersectsRect({212, 100, 300, 200}));
}

TEST_F(ObserverTest, CheckInWorkbenchNeedsTheCentreStrictlyInside) {
    const CVector2 vMin(0, 0);
    const CVector2 vMax(4, 3);
    // Only the centre is tested, and it must lie strictly inside (0, 0)-(4, 3). A centre 0.01 from
    // two edges passes, while x = 0 fails, shows the name and reports it. An invalid observer
    // passes wherever it is.
    EXPECT_TRUE(Check(*Make(0.01, 2.99), vMin, vMax));
    auto edge = Make(0, 1);
    EXPECT_FALSE(Check(*edge, vMin, vMax));
    EXPECT_TRUE(edge->m_bShowName);
    EXPECT_EQ(messages.messages, std::vector<std::string>{"'Observer1' is outside the Workbench!"});
    auto invalid = Make(5, 5);
    invalid->m_bValid = false;
    EXPECT_TRUE(Check(*invalid, vMin, vMax));
}

TEST_F(ObserverTest, CreateAtAndSetPosAngle) {
    CWaveObserver o;
    // Device (150, 200) maps to world (1.5, 1.0) on the default view.
    ASSERT_TRUE(o.CreateAt(&view, {150, 200}));
    EXPECT_EQ(o.m_pView, &view);
    EXPECT_NEAR(o.m_vPos.x, 1.5, 1e-12);
    EXPECT_NEAR(o.m_vPos.y, 1.0, 1e-12);
    // An angle of 7 radians is stored one full turn lower, as 7 - 2π = 0.716814693.
    ASSERT_TRUE(o.SetPosAngle({2, 2}, 7.0));
    EXPECT_EQ(o.m_vPos, CVector2(2, 2));
    EXPECT_NEAR(o.m_dAngle, 0.716814693, 1e-12);
}

TEST_F(ObserverTest, SerializeRoundTripKeepsTheVelocity) {
    auto o = Make(1.25, 2.5);
    o->m_dVelocity = 0.35;
    o->m_dAngle = 1.0;
    // The velocity is the last field written, so the final eight bytes of the archive read back as
    // 0.35.
    const std::vector<std::uint8_t> bytes = SaveObject(*o);
    CArchive tail(std::span<const std::uint8_t>(bytes).last(8), {});
    EXPECT_EQ(tail.ReadDouble(), 0.35);
    auto loaded = LoadObject<CWaveObserver>(bytes);
    EXPECT_EQ(loaded->m_dVelocity, 0.35);
    EXPECT_EQ(loaded->m_vPos, CVector2(1.25, 2.5));
    EXPECT_EQ(loaded->m_dAngle, 1.0);
    EXPECT_EQ(loaded->m_nType, 7);
}

TEST(ObserverPictureTest, IsAHeadOnGrey) {
    const Image& p = ObserverPicture();
    ASSERT_EQ(p.width, 25);
    ASSERT_EQ(p.height, 25);
    const Colour grey = Rgb(192, 192, 192);
    EXPECT_EQ(p.At(0, 0), grey);
    EXPECT_EQ(p.At(24, 24), grey);
    // Black hair above, white face in the middle, and the picture uses only these and the
    // mouth's colour.
    EXPECT_EQ(p.At(12, 3), Rgb(0, 0, 0));
    EXPECT_EQ(p.At(12, 14), Rgb(255, 255, 255));
    // This counts the black pixels in rows 9 to 15 and columns 7 to 17, the region the eyes must
    // fall in.
    int dark = 0;
    for (int y = 9; y < 16; ++y)
        for (int x = 7; x < 18; ++x)
            dark += p.At(x, y) == Rgb(0, 0, 0);
    EXPECT_GE(dark, 2); // the eyes
}

} // namespace
