// owave is a tool for scripts: its help, its messages and its numbers are the same in every
// locale, also in one that the desktop program speaks German in and that writes a decimal comma.

#include "cli/owave_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace owave_runner;

TEST(OwaveLanguage, HelpMessagesAndNumbersStayEnglishUnderAGermanLocale) {
    ScratchDir scratch("language");
    const std::string doppler = ExampleFile("doppler.wve");
    const std::string missing = (scratch / "missing.wve").string();
    const std::vector<std::vector<std::string>> commands = {
        {"--help"},
        {"render", "--help"},
        {"probe", doppler},                                // a usage error
        {"render", missing, "--time", "1", "-o", "x.png"}, // a refused file
        {"probe", doppler, "--observer", "Observer1", "--frames", "12", "--accuracy", "1",
         "--frequency"}, // measured numbers
    };
    const std::string english = "-u LANGUAGE LC_ALL=C.UTF-8 LANG=C.UTF-8";
    const std::string german = "LANGUAGE=de:en LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8";
    for (const std::vector<std::string>& args : commands) {
        const Result inEnglish = RunOwave(args, scratch.Path(), {english});
        const Result inGerman = RunOwave(args, scratch.Path(), {german});
        const std::string what = args[0] + (args.size() > 1 ? " " + args[1] : std::string());
        EXPECT_EQ(inGerman.exitCode, inEnglish.exitCode) << what;
        EXPECT_EQ(inGerman.out, inEnglish.out) << what;
        EXPECT_EQ(inGerman.err, inEnglish.err) << what;
        EXPECT_FALSE(inGerman.out.empty() && inGerman.err.empty()) << what;
    }
    // The read-out of the measurement keeps its decimal point.
    const Result measured = RunOwave(commands.back(), scratch.Path(), {german});
    ASSERT_EQ(measured.exitCode, 0) << measured.err;
    EXPECT_NE(measured.out.find('.'), std::string::npos) << measured.out;
    EXPECT_EQ(measured.out.find(','), std::string::npos) << measured.out;
}

} // namespace
