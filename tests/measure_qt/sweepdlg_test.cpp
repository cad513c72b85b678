// Measure, Frequency Sweep on a real view: when it may be chosen, the dialog's first range, a
// refused range with its message on the dialog, a sweep that runs while the event loop stays
// free and ends in a plot and a CSV, Cancel; and the Listen controls of the observer panels,
// hidden where no sound can be made.

#include "view/viewfixture.h"

#include "measure/frequencysweep.h"
#include "measure/qt/listencontrols.h"
#include "measure/qt/measuredlg.h"
#include "measure/qt/measurepanels.h"
#include "measure/qt/sweepdlg.h"
#include "measure/qt/sweepplot.h"
#include "objects/waveobserver.h"
#include "objects/wavescreen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <initializer_list>
#include <numbers>
#include <string>

namespace {

class SweepDialogTest : public ViewFixture {
protected:
    void Open(const std::string& example) {
        LoadExample(example);
        doc->m_nAccuracy = 1;
        MakeView(500, 400);
        InstallMeasurePanels(*view);
    }

    CWaveObj* Named(const std::string& name) const {
        for (const auto& obj : doc->GetObjects()->Objects())
            if (obj->m_strName == name)
                return obj.get();
        ADD_FAILURE() << "no object " << name;
        return nullptr;
    }

    void SelectOnly(std::initializer_list<CWaveObj*> objects) {
        doc->GetObjects()->SetSelectedAll(false);
        for (CWaveObj* obj : objects)
            obj->m_bSelected = true;
    }

    /// Processes events until the dialog's sweep has ended (at most 60 s).
    static void WaitForSweep(CSweepDlg& dialog) {
        QElapsedTimer clock;
        clock.start();
        while (dialog.IsRunning() && clock.elapsed() < 60000)
            Wait(20);
    }
};

TEST_F(SweepDialogTest, OneSelectedObserverWhileEditing) {
    Open("doppler.wve");
    CWaveObj* source = Named("Spherical Wave1");
    CWaveObj* observer1 = Named("Observer1");
    CWaveObj* observer2 = Named("Observer2");
    const struct {
        const char* name;
        std::initializer_list<CWaveObj*> selection;
        bool enabled;
    } cases[] = {
        {"nothing", {}, false},
        {"a source", {source}, false},
        {"one observer", {observer1}, true},
        {"two observers", {observer1, observer2}, false},
        {"an observer and a source", {observer1, source}, false},
    };
    for (const auto& c : cases) {
        SelectOnly(c.selection);
        EXPECT_EQ(CanSweepFrequency(*view), c.enabled) << c.name;
    }
    // Not while a run goes on.
    SelectOnly({observer1});
    view->Execute(ViewCommand::Run);
    QElapsedTimer clock;
    clock.start();
    while (view->RunState() == 0 && clock.elapsed() < 20000)
        Wait(20);
    ASSERT_NE(view->RunState(), 0);
    EXPECT_FALSE(CanSweepFrequency(*view));
    view->Execute(ViewCommand::Stop);
    EXPECT_TRUE(CanSweepFrequency(*view));
}

TEST_F(SweepDialogTest, SweepsPlotsAndExports) {
    Open("point-source.wve");
    CSweepDlg dialog(*view, *Named("Observer1"));
    dialog.show();
    // Half and one and a half times the source's 1.5 Hz, held to the 2.5 Hz that a wave speed
    // of 0.5 m/s allows.
    EXPECT_EQ(dialog.FromEdit()->text(), "0.75");
    EXPECT_EQ(dialog.ToEdit()->text(), "2.25");
    EXPECT_EQ(dialog.StepsBox()->value(), SweepSettings::kDefaultSteps);
    EXPECT_FALSE(dialog.ExportButton()->isEnabled());

    // Out of what the source allows: refused, with the reason on the dialog.
    dialog.ToEdit()->setText("3");
    QTest::mouseClick(dialog.StartButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.IsRunning());
    EXPECT_TRUE(dialog.Message()->text().contains("between 0.05 Hz and 2.5 Hz"))
        << dialog.Message()->text().toStdString();

    dialog.FromEdit()->setText("1.4");
    dialog.ToEdit()->setText("1.6");
    dialog.StepsBox()->setValue(3);
    QTest::mouseClick(dialog.StartButton(), Qt::LeftButton);
    // The click returns at once; the sweep goes on while the event loop runs.
    EXPECT_TRUE(dialog.IsRunning());
    EXPECT_TRUE(dialog.Message()->text().isEmpty());
    EXPECT_FALSE(dialog.StartButton()->isEnabled());
    EXPECT_TRUE(dialog.CancelButton()->isEnabled());
    WaitForSweep(dialog);
    ASSERT_FALSE(dialog.IsRunning());
    ASSERT_EQ(dialog.Plot()->Points().size(), 3u);
    EXPECT_DOUBLE_EQ(dialog.Plot()->Points()[1].frequency, 1.5);
    EXPECT_EQ(dialog.Progress()->value(), dialog.Progress()->maximum());
    EXPECT_TRUE(dialog.ExportButton()->isEnabled());
    EXPECT_TRUE(dialog.Message()->text().isEmpty()) << dialog.Message()->text().toStdString();

    QTemporaryDir folder;
    const QString path = folder.filePath("sweep.csv");
    const kw::Result<void> written = dialog.ExportCsv(path);
    ASSERT_TRUE(written.ok()) << written.error();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), SweepCsv(dialog.Plot()->Points()));
    // The document itself never ran.
    EXPECT_EQ(view->GetExperiment(), nullptr);
    EXPECT_EQ(view->RunState(), 0);
}

TEST_F(SweepDialogTest, CancelEndsTheSweep) {
    Open("point-source.wve");
    CSweepDlg dialog(*view, *Named("Observer1"));
    dialog.show();
    dialog.StepsBox()->setValue(400);
    ASSERT_TRUE(dialog.StartSweep());
    Wait(50);
    QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    WaitForSweep(dialog);
    EXPECT_FALSE(dialog.IsRunning());
    EXPECT_LT(dialog.Plot()->Points().size(), 400u);
    EXPECT_EQ(dialog.Message()->text(), "The sweep was cancelled.");
    EXPECT_TRUE(dialog.StartButton()->isEnabled());
}

TEST_F(SweepDialogTest, ObserverPanelsHaveListenControlsHiddenWithoutSound) {
    Open("doppler.wve");
    SelectOnly({Named("Observer1")});
    view->Execute(ViewCommand::Plot);
    auto* panel = dynamic_cast<QtMeasurePanel*>(
        static_cast<CWaveObserver*>(Named("Observer1"))->m_pMeasureWnd.get());
    ASSERT_NE(panel, nullptr);
    CMeasureDlg* dialog = panel->Dialog();
    ASSERT_NE(dialog, nullptr);
    ListenControls* listen = dialog->Listen();
    ASSERT_NE(listen, nullptr);
    // The offscreen platform of the tests makes no sound: the controls are hidden and Listen
    // plays nothing.
    EXPECT_FALSE(ListenControls::Available());
    EXPECT_FALSE(listen->isVisible());
    EXPECT_FALSE(listen->isVisibleTo(dialog));
    listen->ListenButton()->setChecked(true);
    EXPECT_FALSE(listen->IsListening());
    EXPECT_EQ(listen->VolumeSlider()->value(), 50);
}

TEST_F(SweepDialogTest, ScreenPanelsHaveNoListenControls) {
    Open("smooth-and-coarse-slits.wve");
    SelectOnly({Named("Screen1")});
    view->Execute(ViewCommand::Plot);
    auto* panel = dynamic_cast<QtMeasurePanel*>(
        static_cast<CWaveScreen*>(Named("Screen1"))->m_pMeasureWnd.get());
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->Dialog(), nullptr);
    EXPECT_EQ(panel->Dialog()->Listen(), nullptr);
}

// The sweep's plot: the phase runs on along the sweep (no jump of 360 degrees between two
// neighbouring points) or, by choice, stays wrapped; the mouse over the plot shows the nearest
// point's values.
TEST(SweepPlot, PhaseUnwrapsByChoiceAndTheMouseReadsOutThePointUnderIt) {
    std::vector<SweepPoint> points;
    // The phase turns by -40 degrees per step from 95 degrees: it passes -180 once.
    for (int i = 0; i < 9; ++i) {
        const double phase = (95.0 - 40.0 * i) * std::numbers::pi / 180;
        points.push_back({1.0 + 0.1 * i, CVector2(std::cos(phase), std::sin(phase)) * (1 + i)});
    }
    SweepPlot plot;
    plot.resize(800, 400);
    plot.SetPoints(points, 1.0, 1.8);
    plot.show();
    EXPECT_TRUE(plot.PhaseUnwrapped());
    const std::vector<double> unwrapped = plot.PhaseDegrees();
    for (std::size_t i = 0; i < unwrapped.size(); ++i)
        EXPECT_NEAR(unwrapped[i], 95.0 - 40.0 * static_cast<double>(i), 1e-9) << i;
    plot.SetPhaseUnwrapped(false);
    const std::vector<double> wrapped = plot.PhaseDegrees();
    EXPECT_NEAR(wrapped[8], 95.0 - 320.0 + 360.0, 1e-9);
    for (const double degrees : wrapped) {
        EXPECT_GT(degrees, -180.0);
        EXPECT_LE(degrees, 180.0);
    }

    // The mouse at the middle of the plot: the point of 1.4 Hz.
    EXPECT_EQ(plot.HoverPoint(), -1);
    const QPointF middle(plot.width() / 2, plot.height() / 2);
    QMouseEvent move(QEvent::MouseMove, middle, plot.mapToGlobal(middle), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&plot, &move);
    ASSERT_EQ(plot.HoverPoint(), 4);
    EXPECT_TRUE(plot.PointText(4).contains("f = 1.4 Hz")) << plot.PointText(4).toStdString();
    EXPECT_TRUE(plot.PointText(4).contains("A = 5")) << plot.PointText(4).toStdString();
}

} // namespace
