// The text label's sheet and the font chooser.

#include "dialogs/qt/fontchooser.h"
#include "dialogs/qt/textsheetdialog.h"
#include "objects/wavetext.h"
#include "sheets_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// Adds a text label attached to the view, opened through the typed TextSheetDialog so tests reach
// its text, alignment and font controls.
class TextSheetTest : public SheetsTest {
protected:
    TextSheetTest() {
        label.m_pView = &view;
        // Stored lines are separated by CR LF; the sheet is expected to show them with LF only and
        // to store CR LF again on OK.
        label.m_strName = "Old\r\ntext";
        label.m_nAlign = 0;
    }

    std::unique_ptr<TextSheetDialog> OpenText() {
        std::unique_ptr<QDialog> dialog = CreatePropertySheet(label, nullptr);
        auto* sheet = dynamic_cast<TextSheetDialog*>(dialog.get());
        // On a failed cast the dialog stays owned by dialog, which deletes it; ownership moves to
        // result only after the cast succeeded.
        if (!sheet)
            return nullptr;
        dialog.release();
        std::unique_ptr<TextSheetDialog> result(sheet);
        // The chooser answers as if the user picked bold 20-pixel Courier New in red.
        result->SetFontChooser([this](LogFont& font, Colour& colour, QWidget*) {
            ++chooserRuns;
            font.lfFaceName = "Courier New";
            font.lfWeight = 700;
            font.lfHeight = -20;
            colour = Rgb(255, 0, 0);
            return true;
        });
        result->show();
        return result;
    }

    static void Cancel(QDialog& dialog) {
        // Finds the Cancel button in the dialog's button box and clicks it.
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                          Qt::LeftButton);
    }

    CWaveText label;
    int chooserRuns = 0;
};

TEST_F(TextSheetTest, ShowsTheLabelAndStoresWhatWasTyped) {
    auto sheet = OpenText();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), "Text Properties");
    EXPECT_EQ(sheet->TextEdit()->toPlainText(), "Old\ntext");
    EXPECT_TRUE(sheet->AlignButton(0)->isChecked());
    EXPECT_TRUE(sheet->OkButton()->isEnabled());

    sheet->TextEdit()->selectAll();
    QTest::keyClicks(sheet->TextEdit(), "First");
    QTest::keyClick(sheet->TextEdit(), Qt::Key_Return);
    QTest::keyClicks(sheet->TextEdit(), "second");
    QTest::mouseClick(sheet->AlignButton(2), Qt::LeftButton);
    QTest::mouseClick(sheet->ChooseFontButton(), Qt::LeftButton);
    EXPECT_EQ(chooserRuns, 1);
    QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_EQ(label.m_strName, "First\r\nsecond");
    EXPECT_EQ(label.m_nAlign, 2);
    EXPECT_EQ(label.m_lfFont.lfFaceName, "Courier New");
    EXPECT_EQ(label.m_lfFont.lfHeight, -20);
    EXPECT_EQ(label.m_nColor, static_cast<int>(Rgb(255, 0, 0)));
}

TEST_F(TextSheetTest, AnErasedTextBecomesText) {
    auto sheet = OpenText();
    sheet->TextEdit()->selectAll();
    // Erasing all text and pressing OK stores the placeholder Text rather than an empty name.
    QTest::keyClick(sheet->TextEdit(), Qt::Key_Delete);
    QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
    EXPECT_EQ(label.m_strName, "Text");
}

TEST_F(TextSheetTest, CancelDropsTheTextAndTheChosenFont) {
    const LogFont before = label.m_lfFont;
    auto sheet = OpenText();
    QTest::keyClicks(sheet->TextEdit(), "more");
    QTest::mouseClick(sheet->ChooseFontButton(), Qt::LeftButton);
    Cancel(*sheet);
    EXPECT_EQ(sheet->result(), QDialog::Rejected);
    // The chooser did run on the click, yet Cancel drops its font and red colour; the colour stays
    // at 0.
    EXPECT_EQ(label.m_lfFont, before);
    EXPECT_EQ(label.m_strName, "Old\r\ntext");
    EXPECT_EQ(label.m_nColor, 0);
}

TEST(FontChooser, ReturnsTheFontFieldsAndTheColour) {
    LogFont start;
    start.lfHeight = -16;
    start.lfCharSet = 1;
    start.lfQuality = 5;
    FontChooserDialog dialog(start, Rgb(0, 128, 0));
    // A height of -16 shows as size 12, and size 24 comes back below as -32: the height is 4/3 of
    // the size, with a minus sign.
    EXPECT_EQ(dialog.SizeBox()->value(), 12);
    // Unchanged choices give back the font exactly.
    EXPECT_EQ(dialog.GetLogFont(), start);
    EXPECT_EQ(dialog.GetColour(), Rgb(0, 128, 0));

    dialog.BoldBox()->setChecked(true);
    dialog.ItalicBox()->setChecked(true);
    dialog.StrikeOutBox()->setChecked(true);
    dialog.SizeBox()->setValue(24);
    dialog.ColourBox()->setCurrentIndex(dialog.ColourBox()->findText("Red"));
    const LogFont chosen = dialog.GetLogFont();
    EXPECT_EQ(chosen.lfWeight, 700);
    EXPECT_EQ(chosen.lfItalic, 1);
    // Underline, left unchecked, stays 0, while character set and quality, touched by no control
    // here, come back as passed in.
    EXPECT_EQ(chosen.lfUnderline, 0);
    EXPECT_EQ(chosen.lfStrikeOut, 1);
    EXPECT_EQ(chosen.lfHeight, -32);
    EXPECT_EQ(chosen.lfCharSet, 1);
    EXPECT_EQ(chosen.lfQuality, 5);
    EXPECT_EQ(dialog.GetColour(), Rgb(255, 0, 0));
}

TEST(FontChooser, KeepsAColourOutsideItsList) {
    // Rgb(1, 2, 3) is not among the list's colours, yet GetColour returns it unchanged.
    FontChooserDialog dialog(LogFont{}, Rgb(1, 2, 3));
    EXPECT_EQ(dialog.GetColour(), Rgb(1, 2, 3));
}

} // namespace
