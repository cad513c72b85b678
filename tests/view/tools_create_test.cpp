// Making objects with the tools: every kind from its press or drag, the names from the
// document's counters, the rubber bands, the clicks that make nothing, and polygon entry
// with its closing rules and its vertex store.

#include "toolsfixture.h"

#include "objects/wavecircle.h"
#include "objects/waveobserver.h"
#include "objects/waveplane.h"
#include "objects/wavepolygon.h"
#include "objects/wavescreen.h"
#include "objects/waveslit.h"
#include "objects/wavesphere.h"
#include "objects/wavetext.h"
#include "view/cursors.h"

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// One tool: how it is used (a press, or a drag from a to b), what it makes and how the
// made object lies relative to a = (1, 1) m and b = (2, 1.5) m.
struct CreationCase {
    const char* label;
    ViewCommand command;
    bool drag;
    int band; // the rubber band shown during the drag
    int type;
    int CWaveDoc::*counter; // null: no number in the name
    const char* word;
    std::function<void(CWaveObj&)> checkGeometry;
};

namespace {

const CVector2 kA(1.0, 1.0);
const CVector2 kB(2.0, 1.5);

template <class T> T& As(CWaveObj& object) {
    T* typed = dynamic_cast<T*>(&object);
    if (!typed)
        throw std::runtime_error("object of another class");
    return *typed;
}

const std::vector<CreationCase>& CreationCases() {
    static const std::vector<CreationCase> cases = {
        {"Sphere", ViewCommand::ToolSphere, false, kBandNone, kTypeSphere, &CWaveDoc::m_nNextSphere,
         "Spherical Wave", [](CWaveObj& o) { ExpectNear(o.m_vPos, kA); }},
        {"Observer", ViewCommand::ToolObserver, false, kBandNone, kTypeObserver,
         &CWaveDoc::m_nNextObserver, "Observer", [](CWaveObj& o) { ExpectNear(o.m_vPos, kA); }},
        {"Text", ViewCommand::ToolText, false, kBandNone, kTypeText, nullptr, "Text",
         [](CWaveObj& o) { ExpectNear(As<CWaveText>(o).m_vTopLeft, kA); }},
        {"Plane", ViewCommand::ToolPlane, true, kBandLine, kTypePlane, &CWaveDoc::m_nNextPlane,
         "Plane Wave",
         [](CWaveObj& o) {
             ExpectNear(As<CWavePlane>(o).m_vEnd1, kA);
             ExpectNear(As<CWavePlane>(o).m_vEnd2, kB);
         }},
        {"Slit", ViewCommand::ToolSlit, true, kBandLine, kTypeSlit, &CWaveDoc::m_nNextSlit, "Slit",
         [](CWaveObj& o) {
             ExpectNear(As<CWaveSlit>(o).m_vEnd1, kA);
             ExpectNear(As<CWaveSlit>(o).m_vEnd2, kB);
         }},
        {"Screen", ViewCommand::ToolScreen, true, kBandLine, kTypeScreen, &CWaveDoc::m_nNextScreen,
         "Screen",
         [](CWaveObj& o) {
             ExpectNear(As<CWaveScreen>(o).m_vEnd1, kA);
             ExpectNear(As<CWaveScreen>(o).m_vEnd2, kB);
         }},
        {"Circle", ViewCommand::ToolCircle, true, kBandCircle, kTypeCircle,
         &CWaveDoc::m_nNextCircle, "Circle",
         [](CWaveObj& o) {
             // Centre at the press; radius the larger of the two pixel distances (100, 50).
             ExpectNear(o.m_vPos, kA);
             EXPECT_NEAR(As<CWaveCircle>(o).m_dRadius, 1.0, kEps);
         }},
        {"Rectangle", ViewCommand::ToolRect, true, kBandRect, kTypeRect, &CWaveDoc::m_nNextRect,
         "Rect",
         [](CWaveObj& o) {
             auto& rect = As<CWavePolygon>(o);
             ExpectNear(rect.m_vPos, CVector2(1.5, 1.25));
             ASSERT_EQ(rect.m_nVertices, 4);
             ExpectNear(rect.m_pVertices[0], CVector2(-0.5, -0.25));
             ExpectNear(rect.m_pVertices[2], CVector2(0.5, 0.25));
         }},
    };
    return cases;
}

} // namespace

class ToolCreationTest : public ToolsFixture, public ::testing::WithParamInterface<CreationCase> {};

TEST_P(ToolCreationTest, MakesOneNamedSelectedObjectAndFallsBackToSelect) {
    const CreationCase& c = GetParam();
    // An older selected object, and a counter that has moved on (as in a loaded file).
    CWaveObj* older = AddSphere(3.0, 2.0);
    ASSERT_TRUE(older->m_bSelected);
    if (c.counter)
        doc.get()->*c.counter = 7;
    doc->SetModifiedFlag(false);

    view->Execute(c.command);
    ASSERT_NE(view->Tool(), kToolSelect);
    if (c.drag) {
        Press(At(kA.x, kA.y));
        DragTo(At(1.5, 1.2));
        DragTo(At(kB.x, kB.y));
        EXPECT_EQ(Objects().GetCount(), 1u) << "nothing is made before the release";
        EXPECT_EQ(view->RubberBandShape(), c.band);
        const QPoint a = At(kA.x, kA.y), b = At(kB.x, kB.y);
        EXPECT_EQ(view->RubberBandRect(), CRect(a.x(), a.y(), b.x(), b.y()));
        EXPECT_EQ(view->cursor().shape(), Qt::CrossCursor);
        Release(At(kB.x, kB.y));
    } else {
        Press(At(kA.x, kA.y));
        EXPECT_EQ(Objects().GetCount(), 2u) << "made on the press";
        Release(At(kA.x, kA.y));
    }

    ASSERT_EQ(Objects().GetCount(), 2u);
    CWaveObj* made = Object(1);
    EXPECT_EQ(made->GetType(), c.type);
    EXPECT_EQ(made->m_strName, c.counter ? std::string(c.word) + "7" : std::string(c.word));
    if (c.counter) {
        EXPECT_EQ(doc.get()->*c.counter, 8);
    }
    EXPECT_EQ(made->m_pView, &view->Core());
    c.checkGeometry(*made);
    EXPECT_TRUE(made->m_bSelected);
    EXPECT_FALSE(older->m_bSelected) << "the new object is the only selection";
    EXPECT_EQ(view->Tool(), kToolSelect);
    EXPECT_EQ(view->RubberBandShape(), kBandNone);
    EXPECT_TRUE(doc->IsModified());

    // The document took its undo snapshot before adding.
    doc->Undo();
    EXPECT_EQ(Objects().GetCount(), 1u);
    doc->Undo();
    EXPECT_EQ(Objects().GetCount(), 2u);
}

INSTANTIATE_TEST_SUITE_P(EveryTool, ToolCreationTest, ::testing::ValuesIn(CreationCases()),
                         [](const auto& info) { return std::string(info.param.label); });

class ToolsCreateTest : public ToolsFixture {};

TEST_F(ToolsCreateTest, ClicksAndFlatDragsMakeNothingButEndTheTool) {
    struct Case {
        const char* label;
        ViewCommand command;
        CVector2 from, to;
    };
    const Case cases[] = {
        {"plane click", ViewCommand::ToolPlane, {1, 1}, {1, 1}},
        {"slit click", ViewCommand::ToolSlit, {1, 1}, {1, 1}},
        {"screen click", ViewCommand::ToolScreen, {1, 1}, {1, 1}},
        {"circle click", ViewCommand::ToolCircle, {1, 1}, {1, 1}},
        {"rectangle click", ViewCommand::ToolRect, {1, 1}, {1, 1}},
        {"rectangle, horizontal drag", ViewCommand::ToolRect, {1, 1}, {2.5, 1}},
        {"rectangle, vertical drag", ViewCommand::ToolRect, {1, 1}, {1, 2.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        view->Execute(c.command);
        Drag(At(c.from.x, c.from.y), At(c.to.x, c.to.y));
        EXPECT_EQ(Objects().GetCount(), 0u);
        EXPECT_EQ(view->Tool(), kToolSelect);
        EXPECT_EQ(view->RubberBandShape(), kBandNone);
    }
    EXPECT_EQ(doc->m_nNextPlane, 1);
    EXPECT_EQ(doc->m_nNextRect, 1);
    EXPECT_EQ(doc->m_nNextCircle, 1);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ToolsCreateTest, DragBackToTheStartMakesNothing) {
    // What counts is where the drag ends, not how far it went.
    view->Execute(ViewCommand::ToolScreen);
    Press(At(1, 1));
    DragTo(At(2, 2));
    DragTo(At(1, 1));
    Release(At(1, 1));
    EXPECT_EQ(Objects().GetCount(), 0u);
}

TEST_F(ToolsCreateTest, SnapMovesPressAndDragPointsToMultiplesOfFive) {
    view->Execute(ViewCommand::SnapToGrid);
    ASSERT_TRUE(view->SnapToGrid());
    // Widget point (137, 253) snaps to (135, 255): world (1.03, 1.00).
    view->Execute(ViewCommand::ToolSphere);
    Click(QPoint(137, 253));
    ASSERT_EQ(Objects().GetCount(), 1u);
    ExpectNear(Object(0)->m_vPos, CVector2(1.03, 1.0));

    // (208, 183) snaps to (210, 185): world (1.78, 1.70).
    view->Execute(ViewCommand::ToolPlane);
    Drag(QPoint(137, 253), QPoint(208, 183));
    ASSERT_EQ(Objects().GetCount(), 2u);
    auto* plane = dynamic_cast<CWavePlane*>(Object(1));
    ASSERT_NE(plane, nullptr);
    ExpectNear(plane->m_vEnd1, CVector2(1.03, 1.0));
    ExpectNear(plane->m_vEnd2, CVector2(1.78, 1.70));

    // A drag that snaps back onto its start makes nothing.
    view->Execute(ViewCommand::ToolSlit);
    Drag(QPoint(137, 253), QPoint(136, 254));
    EXPECT_EQ(Objects().GetCount(), 2u);
}

// --- polygons ---------------------------------------------------------------------------

class PolygonToolTest : public ToolsFixture {
protected:
    void SetUp() override {
        ToolsFixture::SetUp();
        view->Execute(ViewCommand::ToolPolygon);
    }
    CWavePolygon* OnlyPolygon() {
        if (Objects().GetCount() != 1)
            return nullptr;
        return dynamic_cast<CWavePolygon*>(Object(0));
    }
};

TEST_F(PolygonToolTest, ReleaseNextToTheFirstVertexClosesAfterThreeVertices) {
    const QPoint v0 = At(1, 1), v1 = At(2, 1), v2 = At(2, 2);
    Click(v0);
    Click(v1);
    EXPECT_EQ(view->PolygonPointCount(), 2);

    // With two vertices a click next to the first one does nothing (and is not stored).
    Click(v0 + QPoint(2, -3));
    EXPECT_EQ(view->PolygonPointCount(), 2);
    EXPECT_EQ(Objects().GetCount(), 0u);
    EXPECT_EQ(view->Tool(), kToolPolygon);

    Click(v2);
    ASSERT_EQ(view->PolygonPointCount(), 3);
    // The band starts at the vertex stored last.
    Press(At(1.5, 2.5));
    EXPECT_EQ(view->RubberBandRect().TopLeft(), CPoint(v2.x(), v2.y()));
    EXPECT_EQ(view->cursor().shape(), Qt::CrossCursor);
    DragTo(v0 + QPoint(4, 4));
    EXPECT_TRUE(SameCursor(view->cursor(), MakeToolCursor(ToolCursor::ClosePolygon)))
        << "within 4 pixels of the first vertex";
    DragTo(v0 + QPoint(-4, 3));
    EXPECT_TRUE(SameCursor(view->cursor(), MakeToolCursor(ToolCursor::ClosePolygon)));
    DragTo(v0 + QPoint(5, 0));
    EXPECT_EQ(view->cursor().shape(), Qt::CrossCursor) << "5 pixels off is too far";
    DragTo(v0 + QPoint(-4, -4));
    Release(v0 + QPoint(-4, -4));

    CWavePolygon* polygon = OnlyPolygon();
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->GetType(), kTypePolygon);
    EXPECT_EQ(polygon->m_strName, "Polygon1");
    EXPECT_EQ(doc->m_nNextPolygon, 2);
    ASSERT_EQ(polygon->m_nVertices, 3) << "the closing point is not a vertex";
    // The centroid of the triangle (1,1), (2,1), (2,2).
    ExpectNear(polygon->m_vPos, CVector2(5.0 / 3, 4.0 / 3));
    EXPECT_EQ(view->PolygonPointCount(), 0);
    EXPECT_EQ(view->Tool(), kToolSelect);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(PolygonToolTest, DragsAndClicksBothAddVertices) {
    // The first press stores its point; the release at the end of a drag adds another.
    Drag(At(1, 1), At(2, 1));
    EXPECT_EQ(view->PolygonPointCount(), 2);
    // A click on the vertex stored last adds nothing.
    Click(At(2, 1));
    EXPECT_EQ(view->PolygonPointCount(), 2);
    Click(At(2, 2));
    ASSERT_EQ(view->PolygonPointCount(), 3);
    EXPECT_EQ(view->PolygonPoint(0), CPoint(132, 255));
    EXPECT_EQ(view->PolygonPoint(1), CPoint(232, 255));
    EXPECT_EQ(view->PolygonPoint(2), CPoint(232, 155));
}

TEST_F(PolygonToolTest, DoubleClickEndsTheOutlineOrRefusesIt) {
    struct Case {
        const char* label;
        std::vector<CVector2> clicks; // the last one is the double click
        int vertices;                 // 0: refused
    };
    const Case cases[] = {
        {"square", {{1, 1}, {2, 1}, {2, 2}, {1, 2}}, 4},
        {"triangle", {{1, 1}, {2, 1}, {2, 2}}, 3},
        {"two vertices", {{1, 1}, {2, 1}}, 0},
        {"one vertex", {{1, 1}}, 0},
        {"crossing edges", {{1, 1}, {2, 2}, {2, 1}, {1, 2}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        view.reset();
        doc = std::make_unique<CWaveDoc>(WaveObjectFactory());
        messages.messages.clear();
        MakeView();
        view->Execute(ViewCommand::ToolPolygon);
        for (std::size_t i = 0; i + 1 < c.clicks.size(); ++i)
            Click(At(c.clicks[i].x, c.clicks[i].y));
        // The first click of the double click stores the last vertex.
        DoubleClick(At(c.clicks.back().x, c.clicks.back().y));

        EXPECT_EQ(view->PolygonPointCount(), 0);
        EXPECT_EQ(view->Tool(), kToolSelect);
        if (c.vertices == 0) {
            EXPECT_EQ(Objects().GetCount(), 0u);
            EXPECT_EQ(messages.messages, std::vector<std::string>{"Invalid Polygon."});
            EXPECT_EQ(doc->m_nNextPolygon, 1);
        } else {
            CWavePolygon* polygon = OnlyPolygon();
            ASSERT_NE(polygon, nullptr);
            EXPECT_EQ(polygon->m_nVertices, c.vertices);
            EXPECT_TRUE(messages.messages.empty());
        }
    }
}

TEST_F(PolygonToolTest, OutlineInProgressSurvivesAToolChange) {
    Click(At(1, 1));
    Click(At(2, 1));
    view->Execute(ViewCommand::ToolSelect);
    Click(At(3, 2.5)); // a Select click elsewhere
    view->Execute(ViewCommand::ToolPolygon);
    EXPECT_EQ(view->PolygonPointCount(), 2);
    Click(At(2, 2));
    EXPECT_EQ(view->PolygonPointCount(), 3);
    Click(At(1, 1));
    ASSERT_NE(OnlyPolygon(), nullptr);
    EXPECT_EQ(OnlyPolygon()->m_nVertices, 3);
}

TEST_F(PolygonToolTest, VertexStoreHoldsTwoHundredFiftySixAndIgnoresMore) {
    // A comb: the first vertex low on the left, then a zigzag along the top from left to
    // right. Whatever prefix of the zigzag is kept, the closing edge runs below it.
    Click(QPoint(40, 340));
    for (int i = 0; i < 300; ++i)
        Click(QPoint(41 + i, 100 - (i % 2) * 3));
    EXPECT_EQ(view->PolygonPointCount(), 256);
    EXPECT_EQ(view->PolygonPoint(255), CPoint(41 + 254, 100));
    EXPECT_EQ(view->Tool(), kToolPolygon);

    DoubleClick(QPoint(400, 50));
    CWavePolygon* polygon = OnlyPolygon();
    ASSERT_NE(polygon, nullptr) << (messages.messages.empty() ? "" : messages.messages[0]);
    EXPECT_EQ(polygon->m_nVertices, 256);
    EXPECT_EQ(view->PolygonPointCount(), 0);
}
