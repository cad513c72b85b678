// The live field of the Workbench view: with it on, a run shown keeps the Workbench editable,
// and every change of the experiment (a drag in progress, a released drag, a property sheet's
// OK, a paste, a delete, an undo, a setting) is handed to the LiveField engine, which builds
// the field anew on worker threads. The animation goes on with the field it has and takes the
// new one when it is ready, at the same time t. Changes are found by comparing the document
// with the last state handed over, after every input event and command: no path of change
// needs to report itself.

#include "view/waveview.h"

#include "field/experiment.h"
#include "field/livefield.h"
#include "field/runservices.h"
#include "field/waverun.h"
#include "model/wavedoc.h"
#include "model/waveoblist.h"
#include "view/coretext.h"
#include "view/runbar.h"

#include <QTimer>

namespace {

const char* const kUpdatingText = QT_TRANSLATE_NOOP("CWaveView", "Updating the field...");

} // namespace

bool CWaveView::LiveRunShown() const {
    return LiveFieldOn() && m_core.m_runState != kEditing;
}

bool CWaveView::CanEdit() const {
    return !m_bStarting && (m_core.m_runState == kEditing || LiveFieldOn());
}

int CWaveView::RunningTool() const {
    if (!LiveFieldOn())
        return kToolNone;
    if (m_nTool == kToolNone || m_nTool == kToolZoomIn || m_nTool == kToolZoomOut)
        return kToolSelect;
    return m_nTool;
}

bool CWaveView::IsLiveUpdating() const {
    return m_pLive && (m_pLive->Busy() || m_pLiveTimer->isActive());
}

void CWaveView::SetLiveField(bool on) {
    if (on == LiveFieldOn())
        return;
    m_core.m_bLiveEditing = on;
    if (on) {
        m_pLive = std::make_unique<LiveField>(m_pDoc ? m_pDoc->GetFactory() : ObjectFactory{},
                                              QueuedNote(m_bLiveNote, &CWaveView::OnLiveNote));
        if (m_pServices)
            m_pServices->SetCache(m_pLive->Cache());
        if (m_pDoc && m_core.m_runState != kEditing)
            m_pLive->SetBaseline(*m_pDoc, RunFrame());
    } else {
        if (m_pServices)
            m_pServices->SetCache(nullptr);
        m_pLive.reset(); // cancels and joins an update in flight
    }
    if (m_core.m_runState != kEditing)
        m_nTool = RunningTool();
    SetLiveStatus({});
    InvalidateDrawing();
    emit commandStatesChanged();
}

LiveFrame CWaveView::CurrentLiveFrame() const {
    int l = 0, r = 0, t = 0, b = 0;
    m_core.GetWorkbenchExtent(l, r, t, b);
    LiveFrame frame;
    frame.width = r - l;
    frame.height = b - t;
    m_core.GetWorldExtent(frame.vMin, frame.vMax);
    frame.workbench = m_core.m_rcWorkbench;
    frame.zoom = m_pDoc ? m_pDoc->m_dZoom : 1.0;
    return frame;
}

LiveFrame CWaveView::RunFrame() const {
    return m_pRunFrame ? *m_pRunFrame : CurrentLiveFrame();
}

void CWaveView::ScheduleLiveCheck() {
    if (LiveRunShown() && !m_pLiveTimer->isActive())
        m_pLiveTimer->start(0);
}

void CWaveView::CheckLiveChange() {
    if (!LiveRunShown() || m_bStarting || !m_pDoc || !GetExperiment())
        return;
    // A move or handle drag in progress asks for quick fields; its release for an exact one.
    const bool draft = m_bCapture && (m_nDragMode == kDragMove || m_nDragMode == kDragHandle);
    if (!m_pLive->Request(*m_pDoc, RunFrame(), draft))
        return;
    // The detectors show the edit at once (a moved screen lays out its points anew).
    m_pDoc->GetObjects()->RefreshForFieldAll(RunTime());
    OnLiveNote();
}

void CWaveView::OnLiveNote() {
    m_bLiveNote = false;
    if (!m_pLive || !m_pDoc)
        return;
    std::optional<LiveResult> result = m_pLive->Poll(GetExperiment());
    if (result)
        ApplyLiveResult(*result);
    if (m_pLive->Busy())
        SetLiveStatus(tr(kUpdatingText));
    else if (m_strLiveStatus == tr(kUpdatingText))
        SetLiveStatus({});
}

void CWaveView::ApplyLiveResult(LiveResult& result) {
    if (m_core.m_runState == kEditing || !GetExperiment())
        return; // the run ended meanwhile
    if (!result.experiment) {
        // The last good field stays: after a failure the offending objects show their names
        // and the status says why; when the field shown is the one asked for, the status
        // clears.
        for (const std::string& name : result.markedNames)
            for (const auto& obj : m_pDoc->GetObjects()->Objects())
                if (obj->m_strName == name)
                    obj->m_bShowName = true;
        SetLiveStatus(CoreText(result.message));
        // The field shown no longer belongs to the experiment: the picture says so until a
        // good field replaces it.
        m_strStaleField = CoreText(result.message);
        InvalidateDrawing();
        return;
    }
    m_strStaleField.clear();
    SetLiveStatus({});
    ApplyRunSettings(*result.experiment);
    // Built on the run's frame: the picture takes the view's present zoom.
    int l = 0, r = 0, t = 0, b = 0;
    m_core.GetWorkbenchExtent(l, r, t, b);
    result.experiment->ResizePicture(r - l, b - t);
    m_pRun->Replace(std::move(result.experiment));
    ComputeFrame(false);
    m_pDoc->GetObjects()->RefreshForFieldAll(RunTime());
    InvalidateDrawing();
    emit liveFieldReplaced();
}

void CWaveView::SetLiveStatus(const QString& text) {
    m_pRunBar->SetIndicator(IsLiveUpdating());
    if (text == m_strLiveStatus)
        return;
    m_strLiveStatus = text;
    emit liveStateChanged();
}
