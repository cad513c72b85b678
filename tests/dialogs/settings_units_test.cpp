// The Units dialog's values: presets fill the four units and leave the scale, choosing a
// distance unit resets the scale, the scale field's checks, and what OK stores.
#include "dialogs/unitsmodel.h"
#include "model/units.h"
#include "model/wavedoc.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

/// A model opened on a unit system of metres, hertz, seconds, degrees and scale 2.5.
class UnitsModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        CUnitSystem units;
        // Only the scale differs from a default unit system, and OnInit then fills the controls
        // that every test starts from.
        units.m_dScale = 2.5;
        model.LoadFrom(units);
        model.OnInit();
    }

    // Collects the four shown unit indices, so a case can compare them in one expectation.
    std::array<int, 4> ShownUnits() const {
        return {model.controls.unit[0], model.controls.unit[1], model.controls.unit[2],
                model.controls.unit[3]};
    }

    UnitsModel model;
};

TEST(UnitsModelDefaults, StartsEmptyUntilLoaded) {
    // A default-constructed model holds -1 for its system and each unit, and 0 for the scale,
    // until LoadFrom fills it.
    const UnitsModel model;
    EXPECT_EQ(model.m_nSystem, -1);
    for (int unit : model.m_nUnit)
        EXPECT_EQ(unit, -1);
    EXPECT_EQ(model.m_dScale, 0.0);
}

TEST_F(UnitsModelTest, PresetsFillTheFourUnitsAndKeepTheScale) {
    const struct {
        int preset;
        std::array<int, 4> units;
    } cases[] = {
        {0, {0, 0, 0, 0}}, // SI: m, Hz, s, rad (not the document default's degrees)
        {1, {1, 0, 0, 1}}, // English: ft, Hz, s, deg
        {2, {2, 0, 0, 0}}, // CGS: cm, Hz, s, rad
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset);
        model.controls.unit[1] = 2; // a frequency chosen before: the preset replaces it
        model.controls.system = c.preset;
        model.OnSystemChosen();
        EXPECT_EQ(model.m_nSystem, c.preset);
        EXPECT_EQ(ShownUnits(), c.units);
        // A preset changes neither the scale nor its text, and OnOk then accepts and copies the
        // shown units into m_nUnit.
        EXPECT_EQ(model.m_dScale, 2.5);
        EXPECT_EQ(model.controls.scaleText, "2.5");
        EXPECT_FALSE(model.OnOk().has_value());
        EXPECT_EQ(model.m_nUnit[0], c.units[0]);
        EXPECT_EQ(model.m_nUnit[3], c.units[3]);
    }
}

TEST_F(UnitsModelTest, ChoosingADistanceUnitResetsTheScale) {
    // Each distance unit resets the scale to its own value and overwrites the typed 7: centimetres
    // 0.01, metres 1, kilometres 1000, and feet 1.
    const struct {
        int unit;
        double scale;
        const char* text;
    } cases[] = {
        {2, 0.01, "0.01"},
        {0, 1.0, "1"},
        {3, 1000.0, "1000"},
        {1, 1.0, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        model.controls.scaleText = "7";
        model.controls.unit[0] = c.unit;
        EXPECT_FALSE(model.OnDistanceChosen().has_value());
        EXPECT_EQ(model.m_nUnit[0], c.unit);
        EXPECT_EQ(model.m_dScale, c.scale);
        EXPECT_EQ(model.controls.scaleText, c.text);
    }
}

TEST_F(UnitsModelTest, PresetDoesNotTouchTheScaleButTheDistanceListDoes) {
    model.controls.system = 2; // CGS selects centimetres
    model.OnSystemChosen();
    EXPECT_EQ(model.controls.unit[0], 2);
    EXPECT_EQ(model.m_dScale, 2.5);
    model.OnDistanceChosen(); // centimetres chosen again in the Distance list
    EXPECT_EQ(model.m_dScale, 0.01);
    EXPECT_EQ(model.controls.scaleText, "0.01");
}

TEST_F(UnitsModelTest, PresetShowsTheScaleAsLastReadOverATypedOne) {
    model.controls.scaleText = "42";
    model.controls.system = 1;
    model.OnSystemChosen();
    // The preset rewrites the scale text from m_dScale, so the unread 42 is dropped and the scale
    // stays 2.5.
    EXPECT_EQ(model.controls.scaleText, "2.5");
    EXPECT_EQ(model.m_dScale, 2.5);
}

TEST_F(UnitsModelTest, ScaleFieldChecksOnOk) {
    // Accepted scales run from 0 to 1e100 inclusive, with spaces around them allowed. A negative
    // value, 2e100 and an overflowing 1e400 get the range message, and texts that are not numbers
    // get the number message. Each case resets m_dScale to 2.5 first, so a refused text can be
    // seen to leave it.
    const struct {
        const char* text;
        bool accepted;
        double scale;
        const char* message;
    } cases[] = {
        {"0", true, 0.0, ""},
        {"1e100", true, 1e100, ""},
        {" 0.5 ", true, 0.5, ""},
        {"-1", false, 0, "Please enter a number between 0 and 1e+100."},
        {"2e100", false, 0, "Please enter a number between 0 and 1e+100."},
        {"1e400", false, 0, "Please enter a number between 0 and 1e+100."},
        {"abc", false, 0, "Please enter a number."},
        {"", false, 0, "Please enter a number."},
        {"3 m", false, 0, "Please enter a number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        model.m_dScale = 2.5;
        model.controls.scaleText = c.text;
        const auto error = model.OnOk();
        EXPECT_EQ(!error.has_value(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(model.m_dScale, c.scale);
        } else {
            EXPECT_EQ(error->field, UnitsModel::kFieldScale);
            EXPECT_EQ(error->message, c.message);
            EXPECT_EQ(model.m_dScale, 2.5); // a refused text leaves the last scale
        }
    }
}

TEST_F(UnitsModelTest, DistanceChoiceOverABadScaleReportsItAndTakesTheUnitScale) {
    model.controls.scaleText = "x";
    model.controls.unit[0] = 2;
    // The bad scale text is still reported, yet the distance choice applies and replaces the scale
    // with the centimetre value 0.01.
    const auto error = model.OnDistanceChosen();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, "Please enter a number.");
    EXPECT_EQ(error->field, UnitsModel::kFieldScale);
    EXPECT_EQ(model.m_nUnit[0], 2);
    EXPECT_EQ(model.m_dScale, 0.01);
    EXPECT_EQ(model.controls.scaleText, "0.01");
}

TEST(UnitsModelStore, OkCopiesTheSixValuesAndMarksTheDocument) {
    CWaveDoc doc{ObjectFactory{}};
    UnitsModel model;
    model.LoadFrom(doc.m_units);
    model.OnInit();
    EXPECT_EQ(model.controls.unit[3], 1); // the document's degrees are shown
    model.controls.system = 1;
    model.OnSystemChosen();
    model.controls.unit[2] = 1; // minutes
    model.controls.scaleText = "0.5";
    ASSERT_FALSE(model.OnOk().has_value());
    model.Store(doc);
    EXPECT_TRUE(doc.IsModified());
    // The English preset supplies feet, hertz and degrees, and minutes are picked by hand
    // afterwards, so the stored speed label combines feet and minutes as ft/m.
    EXPECT_EQ(doc.m_units.m_nSystem, 1);
    EXPECT_EQ(doc.m_units.m_nUnit[0], 1);
    EXPECT_EQ(doc.m_units.m_nUnit[1], 0);
    EXPECT_EQ(doc.m_units.m_nUnit[2], 1);
    EXPECT_EQ(doc.m_units.m_nUnit[3], 1);
    EXPECT_EQ(doc.m_units.m_dScale, 0.5);
    EXPECT_EQ(doc.m_units.GetLabel(kQuantitySpeed), "ft/m");
}

} // namespace
