/*
 * Implements the observer's tone: AddFrame turns each frame's components into a target pitch and
 * loudness per voice, Render moves the played values towards those targets sample by sample and
 * sums one sine per voice, and AddObserverFrame feeds frames taken from a field. Both sides share
 * the voices under one mutex held for the whole call, so Render never sees a half-updated frame. A
 * voice measures its pitch only over frames whose times rise and whose component count and
 * frequency stay the same; any break clears its history.
 */
#include "measure/listentone.h"

#include "base/numbers.h"
#include "measure/signalanalysis.h"
#include "objects/waveobserver.h"

#include <algorithm>
#include <cmath>

namespace {

// Tones and loudness glide to a new frame's values with this time constant, seconds.
constexpr double kGlideTime = 0.02;
// The sum of all voices stays below full scale.
constexpr double kHeadroom = 0.8;
// A voice below this level (about -80 dB) is silent.
constexpr double kQuietLevel = 1e-4;

} // namespace

// A sample rate that is not positive falls back to 48000, so the phase step per sample in Render
// stays finite.
ListenTone::ListenTone(double sampleRate, double pitch)
    : m_dSampleRate(sampleRate > 0 ? sampleRate : 48000.0), m_dPitch(pitch) {}

// Only targets and histories are cleared; the played tone, level and phase keep gliding, so a
// Reset while sounding fades out instead of clicking.
void ListenTone::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dFactor = 0;
    m_dLoudest = 0;
    m_bHasFrame = false;
    for (Voice& voice : m_voices) {
        voice.level = 0;
        voice.times.clear();
        voice.amplitudes.clear();
    }
}

void ListenTone::AddFrame(double t, const std::vector<FrequencyComponent>& components) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // An empty frame mutes every voice but leaves the last time and the frame flag as they were.
    if (components.empty()) {
        for (Voice& voice : m_voices)
            voice.level = 0;
        return;
    }
    // The factor is set once per Reset from the first component; while that frequency is not
    // positive it stays 0, each later frame tries again, and the voices meanwhile sit at
    // kLowestTone.
    if (m_dFactor == 0 && components.front().frequency > 0)
        m_dFactor = m_dPitch / components.front().frequency;
    // A frame from an earlier time (a new run) or another set of frequencies starts afresh.
    const bool continues = m_bHasFrame && t > m_dLastTime && m_voices.size() == components.size();
    if (!continues && m_voices.size() != components.size())
        m_voices.resize(components.size());
    double total = 0;
    for (const FrequencyComponent& c : components)
        total += c.amplitude.Length();
    // Loudness is relative to the largest total since Reset, so one frame's levels never sum above
    // 1 and kHeadroom keeps the mix below full scale; a quieter later frame sounds quieter instead
    // of being rescaled.
    m_dLoudest = std::max(m_dLoudest, total);
    // The upper pitch limit stays below the Nyquist frequency: 21600 Hz at 48000 samples per
    // second.
    const double highest = 0.45 * m_dSampleRate;
    for (std::size_t i = 0; i < components.size(); ++i) {
        const FrequencyComponent& c = components[i];
        Voice& voice = m_voices[i];
        if (!continues || voice.runFrequency != c.frequency) {
            voice.times.clear();
            voice.amplitudes.clear();
        }
        voice.runFrequency = c.frequency;
        voice.times.push_back(t);
        voice.amplitudes.push_back(c.amplitude);
        // Drops the oldest frame while the next one still reaches back a whole kPhaseWindow, so
        // once enough frames have come the kept ones span at least that window, and never fewer
        // than two are kept.
        while (voice.times.size() > 2 && t - voice.times[1] >= kPhaseWindow) {
            voice.times.erase(voice.times.begin());
            voice.amplitudes.erase(voice.amplitudes.begin());
        }
        // One frame tells no frequency: the voice waits for the second, so that it starts at
        // the pitch the observer meets rather than gliding there from the source's.
        if (voice.times.size() < 2) {
            voice.level = 0;
            voice.tone = 0;
            continue;
        }
        const double met = MetFrequency(c.frequency, voice.times, voice.amplitudes);
        voice.tone = std::clamp(std::abs(met) * m_dFactor, kLowestTone, highest);
        // A voice that is new or has faded out jumps straight to its pitch instead of gliding from
        // an old one.
        if (voice.glideTone == 0 || voice.glideLevel < 1e-4)
            voice.glideTone = voice.tone;
        voice.level = m_dLoudest > 0 ? c.amplitude.Length() / m_dLoudest : 0.0;
    }
    m_dLastTime = t;
    m_bHasFrame = true;
}

void ListenTone::Silence() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Voice& voice : m_voices)
        voice.level = 0;
}

void ListenTone::Render(float* out, std::size_t count, double volume) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // One-pole smoothing coefficient for a kGlideTime time constant: 1 - exp(-1/960), about
    // 0.00104 per sample at 48000 samples per second.
    const double glide = 1 - std::exp(-1 / (kGlideTime * m_dSampleRate));
    const double gain = kHeadroom * std::clamp(volume, 0.0, 1.0);
    bool sounding = false;
    for (std::size_t n = 0; n < count; ++n) {
        double value = 0;
        for (Voice& voice : m_voices) {
            voice.glideTone += (voice.tone - voice.glideTone) * glide;
            voice.glideLevel += (voice.level - voice.glideLevel) * glide;
            voice.phase += kw::kFullTwoPi * voice.glideTone / m_dSampleRate;
            // One subtraction is enough, since tones stay under 45 % of the sample rate and one
            // sample advances the phase by less than a full turn.
            if (voice.phase > kw::kFullTwoPi)
                voice.phase -= kw::kFullTwoPi;
            value += voice.glideLevel * std::sin(voice.phase);
            sounding = sounding || voice.glideLevel > kQuietLevel;
        }
        out[n] = static_cast<float>(std::clamp(gain * value, -1.0, 1.0));
        // The quiet count restarts at any sample in which some voice is audible and grows by one
        // otherwise.
        m_nQuietSamples = sounding ? 0 : m_nQuietSamples + 1;
        sounding = false;
    }
}

std::size_t ListenTone::QuietSamples() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nQuietSamples;
}

double ListenTone::ToneFrequency(std::size_t i) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return i < m_voices.size() ? m_voices[i].tone : 0.0;
}

double ListenTone::Factor() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dFactor;
}

bool ListenTone::HasFrames() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bHasFrame;
}

void AddObserverFrame(ListenTone& tone, const WaveField& field, const CWaveObj& observer,
                      const CViewCore* view, double t, double step) {
    // Earlier frames are added only before the first frame after creation or Reset; with a step of
    // 0 the count below would be unbounded.
    if (!tone.HasFrames() && step > 0) {
        CVector2 velocity;
        // Only a CWaveObserver moves; any other object keeps the default-constructed velocity.
        if (const auto* moving = dynamic_cast<const CWaveObserver*>(&observer))
            velocity = CVector2(moving->m_dVelocity, 0).Rotate(moving->m_dAngle);
        // Enough of the path to fill the window the pitch is measured over.
        const int count = static_cast<int>(std::ceil(kPhaseWindow / step));
        // Oldest first, so the times rise and each frame continues the last: a window 2.5 steps
        // long gives ceil(2.5) = 3 earlier frames at t - 3 step, t - 2 step and t - step.
        for (int k = count; k >= 1; --k)
            tone.AddFrame(t - k * step,
                          ComponentsAtPoint(field, observer.m_vPos - velocity * (k * step), view));
    }
    tone.AddFrame(t, ComponentsAtPoint(field, observer.m_vPos, view));
}
