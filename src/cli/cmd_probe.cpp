// owave probe FILE.wve: the superposed field at one world point, frame by frame at the
// document's time step, as a Measure panel records it; with --frequency the frequency,
// amplitude and phase measured from those frames as the observer panel measures them.

#include "cli/commands.h"
#include "cli/runsetup.h"
#include "cli/usage.h"
#include "field/experiment.h"
#include "measure/signalanalysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

const std::string kUsage = UsageLine("probe");
constexpr long long kMaxFrames = 10000000;

// The command line, the world point and the number of frames.
struct ProbeLine {
    RunCommandLine line;
    double x = 0;
    double y = 0;
    long long frames = 0;
};

kw::Result<ProbeLine> ParseProbeLine(const Args& args) {
    kw::Result<RunCommandLine> parsed = ParseRunCommandLine(
        args, {"--at", "--frames", "--accuracy", "--out"}, {"--frequency"}, {"--at", "--frames"});
    if (!parsed.ok())
        return kw::Fail(parsed.error());
    RunCommandLine& line = parsed.value();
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
    return ProbeLine{std::move(line), *x, *y, *frames};
}

} // namespace

int CmdProbe(const Args& args) {
    kw::Result<ProbeLine> parsed = ParseProbeLine(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "owave probe: %s\n%s", parsed.error().c_str(), kUsage.c_str());
        return 2;
    }
    const ProbeLine& probe = parsed.value();
    const RunCommandLine& line = probe.line;

    HeadlessRun run("owave probe", kUsage);
    if (const int status = run.Open(line))
        return status;
    if (!run.Start())
        return 1;
    const CWaveExperiment& exp = *run.Experiment();
    const double timeStep = run.Doc().m_dTimeStep;
    const bool frequency = line.flags.count("--frequency") != 0;
    std::string text;
    std::vector<double> times;
    std::vector<double> values;
    for (long long n = 0; n < probe.frames; ++n) {
        const double t = static_cast<double>(n) * timeStep;
        const double value = exp.ValueAt(probe.x, probe.y, &run.View(), t);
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
        if (std::all_of(values.begin(), values.end(), [](double v) { return v == 0; })) {
            char point[96];
            std::snprintf(point, sizeof point, "%.6g, %.6g", probe.x, probe.y);
            run.Fail(std::string("there is no signal at ") + point +
                     " m: the field is zero there (inside a source or outside the Workbench)");
            return 1;
        }
        const SignalEstimate e = AnalyseSignal(times, values);
        if (!e.valid) {
            run.Fail("the signal has too few periods or too few frames per period for a "
                     "frequency: probe more frames");
            return 1;
        }
        char row[160];
        const int length =
            std::snprintf(row, sizeof row, "frequency %.9g Hz\namplitude %.9g\nphase %.9g deg\n",
                          e.frequency, e.amplitude, e.phase * 180 / std::numbers::pi);
        text.append(row, static_cast<std::size_t>(length));
    }
    const auto out = line.values.find("--out");
    if (const kw::Result<void> written =
            WriteOutputFile(out == line.values.end() ? "-" : out->second, text);
        !written.ok()) {
        run.Fail(written.error());
        return 1;
    }
    return 0;
}
