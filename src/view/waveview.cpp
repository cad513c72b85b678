// The Workbench view: construction, layout, scrolling, zoom, snap, the view state for Undo and
// the command table. Painting is in waveview_paint.cpp, the run control in waveview_run.cpp.

#include "view/waveview.h"

#include "field/construct.h"
#include "field/experiment.h"
#include "field/livefield.h"
#include "field/waverun.h"

#include "model/wavedoc.h"
#include "qtcanvas/qtcanvas.h"
#include "view/messageboxsink.h"
#include "view/qtrunservices.h"
#include "view/runbar.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleHints>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The settings commands that open a dialog, in the order of CWaveView::m_dialogs.
int DialogIndex(ViewCommand command) {
    // The index into the five-entry m_dialogs array, 0 to 4. Any other command gives -1, which
    // SetSettingsDialog treats as "no dialog" and ignores.
    switch (command) {
    case ViewCommand::WorkbenchSize:
        return 0;
    case ViewCommand::Units:
        return 1;
    case ViewCommand::RunningDisplay:
        return 2;
    case ViewCommand::WaveSpeed:
        return 3;
    case ViewCommand::PrintSize:
        return 4;
    default:
        return -1;
    }
}

// The commands answered in their own source files: tools, Edit and Measure.
enum class CommandArea { Core, Tools, Edit, Measure };

// Sorts each command into the source file that answers it. Everything not listed here (zoom, view
// switches, settings, run control, accuracy) is Core and is handled in this file by
// GetCommandState and Execute.
CommandArea AreaOf(ViewCommand command) {
    switch (command) {
    case ViewCommand::ToolSelect:
    case ViewCommand::ToolPlane:
    case ViewCommand::ToolSphere:
    case ViewCommand::ToolRect:
    case ViewCommand::ToolCircle:
    case ViewCommand::ToolPolygon:
    case ViewCommand::ToolSlit:
    case ViewCommand::ToolObserver:
    case ViewCommand::ToolScreen:
    case ViewCommand::ToolText:
    case ViewCommand::Properties:
        return CommandArea::Tools;
    case ViewCommand::Undo:
    case ViewCommand::Cut:
    case ViewCommand::Copy:
    case ViewCommand::Paste:
    case ViewCommand::Delete:
    case ViewCommand::SelectAll:
        return CommandArea::Edit;
    case ViewCommand::Plot:
        return CommandArea::Measure;
    default:
        return CommandArea::Core;
    }
}

} // namespace

// Passes an area command on to its own file's state function. A Core command that reaches here
// gets the all-false state, so it shows disabled, unchecked and not checkable.
CommandState CWaveView::AreaCommandState(ViewCommand command) const {
    switch (AreaOf(command)) {
    case CommandArea::Tools:
        return ToolCommandState(command);
    case CommandArea::Edit:
        return EditCommandState(command);
    case CommandArea::Measure:
        return MeasureCommandState(command);
    case CommandArea::Core:
        break;
    }
    return {false, false, false};
}

// The Execute counterpart of AreaCommandState. A Core command that reaches here does nothing.
void CWaveView::ExecuteInArea(ViewCommand command) {
    switch (AreaOf(command)) {
    case CommandArea::Tools:
        ExecuteTool(command);
        break;
    case CommandArea::Edit:
        ExecuteEdit(command);
        break;
    case CommandArea::Measure:
        ExecuteMeasure(command);
        break;
    case CommandArea::Core:
        break;
    }
}

CWaveView::CWaveView(CWaveDoc* doc, QWidget* parent) : QWidget(parent), m_pDoc(doc), m_core(doc) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Both scroll bars take their thickness from the style, so the strip and the vertical bar
    // follow the platform's metric rather than the default of 16.
    m_cxVScroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_cyHScroll = m_cxVScroll;

    m_pStatusText = new QLabel(tr("Edit Objects"), this);
    m_pStatusText->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_pStatusText->setLineWidth(2);
    m_pStatusText->setAutoFillBackground(true);

    m_pRunBar = new RunBar(this);
    // Button indices map in the order Stop, Pause, Run, Step. Going through Execute means the
    // enable rules of GetCommandState apply, so a press on a disabled command is ignored.
    connect(m_pRunBar, &RunBar::clicked, this, [this](RunButton button) {
        static const ViewCommand commands[RunBar::kButtonCount] = {
            ViewCommand::Stop, ViewCommand::Pause, ViewCommand::Run, ViewCommand::Step};
        Execute(commands[button]);
    });
    connect(m_pRunBar, &RunBar::prompt, this, &CWaveView::statusMessage);

    m_pHScroll = new QScrollBar(Qt::Horizontal, this);
    m_pVScroll = new QScrollBar(Qt::Vertical, this);
    // The bars start with an empty range and disabled. UpdateScrollBars later gives them a range
    // only when the zoomed Workbench exceeds the Workbench rectangle.
    for (QScrollBar* bar : {m_pHScroll, m_pVScroll}) {
        bar->setSingleStep(1);
        bar->setRange(0, 0);
        bar->setEnabled(false);
        bar->setFocusPolicy(Qt::NoFocus);
        connect(bar, &QScrollBar::valueChanged, this, &CWaveView::OnScrolled);
    }

    // A single-shot precise timer: each timeout runs OnIdleTimer, and the pacing is re-armed from
    // there (KickIdle) rather than repeating on its own.
    m_pIdleTimer = new QTimer(this);
    m_pIdleTimer->setSingleShot(true);
    m_pIdleTimer->setTimerType(Qt::PreciseTimer);
    connect(m_pIdleTimer, &QTimer::timeout, this, &CWaveView::OnIdleTimer);
    // Single-shot, so a burst of input events that each call ScheduleLiveCheck collapses into one
    // CheckLiveChange.
    m_pLiveTimer = new QTimer(this);
    m_pLiveTimer->setSingleShot(true);
    connect(m_pLiveTimer, &QTimer::timeout, this, &CWaveView::CheckLiveChange);
    // Once started, this timer polls OnConstructionChanged every 250 ms.
    m_pConstructionWatch = new QTimer(this);
    m_pConstructionWatch->setInterval(250);
    connect(m_pConstructionWatch, &QTimer::timeout, this, &CWaveView::OnConstructionChanged);

    // The view owns the default message box sink, and m_core only borrows it. SetMessageSink can
    // point m_core elsewhere without freeing this one.
    m_pDefaultMessages = std::make_unique<MessageBoxSink>(this);
    m_core.m_pMessages = m_pDefaultMessages.get();
    // Without a document there are no run services and no run. GetExperiment then returns null,
    // and GetCommandState disables every command.
    if (m_pDoc) {
        m_pServices = std::make_unique<QtRunServices>(*m_pDoc, this);
        m_pRun = std::make_unique<WaveRun>(*m_pDoc);
    }
    m_question = [this](const QString& title, const QString& text) {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                        this);
        return box.exec() == QMessageBox::Ok;
    };

    // An 8 x 8 picture gives the objects a canvas for measuring text when nothing is being
    // painted. The header declares image, painter and canvas in that order, so members are
    // destroyed canvas first, then painter, then image.
    m_measureImage = QImage(8, 8, QImage::Format_RGB32);
    m_pMeasurePainter = std::make_unique<QPainter>(&m_measureImage);
    m_pMeasureCanvas = std::make_unique<QtCanvas>(*m_pMeasurePainter);
    m_core.m_pMeasureCanvas = m_pMeasureCanvas.get();

    if (m_pDoc) {
        m_pDoc->SetView(&m_core);
        // Every change of the document (modified flag, undo snapshot), whatever path made it,
        // refreshes the title and the command states at once.
        m_pDoc->SetChangeListener([this] {
            emit titleChanged();
            emit commandStatesChanged();
        });
    }
    // Layout needs a size first. LayoutChildren sets the child geometry, the Workbench rectangle,
    // the off-screen picture and the scroll ranges from it.
    resize(sizeHint());
    LayoutChildren();
    UpdateRunBar();
}

const CWaveExperiment* CWaveView::GetExperiment() const {
    return m_pRun ? m_pRun->Experiment() : nullptr;
}

CWaveExperiment* CWaveView::GetExperiment() {
    return m_pRun ? m_pRun->Experiment() : nullptr;
}

CWaveView::~CWaveView() {
    // A construction in progress stops, and its workers are joined, before the experiment
    // they write into goes; so do a live update's.
    CancelStart();
    m_pLive.reset();
    m_pIdleTimer->stop();
    if (m_pDoc) {
        // Clearing the listener stops the document from calling a lambda that captures this
        // destroyed view.
        m_pDoc->SetChangeListener({});
        // The objects and a running experiment must not keep a view that is gone.
        if (m_core.m_runState != kEditing || GetExperiment())
            m_pRun->End();
        // Detaches only if the document still points at this view's core, so a view that another
        // one replaced leaves the document's view alone.
        if (m_pDoc->GetView() == &m_core)
            m_pDoc->SetView(nullptr);
    }
    // Clears the borrowed pointer before m_pMeasureCanvas is destroyed, so m_core does not keep a
    // dangling canvas.
    m_core.m_pMeasureCanvas = nullptr;
}

bool CWaveView::event(QEvent* event) {
    // The base class runs the mouse and key handlers first. The signals below therefore see the
    // state those handlers left.
    const bool handled = QWidget::event(event);
    // Input may change the selection, the tool or the view state as well as the document:
    // after each press, release and key the commands are asked again.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        emit commandStatesChanged();
        ScheduleLiveCheck();
        break;
    case QEvent::MouseMove:
        // A drag in progress moves objects: the live field follows it.
        if (m_bCapture)
            ScheduleLiveCheck();
        break;
    default:
        break;
    }
    return handled;
}

QSize CWaveView::sizeHint() const {
    // The child window's first size: a 400 x 300 Workbench with rulers and a small margin.
    return {443 + m_cxVScroll, 355};
}

// --- layout -----------------------------------------------------------------------------------

CRect CWaveView::GetDrawingRect() const {
    // Clamped at 0 so a widget smaller than the strip or the scroll bar still gives an empty,
    // non-negative rectangle.
    return {0, 0, std::max(0, width() - m_cxVScroll), std::max(0, height() - kStripHeight)};
}

CRect CWaveView::GetWorkbenchRect() const {
    const CRect drawing = GetDrawingRect();
    if (!m_bRulers)
        return drawing;
    // The left edge moves right by the ruler width and the bottom edge up by the ruler height. The
    // right edge is kept at least kRulerWidth, so the width never goes negative.
    return {kRulerWidth, 0, std::max(kRulerWidth, drawing.right),
            std::max(0, drawing.bottom - kRulerHeight)};
}

void CWaveView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutChildren();
    // A resize may change the fitted zoom, so the auto-fit is reapplied after the new rectangles
    // are set.
    ApplyAutoFit();
    // LayoutChildren made a fresh, grey off-screen picture, so a paused run recomputes its current
    // frame (0 frames) to show it again.
    if (m_core.m_runState == kPaused)
        AdvanceFrames(0);
}

void CWaveView::LayoutChildren() {
    const int cx = width();
    const int cy = height();
    // The bottom strip runs left to right: status text over x 0 to 99, run bar over x 100 to 239,
    // then the horizontal scroll bar up to the vertical one.
    m_pStatusText->setGeometry(0, cy - kStripHeight, kStatusWidth, kStripHeight);
    m_pRunBar->setGeometry(kStatusWidth, cy - kStripHeight, kRunBarWidth, kStripHeight);
    const int hLeft = kStatusWidth + kRunBarWidth;
    m_pHScroll->setGeometry(hLeft, cy - m_cyHScroll, std::max(0, cx - m_cxVScroll - hLeft),
                            m_cyHScroll);
    m_pVScroll->setGeometry(cx - m_cxVScroll, 0, m_cxVScroll, std::max(0, cy - m_cyHScroll));

    // m_core needs the new Workbench rectangle before the scroll ranges are computed from it
    // below.
    m_core.m_rcWorkbench = GetWorkbenchRect();

    RecreateOffscreen();
    const CRect drawing = GetDrawingRect();

    // Line 1 pixel, page 7/8 of the drawing rectangle.
    m_pHScroll->setPageStep(std::max(1, drawing.Width() * 7 / 8));
    // Example: a drawing rectangle 400 pixels wide gives a page step of 350. The max keeps the
    // step at least 1 for a zero-sized rectangle.
    m_pVScroll->setPageStep(std::max(1, drawing.Height() * 7 / 8));
    const CPoint position = ScrollPosition();
    // Reapplies the current positions so the ranges match the new rectangle. QScrollBar clamps a
    // position that now falls outside.
    UpdateScrollBars(position.x, position.y);
}

void CWaveView::RecreateOffscreen() {
    // The picture of the drawing rectangle in the screen's pixels, so it stays sharp on
    // high-density screens.
    const CRect drawing = GetDrawingRect();
    const qreal ratio = devicePixelRatioF();
    // Example: a 400 x 300 drawing rectangle at ratio 1.5 becomes a 600 x 450 image. The minimum
    // of 1 keeps the image from being null.
    m_offscreen = QImage(std::max(1, qRound(drawing.Width() * ratio)),
                         std::max(1, qRound(drawing.Height() * ratio)), QImage::Format_RGB32);
    m_offscreen.setDevicePixelRatio(ratio);
    m_offscreen.fill(QColor(192, 192, 192));
}

// --- scrolling ----------------------------------------------------------------------------

CPoint CWaveView::ScrollPosition() const {
    return {m_pHScroll->value(), m_pVScroll->value()};
}

CPoint CWaveView::DeviceToLogical(QPoint p) const {
    const CPoint origin = ScrollPosition();
    // Example: widget point (10, 20) with scroll positions (100, -50) is logical (110, -30).
    return {p.x() + origin.x, p.y() + origin.y};
}

void CWaveView::UpdateScrollBars(int hPos, int vPos) {
    int l = 0, r = 0, t = 0, b = 0;
    // The zoomed Workbench extent in logical pixels: l to r across and t to b down.
    m_core.GetWorkbenchExtent(l, r, t, b);
    const CRect rc = GetWorkbenchRect();
    // Blocks valueChanged while ranges and values change, so OnScrolled does not repaint or
    // recompute a frame in the middle of an update.
    const QSignalBlocker blockH(m_pHScroll);
    const QSignalBlocker blockV(m_pVScroll);
    // Example: r = 800 with a rectangle 400 wide gives range l to 400. An extent that fits
    // disables the bar at 0.
    if (r - rc.Width() > 0) {
        m_pHScroll->setRange(l, r - rc.Width());
        m_pHScroll->setValue(hPos);
        m_pHScroll->setEnabled(true);
    } else {
        m_pHScroll->setRange(0, 0);
        m_pHScroll->setValue(0);
        m_pHScroll->setEnabled(false);
    }
    // Vertical positions are zero or negative: 0 shows the bottom of the Workbench.
    if (rc.Height() + t < 0) {
        // Example: t = -600 with a rectangle 300 high gives range -300 to b. hPos and vPos are
        // clamped into the range by QScrollBar.
        m_pVScroll->setRange(rc.Height() + t, b);
        m_pVScroll->setValue(vPos);
        m_pVScroll->setEnabled(true);
    } else {
        m_pVScroll->setRange(0, 0);
        m_pVScroll->setValue(0);
        m_pVScroll->setEnabled(false);
    }
}

void CWaveView::OnScrolled() {
    // Outside editing, and only with a nonzero m_nFramesPerStep, the off-screen Workbench is wiped
    // to grey before the repaint.
    if (m_core.m_runState != kEditing && m_pDoc && m_pDoc->m_nFramesPerStep != 0)
        ClearOffscreen();
    InvalidateDrawing();
    if (m_core.m_runState == kPaused)
        AdvanceFrames(0);
}

// --- zoom ---------------------------------------------------------------------------------

bool CWaveView::CanZoomRun() const {
    const CWaveExperiment* experiment = GetExperiment();
    // A zoom over a run needs an experiment that can size its picture anew. It is never allowed
    // while a start is still constructing.
    return m_core.m_runState != kEditing && !m_bStarting && experiment &&
           experiment->CanResizePicture();
}

void CWaveView::SaveViewStateForZoom() {
    // A run keeps the view it started from for Stop; a zoom during it is the user's new view,
    // which Stop then keeps.
    if (m_core.m_runState == kEditing)
        SaveViewState();
    else
        m_bZoomedInRun = true;
}

void CWaveView::ResizeRunPicture() {
    CWaveExperiment* experiment = GetExperiment();
    // While editing, the next paint draws at the new zoom directly, so there is no run picture to
    // resize.
    if (m_core.m_runState == kEditing || !experiment)
        return;
    int l = 0, r = 0, t = 0, b = 0;
    m_core.GetWorkbenchExtent(l, r, t, b);
    // The field stays; the picture's amplitudes are evaluated anew at the new zoom.
    experiment->ResizePicture(r - l, b - t);
    // false redraws the same time without letting objects advance.
    ComputeFrame(false);
}

void CWaveView::ZoomAt(CPoint p, bool zoomOut) {
    if (!m_pDoc)
        return;
    SaveViewStateForZoom();
    // The world point is taken at the old zoom, before m_dZoom changes.
    const CVector2 world = m_core.DeviceToWorld(p);
    m_pDoc->m_dZoom = NextZoom(m_pDoc->m_dZoom, zoomOut);

    // The clicked world point goes back under the cursor, as far as the ranges allow.
    const CPoint q = m_core.WorldToDevice(world);
    const CPoint origin = ScrollPosition();
    const CPoint device(p.x - origin.x, p.y - origin.y);
    // The ranges are computed from the new zoom because m_dZoom is already set.
    UpdateScrollBars(q.x - device.x, q.y - device.y);
    ZoomChanged();
    InvalidateDrawing();
}

CPoint CWaveView::WindowMiddle() const {
    const CRect workbench = GetWorkbenchRect();
    const CPoint origin = ScrollPosition();
    // Example: Workbench rectangle 32 to 443 by 0 to 310 gives (237, 155), plus the scroll origin.
    return {(workbench.left + workbench.right) / 2 + origin.x,
            (workbench.top + workbench.bottom) / 2 + origin.y};
}

double CWaveView::NextZoom(double zoom, bool zoomOut) {
    // A zero, negative, NaN or infinite zoom restarts at 1.
    if (!(zoom > 0) || !std::isfinite(zoom))
        return 1.0;
    // The exponent of the zoom; one within rounding noise of a whole number is that number,
    // so that a power of two reached by a fit steps a whole factor of two.
    double exponent = std::log2(zoom);
    if (std::abs(exponent - std::round(exponent)) < 1e-9)
        exponent = std::round(exponent);
    // Example: 1.37 has exponent about 0.45, so in gives 2^1 = 2 and out gives 2^0 = 1. 2 has
    // exponent exactly 1, so in gives 4 and out gives 1. Going in from 16 would give 32, which the
    // clamp holds at 16.
    const double next =
        zoomOut ? std::exp2(std::ceil(exponent) - 1) : std::exp2(std::floor(exponent) + 1);
    return std::clamp(next, kMinZoom, kMaxZoom);
}

double CWaveView::FitZoom() const {
    // Without a document it fits a 400 x 300 Workbench.
    const CSize size = m_pDoc ? m_pDoc->m_sizeWorkbench : CSize{400, 300};
    const CRect rc = GetWorkbenchRect();
    if (size.cx <= 0 || size.cy <= 0 || rc.Width() <= 0 || rc.Height() <= 0)
        return 1.0;
    // The smaller ratio wins, so the whole Workbench fits. Example: rectangle 600 x 300 and
    // Workbench 400 x 300 give min(1.5, 1.0) = 1.0.
    const double zoom = std::min(static_cast<double>(rc.Width()) / size.cx,
                                 static_cast<double>(rc.Height()) / size.cy);
    return std::clamp(zoom, kMinZoom, kMaxZoom);
}

void CWaveView::FitWorkbench() {
    if (!m_pDoc)
        return;
    SaveViewStateForZoom();
    m_pDoc->m_dZoom = FitZoom();
    // Both positions go to 0, which shows the bottom-left of the Workbench.
    UpdateScrollBars(0, 0);
    ZoomChanged();
    InvalidateDrawing();
}

void CWaveView::SetAutoFit(bool on) {
    m_bAutoFit = on;
    ApplyAutoFit();
}

void CWaveView::ApplyAutoFit() {
    // Nothing happens while starting, or over a run whose picture cannot be resized.
    if (!m_bAutoFit || !m_pDoc || m_bStarting || (m_core.m_runState != kEditing && !CanZoomRun()))
        return;
    const double zoom = FitZoom();
    // An unchanged fit does nothing, so repeated resizes to one size cost nothing.
    if (zoom == m_pDoc->m_dZoom)
        return;
    // Only the first auto-fit records the file's zoom. Later fits keep that value, so the document
    // can still save the zoom it was opened with.
    if (!m_pDoc->m_storedZoom)
        m_pDoc->m_storedZoom = m_pDoc->m_dZoom;
    // ZoomChanged is not called here: it would end the auto-fit, drop m_storedZoom and mark the
    // document modified.
    m_pDoc->m_dZoom = zoom;
    UpdateScrollBars(0, 0);
    ResizeRunPicture();
    // Setting the title anew makes the zoom shown in it follow m_dZoom.
    m_pDoc->SetTitle(m_pDoc->GetTitle());
    emit titleChanged();
    emit commandStatesChanged();
    InvalidateDrawing();
}

void CWaveView::ResetZoom() {
    if (!m_pDoc)
        return;
    SaveViewStateForZoom();
    m_pDoc->m_dZoom = 1.0;
    UpdateScrollBars(0, 0);
    ZoomChanged();
    InvalidateDrawing();
    // During a run the tool is left as it is.
    if (m_core.m_runState == kEditing)
        SetTool(kToolSelect);
}

void CWaveView::ZoomChanged() {
    // Requires m_pDoc, which it dereferences; every caller here checks it first.
    m_bAutoFit = false;
    m_pDoc->m_storedZoom.reset();
    ResizeRunPicture();
    m_pDoc->SetTitle(m_pDoc->GetTitle());
    m_pDoc->SetModifiedFlag(true);
    emit titleChanged();
    emit commandStatesChanged();
}

void CWaveView::ZoomButton() {
    const int doubleClick = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    // The click time restarts on every press. Example: with a 400 ms interval, presses at 0 ms and
    // 250 ms reset the zoom, and a third press at 500 ms counts as a second click again.
    const bool second = m_lastZoomClick.isValid() && m_lastZoomClick.elapsed() < doubleClick;
    m_lastZoomClick.start();
    if (!second) {
        // Goes through Execute, so the ZoomIn enable rule applies.
        Execute(ViewCommand::ZoomIn);
    } else if (m_core.m_runState == kEditing) {
        ResetZoom();
    }
}

void CWaveView::SaveViewState() {
    const CPoint position = ScrollPosition();
    m_nSavedHScroll = position.x;
    m_nSavedVScroll = position.y;
    m_dSavedZoom = m_pDoc ? m_pDoc->m_dZoom : 1.0;
    // Marks the next Undo as a view change, which is answered by SwapViewState.
    m_core.m_undoKind = kUndoView;
}

void CWaveView::SwapViewState() {
    if (!m_pDoc)
        return;
    // A second swap restores the first state, so Undo of a view change can itself be undone.
    std::swap(m_pDoc->m_dZoom, m_dSavedZoom);
    const CPoint position = ScrollPosition();
    // The ranges follow the restored zoom before the restored positions are set.
    UpdateScrollBars(m_nSavedHScroll, m_nSavedVScroll);
    // The positions saved are those read before the ranges changed.
    m_nSavedHScroll = position.x;
    m_nSavedVScroll = position.y;
    // The title and command states are refreshed only when the zoom really differs.
    if (m_pDoc->m_dZoom != m_dSavedZoom) {
        m_pDoc->SetTitle(m_pDoc->GetTitle());
        emit titleChanged();
        emit commandStatesChanged();
    }
    InvalidateDrawing();
}

CPoint CWaveView::SnapPoint(CPoint p) {
    // Integer division rounds toward zero: the nearest multiple of 5 for positive values.
    return {(p.x + 2) / 5 * 5, (p.y + 2) / 5 * 5};
}

void CWaveView::SetTool(int tool) {
    m_nTool = tool;
    emit commandStatesChanged();
}

// --- commands -----------------------------------------------------------------------------

QString CWaveView::StatusText() const {
    return m_pStatusText->text();
}

void CWaveView::SetStatusText(const QString& text) {
    m_pStatusText->setText(text);
}

void CWaveView::SetMessageSink(MessageSink* sink) {
    m_core.m_pMessages = sink;
}

void CWaveView::ShowFailure(const kw::Failure& failure) const {
    for (const std::string& message : failure.messages())
        m_core.ShowMessage(message);
}

void CWaveView::SetRunServices(std::unique_ptr<RunServices> services) {
    // Any construction using the old services is stopped and joined before they are replaced.
    CancelStart();
    m_pServices = std::move(services);
    // New services take over the live field's cache.
    if (m_pServices && m_pLive)
        m_pServices->SetCache(m_pLive->Cache());
}

void CWaveView::SetSettingsDialog(ViewCommand command, SettingsDialog dialog) {
    const int index = DialogIndex(command);
    // A command that has no dialog slot is ignored.
    if (index < 0)
        return;
    m_dialogs[index] = std::move(dialog);
    emit commandStatesChanged();
}

void CWaveView::SetActive(bool active) {
    m_bActive = active;
    // Restarts the pacing timer when a running view regains activation.
    if (active && m_core.m_runState == kRunning)
        KickIdle();
    // The Measure panels of the active document are shown and those of every other document
    // hidden. Losing the activation alone (to a panel or another program) hides nothing.
    if (active && m_pDoc) {
        // Looks through every view in the same top-level window.
        for (CWaveView* other : window()->findChildren<CWaveView*>())
            if (other != this && other->m_pDoc)
                other->m_pDoc->GetObjects()->ShowMeasureWindows(false);
        m_pDoc->GetObjects()->ShowMeasureWindows(true);
    }
}

CommandState CWaveView::GetCommandState(ViewCommand command) const {
    CommandState state;
    // A start under construction counts as not editing.
    const bool editing = m_core.m_runState == kEditing && !m_bStarting;
    // The settings also while a run is shown with the live field.
    const bool settable = CanEdit();
    const double zoom = m_pDoc ? m_pDoc->m_dZoom : 1.0;
    switch (command) {
    // Over a run whose picture can take another size, the zoom commands zoom about the middle
    // of the window at once (the zoom tools stay with editing).
    case ViewCommand::ZoomIn:
        // While editing, ZoomIn stays enabled even at 16 because Execute then picks the ZoomOut
        // tool. Over a run it needs room below kMaxZoom.
        state = {editing || (CanZoomRun() && zoom < kMaxZoom), m_nTool == kToolZoomIn, true};
        break;
    case ViewCommand::ZoomOut:
        state = {(editing || CanZoomRun()) && zoom > kMinZoom, m_nTool == kToolZoomOut, true};
        break;
    case ViewCommand::ZoomButton:
        state = {editing, m_nTool == kToolZoomIn || m_nTool == kToolZoomOut, true};
        break;
    case ViewCommand::Reset:
    case ViewCommand::FitWorkbench:
        state = {editing || CanZoomRun(), false, false};
        break;
    case ViewCommand::Rulers:
        state = {editing, m_bRulers, true};
        break;
    case ViewCommand::Grid:
        state = {editing, m_bGrid, true};
        break;
    case ViewCommand::SnapToGrid:
        state = {editing, m_bSnapToGrid, true};
        break;
    case ViewCommand::WorkbenchSize:
    case ViewCommand::Units:
    case ViewCommand::RunningDisplay:
    case ViewCommand::WaveSpeed:
        // A settings command without an installed dialog is disabled.
        state = {settable && m_dialogs[DialogIndex(command)] != nullptr, false, false};
        break;
    case ViewCommand::PrintSize:
        // Print Size only sets how the page is printed: always available.
        state = {m_dialogs[DialogIndex(command)] != nullptr, false, false};
        break;
    // The default label may sit anywhere in a C++ switch; only the area commands reach it.
    default:
        state = AreaCommandState(command);
        break;
    case ViewCommand::RunPause:
    case ViewCommand::Run:
    case ViewCommand::Pause:
    case ViewCommand::Step:
        state = {!m_bStarting, false, false};
        break;
    case ViewCommand::Stop:
        state = {!m_bStarting && m_core.m_runState != kEditing, false, false};
        break;
    case ViewCommand::Accuracy1:
    case ViewCommand::Accuracy2:
    case ViewCommand::Accuracy3: {
        // Accuracy1 to Accuracy3 are consecutive in ViewCommand, so this gives 1, 2 or 3.
        const int accuracy =
            1 + static_cast<int>(command) - static_cast<int>(ViewCommand::Accuracy1);
        state = {settable, m_pDoc && m_pDoc->m_nAccuracy == accuracy, true};
        break;
    }
    }
    // No document disables every command, which also keeps Execute from dereferencing m_pDoc.
    if (!m_pDoc)
        state.enabled = false;
    return state;
}

void CWaveView::Execute(ViewCommand command) {
    // Every case below relies on this check for its preconditions, including a document being
    // present.
    if (!GetCommandState(command).enabled)
        return;
    switch (command) {
    case ViewCommand::ZoomIn:
        if (m_core.m_runState != kEditing)
            ZoomAt(WindowMiddle(), false);
        else
            SetTool(m_pDoc->m_dZoom >= kMaxZoom ? kToolZoomOut : kToolZoomIn);
        break;
    case ViewCommand::ZoomOut:
        if (m_core.m_runState != kEditing)
            ZoomAt(WindowMiddle(), true);
        else
            SetTool(kToolZoomOut);
        break;
    case ViewCommand::ZoomButton:
        ZoomButton();
        break;
    case ViewCommand::Reset:
        ResetZoom();
        break;
    case ViewCommand::FitWorkbench:
        FitWorkbench();
        break;
    case ViewCommand::Rulers: {
        m_bRulers = !m_bRulers;
        // m_core takes the new rectangle before the ranges are reset from it.
        m_core.m_rcWorkbench = GetWorkbenchRect();
        // The Workbench rectangle changed size: so do the scroll ranges.
        const CPoint position = ScrollPosition();
        UpdateScrollBars(position.x, position.y);
        ApplyAutoFit();
        InvalidateDrawing();
        emit commandStatesChanged();
        break;
    }
    case ViewCommand::Grid:
        m_bGrid = !m_bGrid;
        InvalidateDrawing();
        emit commandStatesChanged();
        break;
    case ViewCommand::SnapToGrid:
        m_bSnapToGrid = !m_bSnapToGrid;
        emit commandStatesChanged();
        break;
    case ViewCommand::WorkbenchSize:
    case ViewCommand::Units:
    case ViewCommand::RunningDisplay:
    case ViewCommand::WaveSpeed:
    case ViewCommand::PrintSize: {
        // The copy keeps the dialog alive even if it installs another dialog for this command
        // while it runs.
        const SettingsDialog dialog = m_dialogs[DialogIndex(command)];
        // Cancel refreshes nothing.
        if (!dialog(*this))
            break;
        if (command == ViewCommand::WorkbenchSize) {
            const CPoint position = ScrollPosition();
            UpdateScrollBars(position.x, position.y);
            ApplyAutoFit();
        }
        if (command == ViewCommand::RunningDisplay || command == ViewCommand::WaveSpeed)
            m_pDoc->SetModifiedFlag(true);
        InvalidateDrawing();
        emit titleChanged();
        emit commandStatesChanged();
        break;
    }
    case ViewCommand::RunPause:
        if (m_core.m_runState == kRunning)
            OnPause();
        else
            OnRun();
        break;
    case ViewCommand::Run:
        OnRun();
        break;
    case ViewCommand::Pause:
        OnPause();
        break;
    case ViewCommand::Step:
        OnStep();
        break;
    case ViewCommand::Stop:
        OnStop();
        break;
    case ViewCommand::Accuracy1:
        SetAccuracy(1);
        break;
    case ViewCommand::Accuracy2:
        SetAccuracy(2);
        break;
    case ViewCommand::Accuracy3:
        SetAccuracy(3);
        break;
    default:
        ExecuteInArea(command);
        break;
    }
    // A command may have changed the experiment.
    ScheduleLiveCheck();
}

void CWaveView::SetAccuracy(int accuracy) {
    // Only accuracy 3 asks first. Cancel leaves the accuracy and the modified flag unchanged.
    if (accuracy == 3 && !m_question(QString::fromUtf8(kApplicationName),
                                     tr("Play under accuracy3 mode will take much time.  \n"
                                        "Do you want to continue?")))
        return;
    m_pDoc->m_nAccuracy = accuracy;
    m_pDoc->SetModifiedFlag(true);
    emit titleChanged();
    emit commandStatesChanged();
}
