/*
 * Tests the CWaveObj base through FakeWaveObj. It covers default fields, the drawing and
 * hit-testing of handles, and how MoveBy and MoveHandleTo turn pixels into world metres and refuse
 * anything not strictly inside the Workbench. It also covers script reset, the outside-Workbench
 * report, angle normalisation and the byte layout of the base record. The fixture links a view to
 * a document and gives the object that view, so conversions follow the document's zoom.
 * Serialisation tests build the expected bytes by hand and read them back through CArchive with
 * the fake factory.
 */
#include "fake_waveobj.h"

#include "model/archive.h"
#include "model/recordingcanvas.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using model_core_test::FakeFactory;
using model_core_test::FakeWaveObj;

// An object on the default Workbench (4 m x 3 m, 100 px/m, rulers shown).
class WaveObjTest : public ::testing::Test {
protected:
    // The Workbench is 400 x 300 pixels starting at x 32, and pixel y 300 is world y 0. So (232,
    // 150) maps to ((232-32)/100, (300-150)/100) = (2, 1.5) metres.
    WaveObjTest() {
        view.m_rcWorkbench = CRect(32, 0, 432, 300);
        view.m_pMessages = &sink;
        obj.m_pView = &view;
    }

    CWaveDoc doc{FakeFactory()};
    CViewCore view{&doc};
    CollectingMessageSink sink;
    FakeWaveObj obj{"Obj", kTypeObserver};
};

TEST_F(WaveObjTest, NewObjectHasTheBaseDefaults) {
    const FakeWaveObj fresh;
    EXPECT_EQ(fresh.m_pView, nullptr);
    EXPECT_FALSE(fresh.m_bSelected);
    EXPECT_TRUE(fresh.m_strName.empty());
    EXPECT_FALSE(fresh.m_bShowName);
    EXPECT_TRUE(fresh.m_bValid);
    EXPECT_EQ(fresh.m_vPos, CVector2(0, 0));
    EXPECT_EQ(fresh.m_dAngle, 0.0);
    EXPECT_EQ(fresh.GetType(), 0);
}

// Each handle is inverted as a square from -3 to +4 around its point, in the order given. For
// example, (100, 50) gives 97,47 to 104,54.
TEST_F(WaveObjTest, SelectedObjectInvertsASevenPixelSquarePerHandle) {
    obj.m_handles = {CPoint(100, 50), CPoint(0, 0)};
    obj.m_bSelected = true;
    RecordingCanvas canvas;
    obj.Draw(canvas);
    const std::vector<std::string> expected = {"InvertRect(97,47,104,54)", "InvertRect(-3,-3,4,4)"};
    EXPECT_EQ(canvas.CallsStartingWith("InvertRect"), expected);

    // Inversion undoes itself: a second Draw inverts the same squares again.
    canvas.Clear();
    obj.Draw(canvas);
    EXPECT_EQ(canvas.CallsStartingWith("InvertRect"), expected);
}

// The canvas is not cleared inside the loop, so every Draw in run states 1 and 2 must add no call
// at all.
TEST_F(WaveObjTest, NoHandlesWhenUnselectedOrWhileRunningOrPaused) {
    obj.m_handles = {CPoint(100, 50)};
    RecordingCanvas canvas;
    obj.Draw(canvas);
    EXPECT_TRUE(canvas.calls.empty());

    obj.m_bSelected = true;
    for (const int runState : {1, 2}) {
        view.m_runState = static_cast<ViewRunState>(runState);
        obj.Draw(canvas);
        EXPECT_TRUE(canvas.calls.empty()) << runState;
    }
}

struct HandleHitCase {
    CPoint point;
    int handle;
};

class HandleHitTest : public WaveObjTest, public ::testing::WithParamInterface<HandleHitCase> {};

// Handles at (100, 100) and (104, 100): each answers for its square from -3 to +3 with the
// right and bottom edges excluded; where they overlap the first handle wins.
TEST_P(HandleHitTest, FindsTheFirstHandleUnderThePoint) {
    obj.m_handles = {CPoint(100, 100), CPoint(104, 100)};
    EXPECT_EQ(obj.HitTest(GetParam().point, true), GetParam().handle);
    EXPECT_EQ(obj.HitTest(GetParam().point, false), 0); // the base has no body
}

// Traces: (103,100) is past the first square's right edge (97..102) but inside the second
// (101..106), so it hits handle 2. (101,97) lies in both squares and hits 1. (96,100) and
// (107,100) miss. (100,103) is below both squares.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandleHitTest,
    ::testing::Values(HandleHitCase{{100, 100}, 1}, HandleHitCase{{97, 97}, 1},
                      HandleHitCase{{102, 102}, 1}, HandleHitCase{{96, 100}, 0},
                      HandleHitCase{{100, 103}, 0}, HandleHitCase{{103, 100}, 2},
                      HandleHitCase{{106, 99}, 2}, HandleHitCase{{107, 100}, 0},
                      HandleHitCase{{101, 97}, 1}));

struct MoveCase {
    const char* what;
    CVector2 start;
    CSize delta;
    bool accepted;
    CVector2 end;
};

class MoveByTest : public WaveObjTest, public ::testing::WithParamInterface<MoveCase> {};

// A refused move leaves the position as it was. At 100 px/m, a delta of (10, -20) adds (0.1, 0.2)
// m, because screen y grows downward.
TEST_P(MoveByTest, AcceptsOnlyPositionsStrictlyInsideTheWorkbench) {
    const MoveCase& c = GetParam();
    obj.m_vPos = c.start;
    EXPECT_EQ(obj.MoveBy(c.delta), c.accepted) << c.what;
    EXPECT_NEAR(obj.m_vPos.x, c.end.x, 1e-12) << c.what;
    EXPECT_NEAR(obj.m_vPos.y, c.end.y, 1e-12) << c.what;
}

// Landing exactly on an edge is refused. From x 3.5, 50 px reaches 4.0 and fails, while 49 px
// reaches 3.99 and passes. The bottom, top and left rows do the same for y 0, y 3 and x 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveByTest,
    ::testing::Values(
        MoveCase{"right and up on the screen", {1, 1}, {10, -20}, true, {1.1, 1.2}},
        MoveCase{"down on the screen is down in the world", {1, 1}, {0, 30}, true, {1, 0.7}},
        MoveCase{"onto the right edge", {3.5, 1}, {50, 0}, false, {3.5, 1}},
        MoveCase{"just short of the right edge", {3.5, 1}, {49, 0}, true, {3.99, 1}},
        MoveCase{"onto the bottom edge", {1, 0.5}, {0, 50}, false, {1, 0.5}},
        MoveCase{"onto the top edge", {1, 2.5}, {0, -50}, false, {1, 2.5}},
        MoveCase{"onto the left edge", {0.5, 1}, {-50, 0}, false, {0.5, 1}},
        MoveCase{"far outside", {2, 1.5}, {1000, 1000}, false, {2, 1.5}}));

// At zoom 2 a pixel is worth half as much, so 100 px moves 0.5 m instead of 1 m.
TEST_F(WaveObjTest, MoveByFollowsTheZoom) {
    doc.m_dZoom = 2.0;
    obj.m_vPos = CVector2(1, 1);
    EXPECT_TRUE(obj.MoveBy(CSize(100, 0)));
    EXPECT_DOUBLE_EQ(obj.m_vPos.x, 1.5);
}

// The base only checks the target point. Both calls accept inside points and refuse every edge,
// and the position stays (1, 1) throughout.
TEST_F(WaveObjTest, MoveHandleToChecksThePointButChangesNothing) {
    obj.m_vPos = CVector2(1, 1);
    EXPECT_TRUE(obj.MoveHandleTo(1, CPoint(232, 150)));         // (2, 1.5)
    EXPECT_TRUE(obj.MoveHandleToConstrained(1, CPoint(33, 1))); // just inside the corner
    EXPECT_FALSE(obj.MoveHandleTo(1, CPoint(32, 150)));         // x = 0
    EXPECT_FALSE(obj.MoveHandleTo(1, CPoint(232, 300)));        // y = 0
    EXPECT_FALSE(obj.MoveHandleTo(1, CPoint(432, 150)));        // x = 4
    EXPECT_FALSE(obj.MoveHandleTo(1, CPoint(232, 0)));          // y = 3
    EXPECT_EQ(obj.m_vPos, CVector2(1, 1));
}

// Without a view there is no pixel scale, so both moves are refused.
TEST(WaveObjWithoutViewTest, RefusesMovesItCannotConvert) {
    FakeWaveObj obj("Alone", kTypeObserver);
    obj.m_vPos = CVector2(1, 1);
    EXPECT_FALSE(obj.MoveBy(CSize(1, 1)));
    EXPECT_FALSE(obj.MoveHandleTo(1, CPoint(100, 100)));
    EXPECT_EQ(obj.m_vPos, CVector2(1, 1));
    (void)obj.ReportOutsideWorkbench(); // no view: the name label turns on all the same
    EXPECT_TRUE(obj.m_bShowName);
}

TEST_F(WaveObjTest, ResetRunEmptiesTheScriptPieces) {
    obj.m_strScriptBorder = "border(3) { x:=0; y:=t };";
    obj.m_strScriptBoundary = "onbdy(3) u=0;";
    obj.m_strScriptCoef = "+ 1";
    obj.m_strScriptPrelude = "temp:=1;";
    obj.ResetRun();
    EXPECT_TRUE(obj.m_strScriptBorder.empty());
    EXPECT_TRUE(obj.m_strScriptBoundary.empty());
    EXPECT_TRUE(obj.m_strScriptCoef.empty());
    EXPECT_TRUE(obj.m_strScriptPrelude.empty());
}

TEST_F(WaveObjTest, OutsideReportNamesTheObjectAndTurnsItsNameOn) {
    obj.m_strName = "Circle1";
    const kw::Failure failure = obj.ReportOutsideWorkbench();
    EXPECT_EQ(failure.messages(), std::vector<std::string>{"'Circle1' is outside the Workbench!"});
    EXPECT_EQ(failure.subjects(), std::vector<std::string>{"Circle1"});
    EXPECT_TRUE(obj.m_bShowName);
}

struct NormalizeCase {
    double angle;
    double normalized;
};

class NormalizeAngleTest : public ::testing::TestWithParam<NormalizeCase> {};

// Whole turns of 2 x 3.1415926535 are removed to land in [0, 2pi). For example, -0.5 becomes
// 5.783185307, and 7.0 loses one turn to 0.716814693. The free NormalizedAngle must match the
// member exactly.
TEST_P(NormalizeAngleTest, TakesWholeTurnsOffWithTheShortenedPi) {
    FakeWaveObj obj;
    obj.m_dAngle = GetParam().angle;
    obj.NormalizeAngle();
    EXPECT_NEAR(obj.m_dAngle, GetParam().normalized, 1e-12) << GetParam().angle;
    EXPECT_EQ(NormalizedAngle(GetParam().angle), obj.m_dAngle);
}

// 6.283185307 is exactly one shortened turn and comes out 0. For 1000, 159 turns are taken off,
// written as 318 half-turns.
INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizeAngleTest,
    ::testing::Values(NormalizeCase{-0.5, 5.783185307}, NormalizeCase{7.0, 0.716814693},
                      NormalizeCase{0.0, 0.0}, NormalizeCase{1.0, 1.0},
                      NormalizeCase{6.283185307, 0.0}, NormalizeCase{-7.0, 5.566370614},
                      NormalizeCase{13.0, 0.433629386},
                      // pi of the full precision is just above the shortened one.
                      NormalizeCase{-3.141592653589793, 3.141592653410207},
                      NormalizeCase{1000.0, 1000.0 - 318 * 3.1415926535}));

// A huge angle must come out finite, and NaN passes through as NaN.
TEST(NormalizeAngleTest, AbsurdAnglesDoNotOverflow) {
    const double big = NormalizedAngle(1e30);
    EXPECT_FALSE(std::isinf(big));
    EXPECT_TRUE(std::isnan(NormalizedAngle(std::nan(""))));
}

// The base record: selected, name, show name, valid, position, type, angle, colour.
TEST_F(WaveObjTest, SavesTheBaseRecordInFileOrder) {
    // Every field gets a value different from its default, so a missing or misordered field
    // changes the bytes.
    obj.m_bSelected = true;
    obj.m_strName = "Ob";
    obj.m_bShowName = false;
    obj.m_bValid = true;
    obj.m_vPos = CVector2(1.5, -2.0);
    obj.m_nType = 7;
    obj.m_dAngle = 0.25;
    obj.m_nColor = 5;
    obj.m_nTag = 99;
    std::vector<std::uint8_t> bytes;
    CArchive out(bytes);
    obj.Serialize(out);

    std::vector<std::uint8_t> expected;
    // Ints are four bytes, lowest first. Doubles are their eight raw bit bytes, lowest first.
    const auto putInt = [&](std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            expected.push_back(
                static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> (8 * i))));
    };
    const auto putDouble = [&](double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; ++i)
            expected.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    };
    // Flags are written as four-byte ints, 1 for true and 0 for false.
    putInt(1);
    // The name is one length byte followed by its characters.
    expected.insert(expected.end(), {2, 'O', 'b'});
    putInt(0);
    putInt(1);
    putDouble(1.5);
    putDouble(-2.0);
    putInt(7);
    putDouble(0.25);
    putInt(5);
    putInt(99); // the fake class's own field follows the base record
    EXPECT_EQ(bytes, expected);
}

TEST_F(WaveObjTest, LoadsTheBaseRecordAndTakesAnyNonZeroFlagAsTrue) {
    obj.m_bSelected = false;
    obj.m_strName = "Slit 3";
    obj.m_bShowName = true;
    obj.m_bValid = false;
    obj.m_vPos = CVector2(0.125, 2.75);
    obj.m_nType = 3;
    obj.m_dAngle = 1.25;
    obj.m_nColor = 6;
    obj.m_nTag = -4;
    std::vector<std::uint8_t> bytes;
    CArchive out(bytes);
    obj.Serialize(out);
    // The show-name flag saved as 1 is patched to 5: still true.
    const std::size_t showNameAt = 4 + 1 + obj.m_strName.size();
    ASSERT_EQ(bytes[showNameAt], 1);
    bytes[showNameAt] = 5;

    FakeWaveObj loaded;
    CArchive in(bytes, FakeFactory());
    loaded.Serialize(in);
    EXPECT_FALSE(loaded.m_bSelected);
    EXPECT_EQ(loaded.m_strName, "Slit 3");
    EXPECT_TRUE(loaded.m_bShowName);
    EXPECT_FALSE(loaded.m_bValid);
    EXPECT_EQ(loaded.m_vPos, CVector2(0.125, 2.75));
    EXPECT_EQ(loaded.m_nType, 3);
    EXPECT_EQ(loaded.m_dAngle, 1.25);
    EXPECT_EQ(loaded.m_nColor, 6);
    EXPECT_EQ(loaded.m_nTag, -4);
    // Reading must use up exactly the bytes writing produced, including the fake's own tag.
    EXPECT_EQ(in.Remaining(), 0u);
}

} // namespace
