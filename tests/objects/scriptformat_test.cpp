/*
 * Checks the script-text helpers against exact strings. FormatScript must follow printf formats
 * without cutting long text and must always write a decimal point, whatever the process locale.
 * BorderPointCount must truncate a ratio, raise it to a minimum and clamp at INT_MAX. The
 * wave-length check must accept an inclusive range, and SourceCoefScript must write the wave
 * number and the complex source value.
 */
#include "objects/scriptformat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace {

TEST(FormatScriptTest, WritesPrintfFormatsExactly) {
    // %f rounds to six decimals, so 12.566370614 becomes 12.566371.
    EXPECT_EQ(FormatScript("k:=%f;", 12.566370614), "k:=12.566371;");
    EXPECT_EQ(FormatScript("(%f)", -0.0), "(-0.000000)");
    EXPECT_EQ(FormatScript("border(%i,0,1,%i)", 3, 27), "border(3,0,1,27)");
    // %.4g keeps four significant digits: 1234.56 becomes 1235 and 0.000123456 becomes 0.0001235.
    EXPECT_EQ(FormatScript("%.4g  %.4g\n", 1234.56, 0.000123456), "1235  0.0001235\n");
    EXPECT_EQ(FormatScript("plain"), "plain");
}

TEST(FormatScriptTest, LongTextIsNeverCut) {
    // A 5000-character argument checks that output length has no fixed limit.
    const std::string name(5000, 'x');
    const std::string text = FormatScript("%s=%f;", name.c_str(), 1.5);
    EXPECT_EQ(text, name + "=1.500000;");
}

TEST(FormatScriptTest, DecimalPointDoesNotFollowTheProcessLocale) {
    // The locale name is copied into a string because the pointer setlocale returns can be
    // overwritten by the next setlocale call.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const char* commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
    const char* chosen = nullptr;
    for (const char* name : commaLocales)
        if ((chosen = std::setlocale(LC_NUMERIC, name)))
            break;
    // Each failed setlocale leaves the locale unchanged, so skipping needs no restore.
    if (!chosen)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    const std::string text = FormatScript("%f %.4g", 0.5, 2.25);
    // The locale is restored before the comparison, so a failing check still leaves it as it was.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(text, "0.500000 2.25");
}

TEST(BorderPointCountTest, TruncatesWithAMinimum) {
    struct Case {
        double ratio;
        int minimum;
        int count;
    };
    // 12.5 truncates to 12. 3.999, -2 and NaN fall back to the minimum. 1e300 and infinity clamp
    // to INT_MAX, 2147483647.
    const Case cases[] = {
        {12.5, 4, 12},   {4.0, 4, 4}, {3.999, 4, 4},          {-2.0, 11, 11},
        {30.99, 11, 30}, {NAN, 3, 3}, {1e300, 3, 2147483647}, {INFINITY, 11, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        EXPECT_EQ(BorderPointCount(c.ratio, c.minimum), c.count);
    }
}

TEST(SourceScriptTest, WaveLengthRangeIsInclusive) {
    // The comments give speed / frequency. 0.5 / 2.6 is about 0.192 m and 1.0 / 0.099 is about
    // 10.1 m, so the accepted range is exactly 0.2 m to 10 m.
    EXPECT_TRUE(IsSolvableWaveLength(0.5, 2.5)); // 0.2 m
    EXPECT_FALSE(IsSolvableWaveLength(0.5, 2.6));
    EXPECT_TRUE(IsSolvableWaveLength(1.0, 0.1)); // 10 m
    EXPECT_FALSE(IsSolvableWaveLength(1.0, 0.099));
    EXPECT_FALSE(IsSolvableWaveLength(0.5, 0.0)); // infinite
    EXPECT_FALSE(IsSolvableWaveLength(0.0, 0.0)); // not a number
    EXPECT_FALSE(IsSolvableWaveLength(0.5, -1.0));
}

TEST(SourceScriptTest, DefinesWaveNumberAndSourceValue) {
    // k = 2 * 2 * 3.1415926535 / 1 = 12.566370614.
    EXPECT_EQ(SourceCoefScript(2, 0.5, -0.25, 1),
              "k:=12.566371;\n\tf=0.500000*(cos(0.250000)+I*sin(0.250000));\n\t");
}

} // namespace
