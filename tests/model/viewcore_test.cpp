/*
 * Checks how CViewCore turns document settings into a scale between world metres and device
 * pixels, and how it maps points both ways. The fixture's view holds a pointer to the fixture's
 * document, so each test edits m_dZoom, m_dWorldScale or m_sizeWorkbench on the document and reads
 * the effect straight from the view. The expected values give 100 pixels per metre at zoom 1 and
 * world scale 0.02, growing linearly with both. The world extent is the truncated zoomed Workbench
 * size divided by that scale. Later tests cover a view without a document, the message sink and
 * text measuring.
 */
#include "model/recordingcanvas.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class ViewCoreTest : public ::testing::Test {
protected:
    // Declared before the view, so it is constructed first and its address is valid when the view
    // takes it.
    CWaveDoc doc{ObjectFactory()};
    CViewCore view{&doc};
};

TEST_F(ViewCoreTest, NewDocumentShowsOneHundredPixelsPerMetreAndFourByThreeMetres) {
    EXPECT_DOUBLE_EQ(view.PixelsPerMetre(), 100.0);
    EXPECT_DOUBLE_EQ(view.PixelsToMetres(250), 2.5);
    EXPECT_EQ(view.MetresToPixels(2.5), 250);
    // Seeded with 9 so the check proves GetWorldExtent writes the minimum rather than leaving it
    // as it was.
    CVector2 vMin(9, 9);
    CVector2 vMax;
    view.GetWorldExtent(vMin, vMax);
    EXPECT_EQ(vMin, CVector2(0, 0));
    EXPECT_DOUBLE_EQ(vMax.x, 4.0);
    EXPECT_DOUBLE_EQ(vMax.y, 3.0);
}

TEST_F(ViewCoreTest, ZoomScalesPixelsButNotTheWorldExtent) {
    doc.m_dZoom = 2.0;
    EXPECT_DOUBLE_EQ(view.PixelsPerMetre(), 200.0);
    EXPECT_EQ(view.MetresToPixels(1.0), 200);
    CVector2 vMin;
    CVector2 vMax;
    view.GetWorldExtent(vMin, vMax);
    EXPECT_DOUBLE_EQ(vMax.x, 4.0);
    EXPECT_DOUBLE_EQ(vMax.y, 3.0);
    // Seeded with -1 so each output is shown to be written.
    int l = -1, r = -1, t = -1, b = -1;
    view.GetWorkbenchExtent(l, r, t, b);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(r, 800);
    // The top is negative because y grows upward: 300 pixels of height times zoom 2 gives -600.
    EXPECT_EQ(t, -600);
    EXPECT_EQ(b, 0);
}

TEST_F(ViewCoreTest, WorkbenchExtentTruncatesTheZoomedSize) {
    doc.m_dZoom = 0.125;
    doc.m_sizeWorkbench = CSize(403, 301); // 50.375 and 37.625 pixels
    int l, r, t, b;
    view.GetWorkbenchExtent(l, r, t, b);
    EXPECT_EQ(r, 50);
    EXPECT_EQ(t, -37); // towards zero, not -38
    CVector2 vMin;
    CVector2 vMax;
    view.GetWorldExtent(vMin, vMax);
    // The extent comes from the truncated pixels, 50 and 37, at 100 x 0.125 = 12.5 pixels per
    // metre, and not from the exact 403 by 301 size.
    EXPECT_DOUBLE_EQ(vMax.x, 50 / 12.5);
    EXPECT_DOUBLE_EQ(vMax.y, 37 / 12.5);
}

TEST_F(ViewCoreTest, WorldScaleEntersThePixelsPerMetre) {
    doc.m_dWorldScale = 0.01;
    // Half the usual world scale of 0.02 halves the 100 pixels per metre, so the 400-pixel
    // Workbench spans 400 / 50 = 8 metres.
    EXPECT_DOUBLE_EQ(view.PixelsPerMetre(), 50.0);
    CVector2 vMin;
    CVector2 vMax;
    view.GetWorldExtent(vMin, vMax);
    EXPECT_DOUBLE_EQ(vMax.x, 8.0);
}

struct RoundCase {
    double metres;
    int pixels;
};

class MetresToPixelsTest : public ViewCoreTest, public ::testing::WithParamInterface<RoundCase> {};

// At 100 pixels per metre, 0.125 m is 12.5 pixels and rounds to 13, -0.125 m rounds to -13, and
// 0.124 m gives 12.4, which rounds to 12.
TEST_P(MetresToPixelsTest, RoundsHalfAwayFromZero) {
    EXPECT_EQ(view.MetresToPixels(GetParam().metres), GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(Cases, MetresToPixelsTest,
                         ::testing::Values(RoundCase{0.125, 13}, RoundCase{-0.125, -13},
                                           RoundCase{0.124, 12}, RoundCase{-0.124, -12},
                                           RoundCase{0.004, 0}, RoundCase{-0.004, 0},
                                           RoundCase{0.0, 0}, RoundCase{3.0, 300},
                                           RoundCase{-3.0, -300}));

TEST_F(ViewCoreTest, AbsurdWorldValuesStayWithinIntegerRange) {
    // Values far past the int range are clamped instead of wrapping, and NaN maps to 0.
    const int far = view.MetresToPixels(1e300);
    const int nearNegative = view.MetresToPixels(-1e300);
    EXPECT_GT(far, 1000000);
    EXPECT_LT(nearNegative, -1000000);
    // This holds only if the clamp stays at least 1000 below the largest int.
    EXPECT_GT(far + 1000, far); // room left for offsets
    EXPECT_EQ(view.MetresToPixels(std::nan("")), 0);
}

TEST_F(ViewCoreTest, WorldOriginSitsAtTheRulerEdge) {
    view.m_rcWorkbench = CRect(32, 0, 432, 300); // rulers shown
    // Device x is the Workbench left edge plus metres times 100, and device y is the bottom edge
    // minus metres times 100: (1, 0.5) gives 32 + 100 = 132 and 300 - 50 = 250.
    EXPECT_EQ(view.WorldToDevice(CVector2(0, 0)), CPoint(32, 300));
    EXPECT_EQ(view.WorldToDevice(CVector2(4, 3)), CPoint(432, 0));
    EXPECT_EQ(view.WorldToDevice(CVector2(1, 0.5)), CPoint(132, 250));
    view.m_rcWorkbench = CRect(0, 0, 400, 300); // rulers hidden
    EXPECT_EQ(view.WorldToDevice(CVector2(0, 0)), CPoint(0, 300));
}

TEST_F(ViewCoreTest, DeviceToWorldInvertsTheScreenMapping) {
    doc.m_dZoom = 2.0;
    view.m_rcWorkbench = CRect(32, 0, 832, 600);
    // At zoom 2 there are 200 pixels per metre: (232 - 32) / 200 = 1.0 and (600 - 500) / 200 =
    // 0.5.
    const CVector2 w = view.DeviceToWorld(CPoint(232, 500));
    EXPECT_DOUBLE_EQ(w.x, 1.0);
    EXPECT_DOUBLE_EQ(w.y, 0.5); // y up: 100 pixels above the bottom edge
    EXPECT_EQ(view.WorldToDevice(w), CPoint(232, 500));
    // A pixel off the metre grid still comes back to itself after the round trip.
    EXPECT_EQ(view.WorldToDevice(view.DeviceToWorld(CPoint(33, 1))), CPoint(33, 1));
}

TEST_F(ViewCoreTest, PrintingMapsWithoutRulerOffsetAndWithNegativeY) {
    view.m_rcWorkbench = CRect(32, 0, 432, 300);
    view.m_bPrinting = true;
    // When printing, m_rcWorkbench is ignored: x is metres times 100 and y is minus that, so (1,
    // 1) lands at (100, -100).
    EXPECT_EQ(view.WorldToDevice(CVector2(1, 1)), CPoint(100, -100));
    EXPECT_EQ(view.WorldToDevice(CVector2(0, 0)), CPoint(0, 0));
    // Both -12.5-pixel coordinates round away from zero to -13.
    EXPECT_EQ(view.WorldToDevice(CVector2(-0.125, 0.125)), CPoint(-13, -13));
    const CVector2 w = view.DeviceToWorld(CPoint(250, -150));
    EXPECT_DOUBLE_EQ(w.x, 2.5);
    EXPECT_DOUBLE_EQ(w.y, 1.5);
}

TEST(ViewCoreWithoutDocumentTest, UsesTheNewDocumentSettings) {
    // Without a document the view falls back to zoom 1 and the 400 by 300 Workbench, giving the
    // same numbers as a new document.
    const CViewCore view;
    EXPECT_DOUBLE_EQ(view.GetZoom(), 1.0);
    EXPECT_DOUBLE_EQ(view.PixelsPerMetre(), 100.0);
    CVector2 vMin;
    CVector2 vMax;
    view.GetWorldExtent(vMin, vMax);
    EXPECT_DOUBLE_EQ(vMax.x, 4.0);
    EXPECT_DOUBLE_EQ(vMax.y, 3.0);
    int l, r, t, b;
    view.GetWorkbenchExtent(l, r, t, b);
    EXPECT_EQ(r, 400);
    EXPECT_EQ(t, -300);
}

TEST(ViewCoreMessagesTest, MessagesGoToTheSinkAndAreDroppedWithoutOne) {
    CViewCore view;
    // With m_pMessages unset, ShowMessage returns without effect.
    view.ShowMessage("lost"); // no sink: nothing happens
    CollectingMessageSink sink;
    view.m_pMessages = &sink;
    view.ShowMessage("There are no objects!");
    EXPECT_EQ(sink.messages, std::vector<std::string>{"There are no objects!"});
}

TEST(ViewCoreMeasureTest, MeasuresInTheGivenFontAndRestoresTheCanvasFont) {
    RecordingCanvas canvas;
    CViewCore view;
    view.m_pMeasureCanvas = &canvas;
    LogFont big;
    big.lfHeight = -40;
    big.lfFaceName = "Courier";
    // The recorded calls show the given font selected for the measurement and then the Arial -16
    // font selected again afterwards.
    const CSize measured = view.MeasureText("Wave", big);
    EXPECT_EQ(measured, ApproximateTextExtent("Wave", big)); // the recording canvas's metric
    // The result differs from the default font's size, so the given font reached the measurement.
    EXPECT_NE(measured, ApproximateTextExtent("Wave", LogFont()));
    const std::vector<std::string> expected = {"SelectFont(Courier,-40)", "SelectFont(Arial,-16)"};
    EXPECT_EQ(canvas.calls, expected);
}

TEST(ViewCoreMeasureTest, WithoutCanvasMeasuresApproximately) {
    const CViewCore view;
    LogFont font;
    font.lfHeight = -20;
    // With no measure canvas, the view uses ApproximateTextExtent directly.
    EXPECT_EQ(view.MeasureText("abc", font), ApproximateTextExtent("abc", font));
}

TEST(ApproximateTextExtentTest, GrowsWithTextAndFontHeight) {
    LogFont font;
    font.lfHeight = -20;
    const CSize one = ApproximateTextExtent("a", font);
    const CSize ten = ApproximateTextExtent("abcdefghij", font);
    EXPECT_GE(one.cy, 20);
    EXPECT_LE(one.cy, 24);
    // Each character is about 0.55 of the height wide: 0.55 x 20 = 11, and ten characters measure
    // exactly ten times one.
    EXPECT_NEAR(one.cx, 11, 1); // about 0.55 of the height
    EXPECT_EQ(ten.cx, 10 * one.cx);
    EXPECT_EQ(ten.cy, one.cy);

    LogFont positive = font;
    positive.lfHeight = 20;
    // The sign of lfHeight does not matter, and a height of 0 measures as 16.
    EXPECT_EQ(ApproximateTextExtent("abc", positive), ApproximateTextExtent("abc", font));
    LogFont unset = font;
    unset.lfHeight = 0;
    LogFont sixteen = font;
    sixteen.lfHeight = -16;
    EXPECT_EQ(ApproximateTextExtent("abc", unset), ApproximateTextExtent("abc", sixteen));
}

TEST(ApproximateTextExtentTest, EmptyLineMeasuresAsOneBlankAndCharactersNotBytes) {
    const LogFont font;
    // An empty line measures like one blank, so it never has zero width.
    EXPECT_EQ(ApproximateTextExtent("", font), ApproximateTextExtent(" ", font));
    EXPECT_GT(ApproximateTextExtent("", font).cx, 0);
    // Each two-byte UTF-8 sequence counts as one character, so these five bytes measure like three
    // letters.
    EXPECT_EQ(ApproximateTextExtent("\xC3\xA9t\xC3\xA9", font), ApproximateTextExtent("ete", font));
}

} // namespace
