/*
 * Tests CWaveDoc built with FakeFactory: the settings of a new document, the zoom percentage
 * appended to the title, and editing with undo while a CViewCore is attached. The edit fixture
 * gives the view a CollectingMessageSink and attaches it to the document before each test. Undo is
 * expected to act as a swap with one snapshot, so a second Undo brings back what the first took
 * away. The last tests cover a factory that cannot rebuild objects, and a document with no view.
 */
#include "fake_waveobj.h"

#include "model/viewcore.h"
#include "model/wavedoc.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using model_core_test::FakeFactory;
using model_core_test::FakeWaveObj;

// A fresh document has an empty list, nothing to undo and no modified flag, and every per-type
// name counter starts at 1.
TEST(WaveDocDefaultsTest, NewDocumentHoldsTheNewExperimentSettings) {
    const CWaveDoc doc(FakeFactory());
    ASSERT_NE(doc.GetObjects(), nullptr);
    EXPECT_TRUE(doc.GetObjects()->IsEmpty());
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_EQ(doc.m_sizeWorkbench, CSize(400, 300));
    EXPECT_EQ(doc.m_sizePrint, CSize(400, 300));
    EXPECT_EQ(doc.m_dZoom, 1.0);
    EXPECT_EQ(doc.m_dWorldScale, 0.02);
    EXPECT_EQ(doc.m_dPrintScale, 1.0);
    EXPECT_EQ(doc.m_dWaveSpeed, 0.5);
    EXPECT_EQ(doc.m_dTimeStep, 0.1);
    EXPECT_EQ(doc.m_nAccuracy, 2);
    EXPECT_EQ(doc.m_nReserved, 8);
    EXPECT_EQ(doc.m_nFramesPerStep, 0);
    EXPECT_EQ(doc.m_nDisplayMode, 0);
    EXPECT_EQ(doc.m_dPhaseLevel, 0.0);
    EXPECT_EQ(doc.m_nContourNumber, 6);
    for (const int counter :
         {doc.m_nNextCircle, doc.m_nNextPolygon, doc.m_nNextRect, doc.m_nNextPlane,
          doc.m_nNextSphere, doc.m_nNextSlit, doc.m_nNextScreen, doc.m_nNextObserver})
        EXPECT_EQ(counter, 1);
    EXPECT_TRUE(doc.m_units == CUnitSystem());
    EXPECT_FALSE(doc.IsModified());
}

struct TitleCase {
    double zoom;
    const char* title;
};

class WaveDocTitleTest : public ::testing::TestWithParam<TitleCase> {};

// Each row gives the zoom and the full title SetTitle should produce. Zooms of 100% or more show
// whole percents (2.873456 gives 287%, 9.999 gives 1000%); smaller ones keep up to two decimals
// (0.6374 gives 63.74%, 1/3 gives 33.33%).
TEST_P(WaveDocTitleTest, AppendsTheZoomInPercent) {
    CWaveDoc doc(FakeFactory());
    doc.m_dZoom = GetParam().zoom;
    doc.SetTitle("Untitled-1");
    EXPECT_EQ(doc.GetTitle(), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Cases, WaveDocTitleTest,
                         ::testing::Values(TitleCase{1.0, "Untitled-1  ( 100% )"},
                                           TitleCase{0.125, "Untitled-1  ( 12.5% )"},
                                           TitleCase{16.0, "Untitled-1  ( 1600% )"},
                                           TitleCase{1.0 / 3.0, "Untitled-1  ( 33.33% )"},
                                           TitleCase{2.5, "Untitled-1  ( 250% )"},
                                           // Fitted zooms: whole percents from 100 % up.
                                           TitleCase{1.37, "Untitled-1  ( 137% )"},
                                           TitleCase{2.873456, "Untitled-1  ( 287% )"},
                                           TitleCase{0.99996, "Untitled-1  ( 100% )"},
                                           TitleCase{9.999, "Untitled-1  ( 1000% )"},
                                           TitleCase{0.6374, "Untitled-1  ( 63.74% )"}));

// Feeding the current title back in must not stack a second zoom part: the old "  ( 100% )" has to
// be cut before " ( 200% )" is appended.
TEST(WaveDocTitleTest, SettingTheTitleAgainReplacesTheZoomPart) {
    CWaveDoc doc(FakeFactory());
    doc.SetTitle("Untitled-1");
    doc.m_dZoom = 2.0;
    doc.SetTitle(doc.GetTitle());
    EXPECT_EQ(doc.GetTitle(), "Untitled-1  ( 200% )");
    EXPECT_EQ(doc.GetTitle().find("100%"), std::string::npos);
}

// The cut is made at the first two-blank parenthesis, so "a  ( b  ( c" keeps only "a". A name with
// a single blank before "(" is left whole.
TEST(WaveDocTitleTest, CutsAtTheFirstZoomPartOnly) {
    CWaveDoc doc(FakeFactory());
    doc.SetTitle("a  ( b  ( c");
    EXPECT_EQ(doc.GetTitle(), "a  ( 100% )");
    doc.SetTitle("one (1).wve"); // a single blank before the parenthesis is part of the name
    EXPECT_EQ(doc.GetTitle(), "one (1).wve  ( 100% )");
}

// A document shown in a view, with objects named after their place in the story.
class WaveDocEditTest : public ::testing::Test {
protected:
    WaveDocEditTest() {
        view.m_pMessages = &sink;
        doc.SetView(&view);
    }

    std::unique_ptr<FakeWaveObj> Make(const std::string& name, int type = kTypeCircle) {
        auto obj = std::make_unique<FakeWaveObj>(name, type);
        obj->m_pView = &view;
        return obj;
    }

    // Lists names in list order, with "*" after each selected object, so one vector comparison
    // checks both order and selection.
    std::vector<std::string> NamesOf(const CWaveObList& list) const {
        std::vector<std::string> names;
        for (const auto& obj : list.Objects())
            names.push_back(obj->m_strName + (obj->m_bSelected ? "*" : ""));
        return names;
    }

    // Members are built in declaration order, so doc exists before view takes its address.
    CWaveDoc doc{FakeFactory()};
    CViewCore view{&doc};
    CollectingMessageSink sink;
};

TEST_F(WaveDocEditTest, SetViewGivesTheViewToTheListAndItsObjects) {
    doc.GetObjects()->AddTail(Make("a"));
    CViewCore other(&doc);
    doc.SetView(&other);
    EXPECT_EQ(doc.GetView(), &other);
    EXPECT_EQ(doc.GetObjects()->GetView(), &other);
    EXPECT_EQ(doc.GetObjects()->GetAt(0)->m_pView, &other);
}

// Before the third add, a and b are selected, the modified flag is cleared and the undo kind is
// set elsewhere. The expectations can only hold if AddObject deselects the others, sets the flag
// and claims undo for the document.
TEST_F(WaveDocEditTest, AddObjectSelectsTheNewObjectAloneAtTheTail) {
    doc.AddObject(Make("a"));
    doc.AddObject(Make("b"));
    doc.GetObjects()->SetSelectedAll(true);
    doc.SetModifiedFlag(false);
    view.m_undoKind = kUndoView;
    doc.AddObject(Make("c"));
    EXPECT_EQ(NamesOf(*doc.GetObjects()), (std::vector<std::string>{"a", "b", "c*"}));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(view.m_undoKind, kUndoDocument);
    EXPECT_TRUE(doc.CanUndo());
}

// The first Undo drops b and leaves a selected. The second Undo restores both. The third drops b
// again.
TEST_F(WaveDocEditTest, UndoRemovesTheAddedObjectAndASecondUndoBringsItBack) {
    doc.AddObject(Make("a"));
    doc.AddObject(Make("b"));
    doc.Undo();
    EXPECT_EQ(NamesOf(*doc.GetObjects()), std::vector<std::string>{"a*"});
    doc.Undo();
    EXPECT_EQ(NamesOf(*doc.GetObjects()), (std::vector<std::string>{"a", "b*"}));
    doc.Undo();
    EXPECT_EQ(NamesOf(*doc.GetObjects()), std::vector<std::string>{"a*"});
}

// Only the original o logs, because its snapshot copy logs nothing. Undo must hide the panels of
// the list it removes and show those of the list it brings back.
TEST_F(WaveDocEditTest, UndoHidesThePanelsOfTheListThatGoesAndShowsThoseThatComeBack) {
    std::vector<std::string> log;
    auto observer = Make("o", kTypeObserver);
    observer->m_pLog = &log;
    doc.AddObject(std::move(observer));
    doc.AddObject(Make("x")); // the snapshot holds a copy of o, without its panel
    log.clear();
    doc.Undo();
    EXPECT_EQ(log, std::vector<std::string>{"o:Hide"});
    log.clear();
    doc.Undo();
    EXPECT_EQ(log, std::vector<std::string>{"o:Show"});
}

TEST_F(WaveDocEditTest, UndoAfterDeletingBringsTheObjectsBackWithTheirSelection) {
    doc.AddObject(Make("a"));
    doc.AddObject(Make("b"));
    doc.AddObject(Make("c"));
    doc.GetObjects()->GetAt(0)->m_bSelected = true; // a and c selected
    doc.SetModifiedFlag(false);
    doc.DeleteSelectedObjects();
    EXPECT_EQ(NamesOf(*doc.GetObjects()), std::vector<std::string>{"b"});
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(view.m_undoKind, kUndoDocument);
    doc.Undo();
    EXPECT_EQ(NamesOf(*doc.GetObjects()), (std::vector<std::string>{"a*", "b", "c*"}));
    for (const auto& obj : doc.GetObjects()->Objects())
        EXPECT_EQ(obj->m_pView, &view);
}

// After Undo the object is a different instance with the old name and position. This shows the
// snapshot copied the objects instead of sharing them.
TEST_F(WaveDocEditTest, SnapshotIsADeepCopyTakenBeforeTheChange) {
    doc.AddObject(Make("a"));
    doc.SaveUndoSnapshot();
    CWaveObj* live = doc.GetObjects()->GetAt(0);
    live->m_vPos = CVector2(2, 2); // a move after the snapshot
    live->m_strName = "moved";
    doc.Undo();
    const CWaveObj* restored = doc.GetObjects()->GetAt(0);
    EXPECT_NE(restored, live);
    EXPECT_EQ(restored->m_strName, "a");
    EXPECT_EQ(restored->m_vPos, CVector2(0, 0));
}

TEST_F(WaveDocEditTest, UndoWithoutSnapshotChangesNothing) {
    doc.GetObjects()->AddTail(Make("a"));
    doc.Undo();
    ASSERT_NE(doc.GetObjects(), nullptr);
    EXPECT_EQ(doc.GetObjects()->GetCount(), 1u);
}

// The snapshot was taken under the first view. After SetView, both the restored list and its
// objects answer with the new view, so SetView has to update the snapshot too.
TEST_F(WaveDocEditTest, ViewChangedAfterTheSnapshotReachesTheSnapshotToo) {
    doc.AddObject(Make("a"));
    CViewCore other(&doc);
    doc.SetView(&other);
    doc.Undo();
    EXPECT_EQ(doc.GetObjects()->GetView(), &other);
    doc.Undo();
    EXPECT_EQ(doc.GetObjects()->GetAt(0)->m_pView, &other);
}

// An object the factory cannot make again costs the undo step, never the edit.
TEST_F(WaveDocEditTest, AFailedSnapshotStillAddsTheObject) {
    CWaveDoc forgetful([](std::string_view) { return std::unique_ptr<CWaveObj>(); });
    forgetful.SetView(&view);
    forgetful.AddObject(Make("a"));
    view.m_undoKind = kUndoDocument;
    forgetful.AddObject(Make("b")); // the copy of "a" cannot be made
    EXPECT_EQ(NamesOf(*forgetful.GetObjects()), (std::vector<std::string>{"a", "b*"}));
    EXPECT_FALSE(forgetful.CanUndo());
    // A failed copy drops the earlier snapshot as well. CanUndo turns false and the view's undo
    // kind falls back to kUndoNothing.
    EXPECT_EQ(view.m_undoKind, kUndoNothing);
    forgetful.Undo();
    EXPECT_EQ(forgetful.GetObjects()->GetCount(), 2u);
}

// Without a view, edits still work, and a null object adds nothing. Undo then empties the list,
// which shows the null add left the snapshot taken before "a" in place.
TEST(WaveDocWithoutViewTest, EditsWork) {
    CWaveDoc doc(FakeFactory());
    doc.AddObject(std::make_unique<FakeWaveObj>("a", kTypeCircle));
    doc.AddObject(nullptr);
    EXPECT_EQ(doc.GetObjects()->GetCount(), 1u);
    doc.Undo();
    EXPECT_TRUE(doc.GetObjects()->IsEmpty());
}

} // namespace
