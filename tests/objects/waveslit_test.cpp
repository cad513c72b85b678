/*
 * Tests the slit object: a straight barrier between two ends, with m_nSlits openings of
 * m_dSlitWidth, inner walls of m_dSlitDistance between the openings, and two equal end walls that
 * take the rest of the length. The tests follow a slit from its geometry (SetGeometry, creation,
 * and handle drags that respace the walls) to its device wall points, then to the border and
 * boundary script text that Prepare writes into the shared script context, and on to drawing, hit
 * testing and archive loading. SetUp attaches the fixture's slit to the view and names it, and
 * PlaceSingle builds the one-opening layout the script tests share.
 */
#include "objects/waveslit.h"

#include "model/recordingcanvas.h"
#include "objects/objects_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class SlitTest : public ObjectsTest {
protected:
    // Every test starts with the slit attached to the view, so device conversions work without a
    // creation call.
    void SetUp() override {
        ObjectsTest::SetUp();
        slit.m_pView = &view;
        slit.m_strName = "Slit1";
    }

    /// One opening of 0.2 m in a horizontal barrier of 1 m from (2.5, 1.5) to (1.5, 1.5).
    void PlaceSingle() {
        ASSERT_TRUE(slit.SetGeometry(CVector2(2, 1.5), 1.0, 1, 0.2, 0.06, 0));
        context.m_dMeshStep = 0.07; // walls of 0.4 m get trunc(5.7) = 5 points
    }

    // The same slit is used for every step of a test, so loops set each field they vary on every
    // pass.
    CWaveSlit slit;
};

TEST_F(SlitTest, NewSlitHasTheDocumentedDefaults) {
    CWaveSlit fresh;
    EXPECT_EQ(fresh.GetType(), kTypeSlit);
    EXPECT_STREQ(fresh.GetClassName(), "CWaveSlit");
    // Two openings make three walls, and each wall has a start and an end point: 2 * 2 + 2 = 6.
    EXPECT_EQ(fresh.m_nSlits, 2);
    EXPECT_EQ(fresh.m_dSlitWidth, 0.01);
    EXPECT_EQ(fresh.m_dSlitDistance, 0.06);
    EXPECT_EQ(fresh.m_nTexture, 0);
    EXPECT_EQ(fresh.m_nColor, 0);
    EXPECT_EQ(fresh.m_pWallPoints.size(), 6u);
}

TEST_F(SlitTest, NewSlitSharesItsLengthEvenlyBetweenWalls) {
    // 1.5 m with two openings: w = 1.5 / 3 / 5 = 0.1, d = (1.5 - 0.2) / 3 = 0.4333...
    ASSERT_TRUE(slit.CreateFromPoints(&view, CPoint(50, 150), CPoint(200, 150), false));
    EXPECT_NEAR(slit.m_dSlitWidth, 0.1, 1e-12);
    EXPECT_NEAR(slit.m_dSlitDistance, 1.3 / 3, 1e-12);
    EXPECT_NEAR(slit.EndWallLength(), 1.3 / 3, 1e-12);
    EXPECT_NEAR(slit.m_dAngle, 3.1415926535, 1e-9); // end 1 lies towards -x
    // This is the midpoint of world x 0.5 and 2.0.
    EXPECT_EQ(slit.m_vPos, CVector2(1.25, 1.5));

    // Converts the walls' world ends into device points; metres 0.9333 and 1.4667 round to pixels
    // 93 and 147.
    slit.UpdateDevicePoints();
    // Walls 0.5..0.9333, 1.0333..1.4667, 1.5667..2.0 m.
    EXPECT_EQ(slit.m_pWallPoints,
              (std::vector<CPoint>{
                  {50, 150}, {93, 150}, {103, 150}, {147, 150}, {157, 150}, {200, 150}}));
}

TEST_F(SlitTest, AngleIsMeasuredFromPlusX) {
    struct Case {
        CPoint pt1, pt2;
        double degrees;
    };
    const Case cases[] = {{{300, 150}, {100, 150}, 0},
                          {{200, 50}, {200, 250}, 90},
                          {{200, 250}, {200, 50}, 270},
                          {{100, 250}, {300, 50}, 225}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        // The same slit is created again for each case, and only the direction from end 2 to end 1
        // is compared.
        ASSERT_TRUE(slit.CreateFromPoints(&view, c.pt1, c.pt2, false));
        EXPECT_NEAR(slit.m_dAngle, c.degrees * 3.1415926535 / 180, 1e-9);
    }
}

TEST_F(SlitTest, SmoothSingleOpeningWritesTwoReflectingWalls) {
    PlaceSingle();
    // Each wall is written as border(label, 0, 1, points), running from its start along its length
    // vector as t goes from 0 to 1. The second wall starts at 1.9, just past the 0.2 m opening.
    // Both walls use label 3, and the shared counter moves on to 4.
    ASSERT_TRUE(Prepare(slit));
    // End 1 lies at +x (angle 0); n = 1, so the distance plays no part: walls of 0.4 m.
    EXPECT_EQ(slit.m_strScriptBorder,
              "border(3,0,1,5) { x:=2.500000+(-0.400000)*t; y:=1.500000+(0.000000)*t };\n\t"
              "border(3,0,1,5) { x:=1.900000+(-0.400000)*t; y:=1.500000+(0.000000)*t };\n\t");
    // A smooth slit sets u = 0 on its label and adds no coefficient or prelude text.
    EXPECT_EQ(slit.m_strScriptBoundary, "onbdy(3) u=0;\n\t");
    EXPECT_EQ(slit.m_strScriptCoef, "");
    EXPECT_EQ(slit.m_strScriptPrelude, "");
    EXPECT_EQ(context.m_nNextBorderLabel, 4);
    EXPECT_EQ(context.m_nSourceCount, 0);
}

TEST_F(SlitTest, CoarseWallsAreClosedIntoClockwiseBoxes) {
    PlaceSingle();
    // The coarse texture closes each wall into a box of four borders.
    slit.m_nTexture = CWaveSlit::kTextureCoarse;
    ASSERT_TRUE(Prepare(slit));
    // The first wall runs from (2.5, 1.5) to (2.1, 1.5); the box rises by the grid step
    // 3 / 37 m, then runs back along the top and down to the start: clockwise.
    const std::string firstBox =
        "border(3,0,1,5) { x:=2.500000+(-0.400000)*t; y:=1.500000+(0.000000)*t };\n\t"
        "border(3,0,1,2) { x:=2.100000+(0.000000)*t; y:=1.500000+(0.081081)*t };\n\t"
        "border(3,0,1,5) { x:=2.100000+(0.400000)*t; y:=1.581081+(0.000000)*t };\n\t"
        "border(3,0,1,2) { x:=2.500000+(-0.000000)*t; y:=1.581081+(-0.081081)*t };\n\t";
    EXPECT_EQ(slit.m_strScriptBorder.substr(0, firstBox.size()), firstBox);
    // Two walls of four sides each give 8 borders. The short sides get 2 points, against 5 along
    // the wall.
    EXPECT_EQ(CountOf(slit.m_strScriptBorder, "border("), 8);
    // Coarse walls take the id(u)*I*k + dnu(u) condition, the one the sphere tests put on their
    // absorbing radii, instead of u = 0.
    EXPECT_EQ(slit.m_strScriptBoundary, "onbdy(3) id(u)*I*k+dnu(u)=0;\n\t");
}

TEST_F(SlitTest, BorderCountFollowsOpeningsAndTexture) {
    for (const int n : {1, 2, 5}) {
        for (const int texture : {0, 1}) {
            SCOPED_TRACE(testing::Message() << n << " openings, texture " << texture);
            // A fresh context per case restarts the label counter at 3.
            ScriptContext e = MakeContext();
            // n openings of 0.1 with inner walls of 0.2 fit the 2 m for each n tried; at n = 5
            // they take 1.3 m.
            ASSERT_TRUE(slit.SetGeometry(CVector2(2, 1.5), 2.0, n, 0.1, 0.2, 0.3));
            slit.m_nTexture = texture;
            ASSERT_TRUE(Prepare(slit, e));
            // n openings split the barrier into n + 1 walls, each written as one border when
            // smooth and four when coarse.
            EXPECT_EQ(CountOf(slit.m_strScriptBorder, "border("), (texture ? 4 : 1) * (n + 1));
            // One label for all walls of the slit.
            EXPECT_EQ(CountOf(slit.m_strScriptBorder, "border(3,"), (texture ? 4 : 1) * (n + 1));
            // However many walls there are, the slit uses a single label.
            EXPECT_EQ(e.m_nNextBorderLabel, 4);
        }
    }
}

TEST_F(SlitTest, ShortWallStillGetsThreePoints) {
    // Walls of 0.1 m against h = 0.08 m.
    ASSERT_TRUE(slit.SetGeometry(CVector2(2, 1.5), 0.4, 2, 0.05, 0.1, 0));
    ASSERT_TRUE(Prepare(slit));
    // Each of the three walls is 0.1 m long. 0.1 / 0.08 truncates to 1 point, and that count is
    // raised to 3.
    EXPECT_EQ(CountOf(slit.m_strScriptBorder, "border(3,0,1,3) "), 3);
}

TEST_F(SlitTest, InvalidSlitContributesNothing) {
    PlaceSingle();
    slit.m_bValid = false;
    EXPECT_TRUE(Prepare(slit));
    EXPECT_EQ(slit.m_strScriptBorder + slit.m_strScriptBoundary, "");
    // An invalid slit also leaves the label counter untouched.
    EXPECT_EQ(context.m_nNextBorderLabel, 3);
}

TEST_F(SlitTest, SetGeometryAcceptsOnlyOpeningsThatFit) {
    struct Case {
        double length;
        int slits;
        double width, distance;
        bool accepted;
    };
    const Case cases[] = {
        {1.5, 2, 0.5, 0.5, true},   // exactly the length: end walls of length 0
        {1.4, 2, 0.5, 0.5, false},  // does not fit
        {1.5, 0, 0.1, 0.1, false},  // no opening
        {1.5, 2, -0.1, 0.1, false}, // negative width
        {1.5, 2, 0.1, -0.1, false}, // negative distance
        {-1.0, 1, 0.0, 0.0, false}, // negative length
        {1.0, 1, 0.0, 5.0, true},   // one opening: the distance does not count
        {1.0, 2, NAN, 0.1, false},  // not a number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.length << " " << c.slits << " " << c.width << " " << c.distance);
        // A fresh slit per case, so a refusal can be compared with the defaults.
        CWaveSlit s;
        // n openings with n - 1 distances between them must fit the length. 2 * 0.5 + 0.5 = 1.5
        // fits exactly and 1.4 does not. One opening of width 0 fits 1 m even with distance 5,
        // because no distance is counted.
        EXPECT_EQ(s.SetGeometry(CVector2(2, 1.5), c.length, c.slits, c.width, c.distance, 0.5),
                  c.accepted);
        if (c.accepted) {
            EXPECT_EQ(s.m_nSlits, c.slits);
            // Accepted geometry resizes the wall points to 2n + 2 and keeps the given angle.
            EXPECT_EQ(s.m_pWallPoints.size(), 2u * c.slits + 2);
            EXPECT_NEAR((s.m_vEnd1 - s.m_vEnd2).Length(), c.length, 1e-12);
            EXPECT_NEAR(s.m_dAngle, 0.5, 1e-12);
        } else {
            // A refused call changes nothing: two openings remain and end 1 stays at the origin.
            EXPECT_EQ(s.m_nSlits, 2);
            EXPECT_EQ(s.m_vEnd1, CVector2());
        }
    }
}

TEST_F(SlitTest, EqualEndWallsWhenOpeningsFillTheLength) {
    ASSERT_TRUE(slit.SetGeometry(CVector2(2, 1.5), 1.5, 2, 0.5, 0.5, 0));
    EXPECT_NEAR(slit.EndWallLength(), 0, 1e-12);
    slit.UpdateDevicePoints();
    // Zero-length end walls collapse to one device point each.
    EXPECT_EQ(slit.m_pWallPoints[0], slit.m_pWallPoints[1]);
    EXPECT_EQ(slit.m_pWallPoints[4], slit.m_pWallPoints[5]);
}

TEST_F(SlitTest, HandleDragRespacesTheWallsEvenly) {
    // Unequal spacing from the page: end walls 0.55, inner wall 0.2.
    ASSERT_TRUE(slit.SetGeometry(CVector2(2, 1.5), 1.5, 2, 0.1, 0.2, 0));
    ASSERT_TRUE(slit.MoveHandleTo(2, CPoint(100, 150))); // end 2 from 1.25 to 1.0 m
    const double length = (slit.m_vEnd1 - slit.m_vEnd2).Length();
    EXPECT_NEAR(length, 1.75, 1e-9);
    EXPECT_EQ(slit.m_dSlitWidth, 0.1); // still fits: kept
    // The inner wall and both end walls are shared out evenly again, (1.75 - 0.2) / 3 each,
    // replacing the 0.55 / 0.2 split.
    EXPECT_NEAR(slit.m_dSlitDistance, (1.75 - 0.2) / 3, 1e-9);
    EXPECT_NEAR(slit.EndWallLength(), slit.m_dSlitDistance, 1e-9);

    // Shortened below the openings' total width: the openings shrink to half a share.
    ASSERT_TRUE(slit.MoveHandleTo(2, CPoint(270, 150)));
    EXPECT_NEAR(slit.m_dSlitWidth, 0.05 / 3 / 2, 1e-9); // 0.05 m long
    // An opening width of 0.05 / 6 leaves 0.05 - 2 * 0.05 / 6 to share evenly between the two end
    // walls and the inner wall.
    EXPECT_NEAR(slit.m_dSlitDistance, (0.05 - 2 * slit.m_dSlitWidth) / 3, 1e-9);

    // Putting end 1 on x = 0 places it on the workbench edge, so the drag is refused.
    EXPECT_FALSE(slit.MoveHandleTo(1, CPoint(0, 150)));
}

TEST_F(SlitTest, ConstrainedDragSnapsTheDirection) {
    ASSERT_TRUE(slit.CreateFromPoints(&view, CPoint(50, 50), CPoint(100, 150), false));
    // End 2 stays at device (100, 150) while end 1's direction is rounded down to a 45-degree
    // multiple. m_dAngle then follows the new direction.
    ASSERT_TRUE(slit.MoveHandleToConstrained(1, CPoint(160, 78))); // 50.2 degrees from end 2
    const CVector2 v = slit.m_vEnd1 - slit.m_vEnd2;
    EXPECT_NEAR(std::atan2(v.y, v.x) * 180 / 3.1415926535, 45, 0.6);
    EXPECT_EQ(view.WorldToDevice(slit.m_vEnd2), CPoint(100, 150));
    EXPECT_NEAR(slit.m_dAngle, 3.1415926535 / 4, 0.01);
}

TEST_F(SlitTest, MovesAndChecksKeepBothEndsStrictlyInside) {
    ASSERT_TRUE(slit.CreateFromPoints(&view, CPoint(300, 150), CPoint(390, 150), false));
    // 10 pixels would put end 2 on x = 400, the right edge, so the move is refused and nothing
    // changes.
    EXPECT_FALSE(slit.MoveBy(CSize(10, 0)));
    EXPECT_EQ(view.WorldToDevice(slit.m_vEnd2), CPoint(390, 150));
    // 9 pixels right and 100 up brings end 2 to (399, 50); the midpoint's world y rises from 1.5
    // to 2.5.
    EXPECT_TRUE(slit.MoveBy(CSize(9, -100)));
    EXPECT_EQ(view.WorldToDevice(slit.m_vEnd2), CPoint(399, 50));
    EXPECT_NEAR(slit.m_vPos.y, 2.5, 1e-12);

    EXPECT_TRUE(Check(slit, CVector2(0, 0), CVector2(4, 3)));
    // With the box narrowed to 3.95 m, end 2 at 3.99 m falls outside.
    EXPECT_FALSE(Check(slit, CVector2(0, 0), CVector2(3.95, 3)));
    EXPECT_EQ(messages.messages, std::vector<std::string>{"'Slit1' is outside the Workbench!"});
    EXPECT_TRUE(slit.m_bShowName);
}

TEST_F(SlitTest, HitTestCountsTheOpeningsAsPartOfTheLine) {
    ASSERT_TRUE(slit.SetGeometry(CVector2(2, 1.5), 1.0, 1, 0.2, 0.06, 0));
    EXPECT_NE(slit.HitTest(CPoint(200, 150), false), 0); // in the opening
    EXPECT_NE(slit.HitTest(CPoint(160, 150), false), 0);
    EXPECT_EQ(slit.HitTest(CPoint(200, 170), false), 0);
    // These miss: 20 pixels off the line, and 10 pixels past end 2 at x = 150.
    EXPECT_EQ(slit.HitTest(CPoint(140, 150), false), 0);
    EXPECT_EQ(slit.HitTest(CPoint(250, 150), true), 1); // handle 1 at end 1 (2.5 m)
    EXPECT_EQ(slit.HitTest(CPoint(150, 150), true), 2);
    // A rectangle reaching down to y = 151 covers the line at y = 150; one starting at 151 does
    // not.
    EXPECT_TRUE(slit.IntersectsRect(CRect(190, 140, 210, 151)));
    EXPECT_FALSE(slit.IntersectsRect(CRect(190, 151, 210, 160)));
}

TEST_F(SlitTest, DrawsOnlyTheWallPieces) {
    ASSERT_TRUE(slit.SetGeometry(CVector2(2, 1.5), 1.0, 1, 0.2, 0.06, 0));
    slit.m_nColor = 1;
    RecordingCanvas dc;
    slit.Draw(dc);
    // The walls are drawn with a pen of width 2 in colour 1, skipping the opening between x = 210
    // and 190, and the pen is then restored to black with width 1.
    EXPECT_EQ(dc.calls, (std::vector<std::string>{
                            "SelectPen(Solid,2,#0000ff)", "MoveTo(250,150)", "LineTo(210,150)",
                            "MoveTo(190,150)", "LineTo(150,150)", "SelectPen(Solid,1,#000000)"}));

    // An invalid slit is not drawn, even while the view is running.
    view.m_runState = kRunning;
    slit.m_bValid = false;
    dc.Clear();
    slit.Draw(dc);
    EXPECT_TRUE(dc.calls.empty());
}

TEST_F(SlitTest, SerializeRoundTripReallocatesTheWallPoints) {
    ASSERT_TRUE(slit.SetGeometry(CVector2(2, 1.5), 2.0, 4, 0.1, 0.2, 0.25));
    slit.m_nTexture = 1;
    // Every field round-trips, and the wall-point buffer is reallocated for 4 openings to 2 * 4 +
    // 2 = 10.
    const auto copy = LoadObject<CWaveSlit>(SaveObject(slit));
    EXPECT_EQ(copy->m_strName, "Slit1");
    EXPECT_EQ(copy->m_nType, kTypeSlit);
    EXPECT_EQ(copy->m_nSlits, 4);
    EXPECT_EQ(copy->m_dSlitWidth, 0.1);
    EXPECT_EQ(copy->m_dSlitDistance, 0.2);
    EXPECT_EQ(copy->m_vEnd1, slit.m_vEnd1);
    EXPECT_EQ(copy->m_vEnd2, slit.m_vEnd2);
    EXPECT_EQ(copy->m_nTexture, 1);
    EXPECT_EQ(copy->m_pWallPoints.size(), 10u);
}

TEST_F(SlitTest, LoadingRefusesImpossibleOpeningCounts) {
    // 1001 openings would fit the padding behind the record but exceed the largest slit.
    for (const int count : {0, -3, 1001, 1000000}) {
        SCOPED_TRACE(count);
        std::vector<std::uint8_t> bytes;
        {
            CArchive out(bytes);
            WriteBaseRecord(out, kTypeSlit);
            // The opening count follows the base record; width, distance, both ends and the
            // texture come after it.
            out.WriteInt(count);
            out.WriteDouble(0.01);
            out.WriteDouble(0.06);
            out.WriteVector({1, 1});
            out.WriteVector({2, 1});
            out.WriteInt(0);
            // Zero bytes after the record give the reader more input than the record needs.
            out.WriteBytes(std::vector<std::uint8_t>(4096, 0));
        }
        CArchive in(bytes, [](std::string_view) { return std::unique_ptr<CWaveObj>(); });
        CWaveSlit loaded;
        EXPECT_THROW(loaded.Serialize(in), ArchiveError);
        // A refused load throws ArchiveError and leaves the wall-point buffer at its default six
        // points.
        EXPECT_EQ(loaded.m_pWallPoints.size(), 6u);
    }
}

TEST_F(SlitTest, OneOpeningCountRuleWhereverTheSlitStandsInTheFile) {
    // The slit as the last record of a file, and with another object's bytes behind it.
    for (const bool last : {true, false}) {
        // The counts lie on both sides of kMaxSlits. Each is tried once at the end of the input
        // and once with more bytes behind it.
        for (const int count : {1, 52, 53, 99, 1000, 1001}) {
            SCOPED_TRACE(std::to_string(count) + (last ? " openings, last" : " openings"));
            std::vector<std::uint8_t> bytes;
            {
                CArchive out(bytes);
                WriteBaseRecord(out, kTypeSlit);
                out.WriteInt(count);
                out.WriteDouble(0.01);
                out.WriteDouble(0.06);
                out.WriteVector({1, 1});
                out.WriteVector({2, 1});
                out.WriteInt(0);
                if (!last)
                    out.WriteBytes(std::vector<std::uint8_t>(4096, 0));
            }
            CArchive in(bytes, [](std::string_view) { return std::unique_ptr<CWaveObj>(); });
            CWaveSlit loaded;
            // Whether a count is accepted depends only on kMaxSlits, not on how much input follows
            // the record.
            if (count <= CWaveSlit::kMaxSlits) {
                loaded.Serialize(in);
                EXPECT_EQ(loaded.m_nSlits, count);
                // A loaded slit's wall points match its count: 2n + 2.
                EXPECT_EQ(loaded.m_pWallPoints.size(), 2u * count + 2);
            } else {
                EXPECT_THROW(loaded.Serialize(in), ArchiveError);
            }
        }
    }
}

} // namespace
