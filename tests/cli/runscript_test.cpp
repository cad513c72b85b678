// owave run-script: values, point-file folder, mesh picture, timings and exit codes.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class RunScriptCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("kw-runscript-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder / "points");
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path Write(const std::string& name, const std::string& text) {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    Outcome Owave(const std::string& args) {
        const std::string command = std::string("'") + KW_OWAVE + "' run-script " + args + " >'" +
                                    (folder / "stdout").string() + "' 2>'" +
                                    (folder / "stderr").string() + "'";
        const int status = std::system(command.c_str());
        Outcome o;
        o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        o.out = ReadAll(folder / "stdout");
        o.err = ReadAll(folder / "stderr");
        return o;
    }

    std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

    fs::path folder;
};

TEST_F(RunScriptCommandTest, WritesSavedValuesWithFullPrecision) {
    const fs::path script =
        Write("values.txt", "{v:=1+2*I;\n\tsave('temp.dta',v);\n\tsave('temp.dta',0.1);\n\t}");
    const Outcome toFile = Owave(Quoted(script) + " --values " + Quoted(folder / "out.txt"));
    ASSERT_EQ(toFile.exitCode, 0) << toFile.err;
    EXPECT_EQ(ReadAll(folder / "out.txt"), "1 2\n0.10000000000000001 0\n");
    const Outcome toStdout = Owave(Quoted(script) + " --values -");
    EXPECT_EQ(toStdout.exitCode, 0);
    EXPECT_EQ(toStdout.out, "1 2\n0.10000000000000001 0\n");
}

TEST_F(RunScriptCommandTest, PointFilesResolveAgainstTheScriptsFolderOrTheGivenOne) {
    const std::string text = "{polygon(2,'p.dta');\n\tv:=1;\n\tsave('temp.dta',v);\n\t}";
    const fs::path script = Write("poly.txt", text);
    Write("points/p.dta", "2  1.5\n2  1.5\n");
    const Outcome missing = Owave(Quoted(script));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("line 1: polygon(2,'p.dta'): point file 'p.dta'"), std::string::npos)
        << missing.err;
    EXPECT_EQ(Owave(Quoted(script) + " --folder " + Quoted(folder / "points")).exitCode, 0);
    const fs::path beside = Write("points/poly.txt", text);
    EXPECT_EQ(Owave(Quoted(beside)).exitCode, 0);
}

TEST_F(RunScriptCommandTest, DrawsTheMeshAndPrintsTimings) {
    const fs::path script = Write("square.txt", "{border(1,0,1,11){x:=t; y:=0};\n\t"
                                                "border(1,0,1,11){x:=1; y:=t};\n\t"
                                                "border(2,0,1,11){x:=1-t; y:=1};\n\t"
                                                "border(1,0,1,11){x:=0; y:=1-t};\n\t"
                                                "buildmesh(3000);\n\tk:=0;\n\tg=k;\n\t"
                                                "solve(u) {\n\tonbdy(1) u=0;\n\tonbdy(2) u=1;"
                                                "\n\tpde(u) laplace(u)+id(u)*g*g=0;\n\t};\n\t}");
    const Outcome o =
        Owave(Quoted(script) + " --mesh " + Quoted(folder / "mesh.svg") + " --timings");
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const std::string svg = ReadAll(folder / "mesh.svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("data-label=\"1\""), std::string::npos);
    EXPECT_NE(svg.find("data-label=\"2\""), std::string::npos);
    EXPECT_NE(o.out.find("vertices"), std::string::npos);
    EXPECT_NE(o.out.find("solve"), std::string::npos);

    const fs::path noSolve = Write("nosolve.txt", "{v:=1;}");
    const Outcome nothing = Owave(Quoted(noSolve) + " --mesh " + Quoted(folder / "none.svg"));
    EXPECT_EQ(nothing.exitCode, 1);
    EXPECT_FALSE(fs::exists(folder / "none.svg"));
}

TEST_F(RunScriptCommandTest, ExitCodesTellUsageFromFailure) {
    const fs::path good = Write("good.txt", "{v:=1;}");
    const fs::path bad = Write("bad.txt", "{nowait;\n\tborder(2,0,1,1) {x:=t; y:=0};\n\t}");
    const struct {
        std::string args;
        int exitCode;
        const char* message;
    } cases[] = {
        {"", 2, "no script given"},
        {Quoted(good) + " --bogus", 2, "unknown option --bogus"},
        {Quoted(good) + " --values", 2, "--values needs a file name"},
        {Quoted(good) + " " + Quoted(good), 2, "only one script at a time"},
        {Quoted(folder / "absent.txt"), 1, "cannot read"},
        {Quoted(bad), 1, "line 2: border(2,0,1,1) {...}: a border needs at least 2 points"},
        {Quoted(good), 0, ""},
    };
    for (const auto& c : cases) {
        const Outcome o = Owave(c.args);
        EXPECT_EQ(o.exitCode, c.exitCode) << c.args << ": " << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << c.args << ": " << o.err;
    }
}

} // namespace
