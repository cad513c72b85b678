#pragma once
// The Workbench view: the widget that shows one experiment document with its drawing area,
// status text, run bar and scroll bars laid out in the classic figures, zoom, scrolling,
// rulers, grid and snap, and the run state machine (Run, Pause, Step, Stop) that animates the
// field. The main window owns the actions; it calls the command slots and asks
// GetCommandState for every enable and check rule.
//
// Threading: everything here runs on the user-interface thread. Field construction runs the
// solvers on worker threads and reports back through the progress window on this thread;
// while it runs, the modal progress window keeps the document and the view from being edited.
// With the live field on, editing goes on while a run is shown: every change builds the field
// anew on worker threads (LiveField), and the run switches to it when it is ready.
//
// Coordinates: device pixels are the widget's logical (device-independent) pixels; logical
// pixels are device pixels shifted by the scroll positions (h, v), v zero or negative. The
// objects draw and hit-test in logical pixels.

#include "base/result.h"
#include "model/viewcore.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

class ConstructionRun;
class CWaveDoc;
class CWaveExperiment;
class LiveField;
struct LiveFrame;
struct LiveResult;
class CWaveObj;
class QKeyEvent;
class QLabel;
class QMouseEvent;
class QPaintEvent;
class QResizeEvent;
class QScrollBar;
class QTimer;
class QtCanvas;
class RunBar;
class RunServices;
class WaveRun;

/// The commands the view answers; the main window binds each to its action.
enum class ViewCommand {
    ZoomIn,
    ZoomOut,
    ZoomButton,
    Reset,
    FitWorkbench,
    Rulers,
    Grid,
    SnapToGrid,
    WorkbenchSize,
    Units,
    RunPause,
    Run,
    Pause,
    Step,
    Stop,
    Accuracy1,
    Accuracy2,
    Accuracy3,
    RunningDisplay,
    WaveSpeed,
    PrintSize,
    // The tools of the Objects menu and the tool bar (waveview_tools.cpp).
    ToolSelect,
    ToolPlane,
    ToolSphere,
    ToolRect,
    ToolCircle,
    ToolPolygon,
    ToolSlit,
    ToolObserver,
    ToolScreen,
    ToolText,
    Properties,
    // The Edit menu (waveview_edit.cpp).
    Undo,
    Cut,
    Copy,
    Paste,
    Delete,
    SelectAll,
    // The Measure menu (waveview_measure.cpp).
    Plot,
};

/// Enabled and checked state of a command, for the main window's UpdateMenus().
struct CommandState {
    bool enabled = true;
    bool checked = false;
    bool checkable = false;
};

/// The current tool of the Workbench (m_nTool).
enum WorkbenchTool {
    kToolSelect = 0,
    kToolZoomIn = 1,
    kToolZoomOut = 2,
    kToolPlane = 3,
    kToolSphere = 4,
    kToolRect = 5,
    kToolCircle = 6,
    kToolPolygon = 7,
    kToolSlit = 8,
    kToolObserver = 9,
    kToolScreen = 10,
    kToolText = 11,
    kToolNone = 12, ///< while a run exists
};

/// The left-button drag of the Select tool (m_nDragMode).
enum DragMode { kDragNone = 0, kDragMarquee = 1, kDragMove = 2, kDragHandle = 3 };

/// The rubber band shape drawn while a tool drags (m_nRubberBand).
enum RubberBand {
    kBandNone = 0,
    kBandLine = 1,
    kBandCircle = 2,
    kBandRect = 3,
    kBandFocus = 4,
};

/// One experiment on screen. The document is not owned (the child window owns both).
class CWaveView : public QWidget {
    Q_OBJECT
public:
    /// Height of the bottom strip (status text, run bar, horizontal scroll bar), pixels.
    static constexpr int kStripHeight = 21;
    static constexpr int kStatusWidth = 100;
    static constexpr int kRunBarWidth = 140;
    /// Width of the vertical ruler and height of the horizontal one, pixels.
    static constexpr int kRulerWidth = 32;
    static constexpr int kRulerHeight = 24;
    static constexpr double kMinZoom = 0.125;
    static constexpr double kMaxZoom = 16.0;
    /// At most one animation step in this many milliseconds.
    static constexpr int kStepIntervalMs = 100;
    /// Pause between two one-pixel scrolls while a drag holds the cursor outside the Workbench.
    static constexpr int kDragScrollIntervalMs = 5;

    /// Shows doc (not owned; it must outlive the view) and becomes the document's view.
    explicit CWaveView(CWaveDoc* doc, QWidget* parent = nullptr);
    ~CWaveView() override;

    /// The document shown (not owned).
    CWaveDoc* GetDocument() const { return m_pDoc; }
    /// The document's run, which holds the running experiment (null without a document).
    WaveRun* GetRun() { return m_pRun.get(); }
    const WaveRun* GetRun() const { return m_pRun.get(); }
    /// The running experiment, or null while editing.
    const CWaveExperiment* GetExperiment() const;
    CWaveExperiment* GetExperiment();
    /// The mapping and states the objects read (owned).
    CViewCore& Core() { return m_core; }
    const CViewCore& Core() const { return m_core; }

    /// Runs a command (as the main window's action does); a disabled command does nothing.
    void Execute(ViewCommand command);
    /// The enable and check rule of a command in the current state.
    CommandState GetCommandState(ViewCommand command) const;

    /// Editing, running or paused.
    ViewRunState RunState() const { return m_core.m_runState; }
    /// The run status text ("Edit Objects", "Run", "Run: 0.3s", ...).
    QString StatusText() const;

    // --- layout (device pixels, right and bottom edges excluded) ---------------------------

    /// The area painted from the off-screen picture: everything above the bottom strip and
    /// left of the vertical scroll bar.
    CRect GetDrawingRect() const;
    /// The Workbench rectangle R: the drawing rectangle less the rulers when they are shown.
    CRect GetWorkbenchRect() const;
    /// Thickness of the scroll bars (from the style).
    int ScrollBarExtent() const { return m_cxVScroll; }
    /// The child controls (owned by the view).
    QScrollBar* HorizontalScrollBar() const { return m_pHScroll; }
    QScrollBar* VerticalScrollBar() const { return m_pVScroll; }
    RunBar* GetRunBar() const { return m_pRunBar; }
    QLabel* StatusLabel() const { return m_pStatusText; }

    // --- zoom and scrolling ----------------------------------------------------------------

    /// The scroll positions (h, v): the window origin of the logical pixels; v <= 0.
    CPoint ScrollPosition() const;
    /// A widget point in logical pixels (shifted by the scroll positions).
    CPoint DeviceToLogical(QPoint p) const;
    /// Sets the scroll ranges from the zoomed Workbench and the Workbench rectangle, and the
    /// positions to hPos and vPos (kept within the ranges). Does not repaint.
    void UpdateScrollBars(int hPos, int vPos);
    /// Zooms about the logical point p (a zoom tool's press): in to the next power of two
    /// above the zoom (at most 16), or out to the next one below it (at least 0.125), so that
    /// 1.37 goes to 2 or 1 and 2 to 4 or 1; the world point under p stays under it as far as
    /// the ranges allow.
    void ZoomAt(CPoint p, bool zoomOut);
    /// The zoom a zoom tool's press goes to from zoom (see ZoomAt).
    static double NextZoom(double zoom, bool zoomOut);
    /// Zoom 1 with both scroll positions 0, and the Select tool.
    void ResetZoom();
    /// The zoom, any factor in [0.125, 16], at which the whole Workbench fills the Workbench
    /// rectangle in the one direction and fits in the other.
    double FitZoom() const;
    /// View, Fit Workbench: the fitted zoom with both scroll positions 0, as the user's choice
    /// (undoable; the document is marked modified and saves it).
    void FitWorkbench();
    /// The fit the program makes by itself on opening a file and on New: the fitted zoom while
    /// editing, now and again whenever the view changes size, until the user chooses a zoom.
    /// It is a matter of the view: the document stays unmodified and keeps the zoom it had for
    /// the file (CWaveDoc::m_storedZoom).
    void SetAutoFit(bool on);
    bool AutoFit() const { return m_bAutoFit; }
    /// Remembers zoom and scroll positions for Undo and the end of a run (undo kind 2).
    void SaveViewState();
    /// Exchanges zoom and scroll positions with the remembered ones.
    void SwapViewState();
    /// The nearest multiple of 5 logical pixels in each coordinate (rounded toward zero).
    static CPoint SnapPoint(CPoint p);

    /// The per-view switches of the View menu (not saved).
    bool RulersShown() const { return m_bRulers; }
    bool GridShown() const { return m_bGrid; }
    bool SnapToGrid() const { return m_bSnapToGrid; }

    /// The current tool, a WorkbenchTool value.
    int Tool() const { return m_nTool; }
    /// Selects a tool (a WorkbenchTool value).
    void SetTool(int tool);
    /// Vertices of the polygon being entered with the Polygon tool (at most 256).
    int PolygonPointCount() const { return m_nPolygonPoints; }
    /// Vertex i of the polygon being entered (logical pixels), 0 <= i < PolygonPointCount().
    CPoint PolygonPoint(int i) const { return m_ptPolygon[i]; }
    /// The Select tool's drag in progress (a DragMode value).
    int CurrentDragMode() const { return m_nDragMode; }
    /// The rubber band shown (a RubberBand value) and its start and current point.
    int RubberBandShape() const { return m_nRubberBand; }
    CRect RubberBandRect() const { return m_rcRubberBand; }

    // --- painting ----------------------------------------------------------------------------

    /// Draws the Workbench (background, field, border, grid, objects, polygon in progress,
    /// rubber band, rulers) into dc, whose origin is the drawing rectangle's top-left corner.
    void DrawWorkbench(Canvas& dc);
    /// The dotted grid every 20 logical pixels over rect (logical pixels).
    void DrawGrid(Canvas& dc, const CRect& rect);
    /// The rulers below and left of workbench (the Workbench rectangle in logical pixels);
    /// drawing is the drawing rectangle in logical pixels.
    void DrawRulers(Canvas& dc, const CRect& workbench, const CRect& drawing);
    /// The band over the top of the field that says it is out of date, and why (device
    /// pixels; the canvas's origin at 0, 0).
    void DrawStaleBand(Canvas& dc, const CRect& workbench);
    /// Fills the off-screen picture's Workbench rectangle with the background grey.
    void ClearOffscreen();
    /// Repaints the drawing rectangle from a fresh off-screen picture.
    void InvalidateDrawing();
    /// Paints the off-screen picture now (as the next paint event would) and returns it.
    const QImage& RenderOffscreen();
    /// The off-screen picture (device-pixel-ratio scaled).
    const QImage& Offscreen() const { return m_offscreen; }

    // --- running -----------------------------------------------------------------------------

    /// The frames advanced since the run started (64 bits: a long run at many frames per step
    /// never overflows it).
    long long Frame() const { return m_nFrame; }
    /// Simulated time of the current frame, seconds.
    double RunTime() const;
    /// How a run start went: started at once, refused (after its messages), or constructing
    /// on worker threads (it completes from the event loop).
    enum class StartResult { Started, Failed, Pending };
    /// Saves the view state and starts the document's experiment for the zoomed Workbench.
    /// With services that run in the background the construction goes on after this returns,
    /// and the run then enters the running state (or, for a step, the paused one).
    StartResult StartRun(bool step);
    /// A run start whose construction is in progress.
    bool IsStarting() const { return m_bStarting; }
    /// Stops a construction in progress, waits for its workers and returns to editing
    /// (closing the document or quitting does it).
    void CancelStart();
    /// Ends the document's experiment and restores the view state from before the run.
    void EndRun();
    /// Advances n frames (0 recomputes the current one), prepares the visible field and lets
    /// every object advance its time.
    void AdvanceFrames(int n);
    /// One step of the idle processing: a frame while running, a one-pixel auto-scroll while a
    /// drag holds the cursor outside the Workbench. True when more steps are wanted.
    bool OnIdleStep();
    /// Starts the pacing timer, which calls OnIdleStep until it returns false (a run starts
    /// it; a move or handle drag starts it for the auto-scroll).
    void KickIdle();
    /// Enable Stop and Pause exactly while a run exists.
    void UpdateRunBar();

    /// Services for the next run starts (progress window, sounds, messages); the view makes
    /// desktop services by default.
    void SetRunServices(std::unique_ptr<RunServices> services);
    /// The services of the next run start.
    RunServices& GetRunServices() { return *m_pServices; }
    /// Where messages for the user go (not owned); the view shows message boxes by default.
    void SetMessageSink(MessageSink* sink);
    /// Shows each message of a failure (none for a Cancel).
    void ShowFailure(const kw::Failure& failure) const;

    /// A settings dialog (Workbench Size, Units, Running Display, Wave Speed, Print Size) on
    /// this view:
    /// true when the user pressed OK and the dialog stored its values in the document.
    using SettingsDialog = std::function<bool(CWaveView& view)>;
    /// Installs the dialog of one of the five settings commands; a command without a dialog
    /// is disabled.
    void SetSettingsDialog(ViewCommand command, SettingsDialog dialog);
    /// Asks a yes/no question (title, text); true for OK. The default shows a message box.
    using Question = std::function<bool(const QString& title, const QString& text)>;
    /// Replaces how the view asks (for another window system or a test).
    void SetQuestion(Question question) { m_question = std::move(question); }

    // --- the live field (waveview_live.cpp) -------------------------------------------------

    /// Live field on: while a run is shown the tools, handles, Properties, the Edit menu and
    /// the settings stay enabled, and every change of the experiment builds its field anew in
    /// the background. Off (the default of a view): a run freezes the Workbench until Stop.
    void SetLiveField(bool on);
    bool LiveFieldOn() const { return m_pLive != nullptr; }
    /// Is editing going on over a run shown (live field on, a run running or paused)?
    bool LiveRunShown() const;
    /// Is a live update in flight or waiting, or a look for a change due?
    bool IsLiveUpdating() const;
    /// The live field's state for the status bar: "" when idle, "Updating the field..." while
    /// an update is under way, or the message of the last update that failed.
    QString LiveStatusText() const { return m_strLiveStatus; }
    /// Is the field shown out of date (the last live update was refused)? The picture then
    /// carries a band that says so, with the reason.
    bool FieldOutOfDate() const { return !m_strStaleField.isEmpty(); }
    /// The live field's engine (null while the live field is off), for tests and benchmarks.
    LiveField* GetLiveField() const { return m_pLive.get(); }
    /// Looks at once whether the experiment changed (as the next input event would).
    void CheckLiveChange();

    /// The animation steps only while the view is active (the main window marks the view of
    /// the active document window); a view is active from its creation.
    void SetActive(bool active);
    /// Does the animation step in this view?
    bool IsActive() const { return m_bActive; }

signals:
    /// The document's title (with the zoom) or modified flag changed.
    void titleChanged();
    /// A message for the main window's status bar ("" restores the idle message).
    void statusMessage(const QString& text);
    /// Some command's enabled or checked state may have changed.
    void commandStatesChanged();
    /// The live field's status text (LiveStatusText) or its updating state changed.
    void liveStateChanged();
    /// A live update put a new field on screen.
    void liveFieldReplaced();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QSize sizeHint() const override;

    // Mouse and keyboard editing with the tools (waveview_tools.cpp).
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    /// The commands answered in their own source files (tools, Edit, Measure).
    CommandState AreaCommandState(ViewCommand command) const;
    void ExecuteInArea(ViewCommand command);
    /// The tool commands and Properties.
    CommandState ToolCommandState(ViewCommand command) const;
    void ExecuteTool(ViewCommand command);
    /// A widget point in logical pixels, snapped while Snap to Grid is on.
    CPoint EditPoint(QPoint device) const;
    /// The left button went down at p (logical, snapped): the current tool's press.
    void ToolButtonDown(CPoint p, Qt::KeyboardModifiers modifiers);
    void SelectButtonDown(CPoint p, Qt::KeyboardModifiers modifiers);
    /// A drawing tool's rubber band (line, circle or rectangle) from the press point to p.
    void StretchRubberBand(int tool, CPoint p);
    /// The mouse moved to p with the left button held since a press in the view.
    void ToolDrag(CPoint p, Qt::KeyboardModifiers modifiers);
    /// The mouse moved to p (logical, not snapped) without a press in the view: the cursor.
    void ToolHover(CPoint p, Qt::KeyboardModifiers modifiers);
    /// The left button went up: the current tool's release at the last point of the drag.
    void ToolButtonUp();
    /// Ends the polygon being entered: a new polygon when the outline is simple, else
    /// "Invalid Polygon."; then the Select tool.
    void FinishPolygon();
    /// The object a click of the Spherical Wave, Observer or Text tool makes at p.
    std::unique_ptr<CWaveObj> MakeClickObject(int tool, CPoint p);
    /// The object the rubber band of a band tool (plane, rectangle, circle, slit, screen) from
    /// the press to the release makes; null for a band that did not move, or a rectangle
    /// without width or height.
    std::unique_ptr<CWaveObj> MakeBandObject(int tool);
    /// Adds an object a tool made (the document takes an undo snapshot); back to Select.
    void AddToolObject(std::unique_ptr<CWaveObj> object);
    /// The Edit menu (waveview_edit.cpp).
    CommandState EditCommandState(ViewCommand command) const;
    void ExecuteEdit(ViewCommand command);
    /// The Measure menu (waveview_measure.cpp).
    CommandState MeasureCommandState(ViewCommand command) const;
    void ExecuteMeasure(ViewCommand command);

    /// The drawing rectangle, with the rulers' and the run bar's children, in the classic
    /// figures for the current size.
    void LayoutChildren();
    /// A new off-screen picture for the drawing rectangle at the screen's pixel ratio.
    void RecreateOffscreen();
    /// A user scroll: repaint, and recompute the frame when paused.
    void OnScrolled();
    void OnIdleTimer();
    void SetStatusText(const QString& text);
    /// The user chose the zoom: the title shows it, the document is marked modified and will
    /// save it, and the fit to the window ends.
    void ZoomChanged();
    /// Applies the fit of SetAutoFit while editing (does nothing otherwise).
    void ApplyAutoFit();
    void SetAccuracy(int accuracy);
    void OnRun();
    void OnPause();
    void OnStep();
    /// The state of the construction moved (a note from the workers, or Cancel).
    void OnConstructionChanged();
    /// The construction has ended: the run starts, or the view returns to editing.
    void CompleteStart();
    /// A run start that failed returns to editing.
    void FailedStart();
    /// Enters the running state (from a new start or a pause).
    void EnterRunning();
    /// Advances one step and holds the run paused.
    void StepForward();
    void OnStop();
    void ZoomButton();
    /// The scroll origin as the canvas's window origin.
    void SetScrollOrigin(Canvas& dc) const;
    /// May the Workbench be edited now (while editing, or over a live run)?
    bool CanEdit() const;
    /// The tool that acts on the mouse now: the current tool when editing, else none.
    int EditTool() const { return CanEdit() ? m_nTool : kToolNone; }
    /// The tool while a run is shown: none, or with the live field the current one (the zoom
    /// tools give way to Select: the zoom stays as the field was computed).
    int RunningTool() const;
    /// An input event or a command may have changed the experiment: look soon.
    void ScheduleLiveCheck();
    /// The live field's workers noted a change, or a request was made: collect and show.
    void OnLiveNote();
    void ApplyLiveResult(LiveResult& result);
    /// The zoomed Workbench of the view as a live update builds it.
    LiveFrame CurrentLiveFrame() const;
    /// The frame of the run shown (its start's), or the present one without a run.
    LiveFrame RunFrame() const;
    /// May a zoom change the picture of the run shown (it is evaluated from the fields)?
    bool CanZoomRun() const;
    /// Before a zoom: the view state is saved for Undo while editing; during a run the state
    /// the run started from stays for Stop, which then keeps the zoom chosen during the run.
    void SaveViewStateForZoom();
    /// After a zoom during a run: the picture takes the new size and shows the same time.
    void ResizeRunPicture();
    /// The logical point in the middle of the Workbench rectangle.
    CPoint WindowMiddle() const;
    void SetLiveStatus(const QString& text);
    /// The program's settings a run's experiment takes (the colour scale of the Colour mode).
    void ApplyRunSettings(CWaveExperiment& experiment) const;
    /// Prepares the visible field at the current time, and lets every object advance its time
    /// when advanceObjects (false when memory ran out: the run then stops from the event loop,
    /// after a message).
    bool ComputeFrame(bool advanceObjects);

    CWaveDoc* m_pDoc; // not owned
    CViewCore m_core;

    QScrollBar* m_pVScroll = nullptr; // owned by the widget tree
    QScrollBar* m_pHScroll = nullptr; // owned by the widget tree
    int m_cxVScroll = 16;
    int m_cyHScroll = 16;
    RunBar* m_pRunBar = nullptr;     // owned by the widget tree
    QLabel* m_pStatusText = nullptr; // owned by the widget tree
    long long m_nFrame = 0;
    bool m_bSnapToGrid = false;
    bool m_bRulers = true;
    bool m_bGrid = false;
    QImage m_offscreen;

    // The tools' state (mouse editing reads and writes it; painting draws from it).
    static constexpr int kMaxPolygonPoints = 256;
    CPoint m_ptPolygon[kMaxPolygonPoints];
    int m_nPolygonPoints = 0;
    int m_nTool = kToolSelect;
    int m_nDragMode = kDragNone;
    int m_nDragHandle = 0;
    CPoint m_ptDown;
    CPoint m_ptLast;
    int m_nRubberBand = kBandNone;
    CRect m_rcRubberBand;
    /// The left button went down in the view and has not come up (the mouse capture).
    bool m_bCapture = false;
    /// The last widget point the mouse was seen at (device pixels).
    QPoint m_ptMouse;

    int m_nSavedHScroll = 0;
    int m_nSavedVScroll = 0;
    double m_dSavedZoom = 1.0;
    bool m_bAutoFit = false;
    /// The zoom changed during the run shown: Stop keeps the view as it is.
    bool m_bZoomedInRun = false;
    /// The frame the run shown was started with: live updates build their fields on it,
    /// whatever the view's zoom is now.
    std::unique_ptr<LiveFrame> m_pRunFrame;
    QElapsedTimer m_lastZoomClick;

    QTimer* m_pIdleTimer = nullptr; // owned by the widget tree
    bool m_bActive = true;
    bool m_bStarting = false;  ///< a run is being started (construction in progress)
    bool m_bStartStep = false; ///< the start in progress was asked for by Step
    std::unique_ptr<RunServices> m_pServices;
    /// The run of the document (made with the view when it has a document); declared before
    /// the construction and the live field, which write into its experiment.
    std::unique_ptr<WaveRun> m_pRun;
    /// A note from a worker thread for handler on this view's thread: at most one queued call
    /// while pending is set (the handler clears it first).
    std::function<void()> QueuedNote(std::atomic<bool>& pending, void (CWaveView::*handler)());
    /// The construction of a run start in progress (background services only). The workers
    /// reach the view only through m_bConstructionNote and a queued call; the view cancels
    /// and joins them before it goes.
    std::unique_ptr<ConstructionRun> m_pConstruction;
    std::atomic<bool> m_bConstructionNote{false};
    QTimer* m_pConstructionWatch = nullptr; // owned by the widget tree
    /// The live field's engine (exists while the live field is on; its workers reach the view
    /// only through m_bLiveNote and a queued call, and it joins them before it goes).
    std::unique_ptr<LiveField> m_pLive;
    std::atomic<bool> m_bLiveNote{false};
    QTimer* m_pLiveTimer = nullptr; // owned by the widget tree
    QString m_strLiveStatus;
    /// Why the field shown is out of date (a live update was refused), or empty.
    QString m_strStaleField;
    std::unique_ptr<MessageSink> m_pDefaultMessages;
    SettingsDialog m_dialogs[5];
    Question m_question;

    // Text measuring for the objects: a canvas on a small picture that lives with the view.
    QImage m_measureImage;
    std::unique_ptr<QPainter> m_pMeasurePainter;
    std::unique_ptr<QtCanvas> m_pMeasureCanvas;
};
