// owave probe FILE.wve: the superposed field at one world point, frame by frame at the
// document's time step, as a Measure panel records it; with --frequency the frequency,
// amplitude and phase measured from those frames as the observer panel measures them. With
// --observer NAME the file's observer itself (moving, if it moves) records the frames through
// the record behind its Measure panel, and --frequency reads out that panel's analysis.

#include "cli/commands.h"
#include "cli/runsetup.h"
#include "cli/usage.h"
#include "field/experiment.h"
#include "measure/measurerecord.h"
#include "measure/signalanalysis.h"
#include "model/waveoblist.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::string kUsage = UsageLine("probe");
constexpr long long kMaxFrames = 10000000;
// Why --frequency measured nothing from frames enough for the time step.
constexpr const char* kTooFewPeriods =
    "the signal has too few periods or too few frames per period for a frequency: probe more "
    "frames";

// The command line, the world point or the observer's name, and the number of frames.
struct ProbeLine {
    RunCommandLine line;
    double x = 0;
    double y = 0;
    std::optional<std::string> observer; ///< none: the point x, y
    long long frames = 0;
};

kw::Result<ProbeLine> ParseProbeLine(const Args& args) {
    kw::Result<RunCommandLine> parsed =
        ParseRunCommandLine(args, {"--at", "--observer", "--frames", "--accuracy", "--out"},
                            {"--frequency"}, {"--frames"});
    if (!parsed.ok())
        return kw::Fail(parsed.error());
    RunCommandLine& line = parsed.value();
    if (line.Has("--at") == line.Has("--observer"))
        return kw::Fail("give either --at X,Y or --observer NAME");
    if (line.Has("--observer")) {
        // A Measure panel's record holds this many frames.
        const std::optional<long long> frames =
            ParseInteger(line.values["--frames"], 1, MeasureRecord::kCapacity);
        if (!frames)
            return kw::Fail("--frames must be a whole number from 1 to " +
                            std::to_string(MeasureRecord::kCapacity) +
                            " for an observer (its Measure panel's record)");
        std::string name = line.values["--observer"];
        return ProbeLine{std::move(line), 0, 0, std::move(name), *frames};
    }
    std::optional<double> x;
    std::optional<double> y;
    const std::string& at = line.values["--at"];
    const std::size_t comma = at.find(',');
    if (comma != std::string::npos) {
        x = ParseReal(at.substr(0, comma));
        y = ParseReal(at.substr(comma + 1));
    }
    if (!x || !y)
        return kw::Fail("--at must be two numbers of metres, X,Y");
    const std::optional<long long> frames = ParseInteger(line.values["--frames"], 1, kMaxFrames);
    if (!frames)
        return kw::Fail("--frames must be a whole number from 1 to " + std::to_string(kMaxFrames));
    return ProbeLine{std::move(line), *x, *y, {}, *frames};
}

// Is the field zero in every frame? No number of frames then gives a frequency.
bool ZeroThroughout(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return v == 0; });
}

// Why a field that is zero throughout has no frequency, where: "at 5, 1 m".
std::string NoSignal(const std::string& where) {
    return "there is no signal " + where +
           ": the field is zero there (inside a source or outside the Workbench)";
}

// The read-out of an observer's panel after its frames: the measured frequency (Hz), amplitude,
// the times of the first and last frame it was measured over (seconds), the phase (degrees,
// against the source it is measured to) and every source's expected (Doppler) frequency over
// those frames. Fails with the panel's reason when there is no measurement.
kw::Result<std::string> ObserverReadOut(const MeasureRecord& record) {
    const SignalEstimate& e = record.Estimate();
    if (!e.valid) {
        if (record.FrequencyText() == kTimeStepTooLong)
            return kw::Fail(kTimeStepTooLong);
        if (record.FrequencyText() == kOffWorkbench)
            return kw::Fail("the observer has left the Workbench by the last frame: there is no "
                            "field to measure there");
        std::vector<double> values;
        for (int i = 0; i < record.SampleCount(); ++i)
            values.push_back(record.Value(MeasureRecord::kChannelP, i));
        if (ZeroThroughout(values))
            return kw::Fail(NoSignal("where the observer is"));
        return kw::Fail(kTooFewPeriods);
    }
    char row[160];
    int length =
        std::snprintf(row, sizeof row, "frequency %.9g Hz\namplitude %.9g\nwindow %.9g %.9g s\n",
                      e.frequency, e.amplitude, record.Time(e.first), record.Time(e.last));
    std::string text(row, static_cast<std::size_t>(length));
    const std::vector<MeasureRecord::Expected>& expected = record.ExpectedFrequencies();
    if (record.PhaseSource() >= 0) {
        length = std::snprintf(row, sizeof row, "phase %.9g deg to ",
                               record.RelativePhase() * 180 / std::numbers::pi);
        text.append(row, static_cast<std::size_t>(length));
        text += expected[static_cast<std::size_t>(record.PhaseSource())].source + "\n";
    }
    for (const MeasureRecord::Expected& source : expected) {
        length = std::snprintf(row, sizeof row, "expected %.9g Hz from ", source.frequency);
        text.append(row, static_cast<std::size_t>(length));
        text += source.source + "\n";
    }
    return text;
}

// probe --observer: the observer records every frame at the document's time step through the
// record behind its Measure panel, moving as it does in a run.
int ProbeObserver(const ProbeLine& probe) {
    const RunCommandLine& line = probe.line;
    HeadlessRun run("owave probe", kUsage);
    if (const int status = run.Open(line))
        return status;
    CWaveObj* observer = FindObserver(run.Doc(), *probe.observer);
    if (!observer) {
        run.Fail("there is no observer named '" + *probe.observer + "'");
        return 1;
    }
    MeasureRecord* record = nullptr; // owned by the observer
    run.View().m_panelFactory = [&run, &record](CWaveObj& detector) {
        auto made = std::make_unique<MeasureRecord>(detector, &run.Run());
        record = made.get();
        return made;
    };
    observer->OpenMeasureWindow();
    assert(record);
    if (!run.Start())
        return 1;
    const double timeStep = run.Doc().m_dTimeStep;
    for (long long n = 0; n < probe.frames; ++n)
        run.Doc().GetObjects()->AdvanceTimeAll(static_cast<double>(n) * timeStep);

    std::string text;
    if (line.flags.count("--frequency")) {
        kw::Result<std::string> readOut = ObserverReadOut(*record);
        if (!readOut.ok()) {
            run.Fail(readOut.error());
            return 1;
        }
        text = std::move(readOut.value());
    } else {
        using Channel = MeasureRecord;
        for (int i = 0; i < record->SampleCount(); ++i) {
            char row[160];
            const int length = std::snprintf(row, sizeof row, "%.10g %.17g %.10g %.10g\n",
                                             record->Time(i), record->Value(Channel::kChannelP, i),
                                             record->Value(Channel::kChannelX, i),
                                             record->Value(Channel::kChannelY, i));
            text.append(row, static_cast<std::size_t>(length));
        }
    }
    return run.WriteOutput(line, text);
}

} // namespace

int CmdProbe(const Args& args) {
    kw::Result<ProbeLine> parsed = ParseProbeLine(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "owave probe: %s\n%s", parsed.error().c_str(), kUsage.c_str());
        return 2;
    }
    const ProbeLine& probe = parsed.value();
    if (probe.observer)
        return ProbeObserver(probe);
    const RunCommandLine& line = probe.line;

    HeadlessRun run("owave probe", kUsage);
    if (const int status = run.Open(line))
        return status;
    if (!run.Start())
        return 1;
    const WaveField& field = *run.Experiment()->Field();
    const double timeStep = run.Doc().m_dTimeStep;
    const bool frequency = line.flags.count("--frequency") != 0;
    std::string text;
    std::vector<double> times;
    std::vector<double> values;
    for (long long n = 0; n < probe.frames; ++n) {
        const double t = static_cast<double>(n) * timeStep;
        const double value = field.ValueAt(probe.x, probe.y, &run.View(), t);
        if (frequency) {
            times.push_back(t);
            values.push_back(value);
            continue;
        }
        char row[96];
        const int length = std::snprintf(row, sizeof row, "%.10g %.17g\n", t, value);
        text.append(row, static_cast<std::size_t>(length));
    }
    if (frequency) {
        for (const SourceSight& source : CollectSources(*run.Doc().GetObjects())) {
            if (!FramesEnoughFor(source.frequency, timeStep)) {
                run.Fail(kTimeStepTooLong);
                return 1;
            }
        }
        // A field that is zero throughout has no frequency, however many frames are probed.
        if (ZeroThroughout(values)) {
            char point[96];
            std::snprintf(point, sizeof point, "at %.6g, %.6g m", probe.x, probe.y);
            run.Fail(NoSignal(point));
            return 1;
        }
        const SignalEstimate e = AnalyseSignal(times, values);
        if (!e.valid) {
            run.Fail(kTooFewPeriods);
            return 1;
        }
        char row[160];
        const int length =
            std::snprintf(row, sizeof row, "frequency %.9g Hz\namplitude %.9g\nphase %.9g deg\n",
                          e.frequency, e.amplitude, e.phase * 180 / std::numbers::pi);
        text.append(row, static_cast<std::size_t>(length));
    }
    return run.WriteOutput(line, text);
}
