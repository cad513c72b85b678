// Fit Workbench: New and Open fit the Workbench to a maximised document window, as a matter of
// the view (the document stays unmodified and saves the bytes it was read from); the View
// command fits as the user's choice; zoom tools step to powers of two from any zoom; a file
// keeps any zoom in [0.125, 16].
#include "app/childframe.h"
#include "app/mainframe.h"
#include "model/wavedoc.h"
#include "model/wavedocfile.h"
#include "objects/registry.h"
#include "view/waveview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// How much of the Workbench rectangle (the document window's viewport) the zoomed Workbench
/// covers, across and down, and whether it lies wholly inside.
struct Coverage {
    double across = 0;
    double down = 0;
    bool inside = false;
};

Coverage CoverageOf(const CWaveView& view) {
    int l = 0, r = 0, t = 0, b = 0;
    view.Core().GetWorkbenchExtent(l, r, t, b);
    const CRect rc = view.GetWorkbenchRect();
    Coverage c;
    c.across = static_cast<double>(r - l) / rc.Width();
    c.down = static_cast<double>(b - t) / rc.Height();
    c.inside = r - l <= rc.Width() && b - t <= rc.Height();
    return c;
}

/// A main window of 1600 x 1000 on the screen, as a user's (whatever geometry an earlier
/// window left in the settings).
struct BigFrame {
    BigFrame() {
        frame.show();
        frame.setWindowState(Qt::WindowNoState);
        frame.resize(1600, 1000);
        QApplication::processEvents();
        EXPECT_EQ(frame.size(), QSize(1600, 1000));
    }
    ~BigFrame() {
        for (CChildFrame* child : frame.Children())
            child->CloseWithoutAsking();
        frame.close();
    }
    CMainFrame frame;
};

} // namespace

TEST(FitWorkbench, EveryExampleOpensFittedInAMaximisedWindowAndSavesItsOwnBytes) {
    const QStringList examples =
        QDir(KW_EXAMPLES_DIR).entryList({"*.wve"}, QDir::Files, QDir::Name);
    ASSERT_GE(examples.size(), 5);
    QTemporaryDir scratch;
    for (const QString& name : examples) {
        SCOPED_TRACE(name.toStdString());
        const QString path = QString(KW_EXAMPLES_DIR) + "/" + name;
        BigFrame big;
        CChildFrame* child = big.frame.OpenFile(path);
        ASSERT_NE(child, nullptr);
        QApplication::processEvents();
        EXPECT_TRUE(child->isMaximized()) << "the only document window fills the work area";
        CWaveView* view = child->GetView();
        CWaveDoc* doc = child->GetDocument();
        const Coverage c = CoverageOf(*view);
        EXPECT_TRUE(c.across >= 0.9 || c.down >= 0.9) << c.across << " x " << c.down;
        EXPECT_TRUE(c.inside) << "the whole Workbench shows: " << c.across << " x " << c.down;
        EXPECT_FALSE(view->HorizontalScrollBar()->isEnabled());
        EXPECT_FALSE(view->VerticalScrollBar()->isEnabled());
        EXPECT_GE(doc->m_dZoom, kMinZoom);
        EXPECT_LE(doc->m_dZoom, kMaxZoom);
        EXPECT_FALSE(doc->IsModified()) << "the fit is a matter of the view";
        EXPECT_FALSE(big.frame.CommandAction(ViewCommand::Undo)->isEnabled());
        const std::string title = doc->GetTitle();
        EXPECT_EQ(title, name.toStdString() + "  ( " + FormatZoomPercent(doc->m_dZoom) + "% )");

        // Saved unchanged (Save As: Save is off for an unmodified document), the file has
        // the bytes it was read from: neither the fitted zoom nor the program's maximising
        // goes into it.
        const QString copy = scratch.filePath(name);
        ASSERT_TRUE(child->SaveTo(copy));
        EXPECT_EQ(ReadAll(copy), ReadAll(path));
    }
}

TEST(FitWorkbench, NewDocumentIsFittedAndASecondWindowKeepsItMaximisedAndTileSetsThemSideBySide) {
    BigFrame big;
    CChildFrame* first = big.frame.NewDocument();
    QApplication::processEvents();
    ASSERT_TRUE(first->isMaximized());
    const Coverage c = CoverageOf(*first->GetView());
    EXPECT_TRUE(c.across >= 0.9 || c.down >= 0.9) << c.across << " x " << c.down;
    EXPECT_TRUE(c.inside);
    EXPECT_GT(first->GetDocument()->m_dZoom, 2.0) << "a 400 x 300 Workbench in 1600 x 1000";
    EXPECT_FALSE(first->GetDocument()->IsModified());
    const double fitted = first->GetDocument()->m_dZoom;

    // A second window joins it maximised and fitted; the first stays maximised and fitted
    // behind it, and is so again when it comes to the front.
    CChildFrame* second = big.frame.NewDocument();
    QApplication::processEvents();
    EXPECT_TRUE(second->isMaximized());
    EXPECT_TRUE(CoverageOf(*second->GetView()).inside);
    EXPECT_DOUBLE_EQ(second->GetDocument()->m_dZoom, fitted);
    big.frame.MdiArea()->setActiveSubWindow(first);
    QApplication::processEvents();
    EXPECT_TRUE(first->isMaximized());
    EXPECT_DOUBLE_EQ(first->GetDocument()->m_dZoom, fitted);

    // Window, Tile: side by side, neither over the other, each fitted to its tile.
    big.frame.WindowMenu()->actions().at(1)->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(first->isMaximized());
    EXPECT_FALSE(second->isMaximized());
    EXPECT_FALSE(first->geometry().intersects(second->geometry()));
    for (CChildFrame* child : {first, second}) {
        const Coverage tile = CoverageOf(*child->GetView());
        EXPECT_TRUE(tile.inside && (tile.across >= 0.9 || tile.down >= 0.9))
            << tile.across << " x " << tile.down;
    }

    // Resizing keeps the fit until the user chooses a zoom; then the zoom stays.
    second->resize(second->width() + 200, second->height() + 150);
    QApplication::processEvents();
    const double refitted = second->GetDocument()->m_dZoom;
    EXPECT_TRUE(CoverageOf(*second->GetView()).inside);
    second->GetView()->Execute(ViewCommand::Reset);
    EXPECT_EQ(second->GetDocument()->m_dZoom, 1.0);
    second->resize(second->width() + 100, second->height() + 100);
    QApplication::processEvents();
    EXPECT_EQ(second->GetDocument()->m_dZoom, 1.0);
    EXPECT_NE(refitted, 1.0);
}

TEST(FitWorkbench, TheViewCommandIsTheUsersZoomAndTheFileKeepsIt) {
    QTemporaryDir scratch;
    const QString path = scratch.filePath("fitted.wve");
    double fitted = 0;
    {
        BigFrame big;
        big.frame.SetFitNewWindows(false);
        CChildFrame* child = big.frame.NewDocument();
        child->showMaximized();
        QApplication::processEvents();
        CWaveView* view = child->GetView();
        ASSERT_EQ(child->GetDocument()->m_dZoom, 1.0);

        // The command sits in the View menu under a mnemonic of its own.
        QAction* fit = big.frame.CommandAction(ViewCommand::FitWorkbench);
        ASSERT_NE(fit, nullptr);
        EXPECT_EQ(fit->text(), "&Fit Workbench");
        QMenu* viewMenu = nullptr;
        for (QAction* action : big.frame.menuBar()->actions())
            if (action->text() == "&View")
                viewMenu = action->menu();
        ASSERT_NE(viewMenu, nullptr);
        EXPECT_TRUE(viewMenu->actions().contains(fit));
        ASSERT_TRUE(fit->isEnabled());
        fit->trigger();

        fitted = child->GetDocument()->m_dZoom;
        EXPECT_NE(fitted, 1.0);
        EXPECT_NE(fitted, std::exp2(std::round(std::log2(fitted)))) << "not a power of two";
        const Coverage c = CoverageOf(*view);
        EXPECT_TRUE(c.inside && (c.across >= 0.9 || c.down >= 0.9));
        EXPECT_TRUE(child->GetDocument()->IsModified()) << "the user's zoom is saved";
        // Undo brings the zoom back.
        view->Execute(ViewCommand::Undo);
        EXPECT_EQ(child->GetDocument()->m_dZoom, 1.0);
        view->Execute(ViewCommand::Undo);
        EXPECT_EQ(child->GetDocument()->m_dZoom, fitted);
        ASSERT_TRUE(child->SaveTo(path));
    }
    BigFrame again;
    again.frame.SetFitNewWindows(false);
    CChildFrame* reopened = again.frame.OpenFile(path);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetDocument()->m_dZoom, fitted);
}

TEST(FitWorkbench, AFileAtZoom137ReopensAt137AndShowsIt) {
    QTemporaryDir scratch;
    const QString path = scratch.filePath("zoom137.wve");
    {
        CWaveDoc doc(WaveObjectFactory());
        doc.m_dZoom = 1.37;
        ASSERT_TRUE(SaveWaveDocFile(doc, path.toStdString()).ok());
    }
    const QByteArray original = ReadAll(path);
    {
        // Without the fit the view shows the file's zoom, and the title says so.
        BigFrame big;
        big.frame.SetFitNewWindows(false);
        CChildFrame* child = big.frame.OpenFile(path);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->GetDocument()->m_dZoom, 1.37);
        EXPECT_EQ(child->GetDocument()->GetTitle(), "zoom137.wve  ( 137% )");
        EXPECT_TRUE(child->windowTitle().startsWith("zoom137.wve  ( 137% )"));
    }
    // With the fit the view shows another zoom, and the file still holds 1.37.
    BigFrame big;
    CChildFrame* child = big.frame.OpenFile(path);
    ASSERT_NE(child, nullptr);
    EXPECT_NE(child->GetDocument()->m_dZoom, 1.37);
    EXPECT_EQ(child->GetDocument()->m_storedZoom, 1.37);
    const QString copy = scratch.filePath("copy.wve");
    ASSERT_TRUE(child->SaveTo(copy));
    EXPECT_EQ(ReadAll(copy), original);
    CWaveDoc reread(WaveObjectFactory());
    ASSERT_TRUE(LoadWaveDocFile(reread, copy.toStdString()).ok());
    EXPECT_EQ(reread.m_dZoom, 1.37);
}

TEST(FitWorkbench, ZoomToolsFromAFittedZoomStepToPowersOfTwo) {
    BigFrame big;
    CChildFrame* child = big.frame.NewDocument();
    QApplication::processEvents();
    CWaveView* view = child->GetView();
    CWaveDoc* doc = child->GetDocument();
    const double fitted = doc->m_dZoom;
    ASSERT_GT(fitted, 2.0);
    ASSERT_LT(fitted, 4.0);

    // The zoom tool's press near the lower-left corner (where the scroll ranges let the point
    // stay): in to 4, the world point under the press stays under it.
    const CPoint press = view->Core().WorldToDevice(CVector2(0.3, 0.3));
    const QPoint widget(press.x, press.y);
    const CVector2 before = view->Core().DeviceToWorld(view->DeviceToLogical(widget));
    view->ZoomAt(view->DeviceToLogical(widget), false);
    EXPECT_EQ(doc->m_dZoom, 4.0);
    EXPECT_NE(view->ScrollPosition(), CPoint(0, 0)) << "the view scrolled to keep the point";
    const CVector2 after = view->Core().DeviceToWorld(view->DeviceToLogical(widget));
    const double pixel = 1 / view->Core().PixelsPerMetre();
    EXPECT_NEAR(after.x, before.x, 2 * pixel);
    EXPECT_NEAR(after.y, before.y, 2 * pixel);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(doc->m_storedZoom.has_value()) << "the user's zoom goes into the file";

    // Back to the fit, then out: the power of two below it.
    view->Execute(ViewCommand::FitWorkbench);
    EXPECT_EQ(doc->m_dZoom, fitted);
    view->ZoomAt(view->DeviceToLogical(widget), true);
    EXPECT_EQ(doc->m_dZoom, 2.0);
}
