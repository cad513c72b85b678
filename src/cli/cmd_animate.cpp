// owave animate FILE.wve: an animated GIF of the running experiment, frame by frame at the
// document's time step.

#include "cli/commands.h"
#include "cli/runsetup.h"
#include "cli/usage.h"
#include "cli/workbenchpicture.h"
#include "field/imagefile.h"
#include "qtcanvas/qtcanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

const std::string kUsage = UsageLine("animate");
constexpr long long kMaxFrames = 100000;

} // namespace

int CmdAnimate(const Args& args) {
    RunCommandLine line;
    std::optional<std::string> error = ParseRunCommandLine(
        args, {"--frames", "--mode", "--accuracy", "--out"}, {"--no-objects"}, line);
    if (!error && !line.values.count("--frames"))
        error = "--frames is required";
    std::optional<long long> frames;
    if (!error && !(frames = ParseInteger(line.values["--frames"], 1, kMaxFrames)))
        error = "--frames must be a whole number from 1 to " + std::to_string(kMaxFrames);
    if (error) {
        std::fprintf(stderr, "owave animate: %s\n%s", error->c_str(), kUsage.c_str());
        return 2;
    }
    // Without --out the animation goes beside the experiment file, named after it.
    std::string out = line.values.count("--out")
                          ? line.values["--out"]
                          : std::filesystem::path(line.file).replace_extension(".gif").string();

    PictureToolkit toolkit;
    HeadlessRun run("owave animate", kUsage);
    if (const int status = StartPictureRun(run, line, toolkit))
        return status;

    const double timeStep = run.Doc().m_dTimeStep;
    // The frame delay is the time step in hundredths of a second, at least one.
    const double centiseconds = std::round(timeStep * 100);
    const int delay = static_cast<int>(std::clamp(centiseconds, 1.0, 65535.0));
    GifAnimation gif;
    if (auto failure = gif.Open(out, run.Width(), run.Height(), delay)) {
        run.Fail(*failure);
        return 1;
    }
    const bool withObjects = !line.flags.count("--no-objects");
    for (long long n = 0; n < *frames; ++n) {
        const QImage frame = WorkbenchPicture(run, static_cast<double>(n) * timeStep, withObjects);
        if (frame.isNull()) {
            run.Fail("not enough memory for the picture");
            return 1;
        }
        if (auto failure = gif.AddFrame(FromQImage(frame))) {
            run.Fail(*failure);
            return 1;
        }
    }
    if (auto failure = gif.Close()) {
        run.Fail(*failure);
        return 1;
    }
    return 0;
}
