// Every file owave writes: a FIFO, a device or a link to one is refused with exit status 1
// and a message, and links planted at the names of temporary files redirect nothing.
#include "cli/owave_runner.h"
#include "devicenode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace owave_runner;
namespace fs = std::filesystem;

namespace {

const std::string kPointSource = std::string(KW_EXAMPLES_DIR) + "/point-source.wve";

// The command that writes its output to out.
struct Writer {
    const char* name;
    std::vector<std::string> (*args)(const std::string& folder, const std::string& out);
};

std::vector<std::string> BuildArgs(const std::string& folder, const std::string& out) {
    return {"build", folder + "/empty.json", "-o", out};
}
std::vector<std::string> RunScriptArgs(const std::string& folder, const std::string& out) {
    return {"run-script", folder + "/values.txt", "--values", out};
}
std::vector<std::string> SolveArgs(const std::string&, const std::string& out) {
    return {"solve", kPointSource, "--accuracy", "1", "--out", out};
}
std::vector<std::string> RenderArgs(const std::string&, const std::string& out) {
    return {"render", kPointSource, "--time", "0", "--accuracy", "1", "--out", out};
}
std::vector<std::string> AnimateArgs(const std::string&, const std::string& out) {
    return {"animate", kPointSource, "--accuracy", "1", "--frames", "1", "--out", out};
}

const Writer kWriters[] = {
    {"build", BuildArgs},   {"run-script", RunScriptArgs}, {"solve", SolveArgs},
    {"render", RenderArgs}, {"animate", AnimateArgs},
};

TEST(OwaveOutputs, OnlyRegularFilesAreReplacedAndPlantedLinksRedirectNothing) {
    ScratchDir scratch("outputs");
    const std::string folder = scratch.Path().string();
    WriteText(scratch / "empty.json", "{}");
    WriteText(scratch / "values.txt", "{v:=1;\n\tsave('temp.dta',v);\n\t}");
    WriteText(scratch / "victim", "keep");
    ASSERT_EQ(::mkfifo((scratch / "fifo").c_str(), 0600), 0);
    const fs::path device = TestDeviceNode(scratch.Path());
    fs::create_symlink(device, scratch / "to-device");

    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.name);
        for (const fs::path& target : {scratch / "fifo", scratch / "to-device", device}) {
            const Result r = RunOwave(w.args(folder, target.string()), scratch.Path());
            EXPECT_EQ(r.exitCode, 1) << target << ": " << r.err;
            EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
        }
        // Links at every name a temporary file of out has ever had.
        const std::string out = std::string("out-") + w.name;
        for (const char* suffix : {".part", ".tmp", ".tmp-1"})
            fs::create_symlink(scratch / "victim", scratch / (out + suffix));
        const Result r = RunOwave(w.args(folder, (scratch / out).string()), scratch.Path());
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(scratch / out)));
        EXPECT_GT(fs::file_size(scratch / out), 0u);
    }
    EXPECT_EQ(ReadText(scratch / "victim"), "keep");
    EXPECT_EQ(fs::status(scratch / "fifo").type(), fs::file_type::fifo);
    EXPECT_EQ(fs::status(device).type(), fs::file_type::character);
    // Nothing else is left in the folder: no temporary file of any command.
    for (const auto& entry : fs::directory_iterator(scratch.Path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find(".~"), std::string::npos) << name;
    }
}

} // namespace
