#pragma once
// A sparse LDL^T factorisation for complex symmetric (not Hermitian) matrices: A = L D L^T with
// a fill-reducing AMD ordering and no pivoting. The Helmholtz matrices with an absorbing layer
// are symmetric, and on them this does half the work of an LU factorisation. Without pivoting
// it can meet a tiny pivot, so the caller checks the result and falls back to LU.
// The factorisation is multifrontal: pivots whose columns of L share one pattern (a supernode)
// are eliminated together in a small dense front, so that the work runs along contiguous
// columns instead of scattering single entries.

#include "fem/assembly.h"

#include <functional>
#include <optional>
#include <vector>

namespace fem {

/// Asked now and then during a long factorisation with the fraction of its work done (0 .. 1);
/// false stops it.
using KeepGoing = std::function<bool(double fraction)>;

/// How a symmetric solve ended.
struct SymmetricOutcome {
    std::optional<std::vector<Complex>> solution; ///< empty after a breakdown or a stop
    bool stopped = false;                         ///< keepGoing returned false
};

/// Solves matrix * x = rhs using only the matrix's upper triangle (the matrix must hold both
/// triangles, as the assembly writes them). Returns nothing when a pivot is zero or tiny next
/// to the matrix's diagonal, or when the solution's residual shows the matrix was not
/// symmetric; the caller then needs a pivoting solver.
std::optional<std::vector<Complex>> SolveSymmetricLdlt(const CscMatrix& matrix,
                                                       const std::vector<Complex>& rhs);

/// The same, asking keepGoing at least every 10 ms or so of factorisation work (a cheap clock
/// check every few thousand operations), so that a stop is seen at once; all memory is
/// returned before it comes back.
SymmetricOutcome SolveSymmetricLdlt(const CscMatrix& matrix, const std::vector<Complex>& rhs,
                                    const KeepGoing& keepGoing);

} // namespace fem
