// The solver entry points: RunScript with the engine, and the classic FemSolve with its
// output array, save count and cancel.

#include "fem/solver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace fem {
namespace {

// Tests the two solver entry points over the real engine. FemSolve takes a script, an output array
// of doubles and the number of complex values it may hold. It writes saved values as
// real-imaginary pairs and zeroes the rest, returning 1 on success. On failure it returns 0 with a
// message in the error string and leaves the output as it was. RunScript returns a SolverResult
// with saved values, mesh counts, timings, a mesh on request and a status. Its tests check an
// exact linear solution, progress order and cancel, refused sources on unsuitable curves, and
// engine errors that name the line.
TEST(FemSolveTest, WritesSavedValuesAsPairsAndZeroesTheRest) {
    // Six doubles filled with 7, with room for 3 complex values. Two saves fill four doubles, and
    // the last pair must come back zeroed.
    std::vector<double> out(6, 7.0);
    // A stale error on entry must be cleared on success.
    std::string error = "stale";
    const int ok = FemSolve("{v:=1+2*I;\n\tsave('temp.dta',v);\n\tsave('temp.dta',-3);\n\t}",
                            out.data(), 3, nullptr, nullptr, 100, 6, {}, &error);
    EXPECT_EQ(ok, 1) << error;
    EXPECT_EQ(out, (std::vector<double>{1, 2, -3, 0, 0, 0}));
    EXPECT_TRUE(error.empty());
}

TEST(FemSolveTest, FailsWithoutTouchingTheOutput) {
    const struct {
        const char* script;
        int count;
        const char* error;
    } cases[] = {
        {"{v:=1;\n\tsave('temp.dta',v);\n\tsave('temp.dta',v);\n\t}", 1,
         "line 3: save('temp.dta',v): more values are saved than the output holds (1)"},
        {"{v:=1;\n\tsave('temp.dta',v);\n\t}", 0,
         "line 2: save('temp.dta',v): more values are saved than the output holds (0)"},
        {"{v:=;}", 2, "line 1: v:=;: expected a value but found ';'"},
        {"{v:=1;\n\tsave('temp.dta',v);\n\tw:=nope;\n\t}", 2,
         "line 3: w:=nope: unknown name 'nope'"},
    };
    // In the last case a save runs before the failing statement, yet out must stay all 7.0, so a
    // failed run writes nothing.
    for (const auto& c : cases) {
        std::vector<double> out(4, 7.0);
        std::string error;
        EXPECT_EQ(FemSolve(c.script, out.data(), c.count, nullptr, nullptr, 100, 6, {}, &error), 0);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(out, std::vector<double>(4, 7.0)) << c.script;
    }
    std::string error;
    // A null script, or a null output with a nonzero count, returns 0.
    EXPECT_EQ(FemSolve(nullptr, nullptr, 0, nullptr, nullptr, 100, 6, {}, &error), 0);
    EXPECT_EQ(FemSolve("{}", nullptr, 4, nullptr, nullptr, 100, 6, {}, &error), 0);
}

TEST(FemSolveTest, CancelFromTheCallbackFails) {
    int calls = 0;
    // Returning 0 from the callback means cancel.
    const ProgressCallback cancel = [&calls](int, int) {
        ++calls;
        return 0;
    };
    std::string error;
    double out[2] = {0, 0};
    EXPECT_EQ(
        FemSolve("{iter(100000000) begin k:=1; end;}", out, 1, cancel, nullptr, 100, 6, {}, &error),
        0);
    EXPECT_GE(calls, 1);
    // A cancel is reported as the error text "cancelled".
    EXPECT_EQ(error, "cancelled");
}

// The exact solution gives u(0.3,0.4) = 0.3+0.8 = 1.1 and u(0.9,0.15) = 0.9+0.3 = 1.2.
TEST(RunScriptTest, SolvesThroughTheEngineAndReportsTheMesh) {
    // Laplace's equation on the unit square with u = x + 2y on the border: the solution is
    // that linear function, which the elements reproduce exactly.
    const char* script = "{border(1,0,1,11){x:=t; y:=0};\n\t"
                         "border(1,0,1,11){x:=1; y:=t};\n\t"
                         "border(1,0,1,11){x:=1-t; y:=1};\n\t"
                         "border(1,0,1,11){x:=0; y:=1-t};\n\t"
                         "buildmesh(3000);\n\tk:=0;\n\tg=k;\n\t"
                         "solve(u) {\n\tonbdy(1) u=x+2*y;\n\tpde(u) laplace(u)+id(u)*g*g=0;\n\t};"
                         "\n\tpos:=u(0.3,0.4);\n\tsave('temp.dta',pos);\n\t"
                         "pos:=u(0.9,0.15);\n\tsave('temp.dta',pos);\n\t}";
    SolverOptions options;
    // keepMesh is set so the result carries the mesh the checks below inspect.
    options.keepMesh = true;
    const SolverResult result = RunScript(script, options);
    ASSERT_TRUE(result.status.ok()) << result.status.error();
    ASSERT_EQ(result.saved.size(), 2u);
    EXPECT_NEAR(std::abs(result.saved[0] - Complex(1.1, 0)), 0, 1e-9);
    EXPECT_NEAR(std::abs(result.saved[1] - Complex(1.2, 0)), 0, 1e-9);
    EXPECT_GT(result.vertexCount, 10);
    EXPECT_GT(result.triangleCount, 10);
    EXPECT_GT(result.unknownCount, 0);
    ASSERT_TRUE(result.mesh);
    EXPECT_EQ(result.mesh->vertices.size(), static_cast<std::size_t>(result.vertexCount));
    ASSERT_FALSE(result.mesh->boundaryEdges.empty());
    EXPECT_EQ(result.mesh->boundaryEdges.front().label, 1);
    EXPECT_GT(result.timings.mesh, 0);
    EXPECT_GT(result.timings.parse, 0);
}

TEST(RunScriptTest, ProgressOfTheEngineRisesAndCancelStopsIt) {
    const char* script = "{border(1,0,1,11){x:=t; y:=0};\n\tborder(1,0,1,11){x:=1; y:=t};\n\t"
                         "border(1,0,1,11){x:=1-t; y:=1};\n\tborder(1,0,1,11){x:=0; y:=1-t};\n\t"
                         "buildmesh(3000);\n\tk:=6;\n\tg=k;\n\tsolve(u) {\n\t"
                         "onbdy(1) id(u)*I*k+dnu(u)=0;\n\tpde(u) laplace(u)+id(u)*g*g=0;\n\t};"
                         "\n\tpos:=u(0.5,0.5);\n\tsave('temp.dta',pos);\n\t}";
    std::vector<std::pair<int, int>> reports;
    SolverOptions options;
    options.progress = [&reports](int percent, int stage) {
        reports.push_back({stage, percent});
        return true;
    };
    const SolverResult done = RunScript(script, options);
    ASSERT_TRUE(done.status.ok()) << done.status.error();
    ASSERT_FALSE(reports.empty());
    for (std::size_t i = 1; i < reports.size(); ++i) {
        EXPECT_GE(reports[i].first, reports[i - 1].first);
        if (reports[i].first == reports[i - 1].first) {
            EXPECT_GE(reports[i].second, reports[i - 1].second);
        }
    }
    EXPECT_EQ(reports.back(), std::make_pair(1, 100));

    for (const int stopStage : {0, 1}) {
        // stopStage 0 refuses every report and stops during the mesh. stopStage 1 accepts stage 0
        // and refuses stage 1. Either way nothing may be saved.
        options.progress = [stopStage](int, int stage) { return stage < stopStage; };
        const SolverResult stopped = RunScript(script, options);
        EXPECT_FALSE(stopped.status.ok()) << stopStage;
        EXPECT_TRUE(stopped.status.cancelled()) << stopStage;
        EXPECT_TRUE(stopped.saved.empty()) << stopStage;
    }
}

TEST(RunScriptTest, RefusesTransparentSourcesOnCurvesThatCannotCarryThem) {
    // jump(u) needs an open line, source(u) a point; the message names the curve's statement.
    const std::string folder = ::testing::TempDir();
    {
        // Two coincident points, so polygon(2,'point.dta') makes a point curve.
        std::ofstream file(folder + "/point.dta");
        file << "1  1\n1  1\n";
    }
    const struct {
        const char* curve;
        const char* condition;
        const char* message;
    } cases[] = {
        {"polygon(2,'point.dta');", "onbdy(2) jump(u)=1;",
         "polygon(2,'point.dta'): jump(u) needs a line, and this curve is a point"},
        {"border(2,0,2*pi,20){x:=1+0.3*cos(t); y:=1+0.3*sin(t)};", "onbdy(2) jump(u)=1;",
         "jump(u) needs an open line, and this curve closes a border"},
        {"border(2,0,1,5){x:=0.5+t; y:=1};", "onbdy(2) source(u)=1;",
         "source(u) needs a point (a point file whose points coincide), and this curve is a "
         "line"},
    };
    for (const auto& c : cases) {
        // Each case places one label-2 curve inside a square on label 1 with a fixed condition
        // there, so only the label-2 condition can be refused.
        const std::string script =
            std::string("{border(1,0,1,11){x:=-1+4*t; y:=-1};\n\tborder(1,0,1,11){x:=3; "
                        "y:=-1+4*t};\n\tborder(1,0,1,11){x:=3-4*t; y:=3};\n\t"
                        "border(1,0,1,11){x:=-1; y:=3-4*t};\n\t") +
            c.curve +
            "\n\tbuildmesh(3000);\n\tk:=6;\n\tg=k;\n\tsolve(u) {\n\t"
            "onbdy(1) id(u)*I*k+dnu(u)=0;\n\t" +
            c.condition + "\n\tpde(u) laplace(u)+id(u)*g*g=0;\n\t};\n\t}";
        SolverOptions options;
        options.workFolder = folder;
        const SolverResult result = RunScript(script, options);
        EXPECT_FALSE(result.status.ok());
        // The expected message need only appear somewhere within the error text.
        EXPECT_NE(result.status.error().find(c.message), std::string::npos)
            << result.status.error();
    }
}

TEST(RunScriptTest, ReportsFailuresOfTheEngineWithTheStatement) {
    // a border that does not close: the engine refuses it when the mesh is built or solved
    const char* script = "{border(1,0,1,11){x:=t; y:=0};\n\tbuildmesh(3000);\n\tk:=1;\n\tg=k;\n\t"
                         "solve(u) {\n\tonbdy(1) u=0;\n\tpde(u) laplace(u)+id(u)*g*g=0;\n\t};\n\t}";
    const SolverResult result = RunScript(script, {});
    EXPECT_FALSE(result.status.ok());
    EXPECT_FALSE(result.status.cancelled());
    // rfind at position 0 tests that the error begins with "line ".
    EXPECT_EQ(result.status.error().rfind("line ", 0), 0u) << result.status.error();
}

} // namespace
} // namespace fem
