// The settings dialogs' controls: typing into the real edits and lists, the reactions they
// show (presets, scale reset, read-outs, range message, enabled edits), the OK button's state,
// and the refused-field message with the focus back in the field, which comes on OK or when
// the user leaves the field, never while typing.
#include "settings_qt_helpers.h"

#include "dialogs/qt/printsizedialog.h"
#include "dialogs/qt/runningdisplaydialog.h"
#include "dialogs/qt/unitsdialog.h"
#include "dialogs/qt/wavespeeddialog.h"
#include "dialogs/qt/workbenchsizedialog.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "objects/registry.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using settings_test::Choose;
using settings_test::PressKey;
using settings_test::ShowActive;
using settings_test::TypeOver;

namespace {

// Each test gets a fresh document built from the object factory and a sink that records every
// message as a string, so tests compare lists of messages instead of handling modal boxes.
class SettingsDialogTest : public ::testing::Test {
protected:
    /// Shows dialog with its messages collected.
    void Open(SettingsDialogBase& dialog) {
        // The sink is attached before the dialog is shown, so it is already in place for
        // everything the test does next.
        dialog.SetMessageSink(&messages);
        ShowActive(dialog);
    }

    CWaveDoc doc{WaveObjectFactory()};
    CollectingMessageSink messages;
};

// Units opens with the document's scale of 2.5 and the fourth list on degrees.
TEST_F(SettingsDialogTest, UnitsPresetsAndDistanceListDriveTheControls) {
    doc.m_units.m_dScale = 2.5;
    CUnitsDialog dialog(doc.m_units);
    Open(dialog);
    EXPECT_EQ(dialog.windowTitle(), "Units");
    EXPECT_EQ(dialog.UnitList(3)->currentText(), "Degree (deg)");
    EXPECT_EQ(dialog.ScaleEdit()->text(), "2.5");

    // Choosing the English system rewrites all four unit lists to foot, hertz, second and degree
    // and puts the scale edit back to 2.5.
    TypeOver(dialog.ScaleEdit(), "42"); // typed, not read: the preset shows 2.5 again
    Choose(dialog.SystemList(), 1);
    EXPECT_EQ(dialog.SystemList()->currentText(), "English");
    EXPECT_EQ(dialog.UnitList(0)->currentText(), "Foot (ft)");
    EXPECT_EQ(dialog.UnitList(1)->currentText(), "Hertz (Hz)");
    EXPECT_EQ(dialog.UnitList(2)->currentText(), "Second (s)");
    EXPECT_EQ(dialog.UnitList(3)->currentText(), "Degree (deg)");
    EXPECT_EQ(dialog.ScaleEdit()->text(), "2.5");

    // Choosing centimetre, item 2 of the distance list, sets the scale to 0.01, so the distance
    // unit drives the scale edit.
    Choose(dialog.UnitList(0), 2);
    EXPECT_EQ(dialog.UnitList(0)->currentText(), "Centimeter (cm)");
    EXPECT_EQ(dialog.ScaleEdit()->text(), "0.01");
    EXPECT_TRUE(messages.messages.empty());
}

// Three refused scale texts are tried: a non-number, a negative value, and 2e100, which is above
// the 1e100 limit.
TEST_F(SettingsDialogTest, RefusedScaleKeepsTheDialogOpenWithTheFocusInTheScale) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"abc", "Please enter a number."},
        {"-1", "Please enter a number between 0 and 1e+100."},
        {"2e100", "Please enter a number between 0 and 1e+100."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts with an empty sink and a new dialog, so exactly one message is expected
        // per case.
        messages.messages.clear();
        CUnitsDialog dialog(doc.m_units);
        Open(dialog);
        TypeOver(dialog.ScaleEdit(), c.text);
        // Focus is moved to another list first, so the later hasFocus check shows that the dialog
        // moved it back itself.
        dialog.UnitList(1)->setFocus();
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(messages.messages, std::vector<std::string>{c.message});
        EXPECT_TRUE(dialog.ScaleEdit()->hasFocus());
        // After the refusal the whole text of the scale edit is selected, so typing replaces it.
        EXPECT_EQ(dialog.ScaleEdit()->selectedText(), c.text);
    }
}

// The readouts convert pixels to metres at 100 pixels per metre: 500 reads as 5 m, 3000 as 30 m,
// and 5 as 0.05 m.
TEST_F(SettingsDialogTest, WorkbenchSizeReadoutsOkAndTheEmptiedField) {
    CWorkbenchSizeDialog dialog(doc);
    Open(dialog);
    EXPECT_EQ(dialog.windowTitle(), "Workbench Size");
    EXPECT_EQ(dialog.WidthReadout()->text(), "pixels = 4m");

    TypeOver(dialog.WidthEdit(), "500");
    EXPECT_EQ(dialog.WidthReadout()->text(), "pixels = 5m");
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    // A height of 29 disables OK, while 3000 is accepted.
    TypeOver(dialog.HeightEdit(), "29");
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    TypeOver(dialog.HeightEdit(), "3000");
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    EXPECT_EQ(dialog.HeightReadout()->text(), "pixels = 30m");
    EXPECT_TRUE(messages.messages.empty());

    // Typing never opens a message, whatever the field holds on the way.
    TypeOver(dialog.WidthEdit(), "");
    QTest::keyClicks(dialog.WidthEdit(), "5x");
    TypeOver(dialog.HeightEdit(), "");
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(dialog.WidthEdit()->text(), "5x");
    EXPECT_EQ(dialog.WidthReadout()->text(), "pixels = 0.05m"); // the last width that read: 5
}

// "500x" leaves OK enabled because 500 was the last value read, so the refusal only comes when the
// field is left or OK is clicked.
TEST_F(SettingsDialogTest, RefusedSizeTextIsReportedWhenTheFieldIsLeftOrOnOk) {
    const std::vector<std::string> positive{"Please enter a positive integer."};
    CWorkbenchSizeDialog dialog(doc);
    Open(dialog);
    TypeOver(dialog.WidthEdit(), "500x");
    EXPECT_TRUE(dialog.OkButton()->isEnabled());      // 500 read last: OK may tell what is wrong
    QTest::keyClick(dialog.WidthEdit(), Qt::Key_Tab); // leaving the field
    // processEvents lets any queued reaction to the focus change run before the checks.
    QApplication::processEvents();
    EXPECT_EQ(messages.messages, positive);
    EXPECT_TRUE(dialog.WidthEdit()->hasFocus());
    // Focus returns to the width edit with all of its text selected.
    EXPECT_EQ(dialog.WidthEdit()->selectedText(), "500x");

    messages.messages.clear();
    // With both fields refused, OK reports only one message, for the width, and puts the focus
    // there.
    TypeOver(dialog.HeightEdit(), "");
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(messages.messages, positive); // once: OK reports the first refused field
    EXPECT_TRUE(dialog.WidthEdit()->hasFocus());

    // Cancel stays within reach: no message on the way out.
    messages.messages.clear();
    // A bad height does not stop Cancel: the dialog closes with Rejected and raises no message.
    TypeOver(dialog.HeightEdit(), "abc");
    QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(messages.messages.empty());
}

// A width of 39 is below its range, so OK stays off even after a valid height, and Return does not
// close the dialog; 40 is the first width that enables OK.
TEST_F(SettingsDialogTest, WorkbenchSizeOkStaysOffWhileAnyValueIsOutOfRange) {
    CWorkbenchSizeDialog dialog(doc);
    Open(dialog);
    TypeOver(dialog.WidthEdit(), "39");
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    TypeOver(dialog.HeightEdit(), "300");
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    QTest::keyClick(dialog.HeightEdit(), Qt::Key_Return); // the default button is off too
    EXPECT_TRUE(dialog.isVisible());
    TypeOver(dialog.WidthEdit(), "40");
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
}

// A print scale of 0.3 shows as "30", a percentage.
TEST_F(SettingsDialogTest, PrintScaleBoxShowsExactItemsAndChecksTypedText) {
    doc.m_dPrintScale = 0.3;
    CPrintSizeDialog dialog(doc);
    Open(dialog);
    EXPECT_EQ(dialog.windowTitle(), "Print Size");
    EXPECT_EQ(dialog.ScaleBox()->count(), 10);
    EXPECT_EQ(dialog.ScaleBox()->currentText(), "30");
    // 30 is not one of the ten items, so the text sits in the editable line with no item selected.
    EXPECT_EQ(dialog.ScaleBox()->currentIndex(), -1);

    QLineEdit* scale = dialog.ScaleBox()->lineEdit();
    // 0 is refused, while 1 and 10000 are accepted, and the line takes at most five characters.
    TypeOver(scale, "0");
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    TypeOver(scale, "1");
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    TypeOver(scale, "10000");
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    QTest::keyClicks(scale, "1"); // a sixth character cannot be typed
    EXPECT_EQ(scale->text(), "10000");
    EXPECT_TRUE(messages.messages.empty());

    TypeOver(dialog.WidthEdit(), "4001");
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    TypeOver(dialog.WidthEdit(), "400");
    // Typing "x" after "400" raises nothing; only OK reports it, as "Please enter an integer.",
    // and puts the focus back in the width.
    QTest::keyClicks(dialog.WidthEdit(), "x"); // no message while typing
    TypeOver(dialog.HeightEdit(), "300");
    EXPECT_TRUE(messages.messages.empty());
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(messages.messages, std::vector<std::string>{"Please enter an integer."});
    EXPECT_TRUE(dialog.WidthEdit()->hasFocus());
}

// The highest accepted print width and height are 4000 and 3000; one more pixel disables OK, and a
// smaller value enables it again.
TEST_F(SettingsDialogTest, PrintRangeBoundsFollowTheWorkbench) {
    CPrintSizeDialog dialog(doc);
    Open(dialog);
    const struct {
        QLineEdit* edit;
        const char* text;
        bool ok;
    } cases[] = {
        {dialog.WidthEdit(), "4000", true},   {dialog.WidthEdit(), "4001", false},
        {dialog.WidthEdit(), "400", true},    {dialog.HeightEdit(), "3000", true},
        {dialog.HeightEdit(), "3001", false}, {dialog.HeightEdit(), "300", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TypeOver(c.edit, c.text);
        EXPECT_EQ(dialog.OkButton()->isEnabled(), c.ok);
    }
    // The readout follows the last width typed: 400 pixels read as 4 m.
    EXPECT_EQ(dialog.WidthReadout()->text(), "pixels = 4m");
}

// Wave speed opens at 0.5 m/s with an empty message label.
TEST_F(SettingsDialogTest, WaveSpeedShowsTheRangeMessage) {
    CWaveSpeedDialog dialog(doc);
    Open(dialog);
    EXPECT_EQ(dialog.windowTitle(), "Wave Speed");
    EXPECT_EQ(dialog.ValueEdit()->text(), "0.5");
    EXPECT_EQ(dialog.UnitLabel()->text(), "m/s");
    EXPECT_EQ(dialog.MessageLabel()->text(), "");
    const struct {
        const char* text;
        const char* message;
    } cases[] = {{"-1", "Out of range!"},
                 {"1000", ""},
                 {"1001", "Out of range!"},
                 {"0", "Out of range!"}, // waves must move
                 {"0.01", ""},
                 {"abc", "Please enter a number."},
                 {"", "Please enter a number."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TypeOver(dialog.ValueEdit(), c.text);
        // OK is enabled exactly when the label is empty, so the label and the button always agree.
        EXPECT_EQ(dialog.OkButton()->isEnabled(), *c.message == '\0');
        EXPECT_EQ(dialog.MessageLabel()->text(), c.message);
    }
    QTest::keyClick(dialog.ValueEdit(), Qt::Key_Return); // OK is off: the dialog stays
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(messages.messages.empty()); // the message label says it, no message box
    // Fifteen digits are typed and eleven are kept.
    TypeOver(dialog.ValueEdit(), "123456789012345");
    EXPECT_EQ(dialog.ValueEdit()->text(), "12345678901");
}

// Running display opens in mode 0 with both the phase level and the contour number disabled; the
// contour button and its edit are visible all the same.
TEST_F(SettingsDialogTest, RunningDisplayEnablesThePhaseLevelForCophaselineOnly) {
    CRunningDisplayDialog dialog(doc);
    Open(dialog);
    EXPECT_EQ(dialog.windowTitle(), "Running Display...");
    EXPECT_TRUE(dialog.ModeButton(0)->isChecked());
    EXPECT_FALSE(dialog.PhaseLevelEdit()->isEnabled());
    EXPECT_FALSE(dialog.ContourNumberEdit()->isEnabled());
    EXPECT_TRUE(dialog.ModeButton(2)->isVisible());
    EXPECT_EQ(dialog.ModeButton(2)->text(), "Contour");
    EXPECT_TRUE(dialog.ContourNumberEdit()->isVisible());
    EXPECT_EQ(dialog.PhaseUnitLabel()->text(), "deg");
    EXPECT_EQ(dialog.TimeUnitLabel()->text(), "s");

    // Mode 1 enables the phase level; 360 is refused and 359 accepted, so the range stops short of
    // a full turn.
    PressKey(dialog.ModeButton(1));
    EXPECT_TRUE(dialog.PhaseLevelEdit()->isEnabled());
    TypeOver(dialog.PhaseLevelEdit(), "360");
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    TypeOver(dialog.PhaseLevelEdit(), "359");
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    // The time step accepts values up to 1000 and refuses 0, while 0.05 is accepted.
    TypeOver(dialog.TimeStepEdit(), "1001");
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    TypeOver(dialog.TimeStepEdit(), "1000");
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    TypeOver(dialog.TimeStepEdit(), "0"); // the animation would stand still
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    TypeOver(dialog.TimeStepEdit(), "0.05");
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    // Going back to mode 0 disables the phase level again.
    PressKey(dialog.ModeButton(0));
    EXPECT_FALSE(dialog.PhaseLevelEdit()->isEnabled());
}

// Contour mode enables only the contour number edit; 51 is refused and 12 accepted.
TEST_F(SettingsDialogTest, RunningDisplayOffersContourWithItsNumberOfLevels) {
    CRunningDisplayDialog dialog(doc);
    Open(dialog);
    PressKey(dialog.ModeButton(2));
    EXPECT_TRUE(dialog.ModeButton(2)->isChecked());
    EXPECT_TRUE(dialog.ContourNumberEdit()->isEnabled());
    EXPECT_FALSE(dialog.PhaseLevelEdit()->isEnabled());
    TypeOver(dialog.ContourNumberEdit(), "51");
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    TypeOver(dialog.ContourNumberEdit(), "12");
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // Store copies the accepted values into the document, giving mode 2 with 12 contour levels.
    dialog.Store(doc);
    EXPECT_EQ(doc.m_nDisplayMode, 2);
    EXPECT_EQ(doc.m_nContourNumber, 12);
    EXPECT_TRUE(messages.messages.empty());
}

// Each text is refused only on OK; while typing, the sink stays empty and OK stays enabled.
TEST_F(SettingsDialogTest, RunningDisplayRefusesTextsThatAreNotNumbersOnOk) {
    const struct {
        int field; // 0 phase level, 1 time step, 2 contour number
        const char* text;
        const char* message;
    } cases[] = {
        {0, "abc", "Please enter a number."},
        {1, "", "Please enter a number."},
        {1, "0.1s", "Please enter a number."},
        {2, "x", "Please enter an integer."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        messages.messages.clear();
        // Mode 2 enables the contour edit and mode 1 enables the phase level, so the field under
        // test can take typing in each case.
        doc.m_nDisplayMode = c.field == 2 ? 2 : 1; // the field is enabled
        CRunningDisplayDialog dialog(doc);
        Open(dialog);
        // The array order matches the field codes in the cases: 0 phase level, 1 time step, 2
        // contour number.
        QLineEdit* edits[] = {dialog.PhaseLevelEdit(), dialog.TimeStepEdit(),
                              dialog.ContourNumberEdit()};
        QLineEdit* edit = edits[c.field];
        TypeOver(edit, c.text);
        EXPECT_TRUE(messages.messages.empty()); // not while typing
        EXPECT_TRUE(dialog.OkButton()->isEnabled());
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(messages.messages, std::vector<std::string>{c.message});
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_EQ(edit->selectedText(), c.text);
    }
}

// A stored mode 2 opens with only the third button checked, the contour edit enabled and showing
// 6, and the phase level disabled.
TEST_F(SettingsDialogTest, RunningDisplayOpensWithAStoredContourMode) {
    doc.m_nDisplayMode = 2;
    CRunningDisplayDialog dialog(doc);
    Open(dialog);
    EXPECT_FALSE(dialog.ModeButton(0)->isChecked());
    EXPECT_FALSE(dialog.ModeButton(1)->isChecked());
    EXPECT_TRUE(dialog.ModeButton(2)->isChecked());
    EXPECT_FALSE(dialog.PhaseLevelEdit()->isEnabled());
    EXPECT_TRUE(dialog.ContourNumberEdit()->isEnabled());
    EXPECT_EQ(dialog.ContourNumberEdit()->text(), "6");
    // OK without any edits is accepted, and the dialog's model keeps mode 2.
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Model().m_nDisplayMode, 2);
}

// Each settings dialog's Help button shows a top-level help window whose browser source ends with
// that dialog's page and anchor.
TEST_F(SettingsDialogTest, HelpOpensTheDialogsOwnHelpPage) {
    const struct {
        const char* page;
        std::function<std::unique_ptr<SettingsDialogBase>(const CWaveDoc&)> make;
    } cases[] = {
        {"units.html", [](const CWaveDoc& d) { return std::make_unique<CUnitsDialog>(d.m_units); }},
        {"settings.html#workbench-size",
         [](const CWaveDoc& d) { return std::make_unique<CWorkbenchSizeDialog>(d); }},
        {"settings.html#print-size",
         [](const CWaveDoc& d) { return std::make_unique<CPrintSizeDialog>(d); }},
        {"settings.html#wave-speed",
         [](const CWaveDoc& d) { return std::make_unique<CWaveSpeedDialog>(d); }},
        {"settings.html#running-display",
         [](const CWaveDoc& d) { return std::make_unique<CRunningDisplayDialog>(d); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const std::unique_ptr<SettingsDialogBase> dialog = c.make(doc);
        Open(*dialog);
        QTest::mouseClick(dialog->HelpButton(), Qt::LeftButton);
        QWidget* help = nullptr;
        // All top-level widgets are scanned, and the last visible one named HelpWindow is taken as
        // the help window.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == "HelpWindow" && widget->isVisible())
                help = widget;
        }
        ASSERT_NE(help, nullptr);
        auto* browser = help->findChild<QTextBrowser*>();
        ASSERT_NE(browser, nullptr);
        EXPECT_TRUE(browser->source().toString().endsWith(c.page))
            << browser->source().toString().toStdString();
        EXPECT_TRUE(dialog->isVisible()); // Help does not close the dialog
        // Closing the window and processing events hides it, so the next case does not find this
        // window still visible.
        help->close();
        QApplication::processEvents();
    }
}

} // namespace
