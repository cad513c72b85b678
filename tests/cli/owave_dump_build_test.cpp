// owave dump and build: exit codes and messages, refused JSON naming the key, and doubles
// that survive the way through JSON bit for bit.
#include "cli/owave_runner.h"
#include "model/wavedoc.h"
#include "objects/registry.h"
#include "objects/wavesphere.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace owave_runner;

// Each argument list breaks the command syntax in one way: no input, two inputs, an unknown flag,
// no -o, -o without a value, or -o given twice. Each must exit with 2 and a message containing
// "usage", which keeps usage errors apart from refused files, which exit with 1.
TEST(OwaveDumpBuild, UsageErrorsExitWithTwo) {
    ScratchDir scratch("usage");
    const std::vector<std::vector<std::string>> usages = {
        {"dump"},
        {"dump", "a.wve", "b.wve"},
        {"dump", "--pretty", "a.wve"},
        {"build", "a.json"},
        {"build", "a.json", "-o"},
        {"build", "-o", "out.wve"},
        {"build", "a.json", "-o", "x.wve", "-o", "y.wve"},
        {"build", "a.json", "b.json", "-o", "x.wve"},
    };
    for (const auto& args : usages) {
        // The files named here do not exist in the scratch folder, so exit code 2 holds only if
        // the syntax is checked before any file is opened; a missing file would give 1.
        const Result r = RunOwave(args, scratch.Path());
        // The argument count and last argument tell which list failed, e.g. "1 dump" for the first
        // one.
        EXPECT_EQ(r.exitCode, 2) << args.size() << " " << args.back();
        EXPECT_NE(r.err.find("usage"), std::string::npos) << r.err;
    }
}

TEST(OwaveDumpBuild, RefusedFilesExitWithOneAndAMessage) {
    ScratchDir scratch("refused");
    WriteText(scratch / "text.wve", "not an experiment");
    // cut.wve keeps only the first 300 bytes of a real example, so it passes the format check and
    // fails later as damaged, while text.wve fails the format check.
    WriteText(scratch / "cut.wve",
              ReadText(std::string(KW_EXAMPLES_DIR) + "/double-slit.wve").substr(0, 300));
    struct Case {
        std::string file;
        std::string message;
    };
    // The three cases go as far as reading gets: the file can't be opened, it opens but has the
    // wrong format, or the format is known but the content ends early.
    const Case cases[] = {
        {(scratch / "missing.wve").string(), "Can't open file"},
        {(scratch / "text.wve").string(), "Wrong format file!"},
        {(scratch / "cut.wve").string(), "Damaged file: "},
    };
    for (const auto& c : cases) {
        const Result r = RunOwave({"dump", c.file}, scratch.Path());
        EXPECT_EQ(r.exitCode, 1) << c.file;
        // A refused file writes nothing to standard output, so a caller piping the dump gets no
        // partial JSON.
        EXPECT_TRUE(r.out.empty()) << c.file;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(OwaveDumpBuild, RefusedJsonNamesTheKeyAndLeavesTheOutputAlone) {
    ScratchDir scratch("json");
    struct Case {
        const char* json;
        const char* named; // must appear in the message
    };
    // Each JSON breaks one rule: a wrong type, an unknown key, a fraction or 2^32 for an integer,
    // a wrong array length, a missing or unknown class, a triangle index of 3 with only three
    // vertices (0 to 2), a vertex count that disagrees with the list, a bad scale kind, a trailing
    // comma, or a root that is not an object. The message must name the path with its indices,
    // e.g. objects[1].m_vPos[1].
    const Case cases[] = {
        {"{\"m_dZoom\": \"big\"}", "m_dZoom"},
        {"{\"m_dZom\": 1.0}", "m_dZom"},
        {"{\"m_nAccuracy\": 2.5}", "m_nAccuracy"},
        {"{\"m_nAccuracy\": 4294967296}", "m_nAccuracy"},
        {"{\"m_sizeWorkbench\": [400]}", "m_sizeWorkbench"},
        {"{\"m_units\": {\"m_nUnit\": [0, 0, 0]}}", "m_units.m_nUnit"},
        {"{\"m_wp\": [1, 2, 3]}", "m_wp"},
        {"{\"objects\": {}}", "objects"},
        {"{\"objects\": [{\"class\": \"CWaveLaser\"}]}", "objects[0].class"},
        {"{\"objects\": [{\"m_strName\": \"x\"}]}", "objects[0].class"},
        {"{\"objects\": [{\"class\": \"CWaveSphere\", \"m_bValid\": 1}]}", "objects[0].m_bValid"},
        {"{\"objects\": [{\"class\": \"CWaveSphere\", \"m_vEnd1\": [0, 0]}]}",
         "objects[0].m_vEnd1"},
        {"{\"objects\": [{\"class\": \"CWaveSphere\"}, {\"class\": \"CWaveSphere\", "
         "\"m_vPos\": [1, \"a\"]}]}",
         "objects[1].m_vPos[1]"},
        {"{\"objects\": [{\"class\": \"CWavePolygon\", \"m_pVertices\": [[0, 0], [1, 0]], "
         "\"m_pTriangles\": []}]}",
         "objects[0].m_pVertices"},
        {"{\"objects\": [{\"class\": \"CWavePolygon\", \"m_pVertices\": [[0, 0], [1, 0], [0, "
         "1]], \"m_pTriangles\": [[0, 1, 3]]}]}",
         "objects[0].m_pTriangles[0]"},
        {"{\"objects\": [{\"class\": \"CWavePolygon\", \"m_nVertices\": 4, \"m_pVertices\": [[0, "
         "0], [1, 0], [0, 1]], \"m_pTriangles\": [[0, 1, 2]]}]}",
         "objects[0].m_nVertices"},
        {"{\"objects\": [{\"class\": \"CWaveText\", \"m_lfFont\": {\"lfItalic\": 256}}]}",
         "objects[0].m_lfFont.lfItalic"},
        {"{\"objects\": [{\"class\": \"CWaveText\", \"m_lfFont\": {\"lfFaceName\": "
         "\"A face name far longer than thirty-one\"}}]}",
         "lfFaceName"},
        {"{\"m_pictureScale\": {\"kind\": 0}}", "m_pictureScale.kind"},
        {"{\"m_pictureScale\": {\"kind\": 1, \"value\": -1}}", "m_pictureScale"},
        {"{\"m_pictureScale\": {\"kind\": 2, \"colour\": 1}}", "m_pictureScale.colour"},
        {"{\"m_dZoom\": 0.01}", "m_dZoom"},
        {"{\"m_dZoom\": 1.0,}", "JSON"},
        {"[]", "expected an object"},
    };
    const auto out = scratch / "out.wve";
    // out.wve is seeded before the loop and checked after each case, so a refused build must leave
    // an existing output untouched, neither truncated nor partly written.
    WriteText(out, "previous");
    for (const auto& c : cases) {
        WriteText(scratch / "in.json", c.json);
        const Result r =
            RunOwave({"build", (scratch / "in.json").string(), "-o", out.string()}, scratch.Path());
        EXPECT_EQ(r.exitCode, 1) << c.json;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << c.json << "\n" << r.err;
        EXPECT_EQ(ReadText(out), "previous") << c.json;
    }
}

// Only the wave speed and one sphere's position are given; everything else must come out as a
// fresh object holds it, e.g. m_nContourNumber 6.
TEST(OwaveDumpBuild, MissingKeysTakeTheDefaults) {
    ScratchDir scratch("defaults");
    WriteText(scratch / "in.json",
              "{\"m_dWaveSpeed\": 0.75, \"objects\": [{\"class\": \"CWaveSphere\", "
              "\"m_vPos\": [1, 2]}]}");
    const auto out = scratch / "out.wve";
    const Result r =
        RunOwave({"build", (scratch / "in.json").string(), "-o", out.string()}, scratch.Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    CWaveDoc doc(WaveObjectFactory());
    ASSERT_TRUE(doc.LoadFromBytes(ReadBytes(out)).ok());
    EXPECT_EQ(doc.m_dWaveSpeed, 0.75);
    EXPECT_EQ(doc.m_nContourNumber, 6);
    EXPECT_EQ(doc.m_wp, kDefaultWindowPlacement);
    ASSERT_EQ(doc.GetObjects()->GetCount(), 1u);
    // dynamic_cast to a reference throws std::bad_cast if the built object is not a CWaveSphere,
    // which fails the test.
    const auto& sphere = dynamic_cast<const CWaveSphere&>(*doc.GetObjects()->GetAt(0));
    // Comparing against a freshly constructed sphere ties these checks to the constructor's
    // defaults rather than to copied numbers.
    const CWaveSphere fresh;
    EXPECT_EQ(sphere.m_vPos, CVector2(1, 2));
    EXPECT_EQ(sphere.m_nType, kTypeSphere);
    EXPECT_EQ(sphere.m_dAperture, fresh.m_dAperture);
    EXPECT_EQ(sphere.m_dAngle, fresh.m_dAngle);
    EXPECT_EQ(sphere.m_nWaveColor, fresh.m_nWaveColor);
}

TEST(OwaveDumpBuild, EmptyDocumentBuildsThe208ByteFile) {
    ScratchDir scratch("empty");
    WriteText(scratch / "in.json", "{}");
    const auto out = scratch / "out.wve";
    ASSERT_EQ(
        RunOwave({"build", (scratch / "in.json").string(), "-o", out.string()}, scratch.Path())
            .exitCode,
        0);
    CWaveDoc fresh(WaveObjectFactory());
    // "{}" must build exactly what a default CWaveDoc saves, 208 bytes in all.
    EXPECT_EQ(ReadBytes(out), fresh.SaveToBytes());
    EXPECT_EQ(ReadBytes(out).size(), 208u);
}

// Doubles go through the JSON text and come back with every bit, the ones JSON has no number
// for included.
TEST(OwaveDumpBuild, DoublesSurviveDumpAndBuildBitForBit) {
    // The values cover rounding-sensitive decimals, negative zero, the smallest subnormal, the
    // largest finite double, both infinities and two NaN bit patterns.
    const double values[] = {0.1,
                             1.0 / 3.0,
                             -0.0,
                             1e-300,
                             4.9406564584124654e-324,
                             1.7976931348623157e308,
                             6.283185307,
                             INFINITY,
                             -INFINITY,
                             std::bit_cast<double>(std::uint64_t{0x7FF8000000000000}),
                             std::bit_cast<double>(std::uint64_t{0xFFF0000000000001})};
    CWaveDoc doc(WaveObjectFactory());
    for (double v : values) {
        auto sphere = std::make_unique<CWaveSphere>();
        // Each value is stored as x, its negation as y, and as the phase, so both signs pass
        // through JSON; -(-0.0) gives +0.0.
        sphere->m_vPos = {v, -v};
        sphere->m_dPhase = v;
        doc.GetObjects()->AddTail(std::move(sphere));
    }
    doc.m_dTimeStep = 1.0 / 3.0;
    doc.m_dPhaseLevel = -0.0;

    ScratchDir scratch("doubles");
    const auto original = scratch / "original.wve";
    const auto bytes = doc.SaveToBytes();
    // The saved bytes are copied unchanged into the string and written as they are.
    WriteText(original, std::string(bytes.begin(), bytes.end()));
    const Result dump = RunOwave({"dump", original.string()}, scratch.Path());
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    // JSON has no literal for NaN, so the dump must write this one as a string that carries its
    // full bit pattern. Negative zero must keep its sign as -0.0.
    EXPECT_NE(dump.out.find("\"nan:0xFFF0000000000001\""), std::string::npos);
    EXPECT_NE(dump.out.find("-0.0"), std::string::npos);
    WriteText(scratch / "dump.json", dump.out);
    const auto rebuilt = scratch / "rebuilt.wve";
    const Result build = RunOwave(
        {"build", (scratch / "dump.json").string(), "-o", rebuilt.string()}, scratch.Path());
    ASSERT_EQ(build.exitCode, 0) << build.err;
    // A byte-for-byte match checks that every double, and every other field, came back unchanged.
    EXPECT_EQ(ReadBytes(rebuilt), ReadBytes(original));
}
