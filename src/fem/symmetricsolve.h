#pragma once
// A sparse LDL^T factorisation for complex symmetric (not Hermitian) matrices: A = L D L^T with
// a fill-reducing AMD ordering and no pivoting. The Helmholtz matrices with an absorbing layer
// are symmetric, and on them this does half the work of an LU factorisation. Without pivoting
// it can meet a tiny pivot, so the caller checks the result and falls back to LU.

#include "fem/assembly.h"

#include <optional>
#include <vector>

namespace fem {

/// Solves matrix * x = rhs using only the matrix's upper triangle (the matrix must hold both
/// triangles, as the assembly writes them). Returns nothing when a pivot is zero or tiny next
/// to the matrix's diagonal, or when the solution's residual shows the matrix was not
/// symmetric; the caller then needs a pivoting solver.
std::optional<std::vector<Complex>> SolveSymmetricLdlt(const CscMatrix& matrix,
                                                       const std::vector<Complex>& rhs);

} // namespace fem
