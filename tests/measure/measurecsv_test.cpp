// Export of the recorded samples as CSV: header, one line per sample, numbers that read back
// exactly.

#include "measure/measurecsv.h"

#include "measurefixture.h"

#include <charconv>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Splits at newlines; std::getline drops the empty piece after a final "\n", so a header-only
// export gives one line and not two.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Reads comma-separated doubles with std::from_chars, which recovers the exact binary value of a
// round-trip decimal, so callers can compare values with EXPECT_EQ; a bad number or separator
// fails the test, but the loop still moves on.
std::vector<double> Numbers(const std::string& line) {
    std::vector<double> numbers;
    const char* p = line.data();
    const char* end = p + line.size();
    while (p < end) {
        double v = 0;
        const auto result = std::from_chars(p, end, v);
        EXPECT_EQ(result.ec, std::errc()) << line;
        numbers.push_back(v);
        p = result.ptr;
        if (p < end) {
            EXPECT_EQ(*p, ',') << line;
            ++p;
        }
    }
    return numbers;
}

using MeasureCsvTest = MeasureFixture;

TEST_F(MeasureCsvTest, ObserverValuesReadBackExactlyAndTimesAsWritten) {
    // An angle of about pi/2 points the 0.3 m/s velocity along +y, which the check at the end
    // relies on.
    auto observer = MakeObserver(CVector2(1.0, 1.5), 0.3, 1.57079632675);
    EXPECT_TRUE(observer->PrepareScript(context).ok());
    // 0.30000000000000004 is 0.1 + 0.2 in binary, and 1.0 / 3 has no short decimal form, so it is
    // checked only to 1e-12.
    const double times[] = {0.1, 0.2, 0.30000000000000004, 1.0 / 3};
    for (double t : times)
        observer->AdvanceTime(t);
    const MeasureRecord& record = RecordOf(*observer);

    const std::vector<std::string> lines = Lines(MeasureCsv(record));
    // The header plus one line for each of the four AdvanceTime calls.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "t (s),P,x (m),y (m)");
    EXPECT_EQ(lines[1].substr(0, 4), "0.1,");
    // Frame 3 of a 0.1 s step is 0.30000000000000004 in binary; the file says 0.3.
    EXPECT_EQ(lines[3].substr(0, 4), "0.3,");
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const std::vector<double> numbers = Numbers(lines[static_cast<std::size_t>(i) + 1]);
        ASSERT_EQ(numbers.size(), 4u);
        EXPECT_NEAR(numbers[0], times[i], 1e-12);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(numbers[static_cast<std::size_t>(c) + 1], record.Value(c, i)) << c;
    }
    // The observer moved up: y grows, x stays.
    EXPECT_GT(Numbers(lines[4])[3], Numbers(lines[1])[3]);
}

TEST_F(MeasureCsvTest, ScreenLinesRunAlongTheScreenInMetres) {
    auto screen = MakeScreen(CVector2(1, 1), CVector2(1, 2));
    EXPECT_TRUE(screen->PrepareScript(context).ok());
    screen->AdvanceTime(1.0);
    const MeasureRecord& record = RecordOf(*screen);

    const std::vector<std::string> lines = Lines(MeasureCsv(record));
    // A 1 m screen at 100 pixels per metre gives 100 points, plus the header.
    ASSERT_EQ(lines.size(), 101u);
    // Every curve the panel plots, each column named with its unit: P, and its intensity.
    EXPECT_EQ(lines[0], "s (m),P,x (m),y (m),intensity (P^2)");
    const std::vector<double> middle = Numbers(lines[51]);
    ASSERT_EQ(middle.size(), 5u);
    EXPECT_DOUBLE_EQ(middle[0], 0.5);
    EXPECT_EQ(middle[1], record.Value(0, 50));
    EXPECT_DOUBLE_EQ(middle[2], 1.0);
    EXPECT_DOUBLE_EQ(middle[3], 1.5);
    EXPECT_EQ(middle[4], record.Intensity(50));
}

TEST_F(MeasureCsvTest, NothingRecordedGivesTheHeaderAlone) {
    auto observer = MakeObserver(CVector2(1, 1));
    auto screen = MakeScreen(CVector2(1, 1), CVector2(2, 1));
    // Nothing has been recorded yet, so each export is its header with a closing newline.
    EXPECT_EQ(MeasureCsv(RecordOf(*observer)), "t (s),P,x (m),y (m)\n");
    EXPECT_EQ(MeasureCsv(RecordOf(*screen)), "s (m),P,x (m),y (m),intensity (P^2)\n");
}

} // namespace
