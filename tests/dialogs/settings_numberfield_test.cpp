// The data exchange of the settings dialogs' fields: which texts read as numbers, which are
// refused, the exact messages, and how values are written back into a field.
#include "dialogs/numberfield.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace {

// expected holds the value read, or nullopt when the field refuses the text.
struct DoubleCase {
    const char* text;
    std::optional<double> expected;
};

// ReadDoubleField takes exactly one decimal number between blanks. A bare leading or trailing dot
// is allowed. It refuses "inf", "nan", hexadecimal, a decimal comma, a second number and a
// dangling exponent, unlike the page reader, which accepts "inf".
TEST(SettingsNumberField, DoubleFieldTakesOneNumberBetweenBlanks) {
    const DoubleCase cases[] = {
        {"1", 1.0},
        {" 2.5 ", 2.5},
        {"\t-1\t", -1.0},
        {"+3", 3.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e100", 1e100},
        {"2E-3", 0.002},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"1x", std::nullopt},
        {"1 2", std::nullopt},
        {"1e", std::nullopt},
        {"1,5", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const DoubleCase& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        EXPECT_EQ(ReadDoubleField(c.text), c.expected);
    }
}

// The same text read as a signed and as an unsigned field, with nullopt where that reader refuses
// it.
struct IntCase {
    const char* text;
    std::optional<int> asInt;
    std::optional<unsigned> asUnsigned;
};

// Both readers take only digits with an optional sign and surrounding blanks. Values outside the
// type's range are refused, not clamped, so "-3" fails as unsigned and "2147483648" fails as int.
TEST(SettingsNumberField, IntegerFieldsTakeWholeNumbersInRange) {
    const IntCase cases[] = {
        {"400", 400, 400u},
        {" 400 ", 400, 400u},
        {"+7", 7, 7u},
        {"-3", -3, std::nullopt},
        {"0", 0, 0u},
        {"", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"1.5", std::nullopt, std::nullopt},
        {"12a", std::nullopt, std::nullopt},
        {"1e3", std::nullopt, std::nullopt},
        {"4 0", std::nullopt, std::nullopt},
        {"2147483647", INT_MAX, 2147483647u},
        {"-2147483648", INT_MIN, std::nullopt},
        {"2147483648", std::nullopt, 2147483648u},
        {"4294967295", std::nullopt, 4294967295u},
        {"4294967296", std::nullopt, std::nullopt},
        {"99999999999999999999999999", std::nullopt, std::nullopt},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        EXPECT_EQ(ReadIntField(c.text), c.asInt);
        EXPECT_EQ(ReadUnsignedField(c.text), c.asUnsigned);
    }
}

// Values are written with up to 15 significant digits and no trailing zeros, switching to exponent
// form for large values. For example, 1/3 gives fifteen 3s and 1e100 gives "1e+100".
TEST(SettingsNumberField, WrittenValuesReadBackExactly) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},        {1.0, "1"},
        {0.01, "0.01"},    {1000.0, "1000"},
        {1e100, "1e+100"}, {1.0 / 3.0, "0.333333333333333"},
        {-2.5, "-2.5"},    {3.2808398950131235, "3.28083989501312"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatDoubleField(c.value), c.text);
    }
    // FormatIntField also takes values beyond int, such as 4294967295.
    EXPECT_EQ(FormatIntField(-42), "-42");
    EXPECT_EQ(FormatIntField(4294967295LL), "4294967295");
}

// The bounds are formatted the same way as the field values. FormatMessage replaces %1 and %2 by
// position and leaves a lone % as it is.
TEST(SettingsNumberField, MessagesCarryTheirBounds) {
    EXPECT_EQ(NumberRangeMessage(0, 1e100), "Please enter a number between 0 and 1e+100.");
    EXPECT_EQ(NumberRangeMessage(-0.5, 12), "Please enter a number between -0.5 and 12.");
    EXPECT_EQ(MaxCharsMessage(5), "Please enter no more than 5 characters.");
    EXPECT_EQ(FormatMessage("%2 before %1, 100%", "a", "b"), "b before a, 100%");
    EXPECT_STREQ(kMsgEnterNumber, "Please enter a number.");
    EXPECT_STREQ(kMsgPositiveInteger, "Please enter a positive integer.");
    EXPECT_STREQ(kMsgInteger, "Please enter an integer.");
}

// LeadingInt skips leading blanks, reads an optional sign and digits up to the first other
// character, and gives 0 when there are none. Overflow is clamped to INT_MAX or INT_MIN.
TEST(SettingsNumberField, LeadingIntReadsAsTheCLibraryDoes) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"50", 50},
        {"  30%", 30},
        {"abc", 0},
        {"", 0},
        {"-5", -5},
        {"+12x", 12},
        {"1.9", 1},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LeadingInt(c.text), c.value);
    }
}

} // namespace
