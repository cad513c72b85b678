// The observer's sound: a run frequency becomes an audible one by one factor for every
// frequency, so a 1 Hz source is heard at the pitch, a Doppler shift keeps its ratio and two
// frequencies keep theirs; the spectral peak of the rendered buffer shows it.

#include "measure/listentone.h"

#include "base/numbers.h"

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

TEST(ListenTone, SilenceFadesOutAndResetForgetsTheFactor) {
    ListenTone tone(kSampleRate);
    tone.AddFrame(0, {{2.0, CVector2(1, 0)}});
    std::vector<float> audio(9600);
    tone.Render(audio.data(), audio.size(), 1.0);
    tone.Silence();
    tone.Render(audio.data(), audio.size(), 1.0);
    // After 0.2 s of fading (ten glide times) nothing is left.
    for (std::size_t n = audio.size() - 480; n < audio.size(); ++n)
        ASSERT_LT(std::abs(audio[n]), 1e-3f) << n;
    // Volume 0 is silent whatever plays.
    tone.AddFrame(0.1, {{2.0, CVector2(1, 0)}});
    tone.Render(audio.data(), audio.size(), 0.0);
    for (float v : audio)
        ASSERT_EQ(v, 0.0f);

    EXPECT_DOUBLE_EQ(tone.Factor(), 220.0);
    tone.Reset();
    tone.AddFrame(0, {{0.5, CVector2(1, 0)}});
    EXPECT_DOUBLE_EQ(tone.Factor(), 880.0);
    EXPECT_DOUBLE_EQ(tone.ToneFrequency(0), 440.0);
}

} // namespace
