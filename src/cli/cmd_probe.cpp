// owave probe FILE.wve: the superposed field at one world point, frame by frame at the
// document's time step, as a Measure panel records it; with --frequency the frequency,
// amplitude and phase measured from those frames as the observer panel measures them.

#include "cli/commands.h"
#include "cli/runsetup.h"
#include "cli/usage.h"
#include "field/experiment.h"
#include "measure/signalanalysis.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

const std::string kUsage = UsageLine("probe");
constexpr long long kMaxFrames = 10000000;

} // namespace

int CmdProbe(const Args& args) {
    RunCommandLine line;
    std::optional<std::string> error = ParseRunCommandLine(
        args, {"--at", "--frames", "--accuracy", "--out"}, {"--frequency"}, line);
    if (!error && !line.values.count("--at"))
        error = "--at is required";
    if (!error && !line.values.count("--frames"))
        error = "--frames is required";
    std::optional<double> x;
    std::optional<double> y;
    if (!error) {
        const std::string& at = line.values["--at"];
        const std::size_t comma = at.find(',');
        if (comma != std::string::npos) {
            x = ParseReal(at.substr(0, comma));
            y = ParseReal(at.substr(comma + 1));
        }
        if (!x || !y)
            error = "--at must be two numbers of metres, X,Y";
    }
    std::optional<long long> frames;
    if (!error && !(frames = ParseInteger(line.values["--frames"], 1, kMaxFrames)))
        error = "--frames must be a whole number from 1 to " + std::to_string(kMaxFrames);
    if (error) {
        std::fprintf(stderr, "owave probe: %s\n%s", error->c_str(), kUsage.c_str());
        return 2;
    }

    HeadlessRun run("owave probe", kUsage);
    if (const int status = run.Open(line))
        return status;
    if (!run.Start())
        return 1;
    const CWaveExperiment& exp = *run.Doc().GetExperiment();
    const double timeStep = run.Doc().m_dTimeStep;
    const bool frequency = line.flags.count("--frequency") != 0;
    std::string text;
    std::vector<double> times;
    std::vector<double> values;
    for (long long n = 0; n < *frames; ++n) {
        const double t = static_cast<double>(n) * timeStep;
        const double value = exp.ValueAt(*x, *y, &run.View(), t);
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
    if (auto failure = WriteOutputFile(out == line.values.end() ? "-" : out->second, text)) {
        run.Fail(*failure);
        return 1;
    }
    return 0;
}
