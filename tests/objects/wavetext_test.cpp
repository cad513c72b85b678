/*
 * Tests for CWaveText, the text label: its defaults, how SplitLines breaks text into lines, how
 * the box is measured, zoom, handles, hit testing, moving, drawing and saving. TextTest points the
 * view at a MeasuringCanvas, so every measurement uses the fixed widths given in the class
 * comment. Drawing is checked against the call list of a RecordingCanvas. Saving is checked byte
 * by byte: a label ends with a 60-byte font record, and ReadTail reads that record back through a
 * second CArchive.
 */
#include "objects/wavetext.h"

#include "model/recordingcanvas.h"
#include "model/wavedoc.h"
#include "objects_b_fixture.h"
#include "objects_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// With the test metric at height 16: "A" 12 pixels wide, "B" 10, a blank 4, lines 20 high.
class TextTest : public ObjectsTest {
protected:
    // Runs the base set-up first, then routes all label measurement through the fixture's
    // MeasuringCanvas.
    void SetUp() override {
        ObjectsTest::SetUp();
        view.m_pMeasureCanvas = &measure;
    }
    // The text is assigned after CreateAt, so a test that reads m_rcText straight away first calls
    // UpdateDevicePoints, as TextBox does.
    std::unique_ptr<CWaveText> Make(const std::string& text, CPoint topLeft = {10, 20}) {
        auto t = std::make_unique<CWaveText>();
        EXPECT_TRUE(t->CreateAt(&view, topLeft));
        t->m_strName = text;
        return t;
    }
    // Outlives every label a test makes; the zoom test reads and clears its usedHeights list of
    // requested font heights.
    MeasuringCanvas measure;
};

// A label built without CreateAt or a view still carries these constructor values.
TEST_F(TextTest, NewLabelDefaults) {
    CWaveText t;
    EXPECT_EQ(t.m_nType, 9);
    EXPECT_EQ(t.m_nColor, 0);
    EXPECT_EQ(t.m_strName, "Text");
    EXPECT_EQ(t.m_nAlign, 0);
    EXPECT_EQ(t.m_lfFont.lfHeight, -16);
    EXPECT_EQ(t.m_lfFont.lfWeight, 400);
    EXPECT_EQ(t.m_lfFont.lfOutPrecision, 3);
    EXPECT_EQ(t.m_lfFont.lfClipPrecision, 2);
    EXPECT_EQ(t.m_lfFont.lfQuality, 1);
    EXPECT_EQ(t.m_lfFont.lfPitchAndFamily, 0x22);
    EXPECT_EQ(t.m_lfFont.lfFaceName, "Arial");
    EXPECT_STREQ(t.GetClassName(), "CWaveText");
}

// The text given to SplitLines and the lines it must return.
struct SplitCase {
    std::string text;
    std::vector<std::string> lines;
};

class TextSplit : public ::testing::TestWithParam<SplitCase> {};

// "\r\n" is one break, and a lone "\r" or "\n" is one break each, so "A\n\rB" has an empty middle
// line. A break at the very end adds no empty last line ("A\r\n" gives {"A"}, "\r\r\n" gives two
// empty lines). Empty text gives no lines.
TEST_P(TextSplit, BreaksAtEveryKindOfLineEnd) {
    EXPECT_EQ(CWaveText::SplitLines(GetParam().text), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextSplit,
    ::testing::Values(SplitCase{"", {}}, SplitCase{"A", {"A"}}, SplitCase{"A\r\nB", {"A", "B"}},
                      SplitCase{"A\r\n\r\nB", {"A", "", "B"}}, SplitCase{"A\rB", {"A", "B"}},
                      SplitCase{"A\nB", {"A", "B"}}, SplitCase{"A\r\n", {"A"}},
                      SplitCase{"A\n\rB", {"A", "", "B"}}, SplitCase{"\r\r\n", {"", ""}},
                      SplitCase{"\r\nA", {"", "A"}}));

// A text and the box size it must produce from the top-left corner (10, 20).
struct BoxCase {
    std::string text;
    CSize size;
};

class TextBox : public TextTest, public ::testing::WithParamInterface<BoxCase> {};

// Worked case "AB\nB": the lines measure 12 + 10 = 22 and 10, so the width is 22, and two lines of
// 20 give 40. For "B\r\n\r\n" SplitLines gives {"B", ""}, so the box is 10 by 40.
TEST_P(TextBox, IsTheWidestLineByTheSumOfTheLines) {
    auto t = Make(GetParam().text);
    t->UpdateDevicePoints();
    EXPECT_EQ(t->m_rcText, CRect(10, 20, 10 + GetParam().size.cx, 20 + GetParam().size.cy));
}

INSTANTIATE_TEST_SUITE_P(Texts, TextBox,
                         ::testing::Values(BoxCase{"A", {12, 20}},
                                           // A blank line is measured as one blank.
                                           BoxCase{"A\r\n\r\nB", {12, 60}},
                                           BoxCase{"B\r\n\r\n", {10, 40}}, BoxCase{"\r\n", {4, 20}},
                                           BoxCase{"AB\nB", {22, 40}},
                                           // Nothing to measure: a box of 8 by 8.
                                           BoxCase{"", {8, 8}}));

// At zoom 2 each of the three lines is measured with height -32. The box doubles to 24 by 120,
// while m_lfFont keeps -16, which is the value that gets saved.
TEST_F(TextTest, ZoomScalesTheFontButNotTheSavedHeight) {
    // The factory returns no object; nothing is loaded in this test.
    CWaveDoc doc([](std::string_view) { return std::unique_ptr<CWaveObj>(); });
    view.SetDocument(&doc);
    auto t = Make("A\r\n\r\nB");
    doc.m_dZoom = 2;
    measure.usedHeights.clear();
    t->UpdateDevicePoints();
    EXPECT_EQ(t->m_rcText.Width(), 24);
    EXPECT_EQ(t->m_rcText.Height(), 120);
    EXPECT_EQ(measure.usedHeights, (std::vector<int>{-32, -32, -32}));
    EXPECT_EQ(t->m_lfFont.lfHeight, -16);

    // The zoomed height is truncated: -16 * 1.3 = -20.8 becomes -20.
    doc.m_dZoom = 1.3;
    EXPECT_EQ(t->GetZoomedFont().lfHeight, -20);
    // Detaches the local document before it is destroyed, so the view keeps no pointer to it.
    view.SetDocument(nullptr);
}

// Handles 1 to 8 run from the top-left corner around the box: corners and edge midpoints, where 16
// = (10 + 22) / 2 and 50 = (20 + 80) / 2. Handle 9 is out of range and gives (0, 0).
TEST_F(TextTest, HandlesSitOnTheCornersAndEdgeMidpoints) {
    auto t = Make("A\r\n\r\nB"); // box (10, 20)-(22, 80)
    const std::array<CPoint, 8> expected{CPoint{10, 20}, {16, 20}, {22, 20}, {22, 50},
                                         CPoint{22, 80}, {16, 80}, {10, 80}, {10, 50}};
    ASSERT_EQ(t->GetHandleCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(t->GetHandle(i + 1), expected[i]) << "handle " << i + 1;
    EXPECT_EQ(t->GetHandle(9), CPoint(0, 0));
}

// The box is closed at the top and left and open at the right and bottom: (21, 79) hits, but x =
// 22 or y = 80 misses. When the handle flag is true the result is 0 even on a corner.
TEST_F(TextTest, HitTestCoversTheBoxAndNeverAHandle) {
    auto t = Make("A\r\n\r\nB"); // box (10, 20)-(22, 80)
    EXPECT_NE(t->HitTest({10, 20}, false), 0);
    EXPECT_NE(t->HitTest({21, 79}, false), 0);
    EXPECT_EQ(t->HitTest({22, 50}, false), 0);
    EXPECT_EQ(t->HitTest({15, 80}, false), 0);
    EXPECT_EQ(t->HitTest({10, 20}, true), 0);
    EXPECT_EQ(t->GetHandleCursor(1), HandleCursor::Arrow);
}

// A device offset of (-500, -500) moves m_vTopLeft by (-5, +5): 100 pixels per unit, with y
// growing upward. Moving back by (480, 500) leaves the box's left edge at 10 - 20 = -10.
TEST_F(TextTest, MovesAnywhereButIgnoresHandles) {
    auto t = Make("A");
    const CVector2 start = t->m_vTopLeft;
    EXPECT_TRUE(t->MoveBy({-500, -500}));
    EXPECT_NEAR(t->m_vTopLeft.x, start.x - 5, 1e-12);
    EXPECT_NEAR(t->m_vTopLeft.y, start.y + 5, 1e-12);
    EXPECT_TRUE(t->MoveBy({480, 500}));
    EXPECT_EQ(t->m_rcText.TopLeft(), CPoint(-10, 20));

    const CVector2 before = t->m_vTopLeft;
    t->MoveHandleTo(5, {200, 200});
    EXPECT_EQ(t->m_vTopLeft, before);
    EXPECT_FALSE(t->IntersectsRect({-1000, -1000, 1000, 1000}));
    EXPECT_TRUE(Check(*t, {0, 0}, {4, 3}));
    EXPECT_EQ(t->m_vPos, CVector2(0, 0));
}

// Even while running and not valid, the label draws its whole unsplit text once in its box, using
// its colour, font and alignment. The second SelectFont puts the canvas font back afterwards.
TEST_F(TextTest, DrawsInEveryStateWithItsFontColourAndAlignment) {
    auto t = Make("A\r\n\r\nB");
    t->m_nColor = static_cast<int>(Rgb(0x12, 0x34, 0x56));
    t->m_nAlign = 2;
    t->m_bValid = false;
    view.m_runState = kRunning;
    RecordingCanvas dc;
    t->Draw(dc);
    EXPECT_EQ(dc.calls, (std::vector<std::string>{"SetBackgroundTransparent(1)",
                                                  "SetTextColour(#123456)", "SelectFont(Arial,-16)",
                                                  "DrawText(10,20,22,80,2,A\r\n\r\nB)",
                                                  "SelectFont(Arial,-16)"}));
}

// Selected while editing, the one-line box (10, 20)-(22, 40) is drawn and then one InvertRect per
// handle.
TEST_F(TextTest, SelectedLabelShowsEightHandlesWhileEditing) {
    auto t = Make("A");
    t->m_bSelected = true;
    t->m_nAlign = 1;
    RecordingCanvas dc;
    t->Draw(dc);
    EXPECT_EQ(dc.CallsStartingWith("DrawText"),
              std::vector<std::string>{"DrawText(10,20,22,40,1,A)"});
    EXPECT_EQ(dc.CallsStartingWith("InvertRect").size(), 8u);
}

/// The font record as it lies in the last 60 bytes of a saved label.
struct FontBytes {
    // Height, width, two further values, and weight, in the order they are written.
    std::array<std::int32_t, 5> ints;
    // Italic, underline, strike-out, one more byte, then the four values the defaults test checks
    // as 3, 2, 1 and 0x22.
    std::array<std::uint8_t, 8> flags;
    // The face name, padded with zero bytes to 32.
    std::array<std::uint8_t, 32> face;
};

// 5 * 4 + 8 + 32 = 60 bytes. This relies on the font record being the last thing a label writes.
FontBytes ReadTail(const std::vector<std::uint8_t>& bytes) {
    CArchive ar(std::span<const std::uint8_t>(bytes).last(60), {});
    FontBytes f{};
    for (auto& v : f.ints)
        v = ar.ReadInt();
    ar.ReadBytes(f.flags);
    ar.ReadBytes(f.face);
    return f;
}

// The 36 bytes in front of the font (96 - 60) hold two vectors of 16 bytes each and a 4-byte
// alignment. "Café" is stored in an eight-bit form, with the accented letter as the single byte
// 0xE9.
TEST_F(TextTest, SerializeRoundTripWritesTheFontAsSixtyBytes) {
    auto t = Make("Hello\r\nWorld");
    t->m_nAlign = 1;
    t->m_nColor = static_cast<int>(Rgb(1, 2, 3));
    t->m_lfFont.lfHeight = -20;
    t->m_lfFont.lfWidth = 3;
    t->m_lfFont.lfWeight = 700;
    t->m_lfFont.lfItalic = 1;
    t->m_lfFont.lfStrikeOut = 1;
    t->m_lfFont.lfFaceName = "Café";
    const std::vector<std::uint8_t> bytes = SaveObject(*t);

    const FontBytes f = ReadTail(bytes);
    EXPECT_EQ(f.ints, (std::array<std::int32_t, 5>{-20, 3, 0, 0, 700}));
    EXPECT_EQ(f.flags, (std::array<std::uint8_t, 8>{1, 0, 1, 0, 3, 2, 1, 0x22}));
    std::array<std::uint8_t, 32> face{'C', 'a', 'f', 0xE9};
    EXPECT_EQ(f.face, face);

    // Before the font: top-left corner, the reserved (0, 0) and the alignment.
    CArchive ar(std::span<const std::uint8_t>(bytes).last(96), {});
    EXPECT_EQ(ar.ReadVector(), t->m_vTopLeft);
    EXPECT_EQ(ar.ReadVector(), CVector2(0, 0));
    EXPECT_EQ(ar.ReadInt(), 1);

    auto loaded = LoadObject<CWaveText>(bytes);
    EXPECT_EQ(loaded->m_lfFont, t->m_lfFont);
    EXPECT_EQ(loaded->m_strName, "Hello\r\nWorld");
    EXPECT_EQ(loaded->m_vTopLeft, t->m_vTopLeft);
    EXPECT_EQ(loaded->m_nAlign, 1);
    EXPECT_EQ(loaded->m_nColor, static_cast<int>(Rgb(1, 2, 3)));
    EXPECT_EQ(loaded->m_nType, 9);
}

// Only 31 characters are written, so byte 31 of the field stays zero and the stored name always
// ends inside the field.
TEST_F(TextTest, FaceNamesAreCutToThirtyOneCharacters) {
    auto t = Make("A");
    t->m_lfFont.lfFaceName = std::string(40, 'x');
    const std::vector<std::uint8_t> bytes = SaveObject(*t);
    const FontBytes f = ReadTail(bytes);
    EXPECT_EQ(f.face[30], 'x');
    EXPECT_EQ(f.face[31], 0);
    EXPECT_EQ(LoadObject<CWaveText>(bytes)->m_lfFont.lfFaceName, std::string(31, 'x'));
}

// A face name that cannot be written in eight bits is replaced by "Arial" when saved.
TEST_F(TextTest, AFaceWithoutAnEightBitFormIsSavedAsArial) {
    auto t = Make("A");
    t->m_lfFont.lfFaceName = "\xe5\xae\x8b\xe4\xbd\x93"; // two CJK characters
    EXPECT_EQ(LoadObject<CWaveText>(SaveObject(*t))->m_lfFont.lfFaceName, "Arial");
}

// Builds a label record by hand in the saved order: base record, top-left, reserved vector,
// alignment, font values, flags, then the face. With a zero at byte 4 the name is "YYYY"; without
// one all 32 bytes are read, one more than saving ever writes.
TEST_F(TextTest, ReadingAFaceStopsAtTheFirstNulOrTheFieldEnd) {
    for (const bool terminated : {true, false}) {
        std::vector<std::uint8_t> bytes;
        CArchive out(bytes);
        WriteBaseRecord(out, 9);
        out.WriteVector({1, 2});
        out.WriteVector({0, 0});
        out.WriteInt(0);
        for (int v : {-16, 0, 0, 0, 400})
            out.WriteInt(v);
        const std::array<std::uint8_t, 8> flags{0, 0, 0, 0, 3, 2, 1, 0x22};
        out.WriteBytes(flags);
        std::array<std::uint8_t, 32> face;
        face.fill('Y');
        if (terminated) {
            face[4] = 0;
            face[5] = 'Z'; // after the end: ignored
        }
        out.WriteBytes(face);
        auto t = LoadObject<CWaveText>(bytes);
        EXPECT_EQ(t->m_lfFont.lfFaceName, terminated ? "YYYY" : std::string(32, 'Y'));
    }
}

} // namespace
