// owave sweep: the amplitude at a named observer for a range of frequencies as CSV, and the
// refusals of observers, ranges and step counts that cannot be swept.

#include "owave_runner.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace owave_runner;

// Splits text at each '\n' with getline; a trailing newline adds no empty last line, so "a\nb\n"
// gives two lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// From 1 to 2 in 3 steps the step is (2 - 1) / (3 - 1) = 0.5, so the CSV has a header and the rows
// 1, 1.5 and 2: four lines in all.
TEST(OwaveSweep, WritesOneLinePerFrequency) {
    ScratchDir scratch("sweep");
    const Result r = RunOwave({"sweep", ExampleFile("point-source.wve"), "--observer", "Observer1",
                               "--from", "1", "--to", "2", "--steps", "3", "--accuracy", "1"},
                              scratch.Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    EXPECT_EQ(lines[0], "f (Hz),amplitude,phase (rad),re,im");
    // rfind(prefix, 0) == 0 checks that the line starts with the prefix; the trailing comma keeps
    // "1," from matching the 1.5 row.
    EXPECT_EQ(lines[1].rfind("1,", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("1.5,", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3].rfind("2,", 0), 0u) << lines[3];
    // Each line: frequency, a positive amplitude, phase, real and imaginary part.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        double f = 0, amplitude = 0, phase = 0, re = 0, im = 0;
        // The chars take the commas between the numbers, so a row with a missing field makes the
        // stream fail.
        char c1 = 0, c2 = 0, c3 = 0, c4 = 0;
        std::istringstream in(lines[i]);
        in >> f >> c1 >> amplitude >> c2 >> phase >> c3 >> re >> c4 >> im;
        ASSERT_FALSE(in.fail()) << lines[i];
        EXPECT_GT(amplitude, 0);
        // The amplitude must be the modulus of the complex value re + i·im, to a relative 1e-9 on
        // its square.
        EXPECT_NEAR(amplitude * amplitude, re * re + im * im, 1e-9 * amplitude * amplitude);
    }
}

// Status 2 marks a command line that can't be parsed (a missing option, a step count outside
// 2..1000, a non-number); status 1 marks one that parses but that the document refuses (an unknown
// observer name, a range past 2.5 Hz, a falling range). The "Spherical Wave1" row checks only the
// start of the message, without the quoted name.
TEST(OwaveSweep, RefusesWhatCannotBeSwept) {
    ScratchDir scratch("sweep-refusals");
    const std::string f = ExampleFile("point-source.wve");
    const struct {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"sweep", f, "--from", "1", "--to", "2", "--steps", "3"}, 2, "--observer is required"},
        {{"sweep", f, "--observer", "Observer1", "--to", "2", "--steps", "3"},
         2,
         "--from is required"},
        {{"sweep", f, "--observer", "Observer1", "--from", "1", "--to", "2", "--steps", "1"},
         2,
         "--steps must be a whole number from 2 to 1000"},
        {{"sweep", f, "--observer", "Observer1", "--from", "x", "--to", "2", "--steps", "3"},
         2,
         "--from and --to must be frequencies"},
        {{"sweep", f, "--observer", "Nobody", "--from", "1", "--to", "2", "--steps", "3"},
         1,
         "there is no observer named 'Nobody'"},
        {{"sweep", f, "--observer", "Spherical Wave1", "--from", "1", "--to", "2", "--steps", "3"},
         1,
         "there is no observer named"},
        {{"sweep", f, "--observer", "Observer1", "--from", "1", "--to", "3", "--steps", "3"},
         1,
         "between 0.05 Hz and 2.5 Hz"},
        {{"sweep", f, "--observer", "Observer1", "--from", "2", "--to", "1", "--steps", "3"},
         1,
         "higher frequency"},
    };
    for (const auto& c : cases) {
        const Result r = RunOwave(c.args, scratch.Path());
        EXPECT_EQ(r.exitCode, c.status) << c.message << ": " << r.err;
        // A refused sweep prints no CSV, not even the header.
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// Both ends lie just outside 0.05..2.5 Hz, by amounts a relative tolerance would let through; the
// run must end with the range message before any step reports a wave length out of range.
TEST(OwaveSweep, ARangeOnlyARelativeSlackAcceptedIsRefusedBeforeTheFirstStep) {
    ScratchDir scratch("sweep-slack");
    const Result r = RunOwave({"sweep", ExampleFile("point-source.wve"), "--observer", "Observer1",
                               "--from", "0.0499999999999", "--to", "2.5000000001", "--steps", "2"},
                              scratch.Path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("The sweep must stay between 0.05 Hz and 2.5 Hz"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("wave length is out of range"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
}

TEST(OwaveSweep, AnInterruptedSweepLeavesNothingAndSaysNothingFalse) {
    // SIGINT at different moments of a long sweep: the process ends by the signal, its work
    // folder and point files are gone, and no write is reported as failed.
    ScratchDir scratch("sweep-interrupted");
    const std::filesystem::path tmp = scratch / "tmp";
    const std::filesystem::path err = scratch / "err.txt";
    // The delays spread the signal from startup over different steps of a 1000-step sweep.
    for (const int delayMs : {150, 300, 450, 600, 750, 900, 1050, 1200}) {
        SCOPED_TRACE(delayMs);
        // Recreated on each pass because the end of the pass removes it.
        std::filesystem::create_directories(tmp);
        // TMPDIR sends owave's work files into tmp so that leftovers can be listed. exec makes the
        // shell replace itself with owave, so the SIGINT sent to pid reaches owave itself and the
        // wait status is owave's own.
        const std::string command =
            "TMPDIR=" + Quote(tmp.string()) + " exec " + Quote(KW_OWAVE) + " sweep " +
            Quote(ExampleFile("point-source.wve")) +
            " --observer Observer1 --from 0.5 --to 2 --steps 1000 --accuracy 1 >/dev/null 2>" +
            Quote(err.string());
        // fork and execl instead of RunOwave: std::system waits for the child and gives no pid to
        // signal.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            // Reached only if execl fails; _exit leaves the test process's exit handlers and
            // stream buffers alone in the child.
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        ASSERT_EQ(kill(pid, SIGINT), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The process must die by SIGINT, not catch it and exit with a code.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
        const std::string messages = ReadText(err);
        EXPECT_EQ(messages.find("can't be written"), std::string::npos) << messages;
        std::vector<std::string> left;
        // Any file or folder still under tmp, at any depth, fails the pass.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(tmp))
            left.push_back(entry.path().string());
        EXPECT_EQ(left, std::vector<std::string>{});
        // Empties tmp so the next delay starts from nothing.
        std::filesystem::remove_all(tmp);
    }
}

} // namespace
