#pragma once
// The main window: a multiple-document frame with the menus, tool bar and status bar. Every
// document lives in a CChildFrame; the menu actions act on the active child's view.

#include "base/result.h"
#include "view/waveview.h"

#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <string>

class CChildFrame;
class LockKeyIndicators;
class QAction;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPrinter;
class QToolBar;

/// The application's main window.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    /// The number of files in the recent-file list.
    static constexpr int kMaxRecentFiles = 4;

    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    /// A new empty document named Untitled-n, n counting from 1.
    CChildFrame* NewDocument();
    /// Opens path in a new child window (or activates the window that shows it already); fails
    /// with the loader's message.
    kw::Result<CChildFrame*> TryOpenFile(const QString& path);
    /// TryOpenFile for a command of the window: a failure is shown in a message box (null).
    CChildFrame* OpenFile(const QString& path);

    /// Opens an example of the gallery (a file name of Examples()) as an untitled copy: a new
    /// document with the example's contents and its name, not modified, whose Save asks for a
    /// file. Fails when the program has no such example.
    kw::Result<CChildFrame*> TryOpenExample(const QString& file);
    /// TryOpenExample for the gallery: a failure is shown in a message box (null).
    CChildFrame* OpenExample(const QString& file);
    /// File, Examples: shows the gallery (one at a time), non-modal.
    void ShowExamples();
    /// The gallery shown, or null.
    QWidget* ExampleGallery() const;
    /// At the first start without a file: shows the gallery once and remembers in the settings
    /// that it was shown (a window that is not persistent shows nothing).
    void ShowExamplesOnFirstStart();

    /// The active document window, or null.
    CChildFrame* ActiveChild() const;
    /// The document windows in creation order.
    QList<CChildFrame*> Children() const;
    QMdiArea* MdiArea() const { return m_pMdiArea; }

    /// Does the menu bar show the document menus (File, Edit... with documents)?
    bool DocumentMenusShown() const;
    /// A window that is not persistent (snapshot mode) leaves the user's settings alone: no
    /// recent files, no window geometry.
    void SetPersistent(bool persistent) { m_bPersistent = persistent; }

    /// Do New and Open fit the Workbench to the window (CWaveView::SetAutoFit) and maximise a
    /// document window that is the only one? On by default; printing from the command line
    /// turns it off, so that the page shows the file's zoom.
    void SetFitNewWindows(bool fit) { m_bFitNewWindows = fit; }
    bool FitNewWindows() const { return m_bFitNewWindows; }

    /// Shows the window as it was left at the last exit, or maximised at the first start.
    void ShowAtStart();
    /// The status bar's lock-key panes.
    LockKeyIndicators* LockKeys() const { return m_pLockKeys; }

    /// The Help Topics and About actions (for tests).
    QAction* HelpAction() const { return m_pHelpAct; }
    QAction* AboutAction() const { return m_pAboutAct; }
    /// The Revert action.
    QAction* RevertAction() const { return m_pRevertAct; }
    /// View, Live Field: checked while every document's field follows its edits during a run.
    QAction* LiveFieldAction() const { return m_pLiveAct; }
    /// Turns the live field on or off in every document window (and for new ones).
    void SetLiveField(bool on);
    /// The status bar's live field pane (what the active view's live field is doing).
    QLabel* LiveFieldPane() const { return m_pLivePane; }

    /// The action of a view command (for tests and the tool bar).
    QAction* CommandAction(ViewCommand command) const;
    /// The Window menu; its list of open documents is made as it opens (UpdateWindowMenu).
    QMenu* WindowMenu() const { return m_pWindowMenu; }

public slots:
    /// Sets every action's enabled and checked state and the menu bar's layout.
    void UpdateMenus();
    /// The Window menu's commands followed by one checkable entry per open document, the
    /// active one checked; choosing an entry activates its window.
    void UpdateWindowMenu();

protected:
    void closeEvent(QCloseEvent* event) override;
    /// Keeps the caption when the document area writes its own for a maximised window.
    void changeEvent(QEvent* event) override;
    /// Experiment files dropped on the window open, each in its own document window.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void OnNewFile();
    void OnOpen();
    void OnSave();
    void OnSaveAs();
    void OnCloseDocument();
    void OnOpenRecentFile();
    void OnRevert();
    void OnPrint();
    void OnPrintPreview();
    void OnPrintSetup();
    void OnArrangeIcons();
    void OnAbout();
    void ShowStatusMessage(const QString& text);
    void OnSubWindowActivated(QMdiSubWindow* window);

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBars();
    void CreateStatusBar();
    /// Shows the active view's live field state in the status bar's pane.
    void UpdateLivePane();
    void ReadSettings();
    void WriteSettings();
    void AddRecentFile(const QString& path);
    void UpdateRecentFileActions();
    CChildFrame* AddChild(CChildFrame* child);
    /// The window's child of an opening, or null after a message box with its failure.
    CChildFrame* ChildOrWarning(const kw::Result<CChildFrame*>& opened);
    /// A new document window fills the work area when it is the only one or the others are
    /// maximised (they stay so), and its view fits the Workbench to the window.
    void FitNewWindow(CChildFrame* child);
    /// Moves a new document window down and right, one title bar at a time, off every other
    /// window's top-left corner, so that new windows cascade instead of covering each other.
    void PlaceClear(CChildFrame* child);
    /// The main window's caption: the program's name and the active document's title.
    void UpdateCaption();
    QAction* MakeCommandAction(ViewCommand command, const QString& text, const QString& prompt,
                               const QList<QKeySequence>& shortcuts = {});
    /// Status text and tool tip from a prompt "status text\ntool-tip name".
    static void SetPrompt(QAction* action, const QString& prompt);
    /// The printer of Print, Print Preview and Print Setup, made on first use.
    QPrinter& Printer();

    QMdiArea* m_pMdiArea = nullptr;
    LockKeyIndicators* m_pLockKeys = nullptr; // owned by the status bar
    bool m_bGeometryRestored = false;
    bool m_bPersistent = true;
    bool m_bFitNewWindows = true;
    bool m_bSettingCaption = false;
    QToolBar* m_pToolBar = nullptr;
    int m_nUntitled = 0;
    QMenu* m_pFileMenu = nullptr;
    QMenu* m_pEditMenu = nullptr;
    QMenu* m_pPreferencesMenu = nullptr;
    QMenu* m_pViewMenu = nullptr;
    QMenu* m_pObjectsMenu = nullptr;
    QMenu* m_pMeasureMenu = nullptr;
    QMenu* m_pWorldMenu = nullptr;
    QMenu* m_pWindowMenu = nullptr;
    QMenu* m_pHelpMenu = nullptr;

    QAction* m_pNewAct = nullptr;
    QAction* m_pOpenAct = nullptr;
    QAction* m_pExamplesAct = nullptr;
    QAction* m_pCloseAct = nullptr;
    QAction* m_pSaveAct = nullptr;
    QAction* m_pSaveAsAct = nullptr;
    QAction* m_pRevertAct = nullptr;
    QAction* m_pPrintAct = nullptr;
    QAction* m_pPrintPreviewAct = nullptr;
    QAction* m_pPrintSetupAct = nullptr;
    QAction* m_pRecentSeparator = nullptr;
    QAction* m_pRecentActs[kMaxRecentFiles] = {};
    QAction* m_pQuitAct = nullptr;
    QAction* m_pToolBarAct = nullptr;
    QAction* m_pStatusBarAct = nullptr;
    QAction* m_pSoundAct = nullptr;
    QAction* m_pLiveAct = nullptr;
    QLabel* m_pLivePane = nullptr; // owned by the status bar
    QAction* m_pSweepAct = nullptr;
    QAction* m_pCascadeAct = nullptr;
    QAction* m_pTileAct = nullptr;
    QAction* m_pArrangeAct = nullptr;
    QAction* m_pHelpAct = nullptr;
    QAction* m_pAboutAct = nullptr;
    /// Actions shown only while a document is open.
    QList<QAction*> m_documentOnly;
    std::map<ViewCommand, QAction*> m_commands;
    std::unique_ptr<QPrinter> m_pPrinter;
    QPointer<QWidget> m_pGallery;
    QMetaObject::Connection m_titleConnection;
    QMetaObject::Connection m_stateConnection;
    QMetaObject::Connection m_statusConnection;
    QMetaObject::Connection m_liveConnection;
    QMetaObject::Connection m_statesConnection;
    /// Was a document window maximised when the window being added came?
    bool m_bMaximisedArea = false;
};
