// The Wave Speed and Running Display dialogs' values: the ranges in the document's units that
// enable OK, texts that are not numbers, the enable rules of the display mode, the Contour
// values, and what OK stores.
#include "dialogs/runningdisplaymodel.h"
#include "dialogs/wavespeedmodel.h"
#include "model/wavedoc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test changes this document's units or values before constructing its model, so the model
// opens on them.
class WaveSpeedModelTest : public ::testing::Test {
protected:
    CWaveDoc doc{ObjectFactory{}}; // 0.5 m/s
};

TEST_F(WaveSpeedModelTest, OpensWithTheSpeedInSpeedUnits) {
    doc.m_units.m_nUnit[0] = 2; // centimetres
    doc.m_units.m_nUnit[2] = 1; // minutes
    WaveSpeedModel model(doc);
    model.OnInit();
    // 0.5 m/s is 50 cm per second, and times 60 seconds per minute that gives 3000; minutes take
    // the abbreviation m in the label.
    EXPECT_EQ(model.controls.value, "3000");
    EXPECT_EQ(model.controls.label, "cm/m");
    EXPECT_EQ(model.controls.message, "");
    EXPECT_TRUE(model.controls.okEnabled);
}

TEST_F(WaveSpeedModelTest, SpeedMustLieAboveZeroAndUpToAThousandMetresPerSecond) {
    const char* const range = "Out of range!";
    const char* const number = "Please enter a number.";
    // Each row holds the distance and time units, the typed text and the expected message, which
    // is empty when the text is accepted. The bound stays 1000 m/s in whatever units are shown:
    // with kilometres and hours (3, 2) that is 3600, and with centimetres and seconds (2, 0) it is
    // 100000. Zero and -0 are out of range, and spaces around the number are allowed. An
    // overflowing 1e999 counts as out of range, while a trailing word, a comma as decimal point
    // and an empty text are not numbers.
    const struct {
        int distanceUnit;
        int timeUnit;
        const char* text;
        const char* message;
    } cases[] = {
        {0, 0, "0.001", ""},     {0, 0, "1000", ""},     {0, 0, " 7 ", ""},
        {0, 0, "0", range},      {0, 0, "-0", range},    {0, 0, "-1", range},
        {0, 0, "1000.1", range}, {0, 0, "1e999", range}, {0, 0, "abc", number},
        {0, 0, "12abc", number}, {0, 0, "", number},     {0, 0, "1,5", number},
        {3, 2, "3600", ""},      {3, 2, "3601", range},  {2, 0, "100000", ""},
        {2, 0, "100001", range},
    };
    // A new model is built for each case, so each case opens on its own units.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        doc.m_units.m_nUnit[0] = c.distanceUnit;
        doc.m_units.m_nUnit[2] = c.timeUnit;
        WaveSpeedModel model(doc);
        model.OnInit();
        model.controls.value = c.text;
        model.OnValueChanged();
        const bool ok = *c.message == '\0';
        EXPECT_EQ(model.controls.okEnabled, ok);
        EXPECT_EQ(model.controls.message, c.message);
        // In every case here OnOk agrees with the enabled state: it accepts exactly the texts that
        // enable OK.
        EXPECT_EQ(model.OnOk(), ok);
    }
}

// A stored 2000 m/s is above the 1000 m/s bound, so OnInit already reports it and disables OK
// before anything is typed.
TEST_F(WaveSpeedModelTest, StoredSpeedOutOfRangeShowsTheMessageAtOnce) {
    doc.m_dWaveSpeed = 2000;
    WaveSpeedModel model(doc);
    model.OnInit();
    EXPECT_EQ(model.controls.message, "Out of range!");
    EXPECT_FALSE(model.controls.okEnabled);
}

TEST_F(WaveSpeedModelTest, ZeroScaleNeverStoresAnEndlessSpeed) {
    // With a scale of 0 the opened speed shows as 0, and every typed number, positive or not, is
    // reported out of range, so no endless speed can be stored.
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
    // A text without a number is refused before any division.
    model.controls.value = "abc";
    model.OnValueChanged();
    EXPECT_EQ(model.controls.message, "Please enter a number.");
    EXPECT_FALSE(model.OnOk());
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
    // 36 km/h divided by 3.6 gives 10 m/s, the internal unit; Store also marks the document
    // modified.
    EXPECT_NEAR(doc.m_dWaveSpeed, 10.0, 1e-12);
    EXPECT_TRUE(doc.IsModified());
}

class RunningDisplayModelTest : public ::testing::Test {
protected:
    CWaveDoc doc{ObjectFactory{}}; // Greyness, 0 deg, 0.1 s, 6 contours
};

TEST_F(RunningDisplayModelTest, ModeDecidesWhichEditsAreEnabled) {
    // Each row holds the stored mode and whether the phase level and contour number edits are
    // enabled when the dialog opens. Mode 0 enables neither, mode 1 only the phase level, and mode
    // 2 only the contour number.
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

    // One model is reused for all clicks, so each click must recompute both enables from the
    // clicked mode alone, including the way back to mode 0 and then to 1.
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
    // The phase level must stay within one turn either way: 359 degrees passes and 360 fails, and
    // in radians (unit 0) the cases pin the bound between 6.283185306 and 6.283185307. The time
    // step must be at least 1e-9 s and at most 1000 s, so 0, 9e-10, the tiny 5e-324 and 1000.5 all
    // fail. In minutes (time unit 1) 16.6 is 996 s and passes, while 16.7 is 1002 s and fails. An
    // overflowing 1e999 fails in either field.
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
        {1, 0, "0", "0", false}, // the animation would stand still
        {1, 0, "0", "0.000000001", true},
        {1, 0, "0", "9e-10", false},
        {1, 0, "0", "5e-324", false},
        {1, 0, "0", "0.001", true},
        {1, 0, "0", "1000", true},
        {1, 0, "0", "-0.1", false},
        {1, 0, "0", "1000.5", false},
        {1, 1, "0", "16.6", true},
        {1, 1, "0", "16.7", false},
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
        model.OnTextChanged();
        EXPECT_EQ(model.controls.okEnabled, c.ok);
        EXPECT_EQ(model.controls.timeStep, c.time); // no write: the texts stay as typed
    }
}

TEST_F(RunningDisplayModelTest, TextsThatAreNotNumbersAreRefusedOnOkNotWhileTyping) {
    const struct {
        const char* phase;
        const char* time;
        const char* contour;
        int field; // 0: all read
        const char* message;
    } cases[] = {
        {"0", "0.1", "6", 0, ""},
        {"abc", "0.1", "6", RunningDisplayModel::kFieldPhaseLevel, "Please enter a number."},
        {"", "0.1", "6", RunningDisplayModel::kFieldPhaseLevel, "Please enter a number."},
        {"0", "0.1s", "6", RunningDisplayModel::kFieldTimeStep, "Please enter a number."},
        {"0", "xyz", "6", RunningDisplayModel::kFieldTimeStep, "Please enter a number."},
        {"0", "0.1", "6.5", RunningDisplayModel::kFieldContourNumber, "Please enter an integer."},
        {"x", "y", "z", RunningDisplayModel::kFieldPhaseLevel, "Please enter a number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.phase) + " / " + c.time + " / " + c.contour);
        RunningDisplayModel model(doc);
        model.OnInit();
        // The mode makes the field under test enabled: Contour when the contour number is tested,
        // Cophaseline otherwise. OnOk names one field, and with all three texts unreadable it
        // names the phase level.
        model.OnModeClicked(c.field == RunningDisplayModel::kFieldContourNumber
                                ? RunningDisplayModel::kContour
                                : RunningDisplayModel::kCophaseline);
        model.controls.phaseLevel = c.phase;
        model.controls.timeStep = c.time;
        model.controls.contourNumber = c.contour;
        model.OnTextChanged();
        // OK stays pressable, so that pressing it says what is wrong.
        EXPECT_TRUE(model.controls.okEnabled);
        EXPECT_EQ(model.controls.phaseLevel, c.phase);
        const auto error = model.OnOk();
        EXPECT_EQ(error.has_value(), c.field != 0);
        if (error) {
            EXPECT_EQ(error->field, c.field);
            EXPECT_EQ(error->message, c.message);
            // CheckField on the named field returns the same message that OnOk gave.
            EXPECT_EQ(model.CheckField(c.field)->message, c.message);
        }
    }
}

TEST_F(RunningDisplayModelTest, AFailedValueKeepsOkOffWhileAnotherIsEdited) {
    RunningDisplayModel model(doc);
    model.OnInit();
    // The time step -1 is out of range; the later phase level edit is valid, yet OK stays off
    // until the time step itself is corrected.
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

TEST_F(RunningDisplayModelTest, ADisabledEditThatIsNotANumberKeepsItsValue) {
    doc.m_dPhaseLevel = 0.5;
    RunningDisplayModel model(doc);
    model.OnInit();
    model.OnModeClicked(RunningDisplayModel::kCophaseline);
    model.controls.phaseLevel = "abc";
    model.controls.contourNumber = "x";
    model.OnModeClicked(RunningDisplayModel::kGreyness); // both edits disabled now
    // Greyness disables both edits, so their unreadable texts are neither read on OK nor stored:
    // the document keeps its phase level 0.5 and its 6 contours.
    model.OnTextChanged();
    ASSERT_FALSE(model.OnOk().has_value());
    model.Store(doc);
    EXPECT_EQ(doc.m_dPhaseLevel, 0.5);
    EXPECT_EQ(doc.m_nContourNumber, 6);
    EXPECT_EQ(doc.m_nDisplayMode, 0);
}

TEST_F(RunningDisplayModelTest, ContourNumberRangeAndItsIntegerCheck) {
    // Contour numbers from 1 to 50 enable OK; 0 and 51 do not. An unreadable text leaves OK
    // enabled so that OnOk can name the field, and the model's number stays at the opened 6.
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
        model.OnModeClicked(RunningDisplayModel::kContour);
        model.controls.contourNumber = c.text;
        model.OnTextChanged();
        EXPECT_EQ(model.controls.contourNumber, c.text); // the text stays as typed
        EXPECT_EQ(model.controls.okEnabled, c.ok);
        const auto error = model.OnOk();
        EXPECT_EQ(!error.has_value(), c.readOk);
        if (error) {
            EXPECT_EQ(error->message, "Please enter an integer.");
            EXPECT_EQ(error->field, RunningDisplayModel::kFieldContourNumber);
            EXPECT_EQ(model.m_nContourNumber, 6); // the last number stays
        }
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
    // The default 0.1 s in minutes is 0.1 / 60 = 0.0016667, shown as 0.001667.
    EXPECT_EQ(model.controls.timeStep, "0.001667");
    model.controls.timeStep = "2";
    model.controls.phaseLevel = "90";
    model.OnTextChanged();
    ASSERT_TRUE(model.controls.okEnabled);
    ASSERT_FALSE(model.OnOk().has_value());
    model.Store(doc);
    // 2 minutes times 60 gives 120 s. The 90 degrees are stored in radians by dividing by
    // 57.29577951471995, which the test compares exactly.
    EXPECT_NEAR(doc.m_dTimeStep, 120.0, 1e-9);
    EXPECT_EQ(doc.m_dPhaseLevel, 90 / 57.29577951471995);
    // The opened contour mode and its 12 contours pass through Store unchanged.
    EXPECT_EQ(doc.m_nDisplayMode, 2);
    EXPECT_EQ(doc.m_nContourNumber, 12);
    EXPECT_TRUE(doc.IsModified());

    // The same model can be clicked and stored again after a Store, and the new mode reaches the
    // document.
    model.OnModeClicked(1);
    ASSERT_FALSE(model.OnOk().has_value());
    model.Store(doc);
    EXPECT_EQ(doc.m_nDisplayMode, 1);
}

// The picture scale: automatic at first (the region fields hold the whole Workbench to start
// from), a region in the document's distance unit, a fixed value; a region without width or a
// value that is no positive number keeps OK off; OK stores what the kind uses, and the file
// stays byte-exact for a document whose scale stays automatic.
TEST_F(RunningDisplayModelTest, ThePictureScaleIsAutomaticFixedOrOverARegion) {
    doc.m_units.m_nUnit[0] = 2; // centimetres
    RunningDisplayModel model(doc);
    model.OnInit();
    // Kind 0 is automatic. The region texts start as the whole 400 x 300 Workbench in centimetres,
    // which Store turns into 4.0 m and 3.0 m below.
    EXPECT_EQ(model.controls.scaleKind, 0);
    EXPECT_EQ(model.controls.regionLeft, "0");
    EXPECT_EQ(model.controls.regionRight, "400");
    EXPECT_EQ(model.controls.regionTop, "300");
    EXPECT_EQ(model.controls.distanceUnit, "cm");
    // classic holds the saved bytes from before Store, so they can be compared after it.
    const auto classic = doc.SaveToBytes();
    model.Store(doc);
    EXPECT_EQ(doc.SaveToBytes(), classic) << "an automatic scale changes no byte";

    // Behind a slit at 1.5 m.
    model.controls.scaleKind = static_cast<int>(PictureScale::Kind::Region);
    // 160 cm becomes a left edge of 1.6 m; the right and top texts keep their opened 400 and 300
    // cm.
    model.controls.regionLeft = "160";
    model.OnTextChanged();
    EXPECT_TRUE(model.controls.okEnabled);
    ASSERT_FALSE(model.OnOk());
    model.Store(doc);
    EXPECT_EQ(doc.m_pictureScale.kind, PictureScale::Kind::Region);
    EXPECT_NEAR(doc.m_pictureScale.regionMin.x, 1.6, 1e-12);
    EXPECT_NEAR(doc.m_pictureScale.regionMax.x, 4.0, 1e-12);
    EXPECT_NEAR(doc.m_pictureScale.regionMax.y, 3.0, 1e-12);

    // A region without width, and a fixed value that is no positive number, keep OK off.
    model.controls.regionRight = "160";
    model.OnTextChanged();
    EXPECT_FALSE(model.controls.okEnabled);
    model.controls.scaleKind = static_cast<int>(PictureScale::Kind::Fixed);
    for (const char* text : {"0", "-1", "abc"}) {
        SCOPED_TRACE(text);
        model.controls.scaleValue = text;
        model.OnTextChanged();
        EXPECT_FALSE(model.controls.okEnabled);
    }
    model.controls.scaleValue = "0.4";
    model.OnTextChanged();
    EXPECT_TRUE(model.controls.okEnabled) << "the region's texts do not count for a fixed value";
    model.Store(doc);
    EXPECT_EQ(doc.m_pictureScale.kind, PictureScale::Kind::Fixed);
    EXPECT_DOUBLE_EQ(doc.m_pictureScale.value, 0.4);
    // The region the document had stays as it was.
    EXPECT_NEAR(doc.m_pictureScale.regionMin.x, 1.6, 1e-12);
}

} // namespace
