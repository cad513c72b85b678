#include "fem/symmetricsolve.h"

#include <amd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>

namespace fem {

namespace {

/// A pivot smaller than this times the largest diagonal entry counts as a breakdown.
constexpr double kSmallPivot = 1e-10;

/// Largest normwise backward error |A x - b| / (|A| |x| + |b|) (infinity norms) accepted; a
/// pivoting LU reaches about 1e-15 on these systems.
constexpr double kBackwardError = 1e-10;

/// Operations of the factorisation between two looks at the clock (some 50 microseconds).
constexpr long long kOperationsPerClockCheck = 1 << 15;

/// How often keepGoing is asked.
constexpr std::chrono::milliseconds kAskInterval{10};

/// Asks keepGoing on a clock: counting operations is cheap, the clock is read every
/// kOperationsPerClockCheck of them and keepGoing every kAskInterval.
class StopCheck {
public:
    StopCheck(const KeepGoing& keepGoing, double totalOperations)
        : m_keepGoing(keepGoing), m_total(std::max(1.0, totalOperations)),
          m_lastAsk(std::chrono::steady_clock::now()) {}

    /// Counts operations; false once keepGoing has said stop.
    bool Count(long long operations) {
        m_sinceCheck += operations;
        if (m_sinceCheck < kOperationsPerClockCheck || !m_keepGoing) {
            return true;
        }
        m_done += static_cast<double>(m_sinceCheck);
        m_sinceCheck = 0;
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastAsk < kAskInterval) {
            return true;
        }
        m_lastAsk = now;
        m_stopped = !m_keepGoing(std::min(1.0, m_done / m_total));
        return !m_stopped;
    }
    bool Stopped() const { return m_stopped; }

private:
    const KeepGoing& m_keepGoing;
    double m_total;
    double m_done = 0;
    long long m_sinceCheck = 0;
    std::chrono::steady_clock::time_point m_lastAsk;
    bool m_stopped = false;
};

} // namespace

std::optional<std::vector<Complex>> SolveSymmetricLdlt(const CscMatrix& matrix,
                                                       const std::vector<Complex>& rhs) {
    return SolveSymmetricLdlt(matrix, rhs, KeepGoing()).solution;
}

SymmetricOutcome SolveSymmetricLdlt(const CscMatrix& matrix, const std::vector<Complex>& rhs,
                                    const KeepGoing& keepGoing) {
    SymmetricOutcome outcome;
    const int n = matrix.size;
    if (n == 0) {
        outcome.solution.emplace();
        return outcome;
    }
    const std::vector<int>& ap = matrix.columnStart;
    const std::vector<int>& ai = matrix.rowIndex;
    const std::vector<Complex>& ax = matrix.values;

    // Fill-reducing order: pivot k is row and column order[k] of the matrix.
    std::vector<int> order(n);
    if (amd_order(n, ap.data(), ai.data(), order.data(), nullptr, nullptr) < AMD_OK) {
        return outcome;
    }
    std::vector<int> position(n);
    for (int k = 0; k < n; ++k) {
        position[order[k]] = k;
    }

    // Elimination tree and column counts of L.
    std::vector<int> parent(n, -1);
    std::vector<int> flag(n);
    std::vector<int> count(n, 0);
    for (int k = 0; k < n; ++k) {
        flag[k] = k;
        const int column = order[k];
        for (int p = ap[column]; p < ap[column + 1]; ++p) {
            for (int i = position[ai[p]]; i < k && flag[i] != k; i = parent[i]) {
                if (parent[i] == -1) {
                    parent[i] = k;
                }
                ++count[i];
                flag[i] = k;
            }
        }
    }
    std::vector<int> lp(n + 1, 0);
    long long entries = 0;
    // Column i of L is updated once for each of its count[i] entries, each time over the
    // entries it has so far: count (count - 1) / 2 multiply-adds in all.
    double totalOperations = 0;
    for (int k = 0; k < n; ++k) {
        entries += count[k];
        totalOperations += 0.5 * count[k] * (count[k] + 1.0);
        if (entries > std::numeric_limits<int>::max()) {
            return outcome; // beyond 32-bit positions: the 64-bit LU takes over
        }
        lp[k + 1] = static_cast<int>(entries);
    }
    StopCheck stopCheck(keepGoing, totalOperations);
    // The factor's arrays are left uninitialised: their pages are touched only as the
    // factorisation fills them, so a stop early on has little to give back and nothing was
    // spent clearing gigabytes up front. (A complex number may be accessed as two doubles.)
    const std::size_t factorEntries = static_cast<std::size_t>(lp[n]);
    const std::unique_ptr<int[]> factorRows = std::make_unique_for_overwrite<int[]>(factorEntries);
    const std::unique_ptr<double[]> factorValues =
        std::make_unique_for_overwrite<double[]>(2 * factorEntries);
    int* const li = factorRows.get();
    Complex* const lx = reinterpret_cast<Complex*>(factorValues.get());
    std::vector<Complex> inverseD(n); // 1 / D, so that the loops multiply

    double largestDiagonal = 0;
    // Up-looking factorisation: row k of L from a sparse triangular solve along the tree.
    std::vector<Complex> y(n, Complex(0, 0));
    std::vector<int> pattern(n);
    std::fill(count.begin(), count.end(), 0);
    for (int k = 0; k < n; ++k) {
        int top = n;
        flag[k] = k;
        const int column = order[k];
        for (int p = ap[column]; p < ap[column + 1]; ++p) {
            int i = position[ai[p]];
            if (i > k) {
                continue;
            }
            y[i] += ax[p];
            int length = 0;
            for (; flag[i] != k; i = parent[i]) {
                pattern[length++] = i;
                flag[i] = k;
            }
            while (length > 0) {
                pattern[--top] = pattern[--length];
            }
        }
        Complex diagonal = y[k];
        y[k] = 0;
        largestDiagonal = std::max(largestDiagonal, std::abs(diagonal));
        if (!stopCheck.Count(n - top + 1)) {
            outcome.stopped = true;
            return outcome;
        }
        for (; top < n; ++top) {
            const int i = pattern[top];
            const Complex yi = y[i];
            y[i] = 0;
            const int end = lp[i] + count[i];
            if (!stopCheck.Count(count[i] + 1)) {
                outcome.stopped = true;
                return outcome;
            }
            for (int p = lp[i]; p < end; ++p) {
                y[li[p]] -= lx[p] * yi;
            }
            const Complex lki = yi * inverseD[i];
            diagonal -= lki * yi;
            li[end] = k;
            lx[end] = lki;
            ++count[i];
        }
        if (!(std::abs(diagonal) > kSmallPivot * largestDiagonal) ||
            !std::isfinite(diagonal.real()) || !std::isfinite(diagonal.imag())) {
            return outcome;
        }
        inverseD[k] = 1.0 / diagonal;
    }

    // L D L^T x = b in the pivot order.
    std::vector<Complex> x(n);
    for (int k = 0; k < n; ++k) {
        x[k] = rhs[order[k]];
    }
    for (int j = 0; j < n; ++j) {
        const Complex xj = x[j];
        for (int p = lp[j]; p < lp[j + 1]; ++p) {
            x[li[p]] -= lx[p] * xj;
        }
    }
    for (int j = 0; j < n; ++j) {
        x[j] *= inverseD[j];
    }
    for (int j = n - 1; j >= 0; --j) {
        Complex xj = x[j];
        for (int p = lp[j]; p < lp[j + 1]; ++p) {
            xj -= lx[p] * x[li[p]];
        }
        x[j] = xj;
    }
    std::vector<Complex> solution(n);
    for (int k = 0; k < n; ++k) {
        solution[order[k]] = x[k];
    }

    // The residual with the whole matrix: it also catches a matrix that is not symmetric.
    std::vector<Complex> residual(rhs.begin(), rhs.begin() + n);
    std::vector<double> rowSum(n, 0);
    for (int c = 0; c < n; ++c) {
        for (int p = ap[c]; p < ap[c + 1]; ++p) {
            residual[ai[p]] -= ax[p] * solution[c];
            rowSum[ai[p]] += std::abs(ax[p]);
        }
    }
    double residualNorm = 0;
    double matrixNorm = 0;
    double solutionNorm = 0;
    double rhsNorm = 0;
    for (int k = 0; k < n; ++k) {
        residualNorm = std::max(residualNorm, std::abs(residual[k]));
        matrixNorm = std::max(matrixNorm, rowSum[k]);
        solutionNorm = std::max(solutionNorm, std::abs(solution[k]));
        rhsNorm = std::max(rhsNorm, std::abs(rhs[k]));
    }
    if (!(residualNorm <= kBackwardError * (matrixNorm * solutionNorm + rhsNorm))) {
        return outcome;
    }
    outcome.solution = std::move(solution);
    return outcome;
}

} // namespace fem
