// The command line of owave: help and version on standard output, usage errors with a hint
// and exit status 2, -o/--out in every command that writes, and the manual page.

#include "cli/owave_runner.h"

#include "kw_version.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace owave_runner;

// Every help, usage, manual and completion test loops over this list, so a command added here is
// checked by all of them.
const char* const kCommands[] = {"dump",   "build",   "run-script", "script", "solve",
                                 "render", "animate", "probe",      "sweep"};

// rfind(prefix, 0) == 0 is a prefix test: each help spelling must start with the program usage and
// name each command followed by a space.
TEST(OwaveCommandLine, HelpAndVersionGoToStandardOutputWithStatusZero) {
    ScratchDir scratch("help");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"help"}}) {
        const Result r = RunOwave(args, scratch.Path());
        EXPECT_EQ(r.exitCode, 0) << args[0];
        EXPECT_TRUE(r.err.empty()) << r.err;
        EXPECT_EQ(r.out.rfind("usage: owave COMMAND", 0), 0u) << r.out;
        for (const char* command : kCommands)
            EXPECT_NE(r.out.find(std::string("owave ") + command + " "), std::string::npos)
                << command;
    }
    for (const char* flag : {"--version", "-V"}) {
        const Result r = RunOwave({flag}, scratch.Path());
        EXPECT_EQ(r.exitCode, 0);
        // The version line must match exactly, including the trailing newline, with the version
        // taken from kw_version.h.
        EXPECT_EQ(r.out, std::string("owave (Kestro Orvendale Waves) ") + KW_VERSION + "\n");
        EXPECT_TRUE(r.err.empty());
    }
    // COMMAND --help, also where other arguments stand before it; nothing runs.
    for (const char* command : kCommands) {
        // The second form puts -h after an input and an output. Since "x" must not exist
        // afterwards, the help request has to stop the command before anything is written.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{command, "--help"},
              {command, ExampleFile("point-source.wve"), "-o", (scratch / "x").string(), "-h"}}) {
            const Result r = RunOwave(args, scratch.Path());
            EXPECT_EQ(r.exitCode, 0) << command;
            EXPECT_TRUE(r.err.empty()) << command << ": " << r.err;
            EXPECT_EQ(r.out.rfind(std::string("usage: owave ") + command + " ", 0), 0u) << r.out;
            EXPECT_NE(r.out.find("--help"), std::string::npos) << r.out;
        }
        EXPECT_FALSE(fs::exists(scratch / "x")) << command;
    }
}

TEST(OwaveCommandLine, UsageErrorsHintOnStandardErrorWithStatusTwo) {
    ScratchDir scratch("usage-errors");
    const std::string f = ExampleFile("point-source.wve");
    // Each case gives arguments and a substring expected on standard error. Standard output must
    // stay empty, the exit status must be 2, and a usage line must follow.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, "no command given"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"solve", f, "--frobnicate"}, "unknown option --frobnicate"},
        {{"solve", f, "-x"}, "unknown option -x"},
        {{"solve", f, "-o"}, "--out needs a value"},
        {{"solve", f, "-o", "a.csv", "--out", "b.csv"}, "--out is given twice"},
        {{"render", f, "--time", "1"}, "--out is required"},
        {{"dump", f, "--frobnicate"}, "usage: owave dump"},
        {{"build", "a.json", "--frobnicate"}, "usage: owave build"},
        {{"run-script", "s.txt", "-o", "a", "--values", "b"}, "--values is given twice"},
    };
    for (const auto& c : cases) {
        const Result r = RunOwave(c.args, scratch.Path());
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("usage: owave"), std::string::npos) << r.err;
    }
}

// A usage error of any command ends with that command's own usage line, not the program's.
TEST(OwaveCommandLine, UsageErrorsShowTheCommandsOwnUsageLine) {
    // Two wrong calls per command: the command alone, and an unknown option after a file. The
    // leading newline in the search requires the command's usage to start its own line, and the
    // program-wide COMMAND usage must never appear.
    ScratchDir scratch("own-usage");
    for (const char* command : kCommands) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{command},
              {command, ExampleFile("point-source.wve"), "--bogus"}}) {
            const Result r = RunOwave(args, scratch.Path());
            EXPECT_EQ(r.exitCode, 2) << command;
            EXPECT_NE(r.err.find(std::string("\nusage: owave ") + command + " "), std::string::npos)
                << r.err;
            EXPECT_EQ(r.err.find("usage: owave COMMAND"), std::string::npos) << r.err;
        }
    }
}

// -o and --out name the same output everywhere; the older --values of run-script still works.
TEST(OwaveCommandLine, DashOAndDashDashOutWriteTheSameFile) {
    ScratchDir scratch("out");
    const std::string f = ExampleFile("point-source.wve");
    const std::string json = (scratch / "in.json").string();
    WriteText(json, ReadText(ExampleFile("point-source.json")));
    const std::string script = (scratch / "s.txt").string();
    // A small script that saves one complex value gives run-script something to write.
    WriteText(script, "{v:=1+2*I;\n\tsave('temp.dta',v);\n\t}");
    const struct {
        std::vector<std::string> args; // the output's name follows
        std::vector<std::string> spellings;
    } cases[] = {
        {{"dump", f}, {"-o", "--out"}},
        {{"build", json}, {"-o", "--out"}},
        {{"run-script", script}, {"-o", "--out", "--values"}},
        {{"script", f, "--accuracy", "1"}, {"-o", "--out"}},
        {{"probe", f, "--at", "1,1", "--frames", "2", "--accuracy", "1"}, {"-o", "--out"}},
        {{"sweep", f, "--observer", "Observer1", "--from", "1", "--to", "1.2", "--steps", "2",
          "--accuracy", "1"},
         {"-o", "--out"}},
    };
    // Each command runs once with no output option to capture standard output, then once for each
    // spelling of the output option.
    for (const auto& c : cases) {
        const Result toStdout = RunOwave(c.args, scratch.Path());
        std::vector<std::string> written;
        for (const std::string& spelling : c.spellings) {
            // The file name comes from the text after the last hyphen: "-o", "--out" and
            // "--values" give out-o, out-out and out-values. Each spelling therefore writes its
            // own file, and a spelling that wrote nothing would show up as an empty text.
            const fs::path out = scratch / ("out-" + spelling.substr(spelling.rfind('-') + 1));
            std::vector<std::string> args = c.args;
            args.push_back(spelling);
            args.push_back(out.string());
            const Result r = RunOwave(args, scratch.Path());
            EXPECT_EQ(r.exitCode, 0) << c.args[0] << " " << spelling << ": " << r.err;
            written.push_back(ReadText(out));
        }
        // Every spelling must produce non-empty text identical to the first spelling's output.
        for (const std::string& text : written) {
            EXPECT_FALSE(text.empty()) << c.args[0];
            EXPECT_EQ(text, written.front()) << c.args[0];
        }
        // build writes no standard output, run-script writes its values only when asked to.
        if (c.args[0] != "build" && c.args[0] != "run-script") {
            // For the other commands, writing to a file must give exactly what they print to
            // standard output.
            EXPECT_EQ(toStdout.out, written.front()) << c.args[0];
        }
    }
}

TEST(OwaveCommandLine, TimingsEndWithANewline) {
    ScratchDir scratch("timings");
    const std::string script = (scratch / "s.txt").string();
    WriteText(script, "{v:=1;\n\tsave('temp.dta',v);\n\t}");
    // With --timings, run-script prints its report on standard output; that report must end with a
    // newline and mention operations.
    const Result r = RunOwave({"run-script", script, "--timings"}, scratch.Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.back(), '\n');
    EXPECT_NE(r.out.find("operations"), std::string::npos) << r.out;
}

// Every command and option that the help names is in the manual page, which is installed.
TEST(OwaveCommandLine, TheManualPagesDescribeEveryCommand) {
    ScratchDir scratch("man");
    // The manual page is read from the source tree through the KW_SOURCE_DIR definition.
    const std::string page = ReadText(std::string(KW_SOURCE_DIR) + "/res/man/owave.1");
    ASSERT_FALSE(page.empty());
    for (const char* command : kCommands) {
        const Result help = RunOwave({command, "--help"}, scratch.Path());
        std::string name = command;
        std::string escaped;
        // troff writes a hyphen as \-, so "run-script" is searched as \fBrun\-script\fR, the bold
        // form of the name.
        for (char ch : name)
            escaped += ch == '-' ? std::string("\\-") : std::string(1, ch);
        EXPECT_NE(page.find("\\fB" + escaped + "\\fR"), std::string::npos) << command;
        // Each long option of the command's help, as troff writes it (\-\-name).
        std::size_t at = 0;
        // Scans the help for every "--" and extends over letters, digits and hyphens, so "--out
        // OUT" yields --out, which is searched as \-\-out.
        while ((at = help.out.find("--", at)) != std::string::npos) {
            std::size_t end = at + 2;
            while (
                end < help.out.size() &&
                (std::isalnum(static_cast<unsigned char>(help.out[end])) || help.out[end] == '-'))
                ++end;
            std::string option;
            for (char ch : help.out.substr(at, end - at))
                option += ch == '-' ? std::string("\\-") : std::string(1, ch);
            EXPECT_NE(page.find(option), std::string::npos) << command << " " << option;
            at = end;
        }
    }
    // Checks the text of the install rule, which must name both pages and the man1 folder of the
    // install's manual directory.
    const std::string cmake = ReadText(std::string(KW_SOURCE_DIR) + "/CMakeLists.txt");
    EXPECT_NE(cmake.find("res/man/orvendale-waves.1 res/man/owave.1"), std::string::npos);
    EXPECT_NE(cmake.find("${CMAKE_INSTALL_MANDIR}/man1"), std::string::npos);
}

// What the bash completion offers for a command line whose last word is being typed, one
// word a line; owave is found on the PATH beside the built program.
std::string Completions(const std::vector<std::string>& words, const fs::path& scratch) {
    // Each word is quoted and appended to the COMP_WORDS array, and COMP_CWORD points at the last
    // word, which is the one being completed.
    std::string array;
    for (const std::string& word : words)
        array += " " + Quote(word);
    const std::string script =
        "PATH=" + Quote(fs::path(KW_OWAVE).parent_path().string()) + ":$PATH; source " +
        Quote(std::string(KW_SOURCE_DIR) + "/res/completion/owave") + "; COMP_WORDS=(" + array +
        "); COMP_CWORD=" + std::to_string(words.size() - 1) +
        "; _owave; printf '%s\\n' \"${COMPREPLY[@]}\"";
    const fs::path out = scratch / "completions";
    // bash runs from the examples folder, so file and observer completion see the example files.
    // Its standard error goes into the same file, and system() returns 0 only when the shell
    // succeeded.
    const std::string command = "cd " + Quote(KW_EXAMPLES_DIR) + " && bash -c " + Quote(script) +
                                " >" + Quote(out.string()) + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    // The leading newline lets every offer, the first one included, be found as "\nword\n".
    return "\n" + ReadText(out);
}

// The completion offers every command, every option that a command's help names, the display
// modes and the observers of the file on the line.
TEST(OwaveCommandLine, TheBashCompletionOffersWhatTheHelpNames) {
    ScratchDir scratch("completion");
    const std::string commands = Completions({"owave", ""}, scratch.Path());
    for (const char* command : kCommands)
        EXPECT_NE(commands.find(std::string("\n") + command + "\n"), std::string::npos) << command;
    for (const char* command : kCommands) {
        const Result help = RunOwave({command, "--help"}, scratch.Path());
        // A last word of "-" asks for the options of the command.
        const std::string offered = Completions({"owave", command, "x.wve", "-"}, scratch.Path());
        // Each option of the help's option lines ("  -o, --out OUT  ...").
        std::istringstream lines(help.out.substr(help.out.find("options:")));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            for (std::string word; words >> word && word[0] == '-';) {
                if (word.back() == ',')
                    word.pop_back();
                EXPECT_NE(offered.find("\n" + word + "\n"), std::string::npos)
                    << command << " " << word << offered;
            }
        }
    }
    const std::string modes =
        Completions({"owave", "render", "x.wve", "--mode", ""}, scratch.Path());
    for (const char* mode : {"greyness", "cophaseline", "contour", "colour", "intensity", "phase"})
        EXPECT_NE(modes.find(std::string("\n") + mode + "\n"), std::string::npos) << modes;
    // Observer names are read from doppler.wve and filtered by the prefix "Obs"; the output must
    // list exactly these two.
    EXPECT_EQ(Completions({"owave", "probe", "doppler.wve", "--observer", "Obs"}, scratch.Path()),
              "\nObserver1\nObserver2\n");
    // File completion on "doppler.w" must offer only the .wve file and not the JSON source beside
    // it.
    EXPECT_EQ(Completions({"owave", "sweep", "doppler.w"}, scratch.Path()), "\ndoppler.wve\n");
}

} // namespace
