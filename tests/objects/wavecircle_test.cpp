#include "objects/wavecircle.h"

#include "model/recordingcanvas.h"
#include "objects_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class CircleTest : public ObjectsTest {
protected:
    /// A circle on the default view: centre (cx, cy) metres, radius r metres.
    std::unique_ptr<CWaveCircle> Make(int shape, double cx, double cy, double r,
                                      double angleDeg = 0) {
        auto c = std::make_unique<CWaveCircle>();
        c->m_pView = &view;
        c->m_strName = "Circle1";
        EXPECT_TRUE(c->SetGeometry({cx, cy}, r, shape, angleDeg * kDegree));
        return c;
    }
    /// The device point at dist pixels from the device centre in the world direction dirDeg.
    CPoint At(const CWaveCircle& c, double dirDeg, double dist) {
        const CPoint centre = view.WorldToDevice(c.m_vPos);
        return {centre.x + static_cast<int>(std::lround(dist * std::cos(dirDeg * kDegree))),
                centre.y - static_cast<int>(std::lround(dist * std::sin(dirDeg * kDegree)))};
    }
};

TEST_F(CircleTest, NewCircleIsAWhiteFullGlassDisc) {
    CWaveCircle c;
    EXPECT_EQ(c.m_nType, 5);
    EXPECT_EQ(c.m_nColor, 7);
    EXPECT_EQ(c.m_nShape, CWaveCircle::kShapeFull);
    EXPECT_EQ(c.m_dRefraction, 1.5);
    EXPECT_STREQ(c.GetClassName(), "CWaveCircle");
}

// The three script shapes, written out in full for a disc of radius 0.5 m at (2, 1.5) with
// h = 0.08 m (fewer than 11 steps along the radius, so 11 is used).
TEST_F(CircleTest, FullDiscScriptIsExact) {
    auto c = Make(CWaveCircle::kShapeFull, 2, 1.5, 0.5);
    ASSERT_TRUE(Prepare(*c));
    EXPECT_EQ(c->m_strScriptBorder, "border(0,0,2*pi,66){x:=2.000000+(0.500000)*cos(t); "
                                    "y:=1.500000+(0.500000)*sin(t)};\n\t");
    EXPECT_EQ(c->m_strScriptCoef, "-(1-1*1.500000)*one( (x-(2.000000))*(x-(2.000000))+"
                                  "(y-(1.500000))*(y-(1.500000))<0.500000^2 )");
    EXPECT_EQ(c->m_strScriptPrelude, "");
    EXPECT_EQ(c->m_strScriptBoundary, "");
    // A body takes no border label and is no source.
    EXPECT_EQ(context.m_nNextBorderLabel, 3);
    EXPECT_EQ(context.m_nSourceCount, 0);
}

TEST_F(CircleTest, HalfDiscScriptIsExact) {
    auto c = Make(CWaveCircle::kShapeSemi, 2, 1.5, 0.5);
    c->m_dRefraction = 1.33;
    ASSERT_TRUE(Prepare(*c));
    EXPECT_EQ(c->m_strScriptBorder,
              "border(0,0.000000-pi/2,0.000000+pi/2,33){x:=2.000000+(0.500000)*cos(t); "
              "y:=1.500000+(0.500000)*sin(t)};\n\t"
              "border(0,0,1,22){x:=2.000000+(0.000000)*t; y:=2.000000+(-1.000000)*t};\n\t");
    EXPECT_EQ(c->m_strScriptPrelude,
              "temp=acos(((x-(2.000000))*(1.000000)+(y-(1.500000))*(0.000000))/"
              "sqrt((x-(2.000000))*(x-(2.000000))+(y-(1.500000))*(y-(1.500000))));\n\t");
    EXPECT_EQ(c->m_strScriptCoef,
              "-(1-1*1.330000)*one( ((x-(2.000000))*(x-(2.000000))+(y-(1.500000))*"
              "(y-(1.500000))<0.500000^2) and (temp<pi/2) )");
    EXPECT_EQ(c->m_strScriptBoundary, "");
}

TEST_F(CircleTest, QuarterDiscScriptIsExact) {
    auto c = Make(CWaveCircle::kShapeQuarter, 2, 1.5, 0.5);
    ASSERT_TRUE(Prepare(*c));
    // The rim point at 90 degrees lies a hair right of the centre (the shortened half pi),
    // so the step back to the centre prints as -0.000000.
    EXPECT_EQ(c->m_strScriptBorder,
              "border(0,0.000000,0.000000+pi/2,22){x:=2.000000+0.500000*cos(t); "
              "y:=1.500000+0.500000*sin(t)};\n\t"
              "border(0,0,1,11){x:=2.000000+(-0.000000)*t; y:=2.000000+(-0.500000)*t};\n\t"
              "border(0,0,1,11){x:=2.000000+(0.500000)*t; y:=1.500000+(0.000000)*t};\n\t");
    EXPECT_EQ(c->m_strScriptPrelude,
              "temp=acos(((x-(2.000000))*(0.707107)+(y-(1.500000))*(0.707107))/"
              "sqrt((x-(2.000000))*(x-(2.000000))+(y-(1.500000))*(y-(1.500000))));\n\t");
    EXPECT_EQ(c->m_strScriptCoef,
              "-(1-1*1.500000)*one( ((x-(2.000000))*(x-(2.000000))+(y-(1.500000))*"
              "(y-(1.500000))<0.500000^2) and (temp<pi/4) )");
}

TEST_F(CircleTest, RotatedHalfDiscRunsItsDiameterFromTheSecondRimPointToTheFirst) {
    // At 90 degrees the half disc covers the upper half: B is the left rim point, A the right.
    auto c = Make(CWaveCircle::kShapeSemi, 2, 1.5, 0.5, 90);
    ASSERT_TRUE(Prepare(*c));
    EXPECT_NE(c->m_strScriptBorder.find("border(0,1.570796-pi/2,1.570796+pi/2,33)"),
              std::string::npos)
        << c->m_strScriptBorder;
    // The rim point at 180 degrees lies a hair above the centre line, so the diameter's
    // y step prints as -0.000000.
    EXPECT_NE(c->m_strScriptBorder.find("border(0,0,1,22){x:=1.500000+(1.000000)*t; "
                                        "y:=1.500000+(-0.000000)*t};"),
              std::string::npos)
        << c->m_strScriptBorder;
    EXPECT_NE(c->m_strScriptPrelude.find("*(0.000000)+(y-(1.500000))*(1.000000))"),
              std::string::npos)
        << c->m_strScriptPrelude;
}

struct PointCountCase {
    int shape;
    double radius; // in units of h = 0.0625 m
    std::vector<std::string> pieces;
};

class CirclePointCount : public CircleTest, public ::testing::WithParamInterface<PointCountCase> {};

TEST_P(CirclePointCount, FollowsTheRadiusInMeshSteps) {
    const PointCountCase& p = GetParam();
    context.m_dMeshStep = 0.0625; // exact in binary, so R / h is exact
    auto c = Make(p.shape, 2, 1.5, p.radius * 0.0625);
    ASSERT_TRUE(Prepare(*c));
    for (const std::string& piece : p.pieces)
        EXPECT_NE(c->m_strScriptBorder.find(piece), std::string::npos)
            << "missing " << piece << " in " << c->m_strScriptBorder;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CirclePointCount,
    ::testing::Values(PointCountCase{CWaveCircle::kShapeFull, 3, {"2*pi,66)"}},
                      PointCountCase{CWaveCircle::kShapeFull, 10.5, {"2*pi,66)"}},
                      PointCountCase{CWaveCircle::kShapeFull, 11, {"2*pi,66)"}},
                      PointCountCase{CWaveCircle::kShapeFull, 12.9, {"2*pi,72)"}},
                      PointCountCase{CWaveCircle::kShapeFull, 20, {"2*pi,120)"}},
                      PointCountCase{
                          CWaveCircle::kShapeSemi, 20, {"+pi/2,60)", "border(0,0,1,40)"}},
                      PointCountCase{CWaveCircle::kShapeSemi, 4, {"+pi/2,33)", "border(0,0,1,22)"}},
                      PointCountCase{CWaveCircle::kShapeQuarter,
                                     20,
                                     {"+pi/2,40)", "border(0,0,1,20){x:=2.000000+(-0.000000)",
                                      "border(0,0,1,20){x:=2.000000+(1.250000)"}}));

TEST_F(CircleTest, InvalidCircleContributesNothing) {
    auto c = Make(CWaveCircle::kShapeSemi, 2, 1.5, 0.5);
    c->m_bValid = false;
    EXPECT_TRUE(Prepare(*c));
    EXPECT_EQ(c->m_strScriptBorder + c->m_strScriptCoef + c->m_strScriptPrelude, "");
}

TEST_F(CircleTest, ResetRunEmptiesTheScript) {
    auto c = Make(CWaveCircle::kShapeSemi, 2, 1.5, 0.5);
    ASSERT_TRUE(Prepare(*c));
    c->ResetRun();
    EXPECT_EQ(c->m_strScriptBorder + c->m_strScriptCoef + c->m_strScriptPrelude, "");
}

struct HitCase {
    int shape;
    double angleDeg;
    double dirDeg; // direction of the click from the centre
    double dist;   // pixels from the centre
    bool hit;
};

class CircleHit : public CircleTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(CircleHit, TestsTheDiscAndItsSector) {
    const HitCase& p = GetParam();
    auto c = Make(p.shape, 2, 1.5, 1.0, p.angleDeg); // 100 pixels
    EXPECT_EQ(c->HitTest(At(*c, p.dirDeg, p.dist), false) != 0, p.hit)
        << "direction " << p.dirDeg << " distance " << p.dist;
}

INSTANTIATE_TEST_SUITE_P(Sectors, CircleHit,
                         ::testing::Values(
                             // A full disc: everything within the radius, the rim included.
                             HitCase{CWaveCircle::kShapeFull, 0, 200, 100, true},
                             HitCase{CWaveCircle::kShapeFull, 0, 0, 100, true},
                             HitCase{CWaveCircle::kShapeFull, 0, 0, 101, false},
                             // A half disc facing +x: its sector crosses direction 0.
                             HitCase{CWaveCircle::kShapeSemi, 0, 315, 50, true},
                             HitCase{CWaveCircle::kShapeSemi, 0, 45, 50, true},
                             HitCase{CWaveCircle::kShapeSemi, 0, 135, 50, false},
                             HitCase{CWaveCircle::kShapeSemi, 0, 225, 50, false},
                             HitCase{CWaveCircle::kShapeSemi, 0, 315, 120, false},
                             // A half disc facing -y.
                             HitCase{CWaveCircle::kShapeSemi, 270, 200, 50, true},
                             HitCase{CWaveCircle::kShapeSemi, 270, 90, 50, false},
                             // A quarter disc at 270 degrees covers 270 to 360.
                             HitCase{CWaveCircle::kShapeQuarter, 270, 300, 50, true},
                             HitCase{CWaveCircle::kShapeQuarter, 270, 10, 50, false},
                             HitCase{CWaveCircle::kShapeQuarter, 270, 250, 50, false},
                             // A quarter disc at 315 degrees covers 315 to 45, across direction 0.
                             HitCase{CWaveCircle::kShapeQuarter, 315, 10, 50, true},
                             HitCase{CWaveCircle::kShapeQuarter, 315, 340, 50, true},
                             HitCase{CWaveCircle::kShapeQuarter, 315, 60, 50, false}));

TEST_F(CircleTest, SelectedHitTestFindsTheHandles) {
    auto c = Make(CWaveCircle::kShapeFull, 2, 1.5, 1.0);
    // Full disc handles: top, right, bottom, left of the centre (200, 150).
    EXPECT_EQ(c->HitTest({200, 50}, true), 1);
    EXPECT_EQ(c->HitTest({302, 152}, true), 2);
    EXPECT_EQ(c->HitTest({200, 250}, true), 3);
    EXPECT_EQ(c->HitTest({97, 147}, true), 4);
    EXPECT_EQ(c->HitTest({200, 150}, true), 0);
}

TEST_F(CircleTest, HandlesFollowTheShape) {
    auto full = Make(CWaveCircle::kShapeFull, 2, 1.5, 1.0);
    EXPECT_EQ(full->GetHandleCount(), 4);
    EXPECT_EQ(full->GetHandle(1), CPoint(200, 50));
    EXPECT_EQ(full->GetHandle(2), CPoint(300, 150));
    EXPECT_EQ(full->GetHandle(3), CPoint(200, 250));
    EXPECT_EQ(full->GetHandle(4), CPoint(100, 150));
    EXPECT_EQ(full->GetHandle(5), CPoint(0, 0));

    auto semi = Make(CWaveCircle::kShapeSemi, 2, 1.5, 1.0);
    EXPECT_EQ(semi->GetHandleCount(), 3);
    EXPECT_EQ(semi->GetHandle(1), CPoint(200, 250)); // rim at -90
    EXPECT_EQ(semi->GetHandle(2), CPoint(300, 150)); // rim at 0
    EXPECT_EQ(semi->GetHandle(3), CPoint(200, 50));  // rim at +90

    auto quarter = Make(CWaveCircle::kShapeQuarter, 2, 1.5, 1.0);
    EXPECT_EQ(quarter->GetHandleCount(), 3);
    EXPECT_EQ(quarter->GetHandle(1), CPoint(300, 150));
    EXPECT_EQ(quarter->GetHandle(2), CPoint(200, 50));
    EXPECT_EQ(quarter->GetHandle(3), CPoint(200, 150));
}

struct CursorCase {
    int shape;
    double angleDeg;
    int handle;
    HandleCursor cursor;
};

class CircleCursor : public CircleTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CircleCursor, FollowsTheHandleDirection) {
    const CursorCase& p = GetParam();
    auto c = Make(p.shape, 2, 1.5, 1.0, p.angleDeg);
    EXPECT_EQ(c->GetHandleCursor(p.handle), p.cursor) << "handle " << p.handle;
}

INSTANTIATE_TEST_SUITE_P(
    Handles, CircleCursor,
    ::testing::Values(CursorCase{CWaveCircle::kShapeFull, 0, 1, HandleCursor::SizeNS},
                      CursorCase{CWaveCircle::kShapeFull, 0, 2, HandleCursor::SizeWE},
                      CursorCase{CWaveCircle::kShapeFull, 0, 3, HandleCursor::SizeNS},
                      CursorCase{CWaveCircle::kShapeFull, 0, 4, HandleCursor::SizeWE},
                      // Half disc facing +x: rims below, right, above.
                      CursorCase{CWaveCircle::kShapeSemi, 0, 1, HandleCursor::SizeNS},
                      CursorCase{CWaveCircle::kShapeSemi, 0, 2, HandleCursor::SizeWE},
                      CursorCase{CWaveCircle::kShapeSemi, 0, 3, HandleCursor::SizeNS},
                      // Half disc at 45 degrees: rims at -45 (lower right), 45 (upper right), 135.
                      CursorCase{CWaveCircle::kShapeSemi, 45, 1, HandleCursor::SizeNWSE},
                      CursorCase{CWaveCircle::kShapeSemi, 45, 2, HandleCursor::SizeNESW},
                      CursorCase{CWaveCircle::kShapeSemi, 45, 3, HandleCursor::SizeNWSE},
                      // Half disc at 180: rim at 270 (below), 90 (above), 180 (left).
                      CursorCase{CWaveCircle::kShapeSemi, 180, 2, HandleCursor::SizeWE},
                      // Quarter disc at 120 degrees: rims at 120 (upper left) and 210 (lower left).
                      CursorCase{CWaveCircle::kShapeQuarter, 120, 1, HandleCursor::SizeNWSE},
                      CursorCase{CWaveCircle::kShapeQuarter, 120, 2, HandleCursor::SizeNESW},
                      CursorCase{CWaveCircle::kShapeQuarter, 120, 3, HandleCursor::SizeAll}));

struct MoveCase {
    CSize delta;
    bool accepted;
};

class CircleMove : public CircleTest, public ::testing::WithParamInterface<MoveCase> {};

// A full disc of radius 100 pixels at (200, 150) spans (100, 50)-(300, 250); its top-left and
// bottom-right corners must stay in the Workbench rectangle (0, 0)-(400, 300), whose right and
// bottom edges lie outside it.
TEST_P(CircleMove, KeepsTheBoundingCornersOnTheWorkbench) {
    const MoveCase& p = GetParam();
    auto c = Make(CWaveCircle::kShapeFull, 2, 1.5, 1.0);
    EXPECT_EQ(c->MoveBy(p.delta), p.accepted);
    const CVector2 expected =
        p.accepted ? CVector2(2 + p.delta.cx / 100.0, 1.5 - p.delta.cy / 100.0) : CVector2(2, 1.5);
    EXPECT_NEAR(c->m_vPos.x, expected.x, 1e-12);
    EXPECT_NEAR(c->m_vPos.y, expected.y, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Deltas, CircleMove,
                         ::testing::Values(MoveCase{{99, 0}, true}, MoveCase{{100, 0}, false},
                                           MoveCase{{-100, 0}, true}, MoveCase{{-101, 0}, false},
                                           MoveCase{{0, -50}, true}, MoveCase{{0, -51}, false},
                                           MoveCase{{0, 49}, true}, MoveCase{{0, 50}, false},
                                           MoveCase{{-30, 20}, true}));

TEST_F(CircleTest, CheckInWorkbenchUsesTheDevicePicture) {
    CVector2 vMin;
    CVector2 vMax;
    view.GetWorldExtent(vMin, vMax);

    // Touching the left edge is allowed (left edge inclusive).
    auto touching = Make(CWaveCircle::kShapeFull, 0.5, 1.5, 0.5);
    EXPECT_TRUE(Check(*touching, vMin, vMax));

    // A half disc facing +x near the left edge: only its rim points span the rectangle.
    auto half = Make(CWaveCircle::kShapeSemi, 0.1, 1.5, 0.5);
    EXPECT_TRUE(Check(*half, vMin, vMax));
    EXPECT_TRUE(messages.messages.empty());

    // A pixel across the edge fails with a message and turns the name on.
    auto over = Make(CWaveCircle::kShapeFull, 0.5, 1.5, 0.51);
    EXPECT_FALSE(Check(*over, vMin, vMax));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0], "'Circle1' is outside the Workbench!");
    EXPECT_TRUE(over->m_bShowName);

    // Touching the bottom edge is not allowed (bottom edge exclusive).
    auto bottom = Make(CWaveCircle::kShapeFull, 2, 0.5, 0.5);
    EXPECT_FALSE(Check(*bottom, vMin, vMax));

    auto invalid = Make(CWaveCircle::kShapeFull, 0, 0, 2);
    invalid->m_bValid = false;
    EXPECT_TRUE(Check(*invalid, vMin, vMax));
}

TEST_F(CircleTest, CreateFromPointsTakesTheLargerOffsetAsRadius) {
    CWaveCircle c;
    ASSERT_TRUE(c.CreateFromPoints(&view, {100, 200}, {130, 240}));
    EXPECT_EQ(c.m_pView, &view);
    EXPECT_NEAR(c.m_vPos.x, 1.0, 1e-12);
    EXPECT_NEAR(c.m_vPos.y, 1.0, 1e-12);
    EXPECT_NEAR(c.m_dRadius, 0.4, 1e-12);
    EXPECT_EQ(c.m_nShape, CWaveCircle::kShapeFull);
}

TEST_F(CircleTest, FullDiscHandlesResizeAlongTheirAxis) {
    auto c = Make(CWaveCircle::kShapeFull, 2, 1.5, 1.0);
    ASSERT_TRUE(c->MoveHandleTo(2, {350, 170})); // right handle: only x counts
    EXPECT_NEAR(c->m_dRadius, 1.5, 1e-12);
    EXPECT_NEAR(c->m_vPos.x, 2, 1e-12);
    EXPECT_NEAR(c->m_vPos.y, 1.5, 1e-12);

    ASSERT_TRUE(c->MoveHandleTo(1, {190, 120})); // top handle: only y counts
    EXPECT_NEAR(c->m_dRadius, 0.3, 1e-12);

    ASSERT_TRUE(c->MoveHandleTo(4, {200, 10})); // on the centre's column: no change
    EXPECT_NEAR(c->m_dRadius, 0.3, 1e-12);

    EXPECT_FALSE(c->MoveHandleTo(2, {450, 150})); // off the Workbench
    EXPECT_NEAR(c->m_dRadius, 0.3, 1e-12);
}

TEST_F(CircleTest, HalfDiscHandlesSetTheRadiusOnly) {
    auto c = Make(CWaveCircle::kShapeSemi, 2, 1.5, 1.0, 30);
    ASSERT_TRUE(c->MoveHandleTo(3, {200, 90})); // 0.6 m above the centre
    EXPECT_NEAR(c->m_dRadius, 0.6, 1e-12);
    EXPECT_NEAR(c->m_dAngle, 30 * kDegree, 1e-12);
    EXPECT_NEAR(c->m_vPos.x, 2, 1e-12);
}

TEST_F(CircleTest, QuarterCentreHandleMovesTheCentreAndReachesTheFartherRim) {
    auto c = Make(CWaveCircle::kShapeQuarter, 2, 1.5, 1.0); // rims (300, 150) and (200, 50)
    ASSERT_TRUE(c->MoveHandleTo(3, {250, 150}));
    EXPECT_NEAR(c->m_vPos.x, 2.5, 1e-12);
    EXPECT_NEAR(c->m_vPos.y, 1.5, 1e-12);
    EXPECT_NEAR(c->m_dRadius, std::sqrt(0.5 * 0.5 + 1.0), 1e-9);

    ASSERT_TRUE(c->MoveHandleTo(1, {250, 100}));
    EXPECT_NEAR(c->m_dRadius, 0.5, 1e-12);
}

TEST_F(CircleTest, SetGeometryRefusesBadValuesAndNormalisesTheAngle) {
    auto c = Make(CWaveCircle::kShapeFull, 2, 1.5, 1.0);
    EXPECT_FALSE(c->SetGeometry({1, 1}, -0.1, 0, 0));
    EXPECT_FALSE(c->SetGeometry({1, 1}, 0.5, 3, 0));
    EXPECT_EQ(c->m_vPos, CVector2(2, 1.5));
    EXPECT_EQ(c->GetHandleCount(), 4);

    ASSERT_TRUE(c->SetGeometry({1, 1}, 0.5, CWaveCircle::kShapeSemi, -0.5));
    EXPECT_EQ(c->GetHandleCount(), 3);
    EXPECT_NEAR(c->m_dAngle, 5.783185307, 1e-12);
}

TEST_F(CircleTest, IntersectsRectUsesTheShapeBounds) {
    // A quarter disc at 0 degrees spans (200, 50)-(300, 150): nothing left of its centre.
    auto c = Make(CWaveCircle::kShapeQuarter, 2, 1.5, 1.0);
    EXPECT_TRUE(c->IntersectsRect({250, 100, 260, 110}));
    EXPECT_FALSE(c->IntersectsRect({150, 100, 190, 110}));
    EXPECT_FALSE(c->IntersectsRect({210, 160, 260, 200}));
}

struct DrawCase {
    int shape;
    int runState;
    bool valid;
    std::vector<std::string> shapeCalls; // between selecting and restoring pen and brush
    bool drawn = true;
};

class CircleDraw : public CircleTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(CircleDraw, DrawsFilledWhileEditingAndOutlinedWhileRunning) {
    const DrawCase& p = GetParam();
    auto c = Make(p.shape, 2, 1.5, 1.0);
    c->m_nColor = 3;
    c->m_bValid = p.valid;
    view.m_runState = static_cast<ViewRunState>(p.runState);
    RecordingCanvas dc;
    c->Draw(dc);
    std::vector<std::string> expected;
    if (p.drawn) {
        expected = {"SelectPen(Solid,1,#000000)", "SelectBrush(Solid,#00ff00)"};
        expected.insert(expected.end(), p.shapeCalls.begin(), p.shapeCalls.end());
        // The canvas's previous brush and pen come back.
        expected.push_back("SelectBrush(Solid,#ffffff)");
        expected.push_back("SelectPen(Solid,1,#000000)");
    }
    EXPECT_EQ(dc.calls, expected);
}

INSTANTIATE_TEST_SUITE_P(
    States, CircleDraw,
    ::testing::Values(
        DrawCase{CWaveCircle::kShapeFull, 0, true, {"Ellipse(100,50,300,250)"}},
        DrawCase{CWaveCircle::kShapeFull, 1, true, {"Arc(100,50,300,250;100,50;100,50)"}},
        DrawCase{CWaveCircle::kShapeSemi, 0, true, {"Pie(100,50,301,251;200,250;200,50)"}},
        DrawCase{CWaveCircle::kShapeQuarter,
                 2,
                 true,
                 {"Arc(100,50,301,251;300,150;200,50)", "MoveTo(300,150)", "LineTo(200,150)",
                  "LineTo(200,50)"}},
        // An invalid body is drawn while editing, and not at all while a run is shown.
        DrawCase{CWaveCircle::kShapeFull, 0, false, {"Ellipse(100,50,300,250)"}},
        DrawCase{CWaveCircle::kShapeFull, 1, false, {}, false}));

TEST_F(CircleTest, DrawShowsTheNameAndTheSelectionHandles) {
    auto c = Make(CWaveCircle::kShapeFull, 2, 1.5, 1.0);
    c->m_bShowName = true;
    c->m_bSelected = true;
    RecordingCanvas dc;
    c->Draw(dc);
    EXPECT_EQ(dc.CallsStartingWith("TextOut"),
              std::vector<std::string>{"TextOut(200,150,Circle1)"});
    EXPECT_EQ(dc.CallsStartingWith("InvertRect").size(), 4u);
    EXPECT_EQ(dc.calls.back(), "InvertRect(97,147,104,154)"); // the left handle, last
}

TEST_F(CircleTest, SerializeRoundTripKeepsEveryField) {
    auto c = Make(CWaveCircle::kShapeQuarter, 1.25, 2.5, 0.75, 200);
    c->m_dRefraction = 1.33;
    c->m_nSubstance = 1;
    c->m_nColor = 4;
    const std::vector<std::uint8_t> bytes = SaveObject(*c);

    // The own fields close the record: radius, refraction, reserved, substance, shape.
    ASSERT_GE(bytes.size(), 28u);
    CArchive tail(std::span<const std::uint8_t>(bytes).last(28), {});
    EXPECT_EQ(tail.ReadDouble(), 0.75);
    EXPECT_EQ(tail.ReadDouble(), 1.33);
    EXPECT_EQ(tail.ReadInt(), 0);
    EXPECT_EQ(tail.ReadInt(), 1);
    EXPECT_EQ(tail.ReadInt(), CWaveCircle::kShapeQuarter);

    auto loaded = LoadObject<CWaveCircle>(bytes);
    EXPECT_EQ(loaded->m_vPos, c->m_vPos);
    EXPECT_EQ(loaded->m_dAngle, c->m_dAngle);
    EXPECT_EQ(loaded->m_dRadius, 0.75);
    EXPECT_EQ(loaded->m_dRefraction, 1.33);
    EXPECT_EQ(loaded->m_nSubstance, 1);
    EXPECT_EQ(loaded->m_nShape, CWaveCircle::kShapeQuarter);
    EXPECT_EQ(loaded->m_nColor, 4);
    EXPECT_EQ(loaded->m_nType, 5);
    EXPECT_EQ(loaded->m_strName, "Circle1");
}

TEST_F(CircleTest, LoadingAnUnknownShapeIsRefused) {
    std::vector<std::uint8_t> bytes;
    CArchive out(bytes);
    WriteBaseRecord(out, 5);
    out.WriteDouble(0.5);
    out.WriteDouble(1.5);
    out.WriteInt(0);
    out.WriteInt(0);
    out.WriteInt(3);
    CArchive in(bytes, {});
    CWaveCircle c;
    EXPECT_THROW(c.Serialize(in), ArchiveError);
}

} // namespace
