/*
 * Exercises CWavePolygon end to end: triangulating outlines, building bodies from clicked points
 * or two rectangle corners, dragging vertex handles, rescaling and rotating, generating solver
 * script text, checking Workbench bounds, drawing, hit-testing and archive round trips. The three
 * free helpers check a triangulation by geometry alone: ShoelaceArea and InsideOutline describe
 * the outline, and ExpectExactCover compares triangle areas and samples a grid against them.
 * PolygonTest adds a default body and helpers on top of ObjectsTest, whose view, context, messages
 * and Prepare/Check helpers the tests use. Device pixels and world metres are linked through that
 * view. The pairing of kWorldL with kDeviceL implies device x = 100·wx and device y = 300 −
 * 100·wy, and the worked numbers below use that mapping.
 */
#include "objects/wavepolygon.h"

#include "model/recordingcanvas.h"
#include "objects/objects_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Triangle = CWavePolygon::Triangle;

// Returns the signed area: half the sum of cross products of each vertex with the next, wrapping
// the last back to the first. Its sign follows the winding, so callers that only need the size
// take fabs.
double ShoelaceArea(const std::vector<CVector2>& outline) {
    double twice = 0;
    for (std::size_t i = 0; i < outline.size(); ++i)
        twice += CVector2::Cross(outline[i], outline[(i + 1) % outline.size()]);
    return twice / 2;
}

// Even-odd ray casting: every edge that crosses the horizontal line through p to the right of p
// toggles the result.
bool InsideOutline(const std::vector<CVector2>& outline, CVector2 p) {
    bool inside = false;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const CVector2 a = outline[i];
        const CVector2 b = outline[j];
        // The strict > on both ends counts a vertex lying exactly on the ray once, not twice. The
        // straddle test also guarantees a.y != b.y, so the division never divides by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

/// The triangles must cover the outline exactly once: equal total area, and every sample
/// point (away from the triangle edges) inside the outline lies in exactly one triangle and
/// every point outside in none.
void ExpectExactCover(const std::vector<CVector2>& outline, const std::vector<Triangle>& tris) {
    // A simple n-gon cut by its own diagonals gives exactly n − 2 triangles, so any other count
    // fails at once.
    ASSERT_EQ(tris.size(), outline.size() - 2);
    double area = 0;
    for (const Triangle& t : tris) {
        // The index range is asserted before the indices are used to read outline below.
        for (const int index : t)
            ASSERT_TRUE(index >= 0 && index < static_cast<int>(outline.size()));
        // Each triangle's area is half the absolute cross product of two edges from its first
        // corner, so either winding counts as positive.
        area += std::fabs(
            CVector2::Cross(outline[t[1]] - outline[t[0]], outline[t[2]] - outline[t[0]]) / 2);
    }
    // Equal area alone could hide an overlap balanced by a gap, which is why the grid sampling
    // follows.
    EXPECT_NEAR(area, std::fabs(ShoelaceArea(outline)), 1e-9);

    // Bounding box of the outline. Samples extend 0.1 beyond it so that points outside the outline
    // are tested too.
    CVector2 lo(1e9, 1e9), hi(-1e9, -1e9);
    for (const CVector2& v : outline) {
        lo = CVector2(std::min(lo.x, v.x), std::min(lo.y, v.y));
        hi = CVector2(std::max(hi.x, v.x), std::max(hi.y, v.y));
    }
    int checked = 0;
    // A step of 0.05 with the odd offsets 0.0137 and 0.0291 keeps samples off the round
    // coordinates of the vertices. For the L shape, the box of 2 m plus margins gives about 44 ×
    // 44 samples.
    for (double x = lo.x - 0.1 + 0.0137; x < hi.x + 0.1; x += 0.05) {
        for (double y = lo.y - 0.1 + 0.0291; y < hi.y + 0.1; y += 0.05) {
            const CVector2 p(x, y);
            int covering = 0;
            bool nearEdge = false;
            for (const Triangle& t : tris) {
                const CVector2 a = outline[t[0]], b = outline[t[1]], c = outline[t[2]];
                const double s1 = CVector2::Cross(b - a, p - a);
                const double s2 = CVector2::Cross(c - b, p - b);
                const double s3 = CVector2::Cross(a - c, p - c);
                // The test is against each edge's infinite line, so a few points near an edge's
                // extension are skipped as well. That costs samples but never gives a false count.
                if (std::fabs(s1) < 1e-9 || std::fabs(s2) < 1e-9 || std::fabs(s3) < 1e-9)
                    nearEdge = true;
                // All three signs agree only strictly inside. Both sign patterns are accepted so
                // that triangles of either winding count.
                if ((s1 > 0 && s2 > 0 && s3 > 0) || (s1 < 0 && s2 < 0 && s3 < 0))
                    ++covering;
            }
            // Points on a shared diagonal would be counted by two triangles or by none, so they
            // are left out rather than judged.
            if (nearEdge)
                continue;
            ++checked;
            EXPECT_EQ(covering, InsideOutline(outline, p) ? 1 : 0) << "at " << x << ", " << y;
        }
    }
    // Guards against the edge skipping or a degenerate box leaving too few points for the check to
    // mean anything.
    EXPECT_GT(checked, 1000);
}

/// An L of 2 by 2 m with a 1 by 1 m notch at the upper right, counter-clockwise in the world.
const std::vector<CVector2> kWorldL = {{0.5, 0.5}, {2.5, 0.5}, {2.5, 1.5},
                                       {1.5, 1.5}, {1.5, 2.5}, {0.5, 2.5}};
/// The same outline in device pixels of the default view (clockwise on the screen).
const std::vector<CPoint> kDeviceL = {{50, 250},  {250, 250}, {250, 150},
                                      {150, 150}, {150, 50},  {50, 50}};

// Each TEST_F gets a fresh fixture, so body and the inherited view start from defaults in every
// test.
class PolygonTest : public ObjectsTest {
protected:
    /// The world corners of the body.
    std::vector<CVector2> WorldOutline(const CWavePolygon& body) const {
        std::vector<CVector2> outline;
        for (const CVector2& v : body.m_pVertices)
            outline.push_back(body.LocalToWorld(v));
        return outline;
    }

    static void ExpectNear(CVector2 actual, CVector2 expected, double tolerance = 1e-9) {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
    }

    /// A body with its vertices given directly in world coordinates (reference point 0).
    void SetOutline(const std::vector<CVector2>& vertices, const std::vector<Triangle>& tris) {
        body.m_pView = &view;
        body.m_strName = "Glass";
        // With m_vPos at the origin, local vertices equal world ones only while the body's angle
        // is 0.
        body.m_vPos = CVector2();
        body.m_nVertices = static_cast<int>(vertices.size());
        body.m_pVertices = vertices;
        // The triangles are stored as given, without triangulation or validation, so callers must
        // pass indices that match the vertices.
        body.m_pTriangles = tris;
    }

    CWavePolygon body;
};

TEST_F(PolygonTest, NewBodyHasTheDocumentedDefaults) {
    EXPECT_EQ(body.GetType(), kTypePolygon);
    EXPECT_STREQ(body.GetClassName(), "CWavePolygon");
    EXPECT_EQ(body.m_nColor, 7);
    EXPECT_EQ(body.m_nVertices, 0);
    EXPECT_EQ(body.m_nSubstance, 0);
    // This default refraction appears as 1.500000 in the coefficient string of the triangle script
    // test.
    EXPECT_EQ(body.m_dRefraction, 1.5);
    EXPECT_EQ(body.m_nReserved, 0);
}

TEST_F(PolygonTest, TriangulationCoversTheLShapeExactlyOnceInEitherOrientation) {
    // Every rotation of the start corner in both windings gives 12 runs, so the result cannot
    // depend on which corner comes first or on orientation.
    for (const bool reversed : {false, true}) {
        for (std::size_t first = 0; first < kWorldL.size(); ++first) {
            SCOPED_TRACE(testing::Message() << (reversed ? "clockwise" : "counter-clockwise")
                                            << ", starting at corner " << first);
            // These two statements rotate the list so that corner `first` leads, keeping the
            // cyclic order.
            std::vector<CVector2> outline(kWorldL.begin() + first, kWorldL.end());
            outline.insert(outline.end(), kWorldL.begin(), kWorldL.begin() + first);
            if (reversed)
                std::reverse(outline.begin(), outline.end());
            std::vector<Triangle> tris;
            ASSERT_TRUE(CWavePolygon::Triangulate(outline, tris));
            ExpectExactCover(outline, tris);
        }
    }
}

TEST_F(PolygonTest, TriangulationRefusesOutlinesWithoutAnOrientation) {
    std::vector<Triangle> tris;
    // A bow-tie: the corner angles add up to neither (n - 2) pi nor (n + 2) pi.
    EXPECT_FALSE(
        CWavePolygon::Triangulate(std::vector<CVector2>{{0, 0}, {1, 1}, {1, 0}, {0, 1}}, tris));
    // A refused outline leaves the output vector empty, so callers never see partial triangles.
    EXPECT_TRUE(tris.empty());
    // Two points cannot form an area and are refused as well.
    EXPECT_FALSE(CWavePolygon::Triangulate(std::vector<CVector2>{{0, 0}, {1, 1}}, tris));
}

TEST_F(PolygonTest, PolygonToolBuildsTheBodyAroundItsAreaCentroid) {
    for (const bool reversed : {false, true}) {
        // Clicks are clockwise on screen in kDeviceL order because the view flips y.
        SCOPED_TRACE(reversed ? "clicked counter-clockwise" : "clicked clockwise");
        std::vector<CPoint> clicks = kDeviceL;
        if (reversed)
            std::reverse(clicks.begin(), clicks.end());
        CWavePolygon created;
        ASSERT_TRUE(created.CreateFromPoints(&view, 6, clicks.data()));
        EXPECT_EQ(created.GetType(), kTypePolygon);
        EXPECT_EQ(created.m_pView, &view);
        EXPECT_EQ(created.m_nVertices, 6);
        // Bottom arm: 2 m^2 about (1.5, 1); upper arm: 1 m^2 about (1, 2).
        ExpectNear(created.m_vPos, CVector2(4.0 / 3, 4.0 / 3));
        const auto outline = WorldOutline(created);
        // Vertices stay in click order whichever way round they were clicked. Only the reference
        // point moves to the centroid.
        for (std::size_t i = 0; i < clicks.size(); ++i)
            ExpectNear(outline[i], view.DeviceToWorld(clicks[i]));
        ExpectExactCover(outline, created.m_pTriangles);

        EXPECT_NE(created.HitTest(CPoint(200, 200), false), 0); // in the lower arm
        EXPECT_NE(created.HitTest(CPoint(100, 100), false), 0); // in the upper arm
        EXPECT_EQ(created.HitTest(CPoint(200, 100), false), 0); // in the notch
        // World (3, 1), right of the L's bounding box.
        EXPECT_EQ(created.HitTest(CPoint(300, 200), false), 0);
    }
}

TEST_F(PolygonTest, IsSimplePolygonRefusesTouchingOrCrossingEdges) {
    struct Case {
        const char* name;
        std::vector<CPoint> points;
        bool simple;
    };
    const Case cases[] = {
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true},
        {"bow-tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, false},
        {"L shape", kDeviceL, true},
        {"concave arrow", {{0, 0}, {10, 0}, {5, 3}, {10, 10}, {0, 10}}, true},
        {"corner on an edge", {{0, 0}, {10, 0}, {10, 10}, {5, 0}}, false},
        {"spike back along an edge", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {0, 12}}, false},
        {"triangle", {{0, 0}, {10, 0}, {0, 10}}, true},
        {"two points", {{0, 0}, {10, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CWavePolygon::IsSimplePolygon(static_cast<int>(c.points.size()), c.points.data()),
                  c.simple);
    }
}

TEST_F(PolygonTest, VertexDragRebuildsTheBodyOnlyWhileTheOutlineStaysSimple) {
    const CPoint square[] = {{100, 200}, {200, 200}, {200, 100}, {100, 100}};
    ASSERT_TRUE(body.CreateFromPoints(&view, 4, square));
    const auto before = body.m_pVertices;
    const CVector2 posBefore = body.m_vPos;

    // Vertex 1 to the right of the square: its edge from vertex 4 would cross edge 2-3.
    EXPECT_TRUE(body.MoveHandleTo(1, CPoint(250, 150)));
    EXPECT_EQ(body.m_pVertices, before);
    EXPECT_EQ(body.m_vPos, posBefore);

    // Device (0, 250) is world (0, 0.5). A vertex exactly on x = 0 is refused, like the MoveBy in
    // a later test that would put an edge on 0.
    EXPECT_FALSE(body.MoveHandleTo(1, CPoint(0, 250))); // off the Workbench
    EXPECT_EQ(body.m_pVertices, before);

    // World (0.5, 0.5) pulls the corner down and left, which stays simple. Handle 2 proves that
    // the other vertices keep their place.
    EXPECT_TRUE(body.MoveHandleTo(1, CPoint(50, 250)));
    EXPECT_EQ(body.GetHandle(1), CPoint(50, 250));
    EXPECT_EQ(body.GetHandle(2), CPoint(200, 200));
    ExpectExactCover(WorldOutline(body), body.m_pTriangles);
}

TEST_F(PolygonTest, FailedRebuildKeepsTheBody) {
    const CPoint square[] = {{100, 200}, {200, 200}, {200, 100}, {100, 100}};
    ASSERT_TRUE(body.CreateFromPoints(&view, 4, square));
    const auto before = body.m_pVertices;
    const CPoint collinear[] = {{100, 100}, {200, 100}, {300, 100}};
    // Three collinear points enclose no area, so creation fails. The checks below show the earlier
    // square, with its two triangles, survives intact.
    EXPECT_FALSE(body.CreateFromPoints(&view, 3, collinear));
    EXPECT_EQ(body.m_nVertices, 4);
    EXPECT_EQ(body.m_pVertices, before);
    EXPECT_EQ(body.m_pTriangles.size(), 2u);
}

TEST_F(PolygonTest, RectangleToolCentresTheBody) {
    // Both diagonal orders of the same corners must produce an identical body.
    for (const auto& corners : {std::pair{CPoint(100, 200), CPoint(200, 100)},
                                std::pair{CPoint(200, 100), CPoint(100, 200)}}) {
        CWavePolygon rect;
        ASSERT_TRUE(rect.CreateRect(&view, corners.first, corners.second));
        EXPECT_EQ(rect.GetType(), kTypeRect);
        EXPECT_EQ(rect.m_nVertices, 4);
        EXPECT_EQ(rect.m_vPos, CVector2(1.5, 1.5));
        // The corners are normalised to start at the lower-left world corner and run
        // counter-clockwise, centred on m_vPos (1.5, 1.5).
        EXPECT_EQ(rect.m_pVertices,
                  (std::vector<CVector2>{{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}}));
        EXPECT_EQ(rect.m_pTriangles, (std::vector<Triangle>{{0, 1, 2}, {0, 2, 3}}));
        // Handles are 1-based: handle 3 is vertex 2, world (2, 2), device (200, 100).
        EXPECT_EQ(rect.GetHandle(3), CPoint(200, 100));
    }
}

TEST_F(PolygonTest, RectangleCornerDragWithinOnePixelOfTheOppositeCornerIsRefused) {
    struct Case {
        CPoint target; // handle 3 (vertex 2, at device (200, 100)); opposite at (100, 200)
        bool changes;
    };
    // Refused whenever the target's x is within 99..101 or its y within 199..201, one pixel of the
    // opposite corner on either axis. (300, 250) crosses past that corner and is still accepted.
    const Case cases[] = {
        {{101, 50}, false}, {{99, 50}, false},  {{150, 199}, false}, {{150, 201}, false},
        {{102, 50}, true},  {{150, 198}, true}, {{300, 250}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.x << "," << c.target.y);
        ASSERT_TRUE(body.CreateRect(&view, CPoint(100, 200), CPoint(200, 100)));
        // MoveHandleTo reports true even when the move is refused, so the outline is what tells
        // the cases apart.
        EXPECT_TRUE(body.MoveHandleTo(3, c.target));
        const auto outline = WorldOutline(body);
        ExpectNear(outline[0], CVector2(1, 1)); // the opposite corner stays
        if (c.changes) {
            ExpectNear(outline[2], view.DeviceToWorld(c.target));
            // The two neighbouring corners are rebuilt from the target and the fixed corner. For
            // (300, 250), world (3, 0.5), they become (3, 1) and (1, 0.5).
            ExpectNear(outline[1], CVector2(view.DeviceToWorld(c.target).x, 1));
            ExpectNear(outline[3], CVector2(1, view.DeviceToWorld(c.target).y));
            // The reference point is re-centred on the new diagonal's midpoint.
            ExpectNear(body.m_vPos, (outline[0] + outline[2]) / 2);
        } else {
            ExpectNear(outline[2], CVector2(2, 2));
        }
    }
}

TEST_F(PolygonTest, RotatedRectangleCornerDragKeepsTheOppositeCorner) {
    ASSERT_TRUE(body.CreateRect(&view, CPoint(100, 200), CPoint(200, 100)));
    // Width and height stay 1 m and the angle becomes a quarter turn. Local (−0.5, −0.5) turns to
    // (0.5, −0.5) and adds to (1.5, 1.5) to give (2, 1).
    ASSERT_TRUE(body.SetGeometry(CVector2(1.5, 1.5), 1, 1, 3.1415926535 / 2));
    const CVector2 opposite = WorldOutline(body)[0]; // (2, 1) after the quarter turn
    ExpectNear(opposite, CVector2(2, 1));
    const CPoint handle = body.GetHandle(3); // vertex 2 now at world (1, 2)
    EXPECT_EQ(handle, CPoint(100, 100));

    // Device (80, 60) is world (0.8, 2.4). The neighbouring corners follow the rotated axes, and
    // the zero dot product checks the sides stay perpendicular.
    EXPECT_TRUE(body.MoveHandleTo(3, CPoint(80, 60)));
    const auto outline = WorldOutline(body);
    ExpectNear(outline[0], opposite);
    ExpectNear(outline[2], CVector2(0.8, 2.4));
    EXPECT_NEAR(CVector2::Dot(outline[1] - outline[0], outline[3] - outline[0]), 0, 1e-9);
}

TEST_F(PolygonTest, SetGeometryScalesTheExtentAboutTheReferencePoint) {
    ASSERT_TRUE(body.CreateRect(&view, CPoint(100, 200), CPoint(300, 100))); // 2 by 1 m
    // Width and height are target extents, not factors: the 2 m width becomes 4, so x scales by 2
    // and y by 1.
    EXPECT_TRUE(body.SetGeometry(CVector2(2, 1.5), 4, 1, 0));
    EXPECT_EQ(body.m_pVertices,
              (std::vector<CVector2>{{-2, -0.5}, {2, -0.5}, {2, 0.5}, {-2, 0.5}}));
    EXPECT_EQ(body.m_vPos, CVector2(2, 1.5));

    // A negative width or height is refused, and neither position nor angle is touched.
    EXPECT_FALSE(body.SetGeometry(CVector2(1, 1), -1, 1, 1));
    EXPECT_FALSE(body.SetGeometry(CVector2(1, 1), 1, -0.5, 1));
    EXPECT_EQ(body.m_vPos, CVector2(2, 1.5));
    EXPECT_EQ(body.m_dAngle, 0.0);

    // Angles are normalised into [0, 2π), so −1 becomes 2π − 1.
    EXPECT_TRUE(body.SetGeometry(CVector2(2, 1.5), 4, 1, -1));
    EXPECT_NEAR(body.m_dAngle, 6.283185307 - 1, 1e-12);
}

TEST_F(PolygonTest, SetGeometryCannotStretchAnAxisWithoutExtent) {
    // Every vertex on the reference point's horizontal: no height to scale.
    SetOutline({{0, 0}, {1, 0}, {2, 0}}, {{0, 1, 2}});
    // A zero height cannot be stretched to 1. Asking for height 0, as below, is accepted.
    EXPECT_FALSE(body.SetGeometry(CVector2(1, 1), 2, 1, 0));
    EXPECT_EQ(body.m_pVertices, (std::vector<CVector2>{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_TRUE(body.SetGeometry(CVector2(1, 1), 4, 0, 0));
    // Scaling is about the reference point, not the centre: the extent 0..2 becomes 0..4, moving x
    // = 1 to 2.
    EXPECT_EQ(body.m_pVertices, (std::vector<CVector2>{{0, 0}, {2, 0}, {4, 0}}));
}

TEST_F(PolygonTest, TriangleScriptWritesEdgesBothWaysAndOneAreaTest) {
    SetOutline({{1, 1}, {2, 1}, {1, 2}}, {{0, 1, 2}});
    ASSERT_TRUE(Prepare(body));
    // Edges of 1 m get trunc(12.5) = 12 points, the diagonal trunc(17.7) = 17.
    EXPECT_EQ(body.m_strScriptBorder,
              "border(0,0,1,12) {x:=1.000000+(1.000000)*t; y:=1.000000+(0.000000)*t};\n\t"
              "border(0,0,1,12) {x:=2.000000+(-1.000000)*t; y:=1.000000+(0.000000)*t};\n\t"
              "border(0,0,1,17) {x:=2.000000+(-1.000000)*t; y:=1.000000+(1.000000)*t};\n\t"
              "border(0,0,1,17) {x:=1.000000+(1.000000)*t; y:=2.000000+(-1.000000)*t};\n\t"
              "border(0,0,1,12) {x:=1.000000+(0.000000)*t; y:=2.000000+(-1.000000)*t};\n\t"
              "border(0,0,1,12) {x:=1.000000+(0.000000)*t; y:=1.000000+(1.000000)*t};\n\t");
    // Each temp is twice the area of the triangle formed by (x, y) and one edge. Inside the
    // triangle the three sum to its own doubled area, 1 here.
    EXPECT_EQ(body.m_strScriptPrelude,
              "temp0=abs((1.000000-x)*(1.000000)+(x-(2.000000))*(1.000000)+"
              "(2.000000-(1.000000))*y);\n\t"
              "temp1=abs((2.000000-x)*(2.000000)+(x-(1.000000))*(1.000000)+"
              "(1.000000-(2.000000))*y);\n\t"
              "temp2=abs((1.000000-x)*(2.000000)+(x-(1.000000))*(1.000000)+"
              "(1.000000-(1.000000))*y);\n\t");
    // Sets the area test: |1 − temp0 − temp1 − temp2| below 0.0001 times the doubled area, which
    // holds only inside or on the triangle.
    EXPECT_EQ(body.m_strScriptCoef,
              "-(1-1*1.500000)*one((abs(1.000000-temp0-temp1-temp2)<0.0001*1.000000))");
    EXPECT_EQ(body.m_strScriptBoundary, "");
    EXPECT_EQ(context.m_nNextBorderLabel, 3);
    EXPECT_EQ(context.m_nSourceCount, 0);
}

TEST_F(PolygonTest, AreaTestsOfSeveralTrianglesAreJoinedWithOr) {
    ASSERT_TRUE(body.CreateFromPoints(&view, 6, kDeviceL.data()));
    body.m_dRefraction = 1.33;
    ASSERT_TRUE(Prepare(body));
    EXPECT_EQ(body.m_strScriptCoef.rfind("-(1-1*1.330000)*one((abs(", 0), 0u);
    // The L's four triangles join their area tests with three "or"s.
    EXPECT_EQ(CountOf(body.m_strScriptCoef, ")or("), 3);
    EXPECT_EQ(body.m_strScriptCoef.substr(body.m_strScriptCoef.size() - 2), "))");
    // Three temps per triangle numbered on from 0 without restarting, so the last is temp11. Six
    // edges give 12 border lines.
    EXPECT_EQ(CountOf(body.m_strScriptPrelude, "=abs("), 12);
    EXPECT_NE(body.m_strScriptPrelude.find("temp11=abs("), std::string::npos);
    EXPECT_EQ(CountOf(body.m_strScriptBorder, "border(0,0,1,"), 12);
}

TEST_F(PolygonTest, EdgePointCountsHaveAMinimumOfEleven) {
    context.m_dMeshStep = 0.1;
    // Long edges of 3.05 m (30.5 steps), short ones of 0.5 m (5 steps).
    SetOutline({{0.3, 1}, {3.35, 1}, {3.35, 1.5}, {0.3, 1.5}}, {{0, 1, 2}, {0, 2, 3}});
    ASSERT_TRUE(Prepare(body));
    EXPECT_EQ(CountOf(body.m_strScriptBorder, "border(0,0,1,30) "), 4);
    // A 0.5 m edge gives 5 points, raised to the minimum of 11.
    EXPECT_EQ(CountOf(body.m_strScriptBorder, "border(0,0,1,11) "), 4);
}

TEST_F(PolygonTest, InvalidBodyContributesNothing) {
    SetOutline({{1, 1}, {2, 1}, {1, 2}}, {{0, 1, 2}});
    body.m_bValid = false;
    // An invalid body still prepares successfully but writes no script text.
    EXPECT_TRUE(Prepare(body));
    EXPECT_EQ(body.m_strScriptBorder + body.m_strScriptCoef + body.m_strScriptPrelude, "");
}

TEST_F(PolygonTest, MovesAndChecksUseTheRotatedBoundingBox) {
    ASSERT_TRUE(body.CreateRect(&view, CPoint(100, 200), CPoint(200, 100)));
    // One pixel is 0.01 m, so −100 px would put the left edge at x = 0, which is refused with no
    // move. −99 px and +50 px give (1.5 − 0.99, 1.5 − 0.5) = (0.51, 1.0).
    EXPECT_FALSE(body.MoveBy(CSize(-100, 0)));
    EXPECT_EQ(body.m_vPos, CVector2(1.5, 1.5));
    EXPECT_TRUE(body.MoveBy(CSize(-99, 50)));
    ExpectNear(body.m_vPos, CVector2(0.51, 1.0));

    struct Case {
        double x, degrees;
        bool inside;
    };
    // A 1 m square reaches 0.5 m from its centre, 0.707 m when turned by 45 degrees.
    for (const Case c : {Case{0.75, 0, true}, Case{0.75, 45, true}, Case{0.7, 0, true},
                         Case{0.7, 45, false}, Case{3.5, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.x << " at " << c.degrees);
        // Cleared before each case so that only this case's warning is compared.
        messages.messages.clear();
        body.m_strName = "Rect1";
        body.m_vPos = CVector2(c.x, 1.5);
        body.m_dAngle = c.degrees * 3.1415926535 / 180;
        EXPECT_EQ(Check(body, CVector2(0, 0), CVector2(4, 3)), c.inside);
        if (!c.inside) {
            EXPECT_EQ(messages.messages,
                      std::vector<std::string>{"'Rect1' is outside the Workbench!"});
        }
    }
    // An invalid body passes the check whatever its position.
    body.m_bValid = false;
    EXPECT_TRUE(Check(body, CVector2(0, 0), CVector2(4, 3)));
}

TEST_F(PolygonTest, IntersectsRectUsesTheDeviceBounds) {
    ASSERT_TRUE(body.CreateRect(&view, CPoint(100, 200), CPoint(200, 100)));
    EXPECT_TRUE(body.IntersectsRect(CRect(150, 150, 160, 160)));
    // The body covers device (100, 100) to (200, 200). A one-pixel overlap counts, while
    // rectangles that only touch at x = 200 or x = 100 do not.
    EXPECT_TRUE(body.IntersectsRect(CRect(0, 0, 101, 101)));
    EXPECT_FALSE(body.IntersectsRect(CRect(200, 0, 300, 300)));
    EXPECT_FALSE(body.IntersectsRect(CRect(0, 0, 100, 300)));
}

TEST_F(PolygonTest, DrawsFilledWhileEditingAndOnlyTheOutlineWhileRunning) {
    ASSERT_TRUE(body.CreateRect(&view, CPoint(100, 200), CPoint(200, 100)));
    body.m_nColor = 2;
    RecordingCanvas dc;
    const Pen callerPen{Pen::Style::Dot, 3, Rgb(1, 2, 3)};
    const Brush callerBrush{Brush::Style::Null, Rgb(4, 5, 6)};
    dc.SelectPen(callerPen);
    dc.SelectBrush(callerBrush);
    dc.Clear();
    body.Draw(dc);
    // The body selects its own pen and brush, draws, and then reselects the caller's pen and
    // brush.
    EXPECT_EQ(dc.calls,
              (std::vector<std::string>{"SelectPen(Solid,1,#000000)", "SelectBrush(Solid,#00ffff)",
                                        "Polygon(100,200 200,200 200,100 100,100)",
                                        "SelectPen(Dot,3,#010203)", "SelectBrush(Null,#040506)"}));

    view.m_runState = kRunning;
    body.m_bShowName = true;
    body.m_strName = "Rect1";
    dc.Clear();
    body.Draw(dc);
    // While running, the outline is drawn open and then closed with MoveTo/LineTo. The shown name
    // is written transparently at the device centre (150, 150).
    EXPECT_EQ(dc.calls,
              (std::vector<std::string>{
                  "SelectPen(Solid,1,#000000)", "SelectBrush(Solid,#00ffff)",
                  "Polyline(100,200 200,200 200,100 100,100)", "MoveTo(100,100)", "LineTo(100,200)",
                  "SetBackgroundTransparent(1)", "SetTextColour(#000000)", "TextOut(150,150,Rect1)",
                  "SelectPen(Dot,3,#010203)", "SelectBrush(Null,#040506)"}));

    body.m_bValid = false;
    dc.Clear();
    body.Draw(dc);
    // An invalid body issues no calls at all, not even pen or brush selection.
    EXPECT_TRUE(dc.calls.empty());
}

TEST_F(PolygonTest, HandlesAreTheVertices) {
    ASSERT_TRUE(body.CreateFromPoints(&view, 6, kDeviceL.data()));
    EXPECT_EQ(body.GetHandleCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(body.GetHandle(i + 1), kDeviceL[i]);
    // An out-of-range handle index yields (0, 0).
    EXPECT_EQ(body.GetHandle(7), CPoint(0, 0));
    // (152, 48) lies near kDeviceL[4], which is handle 5. An interior point is not a handle when
    // handles are hit-tested.
    EXPECT_EQ(body.HitTest(CPoint(152, 48), true), 5);
    EXPECT_EQ(body.HitTest(CPoint(100, 100), true), 0);
}

TEST_F(PolygonTest, SerializeRoundTripKeepsVerticesAndTriangles) {
    ASSERT_TRUE(body.CreateFromPoints(&view, 6, kDeviceL.data()));
    body.m_strName = "Polygon1";
    body.m_dAngle = 0.5;
    body.m_nSubstance = 1;
    body.m_dRefraction = 1.33;
    const auto copy = LoadObject<CWavePolygon>(SaveObject(body));
    EXPECT_EQ(copy->m_strName, "Polygon1");
    EXPECT_EQ(copy->m_nType, kTypePolygon);
    EXPECT_EQ(copy->m_vPos, body.m_vPos);
    EXPECT_EQ(copy->m_dAngle, 0.5);
    EXPECT_EQ(copy->m_nVertices, 6);
    EXPECT_EQ(copy->m_pVertices, body.m_pVertices);
    EXPECT_EQ(copy->m_pTriangles, body.m_pTriangles);
    EXPECT_EQ(copy->m_nReserved, 0);
    EXPECT_EQ(copy->m_nSubstance, 1);
    EXPECT_EQ(copy->m_dRefraction, 1.33);

    ASSERT_TRUE(body.CreateRect(&view, CPoint(100, 200), CPoint(300, 100)));
    const auto rect = LoadObject<CWavePolygon>(SaveObject(body));
    EXPECT_EQ(rect->m_nType, kTypeRect);
    EXPECT_EQ(rect->m_pVertices, body.m_pVertices);
    // The loaded copy is given the view before HitTest, which maps device (250, 150) to world
    // (2.5, 1.5) inside the 1..3 by 1..2 rectangle.
    rect->m_pView = &view;
    EXPECT_NE(rect->HitTest(CPoint(250, 150), false), 0);
}

TEST_F(PolygonTest, LoadingRefusesRecordsThatCannotDescribeABody) {
    struct Case {
        const char* name;
        int type;
        int count;    // the saved n
        int vertices; // vertices actually written
        std::vector<Triangle> triangles;
    };
    const Case cases[] = {
        {"two vertices", kTypePolygon, 2, 2, {}},
        {"negative count", kTypePolygon, -4, 0, {}},
        {"count beyond the data", kTypePolygon, 100000, 3, {{0, 1, 2}}},
        {"index past the end", kTypePolygon, 3, 3, {{0, 1, 3}}},
        {"negative index", kTypePolygon, 3, 3, {{-1, 1, 2}}},
        {"rectangle of three", kTypeRect, 3, 3, {{0, 1, 2}}},
        {"foreign type code", kTypeSphere, 3, 3, {{0, 1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes;
        {
            CArchive out(bytes);
            WriteBaseRecord(out, c.type);
            out.WriteInt(c.count);
            for (int i = 0; i < c.vertices; ++i)
                out.WriteVector(CVector2(i, i * i));
            for (const Triangle& t : c.triangles)
                for (const int index : t)
                    out.WriteInt(index);
            // Two ints and a double fill the trailing fields after the triangles.
            out.WriteInt(0);
            out.WriteInt(0);
            out.WriteDouble(1.5);
        }
        CArchive in(bytes, [](std::string_view) { return std::unique_ptr<CWaveObj>(); });
        CWavePolygon loaded;
        // Every record must throw, and the target must keep no vertices and no count afterwards.
        EXPECT_THROW(loaded.Serialize(in), ArchiveError);
        EXPECT_EQ(loaded.m_nVertices, 0);
        EXPECT_TRUE(loaded.m_pVertices.empty());
    }
}

} // namespace
