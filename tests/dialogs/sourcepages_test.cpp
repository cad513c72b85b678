// The plane and sphere pages: the coupled wave texts, the checks in their order and the
// values written into the sources.

#include "dialogs/planepage.h"
#include "dialogs/spherepage.h"
#include "objects/waveplane.h"
#include "objects/wavesphere.h"
#include "pages_fixture.h"

#include <cmath>

namespace {

class SourcePagesTest : public PagesTest {
protected:
    // Both sources sit at (2, 1.5); the plane also gets angle 0 and length 1, which SetAngleLength
    // must accept.
    SourcePagesTest() {
        plane = Make<CWavePlane>();
        plane->m_vPos = CVector2(2, 1.5);
        EXPECT_TRUE(plane->SetAngleLength(0, 1));
        sphere = Make<CWaveSphere>();
        sphere->m_vPos = CVector2(2, 1.5);
    }

    std::unique_ptr<CWavePlane> plane;
    std::unique_ptr<CWaveSphere> sphere;
};

// One row: the edit typed into, its text, and the frequency, period and wave length texts expected
// afterwards.
struct CouplingCase {
    int edited;
    const char* text;
    const char* frequency;
    const char* period;
    const char* waveLength;
};

class Coupling : public SourcePagesTest, public ::testing::WithParamInterface<CouplingCase> {};

TEST_P(Coupling, EditingOneWaveTextRewritesTheOtherTwo) {
    // At wave speed 1 the period is 1 / frequency and the wave length equals the period: 2 Hz
    // gives 0.5 s and 0.5 m, a period of 0.2 gives 5 Hz, and a wave length of 8 gives 0.125 Hz.
    doc.m_dWaveSpeed = 1;
    CPlanePropertyPage page(*plane);
    page.SetText(GetParam().edited, GetParam().text);
    page.Couple(GetParam().edited);
    EXPECT_EQ(page.GetText(kCtlFrequency), GetParam().frequency);
    EXPECT_EQ(page.GetText(kCtlPeriod), GetParam().period);
    EXPECT_EQ(page.GetText(kCtlWaveLength), GetParam().waveLength);
}

// A negative frequency couples like any other, and " 4.0 Hz" is read as 4 while its own text is
// left untouched.
INSTANTIATE_TEST_SUITE_P(
    WaveSpeedOne, Coupling,
    ::testing::Values(CouplingCase{kCtlFrequency, "2", "2", "0.5", "0.5"},
                      // The edited text stays as typed.
                      CouplingCase{kCtlFrequency, " 4.0 Hz", " 4.0 Hz", "0.25", "0.25"},
                      CouplingCase{kCtlPeriod, "0.2", "5", "0.2", "0.2"},
                      CouplingCase{kCtlWaveLength, "8", "0.125", "8", "8"},
                      CouplingCase{kCtlFrequency, "-2", "-2", "-0.5", "-0.5"}));

TEST_F(SourcePagesTest, CouplingUsesTheDocumentsWaveSpeedAndDisplayUnits) {
    doc.m_dWaveSpeed = 0.5;
    doc.m_units.m_nUnit[kQuantityDistance] = 2;  // cm
    doc.m_units.m_nUnit[kQuantityFrequency] = 1; // KHz
    doc.m_units.m_nUnit[kQuantityTime] = 1;      // minutes
    CSpherePropertyPage page(*sphere);
    // 1 Hz at 0.5 m/s: a period of 1 s and a wave length of 0.5 m.
    EXPECT_EQ(page.GetText(kCtlFrequency), "0.001");
    EXPECT_EQ(page.GetText(kCtlPeriod), "0.01667");
    EXPECT_EQ(page.GetText(kCtlWaveLength), "50");

    page.SetText(kCtlWaveLength, "200"); // 2 m
    page.Couple(kCtlWaveLength);
    // 200 cm is 2 m; at 0.5 m/s that is 0.25 Hz, shown as 0.00025 kHz, and a period of 4 s, shown
    // as 0.06667 minutes.
    EXPECT_EQ(page.GetText(kCtlFrequency), "0.00025");
    EXPECT_EQ(page.GetText(kCtlPeriod), "0.06667");

    // The page keeps the wave speed it was built with.
    doc.m_dWaveSpeed = 5;
    page.SetText(kCtlPeriod, "0.05"); // 3 s
    page.Couple(kCtlPeriod);
    // 0.05 minutes is 3 s. At the page's 0.5 m/s the wave length is 1.5 m, shown as 150 cm, where
    // the document's new 5 m/s would have given 1500.
    EXPECT_EQ(page.GetText(kCtlWaveLength), "150");
    EXPECT_EQ(page.m_dWaveSpeed, 0.5);
}

TEST_F(SourcePagesTest, AZeroFrequencyFailsTheFrequencyAndWaveLengthChecks) {
    // Whichever of the three edits gets 0, the checks report both the wave length and the
    // frequency, in that order.
    for (int edited : {kCtlFrequency, kCtlPeriod, kCtlWaveLength}) {
        CPlanePropertyPage page(*plane);
        page.SetText(edited, "0");
        page.Couple(edited);
        page.RunChecks();
        EXPECT_EQ(page.m_strError, "Wave length is out of range!\nFrequency is out of range!\n")
            << edited;
    }
}

TEST_F(SourcePagesTest, APeriodThatLeavesTheWaveLengthRangeDisablesOk) {
    // At 0.5 m/s, the plane's period of 0.1 s gives a wave length of 0.05 m, which is too short,
    // and the sphere's period of 21 s gives 10.5 m, which is too long. The two pages word the
    // message differently.
    doc.m_dWaveSpeed = 0.5;
    CPlanePropertyPage planePage(*plane);
    planePage.SetText(kCtlPeriod, "0.1");
    planePage.Couple(kCtlPeriod);
    planePage.RunChecks();
    EXPECT_EQ(planePage.m_strError, "Wave length is out of range!\n");
    EXPECT_FALSE(planePage.IsOkEnabled());

    CSpherePropertyPage spherePage(*sphere);
    spherePage.SetText(kCtlPeriod, "21");
    spherePage.Couple(kCtlPeriod);
    spherePage.RunChecks();
    EXPECT_EQ(spherePage.m_strError, "Wavelength is out of range!\n");
}

// One row: the edits and texts to type, and the full error text expected from each page. Texts for
// an edit that a page lacks are left out for that page.
struct CheckCase {
    std::vector<std::pair<int, std::string>> texts;
    const char* planeError;
    const char* sphereError;
};

class SourceChecks : public SourcePagesTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(SourceChecks, MessagesInCheckOrder) {
    CPlanePropertyPage planePage(*plane);
    CSpherePropertyPage spherePage(*sphere);
    std::vector<std::pair<int, std::string>> planeTexts;
    std::vector<std::pair<int, std::string>> sphereTexts;
    for (const auto& text : GetParam().texts) {
        if (planePage.FindEdit(text.first))
            planeTexts.push_back(text);
        if (spherePage.FindEdit(text.first))
            sphereTexts.push_back(text);
    }
    Type(planePage, planeTexts);
    Type(spherePage, sphereTexts);
    EXPECT_EQ(planePage.m_strError, GetParam().planeError);
    EXPECT_EQ(spherePage.m_strError, GetParam().sphereError);
}

// Only the plane page checks length and orientation, and only the sphere page checks the start and
// end angles, as the expected texts show. Amplitudes from 0 to 1000 pass, while -0.001 and 2000
// fail. An end angle equal to the start passes, and one below it gets its own message. An
// unreadable frequency text gives the number message and then the frequency range message.
INSTANTIATE_TEST_SUITE_P(
    Rows, SourceChecks,
    ::testing::Values(
        CheckCase{{}, "", ""}, CheckCase{{{kCtlAmplitude, "0"}}, "", ""},
        CheckCase{{{kCtlAmplitude, "1000"}}, "", ""},
        CheckCase{{{kCtlAmplitude, "-0.001"}},
                  "Amplitude is out of range!\n",
                  "Amplitude is out of range!\n"},
        CheckCase{{{kCtlPhase, "361"}}, "Phase is out of range!\n", "Phase is out of range!\n"},
        // The wave length texts are checked as typed; the frequency only for 0.
        CheckCase{{{kCtlWaveLength, "0.19"}, {kCtlFrequency, "-3"}},
                  "Wave length is out of range!\n",
                  "Wavelength is out of range!\n"},
        CheckCase{{{kCtlWaveLength, "10"}, {kCtlFrequency, "x"}},
                  "Please enter a number.\nFrequency is out of range!\n",
                  "Please enter a number.\nFrequency is out of range!\n"},
        CheckCase{{{kCtlLength, "100.5"}, {kCtlOrientation, "400"}},
                  "Length is out of range!\nOrientation is out of range!\n",
                  ""},
        CheckCase{{{kCtlStartAngle, "30"}, {kCtlEndAngle, "30"}}, "", ""},
        CheckCase{{{kCtlStartAngle, "30"}, {kCtlEndAngle, "29"}},
                  "",
                  "End angle is smaller than start angle!\n"},
        CheckCase{{{kCtlStartAngle, "-400"}, {kCtlEndAngle, "400"}},
                  "",
                  "Start angle is out of range!\nEnd angle is out of range!\n"},
        // Every check appends its message, in the page's order.
        CheckCase{{{kCtlPosX, "-1"},
                   {kCtlPhase, "-400"},
                   {kCtlAmplitude, "2000"},
                   {kCtlLength, "-1"},
                   {kCtlOrientation, "-400"},
                   {kCtlWaveLength, "11"},
                   {kCtlFrequency, "0"},
                   {kCtlStartAngle, "10"},
                   {kCtlEndAngle, "-10"}},
                  "X is outside the Workbench!\nPhase is out of range!\nAmplitude is out of "
                  "range!\nLength is out of range!\nOrientation is out of range!\nWave length is "
                  "out of range!\nFrequency is out of range!\n",
                  "X is outside the Workbench!\nPhase is out of range!\nAmplitude is out of "
                  "range!\nWavelength is out of range!\nFrequency is out of range!\nEnd angle is "
                  "smaller than start angle!\n"}));

TEST_F(SourcePagesTest, PlaneApplyStoresTheWaveAndPlacesTheLineAboutTheNewMidPoint) {
    doc.m_units.m_nUnit[kQuantityDistance] = 2; // cm
    CPlanePropertyPage page(*plane);
    page.m_strName = "Source A";
    page.m_bShowName = true;
    page.m_bValid = false;
    page.m_nColor = 5;
    page.m_nWaveColor = 3;
    // In centimetres, 100 and 50 put the mid-point at (1, 0.5) m, an amplitude of 30 becomes 0.3
    // m, and the 200 cm length reaches 1 m to each side; phase and orientation of 90 degrees
    // become pi/2. The stored frequency is the typed 2, not one derived from the period 99 typed
    // after it.
    Type(page, {{kCtlPosX, "100"},
                {kCtlPosY, "50"},
                {kCtlFrequency, "2"},
                {kCtlPeriod, "99"},
                {kCtlAmplitude, "30"},
                {kCtlPhase, "90"},
                {kCtlLength, "200"},
                {kCtlOrientation, "90"}});
    ASSERT_TRUE(page.ApplyToObject(messages));
    // The name, show-name flag, validity and colours set on the page are stored unchanged.
    EXPECT_EQ(plane->m_strName, "Source A");
    EXPECT_TRUE(plane->m_bShowName);
    EXPECT_FALSE(plane->m_bValid);
    EXPECT_EQ(plane->m_nColor, 5);
    EXPECT_EQ(plane->m_nWaveColor, 3);
    EXPECT_DOUBLE_EQ(plane->m_dFrequency, 2);
    EXPECT_DOUBLE_EQ(plane->m_dAmplitude, 0.3);
    EXPECT_NEAR(plane->m_dPhase, kw::kCompatiblePi / 2, 1e-9);
    EXPECT_NEAR(plane->m_dAngle, kw::kCompatiblePi / 2, 1e-9);
    // Orientation 90 degrees turns +y onto -x: end 1 lies 1 m to the left of the mid-point.
    EXPECT_NEAR(plane->m_vEnd1.x, 0, 1e-9);
    EXPECT_NEAR(plane->m_vEnd1.y, 0.5, 1e-9);
    EXPECT_NEAR(plane->m_vEnd2.x, 2, 1e-9);
    EXPECT_NEAR(plane->m_vEnd2.y, 0.5, 1e-9);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(SourcePagesTest, ASectorAcrossTheDirectionZeroReopensWithoutMessages) {
    // Each row holds a sector in degrees and the start and end texts the page opens with. -90 to 0
    // opens as 270 to 360, and -360 to 0 as 0 to 360, while -20 to 10 opens as typed. Applying the
    // shown texts again must give back the angle and aperture within 1e-3.
    const struct {
        double start;
        double end;
        const char* startText;
        const char* endText;
    } cases[] = {
        {-20, 10, "-20", "10"},
        {-90, 0, "270", "360"},
        {10, 40, "10", "40"},
        {-360, 0, "0", "360"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(
            sphere->SetSector(c.start * kw::kCompatiblePi / 180, c.end * kw::kCompatiblePi / 180));
        CSpherePropertyPage page(*sphere);
        EXPECT_EQ(page.GetText(kCtlStartAngle), c.startText) << c.start;
        EXPECT_EQ(page.GetText(kCtlEndAngle), c.endText) << c.start;
        page.RunChecks();
        EXPECT_EQ(page.m_strError, "") << c.start;
        // Storing the texts again gives the same sector.
        const double angle = sphere->m_dAngle;
        const double aperture = sphere->m_dAperture;
        ASSERT_TRUE(page.ApplyToObject(messages));
        EXPECT_NEAR(sphere->m_dAngle, angle, 1e-3) << c.start;
        EXPECT_NEAR(sphere->m_dAperture, aperture, 1e-3) << c.start;
    }
}

TEST_F(SourcePagesTest, SphereApplyStoresTheSectorBetweenStartAndEnd) {
    CSpherePropertyPage page(*sphere);
    EXPECT_EQ(page.GetText(kCtlStartAngle), "0");
    EXPECT_EQ(page.GetText(kCtlEndAngle), "360");
    Type(page, {{kCtlStartAngle, "-30"}, {kCtlEndAngle, "90"}, {kCtlAmplitude, "0"}});
    ASSERT_TRUE(page.ApplyToObject(messages));
    // -30 to 90 degrees stores a centre angle of 30 degrees and an aperture of 120 degrees, both
    // in radians. An amplitude of 0 is accepted, and the frequency keeps its 1.
    EXPECT_NEAR(sphere->m_dAngle, 30 * kw::kCompatiblePi / 180, 1e-6);
    EXPECT_NEAR(sphere->m_dAperture, 120 * kw::kCompatiblePi / 180, 1e-6);
    EXPECT_EQ(sphere->m_dAmplitude, 0);
    EXPECT_DOUBLE_EQ(sphere->m_dFrequency, 1);
}

} // namespace
