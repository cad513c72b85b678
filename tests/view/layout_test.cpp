// The Workbench view while editing: layout, scroll ranges and steps, zoom about a point, the
// view state, snap, rulers, grid, painting and the enable and check rules of its commands.

#include "viewfixture.h"

#include "model/recordingcanvas.h"
#include "view/runbar.h"

#include <QLabel>
#include <QScrollBar>
#include <QStyleHints>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <tuple>

namespace {

// The grey level of an off-screen pixel at logical point (x, y), or -1 when it is not grey.
int GreyAt(const QImage& image, int x, int y) {
    // Off-screen images can carry a device pixel ratio above 1, so logical coordinates are scaled
    // and rounded to physical pixel indices; at ratio 2 the logical point (100, 370) reads pixel
    // (200, 740).
    const qreal ratio = image.devicePixelRatio();
    const QRgb pixel = image.pixel(qRound(x * ratio), qRound(y * ratio));
    // Only a pixel whose red, green and blue are equal counts as grey, so a tinted pixel can never
    // match an expected level such as 192 or 0.
    if (qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel))
        return -1;
    return qRed(pixel);
}

} // namespace

class ViewLayoutTest : public ViewFixture {};

TEST_F(ViewLayoutTest, ChildrenAndRectanglesFollowTheClassicFigures) {
    MakeView(500, 400);
    // The scroll bars' thickness comes from the platform style, so every expected rectangle below
    // is written in terms of e.
    const int e = view->ScrollBarExtent();
    EXPECT_GT(e, 0);
    // The drawing rectangle stops at the vertical scroll bar and at y = 379, which leaves a
    // 21-pixel strip (379 + 21 = 400) for the status label and the run bar.
    EXPECT_EQ(view->GetDrawingRect(), CRect(0, 0, 500 - e, 379));
    // With rulers shown, the Workbench rectangle starts 32 pixels in for the vertical ruler and
    // ends 24 pixels above the drawing rectangle's bottom (379 − 24 = 355) for the horizontal
    // ruler.
    EXPECT_EQ(view->GetWorkbenchRect(), CRect(32, 0, 500 - e, 355));
    EXPECT_EQ(view->Core().m_rcWorkbench, view->GetWorkbenchRect());
    EXPECT_EQ(view->StatusLabel()->geometry(), QRect(0, 379, 100, 21));
    EXPECT_EQ(view->GetRunBar()->geometry(), QRect(100, 379, 140, 21));
    // The horizontal scroll bar takes whatever the label (100) and run bar (140) leave, from x =
    // 240 up to the vertical bar, aligned to the widget's bottom edge.
    EXPECT_EQ(view->HorizontalScrollBar()->geometry(), QRect(240, 400 - e, 500 - e - 240, e));
    // The vertical bar stops e pixels short of the bottom, leaving the corner square between the
    // two bars.
    EXPECT_EQ(view->VerticalScrollBar()->geometry(), QRect(500 - e, 0, e, 400 - e));
    EXPECT_EQ(view->StatusText(), "Edit Objects");

    // Resizing lays everything out again.
    view->resize(640, 480);
    // The resize is delivered through the event loop before the new layout is checked.
    QApplication::processEvents();
    // Each extra pixel of the view goes to the Workbench: 480 − 21 − 24 = 435.
    EXPECT_EQ(view->GetWorkbenchRect(), CRect(32, 0, 640 - e, 435));
    EXPECT_EQ(view->Core().m_rcWorkbench, CRect(32, 0, 640 - e, 435));
    // The run bar stays glued to the bottom: 480 − 21 = 459.
    EXPECT_EQ(view->GetRunBar()->geometry(), QRect(100, 459, 140, 21));
}

TEST_F(ViewLayoutTest, RulersMoveTheWorldOriginAndResizeTheWorkbench) {
    MakeView(500, 400);
    const CRect withRulers = view->GetWorkbenchRect();
    // The world origin is the Workbench rectangle's bottom-left corner; world y grows upward while
    // device y grows downward.
    EXPECT_EQ(view->Core().WorldToDevice(CVector2(0, 0)), CPoint(32, 355));
    EXPECT_TRUE(view->GetCommandState(ViewCommand::Rulers).checked);

    view->Execute(ViewCommand::Rulers);
    EXPECT_FALSE(view->RulersShown());
    EXPECT_FALSE(view->GetCommandState(ViewCommand::Rulers).checked);
    const CRect without = view->GetWorkbenchRect();
    EXPECT_EQ(without, view->GetDrawingRect());
    EXPECT_EQ(without.Width(), withRulers.Width() + 32);
    EXPECT_EQ(without.Height(), withRulers.Height() + 24);
    // Without rulers the origin moves to the drawing rectangle's bottom-left corner, (0, 379).
    EXPECT_EQ(view->Core().WorldToDevice(CVector2(0, 0)), CPoint(0, 379));
    // At zoom 1 a metre is 100 pixels, so device x = 100 is exactly 1 m from the origin at x = 0.
    EXPECT_EQ(view->Core().DeviceToWorld(CPoint(100, 279)).x, 1.0);

    // The pixels: the ruler strip is gone, the Workbench background reaches the left edge.
    const QImage& image = view->RenderOffscreen();
    // y = 370 lay in the horizontal ruler strip (355 to 379) while rulers were shown; now it is
    // Workbench background grey.
    EXPECT_EQ(GreyAt(image, 100, 370), 192);
    view->Execute(ViewCommand::Rulers);
    const QImage& ruled = view->RenderOffscreen();
    EXPECT_EQ(GreyAt(ruled, 100, 355), 0) << "the horizontal ruler's line";
    EXPECT_EQ(GreyAt(ruled, 32, 100), 0) << "the vertical ruler's line";
}

TEST_F(ViewLayoutTest, ScrollRangesAtZoomOneAndFour) {
    struct Case {
        double zoom;
        bool rulers;
    };
    const Case cases[] = {{1, true}, {1, false}, {4, true}, {4, false}};
    MakeView(500, 400);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " rulers " << c.rulers);
        if (view->RulersShown() != c.rulers)
            view->Execute(ViewCommand::Rulers);
        doc->m_dZoom = c.zoom;
        // Deliberately out-of-range positions show that UpdateScrollBars clamps them: the
        // horizontal value to its maximum and the vertical value to its (negative) minimum.
        view->UpdateScrollBars(100000, -100000);
        const CRect rc = view->GetWorkbenchRect();
        // The Workbench is 400 by 300 pixels at zoom 1; the cast truncates to whole pixels after
        // scaling.
        const int width = static_cast<int>(400 * c.zoom);
        const int height = static_cast<int>(300 * c.zoom);
        QScrollBar* h = view->HorizontalScrollBar();
        QScrollBar* v = view->VerticalScrollBar();
        // At zoom 1 the 400-pixel Workbench fits, so the bar is disabled with an empty range; at
        // zoom 4 it is 1600 wide and the range is 1600 minus the rectangle's width.
        if (width > rc.Width()) {
            EXPECT_EQ(h->minimum(), 0);
            EXPECT_EQ(h->maximum(), width - rc.Width());
            EXPECT_EQ(h->value(), width - rc.Width()) << "kept within the range";
            EXPECT_TRUE(h->isEnabled());
        } else {
            EXPECT_EQ(h->minimum(), 0);
            EXPECT_EQ(h->maximum(), 0);
            EXPECT_EQ(h->value(), 0);
            EXPECT_FALSE(h->isEnabled());
        }
        if (height > rc.Height()) {
            // The vertical range runs from negative up to 0 because scrolling up the world moves
            // the logical origin upward; at zoom 4 with rulers the minimum is 355 − 1200 = −845.
            EXPECT_EQ(v->minimum(), rc.Height() - height);
            EXPECT_EQ(v->maximum(), 0);
            EXPECT_EQ(v->value(), rc.Height() - height);
            EXPECT_TRUE(v->isEnabled());
        } else {
            EXPECT_EQ(v->minimum(), 0);
            EXPECT_EQ(v->maximum(), 0);
            EXPECT_FALSE(v->isEnabled());
        }
    }
}

TEST_F(ViewLayoutTest, ScrollBarsStepByOnePixelAndSevenEighthsOfAPage) {
    MakeView(500, 400);
    // Zoom 4 gives both bars a range, starting from positions (0, 0).
    doc->m_dZoom = 4;
    view->UpdateScrollBars(0, 0);
    const CRect drawing = view->GetDrawingRect();
    QScrollBar* h = view->HorizontalScrollBar();
    QScrollBar* v = view->VerticalScrollBar();

    h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(h->value(), 1);
    h->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // The page step is seven eighths of the drawing rectangle (not the Workbench rectangle) in
    // integer division; a drawing width of 484, for example, pages by 3388 / 8 = 423.
    EXPECT_EQ(h->value(), 1 + drawing.Width() * 7 / 8);
    h->triggerAction(QAbstractSlider::SliderToMaximum);
    h->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // QAbstractSlider clamps a page step at the end of its range.
    EXPECT_EQ(h->value(), h->maximum()) << "not beyond the maximum";

    v->triggerAction(QAbstractSlider::SliderPageStepSub);
    // The vertical value starts at 0, its maximum, so only paging downward into negative values
    // can move it.
    EXPECT_EQ(v->value(), -(drawing.Height() * 7 / 8));
    v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(v->value(), -(drawing.Height() * 7 / 8) + 1);
    v->triggerAction(QAbstractSlider::SliderToMinimum);
    v->triggerAction(QAbstractSlider::SliderSingleStepSub);
    // A single step below the minimum is clamped just as the page step was.
    EXPECT_EQ(v->value(), v->minimum());

    // Logical pixels follow the scroll positions.
    EXPECT_EQ(view->ScrollPosition(), CPoint(h->maximum(), v->minimum()));
    // DeviceToLogical adds the scroll position to a widget point.
    EXPECT_EQ(view->DeviceToLogical(QPoint(10, 20)), CPoint(10 + h->maximum(), 20 + v->minimum()));
}

TEST_F(ViewLayoutTest, ZoomKeepsTheClickedWorldPointUnderTheCursor) {
    MakeView(500, 400);
    // A known title lets the zoom suffix be checked at the end of the test.
    doc->SetTitle("Untitled-1");
    // The device point stays put where the ranges allow it; near the far corner they do not.
    const CPoint presses[] = {{132, 155}, {250, 200}, {40, 340}};
    for (const CPoint device : presses) {
        SCOPED_TRACE(testing::Message() << "press at " << device.x << "," << device.y);
        // The logical point and its world position are taken before the zoom, so the world point
        // can be located again afterward.
        const CPoint logical = view->DeviceToLogical(QPoint(device.x, device.y));
        const CVector2 world = view->Core().DeviceToWorld(logical);
        // Zooming in is one step to the next power of two, here 1 to 2.
        view->ZoomAt(logical, false);
        EXPECT_EQ(doc->m_dZoom, 2.0);
        const CPoint after = view->Core().WorldToDevice(world);
        const CPoint origin = view->ScrollPosition();
        // For the press at (132, 155) the world point is (1 m, 2 m); at 200 pixels per metre its
        // logical x is 32 + 200 = 232, so the horizontal scroll must be 100 for it to stay at
        // device x 132.
        EXPECT_EQ(after.x - origin.x, device.x);
        EXPECT_EQ(after.y - origin.y, device.y);

        // Zooming out about the same place returns to zoom 1 with nothing to scroll.
        view->ZoomAt(view->DeviceToLogical(QPoint(device.x, device.y)), true);
        EXPECT_EQ(doc->m_dZoom, 1.0);
        // At zoom 1 the Workbench fits, so both ranges are empty and the origin returns to (0, 0).
        EXPECT_EQ(view->ScrollPosition(), CPoint(0, 0));
    }

    // Near the top-right corner the ranges stop the scroll: the origin sits at their ends.
    view->ZoomAt(view->DeviceToLogical(QPoint(420, 10)), false);
    EXPECT_EQ(view->ScrollPosition(),
              CPoint(view->HorizontalScrollBar()->maximum(), view->VerticalScrollBar()->minimum()));
    // A zoom counts as a change to the document, puts the percentage into the title and leaves a
    // view-state undo.
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetTitle(), "Untitled-1  ( 200% )");
    EXPECT_EQ(view->Core().m_undoKind, kUndoView);
}

TEST_F(ViewLayoutTest, ZoomStaysWithinOneEighthAndSixteen) {
    MakeView(500, 400);
    const CPoint p(100, 100);
    // Four steps go 1, 2, 4, 8, 16; a fifth one stays at the 16 upper limit.
    for (int i = 0; i < 4; ++i)
        view->ZoomAt(p, false);
    EXPECT_EQ(doc->m_dZoom, 16.0);
    view->ZoomAt(p, false);
    EXPECT_EQ(doc->m_dZoom, 16.0);
    // At 16 the Zoom In command selects the zoom-out tool.
    view->Execute(ViewCommand::ZoomIn);
    EXPECT_EQ(view->Tool(), kToolZoomOut);
    EXPECT_TRUE(view->GetCommandState(ViewCommand::ZoomOut).checked);
    EXPECT_TRUE(view->GetCommandState(ViewCommand::ZoomButton).checked);

    // Setting the zoom directly is enough here because the command state is read from the
    // document's zoom.
    doc->m_dZoom = 0.25;
    EXPECT_TRUE(view->GetCommandState(ViewCommand::ZoomOut).enabled);
    view->ZoomAt(p, true);
    EXPECT_EQ(doc->m_dZoom, 0.125);
    EXPECT_FALSE(view->GetCommandState(ViewCommand::ZoomOut).enabled);
    view->ZoomAt(p, true);
    EXPECT_EQ(doc->m_dZoom, 0.125);

    // At the lower limit Zoom In selects the zoom-in tool as usual.
    view->Execute(ViewCommand::ZoomIn);
    EXPECT_EQ(view->Tool(), kToolZoomIn);
}

TEST_F(ViewLayoutTest, ResetAndTheViewStateForUndo) {
    MakeView(500, 400);
    // Two steps from logical (300, 100) reach zoom 4 with a scroll position that is not the
    // origin.
    view->ZoomAt(CPoint(300, 100), false);
    view->ZoomAt(CPoint(300, 100), false);
    const CPoint zoomedOrigin = view->ScrollPosition();
    ASSERT_NE(zoomedOrigin, CPoint(0, 0));
    // A tool other than Select shows that Reset also returns to the Select tool.
    view->SetTool(kToolZoomIn);

    view->Execute(ViewCommand::Reset);
    EXPECT_EQ(doc->m_dZoom, 1.0);
    EXPECT_EQ(view->ScrollPosition(), CPoint(0, 0));
    EXPECT_EQ(view->Tool(), kToolSelect);
    EXPECT_EQ(view->Core().m_undoKind, kUndoView);

    // Undo swaps back to zoom 4 with its positions and ranges; a second swap redoes.
    view->SwapViewState();
    EXPECT_EQ(doc->m_dZoom, 4.0);
    EXPECT_EQ(view->ScrollPosition(), zoomedOrigin);
    // The range comes back with the zoom: at 4 the Workbench is 1600 pixels wide.
    EXPECT_EQ(view->HorizontalScrollBar()->maximum(), 1600 - view->GetWorkbenchRect().Width());
    view->SwapViewState();
    EXPECT_EQ(doc->m_dZoom, 1.0);
    EXPECT_EQ(view->ScrollPosition(), CPoint(0, 0));
}

TEST_F(ViewLayoutTest, ZoomButtonPressedTwiceQuicklyResets) {
    MakeView(500, 400);
    // A zoom other than 1 makes the reset by the second press visible.
    view->ZoomAt(CPoint(200, 200), false);
    // The first press selects the zoom tool and leaves the zoom; a second press within the
    // double-click interval resets the zoom and tool.
    view->Execute(ViewCommand::ZoomButton);
    EXPECT_EQ(view->Tool(), kToolZoomIn);
    EXPECT_EQ(doc->m_dZoom, 2.0);
    view->Execute(ViewCommand::ZoomButton);
    EXPECT_EQ(doc->m_dZoom, 1.0);
    EXPECT_EQ(view->Tool(), kToolSelect);

    // Presses further apart than the double-click time each select the zoom tool.
    Wait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20);
    view->Execute(ViewCommand::ZoomButton);
    EXPECT_EQ(view->Tool(), kToolZoomIn);
    EXPECT_EQ(doc->m_dZoom, 1.0);
}

TEST(ViewSnapTest, SnapsToTheNearestMultipleOfFiveTowardZero) {
    const std::pair<int, int> cases[] = {{7, 5}, {8, 10},  {12, 10}, {13, 15}, {-3, 0},
                                         {0, 0}, {-7, -5}, {-8, -5}, {-9, -5}, {402, 400}};
    // Each value is snapped on the x axis and the y axis separately, with the other coordinate 0.
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(CWaveView::SnapPoint(CPoint(in, 0)).x, out) << in;
        EXPECT_EQ(CWaveView::SnapPoint(CPoint(0, in)).y, out) << in;
    }
}

// Ruler labels and ticks for a 400-pixel Workbench rectangle showing 0 to 4 m.
struct RulerCase {
    const char* name;
    int distanceUnit;
    // Only labels drawn on the horizontal ruler's text row are collected into this list.
    std::vector<std::string> labels; ///< horizontal labels, left to right
    std::string caption;
    // The first minor tick is looked for at 32 plus this spacing.
    int minorSpacing;         ///< pixels between neighbouring ticks
    // When true the caption is expected at x = 2, otherwise somewhere right of the first label.
    bool captionAtLeft;       ///< the caption fits left of the first label
    int workbenchWidth = 400; ///< pixels at zoom 1, shown whole in the 400-pixel rectangle
};

// gtest calls this to print a parameter, so a failing case is shown by its name.
void PrintTo(const RulerCase& c, std::ostream* os) {
    *os << c.name;
}

class RulerTest : public ViewFixture, public testing::WithParamInterface<RulerCase> {};

TEST_P(RulerTest, TicksLabelsAndCaption) {
    const RulerCase& c = GetParam();
    // m_nUnit[0] selects the distance unit the ruler labels are written in.
    doc->m_units.m_nUnit[0] = c.distanceUnit;
    doc->m_sizeWorkbench.cx = c.workbenchWidth;
    // The zoom makes the whole Workbench exactly 400 pixels wide: 800 gives 0.5 and 1200 gives one
    // third.
    doc->m_dZoom = 400.0 / c.workbenchWidth;
    MakeView(500, 400);
    RecordingCanvas dc;
    // The Workbench occupies 400 by 300 pixels right of the 32-pixel vertical ruler; the drawing
    // rectangle adds the 24-pixel horizontal ruler strip below it.
    const CRect workbench(32, 0, 432, 300);
    const CRect drawing(0, 0, 432, 324);
    // The recording canvas keeps each drawing call as a string, so the test reads coordinates and
    // texts from those strings.
    view->DrawRulers(dc, workbench, drawing);

    std::vector<std::string> labels;
    std::string caption;
    int captionX = -1000, firstLabelX = 1000;
    for (const std::string& call : dc.CallsStartingWith("TextOut(")) {
        int x = 0, y = 0;
        char text[32] = {};
        // %31[^)] reads the text up to the closing parenthesis, at most 31 characters, so the
        // buffer of 32 always has room for its terminator.
        ASSERT_EQ(std::sscanf(call.c_str(), "TextOut(%d,%d,%31[^)])", &x, &y, text), 3) << call;
        if (y != 308)
            continue; // the vertical ruler
        // Numeric labels start with a digit or, when negative, a minus sign; anything else on the
        // row is the unit caption.
        if (!std::isdigit(static_cast<unsigned char>(text[0])) && text[0] != '-') {
            caption = text;
            captionX = x;
        } else {
            labels.push_back(text);
            firstLabelX = std::min(firstLabelX, x);
        }
    }
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(caption, c.caption);
    if (c.captionAtLeft)
        EXPECT_EQ(captionX, 2) << "room for the caption left of the first label";
    else
        EXPECT_GT(captionX, firstLabelX) << "the caption follows the first label";

    // Neighbouring ticks below the Workbench, the first minor one 4 pixels long.
    const std::string firstTick = "MoveTo(" + std::to_string(32 + c.minorSpacing) + ",300)";
    const auto& calls = dc.calls;
    const auto it = std::find(calls.begin(), calls.end(), firstTick);
    ASSERT_NE(it, calls.end()) << firstTick;
    EXPECT_EQ(*(it + 1), "LineTo(" + std::to_string(32 + c.minorSpacing) + ",304)");
    // A major tick at the origin, 8 pixels long.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "LineTo(32,308)"), calls.end());
    // The ruler strips are filled first.
    ASSERT_GE(calls.size(), 2u);
    // Both strips are filled in #c0c0c0, grey 192, before any tick or label is drawn over them.
    EXPECT_EQ(calls[0], "FillRect(32,300,432,324,#c0c0c0)");
    EXPECT_EQ(calls[1], "FillRect(0,0,32,324,#c0c0c0)");
}

INSTANTIATE_TEST_SUITE_P(
    Units, RulerTest,
    testing::Values(
        // Step 0.01 grows once to 0.05 m (5 pixels): labels every metre.
        RulerCase{"metres", 0, {"0", "1", "2", "3", "4"}, "m", 5, true},
        // 13.1 ft: step 0.1 grows to 0.5 ft (15 pixels apart), labels every 5 ft; the unit's
        // short caption fits left of them.
        RulerCase{"feet", 1, {"0", "5", "10"}, "ft", 15, true},
        // 400 cm: step 1 grows to 5 cm, labels every 100 cm.
        RulerCase{"centimetres", 2, {"0", "100", "200", "300", "400"}, "cm", 5, true},
        // Wider Workbenches read in plain metres too: 8 m in steps of 0.25 m, labels every
        // 2.5 m; 12 m in steps of 0.5 m, labels every 5 m.
        RulerCase{"eightMetres", 0, {"0", "2.5", "5", "7.5"}, "m", 13, true, 800},
        RulerCase{"twelveMetres", 0, {"0", "5", "10"}, "m", 17, true, 1200}),
    [](const testing::TestParamInfo<RulerCase>& info) { return info.param.name; });

TEST_F(ViewLayoutTest, VerticalRulerLabelsLeftOfTheWorkbench) {
    MakeView(500, 400);
    RecordingCanvas dc;
    // The same rectangles as in RulerTest, at zoom 1 in the default unit.
    view->DrawRulers(dc, CRect(32, 0, 432, 300), CRect(0, 0, 432, 324));
    std::vector<std::pair<std::string, int>> labels;
    for (const std::string& call : dc.CallsStartingWith("TextOut(")) {
        int x = 0, y = 0;
        char text[32] = {};
        std::sscanf(call.c_str(), "TextOut(%d,%d,%31[^)])", &x, &y, text);
        // Texts off the horizontal ruler's row belong to the vertical ruler.
        if (y != 308)
            labels.emplace_back(text, y);
    }
    // Each label is centred on its tick at 0, 1, 2 and 3 m (y = 300, 200, 100, 0).
    ASSERT_EQ(labels.size(), 4u);
    // The offset is measured from the first label and then required to be the same for every
    // label, each 100 pixels above the one before.
    const int halfHeight = 300 - labels[0].second;
    EXPECT_GT(halfHeight, 0);
    EXPECT_LT(halfHeight, 15);
    const std::vector<std::pair<std::string, int>> expected = {{"0", 300 - halfHeight},
                                                               {"1", 200 - halfHeight},
                                                               {"2", 100 - halfHeight},
                                                               {"3", 0 - halfHeight}};
    EXPECT_EQ(labels, expected);
    // Minor ticks run 4 pixels into the ruler, majors 8.
    const auto& calls = dc.calls;
    // The minor tick at 0.05 m (y = 295) starts 4 pixels left of the ruler line at x = 32; the
    // major one at 0.5 m (y = 250) starts 8 pixels left.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "MoveTo(28,295)"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "MoveTo(24,250)"), calls.end());
}

TEST_F(ViewLayoutTest, GridIsDottedGreyEveryTwentyLogicalPixels) {
    MakeView(500, 400);
    RecordingCanvas dc;
    view->DrawGrid(dc, CRect(32, 0, 432, 300));
    // The grid pen is dotted and grey 128.
    EXPECT_EQ(dc.calls.front(), "SelectPen(Dot,1,#808080)");
    // An opaque background makes the gaps of the dotted pen paint in #c0c0c0, which is why the
    // screen check below sees both greys along one line.
    EXPECT_NE(std::find(dc.calls.begin(), dc.calls.end(), "SetBackgroundTransparent(0)"),
              dc.calls.end());
    EXPECT_NE(std::find(dc.calls.begin(), dc.calls.end(), "SetBackgroundColour(#c0c0c0)"),
              dc.calls.end());
    // Verticals from x = 20 (32 / 20 = 1) to 420, horizontals from y = 0 to 300.
    EXPECT_EQ(dc.CallsStartingWith("MoveTo(").size(), 21u + 16u);
    EXPECT_NE(std::find(dc.calls.begin(), dc.calls.end(), "MoveTo(20,0)"), dc.calls.end());
    EXPECT_NE(std::find(dc.calls.begin(), dc.calls.end(), "LineTo(420,300)"), dc.calls.end());
    // Horizontal lines run to the rectangle's right edge at 432 and not only to the last vertical.
    EXPECT_NE(std::find(dc.calls.begin(), dc.calls.end(), "LineTo(432,300)"), dc.calls.end());

    // On screen: the grid lines alternate dark and background grey; between them all is grey.
    view->Execute(ViewCommand::Grid);
    EXPECT_TRUE(view->GetCommandState(ViewCommand::Grid).checked);
    const QImage& image = view->RenderOffscreen();
    bool dark = false, light = false;
    // Column 100 lies on a vertical grid line, column 110 between lines; rows divisible by 20 are
    // skipped because a horizontal line crosses column 110 there.
    for (int y = 60; y < 100; ++y) {
        dark = dark || GreyAt(image, 100, y) == 128;
        light = light || GreyAt(image, 100, y) == 192;
        if (y % 20 != 0) {
            EXPECT_EQ(GreyAt(image, 110, y), 192) << y;
        }
    }
    EXPECT_TRUE(dark && light);
}

TEST_F(ViewLayoutTest, PaintsBackgroundBorderAndObjects) {
    LoadExample("point-source.wve");
    MakeView(500, 400);
    const QImage& image = view->RenderOffscreen();
    const CRect rc = view->GetWorkbenchRect();
    // The Workbench's top edge is a black line at 3 m; above it and inside it is grey.
    const int top = rc.Height() - 300;
    EXPECT_EQ(GreyAt(image, 200, top), 0);
    EXPECT_EQ(GreyAt(image, 32 + 400, top + 50), 0) << "the right edge";
    EXPECT_EQ(GreyAt(image, 200, top + 10), 192);
    // The source at (1.5 m, 1.5 m) is drawn as a dark dot.
    const CPoint source = view->Core().WorldToDevice(CVector2(1.5, 1.5));
    EXPECT_NE(GreyAt(image, source.x, source.y), 192);

    // Scrolled, the same picture moves with the logical origin.
    doc->m_dZoom = 2;
    // The scroll position moves the picture by (−40, +30) on screen relative to its logical
    // coordinates.
    view->UpdateScrollBars(40, -30);
    const QImage& scrolled = view->RenderOffscreen();
    const CPoint moved = view->Core().WorldToDevice(CVector2(1.5, 1.5));
    EXPECT_NE(GreyAt(scrolled, moved.x - 40, moved.y + 30), 192);
}

TEST_F(ViewLayoutTest, CommandRulesWhileEditing) {
    MakeView(500, 400);
    struct Rule {
        ViewCommand command;
        bool enabled;
        bool checked;
    };
    // The table covers a fresh document while editing; only Stop is disabled among the run
    // commands.
    const Rule rules[] = {
        {ViewCommand::ZoomIn, true, false},
        {ViewCommand::ZoomOut, true, false},
        {ViewCommand::ZoomButton, true, false},
        {ViewCommand::Reset, true, false},
        {ViewCommand::Rulers, true, true},
        {ViewCommand::Grid, true, false},
        {ViewCommand::SnapToGrid, true, false},
        {ViewCommand::RunPause, true, false},
        {ViewCommand::Run, true, false},
        {ViewCommand::Pause, true, false},
        {ViewCommand::Step, true, false},
        {ViewCommand::Stop, false, false},
        {ViewCommand::Accuracy1, true, false},
        {ViewCommand::Accuracy2, true, true},
        {ViewCommand::Accuracy3, true, false},
        // The settings dialogs are not installed here.
        {ViewCommand::WorkbenchSize, false, false},
        {ViewCommand::Units, false, false},
        {ViewCommand::RunningDisplay, false, false},
        {ViewCommand::WaveSpeed, false, false},
    };
    for (const Rule& rule : rules) {
        const CommandState state = view->GetCommandState(rule.command);
        // The command is printed as a number so a failing row can be identified.
        EXPECT_EQ(state.enabled, rule.enabled) << static_cast<int>(rule.command);
        EXPECT_EQ(state.checked, rule.checked) << static_cast<int>(rule.command);
    }
    // SnapToGrid toggles, as Rulers and Grid do.
    view->Execute(ViewCommand::SnapToGrid);
    EXPECT_TRUE(view->SnapToGrid());
    EXPECT_TRUE(view->GetCommandState(ViewCommand::SnapToGrid).checked);

    // Stop and Pause do nothing while editing.
    view->Execute(ViewCommand::Stop);
    view->Execute(ViewCommand::Pause);
    // Run state 0 is editing; neither command leaves it.
    EXPECT_EQ(view->RunState(), 0);
    EXPECT_EQ(view->StatusText(), "Edit Objects");
    EXPECT_FALSE(view->GetRunBar()->IsButtonEnabled(kRunButtonStop));
    EXPECT_FALSE(view->GetRunBar()->IsButtonEnabled(kRunButtonPause));
    EXPECT_TRUE(view->GetRunBar()->IsButtonEnabled(kRunButtonRun));
    EXPECT_TRUE(view->GetRunBar()->IsButtonEnabled(kRunButtonStep));
}

TEST_F(ViewLayoutTest, SettingsDialogsRunWhenInstalled) {
    MakeView(500, 400);
    int opened = 0;
    // An installed dialog is any callable taking the view; returning true stands for OK.
    view->SetSettingsDialog(ViewCommand::WorkbenchSize, [&](CWaveView& v) {
        ++opened;
        v.GetDocument()->m_sizeWorkbench = CSize(1000, 800);
        return true;
    });
    // Returning false stands for Cancel.
    view->SetSettingsDialog(ViewCommand::WaveSpeed, [&](CWaveView&) {
        ++opened;
        return false;
    });
    EXPECT_TRUE(view->GetCommandState(ViewCommand::WorkbenchSize).enabled);
    view->Execute(ViewCommand::WorkbenchSize);
    EXPECT_EQ(opened, 1);
    // The larger Workbench can be scrolled at once.
    EXPECT_EQ(view->HorizontalScrollBar()->maximum(), 1000 - view->GetWorkbenchRect().Width());
    EXPECT_TRUE(view->VerticalScrollBar()->isEnabled());

    view->Execute(ViewCommand::WaveSpeed);
    EXPECT_EQ(opened, 2);
    EXPECT_FALSE(doc->IsModified()) << "Cancel changes nothing";
}

TEST_F(ViewLayoutTest, EveryExampleOpensAndPaints) {
    int opened = 0;
    // KW_EXAMPLES_DIR names the examples folder for the build.
    for (const auto& entry : std::filesystem::directory_iterator(KW_EXAMPLES_DIR)) {
        if (entry.path().extension() != ".wve")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        // The old view is destroyed before the document it was made for is replaced.
        view.reset();
        doc = std::make_unique<CWaveDoc>(WaveObjectFactory());
        ASSERT_TRUE(LoadWaveDocFile(*doc, entry.path()).ok());
        MakeView(500, 400);
        const QImage& image = view->RenderOffscreen();
        // The off-screen picture covers the drawing rectangle in physical pixels.
        EXPECT_EQ(image.size(),
                  QSize(view->GetDrawingRect().Width(), view->GetDrawingRect().Height()) *
                      image.devicePixelRatio());
        EXPECT_TRUE(messages.messages.empty());
        ++opened;
    }
    // The test is skipped rather than passed when the folder holds no experiments.
    if (opened == 0)
        GTEST_SKIP() << "no example experiments";
}

// A view whose drag state a test can set, as the Select tool does on a press.
class DraggingView : public CWaveView {
public:
    using CWaveView::CWaveView;
    // m_nDragMode is the view's own drag state, written here as the Select tool would on a press.
    void SetDragMode(int mode) { m_nDragMode = mode; }
};

TEST_F(ViewLayoutTest, DragOutsideTheWorkbenchScrollsTowardTheCursor) {
    // Zoom 4 gives both bars ranges, and the starting position (100, −100) leaves room to scroll
    // either way.
    doc->m_dZoom = 4;
    DraggingView dragging(doc.get());
    dragging.resize(500, 400);
    dragging.show();
    QApplication::processEvents();
    dragging.UpdateScrollBars(100, -100);
    const CRect rc = dragging.GetWorkbenchRect();
    struct Case {
        int mode;
        QPoint cursor;
        bool more;
        CPoint scroll;
    };
    // Each idle step scrolls by one pixel toward the cursor, and only in a move or handle drag; no
    // drag and marquee drags report no further work.
    const Case cases[] = {
        {kDragNone, QPoint(rc.right + 5, 100), false, {0, 0}},
        {kDragMarquee, QPoint(rc.right + 5, 100), false, {0, 0}},
        {kDragMove, QPoint(200, 100), true, {0, 0}},
        {kDragMove, QPoint(rc.right + 5, 100), true, {1, 0}},
        {kDragHandle, QPoint(rc.left - 5, rc.bottom + 3), true, {-1, 1}},
        {kDragMove, QPoint(200, -4), true, {0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << " at " << c.cursor.x() << "," << c.cursor.y());
        dragging.SetDragMode(c.mode);
        QCursor::setPos(dragging.mapToGlobal(c.cursor));
        // QCursor::setPos may be ignored on some platforms, and the cases cannot run without a
        // real cursor position.
        if (dragging.mapFromGlobal(QCursor::pos()) != c.cursor)
            GTEST_SKIP() << "the platform does not move the cursor";
        const CPoint before = dragging.ScrollPosition();
        // OnIdleStep reports whether it wants to be called again.
        EXPECT_EQ(dragging.OnIdleStep(), c.more);
        const CPoint after = dragging.ScrollPosition();
        EXPECT_EQ(after.x - before.x, c.scroll.x);
        EXPECT_EQ(after.y - before.y, c.scroll.y);
    }
    // The drag mode is cleared so the view is destroyed out of any drag.
    dragging.SetDragMode(kDragNone);
}

TEST_F(ViewLayoutTest, WidgetShowsTheOffscreenPictureAndFillsTheCorner) {
    LoadExample("point-source.wve");
    MakeView(500, 400);
    // grab renders the whole widget including the scroll bars; converting to RGB32 makes pixels
    // compare with qRgb values.
    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = shown.devicePixelRatio();
    auto at = [&](int x, int y) { return shown.pixel(qRound(x * ratio), qRound(y * ratio)); };
    const CPoint source = view->Core().WorldToDevice(CVector2(1.5, 1.5));
    EXPECT_EQ(at(200, 100), qRgb(192, 192, 192));
    EXPECT_NE(at(source.x, source.y), qRgb(192, 192, 192)) << "the source dot";
    // (100, 355) lies on the horizontal ruler's line at the Workbench's bottom edge.
    EXPECT_EQ(at(100, 355), qRgb(0, 0, 0)) << "the ruler line";
    const int e = view->ScrollBarExtent();
    // The corner square sits between the two scroll bars; its centre is e / 2 in from the right
    // and bottom edges.
    EXPECT_EQ(at(500 - e / 2, 400 - e / 2), qRgb(192, 192, 192)) << "the corner square";
}

TEST_F(ViewLayoutTest, RulersAtAFittedZoomMarkTheTrueLengths) {
    // At 137 % a metre is 137 pixels: the major ticks every half metre and the labels every
    // metre lie at the rounded pixels of their lengths.
    doc->m_dZoom = 1.37;
    MakeView(500, 400);
    RecordingCanvas dc;
    view->DrawRulers(dc, CRect(32, 0, 432, 300), CRect(0, 0, 432, 324));
    std::vector<int> majors;
    for (const std::string& call : dc.CallsStartingWith("LineTo(")) {
        int x = 0, y = 0;
        // Only lines ending at y = 308 are the 8-pixel major ticks.
        if (std::sscanf(call.c_str(), "LineTo(%d,%d)", &x, &y) == 2 && y == 308)
            majors.push_back(x);
    }
    std::vector<int> expected;
    // Ticks go every half metre while they fit in 400 pixels: 2.5 m is 342.5 pixels, 3 m would be
    // 411; lround takes halves away from zero, so 68.5 becomes 69 and the ticks fall at 32, 101,
    // 169, 238, 306 and 375.
    for (double metres = 0; metres * 137 <= 400; metres += 0.5)
        expected.push_back(32 + static_cast<int>(std::lround(metres * 137)));
    EXPECT_EQ(majors, expected);
    std::vector<std::string> labels;
    for (const std::string& call : dc.CallsStartingWith("TextOut(")) {
        int x = 0, y = 0;
        char text[32] = {};
        if (std::sscanf(call.c_str(), "TextOut(%d,%d,%31[^)])", &x, &y, text) == 3 && y == 308 &&
            std::isdigit(static_cast<unsigned char>(text[0])))
            labels.push_back(text);
    }
    // 3 m would lie at 411 pixels, beyond the 400-pixel rectangle, so the labels stop at 2.
    EXPECT_EQ(labels, (std::vector<std::string>{"0", "1", "2"}));
}
