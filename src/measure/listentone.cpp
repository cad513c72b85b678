#include "measure/listentone.h"

#include "base/numbers.h"

#include <algorithm>
#include <cmath>

namespace {

// Tones and loudness glide to a new frame's values with this time constant, seconds.
constexpr double kGlideTime = 0.02;
// The sum of all voices stays below full scale.
constexpr double kHeadroom = 0.8;

double Wrapped(double angle) {
    return angle - kw::kFullTwoPi * std::floor((angle + kw::kFullPi) / kw::kFullTwoPi);
}

} // namespace

ListenTone::ListenTone(double sampleRate, double pitch)
    : m_dSampleRate(sampleRate > 0 ? sampleRate : 48000.0), m_dPitch(pitch) {}

void ListenTone::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dFactor = 0;
    m_dLoudest = 0;
    m_bHasFrame = false;
    for (Voice& voice : m_voices)
        voice.level = 0;
}

void ListenTone::AddFrame(double t, const std::vector<FrequencyComponent>& components) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (components.empty()) {
        for (Voice& voice : m_voices)
            voice.level = 0;
        return;
    }
    if (m_dFactor == 0 && components.front().frequency > 0)
        m_dFactor = m_dPitch / components.front().frequency;
    // A frame from an earlier time (a new run) or another set of frequencies starts afresh.
    const bool continues = m_bHasFrame && t > m_dLastTime && m_voices.size() == components.size();
    const double dt = t - m_dLastTime;
    if (!continues && m_voices.size() != components.size())
        m_voices.resize(components.size());
    double total = 0;
    for (const FrequencyComponent& c : components)
        total += c.amplitude.Length();
    m_dLoudest = std::max(m_dLoudest, total);
    const double highest = 0.45 * m_dSampleRate;
    for (std::size_t i = 0; i < components.size(); ++i) {
        const FrequencyComponent& c = components[i];
        Voice& voice = m_voices[i];
        const double phase = std::atan2(c.amplitude.y, c.amplitude.x);
        // The field is Re(U exp(-2 pi i f t)): a phase of U that falls adds to the frequency
        // the observer meets.
        double met = c.frequency;
        if (continues && voice.runFrequency == c.frequency)
            met = c.frequency - Wrapped(phase - voice.lastPhase) / (kw::kFullTwoPi * dt);
        voice.runFrequency = c.frequency;
        voice.lastPhase = phase;
        voice.tone = std::clamp(std::abs(met) * m_dFactor, kLowestTone, highest);
        if (voice.glideTone == 0)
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
    const double glide = 1 - std::exp(-1 / (kGlideTime * m_dSampleRate));
    const double gain = kHeadroom * std::clamp(volume, 0.0, 1.0);
    for (std::size_t n = 0; n < count; ++n) {
        double value = 0;
        for (Voice& voice : m_voices) {
            voice.glideTone += (voice.tone - voice.glideTone) * glide;
            voice.glideLevel += (voice.level - voice.glideLevel) * glide;
            voice.phase += kw::kFullTwoPi * voice.glideTone / m_dSampleRate;
            if (voice.phase > kw::kFullTwoPi)
                voice.phase -= kw::kFullTwoPi;
            value += voice.glideLevel * std::sin(voice.phase);
        }
        out[n] = static_cast<float>(std::clamp(gain * value, -1.0, 1.0));
    }
}

double ListenTone::ToneFrequency(std::size_t i) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return i < m_voices.size() ? m_voices[i].tone : 0.0;
}

double ListenTone::Factor() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dFactor;
}
