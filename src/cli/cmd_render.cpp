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

// The command line and the time of the picture.
struct RenderLine {
    RunCommandLine line;
    double t = 0;
};

kw::Result<RenderLine> ParseRenderLine(const Args& args) {
    // --time and --out are the options read later; --no-objects is the only flag.
    kw::Result<RunCommandLine> parsed = ParseRunCommandLine(
        args, {"--time", "--mode", "--accuracy", "--out"}, {"--no-objects"}, {"--time", "--out"});
    if (!parsed.ok())
        return kw::Fail(parsed.error());
    RunCommandLine& line = parsed.value();
    // Any text that is not a number, an absent --time included, fails here with a usage message.
    const std::optional<double> t = ParseReal(line.values["--time"]);
    if (!t)
        return kw::Fail("--time must be a number of seconds");
    return RenderLine{std::move(line), *t};
}

} // namespace

int CmdRender(const Args& args) {
    kw::Result<RenderLine> parsed = ParseRenderLine(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "owave render: %s\n%s", parsed.error().c_str(), kUsage.c_str());
        return 2;
    }
    RunCommandLine& line = parsed.value().line;
    const double t = parsed.value().t;

    PictureToolkit toolkit;
    HeadlessRun run("owave render", kUsage);
    // A nonzero status from setting up the run is the command's exit status.
    if (const int status = StartPictureRun(run, line, toolkit))
        return status;
    // Objects are drawn unless --no-objects is given.
    const QImage picture = WorkbenchPicture(run, t, !line.flags.count("--no-objects"));
    // A null image means the picture could not be allocated, so it is reported as lack of memory.
    if (picture.isNull()) {
        run.Fail("not enough memory for the picture");
        return 1;
    }
    // The picture goes to the --out path as a PNG.
    if (const kw::Result<void> written = WritePng(line.values["--out"], FromQImage(picture));
        !written.ok()) {
        run.Fail(written.error());
        return 1;
    }
    return 0;
}
