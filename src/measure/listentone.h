#pragma once
// The sound of an observer: the field at its position, frequency by frequency, shifted into
// the audible range by one factor for every frequency (the first source's frequency becomes the
// pitch, 440 Hz unless told otherwise), so that a Doppler shift keeps its ratio and two close
// frequencies still beat. Each frame of the run gives the complex amplitude of every frequency
// at the observer's position; the rate at which a phase turns over the last frames (the slope
// of a line through them, which smooths the small wiggles of a numerical field) is the
// frequency the observer meets (the source's frequency shifted by its motion), and the modulus
// its loudness. A tone sounds from the second frame of a run on, at its measured pitch, and
// follows the frames, gliding over a few milliseconds so that nothing clicks; silenced, it
// fades out. No toolkit: the desktop program hands the samples to the sound output.
//
// Threading: AddFrame, Reset and Silence may be called on one thread while Render runs on
// another (the sound output's); every member locks.

#include "field/pointamplitude.h"

#include <cstddef>
#include <mutex>
#include <vector>

/// The synthesiser of an observer's sound (mono, floating-point samples in [-1, 1]).
class ListenTone {
public:
    /// The pitch that the first source's frequency is mapped to, hertz.
    static constexpr double kDefaultPitch = 440.0;
    /// Tones are kept between this and 45 % of the sample rate.
    static constexpr double kLowestTone = 20.0;

    /// A silent tone for sampleRate samples per second.
    explicit ListenTone(double sampleRate, double pitch = kDefaultPitch);

    /// A new run: the reference frequency, the phases and the loudness scale are forgotten.
    void Reset();
    /// One frame at run time t (seconds): the field's components at the observer's position.
    /// The first frame after Reset fixes the factor (pitch / its first component's frequency).
    void AddFrame(double t, const std::vector<FrequencyComponent>& components);
    /// The run pauses or ends, or the sound is switched off: the tone fades out until the next
    /// frame.
    void Silence();
    /// count samples at volume (0 silent .. 1 full) into out.
    void Render(float* out, std::size_t count, double volume);
    /// The number of samples rendered since the tone last made a sound (0 while it sounds): an
    /// output may stop once its whole buffer is quiet.
    std::size_t QuietSamples() const;
    /// Has a frame come since the tone was made or Reset?
    bool HasFrames() const;

    /// The audible frequency of component i after the latest frame (0 when there is none, or
    /// after the first frame of a run, which tells no frequency yet).
    double ToneFrequency(std::size_t i) const;
    /// The factor from run frequencies to audible ones (0 before the first frame).
    double Factor() const;
    double SampleRate() const { return m_dSampleRate; }

private:
    struct Voice {
        double runFrequency = 0;          ///< the solution's frequency, Hz
        std::vector<double> times;        ///< the frames of the last kPhaseWindow seconds
        std::vector<CVector2> amplitudes; ///< the amplitude at each of those frames
        double tone = 0;                  ///< target audible frequency, Hz (0: none yet)
        double level = 0;                 ///< target loudness, 0 .. 1
        double glideTone = 0;  ///< the frequency and loudness being played, gliding to the
        double glideLevel = 0; ///< targets
        double phase = 0;      ///< the oscillator's phase, radians
    };

    mutable std::mutex m_mutex;
    double m_dSampleRate;
    double m_dPitch;
    double m_dFactor = 0;
    double m_dLoudest = 0; ///< the largest sum of moduli met since Reset
    double m_dLastTime = 0;
    bool m_bHasFrame = false;
    std::vector<Voice> m_voices;
    std::size_t m_nQuietSamples = 0;
};

class CViewCore;
class WaveField;
class CWaveObj;

/// One frame of an observer (not owned) at run time t (seconds), frames step seconds apart: the
/// field's components at its place. A tone that has no frame yet first hears the frames of the
/// observer's straight path before t (the field stands still in space), so that it sounds at
/// once at the pitch the observer meets.
void AddObserverFrame(ListenTone& tone, const WaveField& field, const CWaveObj& observer,
                      const CViewCore* view, double t, double step);
