// owave run-script: values, point-file folder, mesh picture, timings and exit codes.

#include "cli/owave_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using owave_runner::ReadText;
using owave_runner::Result;

// Each test gets its own scratch folder, named after the test, with an empty "points" subfolder.
class RunScriptCommandTest : public ::testing::Test {
protected:
    // The test's name keeps folders of different tests apart; ScratchDir adds the process id.
    RunScriptCommandTest()
        : scratch(std::string("runscript-") +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name()) {
        fs::create_directories(scratch / "points");
    }

    // Returns the full path so that it can go straight into the argument list.
    std::string Write(const std::string& name, const std::string& text) {
        owave_runner::WriteText(scratch / name, text);
        return (scratch / name).string();
    }

    // args is taken by value so that "run-script" can be put first without changing the caller's
    // vector.
    Result Owave(std::vector<std::string> args) {
        args.insert(args.begin(), "run-script");
        return owave_runner::RunOwave(args, scratch.Path());
    }

    owave_runner::ScratchDir scratch;
};

TEST_F(RunScriptCommandTest, WritesSavedValuesWithFullPrecision) {
    const std::string script =
        Write("values.txt", "{v:=1+2*I;\n\tsave('temp.dta',v);\n\tsave('temp.dta',0.1);\n\t}");
    const Result toFile = Owave({script, "--values", (scratch / "out.txt").string()});
    ASSERT_EQ(toFile.exitCode, 0) << toFile.err;
    EXPECT_EQ(ReadText(scratch / "out.txt"), "1 2\n0.10000000000000001 0\n");
    const Result toStdout = Owave({script, "--values", "-"});
    EXPECT_EQ(toStdout.exitCode, 0);
    EXPECT_EQ(toStdout.out, "1 2\n0.10000000000000001 0\n");
}

// 'p.dta' is looked for next to the script: the script in scratch misses points/p.dta, --folder
// points finds it, and the same script written into points finds it too.
TEST_F(RunScriptCommandTest, PointFilesResolveAgainstTheScriptsFolderOrTheGivenOne) {
    const std::string text = "{polygon(2,'p.dta');\n\tv:=1;\n\tsave('temp.dta',v);\n\t}";
    const std::string script = Write("poly.txt", text);
    Write("points/p.dta", "2  1.5\n2  1.5\n");
    const Result missing = Owave({script});
    EXPECT_EQ(missing.exitCode, 1);
    // The error names the script line and the call as written.
    EXPECT_NE(missing.err.find("line 1: polygon(2,'p.dta'): point file 'p.dta'"), std::string::npos)
        << missing.err;
    EXPECT_EQ(Owave({script, "--folder", (scratch / "points").string()}).exitCode, 0);
    EXPECT_EQ(Owave({Write("points/poly.txt", text)}).exitCode, 0);
}

// Three sides carry border label 1 and the top carries label 2, so the picture must show both
// labels; --timings prints the vertex count and the solve time to standard output.
TEST_F(RunScriptCommandTest, DrawsTheMeshAndPrintsTimings) {
    const std::string script = Write("square.txt", "{border(1,0,1,11){x:=t; y:=0};\n\t"
                                                   "border(1,0,1,11){x:=1; y:=t};\n\t"
                                                   "border(2,0,1,11){x:=1-t; y:=1};\n\t"
                                                   "border(1,0,1,11){x:=0; y:=1-t};\n\t"
                                                   "buildmesh(3000);\n\tk:=0;\n\tg=k;\n\t"
                                                   "solve(u) {\n\tonbdy(1) u=0;\n\tonbdy(2) u=1;"
                                                   "\n\tpde(u) laplace(u)+id(u)*g*g=0;\n\t};\n\t}");
    const Result o = Owave({script, "--mesh", (scratch / "mesh.svg").string(), "--timings"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const std::string svg = ReadText(scratch / "mesh.svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("data-label=\"1\""), std::string::npos);
    EXPECT_NE(svg.find("data-label=\"2\""), std::string::npos);
    EXPECT_NE(o.out.find("vertices"), std::string::npos);
    EXPECT_NE(o.out.find("solve"), std::string::npos);

    // A script that builds no mesh has none to draw: exit 1, and the svg file is never created.
    const Result nothing =
        Owave({Write("nosolve.txt", "{v:=1;}"), "--mesh", (scratch / "none.svg").string()});
    EXPECT_EQ(nothing.exitCode, 1);
    EXPECT_FALSE(fs::exists(scratch / "none.svg"));
}

// Exit code 2 is for usage errors, 1 for a script that can't be read or run, 0 for success.
TEST_F(RunScriptCommandTest, ExitCodesTellUsageFromFailure) {
    const std::string good = Write("good.txt", "{v:=1;}");
    const std::string bad = Write("bad.txt", "{nowait;\n\tborder(2,0,1,1) {x:=t; y:=0};\n\t}");
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{}, 2, "no script given"},
        {{good, "--bogus"}, 2, "unknown option --bogus"},
        {{good, "--values"}, 2, "--values needs a file name"},
        {{good, good}, 2, "only one script at a time"},
        {{(scratch / "absent.txt").string()}, 1, "cannot read"},
        {{bad}, 1, "line 2: border(2,0,1,1) {...}: a border needs at least 2 points"},
        {{good}, 0, ""},
    };
    for (const auto& c : cases) {
        const Result o = Owave(c.args);
        EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
        // find("") returns 0, so the empty message of the last row only checks the exit code.
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }
}

} // namespace
