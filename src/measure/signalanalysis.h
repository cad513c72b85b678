#pragma once
// The analysis of a recorded wave signal: its frequency, amplitude and phase over the last few
// periods, and the Doppler frequencies that theory expects at a moving observer. No toolkit.

#include "model/geometry.h"

#include <span>
#include <string>
#include <vector>

class CWaveObList;

/// A sine fitted to the last few periods of a signal: v(t) = offset + amplitude cos(2 pi f t +
/// phase). Not valid when the signal has too few samples or too few zero crossings.
struct SignalEstimate {
    bool valid = false;
    double frequency = 0; ///< hertz
    double amplitude = 0;
    double phase = 0; ///< radians in (-pi, pi]
    double offset = 0;
    int first = 0;  ///< the first sample of the analysed window
    int last = 0;   ///< the last sample of the analysed window
    double rms = 0; ///< the root mean square of the fit's residual
};

/// The number of periods the analysis looks at (fewer when the signal is shorter).
constexpr double kAnalysisPeriods = 4;
/// A moving observer's window: two periods, so that the geometry the expected frequency is
/// computed for changes little while they are recorded.
constexpr double kMovingAnalysisPeriods = 2;
/// The fewest frames per period with which a frequency can be measured; with fewer the
/// recorded signal shows a false, lower frequency (aliasing).
constexpr double kMinFramesPerPeriod = 3;
/// What the read-outs say instead of a false frequency.
inline constexpr const char* kTimeStepTooLong =
    "The time step is too long to measure the frequency: at least three frames per period are "
    "needed.";

/// Can a signal of this frequency (Hz) be measured from frames timeStep seconds apart?
bool FramesEnoughFor(double frequency, double timeStep);

/// Frequency, amplitude and phase of the samples (times t in seconds, ascending, and values v
/// of the same length) over the last `periods` periods: a first estimate from the last zero
/// crossings about the mean (those of the last `periods` periods, so that an older part of a
/// changing signal does not pull it), then the least-squares sine fit over the window, its
/// frequency found where the fit is best. Needs at least three zero crossings and three samples
/// per period.
SignalEstimate AnalyseSignal(std::span<const double> t, std::span<const double> v,
                             double periods = kAnalysisPeriods);

/// A source of the experiment as the observer panel sees it.
struct SourceSight {
    std::string name;
    double frequency = 0; ///< hertz
    double phase = 0;     ///< radians: the source oscillates as cos(2 pi f t + phase)
    bool plane = false;   ///< a plane wave: direction is fixed; otherwise a point source
    CVector2 position;    ///< the point source, or the plane source line's midpoint
    CVector2 direction;   ///< a plane wave's direction of travel (unit)
};

/// The sources among objects that radiate (amplitude not 0), in list order.
std::vector<SourceSight> CollectSources(const CWaveObList& objects);

/// The unit direction in which source's wave travels at point p (from a point source towards
/// p; a plane wave's own direction). (0, 0) at the point source itself.
CVector2 WaveDirectionAt(const SourceSight& source, CVector2 p);

/// The frequency heard by an observer at p moving with velocity (m/s): f (1 - v cos(theta) / c)
/// with theta between the motion and the direction of the wave from the source.
double DopplerFrequency(const SourceSight& source, CVector2 p, CVector2 velocity, double waveSpeed);

/// The frequency that theory expects an observer to meet along its path (points in metres at
/// times t in seconds, ascending), measured as MetFrequency measures it: the phase of source's
/// wave along the path (k times the distance from a point source, or along a plane wave's
/// direction), its rate the least-squares slope. Over a short time it is f (1 - v cos(theta) / c)
/// at the middle of it; where that changes along the path, this is what a measurement over the
/// same time can show.
double DopplerFrequencyAlong(const SourceSight& source, std::span<const double> t,
                             std::span<const CVector2> path, double waveSpeed);

/// An angle brought into (-pi, pi].
double WrapPhase(double radians);

/// The time over which a moving observer's frequency is measured from the phase of the wave
/// at its place, seconds: short enough that the geometry, and with it the Doppler shift,
/// changes little meanwhile.
constexpr double kPhaseWindow = 1.0;

/// The frequency an observer meets, from the complex amplitudes a of one frequency f (Hz) of
/// the field at its place at times t (seconds, ascending): the field is Re(a e^(-2 pi i f t)),
/// so a phase of a that turns at the rate w (radians per second) adds -w / (2 pi) to f. The
/// rate is the least-squares slope of the unwrapped phases, which smooths the small wiggles
/// of a numerical field. f itself with fewer than two samples.
double MetFrequency(double f, std::span<const double> t, std::span<const CVector2> a);
