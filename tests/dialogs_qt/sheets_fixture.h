#pragma once
// Shared set-up of the sheet tests: a document with the default Workbench (4 m by 3 m),
// metres, hertz, seconds and degrees, a view core over it, and helpers that type into the
// real controls of a sheet.

#include "dialogs/qt/propertysheetdialog.h"
#include "dialogs/qt/propertysheets.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "objects/registry.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

/// A document, its view core and collected messages.
class SheetsTest : public ::testing::Test {
protected:
    SheetsTest() : doc(WaveObjectFactory()), view(&doc) {
        view.m_pMessages = &viewMessages;
        doc.SetView(&view);
    }

    /// An object of class T attached to the view.
    template <class T> std::unique_ptr<T> Make() {
        auto object = std::make_unique<T>();
        object->m_pView = &view;
        return object;
    }

    /// The shown sheet of object, with refusals collected in messages.
    std::unique_ptr<PropertySheetDialog> Open(CWaveObj& object) {
        std::unique_ptr<QDialog> dialog = CreatePropertySheet(object, nullptr);
        auto* sheet = dynamic_cast<PropertySheetDialog*>(dialog.get());
        if (!sheet)
            return nullptr;
        dialog.release();
        std::unique_ptr<PropertySheetDialog> result(sheet);
        result->SetMessageSink(&messages);
        result->show();
        return result;
    }

    /// The edit of control id in sheet.
    static QLineEdit* Edit(const PropertySheetDialog& sheet, int id) {
        auto* edit = qobject_cast<QLineEdit*>(sheet.Control(id));
        EXPECT_NE(edit, nullptr) << "no edit " << id;
        return edit;
    }

    /// Replaces the text of edit id by typing text.
    static void Type(const PropertySheetDialog& sheet, int id, const QString& text) {
        QLineEdit* edit = Edit(sheet, id);
        if (!edit)
            return;
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    static void ClickOk(const PropertySheetDialog& sheet) {
        QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
    }

    CWaveDoc doc;
    CViewCore view;
    CollectingMessageSink viewMessages;
    CollectingMessageSink messages;
};
