// The sparse direct solve on the examples' systems, step by step: the analysis (ordering and
// symbolic factorisation), the numeric factorisation and one solve, for our complex-symmetric
// L D L^T on one thread and on every core, and, where Debian's MUMPS is installed (sequential,
// libmumps-seq-dev), for MUMPS's L D L^T of a general symmetric matrix with its own choice of
// ordering on the same systems. Systems of about 10,000 (the point source at accuracy 1),
// 30,000 (the glass disc at accuracy 2) and 100,000 unknowns (the glass disc at accuracy 3
// with smaller elements), meshed and assembled by the engine as a run does. Counters: the
// unknowns, the entries of the factor and the relative residual of the solution.

#include "example_run.h"
#include "fem/assembly.h"
#include "fem/femhost.h"
#include "fem/script/script_interpreter.h"
#include "fem/script/script_parser.h"
#include "fem/symmetricsolve.h"
#include "field/construct.h"
#include "field/experiment.h"
#include "field/runservices.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "model/wavedocfile.h"
#include "model/waveoblist.h"
#include "objects/registry.h"

#include <benchmark/benchmark.h>

#if KW_HAVE_MUMPS
#include <zmumps_c.h>
#endif

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using fem::Complex;
using fem::CscMatrix;
using Clock = std::chrono::steady_clock;

struct SystemCase {
    const char* example;
    int accuracy;
    double sizeFactor;
};

// About 10,000, 30,000 and 100,000 unknowns.
const SystemCase kSystems[] = {
    {"point-source", 1, 1.0}, {"glass-disc", 2, 1.0}, {"glass-disc", 3, 0.69}};

std::filesystem::path WorkFolder() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kw_bench_factor";
    std::filesystem::create_directories(folder);
    return folder;
}

/// The system of an example's first source as a run meshes and assembles it.
const fem::LinearSystem& ExampleSystem(int index) {
    static std::map<int, fem::LinearSystem> systems;
    if (const auto it = systems.find(index); it != systems.end())
        return it->second;
    const SystemCase& c = kSystems[index];
    const std::optional<ExampleRun> example =
        PrepareExampleRun(c.example, c.accuracy, WorkFolder());
    if (!example) {
        std::fprintf(stderr, "cannot prepare %s\n", c.example);
        std::exit(1);
    }
    fem::FemHost host;
    host.SetAccuracyLevel(c.accuracy);
    fem::FemTuning tuning;
    tuning.sizeFactor = c.sizeFactor;
    fem::LinearSystem& system = systems[index];
    tuning.inspectSystem = [&system](const fem::LinearSystem& assembled) { system = assembled; };
    host.SetTuning(tuning);
    fem::script::InterpreterOptions run;
    run.workFolder = WorkFolder();
    // Only the system is wanted: the solve's first report stops the script.
    run.progress = [](int, int stage) { return stage == 0; };
    fem::script::RunParsedScript(fem::script::ParseScript(example->script), host, run);
    return system;
}

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double RelativeResidual(const CscMatrix& a, const Complex* x, const std::vector<Complex>& b) {
    std::vector<Complex> r(b);
    for (int c = 0; c < a.size; ++c)
        for (int p = a.columnStart[c]; p < a.columnStart[c + 1]; ++p)
            r[a.rowIndex[p]] -= a.values[p] * x[c];
    double rn = 0, bn = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        rn += std::norm(r[i]);
        bn += std::norm(b[i]);
    }
    return std::sqrt(rn / bn);
}

/// Reports the mean seconds of each step.
struct StepTimes {
    double analyse = 0;
    double factor = 0;
    double solve = 0;
    void Report(benchmark::State& state) const {
        const double n = static_cast<double>(state.iterations());
        state.counters["analyse_ms"] = 1e3 * analyse / n;
        state.counters["factor_ms"] = 1e3 * factor / n;
        state.counters["solve_ms"] = 1e3 * solve / n;
    }
};

/// Ours: range(0) the system, range(1) the threads (0: every core).
void BM_Ldlt(benchmark::State& state) {
    const fem::LinearSystem& system = ExampleSystem(static_cast<int>(state.range(0)));
    const auto matrix = std::make_shared<const CscMatrix>(system.matrix);
    fem::LdltOptions options;
    options.threads = static_cast<int>(state.range(1));
    StepTimes times;
    double residual = 0;
    long long entries = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        auto analysis = fem::LdltAnalysis::Analyse(*matrix);
        times.analyse += Seconds(start);
        if (!analysis.ok()) {
            state.SkipWithError(fem::LdltStatusText(analysis.status));
            return;
        }
        entries = (*analysis.value)->FactorEntries();
        start = Clock::now();
        auto factor = fem::LdltFactor::Factor(*analysis.value, matrix, options);
        times.factor += Seconds(start);
        if (!factor.ok()) {
            state.SkipWithError(fem::LdltStatusText(factor.status));
            return;
        }
        start = Clock::now();
        auto solution = factor.value->Solve(system.rhs);
        times.solve += Seconds(start);
        if (!solution.ok()) {
            state.SkipWithError(fem::LdltStatusText(solution.status));
            return;
        }
        residual = RelativeResidual(*matrix, solution.value->data(), system.rhs);
    }
    times.Report(state);
    state.counters["unknowns"] = matrix->size;
    state.counters["factor_entries"] = static_cast<double>(entries);
    state.counters["residual"] = residual;
}
BENCHMARK(BM_Ldlt)
    ->ArgNames({"system", "threads"})
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

#if KW_HAVE_MUMPS
/// MUMPS (sequential): its L D L^T of a general symmetric matrix, the upper triangle given in
/// coordinates. range(0) the system, range(1) the ordering (ICNTL(7): 0 AMD as ours, 7 its
/// automatic choice).
void BM_Mumps(benchmark::State& state) {
    const fem::LinearSystem& system = ExampleSystem(static_cast<int>(state.range(0)));
    const CscMatrix& matrix = system.matrix;
    std::vector<MUMPS_INT> rows;
    std::vector<MUMPS_INT> columns;
    std::vector<mumps_double_complex> values;
    for (int c = 0; c < matrix.size; ++c)
        for (int p = matrix.columnStart[c]; p < matrix.columnStart[c + 1]; ++p)
            if (matrix.rowIndex[p] <= c) {
                rows.push_back(matrix.rowIndex[p] + 1);
                columns.push_back(c + 1);
                values.push_back({matrix.values[p].real(), matrix.values[p].imag()});
            }
    StepTimes times;
    double residual = 0;
    long long entries = 0;
    for (auto _ : state) {
        ZMUMPS_STRUC_C id{};
        id.comm_fortran = -987654; // the sequential library's one communicator
        id.par = 1;
        id.sym = 2;
        id.job = -1;
        zmumps_c(&id);
        id.icntl[0] = -1; // no messages
        id.icntl[1] = -1;
        id.icntl[2] = -1;
        id.icntl[3] = 0;
        id.icntl[6] = static_cast<MUMPS_INT>(state.range(1));
        id.n = matrix.size;
        id.nnz = static_cast<MUMPS_INT8>(values.size());
        id.irn = rows.data();
        id.jcn = columns.data();
        id.a = values.data();
        std::vector<mumps_double_complex> rhs;
        for (const Complex& b : system.rhs)
            rhs.push_back({b.real(), b.imag()});
        id.rhs = rhs.data();
        auto start = Clock::now();
        id.job = 1;
        zmumps_c(&id);
        times.analyse += Seconds(start);
        start = Clock::now();
        id.job = 2;
        zmumps_c(&id);
        times.factor += Seconds(start);
        start = Clock::now();
        id.job = 3;
        zmumps_c(&id);
        times.solve += Seconds(start);
        const int failure = id.infog[0];
        // INFOG(29): entries in the factors (negative: millions).
        entries = id.infog[28] >= 0 ? id.infog[28] : -1000000LL * id.infog[28];
        std::vector<Complex> x(rhs.size());
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = Complex(rhs[i].r, rhs[i].i);
        id.job = -2;
        zmumps_c(&id);
        if (failure < 0) {
            state.SkipWithError(("MUMPS failed: INFOG(1) = " + std::to_string(failure)).c_str());
            return;
        }
        residual = RelativeResidual(matrix, x.data(), system.rhs);
    }
    times.Report(state);
    state.counters["unknowns"] = matrix.size;
    state.counters["factor_entries"] = static_cast<double>(entries);
    state.counters["residual"] = residual;
}
BENCHMARK(BM_Mumps)
    ->ArgNames({"system", "ordering"})
    ->ArgsProduct({{0, 1, 2}, {0, 7}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#endif

} // namespace

BENCHMARK_MAIN();
