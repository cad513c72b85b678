// The lesson as a teacher gives it from the gallery on a 1920 x 1080 screen, driven with real
// mouse events: the double slit's screen panel opens docked beside the fitted Workbench and
// shows the whole screen, its Theory draws the near-field curve where the Huygens-Fresnel sum
// puts the maxima, and a second example keeps the first window maximised.
#include "app/childframe.h"
#include "app/mainframe.h"
#include "field/experiment.h"
#include "measure/huygens_oracle.h"
#include "measure/measurerecord.h"
#include "measure/qt/measuredlg.h"
#include "measure/qt/measurepanels.h"
#include "measure/qt/measureplot.h"
#include "measure/screentheory.h"
#include "objects/wavescreen.h"
#include "view/waveview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>

namespace {

void WaitUntil(const std::function<bool()>& done, int milliseconds = 120000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

/// The main window on a 1920 x 1080 screen.
class LessonTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame.show();
        frame.setWindowState(Qt::WindowNoState);
        frame.resize(1920, 1080);
        QApplication::setActiveWindow(&frame);
        QApplication::processEvents();
    }
    void TearDown() override {
        for (CChildFrame* c : frame.Children())
            c->CloseWithoutAsking();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frame.close();
    }

    CWaveObj* Named(CChildFrame* child, const std::string& name) {
        for (const auto& obj : child->GetDocument()->GetObjects()->Objects())
            if (obj->m_strName == name)
                return obj.get();
        ADD_FAILURE() << "no object " << name;
        return nullptr;
    }

    /// Clicks the world point v in child's view with the left button.
    static void Click(CChildFrame* child, CVector2 v) {
        CWaveView* view = child->GetView();
        const CPoint logical = view->Core().WorldToDevice(v);
        const CPoint scroll = view->ScrollPosition();
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier,
                          QPoint(logical.x - scroll.x, logical.y - scroll.y));
        QApplication::processEvents();
    }

    /// Selects a screen by clicking its middle and opens its panel with Measure, Plot.
    CMeasureDlg* PlotScreen(CChildFrame* child, const std::string& name) {
        auto* screen = dynamic_cast<CWaveScreen*>(Named(child, name));
        if (!screen)
            return nullptr;
        Click(child, screen->m_vPos);
        EXPECT_TRUE(screen->m_bSelected) << "the click selects the screen";
        frame.CommandAction(ViewCommand::Plot)->trigger();
        QApplication::processEvents();
        auto* panel = dynamic_cast<QtMeasurePanel*>(screen->m_pMeasureWnd.get());
        return panel ? panel->Dialog() : nullptr;
    }

    /// Step: the field is constructed and shown paused.
    static void Step(CChildFrame* child) {
        CWaveView* view = child->GetView();
        view->Execute(ViewCommand::Step);
        WaitUntil([view] { return view->RunState() == kPaused && view->GetExperiment(); });
        ASSERT_EQ(view->RunState(), kPaused);
        QApplication::processEvents();
    }

    CMainFrame frame;
};

TEST_F(LessonTest, TheDoubleSlitsScreenPanelOpensDockedBesideTheWorkbenchAndShowsTheWholeScreen) {
    CChildFrame* child = frame.OpenExample("double-slit.wve");
    ASSERT_NE(child, nullptr);
    QApplication::processEvents();
    ASSERT_TRUE(child->isMaximized());
    CMeasureDlg* panel = PlotScreen(child, "Screen1");
    ASSERT_NE(panel, nullptr);
    QApplication::processEvents();

    // Docked at the right, in the room the 4:3 Workbench leaves in a 16:9 window.
    QDockWidget* dock = panel->Dock();
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(dock->isVisible());
    EXPECT_FALSE(dock->isFloating());
    EXPECT_EQ(frame.dockWidgetArea(dock), Qt::RightDockWidgetArea);
    EXPECT_GE(dock->width(), 450) << "a plot readable from the back of a room";
    EXPECT_LE(dock->width(), frame.width() / 2);
    EXPECT_GE(dock->height(), frame.height() / 2);
    // The Workbench, fitted into the rest, still shows whole and keeps most of its height.
    CWaveView* view = child->GetView();
    int l = 0, r = 0, t = 0, b = 0;
    view->Core().GetWorkbenchExtent(l, r, t, b);
    const CRect workbench = view->GetWorkbenchRect();
    EXPECT_LE(r - l, workbench.Width());
    EXPECT_LE(b - t, workbench.Height());
    EXPECT_GE(b - t, 0.9 * workbench.Height());
    // At least 12 points.
    EXPECT_GE(panel->font().pointSizeF(), CMeasureDlg::kMinimumPointSize);
    EXPECT_GE(panel->Plot()->font().pointSizeF(), CMeasureDlg::kMinimumPointSize);

    Step(child);
    const MeasureRecord& record = panel->Record();
    ASSERT_GT(record.SampleCount(), 0);
    // The plot covers the screen's whole length, with no scroll bar.
    EXPECT_FALSE(panel->HistoryBar()->isVisible());
    EXPECT_EQ(record.ScrollPosition(), 0);
    EXPECT_NEAR(record.ScreenColumn(record.ScreenLength()), record.PlotWidth(), 1);
    EXPECT_EQ(record.ScreenColumn(0), 0);
    EXPECT_GE(record.PlotWidth(), 300);
    if (const char* folder = std::getenv("KW_SCREENSHOT_DIR"))
        EXPECT_TRUE(frame.grab().save(QDir(folder).filePath("lesson-double-slit-panel.png")));
}

TEST_F(LessonTest, TheDoubleSlitsTheoryShowsTheNearFieldCurveWithTheHuygensFresnelMaxima) {
    CChildFrame* child = frame.OpenExample("double-slit.wve");
    ASSERT_NE(child, nullptr);
    CMeasureDlg* panel = PlotScreen(child, "Screen1");
    ASSERT_NE(panel, nullptr);
    Step(child);
    QTest::mouseClick(panel->TheoryButton(), Qt::LeftButton);
    QApplication::processEvents();

    const MeasureRecord& record = panel->Record();
    ASSERT_TRUE(record.Theory().ok) << record.Theory().message;
    const SlitTheory& theory = record.Theory().theory;
    // The example's openings span 0.9 m, 2.1 m before the screen: too close for the far field.
    EXPECT_EQ(theory.law, TheoryLaw::NearField);
    EXPECT_NEAR(theory.spacing, 0.75, 1e-9) << "the centre spacing, not the wall";
    const QString text = panel->TheoryLabel()->text();
    EXPECT_TRUE(panel->TheoryLabel()->isVisible());
    EXPECT_TRUE(text.contains("d = 0.75 m")) << text.toStdString();
    EXPECT_TRUE(text.contains("Near field")) << text.toStdString();
    ASSERT_FALSE(record.TheoryCurve().empty()) << "the overlay is drawn";

    // The curve's central and first maxima against the Huygens-Fresnel sum, sampled finely.
    const int n = record.SampleCount();
    std::vector<double> positions(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        positions[static_cast<std::size_t>(i)] = record.ScreenLength() * i / n;
    const std::vector<CurveMaximum> shown = FindMaxima(positions, record.TheoryCurve(), 0.2);
    std::vector<double> fine, sum;
    for (double s = 0; s <= record.ScreenLength(); s += 0.001) {
        fine.push_back(s);
        sum.push_back(HuygensIntensity(theory, theory.ScreenPoint(s), 200));
    }
    const std::vector<CurveMaximum> exact = FindMaxima(fine, sum, 0.2);
    ASSERT_GE(exact.size(), 3u);
    // The central maximum is the strongest; the first ones its neighbours.
    std::size_t centre = 0;
    for (std::size_t k = 0; k < exact.size(); ++k)
        if (exact[k].value > exact[centre].value)
            centre = k;
    ASSERT_GT(centre, 0u);
    ASSERT_LT(centre + 1, exact.size());
    for (const std::size_t k : {centre - 1, centre + 1}) {
        const double expected = exact[k].position - exact[centre].position;
        const CurveMaximum* near = NearestMaximum(shown, exact[k].position, 0.2);
        const CurveMaximum* middle = NearestMaximum(shown, exact[centre].position, 0.2);
        ASSERT_NE(near, nullptr);
        ASSERT_NE(middle, nullptr);
        EXPECT_NEAR(near->position - middle->position, expected, 0.03 * std::abs(expected));
    }
    if (const char* folder = std::getenv("KW_SCREENSHOT_DIR"))
        EXPECT_TRUE(frame.grab().save(QDir(folder).filePath("lesson-double-slit-theory.png")));
}

TEST_F(LessonTest, OpeningASecondExampleKeepsTheFirstMaximisedAndFitted) {
    CChildFrame* first = frame.OpenExample("double-slit.wve");
    ASSERT_NE(first, nullptr);
    QApplication::processEvents();
    ASSERT_TRUE(first->isMaximized());
    const double zoom = first->GetDocument()->m_dZoom;
    CChildFrame* second = frame.OpenExample("doppler.wve");
    ASSERT_NE(second, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(second->isMaximized());
    EXPECT_GT(second->GetDocument()->m_dZoom, 2.0) << "fitted, not 101 % in a corner";
    frame.MdiArea()->setActiveSubWindow(first);
    QApplication::processEvents();
    EXPECT_TRUE(first->isMaximized());
    EXPECT_DOUBLE_EQ(first->GetDocument()->m_dZoom, zoom);
}

} // namespace
