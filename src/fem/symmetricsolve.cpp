#include "fem/symmetricsolve.h"

#include <amd.h>
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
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

/// Supernodes of up to kRelaxedColumns[0] pivots are merged whatever their zeros; up to
/// kRelaxedColumns[1] and [2] pivots while less than kRelaxedZeros[0] and [1] of their stored
/// entries are zeros; beyond, while less than kRelaxedZeros[2].
constexpr int kRelaxedColumns[3] = {4, 16, 48};
constexpr double kRelaxedZeros[3] = {0.8, 0.1, 0.05};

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
        return m_keepGoing(std::min(1.0, m_done / m_total));
    }

private:
    const KeepGoing& m_keepGoing;
    double m_total;
    double m_done = 0;
    long long m_sinceCheck = 0;
    std::chrono::steady_clock::time_point m_lastAsk;
};

/// Uninitialised complex numbers for the factor and the update stack. The pages are touched
/// only as the factorisation fills them, so a stop early on has little to give back and nothing
/// is spent clearing gigabytes up front; they ask for transparent huge pages, so that filling
/// fresh memory costs one page fault per 2 MB instead of one per 4 kB (on a virtual machine a
/// fault can cost 10 microseconds). They come from the C library's heap, which keeps them for
/// the next solve.
class ComplexBuffer {
public:
    explicit ComplexBuffer(std::size_t count)
        : m_values(std::make_unique_for_overwrite<double[]>(2 * std::max<std::size_t>(1, count))) {
        constexpr std::uintptr_t kHugePage = std::uintptr_t{1} << 21;
        const auto begin = reinterpret_cast<std::uintptr_t>(m_values.get());
        const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
        const std::uintptr_t last = (begin + sizeof(Complex) * count) & ~(kHugePage - 1);
        if (last > first) {
            // Only a hint: small pages do as well.
            madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
        }
    }
    Complex* Data() const { return reinterpret_cast<Complex*>(m_values.get()); }

private:
    std::unique_ptr<double[]> m_values; // a complex number may be accessed as two doubles
};

/// y -= a x over length complex numbers (written out so that no call for the rare infinite
/// products of std::complex interrupts the loop).
inline void SubtractScaled(Complex* y, const Complex* x, Complex a, int length) {
    auto* yd = reinterpret_cast<double*>(y);
    const auto* xd = reinterpret_cast<const double*>(x);
    const double ar = a.real();
    const double ai = a.imag();
    for (int i = 0; i < length; ++i) {
        const double xr = xd[2 * i];
        const double xi = xd[2 * i + 1];
        yd[2 * i] -= ar * xr - ai * xi;
        yd[2 * i + 1] -= ar * xi + ai * xr;
    }
}

/// The same for two columns y0, y1 that share x: y0 -= a0 x, y1[1..] -= a1 x[1..] (y1 starts
/// one row further down). x is read once for both.
inline void SubtractScaledPair(Complex* y0, Complex* y1, const Complex* x, Complex a0, Complex a1,
                               int length) {
    auto* y0d = reinterpret_cast<double*>(y0);
    auto* y1d = reinterpret_cast<double*>(y1) - 2;
    const auto* xd = reinterpret_cast<const double*>(x);
    const double a0r = a0.real();
    const double a0i = a0.imag();
    const double a1r = a1.real();
    const double a1i = a1.imag();
    y0d[0] -= a0r * xd[0] - a0i * xd[1];
    y0d[1] -= a0r * xd[1] + a0i * xd[0];
    for (int i = 1; i < length; ++i) {
        const double xr = xd[2 * i];
        const double xi = xd[2 * i + 1];
        y0d[2 * i] -= a0r * xr - a0i * xi;
        y0d[2 * i + 1] -= a0r * xi + a0i * xr;
        y1d[2 * i] -= a1r * xr - a1i * xi;
        y1d[2 * i + 1] -= a1r * xi + a1i * xr;
    }
}

/// The structure of the factor: the pivot order, the supernodes (runs of pivots whose columns
/// of L share one pattern below them) and the rows of each.
struct SymbolicFactor {
    std::vector<int> order;      ///< pivot k is row and column order[k] of the matrix
    std::vector<int> position;   ///< the inverse of order
    std::vector<int> firstPivot; ///< supernode s holds pivots firstPivot[s] .. firstPivot[s+1]-1
    std::vector<int> rowStart;   ///< the rows of supernode s: rows[rowStart[s] .. rowStart[s+1])
    std::vector<int> rows;       ///< its own pivots first, then the rows below, ascending
    std::vector<int> childCount; ///< supernodes whose parent it is (they come just before it)
    std::vector<long long> valueStart; ///< each pivot's column of L: D, then L below it
    long long updateEntries = 0;       ///< the largest stack of update matrices
    int largestFront = 0;
    double operations = 0; ///< complex multiply-adds of the factorisation
};

/// The fill-reducing order (AMD, then a postorder of its elimination tree, which keeps the fill
/// and makes every supernode a run of pivots and every subtree a run of supernodes), the
/// supernodes and their rows. Nothing when AMD fails or the factor outgrows 32-bit positions.
std::optional<SymbolicFactor> AnalyseMatrix(const CscMatrix& matrix) {
    const int n = matrix.size;
    const std::vector<int>& ap = matrix.columnStart;
    const std::vector<int>& ai = matrix.rowIndex;
    std::vector<int> amdOrder(n);
    if (amd_order(n, ap.data(), ai.data(), amdOrder.data(), nullptr, nullptr) < AMD_OK) {
        return std::nullopt;
    }
    std::vector<int> amdPosition(n);
    for (int k = 0; k < n; ++k) {
        amdPosition[amdOrder[k]] = k;
    }
    // Elimination tree and column counts of L (below the diagonal), row by row.
    std::vector<int> amdParent(n, -1);
    std::vector<int> flag(n);
    std::vector<int> amdCount(n, 0);
    for (int k = 0; k < n; ++k) {
        flag[k] = k;
        const int column = amdOrder[k];
        for (int p = ap[column]; p < ap[column + 1]; ++p) {
            for (int i = amdPosition[ai[p]]; i < k && flag[i] != k; i = amdParent[i]) {
                if (amdParent[i] == -1) {
                    amdParent[i] = k;
                }
                ++amdCount[i];
                flag[i] = k;
            }
        }
    }
    // Postorder: children before their parent, each subtree contiguous.
    std::vector<int> firstChild(n, -1);
    std::vector<int> nextSibling(n, -1);
    for (int k = n - 1; k >= 0; --k) {
        if (amdParent[k] >= 0) {
            nextSibling[k] = firstChild[amdParent[k]];
            firstChild[amdParent[k]] = k;
        }
    }
    SymbolicFactor symbolic;
    symbolic.order.resize(n);
    symbolic.position.resize(n);
    std::vector<int> postPosition(n); // amd pivot -> postordered pivot
    {
        int next = 0;
        std::vector<int> stack;
        for (int root = 0; root < n; ++root) {
            if (amdParent[root] >= 0) {
                continue;
            }
            stack.push_back(root);
            while (!stack.empty()) {
                const int top = stack.back();
                if (firstChild[top] >= 0) {
                    const int child = firstChild[top];
                    firstChild[top] = nextSibling[child];
                    stack.push_back(child);
                } else {
                    stack.pop_back();
                    postPosition[top] = next++;
                }
            }
        }
    }
    std::vector<int> parent(n, -1);
    std::vector<int> count(n);
    for (int k = 0; k < n; ++k) {
        const int to = postPosition[k];
        symbolic.order[to] = amdOrder[k];
        parent[to] = amdParent[k] >= 0 ? postPosition[amdParent[k]] : -1;
        count[to] = amdCount[k];
    }
    for (int k = 0; k < n; ++k) {
        symbolic.position[symbolic.order[k]] = k;
    }

    // Supernodes: pivot k joins the supernode of k - 1 when it is its parent and the columns
    // of the supernode, given the pattern of column k below it, would be mostly entries of L
    // anyway (the explicit zeros cost less than running small fronts; as CHOLMOD relaxes its
    // supernodes).
    std::vector<int> supernodeOf(n);
    long long supernodeEntries = 0; // of L in the columns of the current supernode
    for (int k = 0; k < n; ++k) {
        bool joins = false;
        if (k > 0 && parent[k - 1] == k) {
            const long long columns = k - symbolic.firstPivot.back() + 1;
            const long long entries = supernodeEntries + count[k];
            const long long stored = columns * count[k] + columns * (columns - 1) / 2;
            const double zeros = stored > 0 ? 1 - static_cast<double>(entries) / stored : 0;
            joins = entries == stored || columns <= kRelaxedColumns[0] ||
                    (columns <= kRelaxedColumns[1] && zeros < kRelaxedZeros[0]) ||
                    (columns <= kRelaxedColumns[2] && zeros < kRelaxedZeros[1]) ||
                    zeros < kRelaxedZeros[2];
        }
        if (joins) {
            supernodeEntries += count[k];
        } else {
            symbolic.firstPivot.push_back(k);
            supernodeEntries = count[k];
        }
        supernodeOf[k] = static_cast<int>(symbolic.firstPivot.size()) - 1;
    }
    const int supernodes = static_cast<int>(symbolic.firstPivot.size());
    symbolic.firstPivot.push_back(n);

    // The rows of each supernode: its pivots, the matrix's rows below them and those of its
    // children's update matrices.
    symbolic.childCount.assign(supernodes, 0);
    symbolic.rowStart.assign(1, 0);
    symbolic.valueStart.assign(1, 0);
    std::vector<std::vector<int>> childrenOf(supernodes);
    std::fill(flag.begin(), flag.end(), -1);
    long long stackEntries = 0;
    std::vector<long long> stackSizes;
    for (int s = 0; s < supernodes; ++s) {
        const int first = symbolic.firstPivot[s];
        const int last = symbolic.firstPivot[s + 1] - 1;
        const std::size_t begin = symbolic.rows.size();
        for (int k = first; k <= last; ++k) {
            symbolic.rows.push_back(k);
            flag[k] = s;
        }
        const std::size_t below = symbolic.rows.size();
        for (int k = first; k <= last; ++k) {
            const int column = symbolic.order[k];
            for (int p = ap[column]; p < ap[column + 1]; ++p) {
                const int i = symbolic.position[ai[p]];
                if (i > last && flag[i] != s) {
                    flag[i] = s;
                    symbolic.rows.push_back(i);
                }
            }
        }
        for (const int child : childrenOf[s]) {
            const int childPivots = symbolic.firstPivot[child + 1] - symbolic.firstPivot[child];
            for (int r = symbolic.rowStart[child] + childPivots; r < symbolic.rowStart[child + 1];
                 ++r) {
                const int i = symbolic.rows[r];
                if (i > last && flag[i] != s) {
                    flag[i] = s;
                    symbolic.rows.push_back(i);
                }
            }
            // The child's update matrix leaves the stack.
            stackEntries -= stackSizes.back();
            stackSizes.pop_back();
        }
        std::sort(symbolic.rows.begin() + static_cast<std::ptrdiff_t>(below), symbolic.rows.end());
        symbolic.rowStart.push_back(static_cast<int>(symbolic.rows.size()));
        const int frontRows = static_cast<int>(symbolic.rows.size() - begin);
        symbolic.largestFront = std::max(symbolic.largestFront, frontRows);
        for (int k = first; k <= last; ++k) {
            const long long length = frontRows - (k - first);
            symbolic.valueStart.push_back(symbolic.valueStart.back() + length);
            symbolic.operations += 0.5 * length * (length - 1.0);
        }
        if (symbolic.valueStart.back() > std::numeric_limits<int>::max()) {
            return std::nullopt; // beyond 32-bit positions: the 64-bit LU takes over
        }
        const long long updateRows = frontRows - (last - first + 1);
        if (parent[last] >= 0) {
            const int parentSupernode = supernodeOf[parent[last]];
            childrenOf[parentSupernode].push_back(s);
            ++symbolic.childCount[parentSupernode];
            stackSizes.push_back(updateRows * (updateRows + 1) / 2);
            stackEntries += stackSizes.back();
            symbolic.updateEntries = std::max(symbolic.updateEntries, stackEntries);
        }
    }
    return symbolic;
}

/// Position of entry (row, column), row >= column, in a packed lower triangle of size rows
/// stored by columns.
inline long long PackedAt(long long size, long long row, long long column) {
    return column * size - column * (column - 1) / 2 + (row - column);
}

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

    const std::optional<SymbolicFactor> analysed = AnalyseMatrix(matrix);
    if (!analysed) {
        return outcome;
    }
    const SymbolicFactor& symbolic = *analysed;
    const std::vector<int>& order = symbolic.order;
    const std::vector<int>& position = symbolic.position;
    const int supernodes = static_cast<int>(symbolic.firstPivot.size()) - 1;

    double largestDiagonal = 0;
    for (int c = 0; c < n; ++c) {
        for (int p = ap[c]; p < ap[c + 1]; ++p) {
            if (ai[p] == c) {
                largestDiagonal = std::max(largestDiagonal, std::abs(ax[p]));
            }
        }
    }

    StopCheck stopCheck(keepGoing, symbolic.operations);
    // Each front is laid out where its pivots' columns of L go, so that they are factorised in
    // place; the room after the last column holds the largest front's update part.
    const ComplexBuffer factorValues(static_cast<std::size_t>(symbolic.valueStart[n]) +
                                     static_cast<std::size_t>(symbolic.largestFront) *
                                         (static_cast<std::size_t>(symbolic.largestFront) + 1) / 2);
    Complex* const lx = factorValues.Data();
    const ComplexBuffer stackValues(static_cast<std::size_t>(symbolic.updateEntries));
    Complex* const stack = stackValues.Data();
    std::vector<long long> stackStart{0}; // the update matrices on the stack
    std::vector<int> stackOwner;          // the supernode of each
    std::vector<Complex> inverseD(n);     // 1 / D, so that the loops multiply (D heads its column)
    std::vector<int> frontRow(n);         // a row's place in the current front
    std::vector<long long> columnAt;      // each front column's place in the front

    // Multifrontal: each supernode's front gathers its matrix entries and its children's update
    // matrices, eliminates its own pivots and leaves the update of the rows below on the stack.
    for (int s = 0; s < supernodes; ++s) {
        const int first = symbolic.firstPivot[s];
        const int pivots = symbolic.firstPivot[s + 1] - first;
        const int* rows = symbolic.rows.data() + symbolic.rowStart[s];
        const int size = symbolic.rowStart[s + 1] - symbolic.rowStart[s];
        columnAt.resize(size);
        for (int c = 0; c < size; ++c) {
            columnAt[c] = PackedAt(size, c, c);
            frontRow[rows[c]] = c;
        }
        Complex* const front = lx + symbolic.valueStart[first];
        std::fill(front, front + columnAt[size - 1] + 1, Complex(0, 0));
        for (int k = 0; k < pivots; ++k) {
            const int column = order[first + k];
            for (int p = ap[column]; p < ap[column + 1]; ++p) {
                const int i = position[ai[p]];
                if (i >= first + k) {
                    front[columnAt[k] + frontRow[i] - k] += ax[p];
                }
            }
        }
        for (int c = 0; c < symbolic.childCount[s]; ++c) {
            const int child = stackOwner.back();
            const Complex* update = stack + stackStart[stackStart.size() - 2];
            const int childPivots = symbolic.firstPivot[child + 1] - symbolic.firstPivot[child];
            const int* childRows = symbolic.rows.data() + symbolic.rowStart[child] + childPivots;
            const int updateSize =
                symbolic.rowStart[child + 1] - symbolic.rowStart[child] - childPivots;
            for (int b = 0; b < updateSize; ++b) {
                const int to = frontRow[childRows[b]];
                Complex* target = front + columnAt[to] - to;
                for (int a = b; a < updateSize; ++a) {
                    target[frontRow[childRows[a]]] += *update++;
                }
            }
            stackOwner.pop_back();
            stackStart.pop_back();
        }

        // Every column of the front receives the updates of the pivots left of it, two columns
        // at a time so that each pivot column is read once for both; a pivot column is then
        // scaled by its pivot, the others form the update matrix.
        const auto finish = [&](int j) {
            Complex* target = front + columnAt[j];
            const Complex diagonal = target[0];
            if (!(std::abs(diagonal) > kSmallPivot * largestDiagonal) ||
                !std::isfinite(diagonal.real()) || !std::isfinite(diagonal.imag())) {
                return false;
            }
            const Complex inverse = 1.0 / diagonal;
            inverseD[first + j] = inverse;
            for (int i = 1; i < size - j; ++i) {
                target[i] *= inverse;
            }
            return true;
        };
        for (int j = 0; j < size; j += 2) {
            Complex* target = front + columnAt[j];
            const int length = size - j;
            const int updates = std::min(j, pivots);
            if (!stopCheck.Count(2LL * updates * length + 1)) {
                outcome.stopped = true;
                return outcome;
            }
            if (j + 1 == size) {
                for (int t = 0; t < updates; ++t) {
                    const Complex* pivotColumn = front + columnAt[t] + (j - t);
                    SubtractScaled(target, pivotColumn, front[columnAt[t]] * pivotColumn[0],
                                   length);
                }
                if (j < pivots && !finish(j)) {
                    return outcome;
                }
                break;
            }
            Complex* next = front + columnAt[j + 1];
            for (int t = 0; t < updates; ++t) {
                const Complex* pivotColumn = front + columnAt[t] + (j - t);
                const Complex dt = front[columnAt[t]];
                SubtractScaledPair(target, next, pivotColumn, dt * pivotColumn[0],
                                   dt * pivotColumn[1], length);
            }
            if (j < pivots) {
                // Column j + 1 also takes the update of pivot j.
                if (!finish(j)) {
                    return outcome;
                }
                SubtractScaled(next, target + 1, target[0] * target[1], length - 1);
                if (j + 1 < pivots && !finish(j + 1)) {
                    return outcome;
                }
            }
        }
        if (size > pivots) {
            // The update matrix of the rows below goes onto the stack.
            Complex* update = stack + stackStart.back();
            for (int b = pivots; b < size; ++b) {
                const Complex* column = front + columnAt[b];
                update = std::copy(column, column + (size - b), update);
            }
            stackStart.push_back(update - stack);
            stackOwner.push_back(s);
        }
    }

    // L D L^T x = b in the pivot order.
    std::vector<Complex> x(n);
    for (int k = 0; k < n; ++k) {
        x[k] = rhs[order[k]];
    }
    for (int s = 0; s < supernodes; ++s) {
        const int first = symbolic.firstPivot[s];
        const int* rows = symbolic.rows.data() + symbolic.rowStart[s];
        const int size = symbolic.rowStart[s + 1] - symbolic.rowStart[s];
        for (int k = 0; k < symbolic.firstPivot[s + 1] - first; ++k) {
            const Complex xk = x[first + k];
            const Complex* column = lx + symbolic.valueStart[first + k];
            for (int i = 1; i < size - k; ++i) {
                x[rows[k + i]] -= column[i] * xk;
            }
        }
    }
    for (int j = 0; j < n; ++j) {
        x[j] *= inverseD[j];
    }
    for (int s = supernodes - 1; s >= 0; --s) {
        const int first = symbolic.firstPivot[s];
        const int* rows = symbolic.rows.data() + symbolic.rowStart[s];
        const int size = symbolic.rowStart[s + 1] - symbolic.rowStart[s];
        for (int k = symbolic.firstPivot[s + 1] - first - 1; k >= 0; --k) {
            Complex xk = x[first + k];
            const Complex* column = lx + symbolic.valueStart[first + k];
            for (int i = 1; i < size - k; ++i) {
                xk -= column[i] * x[rows[k + i]];
            }
            x[first + k] = xk;
        }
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
