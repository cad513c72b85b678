// Speed of the script language: coefficient functions over many points, parsing long scripts,
// and the sampling loops. Goal: a Workbench's coefficient over 100,000 points in a few ms.

#include "fem/script/script_host.h"
#include "fem/script/script_interpreter.h"
#include "fem/script/script_parser.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

// Keeps the solve request; answers u(x,y) with x + i y.
class RecordingHost : public fem::ScriptHost {
public:
    void AddCurve(fem::BoundaryCurve) override {}
    kw::Result<void> BuildMesh(int) override { return {}; }
    // Keeps a copy of the request instead of solving, so the benchmark can call the script's
    // compiled coefficient later on its own points; it reports success, so the script goes on to
    // its sampling loops.
    kw::Result<void> Solve(const fem::SolveRequest& r, const fem::Progress&) override {
        request = r;
        return {};
    }
    fem::Complex SolutionAt(double x, double y) const override { return {x, y}; }
    // Filled only when the script reaches its solve statement; its reaction is what
    // BM_CoefficientOver100000Points evaluates.
    fem::SolveRequest request;
};

// snprintf writes into a 512-byte buffer and truncates longer text; format specifiers past the
// third would read arguments that were never passed, while unused arguments are ignored, as with
// the radius line below.
std::string Format(const char* format, double a, double b, double c) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, a, b, c);
    return buffer;
}

// A Workbench with `discs` glass discs, a half disc and a hexagonal polygon body.
std::string WorkbenchScript(int discs) {
    std::string s = "{nowait;\n\tcomplex;\n\t"
                    "border(1,0,1,27) { x:=-0.200000+(4.400000)*t; y:=-0.150000 };\n\t"
                    "buildmesh(6000);\n\tk:=12.566371;\n\t"
                    "f=1.000000*(cos(-0.000000)+I*sin(-0.000000));\n\tg=1;\n\t";
    // Discs are laid in rows of ten with radius 0.1; for example i = 13 gives column 3 and row 1,
    // so cx = 0.3 + 0.35 * 3 = 1.35 and cy = 0.3 + 0.6 * 1 = 0.9.
    for (int i = 0; i < discs; ++i) {
        const double cx = 0.3 + 0.35 * (i % 10);
        const double cy = 0.3 + 0.6 * (i / 10);
        s += Format("g=g-(1-1*1.500000)*one( (x-(%f))*(x-(%f))+(y-(%f))*", cx, cx, cy);
        s += Format("(y-(%f))<%f^2 );\n\t", cy, 0.1, 0);
    }
    // The half disc: temp is the angle of the point seen from (3, 1.5) against the x axis, and
    // one() keeps points within 0.4 of that centre whose angle is below pi/2.
    s += "temp=acos(((x-(3.000000))*(1.000000)+(y-(1.500000))*(0.000000))/sqrt((x-(3.000000))*"
         "(x-(3.000000))+(y-(1.500000))*(y-(1.500000))));\n\t"
         "g=g-(1-1*1.500000)*one( ((x-(3.000000))*(x-(3.000000))+(y-(1.500000))*(y-(1.500000))"
         "<0.400000^2) and (temp<pi/2) );\n\t";
    std::string coefficient = "g=g-(1-1*1.330000)*one(";
    // Each of the four groups r defines temp3r to temp3r+2, and its test is true where 0.5 minus
    // their sum is within 0.0001 * 0.5 of zero; "or" goes before every group but the first, giving
    // (c0)or(c1)or(c2)or(c3).
    for (int r = 0; r < 4; ++r) {
        for (int j = 0; j < 3; ++j) {
            s += "temp" + std::to_string(3 * r + j) +
                 Format("=abs((%f-x)*(%f)+(x-(%f))*", 1.0 + 0.1 * r, 2.0 + 0.1 * j, 1.5);
            s += Format("(%f)+(%f-(%f))*y);\n\t", 0.5 + 0.1 * r, 1.5, 1.0 + 0.05 * j);
        }
        if (r > 0)
            coefficient += "or";
        coefficient += "(abs(0.500000-temp" + std::to_string(3 * r) + "-temp" +
                       std::to_string(3 * r + 1) + "-temp" + std::to_string(3 * r + 2) +
                       ")<0.0001*0.500000)";
    }
    s += coefficient + ");\n\tg=g*k;\n\t";
    // The two iter loops sample u on 39 rows of 52 points, so a whole run calls u and save 2028
    // times.
    s += "solve(u) {\n\tonbdy(1) id(u)*I*k+dnu(u)=0;\n\tpde(u) laplace(u)+id(u)*g*g=0;\n\t};\n\t"
         "y0:=0.000000;\n\titer(39) begin\n\tx0:=0.000000;\n\titer(52) begin\n\t"
         "pos:=u(x0,y0);\n\tsave('temp.dta',pos);\n\tx0:=x0+0.080000;\n\tend;\n\t"
         "y0:=y0+0.081081;\n\tend;\n\t}";
    return s;
}

void BM_CoefficientOver100000Points(benchmark::State& state) {
    RecordingHost host;
    const std::string script = WorkbenchScript(static_cast<int>(state.range(0)));
    // The function is evaluated far more often here than in a run: no bound on its work.
    fem::script::InterpreterOptions options;
    options.pointOperationLimit = std::numeric_limits<std::uint64_t>::max();
    // The script is run once only to record the solve request; a failed run skips the benchmark.
    const auto outcome = fem::script::RunScriptText(script, host, options);
    if (!outcome.status.ok()) {
        state.SkipWithError(outcome.status.error().c_str());
        return;
    }
    std::vector<fem::Point> points;
    // A grid of 400 columns by 250 rows; for example i = 401 gives x = 4 * 1 / 400 = 0.01 and y =
    // 3 * 1 / 250 = 0.012.
    for (int i = 0; i < 100000; ++i)
        points.push_back({4.0 * (i % 400) / 400.0, 3.0 * (i / 400) / 250.0});
    std::vector<fem::Complex> values(points.size());
    for (auto _ : state) {
        host.request.reaction(points, values);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
}
BENCHMARK(BM_CoefficientOver100000Points)->Arg(1)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_ParseWorkbenchScript(benchmark::State& state) {
    const std::string script = WorkbenchScript(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(fem::script::ParseScript(script));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(script.size()));
}
BENCHMARK(BM_ParseWorkbenchScript)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_RunWholeScriptWithSampling(benchmark::State& state) {
    const std::string script = WorkbenchScript(20);
    for (auto _ : state) {
        // A new host for each run, so no request recorded by an earlier run is carried over.
        RecordingHost host;
        benchmark::DoNotOptimize(fem::script::RunScriptText(script, host, {}));
    }
}
BENCHMARK(BM_RunWholeScriptWithSampling)->Unit(benchmark::kMillisecond);

// Operations of the statements per second, on the hostile loop of long sums that the
// operation limit stops: the rate tells how long the default limit lets such a script run.
void BM_OperationsOfLongSums(benchmark::State& state) {
    // One statement of 100,000 additions repeated up to 1e8 times, far more work than the
    // 20,000,000-operation limit allows.
    std::string script = "iter(1e8) begin a:=1";
    for (int i = 0; i < 100000; ++i)
        script += "+1";
    script += "; end;";
    constexpr std::uint64_t kOperations = 20'000'000;
    fem::script::InterpreterOptions options;
    options.operationLimit = kOperations;
    for (auto _ : state) {
        RecordingHost host;
        benchmark::DoNotOptimize(fem::script::RunScriptText(script, host, options));
    }
    // Counts the limit as the work of every run.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kOperations));
}
BENCHMARK(BM_OperationsOfLongSums)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
