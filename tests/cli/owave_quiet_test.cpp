// owave's standard error: nothing but its own messages whatever display and runtime folder the
// environment names, and progress (and the solve's summary) only when it is a terminal.

#include "cli/owave_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace owave_runner;

std::string QuietExample(const char* name) {
    return std::string(KW_EXAMPLES_DIR) + "/" + name;
}

// Runs a shell command on a pseudo-terminal (script(1)) and returns what the terminal showed.
std::string OnTerminal(const std::string& command, const fs::path& scratch) {
    const fs::path shown = scratch / "terminal";
    const std::string line =
        "script -qec " + Quote(command) + " /dev/null >" + Quote(shown.string()) + " 2>&1";
    EXPECT_EQ(std::system(line.c_str()), 0) << line;
    return ReadText(shown);
}

TEST(OwaveQuiet, PicturesSayNothingOnStandardErrorWhateverTheEnvironment) {
    ScratchDir scratch("quiet");
    // A runtime folder that others may read, which the toolkit warns about.
    const fs::path runtime = scratch / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    const std::string environments[] = {
        "-u XDG_RUNTIME_DIR -u DISPLAY -u WAYLAND_DISPLAY",
        "XDG_RUNTIME_DIR=" + Quote(runtime.string()),
        // A display that is not there, and a platform that would need it.
        "-u XDG_RUNTIME_DIR DISPLAY=:97 QT_QPA_PLATFORM=xcb",
        "-i PATH=/usr/bin:/bin",
    };
    const std::string f = QuietExample("point-source.wve");
    const fs::path png = scratch / "x.png";
    const fs::path gif = scratch / "x.gif";
    for (const std::string& environment : environments) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"render", f, "--time", "0.5", "--accuracy", "1", "-o",
                                       png.string()},
              {"animate", f, "--frames", "2", "--accuracy", "1", "-o", gif.string()}}) {
            const Result r = RunOwave(args, scratch.Path(), {environment});
            EXPECT_EQ(r.exitCode, 0) << environment << " " << args[0] << ": " << r.err;
            EXPECT_TRUE(r.err.empty()) << environment << " " << args[0] << ": " << r.err;
        }
        EXPECT_TRUE(fs::exists(png) && fs::exists(gif)) << environment;
        fs::remove(png);
        fs::remove(gif);
    }
}

TEST(OwaveQuiet, ProgressShowsOnATerminalOnly) {
    ScratchDir scratch("progress");
    const std::string f = QuietExample("point-source.wve");
    const fs::path gif = scratch / "x.gif";
    const std::vector<std::string> animate = {"animate",    f,  "--frames", "3", "-o", gif.string(),
                                              "--accuracy", "1"};
    // Standard output goes elsewhere: the terminal shows standard error alone.
    const std::string shown = OnTerminal(OwaveCommand(animate, {}) + " >/dev/null", scratch.Path());
    EXPECT_NE(shown.find("\rowave animate: constructing the field "), std::string::npos) << shown;
    EXPECT_NE(shown.find("\rowave animate: frame 1 of 3"), std::string::npos) << shown;
    // The line is erased at the end: what follows starts on a clean line.
    EXPECT_EQ(shown.substr(shown.size() - 4), "\r\033[K") << shown;
    EXPECT_EQ(shown.find('\n'), std::string::npos) << shown;

    // In a pipe nothing at all (RunOwave checks standard error of a success).
    const Result piped = RunOwave(animate, scratch.Path());
    EXPECT_EQ(piped.exitCode, 0);

    // The solve's summary of its solutions is for the eye too.
    const std::vector<std::string> solve = {"solve", f,    "--accuracy",
                                            "1",     "-o", (scratch / "grid.csv").string()};
    EXPECT_NE(OnTerminal(OwaveCommand(solve, {}), scratch.Path())
                  .find("solution 0: frequency 1.5 Hz, amplitude 1"),
              std::string::npos);
    EXPECT_EQ(RunOwave(solve, scratch.Path()).exitCode, 0);
}

} // namespace
