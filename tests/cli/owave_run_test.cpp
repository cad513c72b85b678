// The run commands of owave: script (against an assembly written here from the rules of the
// script), solve, probe, render and animate, and their refusals and usage errors.

#include "cli/owave_runner.h"
#include "fem/script/script_interpreter.h"
#include "field/experiment.h"
#include "field/imagefile.h"
#include "model/scriptcontext.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "model/wavedocfile.h"
#include "objects/registry.h"
#include "objects/waveplane.h"
#include "objects/wavesphere.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;
using namespace owave_runner;

namespace {

// Lists the stems of the .wve files in kExamples, sorted so that the parameterized suite gets the
// same order and names however the directory happens to list them.
std::vector<std::string> ExampleNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kExamples))
        if (entry.path().extension() == ".wve")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Formats up to four doubles into one string, and callers pass 0 for the slots they don't use. %f
// writes six decimals, so 0.08 becomes "0.080000", and snprintf cuts any text past 255 characters.
std::string Printf(const char* format, double a, double b, double c, double d) {
    char text[256];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

// The amplitude of a wave source, read from the object itself.
double AmplitudeOf(const CWaveObj& obj) {
    // Any object that is neither a sphere nor a plane gets amplitude 0, which the assembly loop
    // below treats the same as a silenced source.
    if (const auto* sphere = dynamic_cast<const CWaveSphere*>(&obj))
        return sphere->m_dAmplitude;
    if (const auto* plane = dynamic_cast<const CWavePlane*>(&obj))
        return plane->m_dAmplitude;
    return 0;
}

// The scripts of an experiment file at accuracy 1, each followed by a newline, assembled here
// step by step from the rules of the solver script: the objects write their pieces, the rest
// (outer border, order of the pieces, grid loops) is built in this function.
std::string AssembleScripts(const fs::path& wve, const fs::path& pointFolder) {
    CWaveDoc doc(WaveObjectFactory());
    EXPECT_TRUE(LoadWaveDocFile(doc, wve).ok());
    CViewCore view(&doc);
    doc.SetView(&view);
    // With the default Workbench the picture is 400 x 300 pixels and grid points lie 0.08 m apart
    // every 8 pixels, so this product is 100 pixels per metre and vMax is (4, 3).
    const double pixelsPerMetre = doc.m_dZoom * doc.m_dWorldScale * 5000;
    const int width = static_cast<int>(doc.m_sizeWorkbench.cx * doc.m_dZoom);
    const int height = static_cast<int>(doc.m_sizeWorkbench.cy * doc.m_dZoom);
    const CVector2 vMin(0, 0);
    const CVector2 vMax(width / pixelsPerMetre, height / pixelsPerMetre);
    // Setup at accuracy 1 fills the mesh step, grid step, border step and mesh size that the
    // script text below is built from.
    RunParameters exp(width, height, doc.m_dWaveSpeed, doc.m_nDisplayMode, doc.m_dPhaseLevel,
                      doc.m_nContourNumber);
    exp.Setup(1, vMin, vMax, doc.m_dZoom);
    // Each object's PrepareScript reads these steps, fills its m_strScript pieces and writes any
    // point files into pointFolder.
    ScriptContext context;
    context.m_dMeshStep = exp.m_dMeshStep;
    context.m_dGridStep = exp.m_dGridStep;
    context.m_dWaveSpeed = exp.m_dWaveSpeed;
    context.m_workFolder = pointFolder;
    for (const auto& obj : doc.GetObjects()->Objects())
        EXPECT_TRUE(obj->PrepareScript(context).ok()) << obj->m_strName;

    // Widens the field by 5% on every side for the outer border, so 0..4 m in x becomes -0.2..4.2
    // m.
    const double x0 = vMin.x - 0.05 * (vMax.x - vMin.x);
    const double x1 = vMax.x + 0.05 * (vMax.x - vMin.x);
    const double y0 = vMin.y - 0.05 * (vMax.y - vMin.y);
    const double y1 = vMax.y + 0.05 * (vMax.y - vMin.y);
    // Point count of one outer border side: its length over the border step, capped at 101,
    // floored, and never below 21. A length of 4.4 m at a step of 0.1 gives 44, a count of 15 is
    // raised to 21, and a count of 300 is cut to 101.
    auto points = [&exp](double extent) {
        double n = extent / exp.m_dBorderStep;
        if (n > 101)
            n = 101;
        const int whole = static_cast<int>(n);
        return whole <= 21 ? 21 : whole;
    };
    const int nX = points(x1 - x0);
    const int nY = points(y1 - y0);
    // The four sides run counter-clockwise and join end to end (bottom, right, top, left), each
    // traced by t from one corner to the next.
    std::string outer;
    outer += "border(1,0,1," + std::to_string(nX) + ")" +
             Printf(" { x:=%f+(%f)*t; y:=%f };\n\t", x0, x1 - x0, y0, 0);
    outer += "border(1,0,1," + std::to_string(nY) + ")" +
             Printf(" { x:=%f; y:=%f+(%f)*t };\n\t", x1, y0, y1 - y0, 0);
    outer += "border(1,0,1," + std::to_string(nX) + ")" +
             Printf(" { x:=%f+(%f)*t; y:=%f };\n\t", x1, x0 - x1, y1, 0);
    outer += "border(1,0,1," + std::to_string(nY) + ")" +
             Printf(" { x:=%f; y:=%f+(%f)*t };\n\t", x0, y1, y0 - y1, 0);
    // One grid point every 8 pixels plus two more, using integer division: 400 gives 52 columns
    // and 300 gives 39 rows. The last column therefore lies at 51 * 0.08 = 4.08 m, one step past
    // vMax.
    const int nx = width / 8 + 2;
    const int ny = height / 8 + 2;
    // dy is 3 / 37 m because 300 / 8 truncates to 37, so rows do not fall on whole pixels.
    const double dx = (vMax.x - vMin.x) / (width / 8);
    const double dy = (vMax.y - vMin.y) / (height / 8);

    const auto& objects = doc.GetObjects()->Objects();
    // Objects of types 1 and 2 count as sources. Every other valid object adds its pieces to the
    // script of every source.
    auto isSource = [](const CWaveObj& o) { return o.GetType() == 1 || o.GetType() == 2; };
    std::string all;
    // Builds one block per valid source with a nonzero amplitude. A block holds that source alone,
    // never the other sources, so the sources are solved one at a time.
    for (const auto& s : objects) {
        if (!isSource(*s) || !s->m_bValid || AmplitudeOf(*s) == 0)
            continue;
        std::string text = "nowait;\n\tcomplex;\n\t" + outer + s->m_strScriptBorder;
        for (const auto& b : objects)
            if (!isSource(*b) && b->m_bValid)
                text += b->m_strScriptBorder;
        // The mesh is built only after every border (outer, source, others) has been written, in
        // that order.
        text += "buildmesh(" + std::to_string(exp.m_nMeshSize) + ");\n\t";
        // g starts at 1, and each non-source multiplies its coefficient into it through "g=g"
        // followed by its own text. g is then scaled by k, so the pde reads laplace(u) + g^2 u =
        // 0.
        text += s->m_strScriptCoef + "g=1;\n\t";
        for (const auto& b : objects)
            if (!isSource(*b) && b->m_bValid)
                text += b->m_strScriptPrelude + "g=g" + b->m_strScriptCoef + ";\n\t";
        // On border label 1 the solution obeys I*k*u + du/dn = 0. Only then do the source's
        // boundary text and each other object's boundary text follow.
        text += "g=g*k;\n\tsolve(u) {\n\tonbdy(1) id(u)*I*k+dnu(u)=0;\n\t";
        text += s->m_strScriptBoundary;
        for (const auto& b : objects)
            if (!isSource(*b) && b->m_bValid)
                text += b->m_strScriptBoundary;
        text += "pde(u) laplace(u)+id(u)*g*g=0;\n\t};\n\t";
        // Rows are the outer loop and columns the inner loop, and x0 is reset at the start of
        // every row. u is therefore saved to temp.dta column by column within each row, ny * nx
        // values in all.
        text += Printf("y0:=%f;\n\t", vMin.y, 0, 0, 0) + "iter(" + std::to_string(ny) +
                ") begin\n\t" + Printf("x0:=%f;\n\t", vMin.x, 0, 0, 0) + "iter(" +
                std::to_string(nx) + ") begin\n\tpos:=u(x0,y0);\n\tsave('temp.dta',pos);\n\t" +
                Printf("x0:=x0+%f;\n\t", dx, 0, 0, 0) + "end;\n\t" +
                Printf("y0:=y0+%f;\n\t", dy, 0, 0, 0) + "end;\n\t";
        // Each block is wrapped in braces and ended with a newline. A document with no usable
        // source gives an empty string.
        all += "{" + text + "}\n";
    }
    return all;
}

class ExampleScript : public testing::TestWithParam<std::string> {};

// Runs owave's script command at accuracy 1 and compares its standard output byte for byte with
// the scripts assembled here.
TEST_P(ExampleScript, EqualsTheScriptsAssembledFromTheRules) {
    ScratchDir scratch("script-" + GetParam());
    const fs::path wve = kExamples / (GetParam() + ".wve");
    const fs::path owaveFolder = scratch / "owave";
    const fs::path ownFolder = scratch / "own";
    fs::create_directories(ownFolder);
    const Result r =
        RunOwave({"script", wve.string(), "--accuracy", "1", "--folder", owaveFolder.string()},
                 scratch.Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The point files are assembled into a different folder from owave's. The outputs can still
    // match because the scripts name point files without a folder, as 'sphere2.dta' shows below.
    const std::string expected = AssembleScripts(wve, ownFolder);
    ASSERT_FALSE(expected.empty()) << "every example has a source";
    EXPECT_EQ(r.out, expected);
    // The point files stay in the folder named on the command line, with the same content.
    for (const auto& entry : fs::directory_iterator(ownFolder)) {
        const fs::path kept = owaveFolder / entry.path().filename();
        EXPECT_TRUE(fs::exists(kept)) << kept;
        EXPECT_EQ(ReadText(kept), ReadText(entry.path()));
    }
}

// The scripts the program writes use a small share of every bound of the script's work and
// memory (the counts that run-script --timings prints).
TEST_P(ExampleScript, StaysFarBelowTheScriptBounds) {
    ScratchDir scratch("bounds-" + GetParam());
    const fs::path wve = kExamples / (GetParam() + ".wve");
    const Result r =
        RunOwave({"script", wve.string(), "--folder", scratch.Path().string()}, scratch.Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Keeps the first block up to and including its closing brace but not its newline. If no "}\n"
    // is found, npos + 1 wraps to 0 and the text is empty.
    const std::string first = r.out.substr(0, r.out.find("}\n") + 1);
    WriteText(scratch / "first.txt", first);
    const Result run =
        RunOwave({"run-script", (scratch / "first.txt").string(), "--timings"}, scratch.Path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Reads the number printed after "name " in the run-script output. A missing count fails the
    // expectation and yields 0.
    const auto count = [&run](const std::string& name) {
        const std::size_t at = run.out.find(name + " ");
        EXPECT_NE(at, std::string::npos) << run.out;
        return at == std::string::npos ? 0.0 : std::stod(run.out.substr(at + name.size()));
    };
    // The limits allowed are 1% of the operation limit, 0.1% of the point operation limit and 1%
    // of the memory limit.
    EXPECT_LT(count("operations"), fem::script::kDefaultOperationLimit / 100.0);
    EXPECT_LT(count("point operations"), fem::script::kDefaultPointOperationLimit / 1000.0);
    EXPECT_LT(count("script memory"), fem::script::kDefaultMemoryLimit / 100.0);
}

INSTANTIATE_TEST_SUITE_P(All, ExampleScript, testing::ValuesIn(ExampleNames()),
                         [](const auto& info) {
                             std::string name = info.param;
                             // Parameter names may hold only letters, digits and underscores, so
                             // "point-source" becomes "point_source".
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(OwaveScript, PointFilesWithoutFolderLeaveNothingBehind) {
    ScratchDir scratch("script-tmp");
    const fs::path temp = scratch / "tmp";
    fs::create_directories(temp);
    // Points TMPDIR at a scratch folder for the run. The old value, or its absence, is put back
    // before any ASSERT can return early.
    const char* previous = std::getenv("TMPDIR");
    const std::string saved = previous ? previous : "";
    setenv("TMPDIR", temp.c_str(), 1);
    const Result r = RunOwave({"script", (kExamples / "two-sources.wve").string()}, scratch.Path());
    if (previous)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("polygon(2,'sphere2.dta');"), std::string::npos);
    // Without --folder, owave writes the point files into a private folder under TMPDIR and must
    // remove that folder and its files when it is done.
    EXPECT_TRUE(fs::is_empty(temp)) << "the private folder and its point files are removed";
}

// ---------------------------------------------------------------------------------------------
// Refusals and usage errors.

// Saves a document with one spherical source named "Src" at pos, changed by edit.
template <class Edit> fs::path SaveSphereDoc(const fs::path& path, CVector2 pos, Edit edit) {
    // Saves a document holding one sphere with default settings apart from its name, its position
    // and whatever edit changes.
    CWaveDoc doc(WaveObjectFactory());
    auto sphere = std::make_unique<CWaveSphere>();
    sphere->m_strName = "Src";
    sphere->m_vPos = pos;
    // Kept before the move so that edit can reach the sphere the document now owns. An edit that
    // deletes the objects must not touch it afterwards.
    CWaveSphere* raw = sphere.get();
    doc.GetObjects()->AddTail(std::move(sphere));
    edit(doc, *raw);
    EXPECT_TRUE(SaveWaveDocFile(doc, path).ok());
    return path;
}

TEST(OwaveRun, RefusedExperimentsPrintTheirMessageAndExitWith1) {
    ScratchDir scratch("refusals");
    struct Case {
        const char* name;
        fs::path file;
        const char* message;
    };
    // A position of (5, 1) lies past the 4 m width of the default Workbench. In the tiny case, 40
    // x 30 pixels at zoom 0.125 gives 5 x 3 pixels, and 5 / 8 leaves no grid column.
    const Case cases[] = {
        {"no objects",
         SaveSphereDoc(scratch / "empty.wve", {1, 1},
                       [](CWaveDoc& d, CWaveSphere&) {
                           d.GetObjects()->SetSelectedAll(true);
                           d.GetObjects()->DeleteSelected();
                       }),
         "There are no objects!"},
        {"amplitude 0",
         SaveSphereDoc(scratch / "silent.wve", {1, 1},
                       [](CWaveDoc&, CWaveSphere& s) { s.m_dAmplitude = 0; }),
         "There is no valid wave source!"},
        {"outside", SaveSphereDoc(scratch / "outside.wve", {5, 1}, [](CWaveDoc&, CWaveSphere&) {}),
         "'Src' is outside the Workbench!"},
        {"wave length",
         SaveSphereDoc(scratch / "short.wve", {1, 1},
                       [](CWaveDoc&, CWaveSphere& s) { s.m_dFrequency = 10; }),
         "Src's wave length is out of range!"},
        // 40 x 30 pixels at zoom 0.125: a field of 5 x 3 pixels has no grid step.
        {"tiny",
         SaveSphereDoc(scratch / "tiny.wve", {0.02, 0.02},
                       [](CWaveDoc& d, CWaveSphere&) {
                           d.m_sizeWorkbench = CSize(40, 30);
                           d.m_dZoom = 0.125;
                       }),
         "The Workbench is too small at this zoom to compute a field!"},
    };
    // Script and solve must both refuse each case the same way: exit 1, the message on standard
    // error and nothing on standard output.
    for (const Case& c : cases) {
        for (const char* command : {"script", "solve"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + command);
            const Result r = RunOwave({command, c.file.string()}, scratch.Path());
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
            EXPECT_TRUE(r.out.empty()) << r.out;
        }
    }
    // A file that does not exist also exits with 1; its message is not checked.
    const Result missing = RunOwave({"script", (scratch / "none.wve").string()}, scratch.Path());
    EXPECT_EQ(missing.exitCode, 1);
}

TEST(OwaveRun, UsageErrorsExitWith2) {
    ScratchDir scratch("usage");
    const std::string f = (kExamples / "point-source.wve").string();
    const std::string png = (scratch / "x.png").string();
    // Covers a missing file argument, an accuracy of 4, options missing their values, an unknown
    // option, a second file, and render without --time or --out. It also covers words where
    // numbers belong, an unknown mode, animate without frames or with -1, and several probe
    // errors: a point without a comma, zero frames, nan, neither --at nor --observer, both of
    // them, and 4097 frames.
    const std::vector<std::vector<std::string>> cases = {
        {"script"},
        {"script", f, "--accuracy", "4"},
        {"script", f, "--accuracy"},
        {"script", f, "--bogus"},
        {"script", f, f},
        {"solve", f, "--out"},
        {"render", f, "--time", "1"},
        {"render", f, "--out", png},
        {"render", f, "--time", "soon", "--out", png},
        {"render", f, "--time", "1", "--out", png, "--mode", "rainbow"},
        {"animate", f},
        {"animate", f, "--frames", "-1"},
        {"probe", f, "--at", "1", "--frames", "2"},
        {"probe", f, "--at", "1,2", "--frames", "0"},
        {"probe", f, "--at", "1,nan", "--frames", "2"},
        {"probe", f, "--frames", "2"},
        {"probe", f, "--at", "1,2", "--observer", "Observer1", "--frames", "2"},
        {"probe", f, "--observer", "Observer1", "--frames", "4097"},
    };
    for (const auto& args : cases) {
        std::string line;
        for (const auto& a : args)
            line += a + " ";
        const Result r = RunOwave(args, scratch.Path());
        EXPECT_EQ(r.exitCode, 2) << line << "\n" << r.err;
        EXPECT_NE(r.err.find("usage"), std::string::npos) << line << "\n" << r.err;
    }
    // No render case may leave a picture behind after a usage error.
    EXPECT_FALSE(fs::exists(png));
}

// ---------------------------------------------------------------------------------------------
// Solving and pictures of the point-source example (one source of 1.5 Hz at (1.5, 1.5) on the
// default Workbench), at accuracy 1.

struct GridPoint {
    // One CSV row: the world point of a grid point and the complex solution there.
    double x = 0;
    double y = 0;
    double re = 0;
    double im = 0;
};

// The solutions of `owave solve` by (solution, i, j).
std::map<std::tuple<int, int, int>, GridPoint> ParseCsv(const std::string& csv,
                                                        std::string& header) {
    // The first line becomes the header. Rows that do not parse all seven fields are skipped, and
    // a repeated key keeps its last row.
    std::map<std::tuple<int, int, int>, GridPoint> points;
    std::istringstream in(csv);
    std::getline(in, header);
    std::string line;
    while (std::getline(in, line)) {
        int s = 0, i = 0, j = 0;
        GridPoint p;
        if (std::sscanf(line.c_str(), "%d,%d,%d,%lf,%lf,%lf,%lf", &s, &i, &j, &p.x, &p.y, &p.re,
                        &p.im) == 7)
            points[{s, i, j}] = p;
    }
    return points;
}

// Solves the example once for the whole suite and shares the result. The TEST_F bodies that read
// the grid first assert that the solve succeeded, since the grid is only meaningful after a
// successful run.
class PointSourceRun : public testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch = new ScratchDir("point-source-run");
        const Result r = RunOwave(
            {"solve", File(), "--accuracy", "1", "--out", (*scratch / "grid.csv").string()},
            scratch->Path());
        solveResult = new Result(r);
        grid = new std::map<std::tuple<int, int, int>, GridPoint>(
            ParseCsv(ReadText(*scratch / "grid.csv"), header));
    }
    // Deletes the suite's shared objects; the scratch folder is deleted last.
    static void TearDownTestSuite() {
        delete grid;
        delete solveResult;
        delete scratch;
    }
    static std::string File() { return (kExamples / "point-source.wve").string(); }
    static ScratchDir* scratch;
    static Result* solveResult;
    static std::string header;
    static std::map<std::tuple<int, int, int>, GridPoint>* grid;
};
ScratchDir* PointSourceRun::scratch = nullptr;
Result* PointSourceRun::solveResult = nullptr;
std::string PointSourceRun::header;
std::map<std::tuple<int, int, int>, GridPoint>* PointSourceRun::grid = nullptr;

TEST_F(PointSourceRun, SolveWritesEveryGridPointAtItsWorldPoint) {
    ASSERT_EQ(solveResult->exitCode, 0) << solveResult->err;
    EXPECT_EQ(header, "solution,i,j,x,y,re,im");
    // 52 columns times 39 rows, following nx = 400 / 8 + 2 and ny = 300 / 8 + 2 in the assembly
    // above.
    EXPECT_EQ(grid->size(), 52u * 39u);
    for (const auto& [key, p] : *grid) {
        const auto [s, i, j] = key;
        ASSERT_EQ(s, 0);
        // Column i lies at i * 0.08 m and row j at j * 3 / 37 m, equal to within a few units in
        // the last place.
        ASSERT_DOUBLE_EQ(p.x, i * 0.08);
        ASSERT_DOUBLE_EQ(p.y, j * 3.0 / 37);
    }
    // The field is largest next to the source at (1.5, 1.5) and falls off away from it.
    auto modulus = [](const GridPoint& p) { return std::hypot(p.re, p.im); };
    // Point (20, 19) lies at (1.6, 1.54) m, beside the source. Point (45, 35) lies at (3.6, 2.84)
    // m, far from it.
    EXPECT_GT(modulus(grid->at({0, 20, 19})), 2 * modulus(grid->at({0, 45, 35})));
}

TEST_F(PointSourceRun, ProbeGivesTheRealAndThenTheTurnedFieldAtAGridPoint) {
    ASSERT_EQ(solveResult->exitCode, 0) << solveResult->err;
    // Grid point (40, 20) lies at (3.2 m, 20 * 3 m / 37). At t = 0 the field is the real part.
    const GridPoint& u = grid->at({0, 40, 20});
    // to_string writes six decimals: 3.2 becomes "3.200000" and 60 / 37 becomes "1.621622". That
    // rounding is part of what the 2e-5 tolerance absorbs.
    const std::string at = std::to_string(u.x) + "," + std::to_string(u.y);
    const Result r = RunOwave({"probe", File(), "--at", at, "--frames", "3", "--accuracy", "1"},
                              scratch->Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    // omega = 2 pi * 1.5, about 9.42 rad/s. Frames are 0.1 s apart, the document's time step, so t
    // takes the values 0, 0.1 and 0.2.
    const double omega = 2 * kw::kCompatiblePi * 1.5;
    for (int n = 0; n < 3; ++n) {
        double t = -1, value = 0;
        lines >> t >> value;
        ASSERT_TRUE(lines) << r.out;
        EXPECT_DOUBLE_EQ(t, n * 0.1);
        // Re(u exp(-i omega t)): the probe evaluates the solution at the point itself, the
        // grid's points are where the script's steps (written to micrometres) put them.
        EXPECT_NEAR(value, u.re * std::cos(omega * t) + u.im * std::sin(omega * t), 2e-5)
            << "frame " << n;
    }
}

TEST_F(PointSourceRun, ProbeMeasuresTheFrequencyOfTheFieldOrSaysWhyNot) {
    ASSERT_EQ(solveResult->exitCode, 0) << solveResult->err;
    // 1.5 Hz sampled every 0.1 s: 60 frames are nine periods.
    const Result r = RunOwave(
        {"probe", File(), "--at", "3.1,1.7", "--frames", "60", "--frequency", "--accuracy", "1"},
        scratch->Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::string word, unit;
    double frequency = 0, amplitude = 0;
    // The expected output is "frequency <value> Hz", then "amplitude <value>", then a line
    // starting with "phase".
    lines >> word >> frequency >> unit;
    EXPECT_EQ(word, "frequency");
    EXPECT_EQ(unit, "Hz");
    // The tolerance is 0.1% of 1.5 Hz.
    EXPECT_NEAR(frequency, 1.5, 0.0015) << r.out;
    lines >> word >> amplitude;
    EXPECT_EQ(word, "amplitude");
    EXPECT_GT(amplitude, 0);
    lines >> word;
    EXPECT_EQ(word, "phase") << r.out;

    // Too few frames for a period and a half.
    const Result few = RunOwave(
        {"probe", File(), "--at", "3.1,1.7", "--frames", "5", "--frequency", "--accuracy", "1"},
        scratch->Path());
    // 5 frames cover 0.5 s, only 0.75 of a period at 1.5 Hz.
    EXPECT_EQ(few.exitCode, 1);
    EXPECT_NE(few.err.find("too few periods"), std::string::npos) << few.err;
    EXPECT_TRUE(few.out.empty());

    // Where the field is zero no number of frames helps: the probe says so, with the point.
    const struct {
        const char* at;
        const char* message;
    } silent[] = {{"5,1", "there is no signal at 5, 1 m: the field is zero there"},
                  {"1.5,1.5", "there is no signal at 1.5, 1.5 m: the field is zero there"}};
    // Point (5, 1) lies outside the 4 x 3 m field and (1.5, 1.5) is the source's own position. The
    // check rules out the "too few periods" reply, since 60 frames are enough there.
    for (const auto& c : silent) {
        const Result none = RunOwave(
            {"probe", File(), "--at", c.at, "--frames", "60", "--frequency", "--accuracy", "1"},
            scratch->Path());
        EXPECT_EQ(none.exitCode, 1) << c.at;
        EXPECT_NE(none.err.find(c.message), std::string::npos) << none.err;
        EXPECT_EQ(none.err.find("too few periods"), std::string::npos) << none.err;
    }
}

TEST_F(PointSourceRun, RenderShowsTheFieldWithWorldYZeroInTheBottomRow) {
    ASSERT_EQ(solveResult->exitCode, 0) << solveResult->err;
    const fs::path png = *scratch / "field.png";
    const Result r = RunOwave(
        {"render", File(), "--time", "0", "--no-objects", "--accuracy", "1", "--out", png.string()},
        scratch->Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const kw::Result<Image> read = ReadPng(png);
    ASSERT_TRUE(read.ok()) << read.error();
    const Image& image = read.value();
    ASSERT_EQ(image.width, 400);
    ASSERT_EQ(image.height, 300);
    // The grey scale is set by the largest modulus over every grid point, not just the points
    // compared below.
    double totalMax = 0;
    for (const auto& [key, p] : *grid)
        totalMax = std::max(totalMax, std::hypot(p.re, p.im));
    // Grey of a field value: 128 for 0, 255 for the largest modulus. The picture shows the
    // solution itself at every pixel; it is compared where pixels and grid points meet: grid
    // columns lie 8 pixels apart, and grid rows 0, 9 and 28 (300 / 37 pixels apart) lie within
    // 0.03 pixels of pixel rows 0, 73 and 227.
    for (const int j : {0, 9, 28}) {
        // Row 9 maps to 72.97 and rounds to 73; row 28 maps to 227.03 and rounds to 227.
        const int py = static_cast<int>(std::lround(j * 300.0 / 37));
        for (const int i : {0, 1, 12, 29, 49}) {
            const int px = 8 * i;
            const double value = grid->at({0, i, j}).re;
            // Truncates value / (max / 127) toward zero and adds 128. The largest value gives 255,
            // its negative gives 1, and 0 gives 128. The & 255 keeps the result within a byte.
            const int expected = (static_cast<int>(value / (totalMax / 127)) + 128) & 255;
            // Image rows count from the top, so world y = 0 belongs in row 299.
            const Colour c = image.At(px, 299 - py);
            EXPECT_NEAR(RedOf(c), expected, 1) << "pixel " << px << ", " << py;
            // Red equal to green confirms that the pixel is grey.
            EXPECT_EQ(RedOf(c), GreenOf(c));
        }
    }
}

// Animate runs its own solve and does not use the shared grid.
TEST_F(PointSourceRun, AnimateWritesOneFramePerTimeStep) {
    const fs::path gif = *scratch / "run.gif";
    const Result r =
        RunOwave({"animate", File(), "--frames", "3", "--accuracy", "1", "--out", gif.string()},
                 scratch->Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    int error = 0;
    GifFileType* file = DGifOpenFileName(gif.c_str(), &error);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(DGifSlurp(file), GIF_OK);
    EXPECT_EQ(file->SWidth, 400);
    EXPECT_EQ(file->SHeight, 300);
    EXPECT_EQ(file->ImageCount, 3);
    GraphicsControlBlock control;
    // Image 1 is the second frame. Its delay is stored in hundredths of a second, so 10 means 0.1
    // s.
    ASSERT_EQ(DGifSavedExtensionToGCB(file, 1, &control), GIF_OK);
    EXPECT_EQ(control.DelayTime, 10) << "the document's time step of 0.1 s";
    DGifCloseFile(file, &error);
}

} // namespace
