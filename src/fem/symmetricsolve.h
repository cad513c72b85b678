#pragma once
// A sparse L D L^T factorisation for complex symmetric (not Hermitian) matrices: A = L D L^T
// with a fill-reducing AMD ordering and no pivoting. The Helmholtz matrices with an absorbing
// layer are symmetric, and on them this does half the work of an LU factorisation. Without
// pivoting it can meet a tiny pivot; it then says so, and the caller falls back to LU.
//
// It is an object in three steps, as CHOLMOD's: LdltAnalysis::Analyse (the ordering, the
// elimination tree, the supernodes and the pattern of the factor), LdltFactor::Factor (the
// numbers of one matrix of that pattern) and LdltFactor::Solve (one or many right-hand sides).
// An analysis is immutable and shared: matrices of one pattern (a mesh whose vertices moved,
// the frequencies of a sweep) are factorised on it without analysing again, also at the same
// time on several threads.
//
// The factorisation is multifrontal: pivots whose columns of L share one pattern (a supernode)
// are eliminated together in a small dense front, in panels of columns whose updates run along
// contiguous real and imaginary parts (vectorised). Independent subtrees of the elimination
// tree are factorised on the processor's cores at once, and the large fronts at the top share
// each panel's update among them; every number is computed by the same operations in the same
// order whatever the number of threads, so the factor does not depend on it.

#include "fem/assembly.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace kw {
class WorkerPool;
}

namespace fem {

/// Asked now and then during a long factorisation with the fraction of its work done (0 .. 1);
/// false stops it.
using KeepGoing = std::function<bool(double fraction)>;

/// How a step of the factorisation ended: done, or which breakdown stopped it.
enum class LdltStatus {
    Done,
    Stopped,          ///< keepGoing returned false
    OrderingFailed,   ///< the fill-reducing ordering refused the pattern
    TooLarge,         ///< the factor would outgrow 32-bit positions
    WrongPattern,     ///< the matrix's pattern is not the analysed one
    TinyPivot,        ///< a pivot is zero or tiny next to the diagonal: pivoting is needed
    ResidualTooLarge, ///< the solution's residual shows an inexact factor or an unsymmetric matrix
};

/// The breakdown in words, for messages ("a pivot is zero or tiny").
const char* LdltStatusText(LdltStatus status);

/// A step's outcome: its value, or the status that says why there is none.
template <class T> struct LdltOutcome {
    LdltStatus status = LdltStatus::Done;
    std::optional<T> value; ///< set exactly when status is Done
    bool ok() const { return status == LdltStatus::Done; }
};

struct LdltSymbolic; // the tables of an analysis (symmetricsolve.cpp)
struct LdltNumbers;  // the numbers of a factor (symmetricsolve.cpp)

/// The symbolic analysis of a symmetric pattern: pivot order, supernodes, their rows, the
/// subtrees of the elimination tree and the sizes of everything the numeric step needs.
/// Immutable.
class LdltAnalysis {
public:
    /// Analyses the pattern of matrix (which holds both triangles, as the assembly writes them;
    /// only the upper one is read). Fails with OrderingFailed or TooLarge.
    static LdltOutcome<std::shared_ptr<const LdltAnalysis>> Analyse(const CscMatrix& matrix);

    ~LdltAnalysis();
    LdltAnalysis(const LdltAnalysis&) = delete;
    LdltAnalysis& operator=(const LdltAnalysis&) = delete;

    /// The order of the matrices it analysed.
    int Size() const;
    /// Does matrix have exactly the analysed pattern?
    bool Matches(const CscMatrix& matrix) const;
    /// Complex multiply-adds of a numeric factorisation.
    double Operations() const;
    /// Entries of the factor L (with D).
    long long FactorEntries() const;
    /// Supernodes of the factor.
    int SupernodeCount() const;

    /// The tables, for the numeric step.
    const LdltSymbolic& Symbolic() const { return *m_symbolic; }

    /// Takes the tables of an analysis (made by Analyse).
    explicit LdltAnalysis(std::unique_ptr<const LdltSymbolic> symbolic);

private:
    std::unique_ptr<const LdltSymbolic> m_symbolic;
};

/// How a numeric factorisation runs.
struct LdltOptions {
    KeepGoing keepGoing; ///< asked about every 10 ms of work on the calling thread; may be empty
    int threads = 0;     ///< threads to use, the caller's included; 0: one per core
    /// Helpers to share the work with (not owned; its helpers and the caller are the threads);
    /// null: a team of threads - 1 helpers is made for the factorisation and joined after it.
    kw::WorkerPool* team = nullptr;
};

/// The numeric factorisation of one matrix on an analysis, and its solves. Holds the matrix it
/// factorised (shared), for the residual check of every solve.
class LdltFactor {
public:
    /// Factorises matrix, whose pattern must be analysis's. Fails with WrongPattern, TinyPivot
    /// or Stopped; after a stop every helper thread has ended and all memory is returned.
    static LdltOutcome<LdltFactor> Factor(std::shared_ptr<const LdltAnalysis> analysis,
                                          std::shared_ptr<const CscMatrix> matrix,
                                          const LdltOptions& options = {});

    LdltFactor(LdltFactor&&) noexcept;
    LdltFactor& operator=(LdltFactor&&) noexcept;
    ~LdltFactor();

    /// Solves matrix * x = b for count right-hand sides b stored one after another (count *
    /// size values); the solutions come back in the same layout. Fails with ResidualTooLarge
    /// when the normwise backward error of any of them exceeds 1e-10 (it also catches a matrix
    /// whose lower triangle differs from its upper one).
    LdltOutcome<std::vector<Complex>> Solve(std::span<const Complex> rhs, int count = 1) const;

    const std::shared_ptr<const LdltAnalysis>& Analysis() const;
    /// The matrix that was factorised.
    const CscMatrix& Matrix() const;
    const std::shared_ptr<const CscMatrix>& SharedMatrix() const;
    /// Is this factor that of matrix (the same pattern and the very same values)?
    bool Factorises(const CscMatrix& matrix) const;

private:
    LdltFactor(std::shared_ptr<const LdltAnalysis> analysis,
               std::shared_ptr<const CscMatrix> matrix, std::unique_ptr<LdltNumbers> numbers);
    std::shared_ptr<const LdltAnalysis> m_analysis;
    std::shared_ptr<const CscMatrix> m_matrix;
    std::unique_ptr<LdltNumbers> m_numbers;
};

/// How a symmetric solve ended.
struct SymmetricOutcome {
    std::optional<std::vector<Complex>> solution; ///< empty after a breakdown or a stop
    bool stopped = false;                         ///< keepGoing returned false
    LdltStatus status = LdltStatus::Done;         ///< the breakdown, if any
};

/// Analyses, factorises and solves matrix * x = rhs in one call. Returns nothing when a pivot
/// is zero or tiny next to the matrix's diagonal, or when the solution's residual shows the
/// matrix was not symmetric; the caller then needs a pivoting solver.
std::optional<std::vector<Complex>> SolveSymmetricLdlt(const CscMatrix& matrix,
                                                       const std::vector<Complex>& rhs);

/// The same, asking keepGoing at least every 10 ms or so of factorisation work (a cheap clock
/// check every few thousand operations), so that a stop is seen at once; all memory is
/// returned before it comes back.
SymmetricOutcome SolveSymmetricLdlt(const CscMatrix& matrix, const std::vector<Complex>& rhs,
                                    const KeepGoing& keepGoing);

} // namespace fem
