// The five settings commands of the Workbench view, end to end: the command opens its dialog
// over the view, the test answers it through the real controls, and the document holds the
// values afterwards (OK) or is untouched (Cancel).
#include "settings_qt_helpers.h"

#include "dialogs/qt/printsizedialog.h"
#include "dialogs/qt/runningdisplaydialog.h"
#include "dialogs/qt/settingsdialogs.h"
#include "dialogs/qt/unitsdialog.h"
#include "dialogs/qt/wavespeeddialog.h"
#include "dialogs/qt/workbenchsizedialog.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "objects/registry.h"
#include "view/waveview.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

using settings_test::Choose;
using settings_test::PressKey;
using settings_test::TypeOver;

namespace {

/// A document and a shown view with the settings dialogs installed and messages collected.
class SettingsViewTest : public ::testing::Test {
public:
    // Installs the settings dialogs on the view so that each ViewCommand below opens a real dialog
    // over it; the view is shown and events are processed once so the window exists before a
    // command runs.
    void SetUp() override {
        view = std::make_unique<CWaveView>(&doc);
        view->SetMessageSink(&messages);
        InstallSettingsDialogs(*view);
        view->resize(500, 400);
        view->show();
        QApplication::processEvents();
    }

    /// Runs command; answer gets the dialog of type D once it is open and must close it. A
    /// dialog still open afterwards is cancelled, so that a failed answer never hangs.
    template <class D> void Answer(ViewCommand command, std::function<void(D&)> answer) {
        // Set only inside the timer callback, so it stays false when the callback never ran or
        // when its ASSERT_NE failed, since that assertion returns only from the callback.
        bool answered = false;
        // A zero-delay timer fires only when events are processed, which happens in the open
        // dialog's own event loop while Execute below is still running, so the callback finds that
        // dialog as the active modal widget; the view as context drops the timer if the view goes
        // first.
        QTimer::singleShot(0, view.get(), [&] {
            auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            answered = true;
            // Every settings dialog must open over the view, not as a top-level window.
            EXPECT_EQ(dialog->parentWidget(), view.get());
            answer(*dialog);
            // Rejecting a dialog the answer left open lets Execute return, so a bad answer fails
            // the test instead of waiting forever.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                dialog->reject();
            }
        });
        view->Execute(command);
        EXPECT_TRUE(answered);
    }

    // Clicks the dialog's own OK button, so the same accept path as a user's click runs rather
    // than a direct accept() call.
    static void PressOk(SettingsDialogBase& dialog) {
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    }
    static void PressCancel(SettingsDialogBase& dialog) {
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    }

    // Members are destroyed in reverse order, so view, which holds pointers to doc and messages,
    // is destroyed before them.
    CWaveDoc doc{WaveObjectFactory()};
    CollectingMessageSink messages;
    std::unique_ptr<CWaveView> view;
};

TEST_F(SettingsViewTest, UnitsOkStoresThePresetAndScale) {
    Answer<CUnitsDialog>(ViewCommand::Units, [](CUnitsDialog& dialog) {
        // Only unit list 2 is picked by hand; the checks below expect units 0 and 3 to be 1 as
        // well after choosing system 1.
        Choose(dialog.SystemList(), 1);
        Choose(dialog.UnitList(2), 1);
        // A zero scale is accepted and stored, and the two dialogs opened after it must still work
        // with it.
        TypeOver(dialog.ScaleEdit(), "0");
        PressOk(dialog);
    });
    EXPECT_EQ(doc.m_units.m_nSystem, 1);
    EXPECT_EQ(doc.m_units.m_nUnit[0], 1);
    EXPECT_EQ(doc.m_units.m_nUnit[2], 1);
    EXPECT_EQ(doc.m_units.m_nUnit[3], 1);
    EXPECT_EQ(doc.m_units.m_dScale, 0.0);
    EXPECT_TRUE(doc.IsModified());

    // Under a zero scale every dialog still opens and closes.
    Answer<CWorkbenchSizeDialog>(ViewCommand::WorkbenchSize, [](CWorkbenchSizeDialog& dialog) {
        // With scale 0 the width readout converts any width to 0 in the chosen unit.
        EXPECT_EQ(dialog.WidthReadout()->text(), "pixels = 0ft");
        PressOk(dialog);
    });
    Answer<CWaveSpeedDialog>(ViewCommand::WaveSpeed, [](CWaveSpeedDialog& dialog) {
        // Under a zero scale OK stays disabled, so only Cancel closes the dialog and the speed
        // keeps the document's starting 0.5.
        EXPECT_FALSE(dialog.OkButton()->isEnabled());
        PressCancel(dialog);
    });
    EXPECT_EQ(doc.m_dWaveSpeed, 0.5);
}

TEST_F(SettingsViewTest, WorkbenchSizeOkStoresTheSizeAndRescrolls) {
    Answer<CWorkbenchSizeDialog>(ViewCommand::WorkbenchSize, [](CWorkbenchSizeDialog& dialog) {
        // The view is 500 by 400, so a Workbench 2000 wide needs a horizontal scroll range beyond
        // 1000.
        TypeOver(dialog.WidthEdit(), "2000");
        TypeOver(dialog.HeightEdit(), "1500");
        PressOk(dialog);
    });
    EXPECT_EQ(doc.m_sizeWorkbench, CSize(2000, 1500));
    EXPECT_TRUE(doc.IsModified());
    // The scroll bars now reach the larger Workbench.
    EXPECT_GT(view->HorizontalScrollBar()->maximum(), 1000);
}

TEST_F(SettingsViewTest, PrintSizeOkStoresScaleAndRangeWithoutModifying) {
    Answer<CPrintSizeDialog>(ViewCommand::PrintSize, [](CPrintSizeDialog& dialog) {
        // The scale box shows a percentage: typing 50 is expected back in the document as the
        // factor 0.5.
        EXPECT_EQ(dialog.ScaleBox()->currentText(), "100");
        TypeOver(dialog.ScaleBox()->lineEdit(), "50");
        TypeOver(dialog.WidthEdit(), "200");
        TypeOver(dialog.HeightEdit(), "150");
        PressOk(dialog);
    });
    EXPECT_EQ(doc.m_dPrintScale, 0.5);
    EXPECT_EQ(doc.m_sizePrint, CSize(200, 150));
    // Print scale and size change without marking the document modified.
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(SettingsViewTest, WaveSpeedOkStoresMetresPerSecond) {
    // Set before the command so the dialog reads centimetres when it opens; 250 cm/s typed then
    // comes back as 2.5 m/s.
    doc.m_units.m_nUnit[0] = 2; // centimetres: 0.5 m/s shows as 50 cm/s
    Answer<CWaveSpeedDialog>(ViewCommand::WaveSpeed, [](CWaveSpeedDialog& dialog) {
        EXPECT_EQ(dialog.ValueEdit()->text(), "50");
        TypeOver(dialog.ValueEdit(), "250");
        PressOk(dialog);
    });
    EXPECT_DOUBLE_EQ(doc.m_dWaveSpeed, 2.5);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(SettingsViewTest, RunningDisplayOkStoresModePhaseAndTimeStep) {
    Answer<CRunningDisplayDialog>(ViewCommand::RunningDisplay, [](CRunningDisplayDialog& dialog) {
        // Space on the radio button selects mode 1 as the keyboard would.
        PressKey(dialog.ModeButton(1));
        TypeOver(dialog.PhaseLevelEdit(), "90");
        TypeOver(dialog.TimeStepEdit(), "0.25");
        PressOk(dialog);
    });
    EXPECT_EQ(doc.m_nDisplayMode, 1);
    // The 90 typed is expected back divided by 57.29577951471995, not as 90; the contour number is
    // checked though nothing was typed for it.
    EXPECT_DOUBLE_EQ(doc.m_dPhaseLevel, 90 / 57.29577951471995);
    EXPECT_DOUBLE_EQ(doc.m_dTimeStep, 0.25);
    EXPECT_EQ(doc.m_nContourNumber, 6);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(SettingsViewTest, CancelLeavesTheDocumentUntouched) {
    // Each case opens one dialog, changes its controls and cancels; all cases run in turn on the
    // same document.
    const struct {
        const char* name;
        std::function<void(SettingsViewTest&)> run;
    } cases[] = {
        {"units",
         [](SettingsViewTest& t) {
             t.Answer<CUnitsDialog>(ViewCommand::Units, [](CUnitsDialog& dialog) {
                 Choose(dialog.SystemList(), 2);
                 Choose(dialog.UnitList(0), 3);
                 PressCancel(dialog);
             });
         }},
        {"workbench size",
         [](SettingsViewTest& t) {
             t.Answer<CWorkbenchSizeDialog>(ViewCommand::WorkbenchSize,
                                            [](CWorkbenchSizeDialog& dialog) {
                                                TypeOver(dialog.WidthEdit(), "800");
                                                PressCancel(dialog);
                                            });
         }},
        {"print size",
         [](SettingsViewTest& t) {
             t.Answer<CPrintSizeDialog>(ViewCommand::PrintSize, [](CPrintSizeDialog& dialog) {
                 TypeOver(dialog.ScaleBox()->lineEdit(), "200");
                 TypeOver(dialog.WidthEdit(), "100");
                 PressCancel(dialog);
             });
         }},
        {"wave speed",
         [](SettingsViewTest& t) {
             t.Answer<CWaveSpeedDialog>(ViewCommand::WaveSpeed, [](CWaveSpeedDialog& dialog) {
                 TypeOver(dialog.ValueEdit(), "7");
                 PressCancel(dialog);
             });
         }},
        {"running display",
         [](SettingsViewTest& t) {
             t.Answer<CRunningDisplayDialog>(ViewCommand::RunningDisplay,
                                             [](CRunningDisplayDialog& dialog) {
                                                 PressKey(dialog.ModeButton(1));
                                                 TypeOver(dialog.TimeStepEdit(), "3");
                                                 PressCancel(dialog);
                                             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The saved bytes taken before each case must match afterwards, so a change to any saved
        // field is caught.
        const std::vector<std::uint8_t> before = doc.SaveToBytes();
        c.run(*this);
        EXPECT_EQ(doc.SaveToBytes(), before);
        // Print scale and size are checked on their own as well, against the values the document
        // starts with.
        EXPECT_EQ(doc.m_dPrintScale, 1.0);
        EXPECT_EQ(doc.m_sizePrint, CSize(400, 300));
        EXPECT_FALSE(doc.IsModified());
    }
    // No cancelled dialog may have sent a message through the view's sink.
    EXPECT_TRUE(messages.messages.empty());
}

} // namespace
