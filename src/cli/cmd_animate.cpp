// owave animate FILE.wve: an animated GIF of the running experiment, frame by frame at the
// document's time step.

#include "cli/commands.h"
#include "cli/progress.h"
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
// The upper bound of --frames: ParseAnimateLine takes only whole numbers from 1 to this.
constexpr long long kMaxFrames = 100000;

// The command line and the number of frames.
struct AnimateLine {
    RunCommandLine line;
    long long frames = 0;
};

// Takes --frames, --mode, --accuracy and --out with a value and --no-objects as a flag, then turns
// the --frames text into a count from 1 to kMaxFrames; text that is not such a number fails with
// the range in the message.
kw::Result<AnimateLine> ParseAnimateLine(const Args& args) {
    kw::Result<RunCommandLine> parsed = ParseRunCommandLine(
        args, {"--frames", "--mode", "--accuracy", "--out"}, {"--no-objects"}, {"--frames"});
    if (!parsed.ok())
        return kw::Fail(parsed.error());
    RunCommandLine& line = parsed.value();
    const std::optional<long long> frames = ParseInteger(line.values["--frames"], 1, kMaxFrames);
    if (!frames)
        return kw::Fail("--frames must be a whole number from 1 to " + std::to_string(kMaxFrames));
    return AnimateLine{std::move(line), *frames};
}

} // namespace

int CmdAnimate(const Args& args) {
    kw::Result<AnimateLine> parsed = ParseAnimateLine(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "owave animate: %s\n%s", parsed.error().c_str(), kUsage.c_str());
        // Exit status 2 marks a bad command line; failures after parsing return 1.
        return 2;
    }
    RunCommandLine& line = parsed.value().line;
    const long long frames = parsed.value().frames;
    // Without --out the animation goes beside the experiment file, named after it.
    std::string out = line.values.count("--out")
                          ? line.values["--out"]
                          : std::filesystem::path(line.file).replace_extension(".gif").string();

    PictureToolkit toolkit;
    HeadlessRun run("owave animate", kUsage);
    // A nonzero status from setting up the run ends the command with that status, before any file
    // is opened.
    if (const int status = StartPictureRun(run, line, toolkit))
        return status;

    const double timeStep = run.Doc().m_dTimeStep;
    // The frame delay is the time step in hundredths of a second, at least one.
    const double centiseconds = std::round(timeStep * 100);
    // Example: a time step of 0.04 s rounds to 4 centiseconds; one of 0.001 s rounds to 0 and is
    // raised to 1; 65535 is the largest delay a GIF frame's 16-bit field holds.
    const int delay = static_cast<int>(std::clamp(centiseconds, 1.0, 65535.0));
    GifAnimation gif;
    if (const kw::Result<void> opened = gif.Open(out, run.Width(), run.Height(), delay);
        !opened.ok()) {
        run.Fail(opened.error());
        return 1;
    }
    const bool withObjects = !line.flags.count("--no-objects");
    TerminalProgress progress("owave animate");
    // Frame n shows time n times the time step, so the first frame is at 0: three frames at 0.04 s
    // show 0, 0.04 and 0.08 s.
    for (long long n = 0; n < frames; ++n) {
        progress.ShowCount("frame", n + 1, frames);
        const QImage frame = WorkbenchPicture(run, static_cast<double>(n) * timeStep, withObjects);
        if (frame.isNull()) {
            // The progress line is cleared first so the error message does not land on it.
            progress.Clear();
            run.Fail("not enough memory for the picture");
            return 1;
        }
        if (const kw::Result<void> added = gif.AddFrame(FromQImage(frame)); !added.ok()) {
            progress.Clear();
            run.Fail(added.error());
            return 1;
        }
    }
    progress.Clear();
    // Closing can still fail after every frame was added; the animation counts as written only
    // once it closes.
    if (const kw::Result<void> closed = gif.Close(); !closed.ok()) {
        run.Fail(closed.error());
        return 1;
    }
    return 0;
}
