#include "app/mainframe.h"

#include "app/childframe.h"
#include "model/wavedoc.h"
#include "model/wavedocfile.h"
#include "objects/registry.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>

namespace {
const char* const kAppName = "Kestro Orvendale Waves";
const char* const kIdleMessage = "For Help, press F1";
const char* const kFileFilter = "Wave Files (*.wve)";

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
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::subWindowActivated);

    createActions();
    createMenus();
    createToolBars();
    createStatusBar();
    readSettings();
    updateMenus();
}

CMainFrame::~CMainFrame() {
    // The document windows go with the base class, after the actions: no more menu updates.
    disconnect(m_pMdiArea, nullptr, this, nullptr);
    for (CChildFrame* child : Children())
        disconnect(child->GetView(), nullptr, this, nullptr);
}

QAction* CMainFrame::MakeCommandAction(ViewCommand command, const QString& text,
                                       const QKeySequence& shortcut) {
    auto* action = new QAction(text, this);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, [this, command] {
        if (CChildFrame* child = ActiveChild())
            child->GetView()->Execute(command);
        updateMenus();
    });
    m_commands[command] = action;
    m_documentOnly.append(action);
    return action;
}

void CMainFrame::createActions() {
    m_pNewAct = new QAction(tr("&New"), this);
    m_pNewAct->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(m_pNewAct, &QAction::triggered, this, &CMainFrame::newFile);

    m_pOpenAct = new QAction(tr("&Open..."), this);
    m_pOpenAct->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(m_pOpenAct, &QAction::triggered, this, &CMainFrame::open);

    m_pCloseAct = new QAction(tr("&Close"), this);
    m_pCloseAct->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(m_pCloseAct, &QAction::triggered, this, &CMainFrame::closeDocument);

    m_pSaveAct = new QAction(tr("&Save"), this);
    m_pSaveAct->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(m_pSaveAct, &QAction::triggered, this, &CMainFrame::save);

    m_pSaveAsAct = new QAction(tr("Save &As..."), this);
    connect(m_pSaveAsAct, &QAction::triggered, this, &CMainFrame::saveAs);
    m_documentOnly << m_pCloseAct << m_pSaveAct << m_pSaveAsAct;

    MakeCommandAction(ViewCommand::RunPause, tr("&Run/Pause"), QKeySequence(Qt::CTRL | Qt::Key_R));
    MakeCommandAction(ViewCommand::Step, tr("S&tep"), QKeySequence(Qt::CTRL | Qt::Key_T));
    MakeCommandAction(ViewCommand::Stop, tr("Construct"), QKeySequence(Qt::CTRL | Qt::Key_E));

    for (int i = 0; i < kMaxRecentFiles; ++i) {
        m_pRecentActs[i] = new QAction(this);
        m_pRecentActs[i]->setVisible(false);
        connect(m_pRecentActs[i], &QAction::triggered, this, &CMainFrame::openRecentFile);
    }

    m_pQuitAct = new QAction(tr("&Quit"), this);
    m_pQuitAct->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(m_pQuitAct, &QAction::triggered, this, &QWidget::close);

    MakeCommandAction(ViewCommand::ZoomIn, tr("Zoom &In"));
    MakeCommandAction(ViewCommand::ZoomOut, tr("Zoom &Out"));
    MakeCommandAction(ViewCommand::Reset, tr("&Reset"));
    MakeCommandAction(ViewCommand::Rulers, tr("R&ulers"))->setCheckable(true);
    MakeCommandAction(ViewCommand::Grid, tr("&Grid"))->setCheckable(true);
    MakeCommandAction(ViewCommand::SnapToGrid, tr("S&nap to Grid"))->setCheckable(true);

    m_pToolBarAct = new QAction(tr("&Tool Bar"), this);
    m_pToolBarAct->setCheckable(true);
    m_pToolBarAct->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F7));
    m_pStatusBarAct = new QAction(tr("&Status Bar"), this);
    m_pStatusBarAct->setCheckable(true);
    m_pStatusBarAct->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6));
    connect(m_pStatusBarAct, &QAction::toggled, this,
            [this](bool on) { statusBar()->setVisible(on); });

    MakeCommandAction(ViewCommand::Accuracy1, tr("Accuracy &1 (Fastest)"),
                      QKeySequence(Qt::CTRL | Qt::Key_1))
        ->setCheckable(true);
    MakeCommandAction(ViewCommand::Accuracy2, tr("Accuracy &2 (Moderate)"),
                      QKeySequence(Qt::CTRL | Qt::Key_2))
        ->setCheckable(true);
    MakeCommandAction(ViewCommand::Accuracy3, tr("Accuracy &3 (Slowest)"),
                      QKeySequence(Qt::CTRL | Qt::Key_3))
        ->setCheckable(true);

    m_pCascadeAct = new QAction(tr("&Cascade"), this);
    connect(m_pCascadeAct, &QAction::triggered, m_pMdiArea, &QMdiArea::cascadeSubWindows);
    m_pTileAct = new QAction(tr("&Tile"), this);
    connect(m_pTileAct, &QAction::triggered, m_pMdiArea, &QMdiArea::tileSubWindows);
    m_documentOnly << m_pCascadeAct << m_pTileAct;

    m_pAboutAct = new QAction(tr("&About Kestro Orvendale Waves..."), this);
    connect(m_pAboutAct, &QAction::triggered, this, &CMainFrame::about);
}

void CMainFrame::createMenus() {
    m_pFileMenu = menuBar()->addMenu(tr("&File"));
    m_pFileMenu->addAction(m_pNewAct);
    m_pFileMenu->addAction(m_pOpenAct);
    m_pFileMenu->addAction(m_pCloseAct);
    m_pFileMenu->addAction(m_pSaveAct);
    m_pFileMenu->addAction(m_pSaveAsAct);
    QAction* runSeparator = m_pFileMenu->addSeparator();
    m_documentOnly << runSeparator;
    m_pFileMenu->addAction(m_commands[ViewCommand::RunPause]);
    m_pFileMenu->addAction(m_commands[ViewCommand::Step]);
    m_pFileMenu->addAction(m_commands[ViewCommand::Stop]);
    m_pRecentSeparator = m_pFileMenu->addSeparator();
    for (QAction* action : m_pRecentActs)
        m_pFileMenu->addAction(action);
    m_pFileMenu->addSeparator();
    m_pFileMenu->addAction(m_pQuitAct);

    m_pViewMenu = menuBar()->addMenu(tr("&View"));
    m_pViewMenu->addAction(m_commands[ViewCommand::ZoomIn]);
    m_pViewMenu->addAction(m_commands[ViewCommand::ZoomOut]);
    m_pViewMenu->addAction(m_commands[ViewCommand::Reset]);
    QAction* viewSeparator = m_pViewMenu->addSeparator();
    m_pViewMenu->addAction(m_commands[ViewCommand::Rulers]);
    m_pViewMenu->addAction(m_commands[ViewCommand::Grid]);
    m_pViewMenu->addAction(m_commands[ViewCommand::SnapToGrid]);
    QAction* barsSeparator = m_pViewMenu->addSeparator();
    m_documentOnly << viewSeparator << barsSeparator;
    m_pViewMenu->addAction(m_pToolBarAct);
    m_pViewMenu->addAction(m_pStatusBarAct);

    m_pWorldMenu = menuBar()->addMenu(tr("&World"));
    m_pWorldMenu->addAction(m_commands[ViewCommand::Accuracy1]);
    m_pWorldMenu->addAction(m_commands[ViewCommand::Accuracy2]);
    m_pWorldMenu->addAction(m_commands[ViewCommand::Accuracy3]);

    m_pWindowMenu = menuBar()->addMenu(tr("&Window"));
    m_pWindowMenu->addAction(m_pCascadeAct);
    m_pWindowMenu->addAction(m_pTileAct);

    m_pHelpMenu = menuBar()->addMenu(tr("&Help"));
    m_pHelpMenu->addAction(m_pAboutAct);
}

void CMainFrame::createToolBars() {
    m_pToolBar = addToolBar(tr("Tool Bar"));
    m_pToolBar->setObjectName("MainToolBar");
    m_pToolBar->addAction(m_commands[ViewCommand::ZoomIn]);
    m_pToolBar->addAction(m_commands[ViewCommand::ZoomOut]);
    m_pToolBar->addSeparator();
    m_pToolBar->addAction(m_commands[ViewCommand::RunPause]);
    m_pToolBar->addAction(m_commands[ViewCommand::Step]);
    m_pToolBar->addAction(m_commands[ViewCommand::Stop]);
    m_pToolBarAct->setChecked(true);
    connect(m_pToolBarAct, &QAction::toggled, m_pToolBar, &QWidget::setVisible);
}

void CMainFrame::createStatusBar() {
    statusBar()->showMessage(kIdleMessage);
    m_pStatusBarAct->setChecked(true);
}

void CMainFrame::readSettings() {
    updateRecentFileActions();
}

void CMainFrame::writeSettings() {}

void CMainFrame::addRecentFile(const QString& path) {
    QSettings settings = AppSettings();
    QStringList files = settings.value("recentFileList").toStringList();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    files.removeAll(absolute);
    files.prepend(absolute);
    while (files.size() > kMaxRecentFiles)
        files.removeLast();
    settings.setValue("recentFileList", files);
    updateRecentFileActions();
}

void CMainFrame::updateRecentFileActions() {
    const QStringList files = AppSettings().value("recentFileList").toStringList();
    const int shown = std::min<int>(files.size(), kMaxRecentFiles);
    for (int i = 0; i < kMaxRecentFiles; ++i) {
        if (i < shown) {
            m_pRecentActs[i]->setText(tr("&%1 %2").arg(i + 1).arg(QFileInfo(files[i]).fileName()));
            m_pRecentActs[i]->setData(files[i]);
        }
        m_pRecentActs[i]->setVisible(i < shown);
    }
    m_pRecentSeparator->setVisible(shown > 0);
}

CChildFrame* CMainFrame::AddChild(CChildFrame* child) {
    m_pMdiArea->addSubWindow(child);
    child->show();
    m_pMdiArea->setActiveSubWindow(child);
    updateMenus();
    return child;
}

CChildFrame* CMainFrame::NewDocument() {
    auto doc = std::make_unique<CWaveDoc>(WaveObjectFactory());
    doc->SetTitle("Untitled-" + std::to_string(++m_nUntitled));
    doc->SetModifiedFlag(false);
    return AddChild(new CChildFrame(std::move(doc)));
}

CChildFrame* CMainFrame::OpenFile(const QString& path, QString* error) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (CChildFrame* child : Children()) {
        if (!child->FilePath().isEmpty() &&
            QFileInfo(child->FilePath()).absoluteFilePath() == absolute) {
            m_pMdiArea->setActiveSubWindow(child);
            return child;
        }
    }
    auto doc = std::make_unique<CWaveDoc>(WaveObjectFactory());
    if (const auto failure = LoadWaveDocFile(*doc, path.toStdString())) {
        const QString message = QString::fromStdString(failure->message);
        if (error)
            *error = message;
        else
            QMessageBox::warning(this, kAppName, message);
        return nullptr;
    }
    doc->SetTitle(QFileInfo(path).fileName().toStdString());
    doc->SetModifiedFlag(false);
    auto* child = new CChildFrame(std::move(doc));
    child->SetFilePath(absolute);
    child->UpdateTitle();
    addRecentFile(absolute);
    return AddChild(child);
}

CChildFrame* CMainFrame::ActiveChild() const {
    return qobject_cast<CChildFrame*>(m_pMdiArea->activeSubWindow());
}

QList<CChildFrame*> CMainFrame::Children() const {
    QList<CChildFrame*> children;
    for (QMdiSubWindow* window : m_pMdiArea->subWindowList(QMdiArea::CreationOrder))
        if (auto* child = qobject_cast<CChildFrame*>(window))
            children.append(child);
    return children;
}

bool CMainFrame::DocumentMenusShown() const {
    return m_pWorldMenu->menuAction()->isVisible();
}

QAction* CMainFrame::CommandAction(ViewCommand command) const {
    const auto it = m_commands.find(command);
    return it == m_commands.end() ? nullptr : it->second;
}

void CMainFrame::updateMenus() {
    CChildFrame* child = ActiveChild();
    const bool hasDocument = child != nullptr;
    // Without documents the short menu bar: File, View and Help with the frame's commands.
    for (QAction* action : m_documentOnly)
        action->setVisible(hasDocument);
    m_pWorldMenu->menuAction()->setVisible(hasDocument);
    m_pWindowMenu->menuAction()->setVisible(hasDocument);

    for (const auto& [command, action] : m_commands) {
        if (!hasDocument) {
            action->setEnabled(false);
            continue;
        }
        const CommandState state = child->GetView()->GetCommandState(command);
        action->setEnabled(state.enabled);
        if (action->isCheckable())
            action->setChecked(state.checked);
    }
    m_pToolBarAct->setChecked(m_pToolBar->isVisibleTo(this));
    m_pStatusBarAct->setChecked(statusBar()->isVisibleTo(this));
}

void CMainFrame::subWindowActivated(QMdiSubWindow* window) {
    disconnect(m_statusConnection);
    disconnect(m_statesConnection);
    // The animation steps only in the view of the active document window.
    for (CChildFrame* child : Children())
        child->GetView()->SetActive(child == window);
    if (auto* child = qobject_cast<CChildFrame*>(window)) {
        CWaveView* view = child->GetView();
        m_statusConnection =
            connect(view, &CWaveView::statusMessage, this, &CMainFrame::showStatusMessage);
        m_statesConnection =
            connect(view, &CWaveView::commandStatesChanged, this, &CMainFrame::updateMenus);
    }
    updateMenus();
}

void CMainFrame::showStatusMessage(const QString& text) {
    statusBar()->showMessage(text.isEmpty() ? QString(kIdleMessage) : text);
}

void CMainFrame::newFile() {
    NewDocument();
}

void CMainFrame::open() {
    const QString path = QFileDialog::getOpenFileName(this, tr("Open"), QString(), kFileFilter);
    if (!path.isEmpty())
        OpenFile(path);
}

void CMainFrame::openRecentFile() {
    if (auto* action = qobject_cast<QAction*>(sender()))
        OpenFile(action->data().toString());
}

void CMainFrame::save() {
    if (CChildFrame* child = ActiveChild(); child && child->Save())
        addRecentFile(child->FilePath());
}

void CMainFrame::saveAs() {
    if (CChildFrame* child = ActiveChild(); child && child->SaveAs())
        addRecentFile(child->FilePath());
}

void CMainFrame::closeDocument() {
    if (QMdiSubWindow* window = m_pMdiArea->activeSubWindow()) {
        window->close();
        updateMenus();
    }
}

void CMainFrame::about() {
    QMessageBox::about(this, tr("About Kestro Orvendale Waves"),
                       tr("<b>Kestro Orvendale Waves</b><br>An interactive wave laboratory."));
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    m_pMdiArea->closeAllSubWindows();
    if (m_pMdiArea->currentSubWindow()) {
        event->ignore();
        return;
    }
    writeSettings();
    event->accept();
}
