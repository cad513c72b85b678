// Measure › Frequency Sweep in the frame: enabled for one selected observer, it opens the sweep
// dialog of that observer.
#include "app/childframe.h"
#include "app/mainframe.h"
#include "measure/qt/sweepdlg.h"
#include "model/wavedoc.h"
#include "model/waveoblist.h"
#include "view/waveview.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Walks the menu bar for the top-level entry whose text is exactly "&Measure" and that has a
// submenu, then returns the first action in it whose text matches exactly, ampersand mnemonic
// included. It returns null when either is missing, so callers assert on the result before using
// it.
QAction* MeasureAction(CMainFrame& frame, const QString& text) {
    for (QAction* menu : frame.menuBar()->actions())
        if (menu->text() == "&Measure" && menu->menu())
            for (QAction* action : menu->menu()->actions())
                if (action->text() == text)
                    return action;
    return nullptr;
}

TEST(FrameMeasureMenu, FrequencySweepOpensTheDialogOfTheSelectedObserver) {
    CMainFrame frame;
    frame.show();
    CChildFrame* child = frame.OpenFile(QString(KW_EXAMPLES_DIR) + "/doppler.wve");
    ASSERT_NE(child, nullptr);
    QAction* sweep = MeasureAction(frame, "Frequency &Sweep...");
    ASSERT_NE(sweep, nullptr);
    CWaveObList& objects = *child->GetView()->GetDocument()->GetObjects();
    // With nothing selected, UpdateMenus must recompute the action's state and disable it; without
    // that call the enabled flag would keep whatever it had before.
    objects.SetSelectedAll(false);
    frame.UpdateMenus();
    EXPECT_FALSE(sweep->isEnabled());

    CWaveObj* observer = nullptr;
    for (const auto& obj : objects.Objects())
        if (obj->m_strName == "Observer2")
            observer = obj.get();
    ASSERT_NE(observer, nullptr);
    // The observer is selected through its field alone, so the enabling seen after the next
    // UpdateMenus comes from the menu update and not from the list's own selection call.
    observer->m_bSelected = true;
    frame.UpdateMenus();
    EXPECT_TRUE(sweep->isEnabled());

    // The dialog is modal: look for it from its own event loop, then close it.
    QString title;
    // A zero-delay timer fires once events are processed, which happens inside the modal dialog's
    // own loop while trigger() blocks. The title is captured by reference and read only after
    // trigger returns, so it stays empty if no visible sweep dialog appeared.
    QTimer::singleShot(0, [&title] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<CSweepDlg*>(widget); dialog && dialog->isVisible()) {
                title = dialog->windowTitle();
                // Rejecting ends the modal loop, which lets trigger() return so the test can go
                // on.
                dialog->reject();
            }
    });
    sweep->trigger();
    EXPECT_EQ(title, "Frequency Sweep: Observer2");
    frame.close();
}

} // namespace
