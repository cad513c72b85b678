// The detectors' side of the Measure panel, the same for observers and screens.

#include "objects/waveobserver.h"
#include "objects/wavescreen.h"

#include "objects_b_fixture.h"
#include "objects_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Typed fixture run once per detector class. SetUp installs a panel factory on the view before
// creating the detector, so every OpenMeasureWindow call goes through it. Each call is counted in
// made, must be for this fixture's detector, and returns a FakePanel that writes to the shared
// log.
template <class T> class DetectorPanelTest : public ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        view.m_panelFactory = [this](CWaveObj& detector) -> std::unique_ptr<MeasurePanel> {
            ++made;
            // obj is compared at call time. The factory is therefore meant to be called only for
            // the detector that SetUp creates below.
            EXPECT_EQ(&detector, obj.get());
            return std::make_unique<FakePanel>(log);
        };
        obj = std::make_unique<T>();
        obj->m_pView = &view;
        obj->m_vPos = CVector2(1, 1);
    }

    // The log is shared with every FakePanel, so a panel's "~" entry is kept after the detector
    // has destroyed that panel.
    std::shared_ptr<Log> log = std::make_shared<Log>();
    // Counts factory calls. This is how the tests tell a reused panel from a new one.
    int made = 0;
    std::unique_ptr<T> obj;
};

using Detectors = ::testing::Types<CWaveObserver, CWaveScreen>;
TYPED_TEST_SUITE(DetectorPanelTest, Detectors);

// Each hook maps to one log entry. Opening gives Show(1), Prepare gives Reset, resume and ResetRun
// give HideCursor, pause gives ShowCursor, and AdvanceTime(0.5) gives AddSample(0.500000),
// formatted by std::to_string.
TYPED_TEST(DetectorPanelTest, HooksReachTheOpenPanel) {
    auto& d = *this->obj;
    d.OpenMeasureWindow();
    ASSERT_NE(d.m_pMeasureWnd, nullptr);
    this->Prepare(d);
    d.OnRunResumed();
    d.AdvanceTime(0.5);
    d.OnRunPaused();
    d.ShowMeasureWindow(false);
    d.ShowMeasureWindow(true);
    d.ResetRun();
    EXPECT_EQ(*this->log, (Log{"Show(1)", "Reset", "HideCursor", "AddSample(0.500000)",
                               "ShowCursor", "Show(0)", "Show(1)", "HideCursor"}));
}

TYPED_TEST(DetectorPanelTest, PlotTwiceKeepsOnePanel) {
    auto& d = *this->obj;
    d.OpenMeasureWindow();
    MeasurePanel* first = d.m_pMeasureWnd.get();
    // A second Plot reuses the open panel and only shows it again, so a second Show(1) is logged
    // but no second factory call is made.
    d.OpenMeasureWindow();
    EXPECT_EQ(this->made, 1);
    EXPECT_EQ(d.m_pMeasureWnd.get(), first);
    EXPECT_EQ(*this->log, (Log{"Show(1)", "Show(1)"}));
}

TYPED_TEST(DetectorPanelTest, ClosedPanelIsDestroyedAndForgotten) {
    auto& d = *this->obj;
    d.OpenMeasureWindow();
    // Closing destroys the panel right away, which is the "~" in the log, and clears the pointer
    // so the later hooks find no panel.
    d.MeasureWindowClosed();
    EXPECT_EQ(d.m_pMeasureWnd, nullptr);
    // With no panel every hook does nothing.
    this->Prepare(d);
    d.AdvanceTime(1);
    d.OnRunPaused();
    d.OnRunResumed();
    d.ShowMeasureWindow(true);
    d.ResetRun();
    EXPECT_EQ(*this->log, (Log{"Show(1)", "~"}));

    // Plot again makes a new panel.
    d.OpenMeasureWindow();
    EXPECT_EQ(this->made, 2);
}

TYPED_TEST(DetectorPanelTest, DeletingTheDetectorDestroysItsPanel) {
    this->obj->OpenMeasureWindow();
    // Destroying the detector destroys its panel with it, so "~" follows Show(1) with no other
    // call in between.
    this->obj.reset();
    EXPECT_EQ(*this->log, (Log{"Show(1)", "~"}));
}

TYPED_TEST(DetectorPanelTest, WithoutAPanelLayerPlotDoesNothing) {
    // With no factory, Plot leaves the pointer null. The test passes as long as AdvanceTime runs
    // without a panel.
    this->view.m_panelFactory = nullptr;
    this->obj->OpenMeasureWindow();
    EXPECT_EQ(this->obj->m_pMeasureWnd, nullptr);
    this->obj->AdvanceTime(1);
}

TYPED_TEST(DetectorPanelTest, InvalidDetectorIsClearedButRecordsNothing) {
    auto& d = *this->obj;
    // An invalid detector still has its panel reset by Prepare, but AdvanceTime adds no sample.
    d.m_bValid = false;
    d.OpenMeasureWindow();
    this->Prepare(d);
    d.AdvanceTime(0.25);
    EXPECT_EQ(*this->log, (Log{"Show(1)", "Reset"}));
}

} // namespace
