// The solver from script text to sampled values, per phase, on the scripts the Workbench
// writes: one point source at accuracies 1, 2 and 3 (lambda 0.5 m), lambda 0.2 m at accuracy 2,
// a plane wave through a double slit onto a glass disc, and one solve of the first source of the
// examples point-source, double-slit and glass-disc at accuracies 1 and 2 (the solve a live edit
// repeats). Counters: seconds per phase, mesh vertices, unknowns, peak memory, and for the point
// source the error: the relative L2 distance between the sampled field and the best complex
// multiple of H0(kr) over the Workbench grid, r > 0.3 m.

#include "../tests/fem/physics_scripts.h"
#include "example_run.h"

#include "fem/solver.h"
#include "field/construct.h"
#include "field/experiment.h"
#include "field/runservices.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "model/wavedocfile.h"
#include "model/waveoblist.h"
#include "objects/registry.h"

#include <benchmark/benchmark.h>
#include <boost/math/special_functions/hankel.hpp>
#include <sys/resource.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using fem::Complex;
using fem::testing::Bench;
using fem::testing::ScriptBuilder;

std::filesystem::path WorkFolder() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kw_bench_solver";
    std::filesystem::create_directories(folder);
    return folder;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

/// Error of a sampled Workbench grid against the best multiple of H0(kr) around (sx, sy).
double HankelError(const std::vector<Complex>& values, double frequency, double sx, double sy) {
    const double k = fem::testing::ScriptWavenumber(frequency, 0.5);
    std::vector<Complex> exact;
    std::vector<Complex> computed;
    Complex projection = 0;
    double norm = 0;
    for (int j = 0; j < 39; ++j) {
        for (int i = 0; i < 52; ++i) {
            const double x = i * 0.08, y = j * 3.0 / 37;
            const double r = std::hypot(x - sx, y - sy);
            if (r <= 0.3) {
                continue;
            }
            const Complex h = boost::math::cyl_hankel_1(0, k * r);
            exact.push_back(h);
            computed.push_back(values[j * 52 + i]);
            projection += std::conj(h) * values[j * 52 + i];
            norm += std::norm(h);
        }
    }
    const Complex multiple = projection / norm;
    double difference = 0;
    double size = 0;
    for (std::size_t i = 0; i < exact.size(); ++i) {
        difference += std::norm(computed[i] - multiple * exact[i]);
        size += std::norm(multiple * exact[i]);
    }
    return std::sqrt(difference / size);
}

void Report(benchmark::State& state, const fem::SolverResult& result) {
    state.counters["parse_s"] = result.timings.parse;
    state.counters["mesh_s"] = result.timings.mesh;
    state.counters["assemble_s"] = result.timings.assemble;
    state.counters["solve_s"] = result.timings.solve;
    state.counters["sample_s"] = result.timings.sample;
    state.counters["vertices"] = result.vertexCount;
    state.counters["unknowns"] = result.unknownCount;
    state.counters["peak_MB"] = PeakMegabytes();
}

/// Solves one full point source at (x, y) metres on the default Workbench, reporting the
/// phase times and the error against the Hankel function.
void MeasurePointSource(benchmark::State& state, int accuracy, double frequency, double x,
                        double y) {
    Bench bench;
    bench.accuracy = accuracy;
    ScriptBuilder script(bench);
    const std::filesystem::path folder = WorkFolder();
    script.SphereSource(x, y, folder, frequency);
    script.SampleWorkbenchGrid();
    const std::string text = script.Text();
    fem::SolverOptions options;
    options.workFolder = folder;
    fem::SolverResult result;
    for (auto _ : state) {
        result = fem::RunScript(text, options);
        if (!result.status.ok()) {
            state.SkipWithError(result.status.error().c_str());
            return;
        }
    }
    Report(state, result);
    state.counters["error"] = HankelError(result.saved, frequency, x, y);
}

/// One full point source in the middle of the default Workbench.
void BM_PointSource(benchmark::State& state) {
    MeasurePointSource(state, static_cast<int>(state.range(0)), state.range(1) / 10.0, 2.0, 1.5);
}
BENCHMARK(BM_PointSource)
    ->ArgNames({"accuracy", "freq_x10"})
    ->Args({1, 10})
    ->Args({2, 10})
    ->Args({3, 10})
    ->Args({2, 25})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

/// A point source 0.3 m from the right border and 0.4 m from the bottom: its waves meet the
/// absorbing layer at up to 80 degrees, so the error shows what the layer reflects.
void BM_CornerSource(benchmark::State& state) {
    MeasurePointSource(state, static_cast<int>(state.range(0)), 1.0, 3.7, 0.4);
}
BENCHMARK(BM_CornerSource)
    ->ArgName("accuracy")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

/// A plane wave through a double slit onto a glass disc, lambda 0.5 m, accuracy 2.
void BM_DoubleSlitOntoDisc(benchmark::State& state) {
    ScriptBuilder script(Bench{});
    script.PlaneSource(0.3, 2.9, 0.3, 0.1);
    script.Slit(1.2, 2.9, 1.2, 0.1, 2, 0.1, 0.4);
    script.Disc(2.8, 1.5, 0.6, 1.5);
    script.SampleWorkbenchGrid();
    const std::string text = script.Text();
    fem::SolverOptions options;
    fem::SolverResult result;
    for (auto _ : state) {
        result = fem::RunScript(text, options);
        if (!result.status.ok()) {
            state.SkipWithError(result.status.error().c_str());
            return;
        }
    }
    Report(state, result);
}
BENCHMARK(BM_DoubleSlitOntoDisc)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

/// One solve of an example's first source at an accuracy level.
void BM_ExampleSolve(benchmark::State& state, const std::string& name) {
    const std::optional<ExampleRun> solve =
        PrepareExampleRun(name, static_cast<int>(state.range(0)), WorkFolder());
    if (!solve) {
        state.SkipWithError("cannot prepare the example");
        return;
    }
    fem::SolverResult result;
    for (auto _ : state) {
        result = fem::RunScript(solve->script, solve->options);
        if (!result.status.ok()) {
            state.SkipWithError(result.status.error().c_str());
            return;
        }
    }
    Report(state, result);
}
// Each example at accuracy 1 and 2.
void ExampleSolveArgs(benchmark::internal::Benchmark* b) {
    b->ArgName("accuracy")
        ->Arg(1)
        ->Arg(2)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
}
BENCHMARK_CAPTURE(BM_ExampleSolve, point_source, std::string("point-source"))
    ->Apply(ExampleSolveArgs);
BENCHMARK_CAPTURE(BM_ExampleSolve, double_slit, std::string("double-slit"))
    ->Apply(ExampleSolveArgs);
BENCHMARK_CAPTURE(BM_ExampleSolve, glass_disc, std::string("glass-disc"))->Apply(ExampleSolveArgs);

} // namespace

BENCHMARK_MAIN();
