// The run control of the Workbench view: Run, Pause, Step and Stop with their status texts and
// buttons, the pacing of the animation, frames per step, failed and cancelled starts, the
// accuracy commands and the command rules while a run exists.

#include "viewfixture.h"

#include "field/experiment.h"
#include "model/waveoblist.h"
#include "objects/wavesphere.h"
#include "view/progressdialog.h"
#include "view/qtrunservices.h"
#include "view/runbar.h"

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace {

// Expected state of the run bar, in brace order: {false, true, true, true} is a paused run (Pause
// pressed, Stop and Pause enabled), {true, false, true, true} a running one, all false the editing
// state.
struct Buttons {
    bool runPressed;
    bool pausePressed;
    bool stopEnabled;
    bool pauseEnabled;
};

// Only four values differ between editing, running and paused: every call here expects Stop and
// Step never shown pressed and Run and Step enabled in all three states.
void ExpectButtons(const CWaveView& view, Buttons expected) {
    const RunBar& bar = *view.GetRunBar();
    EXPECT_EQ(bar.IsPressed(kRunButtonRun), expected.runPressed);
    EXPECT_EQ(bar.IsPressed(kRunButtonPause), expected.pausePressed);
    EXPECT_FALSE(bar.IsPressed(kRunButtonStop));
    EXPECT_FALSE(bar.IsPressed(kRunButtonStep));
    EXPECT_EQ(bar.IsButtonEnabled(kRunButtonStop), expected.stopEnabled);
    EXPECT_EQ(bar.IsButtonEnabled(kRunButtonPause), expected.pauseEnabled);
    EXPECT_TRUE(bar.IsButtonEnabled(kRunButtonRun));
    EXPECT_TRUE(bar.IsButtonEnabled(kRunButtonStep));
}

/// Processes events until done() holds (at most 60 s).
int ThreadCount() {
    // Counts the process's threads from the Linux status file; elsewhere it returns -1, so a
    // before and after comparison of two -1 values still passes.
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The count follows the eight characters of "Threads:" and is trimmed of the tab before toInt.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    return -1;
}

} // namespace

/// A small experiment (one point source with an observer) at accuracy 1, so runs start fast.
class ViewRunTest : public ViewFixture {
protected:
    // The modified flag is cleared after loading and the accuracy change, so IsModified checks in
    // the tests see only what the commands themselves change; the view is made last, on the
    // prepared document.
    void SetUp() override {
        LoadExample("point-source.wve");
        doc->m_nAccuracy = 1;
        doc->SetModifiedFlag(false);
        MakeView(500, 400);
    }

    /// A solve long enough (about 2 s on an idle machine) to be under way when it is cancelled
    /// or its view closes: accuracy 3, the shortest wave length and a larger Workbench.
    void MakeTheSolveLong() {
        // Must be called before the run services are set and the run starts, since it changes the
        // document the solve reads; every sphere gets frequency 2.5.
        doc->m_nAccuracy = 3;
        doc->m_sizeWorkbench = CSize(600, 450);
        for (const auto& obj : doc->GetObjects()->Objects())
            if (auto* sphere = dynamic_cast<CWaveSphere*>(obj.get()))
                sphere->m_dFrequency = 2.5;
    }
};

// Step from editing starts a run already paused at frame 1; the status shows frame times 0.1 s, so
// frame 1 reads "Pause: 0.1s" and frame 2 "Pause: 0.2s".
TEST_F(ViewRunTest, StepRunPauseStopWithTheirTextsAndButtons) {
    view->Execute(ViewCommand::Step);
    ASSERT_TRUE(messages.messages.empty()) << messages.messages.front();
    EXPECT_EQ(view->RunState(), 2);
    EXPECT_EQ(view->Frame(), 1);
    EXPECT_EQ(view->StatusText(), "Pause: 0.1s");
    EXPECT_EQ(view->Tool(), kToolNone);
    EXPECT_NE(view->GetExperiment(), nullptr);
    ExpectButtons(*view, {false, true, true, true});

    view->Execute(ViewCommand::Step);
    EXPECT_EQ(view->Frame(), 2);
    EXPECT_EQ(view->StatusText(), "Pause: 0.2s");

    view->Execute(ViewCommand::Run);
    EXPECT_EQ(view->RunState(), 1);
    EXPECT_EQ(view->StatusText(), "Run");
    ExpectButtons(*view, {true, false, true, true});

    // The pacing timer advances frames and shows the time of each.
    QElapsedTimer clock;
    clock.start();
    // Polls in 20 ms waits for up to 5 s until the pacing timer has moved past frame 2.
    while (view->Frame() <= 2 && clock.elapsed() < 5000)
        Wait(20);
    EXPECT_GT(view->Frame(), 2);
    // The time is formatted with %.4g, so frame 7 shows "Run: 0.7s" and frame 10 "Run: 1s".
    EXPECT_EQ(view->StatusText(),
              QString("Run: %1s").arg(QString::asprintf("%.4g", view->Frame() * 0.1)));

    // RunPause toggles: here running becomes paused, and the later call makes it run again.
    view->Execute(ViewCommand::RunPause);
    EXPECT_EQ(view->RunState(), 2);
    const int frame = view->Frame();
    EXPECT_EQ(view->StatusText(), "Pause: " + QString::asprintf("%.4g", frame * 0.1) + "s");
    ExpectButtons(*view, {false, true, true, true});
    // The wait spans several pacing intervals, so any step taken while paused would change the
    // frame.
    Wait(250);
    EXPECT_EQ(view->Frame(), frame) << "no steps while paused";

    view->Execute(ViewCommand::RunPause);
    EXPECT_EQ(view->RunState(), 1);
    // Step while running leaves the run paused, as from editing.
    view->Execute(ViewCommand::Step);
    EXPECT_EQ(view->RunState(), 2);
    ExpectButtons(*view, {false, true, true, true});

    // Stop drops the experiment, returns to the select tool and disables Stop and Pause.
    view->Execute(ViewCommand::Stop);
    EXPECT_EQ(view->RunState(), 0);
    EXPECT_EQ(view->StatusText(), "Edit Objects");
    EXPECT_EQ(view->Tool(), kToolSelect);
    EXPECT_EQ(view->GetExperiment(), nullptr);
    ExpectButtons(*view, {false, false, false, false});
    const int stopped = view->Frame();
    Wait(250);
    EXPECT_EQ(view->Frame(), stopped) << "no steps after Stop";
}

// The bound allows one frame per elapsed interval plus one; for example 1003 ms at an interval of
// 100 ms allow at most 11 frames.
TEST_F(ViewRunTest, AnimationStepsAtMostEveryHundredMilliseconds) {
    QElapsedTimer clock;
    view->Execute(ViewCommand::Run);
    ASSERT_EQ(view->RunState(), 1);
    clock.start();
    Wait(1000);
    const int frames = view->Frame();
    const qint64 elapsed = clock.elapsed();
    view->Execute(ViewCommand::Stop);
    EXPECT_GE(frames, 1);
    EXPECT_LE(frames, elapsed / CWaveView::kStepIntervalMs + 1);
}

TEST_F(ViewRunTest, FramesPerStep) {
    // Pairs of setting and frames per step: 0 and -4 both count as 1, while 5 advances five
    // frames, so two steps reach frame 10 and the status reads "Pause: 1s".
    const std::pair<int, int> cases[] = {{0, 1}, {-4, 1}, {1, 1}, {5, 5}};
    for (const auto& [framesPerStep, expected] : cases) {
        SCOPED_TRACE(framesPerStep);
        doc->m_nFramesPerStep = framesPerStep;
        view->Execute(ViewCommand::Step);
        ASSERT_EQ(view->RunState(), 2);
        EXPECT_EQ(view->Frame(), expected);
        view->Execute(ViewCommand::Step);
        EXPECT_EQ(view->Frame(), 2 * expected);
        EXPECT_EQ(view->StatusText(),
                  "Pause: " + QString::asprintf("%.4g", 2 * expected * 0.1) + "s");
        // Each case ends in editing, so the next Step starts a new run at frame 0.
        view->Execute(ViewCommand::Stop);
    }
}

TEST_F(ViewRunTest, TheFieldIsPaintedUnderTheObjects) {
    // A copy keeps the editing picture as the baseline for the comparison and for the check after
    // Stop.
    const QImage before = view->RenderOffscreen().copy();
    view->Execute(ViewCommand::Step);
    ASSERT_EQ(view->RunState(), 2);
    const QImage& during = view->RenderOffscreen();
    // Field pixels replace the flat background grey inside the Workbench.
    int changed = 0;
    const CRect rc = view->GetWorkbenchRect();
    const qreal ratio = during.devicePixelRatio();
    // Samples a 7-pixel grid (about 40 rows by 55 columns) between 290 and 10 pixels above the
    // Workbench bottom, scaled by the device pixel ratio so high-density images are sampled at the
    // same places.
    for (int y = rc.Height() - 290; y < rc.Height() - 10; y += 7)
        for (int x = 40; x < 420; x += 7)
            if (during.pixel(qRound(x * ratio), qRound(y * ratio)) !=
                before.pixel(qRound(x * ratio), qRound(y * ratio)))
                ++changed;
    EXPECT_GT(changed, 100);
    view->Execute(ViewCommand::Stop);
    EXPECT_EQ(view->RenderOffscreen(), before) << "Stop returns to the editing picture";
}

TEST_F(ViewRunTest, CommandRulesWhileRunning) {
    view->Execute(ViewCommand::Run);
    ASSERT_EQ(view->RunState(), 1);
    view->SetSettingsDialog(ViewCommand::Units, [](CWaveView&) { return true; });
    const ViewCommand editOnly[] = {
        ViewCommand::ZoomButton, ViewCommand::Rulers,    ViewCommand::Grid,
        ViewCommand::SnapToGrid, ViewCommand::Units,     ViewCommand::Accuracy1,
        ViewCommand::Accuracy2,  ViewCommand::Accuracy3, ViewCommand::WorkbenchSize};
    for (ViewCommand command : editOnly)
        EXPECT_FALSE(view->GetCommandState(command).enabled) << static_cast<int>(command);
    // The run's picture is drawn from the field at every pixel: zooming needs no new solve.
    for (ViewCommand command :
         {ViewCommand::RunPause, ViewCommand::Run, ViewCommand::Pause, ViewCommand::Step,
          ViewCommand::Stop, ViewCommand::ZoomIn, ViewCommand::ZoomOut, ViewCommand::Reset,
          ViewCommand::FitWorkbench})
        EXPECT_TRUE(view->GetCommandState(command).enabled) << static_cast<int>(command);
    // A disabled command does nothing when invoked.
    view->Execute(ViewCommand::Rulers);
    // Rulers is disabled during the run, so invoking it leaves the rulers shown.
    EXPECT_TRUE(view->RulersShown());
    view->Execute(ViewCommand::Accuracy3);
    // Accuracy3 is disabled too, so no question box appears and the accuracy stays 1.
    EXPECT_EQ(doc->m_nAccuracy, 1);
    view->Execute(ViewCommand::Stop);
    EXPECT_TRUE(view->GetCommandState(ViewCommand::Rulers).enabled);
}

TEST_F(ViewRunTest, StopRestoresTheScrollPositionsFromBeforeTheRun) {
    doc->m_dZoom = 0.5; // a small field keeps the run fast at any scroll
    view->ZoomAt(CPoint(100, 100), false);
    view->ZoomAt(CPoint(100, 100), false);
    // The scroll position is set explicitly and checked, giving a known point to restore.
    view->UpdateScrollBars(10, -20);
    const CPoint before = view->ScrollPosition();
    ASSERT_EQ(before, CPoint(10, -20));

    view->Execute(ViewCommand::Step);
    ASSERT_EQ(view->RunState(), 2);
    // Scrolling while paused moves the picture but recomputes the same frame rather than stepping.
    view->HorizontalScrollBar()->setValue(30);
    view->VerticalScrollBar()->setValue(-5);
    EXPECT_EQ(view->Frame(), 1) << "scrolling while paused recomputes the same frame";
    EXPECT_EQ(view->StatusText(), "Pause: 0.1s");
    const CPoint during = view->ScrollPosition();

    // Stop puts back the scroll from before the run and records a view-kind undo entry whose swap
    // returns to the position scrolled to during the pause.
    view->Execute(ViewCommand::Stop);
    EXPECT_EQ(view->ScrollPosition(), before);
    EXPECT_EQ(view->Core().m_undoKind, kUndoView);
    view->SwapViewState(); // what Undo does next
    EXPECT_EQ(view->ScrollPosition(), during);
}

TEST_F(ViewRunTest, AFailedStartReturnsToEditing) {
    // With every object deleted a start fails with one message; both Run and Step are tried, and
    // the flag is cleared so the check at the end shows a failed start marks nothing modified.
    doc->GetObjects()->SetSelectedAll(true);
    doc->DeleteSelectedObjects();
    doc->SetModifiedFlag(false);
    for (ViewCommand command : {ViewCommand::Run, ViewCommand::Step}) {
        messages.messages.clear();
        view->Execute(command);
        EXPECT_EQ(view->RunState(), 0);
        EXPECT_EQ(view->StatusText(), "Edit Objects");
        EXPECT_EQ(view->Tool(), kToolSelect);
        EXPECT_EQ(view->GetExperiment(), nullptr);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0], "There are no objects!");
        ExpectButtons(*view, {false, false, false, false});
    }
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ViewRunTest, CancelDuringConstructionLeavesTheDocumentEditing) {
    MakeTheSolveLong();
    // Real run services show the progress window, which the handler below catches.
    view->SetRunServices(std::make_unique<QtRunServices>(*doc, view.get(), false));
    const std::size_t objects = doc->GetObjects()->GetCount();
    QString title, text;
    int maximum = 0;
    bool modal = false;
    // Runs when the progress window appears, while construction is under way: it records the
    // window's properties, checks that a second start is blocked, then clicks Cancel.
    WhenWindowAppears<CCalcProgressDialog>([&](CCalcProgressDialog* progress) {
        title = progress->windowTitle();
        text = CCalcProgressDialog::Message();
        maximum = progress->Maximum();
        modal = progress->windowModality() == Qt::ApplicationModal;
        EXPECT_EQ(view->StatusText(), "Run...");
        EXPECT_FALSE(view->GetCommandState(ViewCommand::Run).enabled) << "no second start";
        progress->CancelButton()->click();
    });
    view->Execute(ViewCommand::Run);
    // The run start returns to the event loop at once; the workers finish it from there.
    WaitUntil([&] { return !view->IsStarting(); });

    EXPECT_EQ(title, "Kestro Orvendale Waves");
    EXPECT_EQ(text, "Now calculating, Please wait...");
    EXPECT_EQ(maximum, 20);
    EXPECT_TRUE(modal);
    EXPECT_EQ(view->RunState(), 0);
    EXPECT_EQ(view->StatusText(), "Edit Objects");
    EXPECT_EQ(view->GetExperiment(), nullptr);
    // Cancelling leaves the objects and the modified flag as they were and shows no message.
    EXPECT_EQ(doc->GetObjects()->GetCount(), objects);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_TRUE(view->GetCommandState(ViewCommand::Run).enabled);
    // No progress window may stay among the top-level widgets after cancelling.
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<CCalcProgressDialog*>(widget), nullptr) << "the window is gone";
}

TEST_F(ViewRunTest, AccuracyThreeAsksFirst) {
    struct Case {
        QMessageBox::StandardButton answer;
        int accuracy;
        bool modified;
    };
    // The Cancel case runs first and leaves accuracy 1, so the Ok case also starts from 1 and is
    // the one that marks the document modified.
    for (const Case& c : {Case{QMessageBox::Cancel, 1, false}, Case{QMessageBox::Ok, 3, true}}) {
        QString title, text;
        WhenWindowAppears<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            box->button(c.answer)->click();
        });
        view->Execute(ViewCommand::Accuracy3);
        EXPECT_EQ(title, "Kestro Orvendale Waves");
        EXPECT_EQ(text,
                  "Play under accuracy3 mode will take much time.  \nDo you want to continue?");
        EXPECT_EQ(doc->m_nAccuracy, c.accuracy);
        EXPECT_EQ(doc->IsModified(), c.modified);
        EXPECT_EQ(view->GetCommandState(ViewCommand::Accuracy3).checked, c.accuracy == 3);
    }
    // Accuracy2 is set without a question, and the checked marks move from 3 to 2.
    view->Execute(ViewCommand::Accuracy2);
    EXPECT_EQ(doc->m_nAccuracy, 2);
    EXPECT_TRUE(view->GetCommandState(ViewCommand::Accuracy2).checked);
    EXPECT_FALSE(view->GetCommandState(ViewCommand::Accuracy3).checked);
}

TEST_F(ViewRunTest, RunBarButtonsDriveTheRun) {
    // Pause clicked while editing starts nothing, and the button's pressed state follows the run
    // state, not the click.
    view->GetRunBar()->Button(kRunButtonPause)->click();
    EXPECT_EQ(view->RunState(), 0);
    EXPECT_FALSE(view->GetRunBar()->IsPressed(kRunButtonPause)) << "a click alone presses nothing";
    view->GetRunBar()->Button(kRunButtonStep)->click();
    EXPECT_EQ(view->RunState(), 2);
    EXPECT_TRUE(view->GetRunBar()->IsPressed(kRunButtonPause));
    view->GetRunBar()->Button(kRunButtonRun)->click();
    EXPECT_EQ(view->RunState(), 1);
    EXPECT_TRUE(view->GetRunBar()->Button(kRunButtonRun)->isChecked());
    view->GetRunBar()->Button(kRunButtonStop)->click();
    EXPECT_EQ(view->RunState(), 0);
    EXPECT_FALSE(view->GetRunBar()->Button(kRunButtonRun)->isChecked());
}

TEST_F(ViewRunTest, ConstructionLeavesTheEventLoopFreeAndTheRunStartsWhenItEnds) {
    // A 1 ms ticker counts turns of the event loop while the construction runs on workers.
    view->SetRunServices(std::make_unique<QtRunServices>(*doc, view.get(), false));
    for (const ViewCommand command : {ViewCommand::Run, ViewCommand::Step}) {
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(1);
        view->Execute(command);
        // Back at once, with the construction going on and the progress window up.
        ASSERT_TRUE(view->IsStarting());
        EXPECT_EQ(view->RunState(), 0);
        EXPECT_EQ(view->StatusText(), "Run...");
        EXPECT_FALSE(view->GetCommandState(ViewCommand::Run).enabled) << "no second start";
        // The static_cast holds because the services were set to QtRunServices just above.
        auto* services = static_cast<QtRunServices*>(&view->GetRunServices());
        ASSERT_NE(services->ProgressWindow(), nullptr);
        EXPECT_TRUE(services->ProgressWindow()->isVisible());
        // When the start ends the progress window is released and the run is running or paused
        // according to the command.
        WaitUntil([&] { return !view->IsStarting(); });
        EXPECT_GT(ticks, 0) << "the event loop ran during the construction";
        EXPECT_TRUE(messages.messages.empty());
        EXPECT_EQ(services->ProgressWindow(), nullptr);
        EXPECT_EQ(view->RunState(), command == ViewCommand::Run ? 1 : 2);
        EXPECT_NE(view->GetExperiment(), nullptr);
        // Stop before the next command so the Step iteration starts from editing.
        view->Execute(ViewCommand::Stop);
        EXPECT_EQ(view->RunState(), 0);
    }
}

TEST_F(ViewRunTest, ClosingTheViewDuringConstructionStopsAndJoinsTheWorkers) {
    MakeTheSolveLong();
    view->SetRunServices(std::make_unique<QtRunServices>(*doc, view.get(), false));
    // The first work folder of a process starts its one signal watcher: not a worker.
    ASSERT_TRUE(doc->GetRunFolder().Path().ok());
    const int threadsBefore = ThreadCount();
    view->Execute(ViewCommand::Run);
    ASSERT_TRUE(view->IsStarting());
    // After 300 ms the long solve must still be under way, or closing would test nothing.
    Wait(300);
    ASSERT_TRUE(view->IsStarting()) << "the solve ended before the view closed";
    QElapsedTimer clock;
    clock.start();
    // Destroying the view must stop and join the workers within 2 s, leaving the thread count as
    // before.
    view.reset();
    const qint64 closing = clock.elapsed();
    EXPECT_LT(closing, 2000) << "the solvers stop at once";
    // The experiment went with the view's run; the objects keep no view that is gone.
    EXPECT_EQ(doc->GetView(), nullptr);
    EXPECT_EQ(ThreadCount(), threadsBefore);
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<CCalcProgressDialog*>(widget), nullptr) << "the window is gone";
}

TEST_F(ViewRunTest, TheFitToTheWindowFollowsTheWindowDuringARunAndAfterIt) {
    // The fitted zoom is taken before the run so the larger window can be compared with it.
    view->SetAutoFit(true);
    const double fitted = doc->m_dZoom;
    view->Execute(ViewCommand::Step);
    ASSERT_TRUE(messages.messages.empty()) << messages.messages.front();
    ASSERT_EQ(view->RunState(), 2);
    const CWaveExperiment* field = view->GetExperiment();
    // A larger window (maximised during the run): the Workbench fits it at once, the same
    // field drawn at the new size.
    view->resize(800, 600);
    // Delivers the resize so the view refits before the checks.
    QApplication::processEvents();
    EXPECT_GT(doc->m_dZoom, fitted) << "fitted to the larger window";
    EXPECT_EQ(doc->m_dZoom, view->FitZoom());
    // The same experiment stays, redrawn at the new zoom; its picture width equals the Workbench
    // extent in pixels.
    EXPECT_EQ(view->GetExperiment(), field);
    int l = 0, r = 0, t = 0, b = 0;
    view->Core().GetWorkbenchExtent(l, r, t, b);
    EXPECT_EQ(field->Picture()->Width(), r - l);
    view->Execute(ViewCommand::Stop);
    EXPECT_EQ(view->RunState(), 0);
    EXPECT_EQ(doc->m_dZoom, view->FitZoom());
    // Zoom changes made by fitting to the window leave the document unmodified.
    EXPECT_FALSE(doc->IsModified());
}
