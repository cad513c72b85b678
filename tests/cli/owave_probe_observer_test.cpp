// owave probe --observer: what an observer of the file records frame by frame as its Measure
// panel does, moving if it moves, and the panel's frequency read-out (the Doppler shift).
// The doppler example: a point source of 1.5 Hz at (0.8, 1.5) m, wave speed 0.5 m/s, time
// step 0.1 s; Observer1 starts at (3.4, 1.8) m and moves at 0.2 m/s towards -x (towards the
// source), Observer2 rests at (3.4, 1.2) m.

#include "cli/owave_runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace owave_runner;

const std::string kDoppler = std::string(KW_EXAMPLES_DIR) + "/doppler.wve";

// The frequency f (1 + v cos(alpha) / c) heard by Observer1 at x on its path, alpha between its
// motion and the line from it to the source.
double Observer1Doppler(double x) {
    const double dx = x - 0.8;
    const double dy = 1.8 - 1.5;
    return 1.5 * (1 + 0.2 / 0.5 * dx / std::hypot(dx, dy));
}

// The read-out of probe --frequency: its lines' words after the label.
struct ReadOut {
    double frequency = 0;
    double amplitude = 0;
    double windowStart = -1; ///< seconds
    double windowEnd = -1;
    std::string phaseLine;
    std::vector<std::string> expected;
};

ReadOut ParseReadOut(const std::string& text) {
    ReadOut r;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("frequency ", 0) == 0)
            r.frequency = std::stod(line.substr(10));
        else if (line.rfind("amplitude ", 0) == 0)
            r.amplitude = std::stod(line.substr(10));
        else if (line.rfind("window ", 0) == 0)
            std::istringstream(line.substr(7)) >> r.windowStart >> r.windowEnd;
        else if (line.rfind("phase ", 0) == 0)
            r.phaseLine = line;
        else if (line.rfind("expected ", 0) == 0)
            r.expected.push_back(line);
    }
    return r;
}

TEST(OwaveProbeObserver, AMovingObserverRecordsItsPathFrameByFrame) {
    ScratchDir scratch("probe-observer-path");
    const Result r = RunOwave(
        {"probe", kDoppler, "--observer", "Observer1", "--frames", "30", "--accuracy", "1"},
        scratch.Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    double lowest = 0, highest = 0;
    for (int n = 0; n < 30; ++n) {
        double t = -1, value = 0, x = 0, y = 0;
        lines >> t >> value >> x >> y;
        ASSERT_TRUE(lines) << "frame " << n << "\n" << r.out;
        EXPECT_NEAR(t, n * 0.1, 1e-12);
        EXPECT_NEAR(x, 3.4 - 0.2 * t, 1e-9) << "frame " << n;
        EXPECT_NEAR(y, 1.8, 1e-9) << "frame " << n;
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    std::string rest;
    EXPECT_FALSE(lines >> rest) << "more than 30 frames: " << rest;
    // Three seconds are six periods of a wave that swings about zero.
    EXPECT_LT(lowest, -0.05);
    EXPECT_GT(highest, 0.05);
}

TEST(OwaveProbeObserver, AMovingObserverMeasuresTheDopplerShift) {
    ScratchDir scratch("probe-observer-doppler");
    const Result r = RunOwave({"probe", kDoppler, "--observer", "Observer1", "--frames", "60",
                               "--frequency", "--accuracy", "1"},
                              scratch.Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const ReadOut read = ParseReadOut(r.out);
    // Measured over the last frames, up to the last one at 5.9 s, where the observer is at
    // x = 3.4 - 0.2 t; towards the source the frequency rises by nearly v / c = 40 %.
    EXPECT_NEAR(read.windowEnd, 5.9, 1e-9) << r.out;
    ASSERT_GE(read.windowStart, 0) << r.out;
    ASSERT_LT(read.windowStart, read.windowEnd) << r.out;
    EXPECT_GT(read.frequency, Observer1Doppler(3.4 - 0.2 * read.windowEnd) - 0.003) << r.out;
    EXPECT_LT(read.frequency, Observer1Doppler(3.4 - 0.2 * read.windowStart) + 0.003) << r.out;
    EXPECT_GT(read.amplitude, 0.05);
    EXPECT_TRUE(read.phaseLine.ends_with(" deg to Spherical Wave1")) << r.out;
    ASSERT_EQ(read.expected.size(), 1u) << r.out;
    const double expected = std::stod(read.expected[0].substr(9));
    EXPECT_NEAR(expected, read.frequency, 0.005) << r.out;
    EXPECT_TRUE(read.expected[0].ends_with(" Hz from Spherical Wave1")) << r.out;
}

TEST(OwaveProbeObserver, AnObserverAtRestMeasuresWhatAProbeAtItsPointMeasures) {
    ScratchDir scratch("probe-observer-rest");
    const Result observer = RunOwave({"probe", kDoppler, "--observer", "Observer2", "--frames",
                                      "60", "--frequency", "--accuracy", "1"},
                                     scratch.Path());
    const Result point = RunOwave(
        {"probe", kDoppler, "--at", "3.4,1.2", "--frames", "60", "--frequency", "--accuracy", "1"},
        scratch.Path());
    ASSERT_EQ(observer.exitCode, 0) << observer.err;
    ASSERT_EQ(point.exitCode, 0) << point.err;
    // The same frames through the same analysis: the first two lines agree to the digit.
    const auto firstTwoLines = [](const std::string& text) {
        return text.substr(0, text.find('\n', text.find('\n') + 1));
    };
    EXPECT_EQ(firstTwoLines(observer.out), firstTwoLines(point.out));
    const ReadOut read = ParseReadOut(observer.out);
    EXPECT_NEAR(read.frequency, 1.5, 0.0015);
    ASSERT_EQ(read.expected.size(), 1u);
    EXPECT_EQ(read.expected[0], "expected 1.5 Hz from Spherical Wave1");
}

TEST(OwaveProbeObserver, SaysWhyItMeasuresNothing) {
    ScratchDir scratch("probe-observer-refusals");
    // The doppler example with a time step of 0.2 s: enough for 1.5 Hz at rest (3.3 frames a
    // period), too long for the 2.1 Hz a moving observer may hear (2.4 frames).
    const fs::path json = scratch / "slow.json";
    const fs::path slow = scratch / "slow.wve";
    std::string text = ReadText(std::string(KW_EXAMPLES_DIR) + "/doppler.json");
    const std::string step = "\"m_dTimeStep\": 0.1";
    ASSERT_NE(text.find(step), std::string::npos);
    text.replace(text.find(step), step.size(), "\"m_dTimeStep\": 0.2");
    WriteText(json, text);
    ASSERT_EQ(RunOwave({"build", json.string(), "-o", slow.string()}, scratch.Path()).exitCode, 0);
    // Observer2 standing at the source, where there is no field.
    const fs::path atSource = scratch / "at-source.wve";
    text = ReadText(std::string(KW_EXAMPLES_DIR) + "/doppler.json");
    const std::string rest = "\"m_vPos\": [3.4, 1.2]";
    ASSERT_NE(text.find(rest), std::string::npos);
    text.replace(text.find(rest), rest.size(), "\"m_vPos\": [0.8, 1.5]");
    WriteText(json, text);
    ASSERT_EQ(RunOwave({"build", json.string(), "-o", atSource.string()}, scratch.Path()).exitCode,
              0);

    const struct {
        std::string file;
        std::string observer;
        const char* frames;
        const char* message;
    } cases[] = {
        {kDoppler, "Nobody", "60", "there is no observer named 'Nobody'"},
        {kDoppler, "Observer2", "5", "too few periods"},
        // Twenty seconds take Observer1 past x = 0, off the Workbench.
        {kDoppler, "Observer1", "200", "left the Workbench"},
        {slow.string(), "Observer1", "60", "The time step is too long"},
        {atSource.string(), "Observer2", "60",
         "there is no signal where the observer is: the field is zero there"},
    };
    for (const auto& c : cases) {
        const Result r = RunOwave({"probe", c.file, "--observer", c.observer, "--frames", c.frames,
                                   "--frequency", "--accuracy", "1"},
                                  scratch.Path());
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    const Result resting = RunOwave({"probe", slow.string(), "--observer", "Observer2", "--frames",
                                     "60", "--frequency", "--accuracy", "1"},
                                    scratch.Path());
    EXPECT_EQ(resting.exitCode, 0) << resting.err;
}

} // namespace
