// The run control of the Workbench view: Run, Pause, Step and Stop, the frame advance and the
// pacing timer that stands in for the idle loop (at most one step every 100 ms, never a sleep
// on the user-interface thread). With the desktop services a run start constructs the field on
// worker threads and returns to the event loop at once; the workers' notes drive the progress
// window, and the run enters its state when they have finished.

#include "view/waveview.h"

#include "field/construct.h"
#include "field/experiment.h"
#include "field/livefield.h"
#include "field/runservices.h"
#include "field/waverun.h"
#include "model/wavedoc.h"
#include "view/progressdialog.h"
#include "view/qtrunservices.h"
#include "view/runbar.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <new>

namespace {

// "Run: 1.25s" or "Pause: 1.25s"; the time keeps its decimal point in every language.
QString TimeText(bool paused, double t) {
    const QString time = QString::asprintf("%.4g", t);
    return paused ? CWaveView::tr("Pause: %1s").arg(time) : CWaveView::tr("Run: %1s").arg(time);
}

} // namespace

std::function<void()> CWaveView::QueuedNote(std::atomic<bool>& pending,
                                            void (CWaveView::*handler)()) {
    return [this, &pending, handler] {
        if (!pending.exchange(true))
            QMetaObject::invokeMethod(this, handler, Qt::QueuedConnection);
    };
}

double CWaveView::RunTime() const {
    return static_cast<double>(m_nFrame) * (m_pDoc ? m_pDoc->m_dTimeStep : 0.0);
}

CWaveView::StartResult CWaveView::StartRun(bool step) {
    if (!m_pDoc || !m_pServices || m_bStarting)
        return StartResult::Failed;
    SaveViewState();
    m_bZoomedInRun = false;
    m_nFrame = 0;
    const LiveFrame frame = CurrentLiveFrame();
    m_pRunFrame = std::make_unique<LiveFrame>(frame);
    // The live field builds from here on: a check of the document as it is now changes nothing.
    if (m_pLive)
        m_pLive->SetBaseline(*m_pDoc, frame);
    // Nothing may start another run or edit while the field is constructed.
    m_bStarting = true;
    m_bStartStep = step;
    emit commandStatesChanged();
    if (!m_pServices->RunsInBackground()) {
        const kw::Result<void> started = m_pRun->Start(frame, *m_pServices);
        m_bStarting = false;
        if (started.ok())
            return StartResult::Started;
        ShowFailure(started.failure());
        return StartResult::Failed;
    }
    // The workers only set a flag and queue one call to this view; the event loop stays free.
    m_bConstructionNote = false;
    kw::Result<std::unique_ptr<ConstructionRun>> begun = m_pRun->Begin(
        frame, *m_pServices, QueuedNote(m_bConstructionNote, &CWaveView::OnConstructionChanged));
    if (!begun.ok()) {
        m_bStarting = false;
        ShowFailure(begun.failure());
        return StartResult::Failed;
    }
    m_pConstruction = std::move(begun).value();
    m_pServices->BeginProgress(m_pConstruction->SourceCount());
    // The workers' notes drive the window; a slow look of its own is the backstop should a
    // note be lost.
    m_pConstructionWatch->start();
    if (auto* services = dynamic_cast<QtRunServices*>(m_pServices.get()))
        if (CCalcProgressDialog* progress = services->ProgressWindow())
            connect(progress, &CCalcProgressDialog::cancelRequested, this,
                    &CWaveView::OnConstructionChanged);
    return StartResult::Pending;
}

void CWaveView::OnConstructionChanged() {
    m_bConstructionNote = false;
    if (!m_pConstruction)
        return;
    if (!m_pServices->UpdateProgress(m_pConstruction->BarPosition()))
        m_pConstruction->Cancel();
    if (m_pConstruction->IsFinished())
        CompleteStart();
}

void CWaveView::CompleteStart() {
    std::unique_ptr<ConstructionRun> run = std::move(m_pConstruction);
    if (!run)
        return;
    m_pConstructionWatch->stop();
    m_pServices->UpdateProgress(20 * run->SourceCount());
    m_pServices->EndProgress();
    const kw::Result<void> started = m_pRun->Complete(*run, *m_pServices);
    run.reset();
    m_bStarting = false;
    if (!started.ok()) {
        ShowFailure(started.failure());
        FailedStart();
        return;
    }
    if (CWaveExperiment* experiment = GetExperiment())
        ApplyRunSettings(*experiment);
    if (m_bStartStep) {
        m_pRunBar->SetPressed(kRunButtonPause, true);
        m_pRunBar->SetPressed(kRunButtonRun, false);
        StepForward();
    } else {
        EnterRunning();
    }
}

void CWaveView::ApplyRunSettings(CWaveExperiment& experiment) const {
    if (FieldPicture* picture = experiment.Picture())
        picture->SetColourScale(static_cast<DivergingScale>(
            std::clamp(QSettings().value(QLatin1String(kColourScaleSetting), 0).toInt(), 0, 1)));
}

void CWaveView::CancelStart() {
    std::unique_ptr<ConstructionRun> run = std::move(m_pConstruction);
    if (!run || !m_pServices)
        return;
    m_pConstructionWatch->stop();
    run->Cancel();
    run->Join();
    run.reset();
    m_pServices->EndProgress();
    if (m_pRun)
        m_pRun->End();
    m_pServices->StopLoop();
    m_bStarting = false;
    SetStatusText(tr("Edit Objects"));
}

void CWaveView::FailedStart() {
    SetStatusText(tr("Edit Objects"));
    InvalidateDrawing();
    emit commandStatesChanged();
}

void CWaveView::EndRun() {
    // A live update in flight is cancelled and its workers joined; the solved sources stay.
    if (m_pLive)
        m_pLive->Stop();
    SetLiveStatus({});
    m_strStaleField.clear();
    if (m_pRun)
        m_pRun->End();
    // A view zoomed during the run stays as the user left it.
    if (!m_bZoomedInRun)
        SwapViewState();
    m_bZoomedInRun = false;
    InvalidateDrawing();
}

bool CWaveView::ComputeFrame(bool advanceObjects) {
    const CPoint position = ScrollPosition();
    const CRect workbench = GetWorkbenchRect();
    try {
        if (CWaveExperiment* experiment = GetExperiment()) {
            if (FieldPicture* picture = experiment->Picture())
                picture->SetPixelRatio(qRound(devicePixelRatioF()));
            experiment->Compute(RunTime(), position.x, -position.y, workbench.Width(),
                                workbench.Height());
        }
        if (advanceObjects)
            m_pDoc->GetObjects()->AdvanceTimeAll(RunTime());
        return true;
    } catch (const std::bad_alloc&) {
        // A frame that finds no memory ends the run with a message, never the program; the
        // stop comes from the event loop, once the caller of this step has finished.
        m_core.ShowMessage(tr("The field can't be drawn: out of memory.").toStdString());
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_core.m_runState != kEditing)
                    OnStop();
            },
            Qt::QueuedConnection);
        return false;
    }
}

void CWaveView::AdvanceFrames(int n) {
    if (!m_pDoc)
        return;
    m_nFrame += n;
    const double t = RunTime();
    if (!ComputeFrame(true))
        return;
    InvalidateDrawing();
    // A paused run that redraws its frame (after a scroll or a resize) still says so.
    SetStatusText(TimeText(m_core.m_runState == kPaused, t));
}

bool CWaveView::OnIdleStep() {
    switch (m_core.m_runState) {
    case kRunning:
        AdvanceFrames(std::max(1, m_pDoc ? m_pDoc->m_nFramesPerStep : 1));
        return true;
    case kPaused:
        return false;
    default:
        break;
    }
    if (m_nDragMode != kDragMove && m_nDragMode != kDragHandle)
        return false;
    // A drag that holds the cursor outside the Workbench scrolls toward it, a pixel a step.
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    const CRect workbench = GetWorkbenchRect();
    const CPoint p(cursor.x(), cursor.y());
    if (workbench.PtInRect(p))
        return true;
    const int dx = p.x >= workbench.right ? 1 : (p.x < workbench.left ? -1 : 0);
    const int dy = p.y >= workbench.bottom ? 1 : (p.y < workbench.top ? -1 : 0);
    const CPoint position = ScrollPosition();
    UpdateScrollBars(position.x + dx, position.y + dy);
    InvalidateDrawing();
    return true;
}

void CWaveView::KickIdle() {
    if (!m_pIdleTimer->isActive())
        m_pIdleTimer->start(0);
}

void CWaveView::OnIdleTimer() {
    if (!m_bActive || m_bStarting)
        return;
    QElapsedTimer clock;
    clock.start();
    if (!OnIdleStep())
        return;
    // A running step is followed by the rest of its 100 ms (none when it took longer); a
    // drag's auto-scroll goes on at a steady pace.
    const int delay = m_core.m_runState == kRunning
                          ? std::max<int>(0, kStepIntervalMs - static_cast<int>(clock.elapsed()))
                          : kDragScrollIntervalMs;
    m_pIdleTimer->start(delay);
}

void CWaveView::UpdateRunBar() {
    const bool run = m_core.m_runState != kEditing;
    m_pRunBar->SetButtonEnabled(kRunButtonStop, run);
    m_pRunBar->SetButtonEnabled(kRunButtonPause, run);
}

void CWaveView::OnRun() {
    switch (m_core.m_runState) {
    case kEditing:
        SetStatusText(tr("Run..."));
        switch (StartRun(false)) {
        case StartResult::Failed:
            FailedStart();
            return;
        case StartResult::Pending:
            return;
        case StartResult::Started:
            break;
        }
        [[fallthrough]];
    case kPaused:
        EnterRunning();
        return;
    default:
        m_pRunBar->SetPressed(kRunButtonRun, true);
        SetStatusText(tr("Run"));
        break;
    }
    UpdateRunBar();
    InvalidateDrawing();
    emit commandStatesChanged();
}

void CWaveView::EnterRunning() {
    m_pRunBar->SetPressed(kRunButtonPause, false);
    m_pRunBar->SetPressed(kRunButtonRun, true);
    m_core.m_runState = kRunning;
    m_nTool = RunningTool();
    m_pDoc->GetObjects()->ResumeAll();
    SetStatusText(tr("Run"));
    KickIdle();
    UpdateRunBar();
    InvalidateDrawing();
    emit commandStatesChanged();
}

void CWaveView::OnPause() {
    switch (m_core.m_runState) {
    case kRunning:
        m_pRunBar->SetPressed(kRunButtonRun, false);
        [[fallthrough]];
    case kPaused:
        m_pRunBar->SetPressed(kRunButtonPause, true);
        m_core.m_runState = kPaused;
        m_nTool = RunningTool();
        m_pDoc->GetObjects()->PauseAll();
        SetStatusText(TimeText(true, RunTime()));
        break;
    default:
        return;
    }
    UpdateRunBar();
    emit commandStatesChanged();
}

void CWaveView::OnStep() {
    switch (m_core.m_runState) {
    case kEditing:
        SetStatusText(tr("Run..."));
        switch (StartRun(true)) {
        case StartResult::Failed:
            FailedStart();
            return;
        case StartResult::Pending:
            return;
        case StartResult::Started:
            break;
        }
        m_pRunBar->SetPressed(kRunButtonPause, true);
        m_pRunBar->SetPressed(kRunButtonRun, false);
        break;
    case kRunning:
        m_pRunBar->SetPressed(kRunButtonPause, true);
        m_pRunBar->SetPressed(kRunButtonRun, false);
        break;
    default:
        break;
    }
    StepForward();
}

void CWaveView::StepForward() {
    m_core.m_runState = kPaused;
    m_nTool = RunningTool();
    AdvanceFrames(std::max(1, m_pDoc->m_nFramesPerStep));
    m_pDoc->GetObjects()->PauseAll();
    SetStatusText(TimeText(true, RunTime()));
    UpdateRunBar();
    emit commandStatesChanged();
}

void CWaveView::OnStop() {
    switch (m_core.m_runState) {
    case kRunning:
        m_pRunBar->SetPressed(kRunButtonRun, false);
        break;
    case kPaused:
        m_pRunBar->SetPressed(kRunButtonPause, false);
        break;
    default:
        return;
    }
    m_pIdleTimer->stop();
    EndRun();
    m_core.m_runState = kEditing;
    // A window resized during the run (whose field holds the zoom) fits again now.
    ApplyAutoFit();
    m_nTool = kToolSelect;
    SetStatusText(tr("Edit Objects"));
    InvalidateDrawing();
    UpdateRunBar();
    emit commandStatesChanged();
}
