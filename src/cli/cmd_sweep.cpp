// owave sweep FILE.wve: the complex amplitude at an observer for a range of frequencies, every
// source radiating each frequency in turn, as the desktop program's Frequency Sweep plots it.

#include "cli/commands.h"
#include "cli/progress.h"
#include "cli/runsetup.h"
#include "cli/usage.h"
#include "measure/frequencysweep.h"
#include "model/waveoblist.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

namespace {

const std::string kUsage = UsageLine("sweep");

// The command line and the sweep it asks for.
struct SweepLine {
    RunCommandLine line;
    SweepSettings settings;
};

// Both frequencies go through ParseReal with no check of their order here. The step count must be
// a whole number from 2 to SweepSettings::kMaxSteps, so the later narrowing to int stays inside
// that bound.
kw::Result<SweepLine> ParseSweepLine(const Args& args) {
    kw::Result<RunCommandLine> parsed = ParseRunCommandLine(
        args, {"--observer", "--from", "--to", "--steps", "--accuracy", "--out"}, {},
        {"--observer", "--from", "--to", "--steps"});
    if (!parsed.ok())
        return kw::Fail(parsed.error());
    RunCommandLine& line = parsed.value();
    const std::optional<double> from = ParseReal(line.values["--from"]);
    const std::optional<double> to = ParseReal(line.values["--to"]);
    const std::optional<long long> steps =
        ParseInteger(line.values["--steps"], 2, SweepSettings::kMaxSteps);
    // The frequencies are checked before the step count, so a line with both wrong reports only
    // the frequencies.
    if (!from || !to)
        return kw::Fail("--from and --to must be frequencies in hertz");
    if (!steps)
        return kw::Fail("--steps must be a whole number from 2 to " +
                        std::to_string(SweepSettings::kMaxSteps));
    return SweepLine{std::move(line), SweepSettings{*from, *to, static_cast<int>(*steps)}};
}

} // namespace

int CmdSweep(const Args& args) {
    kw::Result<SweepLine> parsed = ParseSweepLine(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "owave sweep: %s\n%s", parsed.error().c_str(), kUsage.c_str());
        return 2;
    }
    RunCommandLine& line = parsed.value().line;
    const SweepSettings& settings = parsed.value().settings;

    HeadlessRun run("owave sweep", kUsage);
    // A non-zero status from Open is returned as it stands; all later refusals return 1.
    if (const int status = run.Open(line))
        return status;
    const std::string& name = line.values["--observer"];
    const CWaveObj* observer = FindObserver(run.Doc(), name);
    if (!observer) {
        run.Fail("there is no observer named '" + name + "'");
        return 1;
    }
    // CheckSweep refuses the sweep before the Workbench check is made, so its message takes
    // precedence when both would fail.
    if (const kw::Result<void> refusal = CheckSweep(run.Doc(), observer, settings); !refusal.ok()) {
        run.Fail(refusal.error());
        return 1;
    }
    // The Workbench check of a run start, once for all steps.
    if (const kw::Result<void> inside =
            run.Doc().GetObjects()->CheckAllInWorkbench(run.Min(), run.Max());
        !inside.ok()) {
        run.Show(inside.failure());
        return 1;
    }

    FrequencySweep sweep(run.Doc(), run.View(), *observer, settings,
                         run.Services().WorkerThreads());
    TerminalProgress progress("owave sweep");
    // The first Poll brings the sweep's state up to date before IsFinished is read. The loop then
    // redraws the percentage at most every 200 ms while it waits.
    sweep.Poll();
    while (!sweep.IsFinished()) {
        progress.ShowPercent("solving", sweep.Progress(), sweep.ProgressRange());
        sweep.WaitAndPoll(std::chrono::milliseconds(200));
    }
    // The closing Poll picks up what the sweep did after the last wait, before Failed,
    // StepMessages and Points are read.
    sweep.Poll();
    progress.Clear();
    if (sweep.Failed()) {
        for (const std::string& message : sweep.StepMessages())
            run.Messages().ShowMessage(message);
        // Each step's messages are shown first. An empty error falls back to a generic text, so
        // the failure line is never blank.
        run.Fail(sweep.Error().empty() ? std::string("the sweep failed") : sweep.Error());
        return 1;
    }
    // The exit status of the whole command is whatever WriteOutput returns for the CSV of the
    // sweep's points.
    return run.WriteOutput(line, SweepCsv(sweep.Points()));
}
