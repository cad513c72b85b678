// The view's Properties opener: the right sheet, modal, true exactly after OK.

#include "dialogs/qt/propertysheets.h"
#include "model/wavedoc.h"
#include "objects/registry.h"
#include "objects/waveobserver.h"
#include "view/waveview.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Closes the modal sheet as soon as it runs, after recording its title.
void CloseSheetSoon(bool accept, QString* title) {
    QTimer::singleShot(0, [accept, title] {
        auto* sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        *title = sheet->windowTitle();
        if (accept)
            sheet->accept();
        else
            sheet->reject();
    });
}

TEST(InstallPropertySheets, TheViewOpensTheObjectsSheet) {
    CWaveDoc doc(WaveObjectFactory());
    CWaveView view(&doc);
    EXPECT_FALSE(view.Core().m_propertySheet);
    InstallPropertySheets(view);
    ASSERT_TRUE(view.Core().m_propertySheet);

    CWaveObserver observer;
    observer.m_pView = &view.Core();
    observer.m_vPos = CVector2(1, 1);
    QString title;
    CloseSheetSoon(false, &title);
    EXPECT_FALSE(observer.EditProperties());
    EXPECT_EQ(title, "Observer Properties");

    CloseSheetSoon(true, &title);
    EXPECT_TRUE(observer.EditProperties());
}

} // namespace
