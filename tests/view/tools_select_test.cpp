// Editing with the Select tool: clicks with and without Shift or Ctrl, the marquee, moving
// the selection (also against the Workbench border), handle drags with and without the
// constraint, the arrow keys, double clicks for Properties, the zoom tools, the cursors, the
// drag's auto-scroll, and a running experiment that takes no edits.

#include "toolsfixture.h"

#include "objects/waveplane.h"
#include "view/cursors.h"

#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <string>
#include <vector>

namespace {} // namespace

class SelectToolTest : public ToolsFixture {
protected:
    /// Three sources; the last one made is selected.
    void MakeThree() {
        a = AddSphere(1.0, 1.0);
        b = AddSphere(2.0, 1.0);
        c = AddSphere(3.0, 2.0);
    }
    /// The object of the document's current list with that name (null when none).
    CWaveObj* Named(const std::string& name) const {
        for (const auto& object : Objects().Objects())
            if (object->m_strName == name)
                return object.get();
        return nullptr;
    }
    std::vector<bool> Selection() const { return {a->m_bSelected, b->m_bSelected, c->m_bSelected}; }
    CWaveObj* a = nullptr;
    CWaveObj* b = nullptr;
    CWaveObj* c = nullptr;
};

TEST_F(SelectToolTest, ClicksSelectAndShiftOrCtrlToggle) {
    MakeThree();
    ASSERT_EQ(view->Tool(), kToolSelect);

    struct Step {
        const char* label;
        int target; // 0 a, 1 b, 2 c, -1 empty Workbench space
        Qt::KeyboardModifiers modifiers;
        std::vector<bool> selection;
    };
    const Step steps[] = {
        {"click a", 0, Qt::NoModifier, {true, false, false}},
        {"shift-click b adds it", 1, Qt::ShiftModifier, {true, true, false}},
        {"ctrl-click c adds it", 2, Qt::ControlModifier, {true, true, true}},
        {"plain click on a selected one keeps the rest", 0, Qt::NoModifier, {true, true, true}},
        {"shift-click a selected one drops it", 1, Qt::ShiftModifier, {true, false, true}},
        {"ctrl-click drops too", 0, Qt::ControlModifier, {false, false, true}},
        {"plain click on an unselected one selects it alone",
         1,
         Qt::NoModifier,
         {false, true, false}},
        {"click on empty space", -1, Qt::NoModifier, {false, false, false}},
    };
    CWaveObj* const objects[] = {a, b, c};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        CWaveObj* target = step.target >= 0 ? objects[step.target] : nullptr;
        Click(target ? At(target->m_vPos.x, target->m_vPos.y) : At(2.0, 2.5), step.modifiers);
        EXPECT_EQ(Selection(), step.selection);
        if (target) {
            EXPECT_EQ(Object(2), target) << "the clicked object goes to the tail";
        }
        EXPECT_EQ(view->CurrentDragMode(), kDragNone);
    }
}

TEST_F(SelectToolTest, MarqueeSelectsWhatItTouchesInEitherDirection) {
    MakeThree();
    struct Case {
        const char* label;
        CVector2 from, to;
        std::vector<bool> selection;
    };
    const Case cases[] = {
        {"down and right over a and b", {0.5, 1.5}, {2.5, 0.5}, {true, true, false}},
        {"up and left over b and c", {3.5, 0.5}, {1.5, 2.5}, {false, true, true}},
        {"nothing inside", {0.2, 2.9}, {0.8, 2.2}, {false, false, false}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        Press(At(k.from.x, k.from.y));
        EXPECT_EQ(Selection(), (std::vector<bool>{false, false, false}))
            << "a press on empty space deselects";
        DragTo(At(k.to.x, k.to.y));
        EXPECT_EQ(view->CurrentDragMode(), kDragMarquee);
        EXPECT_EQ(view->RubberBandShape(), kBandFocus);
        const QPoint p = At(k.from.x, k.from.y), q = At(k.to.x, k.to.y);
        EXPECT_EQ(view->RubberBandRect(), CRect(p.x(), p.y(), q.x(), q.y()));
        Release(At(k.to.x, k.to.y));
        EXPECT_EQ(Selection(), k.selection);
        EXPECT_EQ(view->RubberBandShape(), kBandNone);
    }
}

TEST_F(SelectToolTest, DraggingMovesTheSelectionAndUndoBringsItBack) {
    MakeThree();
    Click(At(1, 1));
    Click(At(2, 1), Qt::ShiftModifier);
    doc->SetModifiedFlag(false);

    Press(At(2, 1));
    DragTo(At(2.1, 1.05));
    DragTo(At(2.3, 1.2));
    EXPECT_EQ(view->CurrentDragMode(), kDragMove);
    Release(At(2.3, 1.2));
    ExpectNear(a->m_vPos, CVector2(1.3, 1.2));
    ExpectNear(b->m_vPos, CVector2(2.3, 1.2));
    ExpectNear(c->m_vPos, CVector2(3.0, 2.0));
    EXPECT_TRUE(doc->IsModified());

    // The snapshot was taken at the press: Undo brings back the list from before the move.
    doc->Undo();
    ExpectNear(Named("Spherical Wave1")->m_vPos, CVector2(1, 1));
    ExpectNear(Named("Spherical Wave2")->m_vPos, CVector2(2, 1));
    doc->Undo();
    ExpectNear(Named("Spherical Wave2")->m_vPos, CVector2(2.3, 1.2));
}

TEST_F(SelectToolTest, ShiftClickDropsAnObjectAndTheDragMovesTheOthers) {
    MakeThree();
    Click(At(1, 1));
    Click(At(2, 1), Qt::ShiftModifier);
    // Shift-press on a (selected): it is dropped, and the drag moves b alone.
    Press(At(1, 1), Qt::ShiftModifier);
    DragTo(At(1, 1.5), Qt::ShiftModifier);
    Release(At(1, 1.5), Qt::ShiftModifier);
    EXPECT_FALSE(a->m_bSelected);
    ExpectNear(a->m_vPos, CVector2(1, 1));
    ExpectNear(b->m_vPos, CVector2(2, 1.5));
}

TEST_F(SelectToolTest, ClickWithoutMovementLeavesTheDocumentUnmodified) {
    MakeThree();
    doc->SetModifiedFlag(false);
    Click(At(1, 1));
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(SelectToolTest, RefusedMovesStayBehindAndAreNotMadeUp) {
    // b sits 5 pixels inside the right border of the 4 m Workbench.
    a = AddSphere(1.0, 1.0);
    b = AddSphere(3.95, 1.0);
    Click(At(1, 1), Qt::ShiftModifier);
    ASSERT_TRUE(a->m_bSelected && b->m_bSelected);

    // Grab b: it goes to the tail, so a moves first and b refuses to leave the Workbench.
    Press(At(3.95, 1.0));
    DragTo(At(4.05, 1.0));
    ExpectNear(a->m_vPos, CVector2(1.1, 1.0));
    ExpectNear(b->m_vPos, CVector2(3.95, 1.0));
    // Back by the same amount: both move, so b ends 10 pixels left of where it started.
    DragTo(At(3.95, 1.0));
    Release(At(3.95, 1.0));
    ExpectNear(a->m_vPos, CVector2(1.0, 1.0));
    ExpectNear(b->m_vPos, CVector2(3.85, 1.0));
}

TEST_F(SelectToolTest, HandleDragsFollowTheMouseOrSnapTheDirection) {
    struct Case {
        const char* label;
        Qt::KeyboardModifiers modifiers;
        CVector2 drop;
        CVector2 end2;
    };
    // From end 1 at (1, 1) to the drop point (2, 1.8) is 1.28 m at 38.7 degrees; the
    // constraint rounds the direction down to 0 degrees and keeps the length.
    const double length = std::hypot(1.0, 0.8);
    const Case cases[] = {
        {"free", Qt::NoModifier, {2.0, 1.8}, {2.0, 1.8}},
        {"shift", Qt::ShiftModifier, {2.0, 1.8}, {1.0 + length, 1.0}},
        {"ctrl", Qt::ControlModifier, {2.0, 1.8}, {1.0 + length, 1.0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        view.reset();
        doc = std::make_unique<CWaveDoc>(WaveObjectFactory());
        MakeView();
        view->Execute(ViewCommand::ToolPlane);
        Drag(At(1, 1), At(2, 1));
        auto* plane = dynamic_cast<CWavePlane*>(Object(0));
        ASSERT_NE(plane, nullptr);
        ASSERT_TRUE(plane->m_bSelected);
        doc->SetModifiedFlag(false);

        // Hovering over handle 2 shows its cursor.
        Hover(At(2, 1) + QPoint(2, -1));
        EXPECT_EQ(view->cursor().shape(), Qt::SizeAllCursor);

        Press(At(2, 1) + QPoint(2, -1), k.modifiers);
        EXPECT_EQ(view->CurrentDragMode(), kDragHandle);
        DragTo(At(1.5, 1.4), k.modifiers);
        DragTo(At(k.drop.x, k.drop.y), k.modifiers);
        EXPECT_EQ(view->cursor().shape(), Qt::SizeAllCursor);
        Release(At(k.drop.x, k.drop.y), k.modifiers);

        EXPECT_EQ(view->CurrentDragMode(), kDragNone);
        ExpectNear(plane->m_vEnd1, CVector2(1, 1));
        // Within a pixel: the constrained end is rounded to its pixel.
        ExpectNear(plane->m_vEnd2, k.end2, 0.01);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(Objects().GetCount(), 1u);

        doc->Undo();
        auto* before = dynamic_cast<CWavePlane*>(Object(0));
        ASSERT_NE(before, nullptr);
        ExpectNear(before->m_vEnd2, CVector2(2, 1));
    }
}

TEST_F(SelectToolTest, MissedReleaseEndsTheDragOnTheNextMove) {
    MakeThree();
    Press(At(3, 2));
    DragTo(At(3.1, 2));
    // The button came up elsewhere: the next move carries no button.
    Hover(At(3.3, 2));
    EXPECT_EQ(view->CurrentDragMode(), kDragNone);
    ExpectNear(c->m_vPos, CVector2(3.1, 2));
}

// --- keyboard ---------------------------------------------------------------------------

TEST_F(SelectToolTest, ArrowKeysNudgeTheSelectionByOneOrFivePixels) {
    struct Case {
        Qt::Key key;
        int dx, dy; // device pixels per step
    };
    const Case cases[] = {
        {Qt::Key_Left, -1, 0}, {Qt::Key_Right, 1, 0}, {Qt::Key_Up, 0, -1}, {Qt::Key_Down, 0, 1}};
    MakeThree();
    Click(At(2, 1));
    for (const bool snap : {false, true}) {
        if (view->SnapToGrid() != snap)
            view->Execute(ViewCommand::SnapToGrid);
        const int step = snap ? 5 : 1;
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << "key " << k.key << " snap " << snap);
            const CVector2 before = b->m_vPos;
            doc->SetModifiedFlag(false);
            QTest::keyClick(view.get(), k.key);
            // Device y grows downwards, world y upwards; 100 pixels per metre.
            ExpectNear(b->m_vPos, before + CVector2(0.01 * step * k.dx, -0.01 * step * k.dy));
            ExpectNear(a->m_vPos, CVector2(1, 1));
            EXPECT_TRUE(doc->IsModified());
        }
    }
    // Other keys do nothing.
    const CVector2 before = b->m_vPos;
    QTest::keyClick(view.get(), Qt::Key_A);
    QTest::keyClick(view.get(), Qt::Key_Home);
    ExpectNear(b->m_vPos, before);
}

TEST_F(SelectToolTest, ArrowKeysWithoutSelectionChangeNothing) {
    MakeThree();
    Click(At(2, 2.5)); // deselect all
    doc->SetModifiedFlag(false);
    QTest::keyClick(view.get(), Qt::Key_Right);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(SelectToolTest, ArrowKeysDuringADragMoveThePointerInstead) {
    view->Execute(ViewCommand::ToolScreen);
    Press(At(1, 1));
    DragTo(At(2, 1));
    QTest::keyClick(view.get(), Qt::Key_Right);
    QTest::keyClick(view.get(), Qt::Key_Down);
    const QPoint end = At(2, 1) + QPoint(1, 1);
    EXPECT_EQ(view->RubberBandRect().BottomRight(), CPoint(end.x(), end.y()));
    // The release takes the last point of the drag, the one the keys reached.
    Release(end);
    ASSERT_EQ(Objects().GetCount(), 1u);
    // The screen runs from (1, 1) to one pixel right of and below (2, 1).
    ExpectNear(Object(0)->m_vPos, CVector2((1 + 2.01) / 2, (1 + 0.99) / 2));
}

// --- double click and Properties --------------------------------------------------------

TEST_F(SelectToolTest, DoubleClickOnTheOneSelectedObjectOpensItsPropertySheet) {
    MakeThree();
    std::vector<CWaveObj*> opened;
    bool accept = true;
    view->Core().m_propertySheet = [&](CWaveObj& object) {
        opened.push_back(&object);
        return accept;
    };

    doc->SetModifiedFlag(false);
    DoubleClick(At(1, 1));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], a);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(view->Core().m_undoKind, kUndoDocument);

    // Cancelled: nothing is marked.
    accept = false;
    doc->SetModifiedFlag(false);
    DoubleClick(At(2, 1));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], b);
    EXPECT_FALSE(doc->IsModified());

    // A double click on empty space: its first click deselected everything.
    DoubleClick(At(2, 2.5));
    // Two selected objects: no sheet.
    Click(At(1, 1));
    Click(At(2, 1), Qt::ShiftModifier);
    Send(QEvent::MouseButtonDblClick, At(2, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    Release(At(2, 1));
    EXPECT_EQ(opened.size(), 2u);

    // Another tool: no sheet either.
    Click(At(1, 1));
    view->Execute(ViewCommand::ToolCircle);
    Send(QEvent::MouseButtonDblClick, At(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(opened.size(), 2u);
}

// --- zoom tools -------------------------------------------------------------------------

TEST_F(SelectToolTest, ZoomToolsZoomAboutThePressAndStay) {
    struct Case {
        ViewCommand command;
        Qt::KeyboardModifiers modifiers;
        double zoom;
    };
    const Case cases[] = {{ViewCommand::ZoomIn, Qt::NoModifier, 2.0},
                          {ViewCommand::ZoomIn, Qt::ControlModifier, 0.5},
                          {ViewCommand::ZoomOut, Qt::NoModifier, 0.5}};
    for (const Case& k : cases) {
        doc->m_dZoom = 1.0;
        view->UpdateScrollBars(0, 0);
        view->Execute(k.command);
        const int tool = view->Tool();
        Click(At(1, 1), k.modifiers);
        EXPECT_EQ(doc->m_dZoom, k.zoom);
        EXPECT_EQ(view->Tool(), tool);
        EXPECT_EQ(Objects().GetCount(), 0u);
    }
}

// --- cursors ----------------------------------------------------------------------------

TEST_F(SelectToolTest, HoverShowsTheCursorOfTheTool) {
    struct Case {
        const char* label;
        ViewCommand command;
        Qt::KeyboardModifiers modifiers;
        ToolCursor cursor;
    };
    const Case cases[] = {
        {"select", ViewCommand::ToolSelect, Qt::NoModifier, ToolCursor::Arrow},
        {"zoom in", ViewCommand::ZoomIn, Qt::NoModifier, ToolCursor::ZoomIn},
        {"zoom in with ctrl", ViewCommand::ZoomIn, Qt::ControlModifier, ToolCursor::ZoomOut},
        {"zoom out", ViewCommand::ZoomOut, Qt::NoModifier, ToolCursor::ZoomOut},
        {"plane", ViewCommand::ToolPlane, Qt::NoModifier, ToolCursor::Cross},
        {"sphere", ViewCommand::ToolSphere, Qt::NoModifier, ToolCursor::Cross},
        {"polygon", ViewCommand::ToolPolygon, Qt::NoModifier, ToolCursor::Cross},
        {"text", ViewCommand::ToolText, Qt::NoModifier, ToolCursor::Cross},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        view->Execute(k.command);
        Hover(At(1.5, 1.5), k.modifiers);
        EXPECT_TRUE(SameCursor(view->cursor(), MakeToolCursor(k.cursor)));
        // The scroll bars keep the arrow.
        EXPECT_EQ(view->HorizontalScrollBar()->cursor().shape(), Qt::ArrowCursor);
    }
}

TEST(ToolCursorTest, DrawnCursorsAreDistinctSharedPicturesWithTheHotSpotInside) {
    const ToolCursor drawn[] = {ToolCursor::ZoomIn, ToolCursor::ZoomOut, ToolCursor::ClosePolygon};
    std::vector<QImage> images;
    for (const ToolCursor kind : drawn) {
        const QCursor cursor = MakeToolCursor(kind);
        ASSERT_EQ(cursor.shape(), Qt::BitmapCursor);
        EXPECT_TRUE(SameCursor(cursor, MakeToolCursor(kind))) << "made once";
        const QImage image = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(kDrawnCursorSize, kDrawnCursorSize));
        const QPoint hot = cursor.hotSpot();
        EXPECT_TRUE(image.rect().contains(hot));
        int black = 0, clear = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                black += qAlpha(pixel) == 255 && qGray(pixel) < 64;
                clear += qAlpha(pixel) == 0;
            }
        EXPECT_GT(black, 30);
        EXPECT_GT(clear, 500);
        images.push_back(image);
    }
    EXPECT_NE(images[0], images[1]);
    EXPECT_NE(images[1], images[2]);
    EXPECT_FALSE(
        SameCursor(MakeToolCursor(ToolCursor::ZoomIn), MakeToolCursor(ToolCursor::ZoomOut)));

    const std::pair<HandleCursor, Qt::CursorShape> handles[] = {
        {HandleCursor::Arrow, Qt::ArrowCursor},
        {HandleCursor::SizeNS, Qt::SizeVerCursor},
        {HandleCursor::SizeWE, Qt::SizeHorCursor},
        {HandleCursor::SizeNWSE, Qt::SizeFDiagCursor},
        {HandleCursor::SizeNESW, Qt::SizeBDiagCursor},
        {HandleCursor::SizeAll, Qt::SizeAllCursor},
        {HandleCursor::Cross, Qt::CrossCursor}};
    for (const auto& [handle, shape] : handles)
        EXPECT_EQ(MakeHandleCursor(handle).shape(), shape);
}

// --- a run and the drag's auto-scroll ----------------------------------------------------

TEST_F(SelectToolTest, DuringARunTheMouseAndKeysEditNothing) {
    MakeThree();
    Click(At(2, 1));
    // The state a run leaves the view in (without solving a field).
    view->Core().m_runState = kRunning;
    view->SetTool(kToolNone);

    Hover(At(1.5, 1.5));
    EXPECT_EQ(view->cursor().shape(), Qt::WaitCursor);
    Drag(At(2, 1), At(2.5, 1.5));
    EXPECT_EQ(view->cursor().shape(), Qt::WaitCursor);
    Drag(At(0.5, 0.5), At(3.5, 2.5));
    DoubleClick(At(1, 1));
    QTest::keyClick(view.get(), Qt::Key_Left);
    EXPECT_EQ(Selection(), (std::vector<bool>{false, true, false}));
    ExpectNear(b->m_vPos, CVector2(2, 1));
    EXPECT_EQ(Objects().GetCount(), 3u);

    view->Core().m_runState = kEditing;
    view->SetTool(kToolSelect);
}

TEST_F(SelectToolTest, MoveDragOutsideTheWorkbenchScrollsTowardsThePointer) {
    // At zoom 2 the Workbench is 800 pixels wide and the view can scroll right.
    doc->m_dZoom = 2.0;
    view->UpdateScrollBars(0, 0);
    QScrollBar* bar = view->HorizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    CWaveObj* sphere = AddSphere(1.0, 0.5);

    Press(At(1.0, 0.5));
    ASSERT_EQ(view->CurrentDragMode(), kDragMove);
    const QPoint outside(view->GetWorkbenchRect().right + 5, 200);
    QCursor::setPos(view->mapToGlobal(outside));
    if (view->mapFromGlobal(QCursor::pos()) != outside)
        GTEST_SKIP() << "the platform does not move the pointer";
    Wait(200);
    const int scrolled = bar->value();
    EXPECT_GT(scrolled, 0);
    // The next move carries the object along by the scrolled distance too.
    DragTo(outside);
    Release(outside);
    Wait(50);
    const int settled = bar->value();
    Wait(100);
    EXPECT_EQ(bar->value(), settled) << "no scrolling after the release";
    EXPECT_GT(sphere->m_vPos.x, 1.0);
}
