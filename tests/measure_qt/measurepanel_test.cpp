// The Measure panel windows on a real Workbench view: the Plot command and its rule, one panel
// per detector, what a run records and the cursor reads, the channel boxes, resizing and the
// history scroll bar, closing and deleting, the focus rule between documents and CSV export.

#include "view/viewfixture.h"

#include "field/experiment.h"
#include "measure/measurecsv.h"
#include "measure/qt/measuredlg.h"
#include "measure/qt/measurepanels.h"
#include "measure/qt/measureplot.h"
#include "objects/waveobserver.h"
#include "objects/waveplane.h"
#include "objects/wavescreen.h"
#include "objects/waveslit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <numbers>
#include <string>
#include <sys/stat.h>

namespace {

/// Deletes the windows that asked to be deleted later.
void FlushDeletes() {
    // Runs pending deleteLater requests at once; without it a widget scheduled for deletion would
    // stay alive until the test returned to an event loop, so QPointer checks would still see it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/// Pixels of exactly colour c in a picture.
int CountPixels(const QImage& image, QRgb c) {
    // Compares only the RGB bits, so alpha is ignored; anti-aliased edge pixels blended with the
    // background do not match exactly, which makes the counts a lower bound on a curve's length.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xffffff) == (c & 0xffffff) ? 1 : 0;
    return count;
}

// Converts a std::string to a QString, so numbers formatted by CUnitSystem can be compared with
// label text.
QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

/// A view with the panel layer installed on an example experiment at accuracy 1.
class MeasurePanelTest : public ViewFixture {
protected:
    // Sets the accuracy after loading, so the file's own value does not apply, and installs the
    // panel layer once the view exists because it is given that view.
    void Open(const std::string& example) {
        LoadExample(example);
        doc->m_nAccuracy = 1;
        MakeView(500, 400);
        InstallMeasurePanels(*view);
    }

    // Returns the first object with that exact name; when none matches it records a non-fatal
    // failure and returns nullptr, which the caller then receives.
    CWaveObj* Named(const std::string& name) const {
        for (const auto& obj : doc->GetObjects()->Objects())
            if (obj->m_strName == name)
                return obj.get();
        ADD_FAILURE() << "no object " << name;
        return nullptr;
    }

    // Clears every selection first, so a selection left over from an earlier case does not carry
    // over; an empty list leaves nothing selected.
    void SelectOnly(std::initializer_list<CWaveObj*> objects) {
        doc->GetObjects()->SetSelectedAll(false);
        for (CWaveObj* obj : objects)
            obj->m_bSelected = true;
    }

    /// Selects the detector and runs Plot; its panel window.
    CMeasureDlg* Plot(const std::string& name) {
        // The panel is looked up through the detector after the command, so the result is nullptr
        // when Plot was disabled or the object holds no panel.
        SelectOnly({Named(name)});
        view->Execute(ViewCommand::Plot);
        return DialogOf(Named(name));
    }

    // Only observers and screens own a panel through m_pMeasureWnd; any other object gives
    // nullptr, and ownership stays with the object.
    static MeasurePanel* PanelOf(CWaveObj* obj) {
        if (auto* observer = dynamic_cast<CWaveObserver*>(obj))
            return observer->m_pMeasureWnd.get();
        if (auto* screen = dynamic_cast<CWaveScreen*>(obj))
            return screen->m_pMeasureWnd.get();
        return nullptr;
    }

    // A panel that is not a QtMeasurePanel gives nullptr rather than a dialog.
    static CMeasureDlg* DialogOf(CWaveObj* obj) {
        auto* panel = dynamic_cast<QtMeasurePanel*>(PanelOf(obj));
        return panel ? panel->Dialog() : nullptr;
    }
};

TEST_F(MeasurePanelTest, PlotIsEnabledForOneSelectedDetectorWhileEditing) {
    Open("doppler.wve");
    CWaveObj* source = Named("Spherical Wave1");
    CWaveObj* observer1 = Named("Observer1");
    CWaveObj* observer2 = Named("Observer2");
    CWaveObj* text = Named("Observer1 moves towards the source");
    // Plot is enabled only for a selection of exactly one detector; a text object whose name
    // mentions an observer does not count.
    const struct {
        const char* name;
        std::initializer_list<CWaveObj*> selection;
        bool enabled;
    } cases[] = {
        {"nothing", {}, false},
        {"a source", {source}, false},
        {"a text", {text}, false},
        {"one observer", {observer1}, true},
        {"two observers", {observer1, observer2}, false},
        {"an observer and a source", {observer1, source}, false},
    };
    for (const auto& c : cases) {
        SelectOnly(c.selection);
        EXPECT_EQ(view->GetCommandState(ViewCommand::Plot).enabled, c.enabled) << c.name;
    }
    SelectOnly({observer1});
    // One Step leaves the view in run state 2, the paused state named in the message below; Plot
    // is then disabled, and executing it anyway opens no panel.
    view->Execute(ViewCommand::Step);
    ASSERT_EQ(view->RunState(), 2);
    EXPECT_FALSE(view->GetCommandState(ViewCommand::Plot).enabled) << "paused";
    view->Execute(ViewCommand::Plot);
    EXPECT_EQ(PanelOf(observer1), nullptr);
}

TEST_F(MeasurePanelTest, PlotOpensOnePanelPerDetectorTitledAndCascadedAtTheRight) {
    Open("doppler.wve");
    CMeasureDlg* first = Plot("Observer1");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), "Observer1");
    // The panel's outer frame lines up with the right edge of the main window.
    EXPECT_EQ(first->frameGeometry().right(), view->window()->geometry().right());

    // Plot again shows the same panel.
    first->hide();
    EXPECT_EQ(Plot("Observer1"), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(view->findChildren<CMeasureDlg*>().size(), 1);

    CMeasureDlg* second = Plot("Observer2");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // Panels cascade downward by kCascadeStep; after kCascadeCount panels the cascade starts again
    // at the top, a jump of −(kCascadeCount − 1) steps, and the first panel may sit at either
    // place in the cycle.
    const int step = second->y() - first->y();
    EXPECT_TRUE(step == CMeasureDlg::kCascadeStep ||
                step == -CMeasureDlg::kCascadeStep * (CMeasureDlg::kCascadeCount - 1))
        << step;
    // An observer's panel has the three channel boxes, only P checked.
    EXPECT_TRUE(second->ChannelBox(0)->isChecked());
    EXPECT_FALSE(second->ChannelBox(1)->isChecked());
    EXPECT_FALSE(second->ChannelBox(2)->isChecked());
    // Channel 0 is P, channel 1 is x and channel 2 is y.
    EXPECT_EQ(second->ChannelLabel(0)->text(), "P =");
}

// Observer1 of the example starts at (3.4, 1.8) and moves towards -x at 0.2 m/s.
TEST_F(MeasurePanelTest, ARunRecordsTheFieldAtTheMovingObserverAndThePausedCursorReadsIt) {
    Open("doppler.wve");
    CMeasureDlg* dialog = Plot("Observer1");
    ASSERT_NE(dialog, nullptr);
    // Each step advances 0.1 s and records one sample, so sample i lies at t = 0.1·(i + 1), with
    // no sample at t = 0.
    for (int i = 0; i < 3; ++i)
        view->Execute(ViewCommand::Step);
    ASSERT_TRUE(messages.messages.empty()) << messages.messages.front();
    const CWaveExperiment* experiment = view->GetExperiment();
    ASSERT_NE(experiment, nullptr);

    const MeasureRecord& record = dialog->Record();
    ASSERT_EQ(record.SampleCount(), 3);
    double p[3];
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const double t = 0.1 * (i + 1);
        // For example, at i = 2 (t = 0.3) x = 3.4 − 0.06 = 3.34, and at i = 0 (t = 0.1) x = 3.38,
        // the values the x read-out shows below.
        const double x = 3.4 - 0.2 * t;
        p[i] = experiment->ValueAt(x, 1.8, &view->Core(), t);
        EXPECT_DOUBLE_EQ(record.Time(i), t);
        EXPECT_NEAR(record.Value(1, i), x, 1e-9);
        EXPECT_NEAR(record.Value(2, i), 1.8, 1e-9);
        // The field where the observer is (its path is summed frame by frame, so its place
        // may differ from x in the last bits).
        EXPECT_NEAR(record.Value(0, i), p[i], 1e-9);
    }
    EXPECT_NE(p[0], p[2]) << "the field at the observer changes in time";

    // Paused: the cursor slider stands on the newest sample.
    QSlider* slider = dialog->CursorSlider();
    EXPECT_TRUE(slider->isVisible());
    // The slider counts from 1: value 3 reads sample 2 (0.3 s), and value 1 reads sample 0 (0.1
    // s).
    EXPECT_EQ(slider->value(), 3);
    EXPECT_EQ(dialog->TimeValueLabel()->text(), "0.3s");
    EXPECT_EQ(dialog->ValueLabel(0)->text(), Text(CUnitSystem::FormatNumber(p[2])));
    EXPECT_EQ(dialog->ValueLabel(1)->text(), "3.34m");
    EXPECT_EQ(dialog->ValueLabel(2)->text(), "1.8m");
    slider->setValue(1);
    EXPECT_EQ(dialog->TimeValueLabel()->text(), "0.1s");
    EXPECT_EQ(dialog->ValueLabel(0)->text(), Text(CUnitSystem::FormatNumber(p[0])));
    EXPECT_EQ(dialog->ValueLabel(1)->text(), "3.38m");
    // Past the newest sample the read-outs are empty.
    slider->setValue(10);
    EXPECT_EQ(dialog->TimeValueLabel()->text(), "");
    EXPECT_EQ(dialog->ValueLabel(1)->text(), "");

    // Running hides the cursor; after Stop the record stays.
    view->Execute(ViewCommand::Run);
    EXPECT_FALSE(slider->isVisible());
    // Waits at most 10 s of real time for the running view to reach frame 5.
    QElapsedTimer clock;
    clock.start();
    while (view->Frame() < 5 && clock.elapsed() < 10000)
        Wait(20);
    // Stop brings the run state back to 0 and puts the observer back at its start, yet the samples
    // of the run stay in the record.
    view->Execute(ViewCommand::Stop);
    EXPECT_EQ(view->RunState(), 0);
    EXPECT_GE(record.SampleCount(), 5);
    EXPECT_FALSE(slider->isVisible());
    EXPECT_EQ(Named("Observer1")->m_vPos, CVector2(3.4, 1.8)) << "back at its start";
}

TEST_F(MeasurePanelTest, ChannelBoxesChooseTheCurvesAtOnce) {
    Open("doppler.wve");
    CMeasureDlg* dialog = Plot("Observer1");
    ASSERT_NE(dialog, nullptr);
    // One Step and 20 more frames give 21 samples; red is the P curve and green the x curve.
    view->Execute(ViewCommand::Step);
    for (int i = 0; i < 20; ++i)
        view->AdvanceFrames(1);
    const QRgb red = qRgb(255, 0, 0);
    const QRgb green = qRgb(0, 255, 0);

    QImage picture = dialog->Plot()->grab().toImage();
    EXPECT_GT(CountPixels(picture, red), 20);
    EXPECT_EQ(CountPixels(picture, green), 0);

    // The x curve appears as soon as its box is checked, drawn from samples recorded while it was
    // hidden, so the record keeps every channel whatever the boxes show.
    dialog->ChannelBox(1)->setChecked(true);
    dialog->ChannelBox(0)->setChecked(false);
    picture = dialog->Plot()->grab().toImage();
    EXPECT_EQ(CountPixels(picture, red), 0);
    EXPECT_GT(CountPixels(picture, green), 20) << "x comes back from the stored history";
    EXPECT_FALSE(dialog->Record().IsShown(0));
    EXPECT_TRUE(dialog->Record().IsShown(1));
}

TEST_F(MeasurePanelTest, ThePlotFollowsTheWindowSizeAndScrollsThroughTheHistory) {
    Open("doppler.wve");
    CMeasureDlg* dialog = Plot("Observer1");
    ASSERT_NE(dialog, nullptr);
    MeasureRecord& record = dialog->Record();
    MeasurePlot* plot = dialog->Plot();
    // The record's plot size follows the plot widget's contents rectangle, both at first and after
    // a resize.
    const int oldWidth = record.PlotWidth();
    EXPECT_EQ(oldWidth, plot->contentsRect().width());
    EXPECT_EQ(record.PlotHeight(), plot->contentsRect().height());

    dialog->resize(dialog->width() + 120, dialog->height() + 60);
    QApplication::processEvents();
    EXPECT_EQ(record.PlotWidth(), plot->contentsRect().width());
    // The dialog grew by 120 px, and the check allows 20 px of that not to reach the plot.
    EXPECT_GE(record.PlotWidth(), oldWidth + 100);
    // The page step is three quarters of the plot width; for example, a 400 px plot pages by 300.
    EXPECT_EQ(dialog->HistoryBar()->pageStep(), record.PlotWidth() * 3 / 4);

    // Back to a narrow plot and more samples than columns.
    dialog->resize(dialog->minimumSizeHint());
    QApplication::processEvents();
    const int width = record.PlotWidth();
    view->Execute(ViewCommand::Step);
    // One Step plus width + 9 frames gives width + 10 samples, ten more than the columns, hence a
    // scroll range of 0 to 10 that ends on the newest sample.
    for (int i = 0; i < width + 9; ++i)
        view->AdvanceFrames(1);
    QScrollBar* bar = dialog->HistoryBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), 10);
    EXPECT_EQ(bar->value(), 10) << "the newest sample is in view";

    // Scrolling back moves the paused cursor's sample with it.
    QSlider* slider = dialog->CursorSlider();
    ASSERT_TRUE(slider->isVisible());
    // The slider counts visible columns from 1, and the sample is scroll position + value − 1: at
    // scroll 10, value width reads sample width + 9, the newest one; at scroll 0 it reads sample
    // width − 1.
    EXPECT_EQ(slider->value(), width);
    bar->setValue(0);
    EXPECT_EQ(record.ScrollPosition(), 0);
    EXPECT_EQ(record.CursorIndex(), width - 1);
    EXPECT_EQ(dialog->TimeValueLabel()->text(),
              Text(CUnitSystem::FormatNumber(record.Time(width - 1)) + "s"));
}

// The example's screen runs from (3.6, 2.8) down to (3.6, 0.2): 260 points at 100 px/m.
TEST_F(MeasurePanelTest, AScreenShowsTheFieldAlongItsLengthAfterAStep) {
    Open("double-slit.wve");
    CMeasureDlg* dialog = Plot("Screen1");
    ASSERT_NE(dialog, nullptr);
    // A screen panel has no check box and no label text for channel 0.
    EXPECT_EQ(dialog->ChannelBox(0), nullptr);
    EXPECT_EQ(dialog->ChannelLabel(0)->text(), "");

    view->Execute(ViewCommand::Step);
    ASSERT_TRUE(messages.messages.empty()) << messages.messages.front();
    const MeasureRecord& record = dialog->Record();
    // One Step records all 260 points along the screen at once, rather than one sample per frame.
    ASSERT_EQ(record.SampleCount(), 260);
    const CWaveExperiment* experiment = view->GetExperiment();
    bool varies = false;
    for (int i : {0, 1, 100, 130, 259}) {
        SCOPED_TRACE(i);
        // Point i lies at y = 2.8 − 0.01·i, for example 1.5 at i = 130 and 0.21 at i = 259; the
        // field is compared at t = 0.1, the time after one step.
        const double y = 2.8 - 2.6 * i / 260;
        EXPECT_NEAR(record.Value(2, i), y, 1e-9);
        EXPECT_NEAR(record.Value(0, i), experiment->ValueAt(3.6, y, &view->Core(), 0.1), 1e-9);
        // Without this check, a field that is equal everywhere would let the comparisons above
        // pass on a constant curve.
        varies = varies || record.Value(0, i) != record.Value(0, 0);
    }
    EXPECT_TRUE(varies);
    // 260 points wider than the plot are fitted into it: the whole screen, no scroll bar.
    ASSERT_LT(record.PlotWidth(), 260);
    EXPECT_FALSE(dialog->HistoryBar()->isVisible());
    // The column of the full screen length is the last plot column, so the whole screen is scaled
    // into the plot width.
    EXPECT_EQ(record.ScreenColumn(record.ScreenLength()), record.PlotWidth());

    // The cursor starts at the first point; labels appear with it.
    EXPECT_TRUE(dialog->CursorSlider()->isVisible());
    // Slider value 1 reads point 0, at (3.6, 2.8).
    EXPECT_EQ(dialog->CursorSlider()->value(), 1);
    EXPECT_EQ(dialog->ChannelLabel(1)->text(), "x =");
    EXPECT_EQ(dialog->ValueLabel(1)->text(), "3.6m");
    EXPECT_EQ(dialog->ValueLabel(2)->text(), "2.8m");
    EXPECT_EQ(dialog->TimeValueLabel()->text(), "0.1s");

    // After Stop the cursor is hidden and the x and y read-outs are emptied.
    view->Execute(ViewCommand::Stop);
    EXPECT_FALSE(dialog->CursorSlider()->isVisible());
    EXPECT_EQ(dialog->ChannelLabel(1)->text(), "");
    EXPECT_EQ(dialog->ValueLabel(1)->text(), "");
}

TEST_F(MeasurePanelTest, ClosingThePanelTellsItsDetector) {
    Open("doppler.wve");
    const struct {
        const char* how;
        // Each way of closing runs the same checks on a freshly opened panel.
        void (*close)(CMeasureDlg*);
    } ways[] = {
        {"close box", [](CMeasureDlg* d) { d->close(); }},
        {"Escape", [](CMeasureDlg* d) { QTest::keyClick(d, Qt::Key_Escape); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // A QPointer turns null when the dialog is deleted, whereas a plain pointer would dangle.
        QPointer<CMeasureDlg> dialog = Plot("Observer1");
        ASSERT_FALSE(dialog.isNull());
        way.close(dialog);
        // The detector drops its panel at once on closing, but the widget is only hidden, and its
        // deletion waits until FlushDeletes.
        EXPECT_EQ(PanelOf(Named("Observer1")), nullptr);
        EXPECT_FALSE(dialog->isVisible());
        FlushDeletes();
        EXPECT_TRUE(dialog.isNull());
    }
    // A run goes on without the panel, and Plot opens a new one.
    view->Execute(ViewCommand::Step);
    view->Execute(ViewCommand::Stop);
    EXPECT_NE(Plot("Observer1"), nullptr);
}

TEST_F(MeasurePanelTest, DeletingTheDetectorClosesItsPanel) {
    Open("doppler.wve");
    QPointer<CMeasureDlg> dialog = Plot("Observer1");
    ASSERT_FALSE(dialog.isNull());
    // Observer1 is still selected from Plot, so it is the object deleted; its dialog may be
    // deleted at once or be hidden and pending deletion.
    doc->DeleteSelectedObjects();
    EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
    FlushDeletes();
    EXPECT_TRUE(dialog.isNull());
    // The restored observer has no panel until Plot.
    doc->Undo();
    EXPECT_EQ(PanelOf(Named("Observer1")), nullptr);
}

TEST_F(MeasurePanelTest, TheViewGoingFirstTakesItsPanelsWithIt) {
    Open("double-slit.wve");
    QPointer<CMeasureDlg> dialog = Plot("Screen1");
    ASSERT_FALSE(dialog.isNull());
    // Destroying the view deletes its child dialogs at once, with no posted deletion to flush,
    // while the screen keeps its panel object.
    view.reset();
    EXPECT_TRUE(dialog.isNull());
    // The screen still holds its panel object; running its hooks and deleting it is safe.
    CWaveObj* screen = Named("Screen1");
    screen->ShowMeasureWindow(true);
    // After the closed hook the screen no longer holds the panel.
    screen->MeasureWindowClosed();
    EXPECT_EQ(PanelOf(screen), nullptr);
}

/// One document of the focus test, shown in a view inside a shared main window.
struct FocusDocument {
    // Each document is owned here, while the view and the panel are only borrowed.
    std::unique_ptr<CWaveDoc> doc = std::make_unique<CWaveDoc>(WaveObjectFactory());
    CWaveView* view = nullptr;    // owned by the main window
    CMeasureDlg* panel = nullptr; // owned by the view
};

TEST(MeasurePanelFocus, OnlyThePanelsOfTheActiveDocumentAreShown) {
    FocusDocument docs[2];
    // Locals are destroyed in reverse order, so mainWindow, declared after docs, is destroyed
    // first, and the views, which were given raw pointers to the documents, go before the
    // documents.
    QWidget mainWindow; // goes first, with the views and their panels
    for (FocusDocument& d : docs) {
        const kw::Result<void> loaded =
            LoadWaveDocFile(*d.doc, std::string(KW_EXAMPLES_DIR) + "/doppler.wve");
        ASSERT_TRUE(loaded.ok());
        d.view = new CWaveView(d.doc.get(), &mainWindow);
        InstallMeasurePanels(*d.view);
        // Object 1 of the example is taken as an observer, which the assertion checks.
        auto* observer = dynamic_cast<CWaveObserver*>(d.doc->GetObjects()->GetAt(1));
        ASSERT_NE(observer, nullptr);
        observer->OpenMeasureWindow();
        // The reference dynamic_cast throws std::bad_cast if the panel is not a QtMeasurePanel,
        // and gtest reports that as a failure.
        d.panel = dynamic_cast<QtMeasurePanel&>(*observer->m_pMeasureWnd).Dialog();
        ASSERT_NE(d.panel, nullptr);
    }
    // Before any view is activated, showing the main window shows both documents' panels.
    mainWindow.show();
    EXPECT_TRUE(docs[0].panel->isVisible());
    EXPECT_TRUE(docs[1].panel->isVisible());

    // Activating a view hides the panels of the other document and keeps its own.
    docs[0].view->SetActive(true);
    EXPECT_TRUE(docs[0].panel->isVisible());
    EXPECT_FALSE(docs[1].panel->isVisible());

    docs[1].view->SetActive(true);
    EXPECT_FALSE(docs[0].panel->isVisible());
    EXPECT_TRUE(docs[1].panel->isVisible());

    // Losing the activation alone (to a panel or another program) hides nothing.
    docs[1].view->SetActive(false);
    EXPECT_TRUE(docs[1].panel->isVisible());
}

TEST_F(MeasurePanelTest, ExportWritesTheRecordedSamplesAsCsv) {
    Open("doppler.wve");
    CMeasureDlg* dialog = Plot("Observer1");
    ASSERT_NE(dialog, nullptr);
    view->Execute(ViewCommand::Step);
    view->Execute(ViewCommand::Step);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("observer1.csv");

    // The handler is registered before the click, so it is in place when Export opens the file
    // dialog; it chooses the path and accepts.
    WhenWindowAppears<QFileDialog>([&](QFileDialog* files) {
        files->selectFile(path);
        // QFileDialog's accept is protected, so it is called through the public QDialog::accept,
        // which still reaches QFileDialog's override.
        static_cast<QDialog*>(files)->accept();
    });
    QTest::mouseClick(dialog->ExportButton(), Qt::LeftButton);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file holds exactly what MeasureCsv makes of the record; two steps give two samples, so
    // the three line ends leave one line beyond the sample rows.
    EXPECT_EQ(bytes.toStdString(), MeasureCsv(dialog->Record()));
    EXPECT_EQ(bytes.count('\n'), 3);

    // A path inside a folder that does not exist fails with a message.
    const kw::Result<void> missing = dialog->ExportCsv(folder.filePath("missing/observer1.csv"));
    EXPECT_FALSE(missing.ok());
    EXPECT_FALSE(missing.error().empty());

    // A FIFO (or a device) is refused, not replaced by a regular file.
    const QString fifo = folder.filePath("fifo.csv");
    // Creates a named pipe that only the owner may read and write; opening a FIFO for writing with
    // no reader would block under POSIX.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const kw::Result<void> refused = dialog->ExportCsv(fifo);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "it is not a regular file");
    // The path is still a FIFO afterwards, so the export neither removed it nor wrote a file in
    // its place.
    EXPECT_EQ(std::filesystem::status(QFile::encodeName(fifo).toStdString()).type(),
              std::filesystem::file_type::fifo);
}

TEST_F(MeasurePanelTest, AnObserverPanelReadsOutFrequencyAmplitudePhaseAndDoppler) {
    Open("doppler.wve");
    // Observer2 is at rest and Observer1 moves; an observer panel has an analysis label but no
    // theory button.
    CMeasureDlg* resting = Plot("Observer2");
    CMeasureDlg* moving = Plot("Observer1");
    ASSERT_NE(resting, nullptr);
    ASSERT_NE(moving, nullptr);
    ASSERT_NE(resting->AnalysisLabel(), nullptr);
    EXPECT_EQ(resting->TheoryButton(), nullptr);
    EXPECT_EQ(resting->AnalysisLabel()->text(), "");
    // Export sits in the panel's button row, where more buttons can join it.
    ASSERT_NE(resting->ButtonRow(), nullptr);
    EXPECT_GE(resting->ButtonRow()->indexOf(resting->ExportButton()), 0);

    // One Step and 40 frames give 41 samples over 4.1 s, about six periods at 1.5 Hz.
    view->Execute(ViewCommand::Step);
    for (int i = 0; i < 40; ++i)
        view->AdvanceFrames(1);
    const QString still = resting->AnalysisLabel()->text();
    // The resting observer reads the source's 1.5 Hz, and its label has no expected value.
    EXPECT_TRUE(still.startsWith("f = 1.5")) << still.toStdString();
    EXPECT_TRUE(still.contains("A = ")) << still.toStdString();
    EXPECT_TRUE(still.contains("to Spherical Wave1")) << still.toStdString();
    EXPECT_FALSE(still.contains("expected")) << still.toStdString();
    // Fit P: the axis spans the recorded values.
    ASSERT_NE(moving->FitBox(), nullptr);
    // With Fit checked, the P axis spans only the recorded values, whose maximum lies below the
    // field's overall maximum.
    moving->FitBox()->setChecked(true);
    EXPECT_TRUE(moving->Record().ValueFit());
    EXPECT_LT(moving->Record().Max(0), view->GetExperiment()->Field()->TotalMax());
    const QString shifted = moving->AnalysisLabel()->text();
    // The moving observer's frequency toward the source starts with 2, not 1.5, and its label
    // carries the expected value.
    EXPECT_TRUE(shifted.contains("Spherical Wave1: 2.")) << shifted.toStdString();
    EXPECT_TRUE(shifted.contains("expected")) << shifted.toStdString();
    // The screenshot is written only when the environment variable names a folder.
    if (const char* folder = std::getenv("KW_SCREENSHOT_DIR")) {
        moving->resize(640, 480);
        QApplication::processEvents();
        EXPECT_TRUE(moving->grab().save(QDir(folder).filePath("observer-readouts.png")));
    }
    view->Execute(ViewCommand::Stop);
}

TEST_F(MeasurePanelTest, AScreenPanelPlotsIntensityAndOverlaysTheTheory) {
    Open("double-slit.wve");
    // Openings 0.1 m wide, 0.5 m apart, 2.1 m before the screen: Fresnel number 0.69.
    auto* slit = dynamic_cast<CWaveSlit*>(Named("Slit1"));
    ASSERT_NE(slit, nullptr);
    ASSERT_TRUE(slit->SetGeometry(CVector2(1.5, 1.5), 2.8, 2, 0.1, 0.4, std::numbers::pi / 2));
    // A plane wave narrower than the barrier: no wave passes around the barrier's ends.
    auto* plane = dynamic_cast<CWavePlane*>(Named("Plane Wave1"));
    ASSERT_NE(plane, nullptr);
    ASSERT_TRUE(plane->SetAngleLength(0, 1.6));
    CMeasureDlg* dialog = Plot("Screen1");
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->TheoryButton(), nullptr);
    EXPECT_EQ(dialog->AnalysisLabel(), nullptr);
    EXPECT_TRUE(dialog->IntensityBox()->isChecked());
    EXPECT_FALSE(dialog->TheoryLabel()->isVisible());
    // The plot is enlarged before the step, so the curves are drawn over a large area.
    dialog->resize(760, 560);
    view->Execute(ViewCommand::Step);
    ASSERT_TRUE(messages.messages.empty()) << messages.messages.front();

    // Orange is the intensity curve and purple the theory curve with its orders.
    const QRgb orange = qRgb(230, 130, 0);
    const QRgb purple = qRgb(110, 40, 170);
    QImage picture = dialog->Plot()->grab().toImage();
    EXPECT_GT(CountPixels(picture, orange), 100) << "the intensity curve";
    EXPECT_EQ(CountPixels(picture, purple), 0);

    // The first click shows the theory: five lines, namely the openings, the field regime, and
    // three lines each with a measured value.
    QTest::mouseClick(dialog->TheoryButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->Record().TheoryShown());
    EXPECT_TRUE(dialog->TheoryLabel()->isVisible());
    const QStringList lines = dialog->TheoryLabel()->text().split('\n');
    ASSERT_EQ(lines.size(), 5) << dialog->TheoryLabel()->text().toStdString();
    EXPECT_TRUE(lines[0].startsWith("2 openings")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("Far field")) << lines[1].toStdString();
    for (int i = 2; i < 5; ++i)
        EXPECT_TRUE(lines[i].contains("measured")) << lines[i].toStdString();
    picture = dialog->Plot()->grab().toImage();
    EXPECT_GT(CountPixels(picture, purple), 100) << "the theory curve and its orders";
    if (const char* folder = std::getenv("KW_SCREENSHOT_DIR")) {
        dialog->setWindowTitle("Screen1");
        EXPECT_TRUE(dialog->grab().save(QDir(folder).filePath("screen-theory.png")));
    }

    // Without the intensity box only P and the theory remain.
    dialog->IntensityBox()->setChecked(false);
    picture = dialog->Plot()->grab().toImage();
    EXPECT_EQ(CountPixels(picture, orange), 0);
    view->Execute(ViewCommand::Stop);
}

TEST_F(MeasurePanelTest, AScreenTooCloseForTheFarFieldShowsTheNearFieldAndSaysWhy) {
    // The example's openings span 0.9 m, 2.1 m before the screen: Fresnel number 1.54.
    Open("double-slit.wve");
    CMeasureDlg* dialog = Plot("Screen1");
    ASSERT_NE(dialog, nullptr);
    view->Execute(ViewCommand::Step);
    QTest::mouseClick(dialog->TheoryButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->TheoryLabel()->isVisible());
    const QStringList lines = dialog->TheoryLabel()->text().split('\n');
    ASSERT_GE(lines.size(), 2);
    // Here the field regime line gives the near field, because the Fresnel number 1.54 is above 1.
    EXPECT_TRUE(lines[0].contains("d = 0.75 m (centre to centre)")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("Near field (Huygens\u2013Fresnel")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains("1.54, above 1")) << lines[1].toStdString();
    const QImage picture = dialog->Plot()->grab().toImage();
    EXPECT_GT(CountPixels(picture, qRgb(110, 40, 170)), 100) << "the near-field curve";
    // A second click on the same button hides the theory again.
    QTest::mouseClick(dialog->TheoryButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->TheoryLabel()->isVisible());
    view->Execute(ViewCommand::Stop);
}

TEST_F(MeasurePanelTest, CurvesAreDrawnInLogicalPixelsAndGrowWithThePixelRatio) {
    Open("doppler.wve");
    CMeasureDlg* dialog = Plot("Observer2");
    ASSERT_NE(dialog, nullptr);
    view->Execute(ViewCommand::Step);
    for (int i = 0; i < 30; ++i)
        view->AdvanceFrames(1);
    const QRgb red = qRgb(255, 0, 0);
    // Renders the plot into a pixmap with the same logical size and ratio-times more physical
    // pixels, then counts the red ones.
    const auto redAt = [&](qreal ratio) {
        QPixmap pixmap(dialog->Plot()->size() * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::white);
        dialog->Plot()->render(&pixmap);
        return CountPixels(pixmap.toImage(), red);
    };
    const int single = redAt(1);
    const int twice = redAt(2);
    EXPECT_GT(single, 50);
    // Twice the pixel ratio: twice as long and twice as thick.
    EXPECT_GT(twice, 3 * single);
    view->Execute(ViewCommand::Stop);
}

} // namespace
