// owave render FILE.wve: a still picture of the running experiment's Workbench at one time, as
// printing renders it.

#include "cli/commands.h"
#include "cli/runsetup.h"
#include "cli/usage.h"
#include "cli/workbenchpicture.h"
#include "field/imagefile.h"
#include "qtcanvas/qtcanvas.h"

#include <cstdio>
#include <string>

namespace {

const std::string kUsage = UsageLine("render");

} // namespace

int CmdRender(const Args& args) {
    RunCommandLine line;
    std::optional<std::string> error = ParseRunCommandLine(
        args, {"--time", "--mode", "--accuracy", "--out"}, {"--no-objects"}, line);
    if (!error && !line.values.count("--time"))
        error = "--time is required";
    if (!error && !line.values.count("--out"))
        error = "--out is required";
    std::optional<double> t;
    if (!error && !(t = ParseReal(line.values["--time"])))
        error = "--time must be a number of seconds";
    if (error) {
        std::fprintf(stderr, "owave render: %s\n%s", error->c_str(), kUsage.c_str());
        return 2;
    }

    PictureToolkit toolkit;
    HeadlessRun run("owave render", kUsage);
    if (const int status = StartPictureRun(run, line, toolkit))
        return status;
    const QImage picture = WorkbenchPicture(run, *t, !line.flags.count("--no-objects"));
    if (picture.isNull()) {
        run.Fail("not enough memory for the picture");
        return 1;
    }
    if (auto failure = WritePng(line.values["--out"], FromQImage(picture))) {
        run.Fail(*failure);
        return 1;
    }
    return 0;
}
