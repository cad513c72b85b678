// The view at zooms that are no powers of two (a fit to the window): the zoom tools' steps,
// hit tests, moves and handle drags, the fit itself and the view's own fit that leaves the
// document unmodified.

#include "toolsfixture.h"

#include "objects/waveplane.h"

#include <QScrollBar>

#include <cmath>

TEST(NextZoom, StepsToTheNextPowerOfTwoAboveOrBelow) {
    const struct {
        double zoom;
        bool out;
        double next;
    } cases[] = {
        {1.37, false, 2},
        {1.37, true, 1},
        {2, false, 4},
        {2, true, 1},
        {1, false, 2},
        {1, true, 0.5},
        {0.2, true, 0.125},
        {0.2, false, 0.25},
        {0.125, true, 0.125},
        {10, false, 16},
        {16, false, 16},
        {16, true, 8},
        {15.99, true, 8},
        {3.999, false, 4},
        {0.126, true, 0.125},
        // A zoom within rounding noise of a power of two is that power.
        {2 * (1 + 1e-13), false, 4},
        {2 * (1 - 1e-13), true, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CWaveView::NextZoom(c.zoom, c.out), c.next) << c.zoom << (c.out ? " out" : " in");
}

class FractionalZoomTest : public ToolsFixture {
protected:
    void SetZoom(double zoom) {
        doc->m_dZoom = zoom;
        view->UpdateScrollBars(0, 0);
    }
    /// Within one pixel at the current zoom.
    void ExpectNearPixel(CVector2 actual, CVector2 expected) const {
        const double pixel = 1 / view->Core().PixelsPerMetre();
        EXPECT_NEAR(actual.x, expected.x, pixel);
        EXPECT_NEAR(actual.y, expected.y, pixel);
    }
};

TEST_F(FractionalZoomTest, ClicksMovesAndHandlesHitTheirObjectsAtZoom137) {
    SetZoom(1.37);
    // 1 m is 137 pixels; the 500 x 400 view shows about 3.4 m by 2.6 m.
    CWaveObj* a = AddSphere(0.7, 0.6);
    CWaveObj* b = AddSphere(2.3, 1.9);
    ASSERT_NE(a, b);
    ExpectNearPixel(a->m_vPos, CVector2(0.7, 0.6));
    ExpectNearPixel(b->m_vPos, CVector2(2.3, 1.9));

    // Click empty space, then each source: it is hit where it is drawn.
    Click(At(1.5, 1.2));
    EXPECT_FALSE(a->m_bSelected || b->m_bSelected);
    Click(At(a->m_vPos.x, a->m_vPos.y));
    EXPECT_TRUE(a->m_bSelected);
    EXPECT_FALSE(b->m_bSelected);
    Click(At(b->m_vPos.x, b->m_vPos.y));
    EXPECT_TRUE(b->m_bSelected);
    EXPECT_FALSE(a->m_bSelected);

    // A drag moves it by the world distance of the drag, within a pixel.
    const CVector2 from = b->m_vPos;
    Drag(At(from.x, from.y), At(from.x - 0.5, from.y - 0.4));
    ExpectNearPixel(b->m_vPos, CVector2(from.x - 0.5, from.y - 0.4));

    // A plane's end handle follows the mouse.
    view->Execute(ViewCommand::ToolPlane);
    Drag(At(0.5, 1.5), At(1.5, 1.5));
    auto* plane = dynamic_cast<CWavePlane*>(Object(Objects().GetCount() - 1));
    ASSERT_NE(plane, nullptr);
    ASSERT_TRUE(plane->m_bSelected);
    const CVector2 end2 = plane->m_vEnd2;
    Press(At(end2.x, end2.y) + QPoint(2, -1));
    ASSERT_EQ(view->CurrentDragMode(), kDragHandle);
    DragTo(At(1.8, 2.0));
    Release(At(1.8, 2.0));
    ExpectNearPixel(plane->m_vEnd2, CVector2(1.8, 2.0));
}

TEST_F(FractionalZoomTest, DeviceAndWorldAgreeWithinHalfAPixelAtAnyZoom) {
    for (double zoom : {0.137, 0.3, 1.37, 2.873456, 11.1}) {
        SCOPED_TRACE(zoom);
        SetZoom(zoom);
        const double k = view->Core().PixelsPerMetre();
        EXPECT_DOUBLE_EQ(k, zoom * 100);
        for (const CVector2 v : {CVector2(0.31, 0.17), CVector2(1.234, 2.5), CVector2(3.9, 2.9)}) {
            const CPoint p = view->Core().WorldToDevice(v);
            const CVector2 back = view->Core().DeviceToWorld(p);
            EXPECT_LE(std::abs(back.x - v.x) * k, 0.5 + 1e-9);
            EXPECT_LE(std::abs(back.y - v.y) * k, 0.5 + 1e-9);
        }
        // The zoomed Workbench is the whole pixels of 400 x 300 times the zoom.
        int l = 0, r = 0, t = 0, b = 0;
        view->Core().GetWorkbenchExtent(l, r, t, b);
        EXPECT_EQ(r, static_cast<int>(400 * zoom));
        EXPECT_EQ(-t, static_cast<int>(300 * zoom));
    }
}

TEST_F(FractionalZoomTest, TheFitFillsTheWorkbenchRectangleWithoutScrolling) {
    struct Case {
        QSize view;
        bool rulers;
    };
    for (const Case& c : {Case{{500, 400}, true}, Case{{1200, 500}, true}, Case{{700, 900}, false},
                          Case{{4000, 3000}, true}, Case{{60, 70}, true}}) {
        SCOPED_TRACE(testing::Message() << c.view.width() << "x" << c.view.height());
        view->resize(c.view);
        if (view->RulersShown() != c.rulers)
            view->Execute(ViewCommand::Rulers);
        view->Execute(ViewCommand::FitWorkbench);
        const double zoom = doc->m_dZoom;
        EXPECT_GE(zoom, CWaveView::kMinZoom);
        EXPECT_LE(zoom, CWaveView::kMaxZoom);
        int l = 0, r = 0, t = 0, b = 0;
        view->Core().GetWorkbenchExtent(l, r, t, b);
        const CRect rc = view->GetWorkbenchRect();
        if (zoom < CWaveView::kMaxZoom && zoom > CWaveView::kMinZoom) {
            EXPECT_LE(r, rc.Width());
            EXPECT_LE(-t, rc.Height());
            EXPECT_TRUE(r >= rc.Width() - 1 || -t >= rc.Height() - 1) << r << " " << -t;
            EXPECT_FALSE(view->HorizontalScrollBar()->isEnabled());
            EXPECT_FALSE(view->VerticalScrollBar()->isEnabled());
        }
    }
    // A tiny window stops at the smallest zoom.
    EXPECT_EQ(doc->m_dZoom, CWaveView::kMinZoom) << "60 x 70 needs less than 0.125";
}

TEST_F(FractionalZoomTest, TheViewsOwnFitLeavesTheDocumentUnmodifiedUntilTheUserZooms) {
    doc->SetTitle("fit.wve");
    doc->SetModifiedFlag(false);
    view->SetAutoFit(true);
    const double fitted = doc->m_dZoom;
    EXPECT_NE(fitted, 1.0);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->m_storedZoom, 1.0);
    EXPECT_EQ(doc->GetTitle(), "fit.wve  ( " + FormatZoomPercent(fitted) + "% )");

    // A resize fits again; the zoom the file had stays stored.
    view->resize(800, 600);
    QApplication::processEvents();
    EXPECT_GT(doc->m_dZoom, fitted);
    EXPECT_EQ(doc->m_storedZoom, 1.0);
    EXPECT_FALSE(doc->IsModified());

    // The zoom tool is the user's choice: the document is modified and saves its zoom.
    ASSERT_GT(doc->m_dZoom, 1.0);
    ASSERT_LT(doc->m_dZoom, 2.0);
    view->Execute(ViewCommand::ZoomIn);
    Click(At(1, 1));
    EXPECT_EQ(doc->m_dZoom, 2.0);
    EXPECT_FALSE(view->AutoFit());
    EXPECT_FALSE(doc->m_storedZoom.has_value());
    EXPECT_TRUE(doc->IsModified());
    view->resize(500, 400);
    QApplication::processEvents();
    EXPECT_EQ(doc->m_dZoom, 2.0);
}

TEST_F(FractionalZoomTest, ZoomOutIsOfferedDownToTheSmallestZoom) {
    for (const auto& [zoom, enabled] : {std::pair{0.2, true}, {0.13, true}, {0.125, false}}) {
        SetZoom(zoom);
        EXPECT_EQ(view->GetCommandState(ViewCommand::ZoomOut).enabled, enabled) << zoom;
    }
}
