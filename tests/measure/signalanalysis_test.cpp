// The analysis of a recorded signal on signals whose frequency, amplitude and phase are known,
// and the Doppler frequency that theory expects for each kind of source.

#include "measure/signalanalysis.h"

#include "base/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Holds the sample times and the sampled values as two parallel vectors of equal length, where
// index i in one pairs with index i in the other.
struct Sampled {
    std::vector<double> t;
    std::vector<double> v;
};

// Builds count samples of offset + amplitude·cos(2π·frequency·t + phase) at t = t0 + i·dt; for
// example, 1.5 Hz at dt 0.1 gives about 6.7 samples per period, and 60 samples span 5.9 s, about
// 8.85 periods, while frequency 0 gives the constant offset + amplitude·cos(phase).
Sampled Sine(double frequency, double amplitude, double phase, double dt, int count,
             double offset = 0, double t0 = 0) {
    Sampled s;
    for (int i = 0; i < count; ++i) {
        const double t = t0 + i * dt;
        s.t.push_back(t);
        s.v.push_back(offset + amplitude * std::cos(kw::kFullTwoPi * frequency * t + phase));
    }
    return s;
}

// One row of the table below, with its fields in the order Sine takes them; the name goes to
// SCOPED_TRACE so that a failure says which row it came from.
struct SineCase {
    const char* name;
    double frequency;
    double amplitude;
    double phase;
    double dt;
    int count;
    double offset;
};

TEST(AnalyseSignal, FindsFrequencyAmplitudeAndPhaseOfASampledSine) {
    // The rows cover coarse and fine sampling, a nonzero offset, 3.1 Hz at 10 samples per second
    // (about 3.2 samples per period), and a phase of 3.1 rad, just below π, where the estimate
    // could land on the other side of the wrap.
    const SineCase cases[] = {
        {"few samples per period", 1.5, 1.0, 0.3, 0.1, 60, 0},
        {"fine sampling", 0.37, 2.5, -2.0, 0.01, 2000, 0},
        {"with an offset", 2.0, 0.2, 3.0, 0.05, 200, 0.1},
        {"just over three samples per period", 3.1, 1.0, 1.0, 0.1, 100, 0},
        {"phase near pi", 1.0, 1.0, 3.1, 0.1, 80, 0},
    };
    for (const SineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Sampled s = Sine(c.frequency, c.amplitude, c.phase, c.dt, c.count, c.offset);
        const SignalEstimate e = AnalyseSignal(s.t, s.v);
        ASSERT_TRUE(e.valid);
        // Frequency and amplitude are checked to a tolerance relative to the true value, so rows
        // with small and large values are held to the same relative precision.
        EXPECT_NEAR(e.frequency, c.frequency, 1e-6 * c.frequency);
        EXPECT_NEAR(e.amplitude, c.amplitude, 1e-6 * c.amplitude);
        // The phase error goes through WrapPhase, so an estimate that differs by a whole turn
        // still matches; for the phase near π, an estimate just above −π wraps to a difference
        // near zero.
        EXPECT_NEAR(WrapPhase(e.phase - c.phase), 0, 1e-5);
        // The offset uses an absolute tolerance because most rows have an offset of zero, where a
        // relative tolerance would be zero.
        EXPECT_NEAR(e.offset, c.offset, 1e-6);
        // The window holds the last few periods only.
        const double window =
            s.t[static_cast<std::size_t>(e.last)] - s.t[static_cast<std::size_t>(e.first)];
        // The span from first to last analysed sample may be at most kAnalysisPeriods periods of
        // the true frequency, plus 5 % slack for the sample spacing.
        EXPECT_LE(window, kAnalysisPeriods / c.frequency * 1.05);
        // The window ends at the newest sample, index count − 1.
        EXPECT_EQ(e.last, c.count - 1);
    }
}

TEST(AnalyseSignal, FollowsTheLastPeriodsWhenTheFrequencyChanges) {
    // 2 Hz for 5 s, then 2.4 Hz with a continuous phase: the estimate is the new frequency.
    Sampled s;
    // The phase is summed step by step rather than computed from t, so the change from 2 to 2.4 Hz
    // at 5 s keeps the sine continuous with no jump.
    double phase = 0;
    for (int i = 0; i < 200; ++i) {
        const double t = i * 0.05;
        s.t.push_back(t);
        s.v.push_back(std::sin(phase));
        phase += kw::kFullTwoPi * (t < 5 ? 2.0 : 2.4) * 0.05;
    }
    const SignalEstimate e = AnalyseSignal(s.t, s.v);
    ASSERT_TRUE(e.valid);
    // Samples from t = 5 s onward run at 2.4 Hz for about 12 periods, so an analysis limited to
    // the last periods sees only the new frequency.
    EXPECT_NEAR(e.frequency, 2.4, 0.002);
}

TEST(AnalyseSignal, RefusesSignalsWithoutEnoughPeriodsOrSamples) {
    // Empty time and value vectors give an invalid estimate rather than a failure.
    EXPECT_FALSE(AnalyseSignal({}, {}).valid);
    // Eight samples at dt 0.1 span 0.7 s, less than the 1 s period.
    const Sampled shortSine = Sine(1.0, 1.0, 0, 0.1, 8); // less than one period
    EXPECT_FALSE(AnalyseSignal(shortSine.t, shortSine.v).valid);
    // A frequency of 0 makes every value equal to 1, so there are no periods to find.
    const Sampled flat = Sine(0.0, 1.0, 0, 0.1, 100);
    EXPECT_FALSE(AnalyseSignal(flat.t, flat.v).valid);
    Sampled broken = Sine(1.0, 1.0, 0, 0.1, 100);
    // A single NaN in the middle of an otherwise usable 1 Hz sine is enough to make the whole
    // estimate invalid.
    broken.v[50] = std::nan("");
    EXPECT_FALSE(AnalyseSignal(broken.t, broken.v).valid);
}

TEST(DopplerFrequency, DependsOnTheMotionAgainstTheWavesDirection) {
    // The point source sits at the origin with 1.5 Hz, and the plane wave runs along +y with 2 Hz;
    // the wave speed of 0.5 passed below enters each expected value as f·(1 − v·n/0.5).
    SourceSight point;
    point.frequency = 1.5;
    point.position = CVector2(0, 0);
    SourceSight plane;
    plane.frequency = 2.0;
    plane.plane = true;
    plane.direction = CVector2(0, 1);
    struct Case {
        const char* name;
        // Held by reference, so each row points at the two SourceSight objects above, which
        // outlive the loop.
        const SourceSight& source;
        CVector2 at;
        CVector2 velocity;
        // For example, at (3, 4) the outward unit vector is (0.6, 0.8), and velocity (0.1, 0)
        // gives v·n = 0.06, so 1.5·(1 − 0.12) = 1.32; a perpendicular velocity gives 1.5
        // unchanged.
        double expected;
    } cases[] = {
        {"towards a point source", point, {2, 0}, {-0.1, 0}, 1.5 * 1.2},
        {"away from a point source", point, {0, 2}, {0, 0.1}, 1.5 * 0.8},
        {"across a point source", point, {2, 0}, {0, 0.1}, 1.5},
        {"at an angle", point, {3, 4}, {0.1, 0}, 1.5 * (1 - 0.1 * 0.6 / 0.5)},
        {"with a plane wave", plane, {5, 5}, {0, 0.25}, 2.0 * 0.5},
        {"against a plane wave", plane, {5, 5}, {0, -0.25}, 2.0 * 1.5},
        {"at rest", point, {1, 1}, {0, 0}, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected values follow in closed form, so the tolerance is only rounding.
        EXPECT_NEAR(DopplerFrequency(c.source, c.at, c.velocity, 0.5), c.expected, 1e-12);
    }
}

TEST(WrapPhase, BringsAnglesIntoTheHalfOpenRange) {
    EXPECT_DOUBLE_EQ(WrapPhase(0.5), 0.5);
    EXPECT_NEAR(WrapPhase(0.5 + 3 * kw::kFullTwoPi), 0.5, 1e-12);
    EXPECT_NEAR(WrapPhase(-0.5 - kw::kFullTwoPi), -0.5, 1e-12);
    // The range is (−π, π]: −π maps to +π, and +π stays.
    EXPECT_DOUBLE_EQ(WrapPhase(-kw::kFullPi), kw::kFullPi);
    EXPECT_DOUBLE_EQ(WrapPhase(kw::kFullPi), kw::kFullPi);
}

} // namespace
