#pragma once
// The sparse direct solve. Every system first tries a symmetric LDL^T factorisation (half the
// work of LU on the symmetric Helmholtz matrices) on the calling thread; it asks its caller
// every 10 ms or so whether to go on, so a cancel stops it at once and frees its memory. When
// it breaks down, small systems fall back to KLU's pivoting LU and large ones to UMFPACK
// (64-bit indices, so size is no limit short of memory), whichever measured faster.
//
// KLU and UMFPACK cannot be stopped from outside, and a thread cannot be killed. They therefore
// run in a child process made with fork() for the purpose: it sees the matrix as the parent had
// it (copy on write), writes the solution into memory shared with the parent and ends. A cancel
// kills the child (SIGKILL) and reaps it, which stops the work and returns all its memory at
// once. The child dies with its parent (the parent-death signal, SIGKILL): a parent ended by
// a signal leaves no child at work, and the shared memory goes with the last of them. The
// child runs only the factorisation (no threads, no locks of the parent's other
// threads: glibc makes malloc usable after fork). A child that dies on its own (out of
// memory, killed by the system) is a failure with a message, never the end of the program.
// When no child can be made, the LU runs on the calling thread and a cancel waits for it.

#include "base/result.h"
#include "fem/assembly.h"
#include "fem/symmetricsolve.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace fem {

/// What a symmetric solve keeps for the next solve of the same pattern (the next update of a
/// live field, the next frequency of a sweep): the analysis, and the factor of the last matrix
/// with that matrix. Used by one solve at a time.
struct FactorMemory {
    std::shared_ptr<const LdltAnalysis> analysis;
    std::optional<LdltFactor> factor;
    /// How the last solve used it.
    bool reusedAnalysis = false;
    bool reusedFactor = false;
};

/// How a direct solve runs besides its system.
struct DirectSolveOptions {
    int threads = 0;                ///< for the factorisation; 0: one per core
    kw::WorkerPool* team = nullptr; ///< not owned; see LdltOptions
    FactorMemory* memory = nullptr; ///< not owned; null: nothing is kept
};

/// Solves matrix * x = rhs. keepGoing(fraction done, estimated) is polled about every 10 to 20
/// ms; when it returns false the call stops the factorisation, cancelled, with every helper gone
/// and its memory returned. Fails when the matrix is singular or the factorisation fails (never
/// a silent zero field). With a memory, a matrix of the analysed pattern skips the analysis,
/// and the very matrix last factorised skips the factorisation.
kw::Result<std::vector<Complex>> SolveDirect(CscMatrix matrix, std::vector<Complex> rhs,
                                             const std::function<bool(double)>& keepGoing,
                                             const DirectSolveOptions& options = {});

/// For tests: skips the symmetric factorisation, so that the pivoting LU (in its child
/// process) solves every system.
kw::Result<std::vector<Complex>> SolveDirectPivoting(const CscMatrix& matrix,
                                                     const std::vector<Complex>& rhs,
                                                     const std::function<bool(double)>& keepGoing);

/// For tests: KLU's pivoting LU at any size, on the calling thread. Fails when it fails.
kw::Result<std::vector<Complex>> SolveKlu(const CscMatrix& matrix, const std::vector<Complex>& rhs);

} // namespace fem
