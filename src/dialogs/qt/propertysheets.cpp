/*
 * Picks and runs the modal property sheet of a Workbench object. CreatePropertySheet chooses by
 * dynamic type: a CWaveText gets a TextSheetDialog, and any other object gets its general page
 * from MakeGeneralPage inside a PropertySheetDialog. InstallPropertySheets stores on the view's
 * core an opener that runs that sheet over the view's window.
 */
#include "dialogs/qt/propertysheets.h"

#include "dialogs/pagefactory.h"
#include "dialogs/qt/propertysheetdialog.h"
#include "dialogs/qt/textsheetdialog.h"
#include "model/viewcore.h"
#include "objects/wavetext.h"
#include "view/waveview.h"

std::unique_ptr<QDialog> CreatePropertySheet(CWaveObj& object, QWidget* parent) {
    if (auto* label = dynamic_cast<CWaveText*>(&object))
        return std::make_unique<TextSheetDialog>(*label, parent);
    std::unique_ptr<GeneralPage> page = MakeGeneralPage(object);
    if (!page)
        return nullptr;
    return std::make_unique<PropertySheetDialog>(std::move(page), parent);
}

bool OpenPropertySheet(CWaveObj& object, QWidget* parent) {
    std::unique_ptr<QDialog> sheet = CreatePropertySheet(object, parent);
    // A null sheet, for a class with no page, counts as not accepted, so it returns false.
    return sheet && sheet->exec() == QDialog::Accepted;
}

void InstallPropertySheets(CWaveView& view) {
    CWaveView* pView = &view; // not owned: the view owns the core that keeps this opener
    view.Core().m_propertySheet = [pView](CWaveObj& object) {
        return OpenPropertySheet(object, pView->window());
    };
}
