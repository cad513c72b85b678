#include "fem/directsolver.h"

#include <klu.h>
#include <umfpack.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <thread>

namespace fem {

namespace {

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

/// KLU with 32-bit indices (used only for systems far below their limit). Writes the solution
/// into solution (room for matrix.size values); returns the error, empty on success.
std::string RunKlu(const CscMatrix& matrix, const std::vector<Complex>& rhs, Complex* solution) {
    // KLU's interface takes non-const pointers but does not write through them.
    auto* columnStart = const_cast<int*>(matrix.columnStart.data());
    auto* rowIndex = const_cast<int*>(matrix.rowIndex.data());
    auto* values = const_cast<double*>(reinterpret_cast<const double*>(matrix.values.data()));
    const int size = matrix.size;
    klu_common common;
    klu_defaults(&common);
    std::string error;
    klu_symbolic* symbolic = klu_analyze(size, columnStart, rowIndex, &common);
    if (symbolic == nullptr) {
        return "The solver's analysis failed (KLU status " + std::to_string(common.status) + ").";
    }
    klu_numeric* numeric = klu_z_factor(columnStart, rowIndex, values, symbolic, &common);
    if (numeric == nullptr || common.status != KLU_OK) {
        error = common.status == KLU_SINGULAR
                    ? "The solver's factorisation failed: the system is singular (the wave "
                      "problem has no unique solution)."
                    : "The solver's factorisation failed (KLU status " +
                          std::to_string(common.status) + ").";
    } else {
        std::copy(rhs.begin(), rhs.begin() + size, solution);
        if (!klu_z_solve(symbolic, numeric, size, 1, reinterpret_cast<double*>(solution),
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

/// UMFPACK with 64-bit indices; as RunKlu.
std::string RunUmfpack(const CscMatrix& matrix, const std::vector<Complex>& rhs,
                       Complex* solution) {
    double control[UMFPACK_CONTROL];
    double info[UMFPACK_INFO];
    umfpack_zl_defaults(control);
    void* symbolic = nullptr;
    void* numeric = nullptr;
    std::string error;
    const SuiteSparse_long size = matrix.size;
    const std::vector<SuiteSparse_long> columnStart(matrix.columnStart.begin(),
                                                    matrix.columnStart.end());
    const std::vector<SuiteSparse_long> rowIndex(matrix.rowIndex.begin(), matrix.rowIndex.end());
    const auto* ax = reinterpret_cast<const double*>(matrix.values.data());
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
            status = umfpack_zl_solve(UMFPACK_A, columnStart.data(), rowIndex.data(), ax, nullptr,
                                      reinterpret_cast<double*>(solution), nullptr,
                                      reinterpret_cast<const double*>(rhs.data()), nullptr, numeric,
                                      control, info);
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
    return error;
}

/// The pivoting LU of the size that suits it; never throws.
std::string RunPivoting(const CscMatrix& matrix, const std::vector<Complex>& rhs,
                        Complex* solution) noexcept {
    try {
        return matrix.size < kKluLimit ? RunKlu(matrix, rhs, solution)
                                       : RunUmfpack(matrix, rhs, solution);
    } catch (const std::bad_alloc&) {
        return "The solver's factorisation ran out of memory.";
    } catch (const std::exception& e) {
        return std::string("The solver's factorisation failed: ") + e.what();
    } catch (...) {
        return "The solver's factorisation failed.";
    }
}

/// What the child hands back, at the start of the shared memory; the solution follows.
struct ChildReport {
    int finished = 0;  ///< 1 once the child has written its report
    char error[500]{}; ///< empty on success
};

/// Memory shared with a child process, unmapped when it goes.
class SharedMemory {
public:
    explicit SharedMemory(std::size_t bytes) : m_bytes(bytes) {
        void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        m_pAt = at == MAP_FAILED ? nullptr : at;
    }
    ~SharedMemory() {
        if (m_pAt != nullptr) {
            munmap(m_pAt, m_bytes);
        }
    }
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;
    void* At() const { return m_pAt; }

private:
    std::size_t m_bytes;
    void* m_pAt = nullptr; // owned mapping
};

/// The solution's offset in the shared memory (aligned for complex values).
constexpr std::size_t kSolutionOffset = (sizeof(ChildReport) + 63) / 64 * 64;

/// How often the parent looks at its child.
constexpr std::chrono::milliseconds kChildPollInterval{5};
/// How often the parent asks keepGoing.
constexpr std::chrono::milliseconds kAskInterval{20};

/// A solve's outcome as the caller gets it, whichever factorisation ran and wherever: its
/// error as a failure, else its solution once every value is seen to be finite.
kw::Result<std::vector<Complex>> Published(const std::string& error,
                                           std::vector<Complex> solution) {
    if (!error.empty()) {
        return kw::Fail(error);
    }
    for (const Complex& value : solution) {
        if (!std::isfinite(value.real()) || !std::isfinite(value.imag())) {
            return kw::Fail("The solve gave values that are not finite numbers.");
        }
    }
    return solution;
}

/// The pivoting LU in a child process; see the header.
kw::Result<std::vector<Complex>> PivotingInChild(const CscMatrix& matrix,
                                                 const std::vector<Complex>& rhs,
                                                 const std::function<bool(double)>& keepGoing) {
    const std::size_t size = static_cast<std::size_t>(matrix.size);
    SharedMemory shared(kSolutionOffset + size * sizeof(Complex));
    pid_t child = -1;
    const pid_t parent = getpid();
    if (shared.At() != nullptr) {
        new (shared.At()) ChildReport();
        child = fork();
    }
    if (child == 0) {
        // The child: only this thread exists here. It computes, reports and leaves without
        // running the parent's exit handlers or destructors. It dies with the thread that made
        // it (a parent ended by a signal leaves no orphan at work), also when that ended before
        // the request.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) {
            _exit(1);
        }
        auto* report = static_cast<ChildReport*>(shared.At());
        auto* solution =
            reinterpret_cast<Complex*>(static_cast<char*>(shared.At()) + kSolutionOffset);
        const std::string error = RunPivoting(matrix, rhs, solution);
        std::strncpy(report->error, error.c_str(), sizeof report->error - 1);
        __atomic_store_n(&report->finished, 1, __ATOMIC_RELEASE);
        _exit(0);
    }
    if (child < 0) {
        // No child to be had (no memory for the mapping or the process): the LU runs here, and
        // a cancel waits until it is done.
        std::vector<Complex> solution(size);
        const std::string error = RunPivoting(matrix, rhs, solution.data());
        if (error.empty() && keepGoing && !keepGoing(1.0)) {
            return kw::Cancelled();
        }
        return Published(error, std::move(solution));
    }

    const auto start = std::chrono::steady_clock::now();
    auto lastAsk = start;
    // UMFPACK's own estimate of the work is a loose upper bound; the time grows about as
    // n^1.5 for meshes of a plane domain, some 0.1 s at 9,000 unknowns on one core here.
    // The fraction approaches 1 and never runs backwards.
    const double expected = 1.2e-7 * std::pow(static_cast<double>(size), 1.5);
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child || (ended < 0 && errno != EINTR)) {
            break;
        }
        std::this_thread::sleep_for(kChildPollInterval);
        const auto now = std::chrono::steady_clock::now();
        if (keepGoing && now - lastAsk >= kAskInterval) {
            lastAsk = now;
            const double elapsed = std::chrono::duration<double>(now - start).count();
            if (!keepGoing(1 - std::exp(-elapsed / expected))) {
                kill(child, SIGKILL);
                while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
                }
                return kw::Cancelled();
            }
        }
    }
    const auto* report = static_cast<const ChildReport*>(shared.At());
    if (__atomic_load_n(&report->finished, __ATOMIC_ACQUIRE) != 1) {
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
            return kw::Fail("The solver's factorisation was stopped by the system, most likely "
                            "for want of memory.");
        }
        return kw::Fail("The solver's factorisation ended without a result.");
    }
    const std::string error(report->error, strnlen(report->error, sizeof report->error));
    std::vector<Complex> solution;
    if (error.empty()) {
        const auto* values = reinterpret_cast<const Complex*>(
            static_cast<const char*>(shared.At()) + kSolutionOffset);
        solution.assign(values, values + size);
    }
    return Published(error, std::move(solution));
}

} // namespace

kw::Result<std::vector<Complex>> SolveKlu(const CscMatrix& matrix,
                                          const std::vector<Complex>& rhs) {
    std::vector<Complex> solution(static_cast<std::size_t>(matrix.size));
    const std::string error = matrix.size > 0 ? RunKlu(matrix, rhs, solution.data()) : "";
    return Published(error, std::move(solution));
}

kw::Result<std::vector<Complex>> SolveDirectPivoting(const CscMatrix& matrix,
                                                     const std::vector<Complex>& rhs,
                                                     const std::function<bool(double)>& keepGoing) {
    if (matrix.size == 0) {
        return std::vector<Complex>{};
    }
    return PivotingInChild(matrix, rhs, keepGoing);
}

kw::Result<std::vector<Complex>> SolveDirect(CscMatrix matrix, std::vector<Complex> rhs,
                                             const std::function<bool(double)>& keepGoing,
                                             const DirectSolveOptions& options) {
    if (matrix.size == 0) {
        return std::vector<Complex>{};
    }
    FactorMemory scratch;
    FactorMemory& memory = options.memory != nullptr ? *options.memory : scratch;
    memory.reusedAnalysis = false;
    memory.reusedFactor = false;
    // The symmetric factorisation first, at every size: at 43,000 unknowns it takes 0.47 s and
    // 63 MB where UMFPACK takes 1.04 s and 146 MB.
    std::shared_ptr<const CscMatrix> system;
    if (memory.factor && memory.factor->Factorises(matrix)) {
        memory.reusedFactor = true;
        system = memory.factor->SharedMatrix();
    } else {
        system = std::make_shared<const CscMatrix>(std::move(matrix));
        memory.factor.reset();
        if (memory.analysis && memory.analysis->Matches(*system)) {
            memory.reusedAnalysis = true;
        } else {
            LdltOutcome<std::shared_ptr<const LdltAnalysis>> analysed =
                LdltAnalysis::Analyse(*system);
            memory.analysis = analysed.ok() ? std::move(*analysed.value) : nullptr;
        }
        if (memory.analysis) {
            LdltOptions factorOptions;
            factorOptions.keepGoing = keepGoing;
            factorOptions.threads = options.threads;
            factorOptions.team = options.team;
            LdltOutcome<LdltFactor> factored =
                LdltFactor::Factor(memory.analysis, system, factorOptions);
            if (factored.status == LdltStatus::Stopped) {
                return kw::Cancelled();
            }
            if (factored.ok()) {
                memory.factor = std::move(factored.value);
            }
        }
    }
    if (memory.factor) {
        LdltOutcome<std::vector<Complex>> solved = memory.factor->Solve(rhs);
        if (solved.ok()) {
            return Published("", std::move(*solved.value));
        }
        // A factor whose solution misses the residual is no use for the next matrix either.
        memory.factor.reset();
    }
    return PivotingInChild(*system, rhs, keepGoing);
}

} // namespace fem
