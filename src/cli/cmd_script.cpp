// owave script FILE.wve: the solver scripts of an experiment, one per source in solving order,
// exactly as they are handed to the solver.

#include "cli/commands.h"
#include "cli/runsetup.h"
#include "cli/usage.h"
#include "field/construct.h"
#include "field/experiment.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

const std::string kUsage = UsageLine("script");

} // namespace

int CmdScript(const Args& args) {
    kw::Result<RunCommandLine> parsed =
        ParseRunCommandLine(args, {"--accuracy", "--folder", "--out"}, {});
    if (!parsed.ok()) {
        std::fprintf(stderr, "owave script: %s\n%s", parsed.error().c_str(), kUsage.c_str());
        return 2;
    }
    RunCommandLine& line = parsed.value();
    HeadlessRun run("owave script", kUsage);
    if (const int status = run.Open(line))
        return status;
    if (const auto folder = line.values.find("--folder"); folder != line.values.end()) {
        // The point files stay in the folder the user named.
        std::error_code ec;
        std::filesystem::create_directories(folder->second, ec);
        if (ec || !std::filesystem::is_directory(folder->second)) {
            run.Fail("cannot make the folder " + folder->second);
            return 1;
        }
        run.Services().SetFixedFolder(std::filesystem::absolute(folder->second));
    }

    CWaveDoc& doc = run.Doc();
    const kw::Result<PreparedRun> prepared =
        PrepareRun(*doc.GetObjects(), MakeRunExperiment(doc, run.Frame()), run.Services());
    int status = 1;
    if (!prepared.ok()) {
        run.Show(prepared.failure());
    } else {
        std::string text;
        for (const SourceJob& job : prepared.value().plan.jobs)
            text += job.script + "\n";
        status = run.WriteOutput(line, text);
    }
    doc.GetObjects()->ResetRunAll();
    return status;
}
