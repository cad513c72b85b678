// The Edit menu of the Workbench view: Undo and redo of object and view changes, Cut, Copy
// and Paste through the clipboard, Delete, Select All and their enable rules.

#include "viewfixture.h"

#include "model/archive.h"
#include "objects/wavesphere.h"
#include "view/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// At zoom 1 a new document shows 100 pixels per metre: the paste offset of 40 pixels right
// and down is 0.4 m in x and -0.4 m in y.
constexpr double kPasteDx = 0.4;
constexpr double kPasteDy = -0.4;

// The names in list order, so a test can see that pasted copies come after the originals.
std::vector<std::string> Names(const CWaveDoc& doc) {
    std::vector<std::string> names;
    for (const auto& obj : doc.GetObjects()->Objects())
        names.push_back(obj->m_strName);
    return names;
}

// Selection flags in the same order as Names.
std::vector<bool> Selection(const CWaveDoc& doc) {
    std::vector<bool> selected;
    for (const auto& obj : doc.GetObjects()->Objects())
        selected.push_back(obj->m_bSelected);
    return selected;
}

// Offers the raw bytes under kWaveMimeType only. The clipboard takes ownership of the QMimeData.
void SetClipboardBytes(const std::vector<std::uint8_t>& bytes) {
    auto* data = new QMimeData;
    data->setData(kWaveMimeType, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qsizetype>(bytes.size())));
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace

class ViewEditTest : public ViewFixture {
protected:
    // The clipboard is shared by every test in the process. Clearing it keeps an earlier Copy from
    // enabling Paste in the "empty" case.
    void SetUp() override {
        QGuiApplication::clipboard()->clear();
        MakeView(500, 400);
    }

    // Adds a spherical source at world point (x, y) metres, selected alone, as the tool does.
    CWaveObj* AddSphere(const std::string& name, double x, double y, double frequency = 1.0) {
        // The sphere is made at the device point of (x, y), and m_vPos is then set to exactly (x,
        // y), whatever CreateAt derives from that point.
        auto sphere = std::make_unique<CWaveSphere>();
        EXPECT_TRUE(sphere->CreateAt(&view->Core(), view->Core().WorldToDevice(CVector2(x, y))));
        sphere->m_vPos = CVector2(x, y);
        sphere->m_strName = name;
        sphere->m_dFrequency = frequency;
        // The raw pointer is taken before ownership passes to the document.
        CWaveObj* added = sphere.get();
        doc->AddObject(std::move(sphere));
        return added;
    }

    CWaveObList& Objects() { return *doc->GetObjects(); }
    // Only the enabled part of the command state matters to these tests.
    bool Enabled(ViewCommand command) { return view->GetCommandState(command).enabled; }
};

// Four states are checked in turn: empty; one object added; copied with nothing selected and the
// modified flag cleared; and running. Paste follows the clipboard alone, while Cut, Copy and
// Delete need a selection.
TEST_F(ViewEditTest, EnableRulesFollowSelectionListClipboardAndRunState) {
    struct Case {
        const char* state;
        ViewCommand command;
        bool enabled;
    };
    // Empty, unmodified document with an empty clipboard.
    for (const Case& c :
         {Case{"empty", ViewCommand::Undo, false}, Case{"empty", ViewCommand::Cut, false},
          Case{"empty", ViewCommand::Copy, false}, Case{"empty", ViewCommand::Delete, false},
          Case{"empty", ViewCommand::Paste, false}, Case{"empty", ViewCommand::SelectAll, false}}) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(Enabled(c.command), c.enabled) << static_cast<int>(c.command);
    }

    AddSphere("S1", 1, 1);
    for (const Case& c : {Case{"one selected", ViewCommand::Undo, true},
                          Case{"one selected", ViewCommand::Cut, true},
                          Case{"one selected", ViewCommand::Copy, true},
                          Case{"one selected", ViewCommand::Delete, true},
                          Case{"one selected", ViewCommand::Paste, false},
                          Case{"one selected", ViewCommand::SelectAll, true}}) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(Enabled(c.command), c.enabled) << static_cast<int>(c.command);
    }

    view->Execute(ViewCommand::Copy);
    Objects().SetSelectedAll(false);
    doc->SetModifiedFlag(false);
    for (const Case& c : {Case{"copied, none selected", ViewCommand::Undo, false},
                          Case{"copied, none selected", ViewCommand::Cut, false},
                          Case{"copied, none selected", ViewCommand::Copy, false},
                          Case{"copied, none selected", ViewCommand::Delete, false},
                          Case{"copied, none selected", ViewCommand::Paste, true},
                          Case{"copied, none selected", ViewCommand::SelectAll, true}}) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(Enabled(c.command), c.enabled) << static_cast<int>(c.command);
    }

    // While a run exists nothing of the Edit menu is available.
    Objects().SetSelectedAll(true);
    doc->SetModifiedFlag(true);
    // Both run states other than editing turn off the whole Edit menu, even with everything
    // selected and the document modified.
    for (int runState : {1, 2}) {
        view->Core().m_runState = static_cast<ViewRunState>(runState);
        for (ViewCommand command :
             {ViewCommand::Undo, ViewCommand::Cut, ViewCommand::Copy, ViewCommand::Delete,
              ViewCommand::Paste, ViewCommand::SelectAll})
            EXPECT_FALSE(Enabled(command))
                << "run state " << runState << ", command " << static_cast<int>(command);
    }
    // Returns to editing so the rest of the fixture sees the normal state.
    view->Core().m_runState = kEditing;
}

// Only S1 and S3 are copied. The copies are appended in their original order, are the only ones
// selected and keep their names, so m_nNextSphere does not move. The frequency of 2.5 travels with
// S1's copy.
TEST_F(ViewEditTest, CopyAndPasteAddsOffsetSelectedCopiesWithTheirNamesAndFields) {
    AddSphere("S1", 1.0, 1.0, 2.5);
    AddSphere("S2", 2.0, 1.5);
    AddSphere("S3", 3.0, 2.0);
    // S1 and S3 selected, S2 not.
    Objects().GetAt(0)->m_bSelected = true;
    Objects().GetAt(1)->m_bSelected = false;
    Objects().GetAt(2)->m_bSelected = true;
    const int nextSphere = doc->m_nNextSphere;

    view->Execute(ViewCommand::Copy);
    EXPECT_TRUE(ClipboardHoldsObjects());
    EXPECT_EQ(Objects().GetCount(), 3u) << "Copy leaves the document alone";
    doc->SetModifiedFlag(false);

    view->Execute(ViewCommand::Paste);
    ASSERT_EQ(Objects().GetCount(), 5u);
    EXPECT_EQ(Names(*doc), (std::vector<std::string>{"S1", "S2", "S3", "S1", "S3"}));
    EXPECT_EQ(Selection(*doc), (std::vector<bool>{false, false, false, true, true}));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->m_nNextSphere, nextSphere) << "the name counters do not change";

    // Original 0 maps to copy 3 and original 2 to copy 4. Each copy sits 40 pixels right and down
    // on screen, or (0.4, -0.4) m.
    for (std::size_t original : {0u, 2u}) {
        const CWaveObj& from = *Objects().GetAt(original);
        const CWaveObj& pasted = *Objects().GetAt(original == 0 ? 3 : 4);
        SCOPED_TRACE(from.m_strName);
        EXPECT_STREQ(pasted.GetClassName(), "CWaveSphere");
        EXPECT_NEAR(pasted.m_vPos.x - from.m_vPos.x, kPasteDx, 1e-12);
        EXPECT_NEAR(pasted.m_vPos.y - from.m_vPos.y, kPasteDy, 1e-12);
        EXPECT_EQ(pasted.m_pView, &view->Core());
        EXPECT_EQ(view->Core().WorldToDevice(pasted.m_vPos) -
                      view->Core().WorldToDevice(from.m_vPos),
                  CSize(40, 40));
    }
    EXPECT_EQ(static_cast<const CWaveSphere*>(Objects().GetAt(3))->m_dFrequency, 2.5);

    // The clipboard stays: a second Paste adds two more.
    view->Execute(ViewCommand::Paste);
    EXPECT_EQ(Objects().GetCount(), 7u);
    EXPECT_EQ(Selection(*doc), (std::vector<bool>{false, false, false, false, false, true, true}));

    // Paste took an undo snapshot: Undo removes the second pasted pair again.
    view->Execute(ViewCommand::Undo);
    EXPECT_EQ(Objects().GetCount(), 5u);
}

// On the 4 m by 3 m Workbench the offset would put the copy at x = 3.8 + 0.4 = 4.2 or y = 0.3 -
// 0.4 = -0.1, outside it, so the copy stays on its original. At y = 2.9 the copy moves to 2.5.
TEST_F(ViewEditTest, PastedObjectThatCannotMoveStaysOnTopOfItsOriginal) {
    struct Case {
        const char* where;
        double x, y;
        bool moves;
    };
    // The default Workbench is 4 m by 3 m; objects must stay strictly inside it.
    const Case cases[] = {
        {"middle", 2.0, 1.5, true},
        {"near the right edge", 3.8, 1.5, false},
        {"near the bottom edge", 2.0, 0.3, false},
        {"near the top edge (moving down is fine)", 2.0, 2.9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Each case starts from an empty document, so the original is at index 0 and the copy at
        // index 1.
        Objects().SetSelectedAll(true);
        doc->DeleteSelectedObjects();
        AddSphere("S", c.x, c.y);
        view->Execute(ViewCommand::Copy);
        view->Execute(ViewCommand::Paste);
        ASSERT_EQ(Objects().GetCount(), 2u);
        const CVector2 from = Objects().GetAt(0)->m_vPos;
        const CVector2 pasted = Objects().GetAt(1)->m_vPos;
        EXPECT_TRUE(Objects().GetAt(1)->m_bSelected);
        if (c.moves) {
            EXPECT_NEAR(pasted.x - from.x, kPasteDx, 1e-12);
            EXPECT_NEAR(pasted.y - from.y, kPasteDy, 1e-12);
        } else {
            EXPECT_EQ(pasted.x, from.x);
            EXPECT_EQ(pasted.y, from.y);
        }
    }
}

// The clipboard is not tied to a document, so a second document with its own view pastes S1. The
// copy is attached to that view, keeps its frequency, lands at x = 1.4, and leaves the first
// document unchanged.
TEST_F(ViewEditTest, ObjectsCopiedInOneDocumentPasteIntoAnother) {
    AddSphere("S1", 1, 1, 3.0);
    view->Execute(ViewCommand::Copy);

    CWaveDoc other(WaveObjectFactory());
    CWaveView otherView(&other);
    otherView.SetMessageSink(&messages);
    ASSERT_TRUE(otherView.GetCommandState(ViewCommand::Paste).enabled);
    otherView.Execute(ViewCommand::Paste);
    ASSERT_EQ(other.GetObjects()->GetCount(), 1u);
    const CWaveObj& pasted = *other.GetObjects()->GetAt(0);
    EXPECT_EQ(pasted.m_strName, "S1");
    EXPECT_EQ(pasted.m_pView, &otherView.Core()) << "the pasted object belongs to its new view";
    EXPECT_EQ(static_cast<const CWaveSphere&>(pasted).m_dFrequency, 3.0);
    EXPECT_NEAR(pasted.m_vPos.x, 1 + kPasteDx, 1e-12);
    EXPECT_TRUE(other.IsModified());
    EXPECT_EQ(Objects().GetCount(), 1u);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ViewEditTest, CutThenUndoRestoresAndSecondUndoRemovesAgain) {
    AddSphere("S1", 1, 1);
    AddSphere("S2", 2, 2);
    // S2 is still selected from its own AddSphere.
    Objects().GetAt(0)->m_bSelected = true; // both selected

    // Cut empties the document and records a document undo kind.
    view->Execute(ViewCommand::Cut);
    EXPECT_TRUE(Objects().IsEmpty());
    EXPECT_TRUE(ClipboardHoldsObjects());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(view->Core().m_undoKind, kUndoDocument);

    // Undo restores both names and both selection flags, and reattaches each object to the view.
    view->Execute(ViewCommand::Undo);
    EXPECT_EQ(Names(*doc), (std::vector<std::string>{"S1", "S2"}));
    EXPECT_EQ(Selection(*doc), (std::vector<bool>{true, true}));
    for (const auto& obj : Objects().Objects())
        EXPECT_EQ(obj->m_pView, &view->Core());

    view->Execute(ViewCommand::Undo);
    EXPECT_TRUE(Objects().IsEmpty()) << "a second Undo redoes the cut";

    // What was cut pastes back, 40 pixels off.
    view->Execute(ViewCommand::Paste);
    ASSERT_EQ(Names(*doc), (std::vector<std::string>{"S1", "S2"}));
    EXPECT_NEAR(Objects().GetAt(0)->m_vPos.x, 1 + kPasteDx, 1e-12);
}

// The copied bytes are offered under two type names with identical data. A clipboard holding only
// the shorter name still enables Paste and pastes.
TEST_F(ViewEditTest, ObjectsTravelUnderTheFileTypeAndTheOldNameIsStillRead) {
    AddSphere("S1", 1, 1);
    view->Execute(ViewCommand::Copy);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const QByteArray bytes = data->data("application/x-kestro-orvendale-wave");
    EXPECT_FALSE(bytes.isEmpty());
    // Earlier versions read their own name only.
    EXPECT_EQ(data->data("application/x-kestro-wave"), bytes);

    // What an earlier version put on the clipboard pastes.
    auto* old = new QMimeData;
    old->setData("application/x-kestro-wave", bytes);
    QGuiApplication::clipboard()->setMimeData(old);
    EXPECT_TRUE(ClipboardHoldsObjects());
    view->Execute(ViewCommand::Paste);
    EXPECT_EQ(Names(*doc), (std::vector<std::string>{"S1", "S1"}));
}

// Each case rebuilds S1 and S2 and then makes one change. Undo goes back to the state before the
// change and a second Undo returns to the state after it, so Undo switches between the last two
// snapshots.
TEST_F(ViewEditTest, UndoAndRedoOfObjectChanges) {
    struct Case {
        const char* change;
        std::function<void()> act;
        std::vector<std::string> before;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"add", [this] { AddSphere("S3", 3, 2); }, {"S1", "S2"}, {"S1", "S2", "S3"}},
        {"delete",
         [this] {
             Objects().SetSelectedAll(false);
             Objects().GetAt(0)->m_bSelected = true;
             view->Execute(ViewCommand::Delete);
         },
         {"S1", "S2"},
         {"S2"}},
        {"select all then delete",
         [this] {
             view->Execute(ViewCommand::SelectAll);
             EXPECT_EQ(Objects().CountSelected(), 2);
             view->Execute(ViewCommand::Delete);
         },
         {"S1", "S2"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Objects().SetSelectedAll(true);
        doc->DeleteSelectedObjects();
        AddSphere("S1", 1, 1);
        AddSphere("S2", 2, 1);
        c.act();
        EXPECT_EQ(Names(*doc), c.after);
        view->Execute(ViewCommand::Undo);
        EXPECT_EQ(Names(*doc), c.before);
        view->Execute(ViewCommand::Undo);
        EXPECT_EQ(Names(*doc), c.after);
    }
}

// The snapshot must come before the move, as the Select tool does it. Moving by (50, -20) pixels
// at 100 pixels per metre gives (+0.5, +0.2) m, because device y grows downward.
TEST_F(ViewEditTest, UndoOfAMoveBringsThePositionBack) {
    AddSphere("S1", 1, 1);
    // A move as the Select tool makes it: snapshot, then the move.
    doc->SaveUndoSnapshot();
    ASSERT_TRUE(Objects().MoveSelectedBy(CSize(50, -20)));
    EXPECT_NEAR(Objects().GetAt(0)->m_vPos.x, 1.5, 1e-12);
    EXPECT_NEAR(Objects().GetAt(0)->m_vPos.y, 1.2, 1e-12);
    view->Execute(ViewCommand::Undo);
    EXPECT_NEAR(Objects().GetAt(0)->m_vPos.x, 1.0, 1e-12);
    EXPECT_NEAR(Objects().GetAt(0)->m_vPos.y, 1.0, 1e-12);
    view->Execute(ViewCommand::Undo);
    EXPECT_NEAR(Objects().GetAt(0)->m_vPos.x, 1.5, 1e-12);
}

// Zooming about (400, 50), away from the centre, changes both scroll positions. The zoom records a
// view undo kind, so Undo restores zoom, scrolling and the percentage in the title, and leaves the
// objects alone.
TEST_F(ViewEditTest, UndoOfAZoomRestoresZoomAndScrollingAndLeavesObjectsAlone) {
    AddSphere("S1", 1, 1);
    const CPoint before = view->ScrollPosition();
    // Zoom in about a point far right and up, so both scroll positions change.
    view->ZoomAt(CPoint(400, 50), false);
    const CPoint zoomed = view->ScrollPosition();
    ASSERT_EQ(doc->m_dZoom, 2.0);
    ASSERT_NE(zoomed, before);
    EXPECT_EQ(view->Core().m_undoKind, kUndoView);

    view->Execute(ViewCommand::Undo);
    EXPECT_EQ(doc->m_dZoom, 1.0);
    EXPECT_EQ(view->ScrollPosition(), before);
    EXPECT_EQ(Names(*doc), std::vector<std::string>{"S1"}) << "the zoom was the last change";
    EXPECT_NE(doc->GetTitle().find("( 100% )"), std::string::npos);

    view->Execute(ViewCommand::Undo);
    EXPECT_EQ(doc->m_dZoom, 2.0);
    EXPECT_EQ(view->ScrollPosition(), zoomed);
    EXPECT_NE(doc->GetTitle().find("( 200% )"), std::string::npos);

    // An object change after the zoom makes Undo work on the objects again.
    AddSphere("S2", 0.5, 0.5);
    view->Execute(ViewCommand::Undo);
    EXPECT_EQ(Names(*doc), std::vector<std::string>{"S1"});
    EXPECT_EQ(doc->m_dZoom, 2.0);
}

// Plain text, or bytes under an unrelated type, turn Paste off. Executing Paste anyway adds
// nothing and shows no message.
TEST_F(ViewEditTest, PasteIsDisabledWhileTheClipboardHoldsSomethingElse) {
    AddSphere("S1", 1, 1);
    view->Execute(ViewCommand::Copy);
    ASSERT_TRUE(Enabled(ViewCommand::Paste));

    QGuiApplication::clipboard()->setText("S1 at (1, 1)");
    EXPECT_FALSE(Enabled(ViewCommand::Paste));
    view->Execute(ViewCommand::Paste);
    EXPECT_EQ(Objects().GetCount(), 1u);
    EXPECT_TRUE(messages.messages.empty());

    auto* other = new QMimeData;
    other->setData("application/octet-stream", QByteArray("\x01\x00\x00\x00", 4));
    QGuiApplication::clipboard()->setMimeData(other);
    EXPECT_FALSE(Enabled(ViewCommand::Paste));
}

// Because the type is present, Paste stays enabled for every damaged form. Each form must give
// exactly one message and change nothing. m_undoKind is set to kUndoView before each paste, so any
// snapshot taken by the paste would show up as a change of kind.
TEST_F(ViewEditTest, DamagedClipboardDataShowsAMessageAndChangesNothing) {
    AddSphere("S1", 1, 1);
    AddSphere("S2", 2, 2);
    Objects().GetAt(0)->m_bSelected = true;
    const std::vector<std::uint8_t> good = EncodeSelectedObjects(Objects(), doc->GetFactory());
    ASSERT_GT(good.size(), 8u);

    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> damaged;
    damaged.push_back({"no bytes", {}});
    // Every cut short form of a good encoding.
    for (std::size_t n = 1; n < good.size(); ++n)
        damaged.push_back({"first " + std::to_string(n) + " bytes",
                           std::vector<std::uint8_t>(good.begin(), good.begin() + n)});
    // A single extra byte after a complete encoding also counts as damage.
    std::vector<std::uint8_t> trailing = good;
    trailing.push_back(0);
    damaged.push_back({"a byte after the last object", trailing});
    {
        std::vector<std::uint8_t> huge;
        CArchive ar(huge);
        // A count of 0x7FFFFFFF objects in a buffer that holds nothing else.
        ar.WriteCount(0x7FFFFFFF);
        damaged.push_back({"a count the data cannot hold", huge});
    }
    {
        // The class name spelled wrong in place.
        std::vector<std::uint8_t> unknown = good;
        const std::string name = "CWaveSphere";
        // Changing the last letter of the class name makes the factory unable to create the
        // object.
        const auto at = std::search(unknown.begin(), unknown.end(), name.begin(), name.end());
        ASSERT_NE(at, unknown.end());
        *(at + name.size() - 1) = 'a';
        damaged.push_back({"an unknown class", unknown});
    }

    // A cleared modified flag lets the test see whether a failed paste marked the document.
    doc->SetModifiedFlag(false);
    const std::vector<std::string> names = Names(*doc);
    const std::vector<bool> selection = Selection(*doc);
    for (const auto& [what, bytes] : damaged) {
        SCOPED_TRACE(what);
        messages.messages.clear();
        view->Core().m_undoKind = kUndoView;
        SetClipboardBytes(bytes);
        ASSERT_TRUE(Enabled(ViewCommand::Paste));
        view->Execute(ViewCommand::Paste);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0], kDamagedClipboardMessage);
        EXPECT_EQ(Names(*doc), names);
        EXPECT_EQ(Selection(*doc), selection);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(view->Core().m_undoKind, kUndoView) << "no undo snapshot was taken";
    }

    // The good encoding itself pastes.
    messages.messages.clear();
    // S1 and S2 are both selected, so the good encoding holds two objects and the count becomes 2
    // + 2 = 4.
    SetClipboardBytes(good);
    view->Execute(ViewCommand::Paste);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(Objects().GetCount(), 4u);
}

// Each Edit command raises commandStatesChanged at least once. Over the whole sequence
// titleChanged fires at least once.
TEST_F(ViewEditTest, CommandsTellTheMainWindowToRefresh) {
    int titles = 0;
    int states = 0;
    QObject::connect(view.get(), &CWaveView::titleChanged, [&titles] { ++titles; });
    QObject::connect(view.get(), &CWaveView::commandStatesChanged, [&states] { ++states; });
    AddSphere("S1", 1, 1);
    for (ViewCommand command : {ViewCommand::Copy, ViewCommand::Paste, ViewCommand::SelectAll,
                                ViewCommand::Delete, ViewCommand::Undo}) {
        const int before = states;
        view->Execute(command);
        EXPECT_GT(states, before) << static_cast<int>(command);
    }
    EXPECT_GT(titles, 0);
}
