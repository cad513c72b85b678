// How fast a cancel stops the factorisations: the time from the moment the solver is told to
// stop (by its keepGoing answer) until SolveDirect has returned, with every helper gone and the
// memory freed. The symmetric L D L^T stops on the calling thread; the pivoting LU (KLU or
// UMFPACK) is killed in its child process. Counters: the stop latency in milliseconds and the
// unknowns of the five-point grid system.

#include "../tests/fem/grid_matrix.h"

#include "fem/directsolver.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <vector>

namespace {

using fem::Complex;
using fem::CscMatrix;
using fem::testing::GridMatrix;
using Clock = std::chrono::steady_clock;

void StopLatency(benchmark::State& state, bool pivoting) {
    const CscMatrix matrix = GridMatrix(static_cast<int>(state.range(0)));
    const std::vector<Complex> rhs(static_cast<std::size_t>(matrix.size), Complex(1, 0));
    double latency = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::optional<Clock::time_point> stoppedAt;
        const auto keepGoing = [&](double) {
            if (!stoppedAt && Clock::now() - start > std::chrono::milliseconds(200))
                stoppedAt = Clock::now();
            return !stoppedAt;
        };
        const auto result = pivoting ? fem::SolveDirectPivoting(matrix, rhs, keepGoing)
                                     : fem::SolveDirect(matrix, rhs, keepGoing);
        const auto end = Clock::now();
        if (!result.cancelled() || !stoppedAt) {
            state.SkipWithError("the solve finished before the stop");
            return;
        }
        latency = std::chrono::duration<double, std::milli>(end - *stoppedAt).count();
        state.SetIterationTime(latency / 1000);
    }
    state.counters["stop_ms"] = latency;
    state.counters["unknowns"] = matrix.size;
}

void BM_StopSymmetric(benchmark::State& state) {
    StopLatency(state, false);
}
void BM_StopPivotingChild(benchmark::State& state) {
    StopLatency(state, true);
}

} // namespace

BENCHMARK(BM_StopSymmetric)
    ->Arg(700)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopPivotingChild)
    ->Arg(700)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
