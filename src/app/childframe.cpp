#include "app/childframe.h"

#include "dialogs/qt/propertysheets.h"
#include "dialogs/qt/settingsdialogs.h"
#include "measure/qt/measurepanels.h"
#include "model/wavedoc.h"
#include "model/wavedocfile.h"
#include "view/coretext.h"
#include "view/messageboxsink.h"
#include "view/waveview.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>

#include <cstdlib>

CChildFrame::CChildFrame(std::unique_ptr<CWaveDoc> doc, QWidget* parent)
    : QMdiSubWindow(parent), m_pDoc(std::move(doc)) {
    setAttribute(Qt::WA_DeleteOnClose);
    // The window menu of a sub-window binds Ctrl+W (and Ctrl+F4) to its own Close, which would
    // make the main window's Close ambiguous: the menus own every shortcut.
    if (QMenu* menu = systemMenu()) {
        for (QAction* action : menu->actions())
            action->setShortcuts({});
    }
    m_pView = new CWaveView(m_pDoc.get(), this);
    setWidget(m_pView);
    InstallPropertySheets(*m_pView);
    InstallSettingsDialogs(*m_pView);
    InstallMeasurePanels(*m_pView);
    // The classic initial size of a document window.
    resize(462, 376);
    connect(m_pView, &CWaveView::titleChanged, this, &CChildFrame::UpdateTitle);
    // Leaving the maximised state ends the program's choice of it.
    connect(this, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates, Qt::WindowStates now) {
                if (!(now & Qt::WindowMaximized))
                    m_bMaximisedForFit = false;
            });
    UpdateTitle();
}

CChildFrame::~CChildFrame() {
    // The sub-window's own destructor changes the window state: by then this frame's members
    // are gone, so the handler above must not hear it.
    disconnect(this, &QMdiSubWindow::windowStateChanged, this, nullptr);
    // The view refers to the document: let it go first.
    delete m_pView;
    m_pView = nullptr;
}

void CChildFrame::UpdateTitle() {
    QString title = QString::fromStdString(m_pDoc->GetTitle());
    // "[*]" marks where the modified mark goes; a literal "[*]" would be doubled.
    title.replace("[*]", "[[*]]");
    setWindowTitle(title + "[*]");
    setWindowModified(m_pDoc->IsModified());
}

bool CChildFrame::Save() {
    if (m_strPath.isEmpty())
        return SaveAs();
    return SaveTo(m_strPath);
}

bool CChildFrame::SaveAs() {
    QString path = QFileDialog::getSaveFileName(this, tr("Save As"), m_strPath, tr(kFileFilter));
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += ".wve";
    return SaveTo(path);
}

bool CChildFrame::SaveTo(const QString& path) {
    if (!m_bMaximisedForFit)
        m_pDoc->m_wp = CurrentPlacement();
    if (const kw::Result<void> saved = SaveWaveDocFile(*m_pDoc, path.toStdString()); !saved.ok()) {
        QMessageBox::warning(this, kApplicationName, CoreText(saved.error()));
        return false;
    }
    m_strPath = path;
    m_pDoc->SetTitle(QFileInfo(path).fileName().toStdString());
    m_pDoc->SetModifiedFlag(false);
    UpdateTitle();
    return true;
}

bool CChildFrame::MaybeSave() {
    if (!m_pDoc->IsModified())
        return true;
    const QString name = QString::fromStdString(m_pDoc->GetTitle());
    const auto answer = QMessageBox::warning(
        this, kApplicationName, tr("Save changes to %1?").arg(name.section("  (", 0, 0)),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes)
        return Save();
    return answer == QMessageBox::No;
}

namespace {
// The show states of a saved placement.
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;
constexpr int kShowMinNoActive = 7;
constexpr int kShowMinimize = 6;
// A saved window larger than this is not taken (the file may come from anywhere).
constexpr int kMaxPlacementExtent = 16384;
} // namespace

void CChildFrame::ApplyPlacement() {
    if (!m_pDoc->m_wp)
        return;
    const WindowPlacement& wp = *m_pDoc->m_wp;
    const int left = wp[7], top = wp[8], right = wp[9], bottom = wp[10];
    const int width = right - left, height = bottom - top;
    if (width > 0 && height > 0 && width <= kMaxPlacementExtent && height <= kMaxPlacementExtent &&
        std::abs(left) <= kMaxPlacementExtent && std::abs(top) <= kMaxPlacementExtent) {
        showNormal();
        setGeometry(left, top, width, height);
        m_rcNormal = geometry();
    }
    const int show = wp[2];
    if (show == kShowMaximized)
        showMaximized();
    else if (show == kShowMinimized || show == kShowMinimize || show == kShowMinNoActive)
        showMinimized();
}

WindowPlacement CChildFrame::CurrentPlacement() const {
    const QRect normal = m_rcNormal.isValid() ? m_rcNormal : geometry();
    const int show = isMaximized() ? kShowMaximized : isMinimized() ? kShowMinimized : kShowNormal;
    return {44,
            0,
            show,
            -1,
            -1,
            -1,
            -1,
            normal.left(),
            normal.top(),
            normal.left() + normal.width(),
            normal.top() + normal.height()};
}

void CChildFrame::MaximiseForFit() {
    if (isMaximized())
        return;
    showMaximized();
    m_bMaximisedForFit = isMaximized();
}

void CChildFrame::moveEvent(QMoveEvent* event) {
    QMdiSubWindow::moveEvent(event);
    if (!isMaximized() && !isMinimized())
        m_rcNormal = geometry();
}

void CChildFrame::resizeEvent(QResizeEvent* event) {
    QMdiSubWindow::resizeEvent(event);
    if (!isMaximized() && !isMinimized())
        m_rcNormal = geometry();
}

void CChildFrame::CloseWithoutAsking() {
    m_bCloseWithoutAsking = true;
    close();
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    if (m_pView && m_pView->RunState() != kEditing)
        m_pView->Execute(ViewCommand::Stop);
    if (m_bCloseWithoutAsking || MaybeSave())
        event->accept();
    else
        event->ignore();
}
