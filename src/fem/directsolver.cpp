#include "fem/directsolver.h"

#include "fem/symmetricsolve.h"

#include <klu.h>
#include <umfpack.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace fem {

namespace {

/// What the helper thread and the caller share; the thread owns a reference, so a caller that
/// gave up may leave before the thread ends.
struct SolveJob {
    CscMatrix matrix;
    std::vector<Complex> rhs;

    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::string error;
    std::vector<Complex> solution;
};

std::string StatusText(int status) {
    switch (status) {
    case UMFPACK_WARNING_singular_matrix:
        return "the system is singular (the wave problem has no unique solution)";
    case UMFPACK_ERROR_out_of_memory:
        return "out of memory";
    case UMFPACK_ERROR_invalid_matrix:
        return "the matrix is invalid";
    default:
        return "error " + std::to_string(status);
    }
}

/// Below this many unknowns KLU (left-looking, no dense kernels) factorises these matrices
/// about 1.7 times faster than UMFPACK; at 54,000 they are even and beyond UMFPACK's fronts win.
constexpr SuiteSparse_long kKluLimit = 30000;

/// KLU with 32-bit indices (used only for systems far below their limit).
std::string RunKlu(SolveJob& job, std::vector<Complex>& solution) {
    std::vector<int>& columnStart = job.matrix.columnStart;
    std::vector<int>& rowIndex = job.matrix.rowIndex;
    const int size = job.matrix.size;
    klu_common common;
    klu_defaults(&common);
    std::string error;
    klu_symbolic* symbolic = klu_analyze(size, columnStart.data(), rowIndex.data(), &common);
    if (symbolic == nullptr) {
        return "The solver's analysis failed (KLU status " + std::to_string(common.status) + ").";
    }
    klu_numeric* numeric =
        klu_z_factor(columnStart.data(), rowIndex.data(),
                     reinterpret_cast<double*>(job.matrix.values.data()), symbolic, &common);
    if (numeric == nullptr || common.status != KLU_OK) {
        error = common.status == KLU_SINGULAR
                    ? "The solver's factorisation failed: the system is singular (the wave "
                      "problem has no unique solution)."
                    : "The solver's factorisation failed (KLU status " +
                          std::to_string(common.status) + ").";
    } else {
        solution = job.rhs;
        if (!klu_z_solve(symbolic, numeric, size, 1, reinterpret_cast<double*>(solution.data()),
                         &common)) {
            error = "The solve failed (KLU status " + std::to_string(common.status) + ").";
        }
    }
    if (numeric != nullptr) {
        klu_z_free_numeric(&numeric, &common);
    }
    klu_free_symbolic(&symbolic, &common);
    return error;
}

void Run(const std::shared_ptr<SolveJob>& job) {
    // The symmetric factorisation first, at every size: at 43,000 unknowns it takes 0.47 s and
    // 63 MB where UMFPACK takes 1.04 s and 146 MB.
    std::optional<std::vector<Complex>> symmetric = SolveSymmetricLdlt(job->matrix, job->rhs);
    if (symmetric || job->matrix.size < kKluLimit) {
        std::vector<Complex> solution;
        std::string error;
        if (symmetric) {
            solution = std::move(*symmetric);
        } else {
            error = RunKlu(*job, solution);
        }
        if (error.empty()) {
            for (const Complex& value : solution) {
                if (!std::isfinite(value.real()) || !std::isfinite(value.imag())) {
                    error = "The solve gave values that are not finite numbers.";
                    break;
                }
            }
        }
        const std::lock_guard lock(job->mutex);
        job->error = std::move(error);
        job->solution = std::move(solution);
        job->finished = true;
        job->done.notify_all();
        return;
    }
    double control[UMFPACK_CONTROL];
    double info[UMFPACK_INFO];
    umfpack_zl_defaults(control);
    void* symbolic = nullptr;
    void* numeric = nullptr;
    std::string error;
    std::vector<Complex> solution;
    const SuiteSparse_long size = job->matrix.size;
    const std::vector<SuiteSparse_long> columnStart(job->matrix.columnStart.begin(),
                                                    job->matrix.columnStart.end());
    const std::vector<SuiteSparse_long> rowIndex(job->matrix.rowIndex.begin(),
                                                 job->matrix.rowIndex.end());
    const auto* ax = reinterpret_cast<const double*>(job->matrix.values.data());
    int status = umfpack_zl_symbolic(size, size, columnStart.data(), rowIndex.data(), ax, nullptr,
                                     &symbolic, control, info);
    if (status != UMFPACK_OK) {
        error = "The solver's analysis failed: " + StatusText(status) + ".";
    } else {
        status = umfpack_zl_numeric(columnStart.data(), rowIndex.data(), ax, nullptr, symbolic,
                                    &numeric, control, info);
        if (status != UMFPACK_OK) {
            error = "The solver's factorisation failed: " + StatusText(status) + ".";
        } else {
            solution.resize(size);
            status = umfpack_zl_solve(UMFPACK_A, columnStart.data(), rowIndex.data(), ax, nullptr,
                                      reinterpret_cast<double*>(solution.data()), nullptr,
                                      reinterpret_cast<const double*>(job->rhs.data()), nullptr,
                                      numeric, control, info);
            if (status != UMFPACK_OK) {
                error = "The solve failed: " + StatusText(status) + ".";
            }
        }
    }
    if (numeric != nullptr) {
        umfpack_zl_free_numeric(&numeric);
    }
    if (symbolic != nullptr) {
        umfpack_zl_free_symbolic(&symbolic);
    }
    if (error.empty()) {
        for (const Complex& value : solution) {
            if (!std::isfinite(value.real()) || !std::isfinite(value.imag())) {
                error = "The solve gave values that are not finite numbers.";
                break;
            }
        }
    }
    const std::lock_guard lock(job->mutex);
    job->error = std::move(error);
    job->solution = std::move(solution);
    job->finished = true;
    job->done.notify_all();
}

} // namespace

std::optional<std::vector<Complex>> SolveDirect(CscMatrix matrix, std::vector<Complex> rhs,
                                                const std::function<bool(double)>& keepGoing) {
    if (matrix.size == 0) {
        return std::vector<Complex>{};
    }
    auto job = std::make_shared<SolveJob>();
    const int size = matrix.size;
    job->matrix = std::move(matrix);
    job->rhs = std::move(rhs);

    std::thread worker([job] { Run(job); });
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock lock(job->mutex);
    while (!job->finished) {
        job->done.wait_for(lock, std::chrono::milliseconds(20));
        if (job->finished) {
            break;
        }
        // UMFPACK's own estimate of the work is a loose upper bound; the time grows about as
        // n^1.5 for meshes of a plane domain, some 0.1 s at 9,000 unknowns on one core here.
        // The fraction approaches 1 and never runs backwards.
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double expected = 1.2e-7 * std::pow(static_cast<double>(size), 1.5);
        const double fraction = 1 - std::exp(-elapsed / expected);
        lock.unlock();
        const bool goOn = keepGoing(fraction);
        lock.lock();
        if (!goOn && !job->finished) {
            lock.unlock();
            worker.detach();
            return std::nullopt;
        }
    }
    lock.unlock();
    worker.join();
    if (!job->error.empty()) {
        throw ScriptError(job->error);
    }
    return std::move(job->solution);
}

} // namespace fem
