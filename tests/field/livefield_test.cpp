// The live field's engine without a window: what makes a request, latest wins (a newer request
// cancels the update in flight, drafts follow one another), a field that is shown already
// starts nothing, and a refused update says why and names the object. The construction's
// workers are held at their start by the test hook, so that a request arrives while an update
// is surely in flight.

#include "construct_fakes.h"

#include "field/experiment.h"
#include "field/livefield.h"
#include "model/archive.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "model/waveoblist.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using construct_test::FakeSource;

/// A source whose position and frequency survive the copy a live update makes, and which
/// refuses to lie outside the Workbench.
class MovableSource : public FakeSource {
public:
    MovableSource() : FakeSource("Source", CVector2(1, 1)) {}
    const char* GetClassName() const override { return "CMovableSource"; }
    void Serialize(CArchive& ar) override {
        CWaveObj::Serialize(ar);
        if (ar.IsStoring()) {
            ar.WriteDouble(m_dFrequency);
        } else {
            m_dFrequency = ar.ReadDouble();
        }
    }
    kw::Result<void> CheckInWorkbench(CVector2 vMin, CVector2 vMax) override {
        if (m_vPos.x > vMin.x && m_vPos.x < vMax.x && m_vPos.y > vMin.y && m_vPos.y < vMax.y)
            return {};
        return ReportOutsideWorkbench();
    }
};

/// An object that writes nothing into the scripts (as a text label).
class Label : public CWaveObj {
public:
    Label() {
        m_strName = "Label";
        m_nType = kTypeText;
    }
    const char* GetClassName() const override { return "CLabel"; }
};

std::unique_ptr<CWaveObj> MakeObject(std::string_view name) {
    if (name == "CMovableSource")
        return std::make_unique<MovableSource>();
    if (name == "CLabel")
        return std::make_unique<Label>();
    return nullptr;
}

class LiveFieldEngine : public ::testing::Test {
protected:
    void SetUp() override {
        doc.m_nAccuracy = 1;
        doc.SetView(&view);
        source =
            static_cast<MovableSource*>(doc.GetObjects()->AddTail(MakeObject("CMovableSource")));
        label = doc.GetObjects()->AddTail(MakeObject("CLabel"));
        doc.GetObjects()->SetView(&view);
        frame.width = 400;
        frame.height = 300;
        frame.vMin = CVector2(0, 0);
        frame.vMax = CVector2(4, 3);
        frame.workbench = CRect(0, 0, 400, 300);
        // Workers wait at their start while hold is set.
        SetConstructHookForTesting([this](int) {
            while (hold)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    void TearDown() override {
        hold = false;
        live.Stop();
        SetConstructHookForTesting({});
    }

    /// Polls until an update brings a result or nothing is left to do.
    std::optional<LiveResult> NextResult(const CWaveExperiment* current) {
        for (int i = 0; i < 60000; ++i) {
            if (std::optional<LiveResult> result = live.Poll(current))
                return result;
            if (!live.Busy())
                return std::nullopt;
            live.WaitForChange(std::chrono::milliseconds(1));
        }
        return std::nullopt;
    }

    /// The source sits at x (metres) in the field's key: its script names its place.
    static bool BuiltWithSourceAt(const CWaveExperiment& exp, double x) {
        char place[32];
        std::snprintf(place, sizeof place, "x:=%f+0.05", x);
        return exp.FieldKey().find(place) != std::string::npos;
    }

    CWaveDoc doc{MakeObject};
    CViewCore view{&doc};
    MovableSource* source = nullptr; // owned by the document
    CWaveObj* label = nullptr;       // owned by the document
    LiveFrame frame;
    std::atomic<bool> hold{false};
    LiveField live{MakeObject, [] {}};
};

TEST_F(LiveFieldEngine, OnlyAChangedDocumentFrameOrDraftMakesARequest) {
    live.SetBaseline(doc, frame);
    EXPECT_FALSE(live.Request(doc, frame, false)) << "the state the run was started with";
    EXPECT_TRUE(live.Request(doc, frame, true)) << "a draft of it is another request";
    EXPECT_FALSE(live.Request(doc, frame, true));
    source->m_vPos = CVector2(2, 1);
    EXPECT_TRUE(live.Request(doc, frame, true));
    LiveFrame wider = frame;
    wider.vMax = CVector2(4.5, 3);
    EXPECT_TRUE(live.Request(doc, wider, true));
    EXPECT_EQ(live.StartedUpdates(), 0) << "requests wait for Poll";
}

TEST_F(LiveFieldEngine, TheNewestRequestCancelsTheUpdateInFlightAndIsTheOnlyFieldShown) {
    hold = true;
    source->m_vPos = CVector2(1.5, 1);
    ASSERT_TRUE(live.Request(doc, frame, false));
    EXPECT_FALSE(live.Poll(nullptr)) << "the update is in flight";
    ASSERT_EQ(live.StartedUpdates(), 1);
    source->m_vPos = CVector2(2.5, 1);
    ASSERT_TRUE(live.Request(doc, frame, false));
    hold = false;

    std::optional<LiveResult> result = NextResult(nullptr);
    ASSERT_TRUE(result);
    ASSERT_NE(result->experiment, nullptr) << result->message;
    EXPECT_TRUE(BuiltWithSourceAt(*result->experiment, 2.5));
    EXPECT_EQ(live.StartedUpdates(), 2);
    EXPECT_EQ(live.CancelledUpdates(), 1);
    EXPECT_FALSE(NextResult(result->experiment.get())) << "nothing else comes";
}

TEST_F(LiveFieldEngine, DraftsOfADragFollowOneAnotherWithoutCancelling) {
    hold = true;
    source->m_vPos = CVector2(1.5, 1);
    ASSERT_TRUE(live.Request(doc, frame, true));
    live.Poll(nullptr);
    source->m_vPos = CVector2(2.5, 1);
    ASSERT_TRUE(live.Request(doc, frame, true));
    hold = false;

    std::optional<LiveResult> first = NextResult(nullptr);
    ASSERT_TRUE(first && first->experiment);
    EXPECT_TRUE(BuiltWithSourceAt(*first->experiment, 1.5));
    EXPECT_EQ(first->experiment->Parameters().m_nAccuracy, 1);
    std::optional<LiveResult> second = NextResult(first->experiment.get());
    ASSERT_TRUE(second && second->experiment);
    EXPECT_TRUE(BuiltWithSourceAt(*second->experiment, 2.5));
    EXPECT_EQ(live.CancelledUpdates(), 0);
}

TEST_F(LiveFieldEngine, AChangeThatLeavesTheFieldAsShownStartsNothing) {
    source->m_vPos = CVector2(1.5, 1);
    ASSERT_TRUE(live.Request(doc, frame, false));
    std::optional<LiveResult> shown = NextResult(nullptr);
    ASSERT_TRUE(shown && shown->experiment);
    ASSERT_EQ(live.StartedUpdates(), 1);

    label->m_vPos = CVector2(3, 2); // the document changes, its scripts do not
    ASSERT_TRUE(live.Request(doc, frame, false));
    const std::optional<LiveResult> same = live.Poll(shown->experiment.get());
    ASSERT_TRUE(same) << "the field shown stands";
    EXPECT_EQ(same->experiment, nullptr);
    EXPECT_EQ(same->message, "") << "an earlier failure's message no longer holds";
    EXPECT_FALSE(live.Busy());
    EXPECT_EQ(live.StartedUpdates(), 1);
}

TEST_F(LiveFieldEngine, ARefusedUpdateSaysWhyAndNamesTheObjectWithoutAField) {
    source->m_vPos = CVector2(5, 1); // outside the Workbench
    ASSERT_TRUE(live.Request(doc, frame, false));
    std::optional<LiveResult> refused = NextResult(nullptr);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->experiment, nullptr);
    EXPECT_EQ(refused->message, "'Source' is outside the Workbench!");
    EXPECT_EQ(refused->markedNames, std::vector<std::string>{"Source"});
    EXPECT_FALSE(source->m_bShowName) << "the document shown is the caller's to mark";
}

} // namespace
