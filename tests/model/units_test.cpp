/*
 * Checks CUnitSystem, which stores one chosen unit per quantity plus a scale. It turns internal
 * values into displayed text and typed text back into internal values. The tests cover the label
 * and factor tables and how speed and area combine the distance and time units with the scale.
 * They also cover four-digit formatting, a decimal-only parser, fallback for unit numbers the
 * tables lack, field-by-field equality, and independence from the process locale.
 */
#include "model/units.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace {

// Sets the unit choices at indices 0 to 3 (distance, frequency, time, rotation) and the scale,
// leaving m_nSystem at its default.
CUnitSystem Units(int distance, int frequency, int time, int rotation, double scale = 1.0) {
    CUnitSystem u;
    u.m_nUnit[0] = distance;
    u.m_nUnit[1] = frequency;
    u.m_nUnit[2] = time;
    u.m_nUnit[3] = rotation;
    u.m_dScale = scale;
    return u;
}

TEST(UnitSystemTest, DefaultsAreMetresHertzSecondsDegrees) {
    const CUnitSystem u;
    // The default rotation choice shows degrees, while the table's index 0 is radians.
    EXPECT_EQ(u.m_nSystem, 0);
    EXPECT_EQ(u.m_dScale, 1.0);
    EXPECT_EQ(u.GetLabel(kQuantityDistance), "m");
    EXPECT_EQ(u.GetLabel(kQuantityFrequency), "Hz");
    EXPECT_EQ(u.GetLabel(kQuantityTime), "s");
    EXPECT_EQ(u.GetLabel(kQuantityRotation), "deg");
    EXPECT_EQ(u.GetLabel(kQuantitySpeed), "m/s");
    EXPECT_EQ(u.GetLabel(kQuantityArea), "m^2");
}

struct LabelCase {
    int quantity;
    int unit;
    const char* label;
    double factor;
};

class UnitTableTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(UnitTableTest, EveryUnitHasItsLabelAndFactor) {
    const LabelCase& c = GetParam();
    CUnitSystem u;
    // Only the quantity under test changes; the others keep their defaults.
    u.m_nUnit[c.quantity] = c.unit;
    EXPECT_EQ(u.GetUnitLabel(c.quantity), c.label);
    EXPECT_EQ(u.GetLabel(c.quantity), c.label);
    EXPECT_EQ(u.GetUnitFactor(c.quantity), c.factor);
    EXPECT_EQ(u.GetFactor(c.quantity), c.factor); // scale 1
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnitTableTest,
    ::testing::Values(LabelCase{0, 0, "m", 1.0}, LabelCase{0, 1, "ft", 3.2808398950131235},
                      LabelCase{0, 2, "cm", 100.0}, LabelCase{0, 3, "km", 0.001},
                      LabelCase{1, 0, "Hz", 1.0}, LabelCase{1, 1, "KHz", 0.001},
                      LabelCase{1, 2, "MHz", 1e-06}, LabelCase{2, 0, "s", 1.0},
                      LabelCase{2, 1, "m", 0.016666666666666666},
                      LabelCase{2, 2, "h", 0.0002777777777777778}, LabelCase{3, 0, "rad", 1.0},
                      LabelCase{3, 1, "deg", 57.29577951471995}));

struct DisplayCase {
    const char* what;
    CUnitSystem units;
    int quantity;
    double internal;
    const char* text;
    const char* label;
};

class FormatValueTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(FormatValueTest, ShowsTheDisplayedValueWithItsLabel) {
    const DisplayCase& c = GetParam();
    // Starts as stale so the test sees FormatValue overwrite it.
    std::string label = "stale";
    EXPECT_EQ(c.units.FormatValue(c.quantity, c.internal, label), c.text) << c.what;
    EXPECT_EQ(label, c.label) << c.what;
}

// Distance uses the unit factor times the scale, so cm at scale 0.01 gives 1 * 100 * 0.01 = 1. For
// km/h at scale 2, 1 * 0.001 * 2 / (1/3600) = 7.2. cm^2 at scale 2 squares 100 * 2 to give 4e+04.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatValueTest,
    ::testing::Values(
        DisplayCase{"defaults", CUnitSystem(), kQuantityDistance, 1.0, "1", "m"},
        DisplayCase{"scale 0.01 in cm", Units(2, 0, 0, 1, 0.01), kQuantityDistance, 1.0, "1", "cm"},
        DisplayCase{"feet", Units(1, 0, 0, 1), kQuantityDistance, 1.0, "3.281", "ft"},
        DisplayCase{"speed in metres per minute", Units(0, 0, 1, 1), kQuantitySpeed, 2.0, "120",
                    "m/m"},
        DisplayCase{"speed takes the scale once", Units(3, 0, 2, 1, 2.0), kQuantitySpeed, 1.0,
                    "7.2", "km/h"},
        DisplayCase{"area takes the scale squared", Units(2, 0, 0, 1, 2.0), kQuantityArea, 1.0,
                    "4e+04", "cm^2"},
        DisplayCase{"frequency ignores the scale", Units(0, 1, 0, 1, 5.0), kQuantityFrequency,
                    2500.0, "2.5", "KHz"},
        DisplayCase{"time ignores the scale", Units(0, 0, 2, 1, 5.0), kQuantityTime, 5400.0, "1.5",
                    "h"},
        DisplayCase{"rotation ignores the scale", Units(0, 0, 0, 1, 5.0), kQuantityRotation,
                    90 / 57.29577951471995, "90", "deg"},
        DisplayCase{"radians", Units(0, 0, 0, 0), kQuantityRotation, 1.5, "1.5", "rad"}));

struct NumberCase {
    double value;
    const char* text;
};

class FormatNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FormatNumberTest, FormatsWithFourSignificantDigits) {
    EXPECT_EQ(CUnitSystem::FormatNumber(GetParam().value), GetParam().text);
}

// The cases match printf's %.4g: at most four significant digits, trailing zeros dropped, and
// exponent form below 1e-4 or from 1e4 upward. So 9999.6 rounds up to 1e+04.
INSTANTIATE_TEST_SUITE_P(Cases, FormatNumberTest,
                         ::testing::Values(NumberCase{1234.56, "1235"},
                                           NumberCase{12345678, "1.235e+07"},
                                           NumberCase{0.000123456, "0.0001235"},
                                           NumberCase{0.00001, "1e-05"}, NumberCase{0, "0"},
                                           NumberCase{-2.5, "-2.5"}, NumberCase{100, "100"},
                                           NumberCase{12.5, "12.5"}, NumberCase{9999.6, "1e+04"},
                                           NumberCase{0.1, "0.1"}));

TEST(UnitSystemTest, FormatIntWritesDecimal) {
    EXPECT_EQ(CUnitSystem::FormatInt(0), "0");
    EXPECT_EQ(CUnitSystem::FormatInt(-42), "-42");
    // The largest 32-bit int prints in full.
    EXPECT_EQ(CUnitSystem::FormatInt(2147483647), "2147483647");
}

struct ParseCase {
    const char* text;
    double displayed; // the number the text holds, before unit conversion
};

class ParseValueTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseValueTest, ReadsTheLeadingDecimalNumber) {
    const CUnitSystem metres;
    // Metres at scale 1 have factor 1, so the parsed value equals the number in the text.
    EXPECT_EQ(metres.ParseValue(kQuantityDistance, GetParam().text), GetParam().displayed)
        << GetParam().text;
}

// Only the longest leading decimal number counts. Whitespace before it is skipped, an exponent
// without digits is left out, a comma ends the number, and text without a number reads 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseValueTest,
    ::testing::Values(ParseCase{"12", 12}, ParseCase{"12abc", 12}, ParseCase{"abc", 0},
                      ParseCase{"", 0}, ParseCase{"   ", 0}, ParseCase{" \t\n 1.5", 1.5},
                      ParseCase{"1.5 m", 1.5}, ParseCase{"-.5", -0.5}, ParseCase{"+3", 3},
                      ParseCase{"3.", 3}, ParseCase{".", 0}, ParseCase{"-", 0}, ParseCase{"+-3", 0},
                      ParseCase{"1e3", 1000}, ParseCase{"2.5E-1x", 0.25}, ParseCase{"1e", 1},
                      ParseCase{"1e+", 1}, ParseCase{"1,5", 1}, ParseCase{"1.2.3", 1.2},
                      // Decimal only: no hexadecimal, no infinity or not-a-number words.
                      ParseCase{"0x10", 0}, ParseCase{"inf", 0}, ParseCase{"nan", 0},
                      ParseCase{"1e400", HUGE_VAL}, ParseCase{"-1e400", -HUGE_VAL}));

TEST(UnitSystemTest, ParseValueConvertsFromTheDisplayedUnit) {
    // Parsing divides by the display factor, so 12 km is 12 / 0.001 = 12000 m.
    EXPECT_EQ(Units(3, 0, 0, 1).ParseValue(kQuantityDistance, "12abc"), 12 / 0.001);
    EXPECT_EQ(Units(3, 0, 0, 1).ParseValue(kQuantityDistance, "abc"), 0.0);
    // 1 cm at scale 0.01 is 1 / (0.01 * 100) = 1 internal unit.
    EXPECT_EQ(Units(2, 0, 0, 1, 0.01).ParseValue(kQuantityDistance, "1"), 1 / (0.01 * 100.0));
    EXPECT_EQ(Units(0, 1, 0, 1).ParseValue(kQuantityFrequency, "2"), 2 / 0.001);
    // The speed factor is the distance factor over the time factor, so 120 m per minute is 120 /
    // 60 = 2 m/s.
    EXPECT_EQ(Units(0, 0, 1, 1).ParseValue(kQuantitySpeed, "120"),
              120 / (1.0 / 0.016666666666666666));
}

TEST(UnitSystemTest, DegreesTypedAreStoredInRadiansAndShownAgain) {
    const CUnitSystem u; // rotation in degrees
    const double stored = u.ParseValue(kQuantityRotation, "90");
    // 90 / 57.2957... lies within 1e-12 of 1.57079632675.
    EXPECT_EQ(stored, 90 / 57.29577951471995);
    EXPECT_NEAR(stored, 1.57079632675, 1e-12);
    std::string label;
    // Formatting multiplies back by the same factor, so the text is exactly 90.
    EXPECT_EQ(u.FormatValue(kQuantityRotation, stored, label), "90");
    EXPECT_EQ(label, "deg");
}

TEST(UnitSystemTest, ToAndFromDisplayAreInverse) {
    const CUnitSystem u = Units(1, 2, 1, 1, 0.5);
    // q takes 0 to 5 under scale 0.5 and non-base units, so the factors differ from 1.
    for (int q = 0; q <= 5; ++q) {
        EXPECT_NEAR(u.FromDisplay(q, u.ToDisplay(q, 3.7)), 3.7, 1e-12) << q;
        EXPECT_EQ(u.ToDisplay(q, 2.0), 2.0 * u.GetFactor(q)) << q;
    }
}

// A damaged file can carry any unit number: such a choice reads as the base unit instead of
// indexing outside the tables (or dividing by an empty cell's 0).
TEST(UnitSystemTest, UnitNumberWithoutAUnitFallsBackToTheBaseUnit) {
    // Indices below and above the tables both read as factor 1 with a nonempty label.
    for (const int bad : {-1, 4, 1000}) {
        const CUnitSystem u = Units(bad, bad, bad, bad);
        for (int q = 0; q < 4; ++q) {
            EXPECT_EQ(u.GetUnitFactor(q), 1.0) << bad;
            EXPECT_FALSE(u.GetUnitLabel(q).empty()) << bad;
        }
    }
    const CUnitSystem emptyCell = Units(0, 3, 3, 2); // cells the tables leave empty
    // Speed shows m/s because its time part fell back to seconds, and time 5 parses to 5 seconds.
    EXPECT_EQ(emptyCell.GetUnitFactor(kQuantityFrequency), 1.0);
    EXPECT_EQ(emptyCell.GetLabel(kQuantityFrequency), "Hz");
    EXPECT_EQ(emptyCell.GetLabel(kQuantitySpeed), "m/s");
    EXPECT_EQ(emptyCell.GetLabel(kQuantityRotation), "rad");
    EXPECT_EQ(emptyCell.ParseValue(kQuantityTime, "5"), 5.0);
}

TEST(UnitSystemTest, EqualityComparesEveryField) {
    const CUnitSystem a;
    // Changing any single field (the scale, the system, or one unit choice) makes the comparison
    // false.
    EXPECT_TRUE(a == CUnitSystem());
    CUnitSystem b;
    b.m_dScale = 2;
    EXPECT_FALSE(a == b);
    b = CUnitSystem();
    b.m_nSystem = 1;
    EXPECT_FALSE(a == b);
    b = CUnitSystem();
    b.m_nUnit[3] = 0;
    EXPECT_FALSE(a == b);
}

// Numbers are written and read with a decimal point even when the process runs in a locale
// that uses a decimal comma (a desktop application adopts the user's locale at start-up).
TEST(UnitSystemTest, NumbersIgnoreTheProcessLocale) {
    // The locale is saved first and restored right after the two calls, before any check runs.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // Two spellings of the German UTF-8 locale are tried; if neither is installed, the test is
    // skipped.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    const std::string formatted = CUnitSystem::FormatNumber(1.5);
    const double parsed = CUnitSystem().ParseValue(kQuantityDistance, "2.25");
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(formatted, "1.5");
    EXPECT_EQ(parsed, 2.25);
}

} // namespace
