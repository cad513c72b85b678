/*
 * The main window of the multi-document program: it builds the actions, menus, tool bar and status
 * bar, holds the document windows (CChildFrame) in an MDI area, and handles the file, print,
 * window and help commands itself. View commands made by MakeCommandAction are kept in m_commands;
 * a trigger runs Execute on the active window's view, and UpdateMenus then reads every command's
 * enabled and checked state back from that view. OnSubWindowActivated moves four view-signal
 * connections to whichever document window becomes active, so status messages, the Live Field
 * pane, command states and the caption follow it. Geometry, sound, Live Field, recent files and
 * the first-start gallery are written to AppSettings only while m_bPersistent is set. The
 * constructor's order matters: the menus, tool bar and status bar use the actions, and
 * ReadSettings needs the sound and Live Field actions, the status bar's Live Field pane and the
 * recent-file separator.
 */
#include "app/mainframe.h"

#include "app/childframe.h"
#include "app/examplegallery.h"
#include "app/lockkeys.h"
#include "app/splash.h"
#include "app/toolbaricons.h"
#include "measure/qt/sweepdlg.h"
#include "model/wavedoc.h"
#include "model/wavedocfile.h"
#include "objects/registry.h"
#include "view/coretext.h"
#include "view/helpwindow.h"
#include "view/messageboxsink.h"
#include "view/printing.h"
#include "view/sounds.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <vector>

namespace {
// The application name serves as the plain window caption, as the prefix of a document caption, as
// the title of message boxes and as the application name of the settings store.
const char* const kAppName = kApplicationName;
// Only marked for translation under the CMainFrame context; each use passes it through tr(), so
// the message shows in the current language.
const char* const kIdleMessage = QT_TRANSLATE_NOOP("CMainFrame", "For Help, press F1");

// Each call makes a new QSettings on the same organisation and application name, so values written
// from any method land in the same store.
QSettings AppSettings() {
    return QSettings("Kestro", kAppName);
}
} // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(kAppName);
    m_pMdiArea = new QMdiArea(this);
    m_pMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_pMdiArea);
    // Each activation change rewires the view signals and refreshes caption, Live Field pane and
    // menus (OnSubWindowActivated).
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);
    // Paste follows what any program puts on the clipboard.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &CMainFrame::UpdateMenus);

    // Actions first: the menus, the tool bar and the status bar refer to them.
    CreateActions();
    CreateMenus();
    CreateToolBars();
    CreateStatusBar();
    // After the status bar and the menus: it sets the status bar's visibility, checks the Sound
    // action and fills the recent-file entries behind their separator.
    ReadSettings();
    setAcceptDrops(true);
    // No document is open yet, so this hides the document-only actions and menus and leaves the
    // short menu bar.
    UpdateMenus();
}

CMainFrame::~CMainFrame() {
    // The document windows go with the base class, after the actions: no more menu updates.
    disconnect(m_pMdiArea, nullptr, this, nullptr);
    disconnect(QGuiApplication::clipboard(), nullptr, this, nullptr);
    // Each open window's view was connected to this frame in OnSubWindowActivated; those
    // connections are cut too, since the views are destroyed later.
    for (CChildFrame* child : Children())
        disconnect(child->GetView(), nullptr, this, nullptr);
}

// Every view command gets its action here: it is stored in m_commands under its command and added
// to m_documentOnly, so it is hidden while no document is open. The action is returned so callers
// can make it checkable.
QAction* CMainFrame::MakeCommandAction(ViewCommand command, const QString& text,
                                       const QString& prompt,
                                       const QList<QKeySequence>& shortcuts) {
    auto* action = new QAction(text, this);
    action->setShortcuts(shortcuts);
    SetPrompt(action, prompt);
    // With no active document window the trigger runs no command but still refreshes the menus.
    connect(action, &QAction::triggered, this, [this, command] {
        if (CChildFrame* child = ActiveChild())
            child->GetView()->Execute(command);
        // Refreshing after each command brings checked states up to date, e.g. choosing one tool
        // unchecks the tool chosen before.
        UpdateMenus();
    });
    m_commands[command] = action;
    m_documentOnly.append(action);
    return action;
}

void CMainFrame::SetPrompt(QAction* action, const QString& prompt) {
    // A prompt is "status text\ntool-tip name"; without the second part the tool tip is the
    // menu text.
    action->setStatusTip(prompt.section('\n', 0, 0));
    // For "Create a new document\nNew" the status tip is "Create a new document" and the tool tip
    // is "New"; section('\n', 1) keeps everything after the first line break.
    if (prompt.contains('\n'))
        action->setToolTip(prompt.section('\n', 1));
}

void CMainFrame::CreateActions() {
    using K = QKeySequence;
    // New, Open and Examples stay visible without a document; Close, Save, Save As and Revert are
    // listed as document-only further down.
    m_pNewAct = new QAction(tr("&New"), this);
    m_pNewAct->setShortcut(K(Qt::CTRL | Qt::Key_N));
    SetPrompt(m_pNewAct, tr("Create a new document\nNew"));
    connect(m_pNewAct, &QAction::triggered, this, &CMainFrame::OnNewFile);

    m_pOpenAct = new QAction(tr("&Open..."), this);
    m_pOpenAct->setShortcut(K(Qt::CTRL | Qt::Key_O));
    SetPrompt(m_pOpenAct, tr("Open an existing document\nOpen"));
    connect(m_pOpenAct, &QAction::triggered, this, &CMainFrame::OnOpen);

    m_pExamplesAct = new QAction(tr("E&xamples..."), this);
    SetPrompt(m_pExamplesAct,
              tr("Open one of the example experiments as a new document\nExamples"));
    connect(m_pExamplesAct, &QAction::triggered, this, &CMainFrame::ShowExamples);

    m_pCloseAct = new QAction(tr("&Close"), this);
    m_pCloseAct->setShortcut(K(Qt::CTRL | Qt::Key_W));
    SetPrompt(m_pCloseAct, tr("Close the active document\nClose"));
    connect(m_pCloseAct, &QAction::triggered, this, &CMainFrame::OnCloseDocument);

    m_pSaveAct = new QAction(tr("&Save"), this);
    m_pSaveAct->setShortcut(K(Qt::CTRL | Qt::Key_S));
    SetPrompt(m_pSaveAct, tr("Save the active document\nSave"));
    connect(m_pSaveAct, &QAction::triggered, this, &CMainFrame::OnSave);

    m_pSaveAsAct = new QAction(tr("Save &As..."), this);
    SetPrompt(m_pSaveAsAct, tr("Save the active document with a new name\nSave As"));
    connect(m_pSaveAsAct, &QAction::triggered, this, &CMainFrame::OnSaveAs);

    m_pRevertAct = new QAction(tr("Re&vert"), this);
    SetPrompt(m_pRevertAct, tr("Revert to previously saved version.\nRevert"));
    connect(m_pRevertAct, &QAction::triggered, this, &CMainFrame::OnRevert);
    // These four file actions are hidden when no document is open; New, Open and Examples are not
    // in the list.
    m_documentOnly << m_pCloseAct << m_pSaveAct << m_pSaveAsAct << m_pRevertAct;

    MakeCommandAction(ViewCommand::RunPause, tr("&Run/Pause"),
                      tr("Run or pause the experiment.\nRun/Pause"), {K(Qt::CTRL | Qt::Key_R)});
    MakeCommandAction(ViewCommand::Step, tr("St&ep"), tr("Step forward.\nStep"),
                      {K(Qt::CTRL | Qt::Key_T)});
    MakeCommandAction(ViewCommand::Stop, tr("Cons&truct"), tr("Stop the experiment.\nStop"),
                      {K(Qt::CTRL | Qt::Key_E)});

    m_pPrintAct = new QAction(tr("&Print..."), this);
    m_pPrintAct->setShortcut(K(Qt::CTRL | Qt::Key_P));
    SetPrompt(m_pPrintAct, tr("Print the active document\nPrint"));
    connect(m_pPrintAct, &QAction::triggered, this, &CMainFrame::OnPrint);
    m_pPrintPreviewAct = new QAction(tr("Print Previe&w"), this);
    SetPrompt(m_pPrintPreviewAct, tr("Display full pages\nPrint Preview"));
    connect(m_pPrintPreviewAct, &QAction::triggered, this, &CMainFrame::OnPrintPreview);
    // Print Setup is left out: it changes only the shared printer and works without a document.
    m_documentOnly << m_pPrintAct << m_pPrintPreviewAct;
    m_pPrintSetupAct = new QAction(tr("Print Set&up..."), this);
    SetPrompt(m_pPrintSetupAct, tr("Change the printer and printing options\nPrint Setup"));
    connect(m_pPrintSetupAct, &QAction::triggered, this, &CMainFrame::OnPrintSetup);
    // Print Size, Workbench Size and Units go through MakeCommandAction, so they are document-only
    // like the other view commands.
    MakeCommandAction(ViewCommand::PrintSize, tr("Print Si&ze..."),
                      tr("Set the printed range and scale.\nPrint Size"));
    MakeCommandAction(ViewCommand::WorkbenchSize, tr("Workbench Size..."),
                      tr("Set the size of the Workbench.\nWorkbench Size"));
    MakeCommandAction(ViewCommand::Units, tr("Units..."),
                      tr("Set the units of lengths, times and frequencies.\nUnits"));

    // A fixed pool of kMaxRecentFiles hidden actions; UpdateRecentFileActions gives them text and
    // a path and shows the ones in use, and all share OnOpenRecentFile, which reads the path from
    // the action's data.
    for (int i = 0; i < kMaxRecentFiles; ++i) {
        m_pRecentActs[i] = new QAction(this);
        m_pRecentActs[i]->setVisible(false);
        connect(m_pRecentActs[i], &QAction::triggered, this, &CMainFrame::OnOpenRecentFile);
    }

    m_pQuitAct = new QAction(tr("&Quit"), this);
    m_pQuitAct->setShortcut(K(Qt::CTRL | Qt::Key_Q));
    SetPrompt(m_pQuitAct, tr("Quit the application; prompts to save documents\nQuit"));
    // Quitting closes the main window, so closeEvent asks each modified document first and can be
    // cancelled.
    connect(m_pQuitAct, &QAction::triggered, this, &QWidget::close);

    MakeCommandAction(ViewCommand::Undo, tr("&Undo"), tr("Undo the last action\nUndo"),
                      {K(Qt::CTRL | Qt::Key_Z), K(Qt::ALT | Qt::Key_Backspace)});
    MakeCommandAction(ViewCommand::Cut, tr("Cu&t"),
                      tr("Cut the selection and put it on the Clipboard\nCut"),
                      {K(Qt::CTRL | Qt::Key_X), K(Qt::SHIFT | Qt::Key_Delete)});
    MakeCommandAction(ViewCommand::Copy, tr("&Copy"),
                      tr("Copy the selection and put it on the Clipboard\nCopy"),
                      {K(Qt::CTRL | Qt::Key_C), K(Qt::CTRL | Qt::Key_Insert)});
    MakeCommandAction(ViewCommand::Paste, tr("&Paste"), tr("Insert Clipboard contents\nPaste"),
                      {K(Qt::CTRL | Qt::Key_V), K(Qt::SHIFT | Qt::Key_Insert)});
    MakeCommandAction(ViewCommand::Delete, tr("&Delete"),
                      tr("Delete selected object from the Workbench."), {K(Qt::Key_Delete)});
    MakeCommandAction(ViewCommand::SelectAll, tr("&Select All"),
                      tr("Select all objects on the Workbench."), {K(Qt::CTRL | Qt::Key_A)});

    // Zoom In, Zoom Out and Zoom are checkable so the active zoom mode shows as checked;
    // ZoomButton is a separate action used on the tool bar with the same prompt as Zoom In.
    MakeCommandAction(ViewCommand::ZoomIn, tr("Zoom &In"),
                      tr("Zoom in. (To zoom out, use Ctrl + zoom tool)\nZoom"))
        ->setCheckable(true);
    MakeCommandAction(ViewCommand::ZoomOut, tr("Zoom &Out"), tr("Zoom out\nZoom Out"))
        ->setCheckable(true);
    MakeCommandAction(ViewCommand::ZoomButton, tr("Zoom"),
                      tr("Zoom in. (To zoom out, use Ctrl + zoom tool)\nZoom"))
        ->setCheckable(true);
    MakeCommandAction(ViewCommand::Reset, tr("R&eset"), tr("Zoom 100% and scroll home.\nReset"));
    MakeCommandAction(ViewCommand::FitWorkbench, tr("&Fit Workbench"),
                      tr("Zoom so that the whole Workbench fills the window.\nFit Workbench"));
    MakeCommandAction(ViewCommand::Rulers, tr("&Rulers"), tr("Show or hide the rulers\nRulers"))
        ->setCheckable(true);
    MakeCommandAction(ViewCommand::Grid, tr("&Grid"), tr("Show or hide the grid\nGrid"))
        ->setCheckable(true);
    MakeCommandAction(ViewCommand::SnapToGrid, tr("Sna&p to Grid"),
                      tr("Snap points to the grid\nSnap to Grid"))
        ->setCheckable(true);
    MakeCommandAction(ViewCommand::RunningDisplay, tr("Running &Display..."),
                      tr("Set display options in Running Display.\nSet running display options"),
                      {K(Qt::CTRL | Qt::Key_F8)});

    // Its toggled signal is connected in CreateToolBars, after the tool bar exists.
    m_pToolBarAct = new QAction(tr("&Tool Bar"), this);
    m_pToolBarAct->setCheckable(true);
    m_pToolBarAct->setShortcut(K(Qt::CTRL | Qt::Key_F7));
    SetPrompt(m_pToolBarAct, tr("Show or hide the toolbar\nToggle ToolBar"));
    m_pStatusBarAct = new QAction(tr("&Status Bar"), this);
    m_pStatusBarAct->setCheckable(true);
    m_pStatusBarAct->setShortcut(K(Qt::CTRL | Qt::Key_F6));
    SetPrompt(m_pStatusBarAct, tr("Show or hide the status bar\nToggle StatusBar"));
    // CreateStatusBar checks this action, which shows the bar; ReadSettings then applies the
    // stored visibility.
    connect(m_pStatusBarAct, &QAction::toggled, this,
            [this](bool on) { statusBar()->setVisible(on); });

    m_pSoundAct = new QAction(tr("So&und"), this);
    m_pSoundAct->setCheckable(true);
    SetPrompt(m_pSoundAct, tr("Play the program's sounds while the field is constructed\nSound"));
    // Only the user's choice is remembered (triggered, not toggled by the settings).
    connect(m_pSoundAct, &QAction::triggered, this, [this](bool on) {
        SetSoundsEnabled(on);
        // A frame that does not persist (m_bPersistent false) changes the sound only for this run.
        if (m_bPersistent)
            AppSettings().setValue("sound", on);
    });

    m_pLiveAct = new QAction(tr("&Live Field"), this);
    m_pLiveAct->setCheckable(true);
    m_pLiveAct->setShortcut(K(Qt::CTRL | Qt::Key_L));
    m_pLiveAct->setIcon(LiveFieldIcon());
    SetPrompt(m_pLiveAct, tr("Edit while the experiment runs: the field follows every change\n"
                             "Live Field"));
    // Only the user's choice is remembered (triggered, not toggled by the settings).
    connect(m_pLiveAct, &QAction::triggered, this, [this](bool on) {
        SetLiveField(on);
        // As for Sound: a frame that does not persist changes Live Field only for this run.
        if (m_bPersistent)
            AppSettings().setValue("liveField", on);
    });

    // Texts are kept untranslated in the static table (QT_TR_NOOP only marks them) and translated
    // by tr() when each action is made.
    struct ToolAction {
        ViewCommand command;
        const char* text;
        const char* prompt;
    };
    static const ToolAction kTools[] = {
        {ViewCommand::ToolSelect, QT_TR_NOOP("&Select"),
         QT_TR_NOOP("Tool for selecting objects.\nSelect")},
        {ViewCommand::ToolSphere, QT_TR_NOOP("Spherical &Wave"),
         QT_TR_NOOP("Tool for drawing a spherical wave.\nSpherical Wave")},
        {ViewCommand::ToolPlane, QT_TR_NOOP("&Plane Wave"),
         QT_TR_NOOP("Tool for drawing a plane wave.\nPlane Wave")},
        {ViewCommand::ToolSlit, QT_TR_NOOP("S&lit"), QT_TR_NOOP("Tool for drawing a slit.\nSlit")},
        {ViewCommand::ToolRect, QT_TR_NOOP("&Rectangle"),
         QT_TR_NOOP("Tool for drawing a rectangle.\nRectangle")},
        {ViewCommand::ToolCircle, QT_TR_NOOP("&Circle"),
         QT_TR_NOOP("Tool for drawing a circle.\nCircle")},
        {ViewCommand::ToolPolygon, QT_TR_NOOP("Poly&gon"),
         QT_TR_NOOP("Tool for drawing a polygon.\nPolygon")},
        {ViewCommand::ToolObserver, QT_TR_NOOP("&Observer"),
         QT_TR_NOOP("Tool for drawing an observer.\nObserver")},
        {ViewCommand::ToolScreen, QT_TR_NOOP("Scree&n"),
         QT_TR_NOOP("Tool for drawing a screen.\nScreen")},
        {ViewCommand::ToolText, QT_TR_NOOP("&Text"),
         QT_TR_NOOP("Tool for drawing a text object.\nText")},
    };
    // Every drawing tool is checkable, so the current tool shows checked in the Objects menu and
    // on the tool bar.
    for (const ToolAction& tool : kTools)
        MakeCommandAction(tool.command, tr(tool.text), tr(tool.prompt))->setCheckable(true);
    MakeCommandAction(ViewCommand::Properties, tr("Prop&erties"),
                      tr("Set an object's properties.\nProperty"));

    MakeCommandAction(ViewCommand::WaveSpeed, tr("&Wave Speed..."),
                      tr("Set the wave speed\nWave speed"));
    MakeCommandAction(ViewCommand::Accuracy1, tr("Accuracy &1 (Fastest)"),
                      tr("Fastest construction, coarsest mesh\nAccuracy 1"),
                      {K(Qt::CTRL | Qt::Key_1)})
        ->setCheckable(true);
    MakeCommandAction(ViewCommand::Accuracy2, tr("Accuracy &2 (Moderate)"),
                      tr("Moderate construction time and mesh\nAccuracy 2"),
                      {K(Qt::CTRL | Qt::Key_2)})
        ->setCheckable(true);
    MakeCommandAction(ViewCommand::Accuracy3, tr("Accuracy &3 (Slowest)"),
                      tr("Slowest construction, finest mesh\nAccuracy 3"),
                      {K(Qt::CTRL | Qt::Key_3)})
        ->setCheckable(true);

    MakeCommandAction(ViewCommand::Plot, tr("&Plot..."),
                      tr("Display Plot panel of selected observer or screen.\nMeasure"));
    // Not a view command: it is not in m_commands, UpdateMenus enables it through
    // CanSweepFrequency, and it disappears without a document because the whole Measure menu is
    // hidden.
    m_pSweepAct = new QAction(tr("Frequency &Sweep..."), this);
    SetPrompt(m_pSweepAct,
              tr("Plot the amplitude at the selected observer against frequency\nFrequency Sweep"));
    connect(m_pSweepAct, &QAction::triggered, this, [this] {
        if (CChildFrame* child = ActiveChild())
            OpenFrequencySweep(*child->GetView());
    });

    m_pCascadeAct = new QAction(tr("&Cascade"), this);
    SetPrompt(m_pCascadeAct, tr("Arrange windows so they overlap\nCascade Windows"));
    // The window arrangement actions call the MDI area directly; no view is involved.
    connect(m_pCascadeAct, &QAction::triggered, m_pMdiArea, &QMdiArea::cascadeSubWindows);
    m_pTileAct = new QAction(tr("&Tile"), this);
    SetPrompt(m_pTileAct, tr("Arrange windows as non-overlapping tiles\nTile Windows"));
    connect(m_pTileAct, &QAction::triggered, m_pMdiArea, &QMdiArea::tileSubWindows);
    m_pArrangeAct = new QAction(tr("&Arrange Icons"), this);
    SetPrompt(m_pArrangeAct, tr("Arrange icons at the bottom of the window\nArrange Icons"));
    connect(m_pArrangeAct, &QAction::triggered, this, &CMainFrame::OnArrangeIcons);
    m_documentOnly << m_pCascadeAct << m_pTileAct << m_pArrangeAct;

    m_pHelpAct = new QAction(tr("&Help Topics"), this);
    // Help for the thing under the cursor opens the contents too: there is one short manual.
    m_pHelpAct->setShortcuts({K(Qt::Key_F1), K(Qt::SHIFT | Qt::Key_F1)});
    // An application-wide shortcut, so F1 also works while another window of the program, such as
    // the example gallery, is active.
    m_pHelpAct->setShortcutContext(Qt::ApplicationShortcut);
    SetPrompt(m_pHelpAct, tr("List Help topics\nHelp Topics"));
    // The help window is opened with an empty first argument, on the main window.
    connect(m_pHelpAct, &QAction::triggered, this, [this] { ShowHelp({}, this); });

    m_pAboutAct = new QAction(tr("&About Kestro Orvendale Waves..."), this);
    SetPrompt(m_pAboutAct, tr("Display program information, version number and copyright\nAbout"));
    connect(m_pAboutAct, &QAction::triggered, this, &CMainFrame::OnAbout);
}

void CMainFrame::CreateMenus() {
    m_pFileMenu = menuBar()->addMenu(tr("&File"));
    m_pFileMenu->addAction(m_pNewAct);
    m_pFileMenu->addAction(m_pOpenAct);
    m_pFileMenu->addAction(m_pExamplesAct);
    m_pFileMenu->addAction(m_pCloseAct);
    m_pFileMenu->addAction(m_pSaveAct);
    m_pFileMenu->addAction(m_pSaveAsAct);
    m_pFileMenu->addAction(m_pRevertAct);
    // Separators between document-only groups are hidden too, so the short File menu shows no
    // empty separator lines.
    m_documentOnly << m_pFileMenu->addSeparator();
    m_pFileMenu->addAction(m_commands[ViewCommand::RunPause]);
    m_pFileMenu->addAction(m_commands[ViewCommand::Step]);
    m_pFileMenu->addAction(m_commands[ViewCommand::Stop]);
    m_pFileMenu->addSeparator();
    m_pFileMenu->addAction(m_pPrintAct);
    m_pFileMenu->addAction(m_pPrintPreviewAct);
    m_pFileMenu->addAction(m_pPrintSetupAct);
    m_pFileMenu->addAction(m_commands[ViewCommand::PrintSize]);
    m_documentOnly << m_pFileMenu->addSeparator();
    // The Preferences submenu holds only document commands, so its menu entry is hidden as a whole
    // without a document.
    m_pPreferencesMenu = m_pFileMenu->addMenu(tr("Pre&ferences"));
    m_pPreferencesMenu->addAction(m_commands[ViewCommand::WorkbenchSize]);
    m_pPreferencesMenu->addAction(m_commands[ViewCommand::Units]);
    m_documentOnly << m_pPreferencesMenu->menuAction();
    // Kept so UpdateRecentFileActions can hide it when the recent-file list is empty.
    m_pRecentSeparator = m_pFileMenu->addSeparator();
    for (QAction* action : m_pRecentActs)
        m_pFileMenu->addAction(action);
    // This separator before Quit is not document-only and stays in the short menu.
    m_pFileMenu->addSeparator();
    m_pFileMenu->addAction(m_pQuitAct);

    m_pEditMenu = menuBar()->addMenu(tr("&Edit"));
    m_pEditMenu->addAction(m_commands[ViewCommand::Undo]);
    m_pEditMenu->addSeparator();
    for (ViewCommand command :
         {ViewCommand::Cut, ViewCommand::Copy, ViewCommand::Paste, ViewCommand::Delete})
        m_pEditMenu->addAction(m_commands[command]);
    m_pEditMenu->addSeparator();
    m_pEditMenu->addAction(m_commands[ViewCommand::SelectAll]);

    m_pViewMenu = menuBar()->addMenu(tr("&View"));
    m_pViewMenu->addAction(m_commands[ViewCommand::ZoomIn]);
    m_pViewMenu->addAction(m_commands[ViewCommand::ZoomOut]);
    m_pViewMenu->addAction(m_commands[ViewCommand::Reset]);
    m_pViewMenu->addAction(m_commands[ViewCommand::FitWorkbench]);
    m_documentOnly << m_pViewMenu->addSeparator();
    m_pViewMenu->addAction(m_commands[ViewCommand::Rulers]);
    m_pViewMenu->addAction(m_commands[ViewCommand::Grid]);
    m_pViewMenu->addAction(m_commands[ViewCommand::SnapToGrid]);
    m_documentOnly << m_pViewMenu->addSeparator();
    m_pViewMenu->addAction(m_pToolBarAct);
    m_pViewMenu->addAction(m_pStatusBarAct);
    m_pViewMenu->addAction(m_pSoundAct);
    m_documentOnly << m_pViewMenu->addSeparator();
    m_pViewMenu->addAction(m_commands[ViewCommand::RunningDisplay]);
    m_pViewMenu->addAction(m_pLiveAct);

    m_pObjectsMenu = menuBar()->addMenu(tr("&Objects"));
    m_pObjectsMenu->addAction(m_commands[ViewCommand::ToolSelect]);
    m_pObjectsMenu->addSeparator();
    for (ViewCommand command :
         {ViewCommand::ToolSphere, ViewCommand::ToolPlane, ViewCommand::ToolSlit,
          ViewCommand::ToolRect, ViewCommand::ToolCircle, ViewCommand::ToolPolygon,
          ViewCommand::ToolObserver, ViewCommand::ToolScreen, ViewCommand::ToolText})
        m_pObjectsMenu->addAction(m_commands[command]);
    m_pObjectsMenu->addSeparator();
    m_pObjectsMenu->addAction(m_commands[ViewCommand::Properties]);

    m_pWorldMenu = menuBar()->addMenu(tr("Wo&rld"));
    m_pWorldMenu->addAction(m_commands[ViewCommand::WaveSpeed]);
    m_pWorldMenu->addSeparator();
    m_pWorldMenu->addAction(m_commands[ViewCommand::Accuracy1]);
    m_pWorldMenu->addAction(m_commands[ViewCommand::Accuracy2]);
    m_pWorldMenu->addAction(m_commands[ViewCommand::Accuracy3]);

    m_pMeasureMenu = menuBar()->addMenu(tr("&Measure"));
    m_pMeasureMenu->addAction(m_commands[ViewCommand::Plot]);
    m_pMeasureMenu->addAction(m_pSweepAct);

    m_pWindowMenu = menuBar()->addMenu(tr("&Window"));
    m_pWindowMenu->addAction(m_pCascadeAct);
    m_pWindowMenu->addAction(m_pTileAct);
    m_pWindowMenu->addAction(m_pArrangeAct);
    // The list of document windows is rebuilt each time the menu is about to open, so it never
    // needs updating when windows open or close.
    connect(m_pWindowMenu, &QMenu::aboutToShow, this, &CMainFrame::UpdateWindowMenu);

    m_pHelpMenu = menuBar()->addMenu(tr("&Help"));
    m_pHelpMenu->addAction(m_pHelpAct);
    m_pHelpMenu->addSeparator();
    m_pHelpMenu->addAction(m_pAboutAct);
}

void CMainFrame::CreateToolBars() {
    m_pToolBar = addToolBar(tr("Tool Bar"));
    // saveState and restoreState find the tool bar by its object name; without one its position
    // and visibility would not be restored.
    m_pToolBar->setObjectName("MainToolBar");
    m_pToolBar->setIconSize(QSize(16, 16));
    // The eleven tools, in the tool bar's order, with their pictures.
    static const ViewCommand kButtons[] = {
        ViewCommand::ToolSelect, ViewCommand::ZoomButton,  ViewCommand::ToolPlane,
        ViewCommand::ToolSphere, ViewCommand::ToolSlit,    ViewCommand::ToolRect,
        ViewCommand::ToolCircle, ViewCommand::ToolPolygon, ViewCommand::ToolObserver,
        ViewCommand::ToolScreen, ViewCommand::ToolText};
    for (int i = 0; i < int(std::size(kButtons)); ++i) {
        QAction* action = m_commands[kButtons[i]];
        // The icon is set on the shared action, so the menu entry of the same command shows the
        // picture too.
        action->setIcon(ToolBarIcon(i));
        m_pToolBar->addAction(action);
    }
    m_pToolBar->addSeparator();
    m_pToolBar->addAction(m_pLiveAct);
    // Checked before the connection below is made, so setting the initial check does not touch the
    // tool bar.
    m_pToolBarAct->setChecked(true);
    connect(m_pToolBarAct, &QAction::toggled, m_pToolBar, &QWidget::setVisible);
}

void CMainFrame::CreateStatusBar() {
    statusBar()->showMessage(tr(kIdleMessage));
    // A menu's or a button's prompt clears the message when the pointer leaves it: the idle
    // message comes back.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            statusBar()->showMessage(tr(kIdleMessage));
    });
    // Added before the lock-key panes, so it sits to their left; hidden until UpdateLivePane has
    // text for it.
    m_pLivePane = new QLabel(statusBar());
    m_pLivePane->setObjectName("LiveFieldPane");
    statusBar()->addPermanentWidget(m_pLivePane);
    m_pLivePane->hide();
    // The indicators' parent is the status bar, which owns them and their three panes.
    m_pLockKeys = new LockKeyIndicators(statusBar());
    // Checking emits toggled, which shows the status bar; ReadSettings may hide it again from the
    // stored value.
    m_pStatusBarAct->setChecked(true);
}

void CMainFrame::ReadSettings() {
    const QSettings settings = AppSettings();
    // restoreGeometry returns false when nothing usable is stored (a first start), which
    // ShowAtStart then reads.
    m_bGeometryRestored = restoreGeometry(settings.value("mainWindow/geometry").toByteArray());
    restoreState(settings.value("mainWindow/state").toByteArray());
    // Visible unless the user hid it last time; UpdateMenus later syncs the action's check with
    // the real visibility.
    statusBar()->setVisible(settings.value("mainWindow/statusBar", true).toBool());
    const bool sound = settings.value("sound", true).toBool();
    SetSoundsEnabled(sound);
    // setChecked does not emit triggered, so restoring the stored value does not write it back.
    m_pSoundAct->setChecked(sound);
    // On for a new user.
    SetLiveField(settings.value("liveField", true).toBool());
    UpdateRecentFileActions();
}

void CMainFrame::WriteSettings() {
    // Called only from closeEvent, after every document window has closed.
    if (!m_bPersistent)
        return;
    QSettings settings = AppSettings();
    settings.setValue("mainWindow/geometry", saveGeometry());
    settings.setValue("mainWindow/state", saveState());
    // isVisibleTo(this) records the user's choice even while the main window itself is hidden or
    // minimised.
    settings.setValue("mainWindow/statusBar", statusBar()->isVisibleTo(this));
}

void CMainFrame::ShowAtStart() {
    // The first start fills the screen; later starts return to where the user left it.
    if (m_bGeometryRestored)
        show();
    else
        showMaximized();
}

// Stores absolute paths, so a file opened by a relative and by an absolute path gives one entry.
void CMainFrame::AddRecentFile(const QString& path) {
    if (!m_bPersistent)
        return;
    QSettings settings = AppSettings();
    QStringList files = settings.value("recentFileList").toStringList();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    files.removeAll(absolute);
    files.prepend(absolute);
    // Example: with stored list [a, b, c], adding b gives [b, a, c]; a new file goes to the front
    // and the oldest entries beyond kMaxRecentFiles are dropped.
    while (files.size() > kMaxRecentFiles)
        files.removeLast();
    settings.setValue("recentFileList", files);
    UpdateRecentFileActions();
}

void CMainFrame::UpdateRecentFileActions() {
    // Read even when the frame does not persist: the menu then shows whatever the store already
    // holds.
    const QStringList files = AppSettings().value("recentFileList").toStringList();
    // A stored list longer than the pool of actions (edited by hand, say) shows only its first
    // kMaxRecentFiles entries.
    const int shown = std::min<int>(files.size(), kMaxRecentFiles);
    for (int i = 0; i < kMaxRecentFiles; ++i) {
        if (i < shown) {
            // Example: the first entry "/home/x/lens.wve" shows as "&1 lens.wve", with digit 1 as
            // its accelerator, while the action's data keeps the full path.
            m_pRecentActs[i]->setText(tr("&%1 %2").arg(i + 1).arg(QFileInfo(files[i]).fileName()));
            m_pRecentActs[i]->setData(files[i]);
        }
        m_pRecentActs[i]->setVisible(i < shown);
    }
    m_pRecentSeparator->setVisible(shown > 0);
}

CChildFrame* CMainFrame::AddChild(CChildFrame* child) {
    // Windows shown maximised stay so: the new one joins them maximised and fitted
    // (FitNewWindow), and Window, Tile puts them side by side.
    m_bMaximisedArea = false;
    // Computed over the existing windows only, before the new one joins; FitNewWindow reads it.
    for (CChildFrame* other : Children())
        m_bMaximisedArea = m_bMaximisedArea || other->isMaximized();
    // A new view starts with the frame's current Live Field setting, just as SetLiveField sets it
    // on the open views.
    child->GetView()->SetLiveField(m_pLiveAct->isChecked());
    // Added to the area first: PlaceClear and Children() need it among the area's windows.
    m_pMdiArea->addSubWindow(child);
    // Its own place (where it goes when the windows return to their own sizes) cascades.
    PlaceClear(child);
    child->show();
    // Activation runs OnSubWindowActivated, which connects the new view's signals and refreshes
    // caption and menus.
    m_pMdiArea->setActiveSubWindow(child);
    connect(child, &QMdiSubWindow::windowStateChanged, this, [this] {
        // After the area has put its own caption up for a maximised window.
        QMetaObject::invokeMethod(this, &CMainFrame::UpdateCaption, Qt::QueuedConnection);
    });
    UpdateMenus();
    return child;
}

void CMainFrame::PlaceClear(CChildFrame* child) {
    // A maximised or minimised window has no free position of its own to clear.
    if (child->isMaximized() || child->isMinimized())
        return;
    // One title bar (the offset of the document in its window) down and right.
    const int step = std::max(20, child->widget() ? child->widget()->y() : 0);
    const QSize area = m_pMdiArea->viewport()->size();
    QPoint at = child->pos();
    auto taken = [&](QPoint p) {
        for (CChildFrame* other : Children())
            if (other != child && !other->isHidden() && !other->isMinimized() && other->pos() == p)
                return true;
        return false;
    };
    // At most 64 steps, so a crowded work area cannot loop forever; the window may then stay on a
    // taken spot.
    for (int tries = 0; tries < 64 && taken(at); ++tries) {
        at += QPoint(step, step);
        // Back to the top-left corner when the window would leave the work area (once the
        // area has its size: before the main window shows, it has none).
        const bool laidOut = area.width() > child->width() && area.height() > child->height();
        // A window wraps when more than half of it would pass the right or bottom edge. Example
        // with step 24: the first wrap goes to (6, 6), the next to (12, 12), then (18, 18), then
        // (0, 0), so repeated wraps do not land on one spot.
        if (laidOut && (at.x() + child->width() / 2 > area.width() ||
                        at.y() + child->height() / 2 > area.height()))
            at = QPoint((tries + 1) % 4 * step / 4, (tries + 1) % 4 * step / 4);
    }
    // Moves the window even when its original position was free, which leaves it where it was.
    child->move(at);
}

void CMainFrame::UpdateCaption() {
    CChildFrame* child = ActiveChild();
    QString caption = kAppName;
    if (child) {
        QString title = QString::fromStdString(child->GetDocument()->GetTitle());
        // The document's own "[*]" is rewritten so that only the "[*]" appended below acts as Qt's
        // modified-marker placeholder.
        title.replace("[*]", "[[*]]");
        caption = QStringLiteral("%1 - %2[*]").arg(kAppName, title);
    }
    // setWindowTitle below raises a title-change event that calls back here through changeEvent;
    // the flag ends that recursion.
    if (m_bSettingCaption)
        return;
    m_bSettingCaption = true;
    // Setting only a changed title avoids needless title-change events.
    if (windowTitle() != caption)
        setWindowTitle(caption);
    // With a modified active document the placeholder shows as Qt's modified marker; with no
    // document the caption has no placeholder.
    setWindowModified(child && child->GetDocument()->IsModified());
    m_bSettingCaption = false;
}

void CMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // A maximised document window appends its own title in brackets: the caption already
    // names the document, once is enough.
    if (event->type() == QEvent::WindowTitleChange && !m_bSettingCaption && m_pMdiArea)
        UpdateCaption();
}

void CMainFrame::UpdateWindowMenu() {
    // The commands stay; the document entries are made anew each time the menu opens.
    for (QAction* action : m_pWindowMenu->actions()) {
        if (action == m_pCascadeAct || action == m_pTileAct || action == m_pArrangeAct)
            continue;
        // Removed from the menu and deleted later, as the menu is about to show when this runs.
        m_pWindowMenu->removeAction(action);
        action->deleteLater();
    }
    const QList<CChildFrame*> children = Children();
    // No documents: no separator and no entries after the three commands.
    if (children.isEmpty())
        return;
    m_pWindowMenu->addSeparator();
    CChildFrame* active = ActiveChild();
    for (int i = 0; i < children.size(); ++i) {
        CChildFrame* child = children[i];
        QString name = QString::fromStdString(child->GetDocument()->GetTitle());
        // A title such as "R&D" would otherwise turn D into an accelerator; "&&" shows one
        // ampersand.
        name.replace('&', "&&");
        // Only the first nine windows get a digit accelerator: index 8 gives "&9 name", index 9
        // and beyond show the plain title.
        const QString text = i < 9 ? tr("&%1 %2").arg(i + 1).arg(name) : name;
        QAction* action = m_pWindowMenu->addAction(text);
        action->setCheckable(true);
        action->setChecked(child == active);
        connect(action, &QAction::triggered, this, [this, child] {
            // The window may have closed since the menu was made.
            if (Children().contains(child))
                m_pMdiArea->setActiveSubWindow(child);
        });
    }
}

CChildFrame* CMainFrame::NewDocument() {
    auto doc = std::make_unique<CWaveDoc>(WaveObjectFactory());
    // The counter only rises, so closing Untitled-2 and making a new document gives Untitled-3,
    // not Untitled-2 again.
    doc->SetTitle(tr("Untitled-%1").arg(++m_nUntitled).toStdString());
    // A fresh document starts unmodified, so closing it without edits asks nothing.
    doc->SetModifiedFlag(false);
    CChildFrame* child = AddChild(new CChildFrame(std::move(doc)));
    // After AddChild, so Children() already counts the new window when deciding whether to
    // maximise.
    FitNewWindow(child);
    return child;
}

void CMainFrame::FitNewWindow(CChildFrame* child) {
    // With m_bFitNewWindows off, new windows keep their size and their views are not set to fit.
    if (!m_bFitNewWindows)
        return;
    // The only window, or one joining windows that were maximised, is maximised; otherwise it
    // keeps its size and its view still fits the Workbench.
    if ((Children().size() == 1 || m_bMaximisedArea) && !child->isMinimized())
        child->MaximiseForFit();
    child->GetView()->SetAutoFit(true);
}

kw::Result<CChildFrame*> CMainFrame::TryOpenFile(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // A file already open is brought forward, not read again; unsaved windows have an empty path
    // and never match.
    for (CChildFrame* child : Children()) {
        if (!child->FilePath().isEmpty() &&
            QFileInfo(child->FilePath()).absoluteFilePath() == absolute) {
            m_pMdiArea->setActiveSubWindow(child);
            return child;
        }
    }
    // The file is read into a new document before any window exists, so a failed read leaves no
    // window behind.
    auto doc = std::make_unique<CWaveDoc>(WaveObjectFactory());
    if (const kw::Result<void> loaded = LoadWaveDocFile(*doc, path.toStdString()); !loaded.ok())
        return loaded.failure();
    doc->SetTitle(QFileInfo(path).fileName().toStdString());
    doc->SetModifiedFlag(false);
    auto* child = new CChildFrame(std::move(doc));
    // The absolute path stored here is what later opens of the same file compare against.
    child->SetFilePath(absolute);
    child->UpdateTitle();
    AddRecentFile(absolute);
    AddChild(child);
    // Whatever ApplyPlacement sets, PlaceClear then moves the window off a position another window
    // already holds.
    child->ApplyPlacement();
    PlaceClear(child);
    FitNewWindow(child);
    return child;
}

CChildFrame* CMainFrame::OpenFile(const QString& path) {
    return ChildOrWarning(TryOpenFile(path));
}

// On failure a warning with the error's text is shown and null returned; menu and drop handlers
// ignore the null.
CChildFrame* CMainFrame::ChildOrWarning(const kw::Result<CChildFrame*>& opened) {
    if (opened.ok())
        return opened.value();
    QMessageBox::warning(this, kAppName, CoreText(opened.error()));
    return nullptr;
}

CChildFrame* CMainFrame::OpenExample(const QString& file) {
    return ChildOrWarning(TryOpenExample(file));
}

kw::Result<CChildFrame*> CMainFrame::TryOpenExample(const QString& file) {
    const std::vector<unsigned char> bytes = ExampleBytes(file);
    auto doc = std::make_unique<CWaveDoc>(WaveObjectFactory());
    // A name with no shipped example gives an empty byte vector, which becomes this failure naming
    // the file.
    const kw::Result<void> loaded =
        bytes.empty() ? kw::Fail(tr("There is no example %1.").arg(file).toStdString())
                      : doc->LoadFromBytes(bytes);
    if (!loaded.ok())
        return loaded.failure();
    // An untitled copy under the example's name: the shipped file is never written over.
    doc->SetTitle(QFileInfo(file).completeBaseName().toStdString());
    doc->SetModifiedFlag(false);
    // The untouched empty document the program started with gives way to the example.
    if (const QList<CChildFrame*> children = Children(); children.size() == 1) {
        CChildFrame* only = children.front();
        const CWaveDoc* start = only->GetDocument();
        // Replaced only when the only window has no file, is unmodified, holds no objects and has
        // nothing to undo, so no work is lost.
        if (only->FilePath().isEmpty() && !start->IsModified() && start->GetObjects()->IsEmpty() &&
            !start->CanUndo()) {
            only->CloseWithoutAsking();
            // Deleted at once, so Children() no longer counts it and the example, as the only
            // window, is maximised by FitNewWindow.
            delete only;
        }
    }
    auto* child = new CChildFrame(std::move(doc));
    AddChild(child);
    child->ApplyPlacement();
    PlaceClear(child);
    FitNewWindow(child);
    return child;
}

void CMainFrame::ShowExamples() {
    // Only one gallery at a time: a second request brings the open one forward.
    if (m_pGallery) {
        m_pGallery->raise();
        m_pGallery->activateWindow();
        return;
    }
    auto* gallery = new CExampleGallery(this);
    // Closing the gallery deletes it.
    gallery->setAttribute(Qt::WA_DeleteOnClose);
    connect(gallery, &CExampleGallery::openExample, this,
            [this](const QString& file) { OpenExample(file); });
    m_pGallery = gallery;
    gallery->show();
}

QWidget* CMainFrame::ExampleGallery() const {
    return m_pGallery;
}

void CMainFrame::ShowExamplesOnFirstStart() {
    if (!m_bPersistent)
        return;
    QSettings settings = AppSettings();
    // The flag is written before the gallery shows, so it appears once per settings store even if
    // the user closes it at once.
    if (settings.value("examplesShown", false).toBool())
        return;
    settings.setValue("examplesShown", true);
    ShowExamples();
}

CChildFrame* CMainFrame::ActiveChild() const {
    // Null when no window is active, or when the active subwindow is not a CChildFrame.
    return qobject_cast<CChildFrame*>(m_pMdiArea->activeSubWindow());
}

QList<CChildFrame*> CMainFrame::Children() const {
    QList<CChildFrame*> children;
    // Creation order: the Window menu numbers windows in the order they were opened.
    for (QMdiSubWindow* window : m_pMdiArea->subWindowList(QMdiArea::CreationOrder))
        if (auto* child = qobject_cast<CChildFrame*>(window))
            children.append(child);
    return children;
}

bool CMainFrame::DocumentMenusShown() const {
    // UpdateMenus shows or hides the World menu together with the other document menus, so its
    // state stands for all of them.
    return m_pWorldMenu->menuAction()->isVisible();
}

QAction* CMainFrame::CommandAction(ViewCommand command) const {
    const auto it = m_commands.find(command);
    // Null for a command that was never made into an action.
    return it == m_commands.end() ? nullptr : it->second;
}

void CMainFrame::UpdateMenus() {
    CChildFrame* child = ActiveChild();
    const bool hasDocument = child != nullptr;
    // Without documents the short menu bar: File, View and Help with the frame's commands.
    for (QAction* action : m_documentOnly)
        action->setVisible(hasDocument);
    for (QMenu* menu : {m_pEditMenu, m_pObjectsMenu, m_pWorldMenu, m_pMeasureMenu, m_pWindowMenu})
        menu->menuAction()->setVisible(hasDocument);
    // Save and Revert are enabled only for a modified document.
    m_pRevertAct->setEnabled(hasDocument && child->GetDocument()->IsModified());
    m_pSaveAct->setEnabled(hasDocument && child->GetDocument()->IsModified());

    for (const auto& [command, action] : m_commands) {
        // Without a document every command action is disabled as well as hidden, so its shortcut
        // does nothing.
        if (!hasDocument) {
            action->setEnabled(false);
            continue;
        }
        const CommandState state = child->GetView()->GetCommandState(command);
        action->setEnabled(state.enabled);
        // Only checkable actions take the checked state; the others ignore it.
        if (action->isCheckable())
            action->setChecked(state.checked);
    }
    m_pSweepAct->setEnabled(hasDocument && CanSweepFrequency(*child->GetView()));
    // Keeps the checks true to the real visibility, e.g. after restoreState hid the tool bar or
    // the user closed it from its context menu.
    m_pToolBarAct->setChecked(m_pToolBar->isVisibleTo(this));
    m_pStatusBarAct->setChecked(statusBar()->isVisibleTo(this));
}

void CMainFrame::SetLiveField(bool on) {
    // setChecked does not emit triggered, so this does not write the setting.
    m_pLiveAct->setChecked(on);
    for (CChildFrame* child : Children())
        child->GetView()->SetLiveField(on);
    UpdateLivePane();
}

void CMainFrame::UpdateLivePane() {
    CChildFrame* child = ActiveChild();
    const QString text = child ? child->GetView()->LiveStatusText() : QString();
    m_pLivePane->setText(text);
    // Hidden when the active view reports no text, and when no document is active.
    m_pLivePane->setVisible(!text.isEmpty());
}

void CMainFrame::OnSubWindowActivated(QMdiSubWindow* window) {
    // The previous active view's connections are cut first; when the last window closes (window is
    // null) none are made again.
    disconnect(m_liveConnection);
    disconnect(m_statusConnection);
    disconnect(m_statesConnection);
    disconnect(m_titleConnection);
    // The animation steps only in the view of the active document window.
    for (CChildFrame* child : Children())
        child->GetView()->SetActive(child == window);
    // A subwindow that is not a CChildFrame gets no connections.
    if (auto* child = qobject_cast<CChildFrame*>(window)) {
        CWaveView* view = child->GetView();
        m_statusConnection =
            connect(view, &CWaveView::statusMessage, this, &CMainFrame::ShowStatusMessage);
        m_liveConnection =
            connect(view, &CWaveView::liveStateChanged, this, &CMainFrame::UpdateLivePane);
        m_statesConnection =
            connect(view, &CWaveView::commandStatesChanged, this, &CMainFrame::UpdateMenus);
        m_titleConnection =
            connect(view, &CWaveView::titleChanged, this, &CMainFrame::UpdateCaption);
    }
    // Refreshed after the rewiring, whether or not a document is active.
    UpdateCaption();
    UpdateLivePane();
    UpdateMenus();
}

void CMainFrame::ShowStatusMessage(const QString& text) {
    // An empty message from a view brings back the idle prompt.
    statusBar()->showMessage(text.isEmpty() ? tr(kIdleMessage) : text);
}

void CMainFrame::OnNewFile() {
    NewDocument();
}

void CMainFrame::OnOpen() {
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Open"), QString(), CChildFrame::tr(kFileFilter));
    if (!path.isEmpty())
        OpenFile(path);
}

void CMainFrame::OnOpenRecentFile() {
    // Every recent-file action shares this slot; the sender's data holds the absolute path set by
    // UpdateRecentFileActions.
    if (auto* action = qobject_cast<QAction*>(sender()))
        OpenFile(action->data().toString());
}

void CMainFrame::OnSave() {
    // A save that fails or is cancelled leaves the recent files as they were; FilePath is read
    // after saving, so a new name from Save As is recorded.
    if (CChildFrame* child = ActiveChild(); child && child->Save())
        AddRecentFile(child->FilePath());
}

void CMainFrame::OnSaveAs() {
    if (CChildFrame* child = ActiveChild(); child && child->SaveAs())
        AddRecentFile(child->FilePath());
}

void CMainFrame::OnCloseDocument() {
    if (QMdiSubWindow* window = m_pMdiArea->activeSubWindow()) {
        // A modified document asks first and may refuse; the menus are refreshed either way.
        window->close();
        UpdateMenus();
    }
}

void CMainFrame::OnRevert() {
    CChildFrame* child = ActiveChild();
    if (!child)
        return;
    const auto answer =
        QMessageBox::warning(this, kAppName, tr("Revert to the previously saved version?"),
                             QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    // Read before SetFilePath clears it below.
    const QString path = child->FilePath();
    if (!path.isEmpty()) {
        // The file is read before the document goes: a file that can no longer be read
        // (removed, damaged) leaves the edited document open instead of losing it.
        CWaveDoc saved(WaveObjectFactory());
        if (const kw::Result<void> loaded = LoadWaveDocFile(saved, path.toStdString());
            !loaded.ok()) {
            QMessageBox::warning(this, kAppName, CoreText(loaded.error()));
            return;
        }
    }
    // The closing window must not count as showing the file any more.
    child->SetFilePath(QString());
    child->CloseWithoutAsking();
    // A document never saved reverts to a new empty document with the next Untitled number.
    if (path.isEmpty())
        NewDocument();
    else
        OpenFile(path);
}

void CMainFrame::OnArrangeIcons() {
    // Minimised document windows go in a row along the bottom of the work area.
    int x = 0;
    const int bottom = m_pMdiArea->viewport()->height();
    // Example: two minimised windows 160 pixels wide go to x = 0 and x = 160, each with its bottom
    // edge on the bottom of the work area; other windows do not move.
    for (QMdiSubWindow* window : m_pMdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isMinimized())
            continue;
        window->move(x, bottom - window->height());
        x += window->width();
    }
}

QPrinter& CMainFrame::Printer() {
    // Made on first use and kept for the session, so the choices made in Print Setup carry over to
    // Print and Print Preview.
    if (!m_pPrinter)
        m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_pPrinter;
}

void CMainFrame::OnPrint() {
    if (CChildFrame* child = ActiveChild())
        PrintWithDialog(*child->GetView(), Printer(), this);
}

void CMainFrame::OnPrintPreview() {
    if (CChildFrame* child = ActiveChild())
        PrintPreview(*child->GetView(), Printer(), this);
}

void CMainFrame::OnPrintSetup() {
    // Edits the shared printer in place; the dialog's answer is not checked.
    QPageSetupDialog dialog(&Printer(), this);
    dialog.exec();
}

void CMainFrame::OnAbout() {
    // The splash dialog, centred over the main window and shown modally, serves as the About box.
    CSplashDialog about(this);
    about.CentreOverOwner();
    about.exec();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    // The drag is accepted when at least one URL is a local file; otherwise it is left unaccepted
    // and no drop follows.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            return;
        }
    }
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    // Each local file opens in turn, each failure with its own warning; other URLs are skipped.
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            OpenFile(url.toLocalFile());
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Every document closes (a modified one asks first); a Cancel keeps the rest open and the
    // program running. Closed windows are deleted later, so their answer is what counts.
    for (CChildFrame* child : Children()) {
        // Windows closed before the refused one stay closed; only the rest remain open.
        if (!child->close()) {
            event->ignore();
            UpdateMenus();
            return;
        }
    }
    // Settings are written only once every document window has closed.
    WriteSettings();
    event->accept();
}
