#pragma once
// A frequency sweep at an observer: the experiment is solved once for each frequency of a
// range, every wave source radiating that frequency, and the complex amplitude of the field at
// the observer's position is kept for each. Resonances of cavities and the pass band of a slit
// show in the amplitude against frequency.
//
// Threading: a FrequencySweep is made and driven on one thread (the user-interface thread in
// the desktop program). Each step is one field construction (ConstructionRun) of a copy of the
// document's objects on worker threads; several steps run at once when the machine has the
// cores. `changed` is called on a worker thread after a change of progress and must only hand
// a note to the owner's thread, which then calls Poll. The destructor cancels and joins every
// step.

#include "base/result.h"
#include "model/geometry.h"
#include "model/runfolder.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CViewCore;
class CWaveDoc;
class CWaveObList;
class CWaveObj;
class HeadlessRunServices;

/// The range of a sweep: steps frequencies evenly spaced from fromHz to toHz (both included).
struct SweepSettings {
    /// The number of steps the sweep dialog offers first.
    static constexpr int kDefaultSteps = 40;
    /// At most this many steps.
    static constexpr int kMaxSteps = 1000;
    double fromHz = 0;
    double toHz = 0;
    int steps = kDefaultSteps;
};

/// The field at the observer for one frequency of the sweep.
struct SweepPoint {
    double frequency = 0; ///< hertz
    CVector2 amplitude;   ///< complex amplitude: x real, y imaginary part
    /// The modulus of the amplitude.
    double Magnitude() const { return amplitude.Length(); }
    /// The phase of the amplitude in radians, (-pi, pi].
    double Phase() const;
};

/// The frequencies of a sweep in hertz, ascending from fromHz; one step gives fromHz alone.
std::vector<double> SweepFrequencies(const SweepSettings& settings);

/// The frequencies a source may radiate at wave speed c (m/s): the wave length c / f must lie
/// in [0.2, 10] m, so f in [c / 10, c / 0.2] Hz, taken exactly as the sources check it (the
/// ends are the lowest and highest frequencies that IsSolvableWaveLength accepts).
double LowestSourceFrequency(double waveSpeed);
double HighestSourceFrequency(double waveSpeed);
/// A frequency of the sweep as the user reads and types it: four significant digits, rounded
/// towards the inside of the range the sources allow at waveSpeed (more digits where four
/// cannot say it), so that the text typed back is a frequency the sources accept.
std::string SweepHzText(double hz, double waveSpeed);

/// Can the document's observer be swept over settings? A message for the user when not: the
/// object is no valid observer, the document has no valid source of non-zero amplitude, the
/// range or the number of steps is out of bounds, or a frequency of the sweep lies outside
/// what the sources allow at the document's wave speed (each frequency is checked as the
/// sources will check it). Success when the sweep may start.
kw::Result<void> CheckSweep(const CWaveDoc& doc, const CWaveObj* observer,
                            const SweepSettings& settings);

/// The comma-separated table of a sweep: "f (Hz),amplitude,phase (rad),re,im", one line per
/// point, numbers with a '.' whatever the locale, in the shortest form that reads back.
std::string SweepCsv(const std::vector<SweepPoint>& points);

/// A running sweep. See the threading contract above.
class FrequencySweep {
public:
    /// Sweeps observer (not owned, its position is read now) of doc (not owned; its objects and
    /// settings are copied now, so later edits do not reach the sweep) as shown by view
    /// (not owned; the run's field size and the metres-to-pixels mapping). CheckSweep must have
    /// passed; up to workerThreads solves run at once. Nothing is solved before the first Poll.
    FrequencySweep(CWaveDoc& doc, const CViewCore& view, const CWaveObj& observer,
                   SweepSettings settings, int workerThreads, std::function<void()> changed = {});
    ~FrequencySweep();
    FrequencySweep(const FrequencySweep&) = delete;
    FrequencySweep& operator=(const FrequencySweep&) = delete;

    /// Finishes the steps that have ended (their point files are removed at once) and starts
    /// new ones while cores are free. Call it on the owner's thread after each note of
    /// `changed` (or now and then).
    void Poll();
    /// Waits until a step's progress changes or timeout passes (for a caller without an event
    /// loop), then polls.
    void WaitAndPoll(std::chrono::milliseconds timeout);
    /// Stops every running solve; the sweep ends without further steps.
    void Cancel();
    /// True when every step has been solved, or after a failure or Cancel once the running
    /// steps have stopped.
    bool IsFinished() const;
    /// True when the sweep ended early (Cancel or a failed step).
    bool Failed() const { return m_bFailed; }
    /// Why a step failed (empty after Cancel or while none has failed).
    const std::string& Error() const { return m_strError; }
    /// The messages of a step whose run start failed (an object's reason), shown before Error;
    /// empty otherwise.
    const std::vector<std::string>& StepMessages() const { return m_stepMessages; }

    /// Progress in 0 .. ProgressRange(): 20 per solved source, partial steps included.
    int Progress() const;
    int ProgressRange() const;

    /// The solved points, in ascending frequency; all of them once finished without failure.
    const std::vector<SweepPoint>& Points() const { return m_points; }
    /// The frequencies of the sweep.
    const std::vector<double>& Frequencies() const { return m_frequencies; }

private:
    struct Step;
    /// Prepares and starts step index; false (with m_strError) when it could not start.
    bool StartStep(int index);
    void FinishStep(Step& step);
    /// Ends a step: joins its workers and removes its point files.
    void DropStep(Step& step);
    void Note();

    CWaveDoc& m_doc;
    const CViewCore& m_view;
    std::unique_ptr<CWaveObList> m_pObjects; ///< the document's objects when the sweep began
    double m_dWaveSpeed = 0;
    double m_dPhaseLevel = 0;
    int m_nContourNumber = 0;
    int m_nAccuracy = 2;
    double m_dZoom = 1;
    CVector2 m_vObserver;
    std::vector<double> m_frequencies;
    std::vector<SweepPoint> m_points;
    /// The steps' point files: a folder of the sweep's own, so that they never meet a run's.
    RunFolder m_folder;
    std::unique_ptr<HeadlessRunServices> m_pServices;
    std::function<void()> m_changed;
    int m_nWidth = 0;
    int m_nHeight = 0;
    CVector2 m_vMin;
    CVector2 m_vMax;
    int m_nSourcesPerStep = 1;
    int m_nConcurrentSteps = 1;
    int m_nThreadsPerStep = 1;
    int m_nNextStep = 0;
    int m_nDoneSteps = 0;
    int m_nNextSphereFile = 1;
    bool m_bFailed = false;
    bool m_bCancelled = false;
    std::string m_strError;
    std::vector<std::string> m_stepMessages;
    std::vector<std::unique_ptr<Step>> m_running;
    std::mutex m_mutex; // guards m_bNoted for WaitAndPoll
    std::condition_variable m_noted;
    bool m_bNoted = false;
};
