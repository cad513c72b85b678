// The observer's sound: a run frequency becomes an audible one by one factor for every
// frequency, so a 1 Hz source is heard at the pitch, a Doppler shift keeps its ratio and two
// frequencies keep theirs; the spectral peak of the rendered buffer shows it.

#include "measure/listentone.h"

#include "base/numbers.h"
#include "field/pointamplitude.h"
#include "runfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kSampleRate = 48000;

/// The frequency in [low, high] (steps of resolution) where the buffer's Fourier sum is
/// strongest.
double PeakFrequency(const std::vector<float>& samples, double low, double high,
                     double resolution) {
    double best = 0;
    double bestPower = -1;
    for (double f = low; f <= high; f += resolution) {
        double re = 0;
        double im = 0;
        const double w = 2 * kw::kFullPi * f / kSampleRate;
        for (std::size_t n = 0; n < samples.size(); ++n) {
            re += samples[n] * std::cos(w * static_cast<double>(n));
            im += samples[n] * std::sin(w * static_cast<double>(n));
        }
        if (re * re + im * im > bestPower) {
            bestPower = re * re + im * im;
            best = f;
        }
    }
    return best;
}

/// A plane wave exp(i k x) of frequency f (Hz) at wave speed c met by an observer at x(t).
FrequencyComponent PlaneWaveAt(double f, double c, double x) {
    const double k = 2 * kw::kFullPi * f / c;
    return {f, CVector2(std::cos(k * x), std::sin(k * x))};
}

/// Feeds frames of the run every frameStep seconds for runSeconds, rendering the audio that
/// plays meanwhile at audioPerFrame seconds per frame; returns the audio after the first
/// quarter (the glide has settled by then).
template <class Frame>
std::vector<float> Play(ListenTone& tone, Frame frame, double frameStep, double runSeconds,
                        double audioPerFrame) {
    std::vector<float> audio;
    const auto perFrame = static_cast<std::size_t>(audioPerFrame * kSampleRate);
    const int frames = static_cast<int>(runSeconds / frameStep);
    for (int n = 0; n <= frames; ++n) {
        const double t = n * frameStep;
        tone.AddFrame(t, frame(t));
        const std::size_t at = audio.size();
        audio.resize(at + perFrame);
        tone.Render(audio.data() + at, perFrame, 1.0);
    }
    return std::vector<float>(audio.begin() + static_cast<std::ptrdiff_t>(audio.size() / 4),
                              audio.end());
}

TEST(ListenTone, OneHertzSourceSoundsAtThePitch) {
    ListenTone tone(kSampleRate);
    // A resting observer: the amplitude at its place does not change.
    const auto still = [](double) {
        return std::vector<FrequencyComponent>{{1.0, CVector2(0.3, -0.2)}};
    };
    const std::vector<float> audio = Play(tone, still, 0.1, 4.0, 0.05);
    const double peak = PeakFrequency(audio, 300, 600, 0.5);
    EXPECT_NEAR(peak, 440, 4.4);
    EXPECT_DOUBLE_EQ(tone.Factor(), 440.0);
    // Audible, and never beyond full scale.
    float loudest = 0;
    for (float v : audio)
        loudest = std::max(loudest, std::abs(v));
    EXPECT_GT(loudest, 0.3f);
    EXPECT_LE(loudest, 1.0f);
}

struct ShiftCase {
    const char* name;
    double velocity;   // m/s along +x, towards a wave coming from +x when negative
    double expectedHz; // 440 (1 - v / c) for a wave travelling towards +x
};

TEST(ListenTone, DopplerShiftKeepsItsRatio) {
    constexpr double c = 0.5;
    const ShiftCase cases[] = {
        {"towards", -0.05, 440 * 1.1},
        {"away", 0.05, 440 * 0.9},
        {"resting", 0.0, 440},
    };
    for (const ShiftCase& s : cases) {
        SCOPED_TRACE(s.name);
        ListenTone tone(kSampleRate);
        // The wave exp(i (k x - w t)) travels towards +x; the observer moves at s.velocity, so it
        // meets f (1 - v / c).
        const auto moving = [&](double t) {
            return std::vector<FrequencyComponent>{PlaneWaveAt(1.0, c, 1.0 + s.velocity * t)};
        };
        // The run goes faster than the wall clock: the sound still follows its frequency.
        const std::vector<float> audio = Play(tone, moving, 0.05, 4.0, 0.02);
        EXPECT_NEAR(PeakFrequency(audio, 360, 540, 0.5), s.expectedHz, 0.01 * s.expectedHz);
    }
}

TEST(ListenTone, TwoFrequenciesKeepTheirRatio) {
    ListenTone tone(kSampleRate);
    // The first source's frequency sets the factor; the second sounds 5 % higher.
    const auto two = [](double) {
        return std::vector<FrequencyComponent>{{1.0, CVector2(0.5, 0)}, {1.05, CVector2(0, 0.5)}};
    };
    const std::vector<float> audio = Play(tone, two, 0.1, 4.0, 0.05);
    EXPECT_NEAR(tone.ToneFrequency(0), 440, 1e-9);
    EXPECT_NEAR(tone.ToneFrequency(1), 462, 1e-9);
    // Both tones are there: the strongest below 451 Hz and the strongest above.
    EXPECT_NEAR(PeakFrequency(audio, 400, 451, 0.5), 440, 2);
    EXPECT_NEAR(PeakFrequency(audio, 451, 500, 0.5), 462, 2);
}

TEST(ListenTone, TheToneStartsAtThePitchItMeetsAndFadesOutWithoutAClick) {
    constexpr double c = 0.5;
    ListenTone tone(kSampleRate);
    // An observer that meets 1 Hz (1 + 0.4): its first frame tells no frequency and sounds
    // nothing; from the second on it sounds at the shifted pitch at once, not gliding up from
    // the source's.
    const auto at = [&](double t) {
        return std::vector<FrequencyComponent>{PlaneWaveAt(1.0, c, 2.0 - 0.2 * t)};
    };
    std::vector<float> first(4800);
    tone.AddFrame(0, at(0));
    tone.Render(first.data(), first.size(), 1.0);
    for (float v : first)
        ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(tone.ToneFrequency(0), 0.0);
    tone.AddFrame(0.1, at(0.1));
    EXPECT_NEAR(tone.ToneFrequency(0), 440 * 1.4, 1e-6);
    std::vector<float> start(4800);
    tone.Render(start.data(), start.size(), 1.0);
    // Its very first periods already have the shifted pitch: the upward zero crossings of the
    // first 20 ms lie 1 / 616 s apart.
    std::vector<double> crossings;
    for (std::size_t n = 1; n < 960; ++n)
        if (start[n - 1] < 0 && start[n] >= 0)
            crossings.push_back((n - 1 + start[n - 1] / (start[n - 1] - start[n])) / kSampleRate);
    ASSERT_GE(crossings.size(), 6u);
    const double pitch = (crossings.size() - 1) / (crossings.back() - crossings.front());
    EXPECT_NEAR(pitch, 616, 616 * 0.005);

    // Silenced (paused, stopped, Listen released, the panel or the window closed, quit): the
    // sound fades out smoothly; no step larger than a sine's own between two samples, and
    // quiet within 0.2 s, which the output waits for before it stops.
    tone.Silence();
    std::vector<float> fade(9600);
    tone.Render(fade.data(), fade.size(), 1.0);
    const float largestStep =
        static_cast<float>(2 * kw::kFullPi * 616 / kSampleRate) * 0.8f + 1e-4f;
    float previous = start.back();
    for (std::size_t n = 0; n < fade.size(); ++n) {
        ASSERT_LE(std::abs(fade[n] - previous), largestStep) << n;
        previous = fade[n];
    }
    for (std::size_t n = fade.size() - 480; n < fade.size(); ++n)
        ASSERT_LT(std::abs(fade[n]), 1e-3f) << n;
    EXPECT_GE(tone.QuietSamples(), 480u);
}

TEST(ListenTone, VolumeZeroIsSilentAndResetForgetsTheFactor) {
    ListenTone tone(kSampleRate);
    tone.AddFrame(0, {{2.0, CVector2(1, 0)}});
    tone.AddFrame(0.1, {{2.0, CVector2(1, 0)}});
    std::vector<float> audio(9600);
    tone.Render(audio.data(), audio.size(), 0.0);
    for (float v : audio)
        ASSERT_EQ(v, 0.0f);

    EXPECT_DOUBLE_EQ(tone.Factor(), 220.0);
    tone.Reset();
    tone.AddFrame(0, {{0.5, CVector2(1, 0)}});
    tone.AddFrame(0.1, {{0.5, CVector2(1, 0)}});
    EXPECT_DOUBLE_EQ(tone.Factor(), 880.0);
    EXPECT_DOUBLE_EQ(tone.ToneFrequency(0), 440.0);
}

/// The pitch of audio (upward zero crossings, interpolated), hertz; 0 with too few.
double ZeroCrossingPitch(const float* audio, std::size_t count) {
    std::vector<double> crossings;
    for (std::size_t n = 1; n < count; ++n)
        if (audio[n - 1] < 0 && audio[n] >= 0)
            crossings.push_back(static_cast<double>(n - 1) +
                                audio[n - 1] / (audio[n - 1] - audio[n]));
    if (crossings.size() < 3)
        return 0;
    return (static_cast<double>(crossings.size()) - 1) * kSampleRate /
           (crossings.back() - crossings.front());
}

class ListenToARun : public SolvedRun {};

// The doppler example's Observer1 approaches the source as the panel's Listen plays it: the
// field at its place each frame, 100 ms of sound after each. The pitch follows
// f (1 - v cos(theta) / c) x 440 / f_source within 0.5 % in every frame's sound from the first
// on, with no plateaus and jumps.
TEST_F(ListenToARun, AMovingObserversToneFollowsItsDopplerShiftSmoothly) {
    LoadExample("doppler.wve");
    Start({});
    auto* observer = dynamic_cast<CWaveObserver*>(Named("Observer1"));
    ASSERT_NE(observer, nullptr);
    constexpr double kSource = 1.5; // Hz, at (0.8, 1.5); c = 0.5 m/s
    const CVector2 source(0.8, 1.5);
    const CVector2 velocity = CVector2(observer->m_dVelocity, 0).Rotate(observer->m_dAngle);
    ListenTone tone(kSampleRate);
    std::vector<float> chunk(4800);
    double previousPitch = 0;
    // 8 s of run: the observer comes within 1 m of the source.
    for (int frame = 1; frame <= 80; ++frame) {
        const double t = frame * doc.m_dTimeStep;
        doc.GetObjects()->AdvanceTimeAll(t);
        AddObserverFrame(tone, *run.Experiment()->Field(), *observer, &view, t, doc.m_dTimeStep);
        tone.Render(chunk.data(), chunk.size(), 1.0);
        SCOPED_TRACE(frame);
        const CVector2 direction = (observer->m_vPos - source).Normalized();
        const double met = kSource * (1 - CVector2::Dot(velocity, direction) / doc.m_dWaveSpeed);
        const double expected = met * 440 / kSource;
        // The last 60 ms of the frame's sound, after the glide from the frame before; the very
        // first frame sounds at once at its pitch (its first 20 ms fade in).
        const std::size_t from = frame == 1 ? 960 : 1920;
        const double pitch = ZeroCrossingPitch(chunk.data() + from, chunk.size() - from);
        EXPECT_NEAR(pitch, expected, 0.005 * expected);
        if (previousPitch > 0) {
            // Smooth: no step between frames beyond what the geometry changes.
            EXPECT_LT(std::abs(pitch - previousPitch), 0.004 * expected);
        }
        previousPitch = pitch;
    }
}

} // namespace
