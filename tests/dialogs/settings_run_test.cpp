// The Wave Speed and Running Display dialogs' values: the ranges in the document's units that
// enable OK, the enable rules of the display mode, the hidden Contour values passing through,
// and what OK stores.
#include "dialogs/runningdisplaymodel.h"
#include "dialogs/wavespeedmodel.h"
#include "model/wavedoc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class WaveSpeedModelTest : public ::testing::Test {
protected:
    CWaveDoc doc{ObjectFactory{}}; // 0.5 m/s
};

TEST_F(WaveSpeedModelTest, OpensWithTheSpeedInSpeedUnits) {
    doc.m_units.m_nUnit[0] = 2; // centimetres
    doc.m_units.m_nUnit[2] = 1; // minutes
    WaveSpeedModel model(doc);
    model.OnInit();
    EXPECT_EQ(model.controls.value, "3000");
    EXPECT_EQ(model.controls.label, "cm/m");
    EXPECT_EQ(model.controls.message, "");
    EXPECT_TRUE(model.controls.okEnabled);
}

TEST_F(WaveSpeedModelTest, SpeedMustLieBetweenZeroAndAThousandMetresPerSecond) {
    const struct {
        int distanceUnit;
        int timeUnit;
        const char* text;
        bool ok;
    } cases[] = {
        {0, 0, "0", true},       {0, 0, "1000", true},    {0, 0, "-1", false},
        {0, 0, "1000.1", false}, {0, 0, "abc", true},     {0, 0, "12abc", true},
        {0, 0, "1e999", false},  {3, 2, "3600", true},    {3, 2, "3601", false},
        {2, 0, "100000", true},  {2, 0, "100001", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        doc.m_units.m_nUnit[0] = c.distanceUnit;
        doc.m_units.m_nUnit[2] = c.timeUnit;
        WaveSpeedModel model(doc);
        model.OnInit();
        model.controls.value = c.text;
        model.OnValueChanged();
        EXPECT_EQ(model.controls.okEnabled, c.ok);
        EXPECT_EQ(model.controls.message, c.ok ? "" : "Out of range!");
        EXPECT_EQ(model.OnOk(), c.ok);
    }
}

TEST_F(WaveSpeedModelTest, StoredSpeedOutOfRangeShowsTheMessageAtOnce) {
    doc.m_dWaveSpeed = 2000;
    WaveSpeedModel model(doc);
    model.OnInit();
    EXPECT_EQ(model.controls.message, "Out of range!");
    EXPECT_FALSE(model.controls.okEnabled);
}

TEST_F(WaveSpeedModelTest, ZeroScaleNeverStoresAnEndlessSpeed) {
    doc.m_units.m_dScale = 0;
    WaveSpeedModel model(doc);
    model.OnInit();
    EXPECT_EQ(model.controls.value, "0");
    const char* texts[] = {"0", "5", "-5"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        model.controls.value = text;
        model.OnValueChanged();
        EXPECT_EQ(model.controls.message, "Out of range!");
        EXPECT_FALSE(model.OnOk());
    }
    // A text without a number reads as 0 before any division.
    model.controls.value = "abc";
    model.OnValueChanged();
    EXPECT_TRUE(model.OnOk());
    model.Store(doc);
    EXPECT_EQ(doc.m_dWaveSpeed, 0.0);
}

TEST_F(WaveSpeedModelTest, OkStoresTheSpeedInMetresPerSecond) {
    doc.m_units.m_nUnit[0] = 3; // kilometres
    doc.m_units.m_nUnit[2] = 2; // hours: 1 m/s is 3.6 km/h
    WaveSpeedModel model(doc);
    model.OnInit();
    model.controls.value = "36";
    model.OnValueChanged();
    ASSERT_TRUE(model.OnOk());
    model.Store(doc);
    EXPECT_NEAR(doc.m_dWaveSpeed, 10.0, 1e-12);
    EXPECT_TRUE(doc.IsModified());
}

class RunningDisplayModelTest : public ::testing::Test {
protected:
    CWaveDoc doc{ObjectFactory{}}; // Greyness, 0 deg, 0.1 s, 6 contours
};

TEST_F(RunningDisplayModelTest, ModeDecidesWhichEditsAreEnabled) {
    const struct {
        int storedMode;
        bool phaseOnOpen;
        bool contourOnOpen;
    } opened[] = {{0, false, false}, {1, true, false}, {2, false, true}};
    for (const auto& c : opened) {
        SCOPED_TRACE(c.storedMode);
        doc.m_nDisplayMode = c.storedMode;
        RunningDisplayModel model(doc);
        EXPECT_FALSE(model.OnInit().has_value());
        EXPECT_EQ(model.controls.mode, c.storedMode);
        EXPECT_EQ(model.controls.phaseLevelEnabled, c.phaseOnOpen);
        EXPECT_EQ(model.controls.contourNumberEnabled, c.contourOnOpen);
    }

    doc.m_nDisplayMode = 0;
    RunningDisplayModel model(doc);
    model.OnInit();
    const struct {
        int clicked;
        bool phase;
        bool contour;
    } clicks[] = {{1, true, false}, {0, false, false}, {2, false, true}, {1, true, false}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.clicked);
        model.OnModeClicked(c.clicked);
        EXPECT_EQ(model.controls.phaseLevelEnabled, c.phase);
        EXPECT_EQ(model.controls.contourNumberEnabled, c.contour);
    }
}

TEST_F(RunningDisplayModelTest, PhaseLevelAndTimeStepRangesInDisplayUnits) {
    const struct {
        int rotationUnit;
        int timeUnit;
        const char* phase;
        const char* time;
        bool ok;
    } cases[] = {
        {1, 0, "359", "0.1", true},
        {1, 0, "360", "0.1", false},
        {1, 0, "-359", "0.1", true},
        {1, 0, "-360", "0.1", false},
        {0, 0, "6.283185306", "0.1", true},
        {0, 0, "6.283185307", "0.1", false},
        {0, 0, "-6.283185306", "0.1", true},
        {0, 0, "-6.283185307", "0.1", false},
        {1, 0, "0", "0", true},
        {1, 0, "0", "1000", true},
        {1, 0, "0", "-0.1", false},
        {1, 0, "0", "1000.5", false},
        {1, 1, "0", "16.6", true},
        {1, 1, "0", "16.7", false},
        {1, 0, "abc", "xyz", true},
        {1, 0, "0", "1e999", false},
        {1, 0, "1e999", "0.1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.phase) + " / " + c.time);
        doc.m_units.m_nUnit[3] = c.rotationUnit;
        doc.m_units.m_nUnit[2] = c.timeUnit;
        RunningDisplayModel model(doc);
        model.OnInit();
        model.controls.phaseLevel = c.phase;
        model.controls.timeStep = c.time;
        EXPECT_FALSE(model.OnTextChanged().has_value());
        EXPECT_EQ(model.controls.okEnabled, c.ok);
        EXPECT_EQ(model.controls.timeStep, c.time); // no write: the texts stay as typed
    }
}

TEST_F(RunningDisplayModelTest, AFailedValueKeepsOkOffWhileAnotherIsEdited) {
    RunningDisplayModel model(doc);
    model.OnInit();
    model.controls.timeStep = "-1";
    model.OnTextChanged();
    EXPECT_FALSE(model.controls.okEnabled);
    model.controls.phaseLevel = "10";
    model.OnTextChanged();
    EXPECT_FALSE(model.controls.okEnabled);
    model.controls.timeStep = "0.5";
    model.OnTextChanged();
    EXPECT_TRUE(model.controls.okEnabled);
}

TEST_F(RunningDisplayModelTest, ContourNumberRangeAndItsIntegerCheck) {
    const struct {
        const char* text;
        bool readOk;
        bool ok;
    } cases[] = {{"1", true, true},   {"50", true, true}, {"0", true, false},
                 {"51", true, false}, {"x", false, true}, {"", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        RunningDisplayModel model(doc);
        model.OnInit();
        model.controls.contourNumber = c.text;
        const auto error = model.OnContourNumberChanged();
        EXPECT_EQ(!error.has_value(), c.readOk);
        if (error) {
            EXPECT_EQ(error->message, "Please enter an integer.");
            EXPECT_EQ(error->field, RunningDisplayModel::kFieldContourNumber);
            EXPECT_EQ(model.controls.contourNumber, "6"); // the last number is put back
        }
        EXPECT_EQ(model.controls.okEnabled, c.ok);
    }
}

TEST_F(RunningDisplayModelTest, OkStoresInInternalUnitsAndKeepsTheContourMode) {
    doc.m_nDisplayMode = 2;
    doc.m_nContourNumber = 12;
    doc.m_units.m_nUnit[2] = 1; // minutes
    RunningDisplayModel model(doc);
    model.OnInit();
    EXPECT_EQ(model.controls.phaseUnit, "deg");
    EXPECT_EQ(model.controls.timeUnit, "m");
    EXPECT_EQ(model.controls.timeStep, "0.001667");
    model.controls.timeStep = "2";
    model.controls.phaseLevel = "90";
    model.OnTextChanged();
    ASSERT_TRUE(model.controls.okEnabled);
    ASSERT_FALSE(model.OnOk().has_value());
    model.Store(doc);
    EXPECT_NEAR(doc.m_dTimeStep, 120.0, 1e-9);
    EXPECT_EQ(doc.m_dPhaseLevel, 90 / 57.29577951471995);
    EXPECT_EQ(doc.m_nDisplayMode, 2);
    EXPECT_EQ(doc.m_nContourNumber, 12);
    EXPECT_TRUE(doc.IsModified());

    model.OnModeClicked(1);
    ASSERT_FALSE(model.OnOk().has_value());
    model.Store(doc);
    EXPECT_EQ(doc.m_nDisplayMode, 1);
}

} // namespace
