/*
 * Tests the point wave source, a position with a direction m_dAngle and an opening m_dAperture. An
 * aperture within 0.001 of 2 pi makes it a full source; anything less makes a sector. Prepare
 * turns the source into script text: a full source writes a numbered point file and names it in a
 * polygon, a sector writes an arc closed by two radii, and the transparent flag swaps the boundary
 * condition. The coefficient text carries k and the complex amplitude f. The shared context
 * numbers the point files, hands out border labels and counts sources, so the order of Prepare
 * calls decides the names. Drawing, hit tests, moves and archive round trips follow.
 */
#include "objects/wavesphere.h"

#include "model/recordingcanvas.h"
#include "model/wavedoc.h"
#include "objects/objects_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

class SphereTest : public ObjectsTest {
protected:
    /// A valid source named "Src" at world (x, y) on the default view.
    CWaveSphere& Place(double x, double y) {
        // Only the view, name and position are set; m_dAperture, m_bValid and the other fields
        // keep whatever an earlier case left.
        sphere.m_pView = &view;
        sphere.m_strName = "Src";
        sphere.m_vPos = CVector2(x, y);
        return sphere;
    }

    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    CWaveSphere sphere;
};

TEST_F(SphereTest, NewSourceHasTheDocumentedDefaults) {
    EXPECT_EQ(sphere.GetType(), kTypeSphere);
    EXPECT_STREQ(sphere.GetClassName(), "CWaveSphere");
    // Direction pi points towards -x, and the 2 pi aperture makes a new source full.
    EXPECT_EQ(sphere.m_dAngle, 3.1415926535);
    EXPECT_EQ(sphere.m_dAperture, 6.283185307);
    EXPECT_EQ(sphere.m_nColor, 0);
    EXPECT_EQ(sphere.m_nWaveColor, 1);
    EXPECT_EQ(sphere.m_dFrequency, 1.0);
    EXPECT_EQ(sphere.m_dAmplitude, 1.0);
    EXPECT_EQ(sphere.m_dPhase, 0.0);
    EXPECT_TRUE(sphere.IsFull());
}

TEST_F(SphereTest, FullSourceWritesItsPointFileAndNamesItInTheScript) {
    Place(1, 1.5);
    ASSERT_TRUE(Prepare(sphere));

    // Label 2 marks the source boundary. The file name takes the context's sphere file counter,
    // which starts at 1 and is advanced past it.
    EXPECT_EQ(sphere.m_strScriptBorder, "polygon(2,'sphere1.dta');\n\t");
    EXPECT_EQ(sphere.m_strScriptBoundary, "onbdy(2) u=f;\n\t");
    // k = 2 pi f / c = 2 * 3.1415926535 / 0.5; the phase 0 enters negated.
    EXPECT_EQ(sphere.m_strScriptCoef,
              "k:=12.566371;\n\tf=1.000000*(cos(-0.000000)+I*sin(-0.000000));\n\t");
    EXPECT_EQ(sphere.m_strScriptPrelude, "");
    // The file lists the position twice, as a polygon of two equal points, written without
    // trailing zeros.
    EXPECT_EQ(ReadFile(workFolder / "sphere1.dta"), "1  1.5\n1  1.5\n");
    EXPECT_EQ(context.m_nSphereFileCount, 2);
    EXPECT_EQ(context.m_nSourceCount, 1);
    EXPECT_EQ(context.m_nNextBorderLabel, 3); // a full source needs no label of its own
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(SphereTest, SourceTermCarriesFrequencyAmplitudeAndNegatedPhase) {
    Place(1, 1);
    sphere.m_dFrequency = 0.25;
    sphere.m_dAmplitude = 2.5;
    sphere.m_dPhase = 1.25;
    ASSERT_TRUE(Prepare(sphere));
    // k = 0.25 * 2 * 3.1415926535 / 0.5 = 3.1415926535.
    EXPECT_EQ(sphere.m_strScriptCoef,
              "k:=3.141593;\n\tf=2.500000*(cos(-1.250000)+I*sin(-1.250000));\n\t");
}

TEST_F(SphereTest, SectorIsAClockwiseContourOfArcAndTwoAbsorbingRadii) {
    // Opening towards -x over half a turn: from 90 to 270 degrees (shortened pi).
    Place(2, 1);
    sphere.m_dAperture = 3.1415926535;
    // Direction pi and aperture pi give an arc from 3 pi / 2 down to pi / 2, running clockwise
    // through -x. The first radius runs from the top point (2, 1.5) down to the centre, and the
    // second from the centre down to (2, 0.5), where the arc began.
    ASSERT_TRUE(Prepare(sphere));

    // r = 50 px = 0.5 m; nSeg = trunc(2 * 0.5 / 0.08) = 12; nArc = trunc(24 * pi) = 75. The
    // shortened half pi leaves cos a hair above 0 at the start and below 0 at the end, which
    // shows as -0.000000 in both radii.
    EXPECT_EQ(sphere.m_strScriptBorder,
              "border(2,4.712389,1.570796,75){x:=2.000000+0.500000*cos(t); "
              "y:=1.000000+0.500000*sin(t)};\n\t"
              "border(3,0,1,12){x:=2.000000+(-0.000000)*t; y:=1.500000+(-0.500000)*t};\n\t"
              "border(3,0,1,12){x:=2.000000+(-0.000000)*t; y:=1.000000+(-0.500000)*t};\n\t");
    // The arc keeps the source label 2 with u = f. The radii take the next free label 3 with the
    // absorbing condition, so the counter moves to 4.
    EXPECT_EQ(sphere.m_strScriptBoundary, "onbdy(2) u=f;\n\tonbdy(3) id(u)*I*k+dnu(u)=0;\n\t");
    EXPECT_EQ(context.m_nNextBorderLabel, 4);
    EXPECT_EQ(context.m_nSphereFileCount, 1);
    EXPECT_EQ(context.m_nSourceCount, 1);
    // A sector writes no point file and leaves the file counter at 1.
    EXPECT_FALSE(std::filesystem::exists(workFolder / "sphere1.dta"));
}

TEST_F(SphereTest, TransparentFullSourceIsASourceTermAtItsPoint) {
    // Place returns the sphere, so the flag can be set in the same statement.
    Place(1, 1.5).m_bTransparent = true;
    ASSERT_TRUE(Prepare(sphere));
    EXPECT_EQ(sphere.m_strScriptBorder, "polygon(2,'sphere1.dta');\n\t");
    // A transparent source uses source(u) = f instead of fixing u = f.
    EXPECT_EQ(sphere.m_strScriptBoundary, "onbdy(2) source(u)=f;\n\t");
    EXPECT_EQ(sphere.m_strScriptCoef,
              "k:=12.566371;\n\tf=1.000000*(cos(-0.000000)+I*sin(-0.000000));\n\t");
    EXPECT_EQ(ReadFile(workFolder / "sphere1.dta"), "1  1.5\n1  1.5\n");
    EXPECT_EQ(context.m_nNextBorderLabel, 3);
    EXPECT_EQ(context.m_nSourceCount, 1);
}

TEST_F(SphereTest, TransparentSectorIsItsArcSendingTheCircularWaveWithinItsAngles) {
    // The half-turn sector of the held test, transparent: the arc alone, no radii and no label;
    // w is f H0(k r) / H0(k 0.5) where the direction from the source lies within 90 degrees of
    // -x (the cosine of half the aperture is 0), else 0.
    Place(2, 1);
    sphere.m_dAperture = 3.1415926535;
    sphere.m_bTransparent = true;
    ASSERT_TRUE(Prepare(sphere));
    EXPECT_EQ(sphere.m_strScriptBorder,
              "border(2,4.712389,1.570796,75){x:=2.000000+0.500000*cos(t); "
              "y:=1.000000+0.500000*sin(t)};\n\t");
    // The arc carries jump(u) = w in place of u = f; w itself is defined in the coefficient text.
    EXPECT_EQ(sphere.m_strScriptBoundary, "onbdy(2) jump(u)=w;\n\t");
    EXPECT_EQ(sphere.m_strScriptCoef,
              "k:=12.566371;\n\tf=1.000000*(cos(-0.000000)+I*sin(-0.000000));\n\t"
              "w=f*hankel0(k*sqrt((x-(2.000000))^2+(y-(1.000000))^2))/hankel0(k*0.500000)*"
              "one((x-(2.000000))*(-1.000000)+(y-(1.000000))*(0.000000)>=0.000000*"
              "sqrt((x-(2.000000))^2+(y-(1.000000))^2));\n\t");
    EXPECT_EQ(context.m_nNextBorderLabel, 3);
    EXPECT_EQ(context.m_nSourceCount, 1);
}

TEST_F(SphereTest, ApertureWithinAThousandthOfTwoPiIsAFullSource) {
    struct Case {
        double aperture;
        bool full;
    };
    for (const Case c :
         {Case{6.2825, true}, Case{6.283185307, true}, Case{6.282, false}, Case{1.0, false}}) {
        SCOPED_TRACE(c.aperture);
        // A fresh context restarts the counters, so the file count shows whether a point file was
        // written.
        ScriptContext e = MakeContext();
        Place(1, 1).m_dAperture = c.aperture;
        ASSERT_TRUE(Prepare(sphere, e));
        EXPECT_EQ(sphere.m_strScriptBorder.rfind("polygon(2,'sphere1.dta')", 0) == 0, c.full);
        EXPECT_EQ(sphere.m_strScriptBorder.rfind("border(2,", 0) == 0, !c.full);
        EXPECT_EQ(e.m_nSphereFileCount, c.full ? 2 : 1);
        sphere.ResetRun();
    }
}

TEST_F(SphereTest, SectorPointCountsHaveTheirMinimums) {
    struct Case {
        double meshStep;
        double aperture;
        const char* arc;    // the arc's point count as written
        const char* radius; // the first radius's label and count
    };
    const Case cases[] = {
        {0.08, 3.1415926535, ",75){", "border(3,0,1,12){"}, // 2r/h = 12.5
        {0.25, 3.1415926535, ",25){", "border(3,0,1,4){"},  // 2r/h = 4: 8 pi = 25.1
        {0.5, 3.1415926535, ",25){", "border(3,0,1,4){"},   // 2r/h = 2, raised to 4
        {0.25, 0.3, ",3){", "border(3,0,1,4){"},            // 8 * 0.3 = 2.4, raised to 3
    };
    // The radius count nSeg is trunc(2r / h), at least 4. The arc count is trunc(2 * nSeg *
    // aperture), at least 3. The 0.5 step shows the arc is computed from the raised nSeg.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arc);
        ScriptContext e = MakeContext();
        e.m_dMeshStep = c.meshStep;
        Place(2, 1.5).m_dAperture = c.aperture;
        ASSERT_TRUE(Prepare(sphere, e));
        EXPECT_NE(sphere.m_strScriptBorder.find(c.arc), std::string::npos)
            << sphere.m_strScriptBorder;
        EXPECT_NE(sphere.m_strScriptBorder.find(c.radius), std::string::npos)
            << sphere.m_strScriptBorder;
    }
}

TEST_F(SphereTest, SectorRadiusIsFiftyPixelsAtTheCurrentZoom) {
    CWaveDoc doc([](std::string_view) { return std::unique_ptr<CWaveObj>(); });
    doc.m_dZoom = 2;
    view.SetDocument(&doc);
    // At zoom 2 the 4 by 3 m box needs 800 by 600 pixels.
    view.m_rcWorkbench = CRect(0, 0, 800, 600);
    Place(2, 1.5).m_dAperture = 3.1415926535;
    ASSERT_TRUE(Prepare(sphere));
    // At 200 pixels per metre, the 50-pixel radius is 0.25 m.
    EXPECT_NE(sphere.m_strScriptBorder.find("+0.250000*cos(t); y:=1.500000+0.250000*sin(t)"),
              std::string::npos)
        << sphere.m_strScriptBorder;
}

TEST_F(SphereTest, WaveLengthMustLieWithinTheSolvableRange) {
    struct Case {
        double frequency;
        bool accepted;
    };
    // c = 0.5 m/s: 2.5 Hz gives exactly 0.2 m, 0.05 Hz exactly 10 m.
    for (const Case c : {Case{2.5, true}, Case{2.6, false}, Case{0.05, true}, Case{0.049, false},
                         Case{0.0, false}, Case{-1.0, false}}) {
        SCOPED_TRACE(c.frequency);
        ScriptContext e = MakeContext();
        // Removes any file from an earlier case, so after a refusal its absence means something.
        std::filesystem::remove(workFolder / "sphere1.dta");
        messages.messages.clear();
        Place(1, 1);
        // Cleared first, so the flag shows whether this case set it.
        sphere.m_bShowName = false;
        sphere.m_dFrequency = c.frequency;
        // The wave length c / f must lie between 0.2 m and 10 m, both ends included; f = 0 and
        // negative f are refused.
        EXPECT_EQ(Prepare(sphere, e), c.accepted);
        EXPECT_EQ(e.m_nSourceCount, c.accepted ? 1 : 0);
        if (c.accepted) {
            EXPECT_TRUE(messages.messages.empty());
        } else {
            EXPECT_EQ(messages.messages,
                      std::vector<std::string>{"Src's wave length is out of range!"});
            EXPECT_TRUE(sphere.m_bShowName);
            // A refused source writes no point file.
            EXPECT_FALSE(std::filesystem::exists(workFolder / "sphere1.dta"));
        }
        sphere.ResetRun();
    }
}

TEST_F(SphereTest, SilentOrInvalidSourceContributesNothing) {
    // Amplitude 0 switches the source off, even with a wave length that could not be solved.
    Place(1, 1).m_dFrequency = 100;
    sphere.m_dAmplitude = 0;
    // Prepare still succeeds with f = 100, whose 0.005 m wave length would otherwise be refused,
    // and no message is reported.
    EXPECT_TRUE(Prepare(sphere));
    sphere.m_dAmplitude = 1;
    sphere.m_bValid = false;
    // An invalid source is likewise accepted with no output.
    EXPECT_TRUE(Prepare(sphere));

    EXPECT_EQ(sphere.m_strScriptBorder + sphere.m_strScriptBoundary + sphere.m_strScriptCoef, "");
    EXPECT_EQ(context.m_nSourceCount, 0);
    // Neither call writes a point file, so the counter stays at 1.
    EXPECT_EQ(context.m_nSphereFileCount, 1);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_FALSE(sphere.m_bShowName);
}

TEST_F(SphereTest, TwoFullSourcesWriteNumberedPointFilesInListOrder) {
    CWaveSphere second;
    second.m_pView = &view;
    second.m_vPos = CVector2(3.25, 0.125);
    Place(1, 1);
    ASSERT_TRUE(Prepare(sphere));
    // The second source gets sphere2.dta because the first advanced the shared counter, so file
    // numbers follow the order of Prepare calls.
    ASSERT_TRUE(Prepare(second));
    EXPECT_EQ(second.m_strScriptBorder, "polygon(2,'sphere2.dta');\n\t");
    EXPECT_EQ(ReadFile(workFolder / "sphere1.dta"), "1  1\n1  1\n");
    EXPECT_EQ(ReadFile(workFolder / "sphere2.dta"), "3.25  0.125\n3.25  0.125\n");
    EXPECT_EQ(context.m_nSourceCount, 2);
}

TEST_F(SphereTest, PointFileThatCannotBeWrittenStopsWithAMessage) {
    // Points the work folder at a path that does not exist, so the point file cannot be written.
    context.m_workFolder = workFolder / "missing" / "folder";
    Place(1, 1);
    // Prepare fails with one message naming the file, counts no source and leaves the border text
    // empty.
    EXPECT_FALSE(Prepare(sphere));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].find("sphere1.dta"), std::string::npos) << messages.messages[0];
    EXPECT_EQ(context.m_nSourceCount, 0);
    EXPECT_EQ(sphere.m_strScriptBorder, "");
}

TEST_F(SphereTest, CheckInWorkbenchIsStrict) {
    struct Case {
        CVector2 pos;
        bool valid;
        bool passes;
    };
    // The bounds are strict: a position on x = 0, x = 4 or y = 3 fails just like one outside. An
    // invalid source passes wherever it is.
    const Case cases[] = {
        {{1, 1}, true, true},       {{0, 1}, true, false},    {{4, 1}, true, false},
        {{1, 3}, true, false},      {{1, -0.5}, true, false}, {{-1, -1}, false, true},
        {{3.99, 2.99}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos.x << "," << c.pos.y);
        messages.messages.clear();
        Place(c.pos.x, c.pos.y);
        sphere.m_bValid = c.valid;
        sphere.m_bShowName = false;
        EXPECT_EQ(Check(sphere, CVector2(0, 0), CVector2(4, 3)), c.passes);
        // m_bShowName is set exactly when the check fails.
        EXPECT_EQ(sphere.m_bShowName, !c.passes);
        if (c.passes)
            EXPECT_TRUE(messages.messages.empty());
        else
            EXPECT_EQ(messages.messages,
                      std::vector<std::string>{"'Src' is outside the Workbench!"});
    }
}

TEST_F(SphereTest, DrawsDotArcsAndEdgeArrowsWhileEditing) {
    Place(1, 1.5); // device (100, 150)
    RecordingCanvas dc;
    const Pen callerPen{Pen::Style::Dot, 3, Rgb(1, 2, 3)};
    const Brush callerBrush{Brush::Style::Null, Rgb(4, 5, 6)};
    dc.SelectPen(callerPen);
    dc.SelectBrush(callerBrush);
    // The caller's pen and brush are selected first and the log is cleared, so the test can see
    // that Draw restores both.
    dc.Clear();
    // In the recorded calls, colour 5 draws as #ff0000 and wave colour 3 as #00ff00.
    sphere.m_nColor = 5;
    sphere.m_nWaveColor = 3;
    sphere.Draw(dc);

    // The dot is an 8-pixel square around the source, and the three arcs have radii of 20, 40 and
    // 60 pixels.
    ASSERT_GE(dc.calls.size(), 7u);
    const std::vector<std::string> head(dc.calls.begin(), dc.calls.begin() + 7);
    // A full source: start and end of each arc coincide at angle 0 (radius 0.2, 0.4, 0.6 m).
    EXPECT_EQ(head,
              (std::vector<std::string>{"SelectPen(Solid,1,#ff0000)", "SelectBrush(Solid,#ff0000)",
                                        "Ellipse(96,146,104,154)", "SelectPen(Solid,1,#00ff00)",
                                        "Arc(80,130,120,170;120,150;120,150)",
                                        "Arc(60,110,140,190;140,150;140,150)",
                                        "Arc(40,90,160,210;160,150;160,150)"}));
    // Two arrows from the source point to the ends of the outer arc.
    EXPECT_EQ(dc.CallsStartingWith("MoveTo(100,150)").size(), 2u);
    // For a full source both ends of the outer arc fall on (160, 150), so both arrows end there.
    EXPECT_EQ(dc.CallsStartingWith("LineTo(160,150)").size(), 2u);
    // No name is drawn while editing.
    EXPECT_TRUE(dc.CallsStartingWith("TextOut").empty());
    EXPECT_EQ(dc.CurrentPen(), callerPen);
    EXPECT_EQ(dc.CurrentBrush(), callerBrush);
}

TEST_F(SphereTest, TransparentSourceIsDrawnAsARing) {
    // A transparent source selects a null brush, which leaves the dot hollow.
    Place(1, 1.5).m_bTransparent = true;
    sphere.m_nColor = 5;
    RecordingCanvas dc;
    sphere.Draw(dc);
    ASSERT_GE(dc.calls.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(dc.calls.begin(), dc.calls.begin() + 3),
              (std::vector<std::string>{"SelectPen(Solid,1,#ff0000)", "SelectBrush(Null,#ff0000)",
                                        "Ellipse(96,146,104,154)"}));
}

TEST_F(SphereTest, DrawsOnlyTheDotWhileRunningAndNothingWhenInvalid) {
    Place(1, 1.5);
    sphere.m_bShowName = true;
    // While running, only the dot is drawn, plus the name at the source point when m_bShowName is
    // set.
    view.m_runState = kRunning;
    RecordingCanvas dc;
    sphere.Draw(dc);
    EXPECT_EQ(dc.CallsStartingWith("Ellipse").size(), 1u);
    EXPECT_TRUE(dc.CallsStartingWith("Arc").empty());
    EXPECT_TRUE(dc.CallsStartingWith("LineTo").empty());
    EXPECT_EQ(dc.CallsStartingWith("TextOut"), std::vector<std::string>{"TextOut(100,150,Src)"});

    sphere.m_bValid = false;
    dc.Clear();
    sphere.Draw(dc);
    // An invalid source draws nothing.
    EXPECT_TRUE(dc.calls.empty());
}

TEST_F(SphereTest, SectorArcsRunFromTheStartToTheEndDirection) {
    // Opening towards +y over a quarter turn: start at 45 degrees, end at 135 degrees.
    Place(2, 1.5); // device (200, 150)
    // Start pi / 4 and end 3 pi / 4 give direction pi / 2 and aperture pi / 2.
    sphere.SetSector(0.785398163375, 2.356194490125);
    RecordingCanvas dc;
    sphere.Draw(dc);
    // Radius 0.2 m = 20 px: start (214, 136), end (186, 136) after rounding.
    EXPECT_EQ(dc.CallsStartingWith("Arc(180,130,220,170"),
              std::vector<std::string>{"Arc(180,130,220,170;214,136;186,136)"});
}

TEST_F(SphereTest, HitTestUsesFourPixelsAroundTheSourceAndHandlesWhenSelected) {
    Place(1, 1.5); // device (100, 150)
    // A click hits when its squared distance from the source is at most 16 square pixels.
    EXPECT_NE(sphere.HitTest(CPoint(104, 150), false), 0);
    EXPECT_NE(sphere.HitTest(CPoint(100, 146), false), 0);
    EXPECT_EQ(sphere.HitTest(CPoint(103, 153), false), 0); // 18 > 16
    EXPECT_EQ(sphere.HitTest(CPoint(105, 150), false), 0);

    // The handles sit at the corners of a square 7 pixels out from the source: 1 top-left, 2
    // top-right, 3 bottom-right, 4 bottom-left. Any other number gives (0, 0).
    EXPECT_EQ(sphere.GetHandle(1), CPoint(93, 143));
    EXPECT_EQ(sphere.GetHandle(3), CPoint(107, 157));
    EXPECT_EQ(sphere.GetHandle(5), CPoint(0, 0));
    EXPECT_EQ(sphere.HitTest(CPoint(107, 143), true), 2);
    EXPECT_EQ(sphere.HitTest(CPoint(93, 157), true), 4);
    // When selected, only handles are hit, so the source point itself returns 0.
    EXPECT_EQ(sphere.HitTest(CPoint(100, 150), true), 0);
}

TEST_F(SphereTest, HandlesDoNotChangeTheSourceAndMovesStayInside) {
    Place(1, 1.5);
    // Handle drags inside the workbench succeed but leave the position unchanged; a drag to x = 0
    // is refused.
    EXPECT_TRUE(sphere.MoveHandleTo(1, CPoint(200, 100)));
    EXPECT_TRUE(sphere.MoveHandleToConstrained(2, CPoint(200, 100)));
    EXPECT_FALSE(sphere.MoveHandleTo(1, CPoint(0, 100)));
    EXPECT_EQ(sphere.m_vPos, CVector2(1, 1.5));

    // 50 pixels right and 50 up moves the source from (1, 1.5) to (1.5, 2.0).
    EXPECT_TRUE(sphere.MoveBy(CSize(50, -50)));
    EXPECT_NEAR(sphere.m_vPos.x, 1.5, 1e-12);
    EXPECT_NEAR(sphere.m_vPos.y, 2.0, 1e-12);
    // A further 100 pixels up reaches y = 3, the top edge, so the move is refused.
    EXPECT_FALSE(sphere.MoveBy(CSize(0, -100))); // onto the top edge
    EXPECT_NEAR(sphere.m_vPos.y, 2.0, 1e-12);
}

TEST_F(SphereTest, IntersectsRectAroundTheDot) {
    Place(1, 1.5); // dot square 96..104 x 146..154
    EXPECT_TRUE(sphere.IntersectsRect(CRect(0, 0, 97, 147)));
    // A rectangle that only touches the dot square at its border, ending at 96 or starting at 104,
    // does not count.
    EXPECT_FALSE(sphere.IntersectsRect(CRect(0, 0, 96, 300)));
    EXPECT_FALSE(sphere.IntersectsRect(CRect(104, 0, 200, 300)));
    EXPECT_TRUE(sphere.IntersectsRect(CRect(103, 153, 200, 300)));
}

TEST_F(SphereTest, SetSectorCentresTheAngleAndCapsTheAperture) {
    struct Case {
        double start, end, angle, aperture;
    };
    // The angle is the midpoint of start and end, and the aperture is their distance capped at 2
    // pi. For -2 to -1 the midpoint -1.5 is wrapped to 2 pi - 1.5.
    const Case cases[] = {
        {1.0, 2.0, 1.5, 1.0},         {2.0, 1.0, 1.5, 1.0},
        {-1.0, 1.0, 0.0, 2.0},        {-2.0, -1.0, 6.283185307 - 1.5, 1.0},
        {0.0, 7.0, 3.5, 6.283185307},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.end);
        EXPECT_TRUE(sphere.SetSector(c.start, c.end));
        EXPECT_NEAR(sphere.m_dAngle, c.angle, 1e-12);
        EXPECT_NEAR(sphere.m_dAperture, c.aperture, 1e-12);
    }
}

TEST_F(SphereTest, CreateAtPlacesTheSourceAtTheClickedPoint) {
    CWaveSphere created;
    // (250, 100) maps to world (2.5, 2.0), because device y counts down from the 3 m top.
    EXPECT_TRUE(created.CreateAt(&view, CPoint(250, 100)));
    EXPECT_EQ(created.m_pView, &view);
    EXPECT_EQ(created.m_vPos, CVector2(2.5, 2.0));
}

TEST_F(SphereTest, SerializeRoundTripKeepsEveryField) {
    Place(1.25, 2.5);
    sphere.m_bSelected = true;
    sphere.m_dAngle = 0.5;
    sphere.m_nColor = 4;
    sphere.m_dAperture = 1.75;
    sphere.m_dFrequency = 2.25;
    sphere.m_dAmplitude = 0.5;
    sphere.m_dPhase = -0.75;
    sphere.m_nWaveColor = 6;
    // Every field is set to something other than its default, so each one has to survive the round
    // trip.
    const auto bytes = SaveObject(sphere);
    // Base record (4 + 1 + 3 + 4 + 4 + 16 + 4 + 8 + 4 bytes) and 4 doubles and an int.
    EXPECT_EQ(bytes.size(), 48u + 36u);
    const auto copy = LoadObject<CWaveSphere>(bytes);
    EXPECT_EQ(copy->m_strName, "Src");
    EXPECT_TRUE(copy->m_bSelected);
    EXPECT_EQ(copy->m_vPos, CVector2(1.25, 2.5));
    EXPECT_EQ(copy->m_dAngle, 0.5);
    EXPECT_EQ(copy->m_nColor, 4);
    EXPECT_EQ(copy->m_nType, kTypeSphere);
    EXPECT_EQ(copy->m_dAperture, 1.75);
    EXPECT_EQ(copy->m_dFrequency, 2.25);
    EXPECT_EQ(copy->m_dAmplitude, 0.5);
    EXPECT_EQ(copy->m_dPhase, -0.75);
    EXPECT_EQ(copy->m_nWaveColor, 6);
}

TEST_F(SphereTest, LoadingATruncatedRecordFails) {
    Place(1, 1);
    auto bytes = SaveObject(sphere);
    // Cutting 3 bytes leaves the record incomplete, and Serialize throws ArchiveError.
    bytes.resize(bytes.size() - 3);
    CArchive ar(bytes, [](std::string_view) { return std::unique_ptr<CWaveObj>(); });
    CWaveSphere copy;
    EXPECT_THROW(copy.Serialize(ar), ArchiveError);
}

} // namespace
