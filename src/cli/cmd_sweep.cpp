// owave sweep FILE.wve: the complex amplitude at an observer for a range of frequencies, every
// source radiating each frequency in turn, as the desktop program's Frequency Sweep plots it.

#include "cli/commands.h"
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

} // namespace

int CmdSweep(const Args& args) {
    RunCommandLine line;
    std::optional<std::string> error = ParseRunCommandLine(
        args, {"--observer", "--from", "--to", "--steps", "--accuracy", "--out"}, {}, line);
    for (const char* required : {"--observer", "--from", "--to", "--steps"})
        if (!error && !line.values.count(required))
            error = std::string(required) + " is required";
    SweepSettings settings;
    if (!error) {
        const std::optional<double> from = ParseReal(line.values["--from"]);
        const std::optional<double> to = ParseReal(line.values["--to"]);
        const std::optional<long long> steps =
            ParseInteger(line.values["--steps"], 2, SweepSettings::kMaxSteps);
        if (!from || !to)
            error = "--from and --to must be frequencies in hertz";
        else if (!steps)
            error = "--steps must be a whole number from 2 to " +
                    std::to_string(SweepSettings::kMaxSteps);
        else
            settings = SweepSettings{*from, *to, static_cast<int>(*steps)};
    }
    if (error) {
        std::fprintf(stderr, "owave sweep: %s\n%s", error->c_str(), kUsage.c_str());
        return 2;
    }

    HeadlessRun run("owave sweep", kUsage);
    if (const int status = run.Open(line))
        return status;
    const std::string& name = line.values["--observer"];
    const CWaveObj* observer = nullptr;
    for (const auto& obj : run.Doc().GetObjects()->Objects())
        if (!observer && obj->GetType() == kTypeObserver && obj->m_strName == name)
            observer = obj.get();
    if (!observer) {
        run.Fail("there is no observer named '" + name + "'");
        return 1;
    }
    if (std::optional<std::string> refusal = CheckSweep(run.Doc(), observer, settings)) {
        run.Fail(*refusal);
        return 1;
    }
    // The Workbench check of a run start, once for all steps.
    if (!run.Doc().GetObjects()->CheckAllInWorkbench(run.Min(), run.Max()))
        return 1;

    FrequencySweep sweep(run.Doc(), run.View(), *observer, settings, &run.Messages(),
                         run.Services().WorkerThreads());
    sweep.Poll();
    while (!sweep.IsFinished())
        sweep.WaitAndPoll(std::chrono::milliseconds(200));
    sweep.Poll();
    if (sweep.Failed()) {
        run.Fail(sweep.Error().empty() ? std::string("the sweep failed") : sweep.Error());
        return 1;
    }
    const auto out = line.values.find("--out");
    if (auto failure = WriteOutputFile(out == line.values.end() ? "-" : out->second,
                                       SweepCsv(sweep.Points()))) {
        run.Fail(*failure);
        return 1;
    }
    return 0;
}
