/*
 * Tests CWaveObList with FakeWaveObj objects that record calls into one shared journal. It covers
 * draw order by type, which object a point hits, selection, moving and deleting the selection,
 * ownership on removal and destruction, the Workbench check, view propagation, run notifications
 * and cloning. Add appends through AddTail, which returns the stored object, and points that
 * object at the fixture view. Expected journals come from Names, so most checks compare the whole
 * sequence of calls.
 */
#include "fake_waveobj.h"

#include "model/recordingcanvas.h"
#include "model/viewcore.h"
#include "model/waveoblist.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using model_core_test::FakeFactory;
using model_core_test::FakeWaveObj;

// A list on the default Workbench (4 m x 3 m at 100 px/m) whose objects log into one journal.
class WaveObListTest : public ::testing::Test {
protected:
    WaveObListTest() { view.m_pMessages = &sink; }

    // AddTail takes ownership and returns the stored pointer. The cast back holds because only
    // fakes are added here.
    FakeWaveObj* Add(const std::string& name, int type) {
        auto* obj = static_cast<FakeWaveObj*>(
            list.AddTail(std::make_unique<FakeWaveObj>(name, type, &journal)));
        obj->m_pView = &view;
        return obj;
    }

    std::vector<std::string> Names(std::initializer_list<const char*> names, const char* call) {
        std::vector<std::string> out;
        for (const char* n : names)
            out.push_back(std::string(n) + ":" + call);
        return out;
    }

    CViewCore view;
    CollectingMessageSink sink;
    std::vector<std::string> journal;
    CWaveObList list;
};

// DrawAll draws in three layers, each in list order: rect, circle and polygon; then plane, slit
// and sphere; then observer, text and screen. Objects with type codes 0 and 10 are not drawn.
TEST_F(WaveObListTest, DrawsBodiesThenSourcesAndSlitsThenDetectorsAndText) {
    Add("observer", kTypeObserver);
    Add("rect", kTypeRect);
    Add("plane", kTypePlane);
    Add("text", kTypeText);
    Add("circle", kTypeCircle);
    Add("slit", kTypeSlit);
    Add("unknown", 0);
    Add("screen", kTypeScreen);
    Add("polygon", kTypePolygon);
    Add("sphere", kTypeSphere);
    Add("future", 10);
    RecordingCanvas canvas;
    list.DrawAll(canvas);
    EXPECT_EQ(journal, Names({"rect", "circle", "polygon", "plane", "slit", "sphere", "observer",
                              "text", "screen"},
                             "Draw"));
}

// Every object in a row is set to claim a body hit, so only the list's priority decides the
// result.
struct HitCase {
    const char* what;
    std::vector<std::pair<const char*, int>> objects; // name and type, head first; all hit
    const char* found;                                // null: nothing
};

class HitTestAllTest : public WaveObListTest, public ::testing::WithParamInterface<HitCase> {};

// HitTestAll returns the object drawn on top. A later layer wins regardless of list position, and
// within one layer the later object wins.
TEST_P(HitTestAllTest, FindsTheObjectDrawnOnTop) {
    for (const auto& [name, type] : GetParam().objects)
        Add(name, type)->m_bHitBody = true;
    const CWaveObj* hit = list.HitTestAll(CPoint(10, 10));
    if (!GetParam().found) {
        EXPECT_EQ(hit, nullptr) << GetParam().what;
        return;
    }
    ASSERT_NE(hit, nullptr) << GetParam().what;
    EXPECT_EQ(hit->m_strName, GetParam().found) << GetParam().what;
}

// Type codes 0 and 12 belong to no layer, so objects with them are passed over even when they
// claim a hit. An empty list yields null.
INSTANTIATE_TEST_SUITE_P(
    Cases, HitTestAllTest,
    ::testing::Values(
        HitCase{"slit over a body", {{"body", kTypeRect}, {"slit", kTypeSlit}}, "slit"},
        HitCase{"slit before a body in the list",
                {{"slit", kTypeSlit}, {"body", kTypePolygon}},
                "slit"},
        HitCase{
            "detector before everything", {{"obs", kTypeObserver}, {"src", kTypeSphere}}, "obs"},
        HitCase{"text over a circle", {{"text", kTypeText}, {"circle", kTypeCircle}}, "text"},
        HitCase{"later of two bodies", {{"first", kTypeCircle}, {"second", kTypeRect}}, "second"},
        HitCase{"later of two sources", {{"first", kTypePlane}, {"second", kTypeSphere}}, "second"},
        HitCase{"unknown type codes are never hit", {{"odd", 0}, {"odder", 12}}, nullptr},
        HitCase{"empty list", {}, nullptr}));

// The slit and screen are drawn above the body but report no hit at this point, so the search
// falls through to the body.
TEST_F(WaveObListTest, HitTestSkipsObjectsThatAreNotUnderThePoint) {
    Add("body", kTypeRect)->m_bHitBody = true;
    Add("slit", kTypeSlit);
    Add("screen", kTypeScreen);
    const CWaveObj* hit = list.HitTestAll(CPoint(1, 1));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->m_strName, "body");
}

// The scan runs from the head, so GetFirstSelected returns b even though c was selected first.
// SelectInRect sets flags for objects in the rectangle and clears none.
TEST_F(WaveObListTest, SelectionOperations) {
    FakeWaveObj* a = Add("a", kTypeSphere);
    FakeWaveObj* b = Add("b", kTypeRect);
    FakeWaveObj* c = Add("c", kTypeText);
    EXPECT_EQ(list.CountSelected(), 0);
    EXPECT_EQ(list.GetFirstSelected(), nullptr);

    c->m_bSelected = true;
    b->m_bSelected = true;
    EXPECT_EQ(list.CountSelected(), 2);
    EXPECT_EQ(list.GetFirstSelected(), b); // from the head

    list.SetSelectedAll(true);
    EXPECT_EQ(list.CountSelected(), 3);
    list.SetSelectedAll(false);
    EXPECT_EQ(list.CountSelected(), 0);

    // The rubber band only adds to the selection.
    a->m_bSelected = true;
    c->m_bInRect = true;
    list.SelectInRect(CRect(0, 0, 10, 10));
    EXPECT_TRUE(a->m_bSelected);
    EXPECT_FALSE(b->m_bSelected);
    EXPECT_TRUE(c->m_bSelected);
}

// Selected objects move head to tail, and the first refusal returns false without undoing earlier
// moves. First moves by 0.1 m, edge would reach 3.95 + 0.1 = 4.05 and is refused, and last is
// never tried.
TEST_F(WaveObListTest, MoveSelectedStopsAtTheFirstRefusal) {
    FakeWaveObj* first = Add("first", kTypeObserver);
    FakeWaveObj* idle = Add("idle", kTypeObserver);
    FakeWaveObj* edge = Add("edge", kTypeObserver);
    FakeWaveObj* last = Add("last", kTypeObserver);
    first->m_vPos = CVector2(1, 1);
    idle->m_vPos = CVector2(1, 2);
    edge->m_vPos = CVector2(3.95, 1); // 10 pixels to the right leave the Workbench
    last->m_vPos = CVector2(2, 2);
    first->m_bSelected = edge->m_bSelected = last->m_bSelected = true;

    EXPECT_FALSE(list.MoveSelectedBy(CSize(10, 0)));
    EXPECT_DOUBLE_EQ(first->m_vPos.x, 1.1);  // ahead of the refusal: moved
    EXPECT_EQ(idle->m_vPos, CVector2(1, 2)); // not selected
    EXPECT_EQ(edge->m_vPos, CVector2(3.95, 1));
    EXPECT_EQ(last->m_vPos, CVector2(2, 2)); // after the refusal: not tried

    // Left 10 and down 10 pixels subtract 0.1 m from both x and y, so edge goes to 3.85 and last
    // to y 1.9.
    EXPECT_TRUE(list.MoveSelectedBy(CSize(-10, 10)));
    EXPECT_DOUBLE_EQ(first->m_vPos.x, 1.0);
    EXPECT_DOUBLE_EQ(edge->m_vPos.x, 3.85);
    EXPECT_DOUBLE_EQ(last->m_vPos.y, 1.9);
    EXPECT_EQ(idle->m_vPos, CVector2(1, 2));
}

// Removed objects are destroyed, counted through m_pDestroyed, and the rest close up without
// reordering.
TEST_F(WaveObListTest, DeleteSelectedDeletesThemAndKeepsTheOrderOfTheRest) {
    int destroyed = 0;
    for (const char* name : {"a", "b", "c", "d"})
        Add(name, kTypeCircle)->m_pDestroyed = &destroyed;
    list.GetAt(0)->m_bSelected = true;
    list.GetAt(2)->m_bSelected = true;
    list.DeleteSelected();
    EXPECT_EQ(destroyed, 2);
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetAt(0)->m_strName, "b");
    EXPECT_EQ(list.GetAt(1)->m_strName, "d");
}

// Remove hands back ownership without destroying. A pointer not in the list, or a null passed to
// AddTail, returns null and changes nothing.
TEST_F(WaveObListTest, RemoveHandsTheObjectBackWithoutDeletingIt) {
    int destroyed = 0;
    FakeWaveObj* a = Add("a", kTypeCircle);
    a->m_pDestroyed = &destroyed;
    Add("b", kTypeCircle);
    std::unique_ptr<CWaveObj> removed = list.Remove(a);
    EXPECT_EQ(removed.get(), a);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.Remove(a), nullptr); // no longer in the list
    FakeWaveObj stranger;
    EXPECT_EQ(list.Remove(&stranger), nullptr);
    EXPECT_EQ(list.AddTail(nullptr), nullptr);
    EXPECT_EQ(list.GetCount(), 1u);
}

TEST_F(WaveObListTest, DestroyingTheListDeletesItsObjects) {
    int destroyed = 0;
    {
        CWaveObList owner;
        for (int i = 0; i < 3; ++i) {
            auto obj = std::make_unique<FakeWaveObj>("x", kTypeRect);
            obj->m_pDestroyed = &destroyed;
            owner.AddTail(std::move(obj));
        }
    }
    EXPECT_EQ(destroyed, 3);
}

// An empty list is itself a failure, with its own message.
TEST_F(WaveObListTest, EmptyListFailsTheCheckWithAMessage) {
    list.SetView(&view);
    const kw::Result<void> checked = list.CheckAllInWorkbench(CVector2(0, 0), CVector2(4, 3));
    ASSERT_FALSE(checked.ok());
    EXPECT_EQ(checked.failure().messages(), std::vector<std::string>{"There are no objects!"});
}

// The check does not stop at the first failure: all four objects are asked, in order. Each failing
// one adds its message and subject and turns its name on, while passing objects keep their name
// off.
TEST_F(WaveObListTest, CheckGoesThroughEveryObjectAndEveryFailureSpeaks) {
    Add("A", kTypeCircle)->m_bInside = false;
    Add("B", kTypeSphere);
    Add("C", kTypeRect)->m_bInside = false;
    Add("D", kTypeScreen);
    list.SetView(&view);
    const kw::Result<void> checked = list.CheckAllInWorkbench(CVector2(0, 0), CVector2(4, 3));
    ASSERT_FALSE(checked.ok());
    EXPECT_EQ(journal, Names({"A", "B", "C", "D"}, "Check"));
    const std::vector<std::string> expected = {"'A' is outside the Workbench!",
                                               "'C' is outside the Workbench!"};
    EXPECT_EQ(checked.failure().messages(), expected);
    EXPECT_EQ(checked.failure().subjects(), (std::vector<std::string>{"A", "C"}));
    EXPECT_TRUE(list.GetAt(0)->m_bShowName);
    EXPECT_FALSE(list.GetAt(1)->m_bShowName);
}

TEST_F(WaveObListTest, CheckPassesWhenEveryObjectPasses) {
    Add("A", kTypeCircle);
    Add("B", kTypeSphere);
    list.SetView(&view);
    EXPECT_TRUE(list.CheckAllInWorkbench(CVector2(0, 0), CVector2(4, 3)).ok());
    EXPECT_TRUE(sink.messages.empty());
}

// The objects start with no view, so the expectation proves SetView set each of them.
TEST_F(WaveObListTest, SetViewReachesTheListAndEveryObject) {
    Add("a", kTypeCircle)->m_pView = nullptr;
    Add("b", kTypeText)->m_pView = nullptr;
    CViewCore other;
    list.SetView(&other);
    EXPECT_EQ(list.GetView(), &other);
    for (const auto& obj : list.Objects())
        EXPECT_EQ(obj->m_pView, &other);
}

// Advance reaches every object in list order. Hide and Show reach only the observer and screen
// types. ResetRunAll clears the scripts of each object.
TEST_F(WaveObListTest, RunNotificationsGoHeadToTailAndPanelsOnlyToDetectors) {
    Add("obs", kTypeObserver);
    Add("src", kTypeSphere);
    Add("scr", kTypeScreen);
    Add("txt", kTypeText);
    list.AdvanceTimeAll(0.5);
    EXPECT_EQ(journal, Names({"obs", "src", "scr", "txt"}, "Advance"));
    journal.clear();
    list.ShowMeasureWindows(false);
    EXPECT_EQ(journal, Names({"obs", "scr"}, "Hide"));
    journal.clear();
    list.ShowMeasureWindows(true);
    EXPECT_EQ(journal, Names({"obs", "scr"}, "Show"));

    list.GetAt(1)->m_strScriptCoef = "k:=1;";
    list.ResetRunAll();
    EXPECT_TRUE(list.GetAt(1)->m_strScriptCoef.empty());
}

// Clone rebuilds each object through the given factory, keeping order, selection, type and fields,
// including the fake's tag. Every copy points at the new view, and renaming a copy leaves the
// original alone.
TEST_F(WaveObListTest, CloneCopiesObjectsFieldsAndSelectionButSharesNothing) {
    FakeWaveObj* a = Add("a", kTypeCircle);
    FakeWaveObj* b = Add("b", kTypeSphere);
    FakeWaveObj* c = Add("c", kTypeText);
    a->m_bSelected = true;
    c->m_bSelected = true;
    b->m_vPos = CVector2(1.25, 2.5);
    b->m_dAngle = 0.75;
    b->m_nTag = 17;
    CViewCore other;
    const std::unique_ptr<CWaveObList> copy = list.Clone(&other, FakeFactory());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetCount(), 3u);
    EXPECT_EQ(copy->CountSelected(), 2);
    EXPECT_EQ(copy->GetView(), &other);
    for (std::size_t i = 0; i < 3; ++i) {
        const CWaveObj* original = list.GetAt(i);
        const CWaveObj* clone = copy->GetAt(i);
        EXPECT_NE(clone, original);
        EXPECT_EQ(clone->m_strName, original->m_strName);
        EXPECT_EQ(clone->m_bSelected, original->m_bSelected);
        EXPECT_EQ(clone->GetType(), original->GetType());
        EXPECT_EQ(clone->m_pView, &other);
    }
    const auto* bCopy = static_cast<const FakeWaveObj*>(copy->GetAt(1));
    EXPECT_EQ(bCopy->m_vPos, CVector2(1.25, 2.5));
    EXPECT_EQ(bCopy->m_dAngle, 0.75);
    EXPECT_EQ(bCopy->m_nTag, 17);

    copy->GetAt(0)->m_strName = "changed";
    EXPECT_EQ(a->m_strName, "a");
}

} // namespace
