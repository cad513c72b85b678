/*
 * Measures an observer's complex amplitude over a range of frequencies by solving the field once
 * per frequency. FrequencySweep copies the document's objects and settings once. For each step it
 * copies the objects again, sets every radiating source to that step's frequency, prepares a
 * Greyness experiment and starts a ConstructionRun on worker threads. Poll is woken by Note or by
 * WaitAndPoll's timeout. It turns finished steps into points kept in ascending frequency, removes
 * their point files and starts further steps up to the concurrency limit. A failure or Cancel
 * stops new steps and cancels the running ones.
 */
#include "measure/frequencysweep.h"

#include "fem/solver.h"
#include "field/construct.h"
#include "field/experiment.h"
#include "field/pointamplitude.h"
#include "field/runprogress.h"
#include "field/runservices.h"
#include "field/sourcescript.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "model/waveoblist.h"
#include "objects/radiatingsource.h"
#include "objects/scriptformat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <new>

namespace {

// A source sounds only when it is valid, is a wave source and has a wave of nonzero amplitude; a
// source without a wave counts as silent.
bool IsSoundingSource(const CWaveObj& obj) {
    if (!obj.m_bValid || !IsWaveSource(obj))
        return false;
    const std::optional<SourceWave> wave = obj.GetSourceWave();
    return wave && wave->dAmplitude != 0;
}

// to_chars without a format writes the shortest text that reads back to the same double, with a
// '.' in any locale.
std::string Number(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// value with this many significant digits, as printf's "%g" writes it in the "C" locale.
std::string Digits(double value, int digits) {
    char text[40];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
    return std::string(text, result.ptr);
}

std::string Hz(double value) {
    return Digits(value, 4);
}

// The number a text of Digits stands for.
double ReadBack(const std::string& text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

// atan2 gives a phase in (-pi, pi]; a zero amplitude gives 0.
double SweepPoint::Phase() const {
    return std::atan2(amplitude.y, amplitude.x);
}

// A step count below 1 counts as 1, and then the only frequency is fromHz. From 100 to 200 in 5
// steps this gives 100, 125, 150, 175 and 200.
std::vector<double> SweepFrequencies(const SweepSettings& settings) {
    std::vector<double> frequencies;
    const int steps = std::max(1, settings.steps);
    frequencies.reserve(static_cast<std::size_t>(steps));
    for (int i = 0; i < steps; ++i) {
        // The last step is exactly the upper end, not a sum of rounded increments.
        const double share = steps == 1 ? 0.0 : static_cast<double>(i) / (steps - 1);
        frequencies.push_back(i == steps - 1 && steps > 1
                                  ? settings.toHz
                                  : settings.fromHz + (settings.toHz - settings.fromHz) * share);
    }
    return frequencies;
}

namespace {

// The last frequency beyond the estimate (towards outwards) that the sources accept at
// waveSpeed: c / 10 and c / 0.2 may land a rounding step or two to either side of it, the
// check itself decides.
double AcceptedEnd(double estimate, double waveSpeed, double outwards) {
    // First it walks inwards, by one representable double at a time and for at most 8 steps, until
    // the check accepts. If it still refuses, the estimate is returned unchanged. Otherwise it
    // walks outwards while the next double is still accepted, again for at most 8 steps.
    constexpr int kSteps = 8;
    double f = estimate;
    for (int step = 0; step < kSteps && !IsSolvableWaveLength(waveSpeed, f); ++step)
        f = std::nextafter(f, -outwards);
    if (!IsSolvableWaveLength(waveSpeed, f))
        return estimate;
    for (int step = 0;
         step < kSteps && IsSolvableWaveLength(waveSpeed, std::nextafter(f, outwards)); ++step)
        f = std::nextafter(f, outwards);
    return f;
}

} // namespace

// The longest wave length gives the lowest frequency, so outwards here means downwards.
double LowestSourceFrequency(double waveSpeed) {
    return AcceptedEnd(waveSpeed / kLongestSourceWave, waveSpeed, -HUGE_VAL);
}

double HighestSourceFrequency(double waveSpeed) {
    return AcceptedEnd(waveSpeed / kShortestSourceWave, waveSpeed, HUGE_VAL);
}

// Four significant digits are shown unless their text reads back to a refused frequency while hz
// itself is accepted. Take hz = 12.3449 at the lower end: "12.34" lies below it and outside, the
// unit is 0.01, and ceil(1234.49) * 0.01 gives "12.35". If that also fails, 17 digits read back
// exactly.
std::string SweepHzText(double hz, double waveSpeed) {
    const std::string shown = Hz(hz);
    const double typed = ReadBack(shown);
    if (!IsSolvableWaveLength(waveSpeed, hz) || IsSolvableWaveLength(waveSpeed, typed))
        return shown;
    // Rounded out of the range at one of its ends: four digits rounded inwards instead, or
    // every digit.
    const double unit = std::pow(10.0, std::floor(std::log10(hz)) - 3);
    const double inward = typed > hz ? std::floor(hz / unit) * unit : std::ceil(hz / unit) * unit;
    const std::string rounded = Hz(inward);
    return IsSolvableWaveLength(waveSpeed, ReadBack(rounded)) ? rounded : Digits(hz, 17);
}

// The checks run in this order: the observer, its validity, a sounding source, the step count,
// every step's frequency, and the direction last. A reversed range that stays within the limits
// therefore gets the last message. The limits are given as texts that pass the check themselves.
kw::Result<void> CheckSweep(const CWaveDoc& doc, const CWaveObj* observer,
                            const SweepSettings& settings) {
    if (!observer || observer->GetType() != kTypeObserver)
        return kw::Fail("Select one observer for the frequency sweep!");
    if (!observer->m_bValid)
        return kw::Fail("'" + observer->m_strName + "' is not valid and measures nothing!");
    bool sounding = false;
    for (const auto& obj : doc.GetObjects()->Objects())
        sounding = sounding || IsSoundingSource(*obj);
    if (!sounding)
        return kw::Fail("There is no valid wave source!");
    if (settings.steps < 2 || settings.steps > SweepSettings::kMaxSteps)
        return kw::Fail("The number of steps must lie between 2 and " +
                        std::to_string(SweepSettings::kMaxSteps) + "!");
    const double c = doc.m_dWaveSpeed;
    // Every frequency of the sweep is checked as the sources will check it, so that a sweep
    // that starts also solves every step.
    bool solvable = true;
    for (const double f : SweepFrequencies(settings))
        solvable = solvable && IsSolvableWaveLength(c, f);
    if (!solvable)
        return kw::Fail("The sweep must stay between " + SweepHzText(LowestSourceFrequency(c), c) +
                        " Hz and " + SweepHzText(HighestSourceFrequency(c), c) +
                        " Hz: at the wave speed of " + Hz(c) +
                        " m/s the sources' wave length must lie between 0.2 and 10 m!");
    if (!(settings.fromHz < settings.toHz))
        return kw::Fail("The sweep must end at a higher frequency than it starts!");
    return {};
}

// One header line, then one line per point in the order given.
std::string SweepCsv(const std::vector<SweepPoint>& points) {
    std::string text = "f (Hz),amplitude,phase (rad),re,im\n";
    for (const SweepPoint& p : points) {
        text += Number(p.frequency) + "," + Number(p.Magnitude()) + "," + Number(p.Phase()) + "," +
                Number(p.amplitude.x) + "," + Number(p.amplitude.y) + "\n";
    }
    return text;
}

/// One frequency being solved: its copy of the objects, its experiment and its construction,
/// and the numbers of its point files.
struct FrequencySweep::Step {
    // The position of this step's frequency in m_frequencies.
    int index = 0;
    // firstSphereFile .. endSphereFile is the half-open range of point file numbers this step
    // wrote; equal values mean none.
    int firstSphereFile = 0;
    int endSphereFile = 0;
    // The step's own copy of the objects, so setting the frequency touches neither the document
    // nor other steps.
    std::unique_ptr<CWaveObList> objects;
    std::unique_ptr<CWaveExperiment> experiment;
    std::unique_ptr<ConstructionRun> run;
};

// The objects and settings are taken once here, so later edits of the document don't reach the
// sweep. The cores are split between steps. With 8 threads and 3 sounding sources, 8 / 3 = 2 steps
// run at once with 8 / 2 = 4 threads each. With no sounding source the count is 1.
FrequencySweep::FrequencySweep(CWaveDoc& doc, const CViewCore& view, const CWaveObj& observer,
                               SweepSettings settings, int workerThreads,
                               std::function<void()> changed)
    : m_doc(doc), m_view(view), m_vObserver(observer.m_vPos),
      m_frequencies(SweepFrequencies(settings)),
      m_pServices(std::make_unique<HeadlessRunServices>(&m_folder)), m_changed(std::move(changed)) {
    m_pObjects = doc.GetObjects()->Clone(const_cast<CViewCore*>(&view), doc.GetFactory());
    m_dWaveSpeed = doc.m_dWaveSpeed;
    m_dPhaseLevel = doc.m_dPhaseLevel;
    m_nContourNumber = doc.m_nContourNumber;
    m_nAccuracy = doc.m_nAccuracy;
    m_dZoom = doc.m_dZoom;
    // The field of the run start: the zoomed Workbench in pixels and its corners in metres.
    int left = 0, right = 0, top = 0, bottom = 0;
    view.GetWorkbenchExtent(left, right, top, bottom);
    m_nWidth = right - left;
    m_nHeight = bottom - top;
    view.GetWorldExtent(m_vMin, m_vMax);

    int sources = 0;
    for (const auto& obj : m_pObjects->Objects())
        sources += IsSoundingSource(*obj) ? 1 : 0;
    m_nSourcesPerStep = std::max(1, sources);
    const int threads = std::max(1, workerThreads);
    // Cores left over by one step's sources solve further steps at once.
    m_nConcurrentSteps = std::max(1, threads / m_nSourcesPerStep);
    m_nThreadsPerStep = std::max(1, threads / m_nConcurrentSteps);
    m_pServices->SetWorkerThreads(m_nThreadsPerStep);
}

FrequencySweep::~FrequencySweep() {
    // Each construction cancels and joins its workers as it goes, before the folder goes.
    m_running.clear();
}

// The run goes first, then the files this step numbered.
void FrequencySweep::DropStep(Step& step) {
    step.run.reset();
    for (int n = step.firstSphereFile; n < step.endSphereFile; ++n)
        m_folder.Remove("sphere" + std::to_string(n) + ".dta");
}

// The flag is set under the mutex so a waiter cannot miss it. The wake-up and m_changed then run
// on the calling thread.
void FrequencySweep::Note() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bNoted = true;
    }
    m_noted.notify_all();
    if (m_changed)
        m_changed();
}

// The step's file numbers start where the last step ended and advance to the plan's count. Steps
// running at once thus never share a file name. A refused step keeps an empty range; on an
// exception the step's files are removed again.
bool FrequencySweep::StartStep(int index) {
    auto step = std::make_unique<Step>();
    step->index = index;
    const double frequency = m_frequencies[static_cast<std::size_t>(index)];
    try {
        step->objects = m_pObjects->Clone(const_cast<CViewCore*>(&m_view), m_doc.GetFactory());
        // Only objects that are RadiatingSource get the step's frequency.
        for (const auto& obj : step->objects->Objects())
            if (auto* source = dynamic_cast<RadiatingSource*>(obj.get()))
                source->m_dFrequency = frequency;
        // Greyness: the steps need the field's values only, no phase map or contour picture.
        auto experiment = std::make_unique<CWaveExperiment>(m_nWidth, m_nHeight, m_dWaveSpeed,
                                                            CWaveExperiment::kGreyness,
                                                            m_dPhaseLevel, m_nContourNumber);
        experiment->Setup(m_nAccuracy, m_vMin, m_vMax, m_dZoom);
        // Steps that run at once write their point files under numbers of their own.
        ScriptContext context;
        context.m_nSphereFileCount = m_nNextSphereFile;
        step->firstSphereFile = step->endSphereFile = m_nNextSphereFile;
        kw::Result<PreparedRun> prepared =
            PrepareRun(*step->objects, std::move(experiment), *m_pServices, context);
        if (!prepared.ok()) {
            // A refused step's point files (if any) go with the sweep's folder.
            m_stepMessages = prepared.failure().messages();
            m_strError = "The field at " + Hz(frequency) + " Hz can't be computed!";
            return false;
        }
        ConstructPlan& plan = prepared.value().plan;
        m_nNextSphereFile = step->endSphereFile = plan.context.m_nSphereFileCount;
        step->experiment = std::move(prepared.value().experiment);
        // The steps that run at once share the machine's memory.
        plan.memoryLimit = fem::MachineMemoryLimit() / m_nConcurrentSteps;
        step->run = std::make_unique<ConstructionRun>(std::move(plan), *step->experiment,
                                                      m_nThreadsPerStep, [this] { Note(); });
    } catch (const std::exception& e) {
        m_strError = ConstructFailureMessage(e);
        DropStep(*step);
        return false;
    }
    m_running.push_back(std::move(step));
    return true;
}

// Only the first failure's message is kept, and none after Cancel; a cancelled run reports the
// general message. The observer's amplitude is read at its position taken when the sweep was made.
// If step 3 ends before step 2, lower_bound still puts 2 first.
void FrequencySweep::FinishStep(Step& step) {
    const kw::Result<void> finished = FinishRun(*step.run, *step.experiment);
    if (!finished.ok()) {
        if (!m_bFailed && !m_bCancelled)
            m_strError = finished.cancelled() ? "The field can't be computed!" : finished.error();
        m_bFailed = true;
        return;
    }
    SweepPoint point;
    point.frequency = m_frequencies[static_cast<std::size_t>(step.index)];
    point.amplitude = AmplitudeAtPoint(*step.experiment->Field(), m_vObserver, &m_view);
    // Steps end in any order; the points stay in ascending frequency.
    const auto at = std::lower_bound(m_points.begin(), m_points.end(), point.frequency,
                                     [](const SweepPoint& p, double f) { return p.frequency < f; });
    m_points.insert(at, point);
    ++m_nDoneSteps;
}

// The flag is cleared before the scan, so a step that finishes during the scan wakes the next
// wait. Finished steps are dropped even when they fail. Only bad_alloc is caught here; other
// exceptions leave Poll.
void FrequencySweep::Poll() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bNoted = false;
    }
    for (auto it = m_running.begin(); it != m_running.end();) {
        if (!(*it)->run->IsFinished()) {
            ++it;
            continue;
        }
        try {
            FinishStep(**it);
        } catch (const std::bad_alloc& e) {
            m_strError = ConstructFailureMessage(e);
            m_bFailed = true;
        }
        DropStep(**it);
        it = m_running.erase(it);
    }
    if (m_bFailed || m_bCancelled) {
        for (auto& step : m_running)
            step->run->Cancel();
        return;
    }
    while (static_cast<int>(m_running.size()) < m_nConcurrentSteps &&
           m_nNextStep < static_cast<int>(m_frequencies.size())) {
        if (!StartStep(m_nNextStep++)) {
            m_bFailed = true;
            for (auto& step : m_running)
                step->run->Cancel();
            return;
        }
    }
}

// With nothing running it polls at once, which is how the first steps start.
void FrequencySweep::WaitAndPoll(std::chrono::milliseconds timeout) {
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_running.empty())
            m_noted.wait_for(lock, timeout, [this] { return m_bNoted; });
    }
    Poll();
}

// The message is cleared, so a cancelled sweep shows none, and m_bCancelled keeps FinishStep from
// setting a new one.
void FrequencySweep::Cancel() {
    m_bCancelled = true;
    m_bFailed = true;
    m_strError.clear();
    for (auto& step : m_running)
        step->run->Cancel();
}

// A failed sweep ends once every step still held has finished; a sound sweep ends when every
// frequency has a point.
bool FrequencySweep::IsFinished() const {
    if (m_bFailed)
        return m_running.empty() ||
               std::all_of(m_running.begin(), m_running.end(),
                           [](const auto& step) { return step->run->IsFinished(); });
    return m_nDoneSteps == static_cast<int>(m_frequencies.size());
}

// For 10 frequencies and 2 sources this is 20 times kStepsPerSource.
int FrequencySweep::ProgressRange() const {
    return static_cast<int>(m_frequencies.size()) * RunProgress::kStepsPerSource *
           m_nSourcesPerStep;
}

// Done steps count in full and running ones by their bars. The minimum keeps the sum within the
// range.
int FrequencySweep::Progress() const {
    int progress = m_nDoneSteps * RunProgress::kStepsPerSource * m_nSourcesPerStep;
    for (const auto& step : m_running)
        progress += step->run->BarPosition();
    return std::min(progress, ProgressRange());
}
