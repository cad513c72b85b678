#pragma once
// The Workbench view: the widget that shows one experiment document with its drawing area,
// status text, run bar and scroll bars laid out in the classic figures, zoom, scrolling,
// rulers, grid and snap, and the run state machine (Run, Pause, Step, Stop) that animates the
// field. The main window owns the actions; it calls the command slots and asks
// GetCommandState for every enable and check rule.
//
// Threading: everything here runs on the user-interface thread. Field construction runs the
// solvers on worker threads and reports back through the progress window on this thread.

#include "model/viewcore.h"

#include <QString>
#include <QWidget>

class CWaveDoc;

/// The commands the view answers; the main window binds each to its action.
enum class ViewCommand {
    ZoomIn,
    ZoomOut,
    ZoomButton,
    Reset,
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
};

/// Enabled and checked state of a command, for the main window's updateMenus().
struct CommandState {
    bool enabled = true;
    bool checked = false;
    bool checkable = false;
};

/// One experiment on screen. The document is not owned (the child window owns both).
class CWaveView : public QWidget {
    Q_OBJECT
public:
    explicit CWaveView(CWaveDoc* doc, QWidget* parent = nullptr);
    ~CWaveView() override;

    CWaveDoc* GetDocument() const { return m_pDoc; }
    /// The mapping and states the objects read (owned).
    CViewCore& Core() { return m_core; }

    /// Runs a command (as the main window's action does).
    void Execute(ViewCommand command);
    CommandState GetCommandState(ViewCommand command) const;

    /// 0 editing, 1 running, 2 paused.
    int RunState() const { return m_core.m_nRunState; }
    /// The run status text ("Edit Objects", "Run", "Run: 0.3s", ...).
    QString StatusText() const;

signals:
    /// The document's title (with the zoom) or modified flag changed.
    void titleChanged();
    /// A message for the main window's status bar ("" restores the idle message).
    void statusMessage(const QString& text);
    /// Some command's enabled or checked state may have changed.
    void commandStatesChanged();

protected:
    CWaveDoc* m_pDoc; // not owned
    CViewCore m_core;
};
