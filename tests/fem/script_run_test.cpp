// Running emitted scripts against a recording host: boundary curves, the solve request, the
// sampling loops with u(x0,y0) and save, progress and cancel.

#include "script_examples.h"

#include "base/numbers.h"
#include "script_mock_host.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace fem {
namespace {

using testing::kPlaneWaveScript;
using testing::kPointSourceScript;
using testing::MockHost;
using testing::RunText;

// Runs example scripts and small fragments through RunText against the recording MockHost, then
// checks what reached the host. The checks cover boundary curves with their points and parameter
// ranges, mesh budgets, the solve request's conditions and reaction, values saved by sampling
// loops, progress reports and cancellation. The fixture creates a work folder per test, writes a
// point file into it and sets options.workFolder to it; TearDown deletes the folder. ConditionOf
// and At read the recorded request back, and At evaluates a field function at one point through
// one-element spans.
double PointDistance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// A work folder with the point file of a full spherical source at (2, 1.5).
class ScriptRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name in the folder name keep parallel processes and tests from
        // sharing files.
        folder = std::filesystem::temp_directory_path() /
                 ("kw-script-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        // Two identical points; the source curve checked below carries exactly these.
        std::ofstream(folder / "sphere1.dta") << "2  1.5\n2  1.5\n";
        options.workFolder = folder;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Returns the first condition with the label, or nullptr if there is none.
    const BoundaryCondition* ConditionOf(int label) const {
        for (const BoundaryCondition& c : host.request.conditions) {
            if (c.label == label)
                return &c;
        }
        return nullptr;
    }

    static Complex At(const FieldFunction& f, Point p) {
        Complex v;
        f(std::span<const Point>(&p, 1), std::span<Complex>(&v, 1));
        return v;
    }

    std::filesystem::path folder;
    script::InterpreterOptions options;
    MockHost host;
};

TEST_F(ScriptRunTest, PointSourceScriptHandsOverCurvesAndProblem) {
    const auto outcome = RunText(kPointSourceScript, host, options);
    ASSERT_TRUE(outcome.status.ok()) << outcome.status.error();
    // Six curves in script order: four outer borders, the point source and the disc.
    ASSERT_EQ(host.curves.size(), 6u);

    // the outer borders run counter-clockwise and meet at the corners
    const Point corners[] = {{-0.2, -0.15}, {4.2, -0.15}, {4.2, 3.15}, {-0.2, 3.15}};
    // Points per side; the spacing check below divides each side's length into count-1 equal
    // steps.
    const std::size_t counts[] = {27, 21, 27, 21};
    for (int i = 0; i < 4; ++i) {
        const BoundaryCurve& c = host.curves[static_cast<std::size_t>(i)];
        EXPECT_EQ(c.label, 1);
        ASSERT_EQ(c.points.size(), counts[i]);
        EXPECT_LT(PointDistance(c.points.front(), corners[i]), 1e-12) << i;
        EXPECT_LT(PointDistance(c.points.back(), corners[(i + 1) % 4]), 1e-12) << i;
        const double step =
            PointDistance(c.points.front(), c.points.back()) / static_cast<double>(counts[i] - 1);
        for (std::size_t k = 1; k < c.points.size(); ++k)
            EXPECT_NEAR(PointDistance(c.points[k - 1], c.points[k]), step, 1e-12);
    }

    const BoundaryCurve& source = host.curves[4];
    EXPECT_EQ(source.label, 2);
    ASSERT_EQ(source.points.size(), 2u);
    EXPECT_EQ(source.points[0].x, 2);
    EXPECT_EQ(source.points[1].y, 1.5);
    // A curve taken from a point file has no parametric function.
    EXPECT_FALSE(source.curve);

    const BoundaryCurve& disc = host.curves[5];
    EXPECT_EQ(disc.label, 0);
    // The disc's first and last points coincide because t covers the full 0..2*pi.
    ASSERT_EQ(disc.points.size(), 66u);
    EXPECT_NEAR(disc.t1, 2 * kw::kFullPi, 1e-15);
    for (const Point& p : disc.points)
        EXPECT_NEAR(PointDistance(p, {3, 1}), 0.3, 1e-12);
    EXPECT_LT(PointDistance(disc.points.front(), disc.points.back()), 1e-12);
    ASSERT_TRUE(disc.curve);
    EXPECT_LT(PointDistance(disc.curve(kw::kFullPi / 2), {3, 1.3}), 1e-12);
    // The recorded statement keeps the border header and abbreviates the body as {...}.
    EXPECT_EQ(disc.statement, "border(0,0,2*pi,66) {...}");

    EXPECT_EQ(host.meshBudgets, std::vector<int>{6000});
    EXPECT_EQ(host.request.meshBudget, 6000);
    ASSERT_EQ(host.request.conditions.size(), 2u);
    const BoundaryCondition* outer = ConditionOf(1);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->kind, BoundaryCondition::Kind::Absorbing);
    // Exact equality: the coefficient must be the script's literal as written.
    EXPECT_EQ(outer->coefficient, Complex(0, 12.566371));
    const BoundaryCondition* onSource = ConditionOf(2);
    ASSERT_NE(onSource, nullptr);
    EXPECT_EQ(onSource->kind, BoundaryCondition::Kind::Dirichlet);
    EXPECT_NEAR(std::abs(At(onSource->value, {2, 1.5}) - Complex(1, 0)), 0, 1e-12);

    // The reaction is g*g: at (3,1) inside the disc g = 1.5*k; at (1,1) outside it g = k.
    const double k = 12.566371;
    EXPECT_NEAR(At(host.request.reaction, {3, 1}).real(), 1.5 * 1.5 * k * k, 1e-9);
    EXPECT_NEAR(At(host.request.reaction, {1, 1}).real(), k * k, 1e-9);
}

TEST_F(ScriptRunTest, SamplingLoopsSaveTheGridRowByRow) {
    const auto outcome = RunText(kPointSourceScript, host, options);
    ASSERT_TRUE(outcome.status.ok()) << outcome.status.error();
    // 52 columns by 39 rows of samples.
    ASSERT_EQ(outcome.saved.size(), 52u * 39u);
    // the host answers u(x, y) = x + i y, so each value tells where it was taken
    for (int j = 0; j < 39; ++j) {
        for (int i = 0; i < 52; ++i) {
            // Row-major: row j, column i sits at j*52+i, so x varies fastest.
            const Complex v = outcome.saved[static_cast<std::size_t>(j * 52 + i)];
            // Since u(x,y) = x + i y, the real part gives the sample's x in steps of 0.08 and the
            // imaginary part its y.
            ASSERT_NEAR(v.real(), 0.08 * i, 1e-12) << i << "," << j;
            ASSERT_NEAR(v.imag(), 0.081081 * j, 1e-12) << i << "," << j;
        }
    }
    // One solve serves all the u(x0,y0) reads.
    EXPECT_EQ(outcome.solveCount, 1);
}

TEST_F(ScriptRunTest, PlaneWaveScriptGivesEveryLabelItsCondition) {
    const auto outcome = RunText(kPlaneWaveScript, host, options);
    ASSERT_TRUE(outcome.status.ok()) << outcome.status.error();
    ASSERT_EQ(host.request.conditions.size(), 4u);
    EXPECT_EQ(ConditionOf(3)->kind, BoundaryCondition::Kind::Absorbing);
    EXPECT_EQ(ConditionOf(3)->coefficient, Complex(0, 6.283185));
    EXPECT_EQ(ConditionOf(4)->kind, BoundaryCondition::Kind::Dirichlet);
    EXPECT_EQ(At(ConditionOf(4)->value, {2.5, 0.5}), Complex(0, 0));
    const Complex f = At(ConditionOf(2)->value, {1, 1});
    EXPECT_NEAR(std::abs(f - 0.5 * std::exp(Complex(0, -1))), 0, 1e-6);
    // the emitting line: 50 points from (1,0.5) up to (1,2.5)
    const BoundaryCurve& line = host.curves[4];
    EXPECT_EQ(line.label, 2);
    EXPECT_EQ(line.points.size(), 50u);
    EXPECT_LT(PointDistance(line.points.back(), {1, 2.5}), 1e-12);
    // A count of 2 yields only the two endpoints.
    EXPECT_EQ(host.curves[5].points.size(), 2u); // "border(3,0,1,2)": two points
}

TEST_F(ScriptRunTest, ArcsRunInTheirParameterDirection) {
    const char* script =
        // a sector source arc, t running down from the end angle to the start angle
        "border(2,1.963495,1.178097,9){x:=2.000000+0.500000*cos(t); y:=1.500000+0.500000*"
        "sin(t)};\n\t"
        // a half disc facing +x: t from theta-pi/2 to theta+pi/2
        "border(0,0.000000-pi/2,0.000000+pi/2,33){x:=1.000000+(0.400000)*cos(t); "
        "y:=1.000000+(0.400000)*sin(t)};\n\t"
        // a quarter disc at 90 degrees
        "border(0,1.570796,1.570796+pi/2,22){x:=1.000000+0.400000*cos(t); "
        "y:=1.000000+0.400000*sin(t)};\n\t";
    const auto outcome = RunText(script, host, options);
    ASSERT_TRUE(outcome.status.ok()) << outcome.status.error();
    ASSERT_EQ(host.curves.size(), 3u);
    const BoundaryCurve& sector = host.curves[0];
    EXPECT_EQ(sector.points.size(), 9u);
    // t0 > t1 is kept as given: the arc is sampled from t0 down to t1, so the first point lies at
    // the first angle.
    EXPECT_GT(sector.t0, sector.t1);
    EXPECT_LT(PointDistance(sector.points.front(),
                            {2 + 0.5 * std::cos(1.963495), 1.5 + 0.5 * std::sin(1.963495)}),
              1e-12);
    EXPECT_LT(PointDistance(sector.points.back(),
                            {2 + 0.5 * std::cos(1.178097), 1.5 + 0.5 * std::sin(1.178097)}),
              1e-12);
    const BoundaryCurve& half = host.curves[1];
    EXPECT_NEAR(half.t0, -kw::kFullPi / 2, 1e-15);
    EXPECT_NEAR(half.t1, kw::kFullPi / 2, 1e-15);
    EXPECT_LT(PointDistance(half.points.front(), {1, 0.6}), 1e-12);
    // 33 points over -pi/2..pi/2 put index 16 at t = 0, which is (1.4,1).
    EXPECT_LT(PointDistance(half.points[16], {1.4, 1}), 1e-12);
    EXPECT_NEAR(host.curves[2].t1, 1.570796 + kw::kFullPi / 2, 1e-15);
}

TEST_F(ScriptRunTest, OneConditionMayNameSeveralLabels) {
    const char* script = "border(1,0,1,5){x:=t; y:=0};\n\tborder(3,0,1,5){x:=1; y:=t};\n\t"
                         "border(4,0,1,5){x:=1-t; y:=1-t};\n\tbuildmesh(3000);\n\tk:=1;\n\tg=k;"
                         "\n\tsolve(u) {onbdy(3,4) u=x; onbdy(1) dnu(u)+id(u)*I*k=0; "
                         "pde(u) -laplace(u)-id(u)*g*g=0};";
    const auto outcome = RunText(script, host, options);
    ASSERT_TRUE(outcome.status.ok()) << outcome.status.error();
    // onbdy(3,4) yields one condition per label, which with label 1 makes three.
    ASSERT_EQ(host.request.conditions.size(), 3u);
    // Values follow the x of the evaluation point, which need not lie on that curve.
    EXPECT_EQ(At(ConditionOf(3)->value, {0.25, 0}), Complex(0.25, 0));
    EXPECT_EQ(At(ConditionOf(4)->value, {0.5, 0}), Complex(0.5, 0));
    EXPECT_EQ(ConditionOf(1)->coefficient, Complex(0, 1));
    // -laplace(u)-id(u)*g*g=0 is the same equation as laplace(u)+id(u)*g*g=0
    EXPECT_EQ(At(host.request.reaction, {0.5, 0.5}), Complex(1, 0));
}

TEST_F(ScriptRunTest, ProgressRisesWithinEachStageAndEndsAtTheTop) {
    std::vector<std::pair<int, int>> reports;
    options.progress = [&](int percent, int stage) {
        reports.push_back({stage, percent});
        return true;
    };
    // The save limit equals the 52*39 values the script saves.
    options.saveLimit = 52 * 39;
    const auto outcome = RunText(kPointSourceScript, host, options);
    ASSERT_TRUE(outcome.status.ok()) << outcome.status.error();
    ASSERT_FALSE(reports.empty());
    bool sawSampling = false;
    // Reports must be ordered by stage, then by percent within a stage.
    for (std::size_t i = 1; i < reports.size(); ++i) {
        EXPECT_GE(reports[i].first, reports[i - 1].first);
        if (reports[i].first == reports[i - 1].first) {
            EXPECT_GE(reports[i].second, reports[i - 1].second);
        }
        // A stage-1 report strictly between 90 and 100 marks progress from the sampling loop.
        if (reports[i].first == 1 && reports[i].second > 90 && reports[i].second < 100)
            sawSampling = true;
    }
    EXPECT_TRUE(sawSampling);
    EXPECT_EQ(reports.back(), std::make_pair(1, 100));
    // the host's end of stage 1 leaves room for the sampling
    EXPECT_NE(std::find(reports.begin(), reports.end(), std::make_pair(1, 90)), reports.end());
}

TEST_F(ScriptRunTest, CancelStopsTheRun) {
    const struct {
        const char* name;
        int stage;
        int percent;
    } cases[] = {{"during mesh", 0, 50}, {"during solve", 1, 40}, {"during sampling", 1, 95}};
    for (const auto& c : cases) {
        MockHost fresh;
        options.saveLimit = 52 * 39;
        options.progress = [&](int percent, int stage) {
            // Returning false asks the run to stop.
            return !(stage == c.stage && percent >= c.percent);
        };
        const auto outcome = RunText(kPointSourceScript, fresh, options);
        EXPECT_FALSE(outcome.status.ok()) << c.name;
        EXPECT_TRUE(outcome.status.cancelled()) << c.name;
        // A cancelled run has saved fewer than all the samples.
        EXPECT_LT(outcome.saved.size(), 52u * 39u) << c.name;
    }
}

TEST_F(ScriptRunTest, CancelReachesLongLoops) {
    // Every report asks to stop, so the cancel can only take effect if the 100000000-round loop
    // reports progress itself.
    options.progress = [](int, int) { return false; };
    const auto outcome = RunText("iter(100000000) begin k:=1; end;", host, options);
    EXPECT_TRUE(outcome.status.cancelled());
}

TEST_F(ScriptRunTest, AcceptsTheScriptWithAndWithoutBracesAndLastSemicolons) {
    // Variants: braces with nowait and complex, spaces around braces, no final semicolon, empty
    // statements, // comments with double quotes, and an iter block. Each must save exactly the
    // one value 2.
    const char* scripts[] = {
        "{nowait;\n\tcomplex;\n\tv:=2;\n\tsave('temp.dta',v);\n\t}",
        "  \n{ v:=2; save('temp.dta',v) }\n",
        "v:=2;\nsave('temp.dta',v)",
        "v:=2;;;save('temp.dta',v);",
        "// a comment\nv:=2; // another\nsave(\"temp.dta\",v);",
        "iter(1) begin v:=2; save('temp.dta',v) end",
    };
    for (const char* s : scripts) {
        MockHost fresh;
        const auto outcome = RunText(s, fresh, options);
        ASSERT_TRUE(outcome.status.ok()) << s << ": " << outcome.status.error();
        EXPECT_EQ(outcome.saved, std::vector<Complex>{Complex(2, 0)}) << s;
    }
}

} // namespace
} // namespace fem
