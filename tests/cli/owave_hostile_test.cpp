// Hostile input for owave: every case ends with a message and exit status 1 (or does its work)
// under a 2 GiB address-space limit, never with an abort.

#include "cli/owave_runner.h"
#include "model/wavedoc.h"
#include "model/wavedocfile.h"
#include "objects/registry.h"
#include "objects/waveobserver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace owave_runner;

constexpr long kTwoGiB = 2L * 1024 * 1024;

std::string Repeat(const std::string& piece, int count) {
    std::string text;
    text.reserve(piece.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// A square of side 1 with an absorbing border, a point source from p.dta, one sampled value.
const char* const kSquareWithPointSource =
    "{border(1,0,1,11){x:=t; y:=0};\n\tborder(1,0,1,11){x:=1; y:=t};\n\t"
    "border(1,0,1,11){x:=1-t; y:=1};\n\tborder(1,0,1,11){x:=0; y:=1-t};\n\t"
    "polygon(2,'p.dta');\n\tbuildmesh(3000);\n\tk:=6;\n\tg=k;\n\tf=1;\n\t"
    "solve(u) {\n\tonbdy(1) id(u)*I*k+dnu(u)=0;\n\tonbdy(2) u=f;\n\t"
    "pde(u) laplace(u)+id(u)*g*g=0;\n\t};\n\tpos:=u(0.75,0.5);\n\tsave('temp.dta',pos);\n\t}";

TEST(OwaveHostile, EveryCaseEndsWithAMessageAndNoAbort) {
    ScratchDir scratch("hostile");
    const auto in = [&](const std::string& name, const std::string& text) {
        WriteText(scratch / name, text);
        return (scratch / name).string();
    };
    // 200,000 keys nobody knows (quadratic once: 24 s before "unknown key").
    std::string keys = "{";
    for (int i = 0; i < 200000; ++i)
        keys += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    keys += "}";
    // 470,000 texts: a file of 69 MB, which no reader opens.
    const std::string texts = "{\"objects\": [" + Repeat("{\"class\":\"CWaveText\"},", 469999) +
                              "{\"class\":\"CWaveText\"}]}";
    // A point source outside the square: its value would reach no point.
    fs::create_directories(scratch / "outside");
    WriteText(scratch / "outside" / "p.dta", "5 5\n5 5\n");
    const std::string outside = in("outside/script.txt", kSquareWithPointSource);
    fs::create_directories(scratch / "inside");
    WriteText(scratch / "inside" / "p.dta", "0.5 0.5\n0.5 0.5\n");
    const std::string inside = in("inside/script.txt", kSquareWithPointSource);
    // A point file that is a link to a file outside the work folder.
    fs::create_directories(scratch / "linked");
    WriteText(scratch / "private.txt", "private first line\n");
    fs::create_symlink(scratch / "private.txt", scratch / "linked" / "p.dta");
    const std::string linked = in("linked/script.txt", kSquareWithPointSource);

    const std::string out = (scratch / "out.wve").string();
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {"200,000 unknown keys", {"build", in("keys.json", keys), "-o", out}, "k0: unknown key"},
        {"470,000 texts",
         {"build", in("texts.json", texts), "-o", out},
         "files larger than 64 MiB cannot be opened"},
        {"10 MB of statements",
         {"run-script", in("statements.txt", Repeat("a:=1;", 2000000))},
         "the script is too large to be read"},
        {"long sums in a loop",
         {"run-script", in("sums.txt", "iter(1e8) begin a:=1" + Repeat("+1", 100000) + "; end;")},
         "the script runs too long (more than 200000000 operations)"},
        {"point source outside", {"run-script", outside}, "lies outside the region"},
        {"linked point file", {"run-script", linked}, "is a symbolic link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = RunOwave(c.args, scratch.Path(), kTwoGiB);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err.substr(0, 400);
        EXPECT_EQ(r.err.find("private first line"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out));
    }
    // The same square with the source inside solves.
    const Result solved = RunOwave({"run-script", inside, "-o", "-"}, scratch.Path(), kTwoGiB);
    EXPECT_EQ(solved.exitCode, 0) << solved.err;
    EXPECT_NE(solved.out, "0 0\n");
}

// Settings that the run counts or divides with are refused when the file is opened, by every
// command, with the setting's name: no run shows time standing still or running backwards,
// and no observer is sent to infinity.
TEST(OwaveHostile, SettingsThatBreakTheRunAreRefusedAtOpen) {
    ScratchDir scratch("run-settings");
    const fs::path example = fs::path(KW_EXAMPLES_DIR) / "point-source.wve";
    const auto damaged = [&](const std::string& name, const auto& damage) {
        CWaveDoc doc(WaveObjectFactory());
        EXPECT_TRUE(LoadWaveDocFile(doc, example).ok());
        damage(doc);
        const std::vector<std::uint8_t> bytes = doc.SaveToBytes();
        WriteText(scratch / name, std::string(bytes.begin(), bytes.end()));
        return (scratch / name).string();
    };
    const auto observer = [](CWaveDoc& doc) -> CWaveObserver& {
        for (const auto& obj : doc.GetObjects()->Objects())
            if (auto* o = dynamic_cast<CWaveObserver*>(obj.get()))
                return *o;
        throw std::runtime_error("the example has no observer");
    };
    const struct {
        std::string file;
        const char* setting;
    } cases[] = {
        {damaged("frames.wve", [](CWaveDoc& d) { d.m_nFramesPerStep = 2147483647; }),
         "m_nFramesPerStep"},
        {damaged("zero.wve", [](CWaveDoc& d) { d.m_dTimeStep = 0; }), "m_dTimeStep"},
        {damaged("back.wve", [](CWaveDoc& d) { d.m_dTimeStep = -0.1; }), "m_dTimeStep"},
        {damaged("denormal.wve", [](CWaveDoc& d) { d.m_dTimeStep = 5e-324; }), "m_dTimeStep"},
        {damaged("nan.wve", [&](CWaveDoc& d) { observer(d).m_dVelocity = std::nan(""); }),
         "m_dVelocity of 'Observer1'"},
        {damaged("inf.wve", [&](CWaveDoc& d) { observer(d).m_dVelocity = -INFINITY; }),
         "m_dVelocity of 'Observer1'"},
        {damaged("fast.wve", [&](CWaveDoc& d) { observer(d).m_dVelocity = 1e308; }),
         "m_dVelocity of 'Observer1'"},
    };
    const std::string png = (scratch / "out.png").string();
    for (const auto& c : cases) {
        const std::vector<std::vector<std::string>> commands = {
            {"render", c.file, "--time", "0", "--out", png},
            {"probe", c.file, "--at", "3,1.5", "--frames", "10"},
            {"sweep", c.file, "--observer", "Observer1", "--from", "1", "--to", "2", "--steps",
             "2"},
        };
        for (const auto& args : commands) {
            SCOPED_TRACE(c.file + " " + args[0]);
            const Result r = RunOwave(args, scratch.Path());
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_NE(r.err.find("Damaged file: the setting " + std::string(c.setting) +
                                 " is out of range"),
                      std::string::npos)
                << r.err;
            EXPECT_TRUE(r.out.empty()) << r.out;
        }
    }
    EXPECT_FALSE(fs::exists(png));
}

// A file of many objects is dumped piece by piece, not as one JSON tree in memory.
TEST(OwaveHostile, ManyObjectsAreDumpedWithinTheLimit) {
    ScratchDir scratch("many-objects");
    CWaveDoc doc(WaveObjectFactory());
    constexpr int kObservers = 200000;
    for (int i = 0; i < kObservers; ++i)
        doc.GetObjects()->AddTail(std::make_unique<CWaveObserver>());
    const auto bytes = doc.SaveToBytes();
    WriteText(scratch / "many.wve", std::string(bytes.begin(), bytes.end()));
    const auto json = scratch / "many.json";
    const Result r = RunOwave({"dump", (scratch / "many.wve").string(), "-o", json.string()},
                              scratch.Path(), kTwoGiB);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string text = ReadText(json);
    EXPECT_EQ(text.substr(text.size() - 7), "\n  ]\n}\n");
    std::size_t count = 0;
    for (std::size_t at = 0; (at = text.find("\"CWaveObserver\"", at)) != std::string::npos; ++at)
        ++count;
    EXPECT_EQ(count, static_cast<std::size_t>(kObservers));
}

} // namespace
