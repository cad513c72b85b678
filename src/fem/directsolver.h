#pragma once
// The sparse direct solve. Every system first tries a symmetric LDL^T factorisation (half the
// work of LU on the symmetric Helmholtz matrices); when it breaks down, small systems fall back
// to KLU's pivoting LU and large ones to UMFPACK (64-bit indices, so size is no limit short of
// memory), whichever measured faster. The work runs on a helper thread so that a cancel is
// seen within some 20 ms even in the middle of a long factorisation; a cancelled factorisation
// finishes on its own and its result is dropped.

#include "fem/assembly.h"

#include <functional>
#include <optional>
#include <vector>

namespace fem {

/// Solves matrix * x = rhs. keepGoing(fraction done, estimated) is polled about every 20 ms;
/// when it returns false the call returns nothing at once. Throws ScriptError when the matrix
/// is singular or the factorisation fails (never a silent zero field).
std::optional<std::vector<Complex>> SolveDirect(CscMatrix matrix, std::vector<Complex> rhs,
                                                const std::function<bool(double)>& keepGoing);

} // namespace fem
