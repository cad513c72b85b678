#include "fem/symmetricsolve.h"

#include "base/vectorclones.h"
#include "base/workerpool.h"

#include <amd.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <thread>

namespace fem {

/// The tables of an analysis. Pivots are numbered in the factor's order; supernodes are runs of
/// pivots in postorder, so that every subtree is a run of supernodes ending at its root.
struct LdltSymbolic {
    int size = 0;
    std::vector<int> columnStart; ///< the analysed pattern, for LdltAnalysis::Matches
    std::vector<int> rowIndex;
    std::vector<int> order;      ///< pivot k is row and column order[k] of the matrix
    std::vector<int> position;   ///< the inverse of order
    std::vector<int> firstPivot; ///< supernode s holds pivots firstPivot[s] .. firstPivot[s+1]-1
    std::vector<int> rowStart;   ///< the rows of supernode s: rows[rowStart[s] .. rowStart[s+1])
    std::vector<int> rows;       ///< its own pivots first, then the rows below, ascending
    std::vector<int> childCount; ///< supernodes whose parent it is (they come just before it)
    std::vector<int> childStart; ///< the children of s: children[childStart[s] .. [s+1]), ascending
    std::vector<int> children;
    std::vector<int> subtreeFirst;         ///< the first supernode of the subtree rooted at s
    std::vector<double> frontOperations;   ///< complex multiply-adds of s's own front
    std::vector<double> subtreeOperations; ///< of the whole subtree rooted at s
    std::vector<long long> updateEntries;  ///< of s's update matrix (0 for a root)
    std::vector<long long> subtreeStack;   ///< the stack the subtree of s needs on its own
    std::vector<long long> valueStart;     ///< each pivot's column of L: D, then L below it
    long long stackEntries = 0;            ///< the largest stack of update matrices
    long long largestUpdate = 0;           ///< entries of the largest update matrix
    double operations = 0;                 ///< complex multiply-adds of the factorisation
};

/// The numbers of a factor: the columns of L, each as its real parts followed by its imaginary
/// parts (D at the head of both), and 1 / D.
struct LdltNumbers;

namespace {

/// A pivot smaller than this times the largest diagonal entry counts as a breakdown.
constexpr double kSmallPivot = 1e-10;

/// Largest normwise backward error |A x - b| / (|A| |x| + |b|) (infinity norms) accepted; a
/// pivoting LU reaches about 1e-15 on these systems.
constexpr double kBackwardError = 1e-10;

/// Operations of the factorisation between two looks at the clock (some 20 microseconds).
constexpr long long kOperationsPerClockCheck = 1 << 15;

/// How often keepGoing is asked.
constexpr std::chrono::milliseconds kKeepGoingInterval{10};

/// Supernodes of up to kRelaxedColumns[0] pivots are merged whatever their zeros; up to
/// kRelaxedColumns[1] and [2] pivots while less than kRelaxedZeros[0] and [1] of their stored
/// entries are zeros; beyond, while less than kRelaxedZeros[2].
constexpr int kRelaxedColumns[3] = {4, 16, 48};
constexpr double kRelaxedZeros[3] = {0.8, 0.1, 0.05};

/// Pivots eliminated together before the columns right of them are updated.
constexpr int kPanelPivots = 32;

/// A panel's update of the columns right of it is shared among the threads when it has at
/// least this many complex multiply-adds (some 50 microseconds of work).
constexpr double kSharedUpdateOperations = 1 << 17;
/// Parts a shared update is cut into per thread (the faster thread takes more).
constexpr int kPartsPerThread = 4;

/// A factorisation smaller than this many complex multiply-adds runs on one thread (a thread
/// costs more than it saves).
constexpr double kParallelOperations = 4e6;
/// At most this many threads.
constexpr int kMostThreads = 8;
/// Subtrees of the elimination tree are split until their work can be shared out within this
/// share of the mean per thread, but at most kMostSplits times.
constexpr double kSubtreeImbalance = 0.05;
constexpr int kMostSplits = 64;

/// Uninitialised doubles for the factor and the update stacks. The pages are touched only as
/// the factorisation fills them, so a stop early on has little to give back and nothing is
/// spent clearing gigabytes up front; they ask for transparent huge pages, so that filling
/// fresh memory costs one page fault per 2 MB instead of one per 4 kB (on a virtual machine a
/// fault can cost 10 microseconds). They come from the C library's heap, which keeps them for
/// the next solve.
class DoubleBuffer {
public:
    DoubleBuffer() = default;
    explicit DoubleBuffer(std::size_t count)
        : m_values(std::make_unique_for_overwrite<double[]>(std::max<std::size_t>(1, count))) {
        constexpr std::uintptr_t kHugePage = std::uintptr_t{1} << 21;
        const auto begin = reinterpret_cast<std::uintptr_t>(m_values.get());
        const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
        const std::uintptr_t last = (begin + sizeof(double) * count) & ~(kHugePage - 1);
        if (last > first) {
            // Only a hint: small pages do as well.
            madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
        }
    }
    double* Data() const { return m_values.get(); }

private:
    std::unique_ptr<double[]> m_values;
};

/// Position of entry (row, column), row >= column, in a packed lower triangle of size rows
/// stored by columns.
inline long long PackedAt(long long size, long long row, long long column) {
    return column * size - column * (column - 1) / 2 + (row - column);
}

/// The fill-reducing order (AMD, then a postorder of its elimination tree, which keeps the fill
/// and makes every supernode a run of pivots and every subtree a run of supernodes), the
/// supernodes, their rows and their subtrees.
LdltOutcome<std::unique_ptr<LdltSymbolic>> AnalyseMatrix(const CscMatrix& matrix) {
    LdltOutcome<std::unique_ptr<LdltSymbolic>> outcome;
    const int n = matrix.size;
    const std::vector<int>& ap = matrix.columnStart;
    const std::vector<int>& ai = matrix.rowIndex;
    std::vector<int> amdOrder(n);
    if (n > 0 && amd_order(n, ap.data(), ai.data(), amdOrder.data(), nullptr, nullptr) < AMD_OK) {
        outcome.status = LdltStatus::OrderingFailed;
        return outcome;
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
    auto symbolic = std::make_unique<LdltSymbolic>();
    symbolic->size = n;
    symbolic->columnStart = ap;
    symbolic->rowIndex = ai;
    symbolic->order.resize(n);
    symbolic->position.resize(n);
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
        symbolic->order[to] = amdOrder[k];
        parent[to] = amdParent[k] >= 0 ? postPosition[amdParent[k]] : -1;
        count[to] = amdCount[k];
    }
    for (int k = 0; k < n; ++k) {
        symbolic->position[symbolic->order[k]] = k;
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
            const long long columns = k - symbolic->firstPivot.back() + 1;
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
            symbolic->firstPivot.push_back(k);
            supernodeEntries = count[k];
        }
        supernodeOf[k] = static_cast<int>(symbolic->firstPivot.size()) - 1;
    }
    const int supernodes = static_cast<int>(symbolic->firstPivot.size());
    symbolic->firstPivot.push_back(n);

    // The rows of each supernode: its pivots, the matrix's rows below them and those of its
    // children's update matrices; the work and the stack of each subtree.
    symbolic->childCount.assign(supernodes, 0);
    symbolic->rowStart.assign(1, 0);
    symbolic->valueStart.assign(1, 0);
    symbolic->subtreeFirst.assign(supernodes, 0);
    symbolic->frontOperations.assign(supernodes, 0);
    symbolic->subtreeOperations.assign(supernodes, 0);
    symbolic->updateEntries.assign(supernodes, 0);
    symbolic->subtreeStack.assign(supernodes, 0);
    std::vector<std::vector<int>> childrenOf(supernodes);
    std::fill(flag.begin(), flag.end(), -1);
    long long stackEntries = 0;
    std::vector<long long> stackSizes;
    for (int s = 0; s < supernodes; ++s) {
        const int first = symbolic->firstPivot[s];
        const int last = symbolic->firstPivot[s + 1] - 1;
        const std::size_t begin = symbolic->rows.size();
        for (int k = first; k <= last; ++k) {
            symbolic->rows.push_back(k);
            flag[k] = s;
        }
        const std::size_t below = symbolic->rows.size();
        for (int k = first; k <= last; ++k) {
            const int column = symbolic->order[k];
            for (int p = ap[column]; p < ap[column + 1]; ++p) {
                const int i = symbolic->position[ai[p]];
                if (i > last && flag[i] != s) {
                    flag[i] = s;
                    symbolic->rows.push_back(i);
                }
            }
        }
        symbolic->subtreeFirst[s] = s;
        long long childStack = 0; // the children's update matrices on the stack so far
        for (const int child : childrenOf[s]) {
            const int childPivots = symbolic->firstPivot[child + 1] - symbolic->firstPivot[child];
            for (int r = symbolic->rowStart[child] + childPivots; r < symbolic->rowStart[child + 1];
                 ++r) {
                const int i = symbolic->rows[r];
                if (i > last && flag[i] != s) {
                    flag[i] = s;
                    symbolic->rows.push_back(i);
                }
            }
            symbolic->subtreeFirst[s] =
                std::min(symbolic->subtreeFirst[s], symbolic->subtreeFirst[child]);
            symbolic->subtreeOperations[s] += symbolic->subtreeOperations[child];
            symbolic->subtreeStack[s] =
                std::max(symbolic->subtreeStack[s], childStack + symbolic->subtreeStack[child]);
            childStack += symbolic->updateEntries[child];
            // The child's update matrix leaves the stack.
            stackEntries -= stackSizes.back();
            stackSizes.pop_back();
        }
        std::sort(symbolic->rows.begin() + static_cast<std::ptrdiff_t>(below),
                  symbolic->rows.end());
        symbolic->rowStart.push_back(static_cast<int>(symbolic->rows.size()));
        const int frontRows = static_cast<int>(symbolic->rows.size() - begin);
        for (int k = first; k <= last; ++k) {
            const long long length = frontRows - (k - first);
            symbolic->valueStart.push_back(symbolic->valueStart.back() + length);
            symbolic->frontOperations[s] += 0.5 * length * (length - 1.0);
        }
        symbolic->subtreeOperations[s] += symbolic->frontOperations[s];
        symbolic->operations += symbolic->frontOperations[s];
        if (symbolic->valueStart.back() > std::numeric_limits<int>::max()) {
            outcome.status = LdltStatus::TooLarge; // the 64-bit LU takes over
            return outcome;
        }
        const long long updateRows = frontRows - (last - first + 1);
        if (parent[last] >= 0) {
            const int parentSupernode = supernodeOf[parent[last]];
            childrenOf[parentSupernode].push_back(s);
            ++symbolic->childCount[parentSupernode];
            symbolic->updateEntries[s] = updateRows * (updateRows + 1) / 2;
            stackSizes.push_back(symbolic->updateEntries[s]);
            stackEntries += stackSizes.back();
            symbolic->stackEntries = std::max(symbolic->stackEntries, stackEntries);
            symbolic->largestUpdate = std::max(symbolic->largestUpdate, symbolic->updateEntries[s]);
        }
        symbolic->subtreeStack[s] = std::max(symbolic->subtreeStack[s], symbolic->updateEntries[s]);
    }
    symbolic->childStart.assign(1, 0);
    for (int s = 0; s < supernodes; ++s) {
        symbolic->children.insert(symbolic->children.end(), childrenOf[s].begin(),
                                  childrenOf[s].end());
        symbolic->childStart.push_back(static_cast<int>(symbolic->children.size()));
    }
    outcome.value = std::move(symbolic);
    return outcome;
}

/// One term of a column update: the column (real and imaginary parts, from the target's first
/// row on) and its multiplier.
struct UpdateTerm {
    const double* re;
    const double* im;
    double ar;
    double ai;
};

/// y -= a x for one term; the real and imaginary parts of y are kept apart.
inline void SubtractOne(double* __restrict yr, double* __restrict yi, const UpdateTerm& t,
                        int length) {
    const double* __restrict xr = t.re;
    const double* __restrict xi = t.im;
    const double ar = t.ar;
    const double ai = t.ai;
    for (int i = 0; i < length; ++i) {
        yr[i] = yr[i] - (ar * xr[i] - ai * xi[i]);
        yi[i] = yi[i] - (ar * xi[i] + ai * xr[i]);
    }
}

/// y -= a0 x0, then a1 x1, a2 x2 and a3 x3, with y loaded and stored once: the same operations
/// in the same order as four calls of SubtractOne.
inline void SubtractFour(double* __restrict yr, double* __restrict yi, const UpdateTerm* t,
                         int length) {
    const double* __restrict x0r = t[0].re;
    const double* __restrict x0i = t[0].im;
    const double* __restrict x1r = t[1].re;
    const double* __restrict x1i = t[1].im;
    const double* __restrict x2r = t[2].re;
    const double* __restrict x2i = t[2].im;
    const double* __restrict x3r = t[3].re;
    const double* __restrict x3i = t[3].im;
    const double a0r = t[0].ar, a0i = t[0].ai, a1r = t[1].ar, a1i = t[1].ai;
    const double a2r = t[2].ar, a2i = t[2].ai, a3r = t[3].ar, a3i = t[3].ai;
    for (int i = 0; i < length; ++i) {
        double r = yr[i];
        double m = yi[i];
        r = r - (a0r * x0r[i] - a0i * x0i[i]);
        m = m - (a0r * x0i[i] + a0i * x0r[i]);
        r = r - (a1r * x1r[i] - a1i * x1i[i]);
        m = m - (a1r * x1i[i] + a1i * x1r[i]);
        r = r - (a2r * x2r[i] - a2i * x2i[i]);
        m = m - (a2r * x2i[i] + a2i * x2r[i]);
        r = r - (a3r * x3r[i] - a3i * x3i[i]);
        m = m - (a3r * x3i[i] + a3i * x3r[i]);
        yr[i] = r;
        yi[i] = m;
    }
}

/// Applies the terms, in their order, to the column y (length entries).
KW_VECTOR_CLONES void SubtractTerms(double* yr, double* yi, const UpdateTerm* terms, int count,
                                    int length) {
    int t = 0;
    for (; t + 4 <= count; t += 4) {
        SubtractFour(yr, yi, terms + t, length);
    }
    for (; t < count; ++t) {
        SubtractOne(yr, yi, terms[t], length);
    }
}

/// y *= a over length entries.
KW_VECTOR_CLONES void ScaleColumn(double* __restrict yr, double* __restrict yi, Complex a,
                                  int length) {
    const double ar = a.real();
    const double ai = a.imag();
    for (int i = 0; i < length; ++i) {
        const double r = yr[i];
        const double m = yi[i];
        yr[i] = r * ar - m * ai;
        yi[i] = r * ai + m * ar;
    }
}

/// The sum of (re + i im) (lr + i li) over length entries, in four interleaved partial sums.
KW_VECTOR_CLONES Complex DotColumn(const double* __restrict re, const double* __restrict im,
                                   const double* __restrict lr, const double* __restrict li,
                                   int length) {
    double sumRe[4] = {0, 0, 0, 0};
    double sumIm[4] = {0, 0, 0, 0};
    int i = 0;
    for (; i + 4 <= length; i += 4) {
        for (int q = 0; q < 4; ++q) {
            sumRe[q] += re[i + q] * lr[i + q] - im[i + q] * li[i + q];
            sumIm[q] += re[i + q] * li[i + q] + im[i + q] * lr[i + q];
        }
    }
    for (; i < length; ++i) {
        sumRe[0] += re[i] * lr[i] - im[i] * li[i];
        sumIm[0] += re[i] * li[i] + im[i] * lr[i];
    }
    return {(sumRe[0] + sumRe[1]) + (sumRe[2] + sumRe[3]),
            (sumIm[0] + sumIm[1]) + (sumIm[2] + sumIm[3])};
}

/// A stack of update matrices in postorder, each packed by columns as the front keeps them.
class UpdateStack {
public:
    explicit UpdateStack(long long entries) : m_values(2 * static_cast<std::size_t>(entries)) {}

    /// Room for an update matrix of this many entries at the top; Push makes it part.
    double* Top() const { return m_values.Data() + m_start.back(); }
    void Push(int owner, long long entries) {
        m_start.push_back(m_start.back() + 2 * entries);
        m_owner.push_back(owner);
    }
    /// The top update matrix and its owner.
    const double* TopMatrix() const { return m_values.Data() + m_start[m_start.size() - 2]; }
    int TopOwner() const { return m_owner.back(); }
    void Pop() {
        m_start.pop_back();
        m_owner.pop_back();
    }

private:
    DoubleBuffer m_values;
    std::vector<long long> m_start{0}; // in doubles
    std::vector<int> m_owner;
};

/// What one thread needs to work on one front at a time.
struct FrontScratch {
    explicit FrontScratch(const LdltSymbolic& symbolic)
        : frontRow(static_cast<std::size_t>(symbolic.size)),
          update(2 * static_cast<std::size_t>(symbolic.largestUpdate)) {}
    std::vector<int> frontRow;   ///< a row's place in the current front
    std::vector<int> childRow;   ///< a child's update row's place in the current front
    std::vector<double*> column; ///< each front column's real parts; its imaginary parts follow
    DoubleBuffer update;         ///< the front's update part (the columns right of its pivots)
};

} // namespace

struct LdltNumbers {
    DoubleBuffer factor;
    std::vector<Complex> inverseD;
    double matrixNorm = 0; ///< the largest row sum of |a| of the matrix (for the residual test)
};

namespace {

/// One numeric factorisation: the fronts of the supernodes, on the calling thread and on a
/// team of helpers made for it (joined before it returns).
class Factoriser {
public:
    Factoriser(const LdltSymbolic& symbolic, const CscMatrix& matrix, const LdltOptions& options,
               LdltNumbers& numbers)
        : m_symbolic(symbolic), m_matrix(matrix), m_keepGoing(options.keepGoing),
          m_numbers(numbers), m_caller(std::this_thread::get_id()),
          m_lastAsk(std::chrono::steady_clock::now()) {
        for (int c = 0; c < matrix.size; ++c) {
            for (int p = matrix.columnStart[c]; p < matrix.columnStart[c + 1]; ++p) {
                if (matrix.rowIndex[p] == c) {
                    m_largestDiagonal = std::max(m_largestDiagonal, std::abs(matrix.values[p]));
                }
            }
        }
        int threads = options.team != nullptr ? options.team->Helpers() + 1
                      : options.threads > 0   ? options.threads
                                            : static_cast<int>(std::thread::hardware_concurrency());
        threads = std::clamp(threads, 1, kMostThreads);
        if (symbolic.operations < kParallelOperations) {
            threads = 1;
        }
        m_threads = threads;
        m_team = threads > 1 ? options.team : nullptr;
    }

    LdltStatus Run() {
        const LdltSymbolic& symbolic = m_symbolic;
        const int supernodes = static_cast<int>(symbolic.firstPivot.size()) - 1;
        if (m_threads == 1) {
            UpdateStack stack(symbolic.stackEntries);
            FrontScratch scratch(symbolic);
            for (int s = 0; s < supernodes; ++s) {
                if (!ProcessFront(s, stack, scratch)) {
                    break;
                }
            }
            return Status();
        }

        // Independent subtrees first, each on one thread with a stack of its own; then the
        // supernodes above them on the calling thread, which shares the large fronts' updates.
        std::optional<kw::WorkerPool> ownTeam;
        if (m_team == nullptr) {
            ownTeam.emplace(m_threads - 1);
            m_team = &*ownTeam;
        }
        kw::WorkerPool& team = *m_team;
        const std::vector<int> roots = ChooseSubtrees();
        std::vector<std::unique_ptr<UpdateStack>> stacks(roots.size());
        std::vector<int> taskOf(static_cast<std::size_t>(supernodes), -1);
        for (std::size_t t = 0; t < roots.size(); ++t) {
            for (int s = symbolic.subtreeFirst[roots[t]]; s <= roots[t]; ++s) {
                taskOf[s] = static_cast<int>(t);
            }
        }
        team.ForEach(
            static_cast<int>(roots.size()),
            [&](int t) {
                const int root = roots[static_cast<std::size_t>(t)];
                stacks[static_cast<std::size_t>(t)] =
                    std::make_unique<UpdateStack>(symbolic.subtreeStack[root]);
                FrontScratch scratch(symbolic);
                for (int s = symbolic.subtreeFirst[root]; s <= root; ++s) {
                    if (!ProcessFront(s, *stacks[static_cast<std::size_t>(t)], scratch)) {
                        return;
                    }
                }
            },
            [this] { Tick(0); });
        if (Status() != LdltStatus::Done) {
            return Status();
        }
        UpdateStack stack(symbolic.stackEntries);
        FrontScratch scratch(symbolic);
        for (int s = 0; s < supernodes; ++s) {
            const int task = taskOf[s];
            if (task < 0) {
                if (!ProcessFront(s, stack, scratch)) {
                    break;
                }
            } else if (roots[static_cast<std::size_t>(task)] == s &&
                       symbolic.updateEntries[s] > 0) {
                // The subtree's update matrix joins the others where its root would have put it.
                const long long entries = symbolic.updateEntries[s];
                const UpdateStack& own = *stacks[static_cast<std::size_t>(task)];
                std::memcpy(stack.Top(), own.TopMatrix(), 2 * sizeof(double) * entries);
                stack.Push(s, entries);
                stacks[static_cast<std::size_t>(task)].reset();
            }
        }
        return Status();
    }

private:
    LdltStatus Status() const { return static_cast<LdltStatus>(m_status.load()); }

    /// Records the first breakdown and stops every thread.
    void Fail(LdltStatus status) {
        int expected = static_cast<int>(LdltStatus::Done);
        m_status.compare_exchange_strong(expected, static_cast<int>(status));
    }

    /// Counts operations done; false once the factorisation is to end. On the calling thread
    /// it also asks keepGoing now and then.
    bool Tick(long long operations) {
        thread_local long long sinceCheck = 0;
        sinceCheck += operations;
        const bool onCaller = m_keepGoing && std::this_thread::get_id() == m_caller;
        if (sinceCheck >= kOperationsPerClockCheck) {
            m_done.fetch_add(sinceCheck, std::memory_order_relaxed);
            sinceCheck = 0;
            if (onCaller) {
                AskKeepGoing();
            }
        } else if (operations == 0 && onCaller) {
            // The caller waits for helpers: ask on the clock alone.
            AskKeepGoing();
        }
        return m_status.load(std::memory_order_relaxed) == static_cast<int>(LdltStatus::Done);
    }

    /// On the calling thread, at most every kKeepGoingInterval: asks keepGoing with the share
    /// of the work done, and stops the factorisation when it says no.
    void AskKeepGoing() {
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastAsk < kKeepGoingInterval) {
            return;
        }
        m_lastAsk = now;
        const double fraction = static_cast<double>(m_done.load(std::memory_order_relaxed)) /
                                std::max(1.0, m_symbolic.operations);
        if (!m_keepGoing(std::min(1.0, fraction))) {
            Fail(LdltStatus::Stopped);
        }
    }

    /// Disjoint subtrees for the threads: the roots of the forest, the largest split into its
    /// children until the subtrees can be shared out evenly (largest first, each to the least
    /// loaded thread). Largest first.
    std::vector<int> ChooseSubtrees() const {
        const LdltSymbolic& symbolic = m_symbolic;
        const int supernodes = static_cast<int>(symbolic.firstPivot.size()) - 1;
        std::vector<int> roots;
        {
            // A supernode is a root when no later one lists it as a child.
            std::vector<char> isChild(static_cast<std::size_t>(supernodes), 0);
            for (const int child : symbolic.children) {
                isChild[child] = 1;
            }
            for (int s = 0; s < supernodes; ++s) {
                if (!isChild[s]) {
                    roots.push_back(s);
                }
            }
        }
        const auto larger = [&](int a, int b) {
            return symbolic.subtreeOperations[a] > symbolic.subtreeOperations[b];
        };
        for (int split = 0; split < kMostSplits; ++split) {
            std::sort(roots.begin(), roots.end(), larger);
            std::vector<double> load(static_cast<std::size_t>(m_threads), 0);
            double total = 0;
            for (const int root : roots) {
                *std::min_element(load.begin(), load.end()) += symbolic.subtreeOperations[root];
                total += symbolic.subtreeOperations[root];
            }
            const double most = *std::max_element(load.begin(), load.end());
            if (static_cast<int>(roots.size()) >= m_threads &&
                most <= (1 + kSubtreeImbalance) * total / m_threads) {
                break;
            }
            const auto splittable = std::find_if(roots.begin(), roots.end(), [&](int root) {
                return symbolic.childStart[root + 1] > symbolic.childStart[root];
            });
            if (splittable == roots.end()) {
                break;
            }
            const int root = *splittable;
            roots.erase(splittable);
            roots.insert(roots.end(), symbolic.children.begin() + symbolic.childStart[root],
                         symbolic.children.begin() + symbolic.childStart[root + 1]);
        }
        std::sort(roots.begin(), roots.end(), larger);
        return roots;
    }

    /// Eliminates supernode s: gathers its matrix entries and its children's update matrices
    /// (from the top of stack) into its front, eliminates its pivots in place in the factor
    /// and leaves the update matrix of the rows below on the stack. False when the
    /// factorisation is to end.
    bool ProcessFront(int s, UpdateStack& stack, FrontScratch& scratch) {
        const LdltSymbolic& symbolic = m_symbolic;
        const int first = symbolic.firstPivot[s];
        const int pivots = symbolic.firstPivot[s + 1] - first;
        const int* rows = symbolic.rows.data() + symbolic.rowStart[s];
        const int size = symbolic.rowStart[s + 1] - symbolic.rowStart[s];
        double* const factor = m_numbers.factor.Data();

        // The front's columns: its pivots' columns of L in the factor, the rest in the scratch.
        std::vector<double*>& column = scratch.column;
        column.resize(static_cast<std::size_t>(size));
        double* const pivotPart = factor + 2 * symbolic.valueStart[first];
        const long long updateSize = size - pivots;
        for (int c = 0; c < size; ++c) {
            column[c] = c < pivots ? factor + 2 * symbolic.valueStart[first + c]
                                   : scratch.update.Data() +
                                         2 * PackedAt(updateSize, c - pivots, c - pivots);
            scratch.frontRow[rows[c]] = c;
        }
        std::fill(pivotPart, factor + 2 * symbolic.valueStart[first + pivots], 0.0);
        std::fill(scratch.update.Data(), scratch.update.Data() + updateSize * (updateSize + 1),
                  0.0);

        // The matrix's entries of the pivot columns.
        const std::vector<int>& ap = m_matrix.columnStart;
        const std::vector<int>& ai = m_matrix.rowIndex;
        const std::vector<Complex>& ax = m_matrix.values;
        for (int k = 0; k < pivots; ++k) {
            const int matrixColumn = symbolic.order[first + k];
            const int length = size - k;
            double* target = column[k];
            for (int p = ap[matrixColumn]; p < ap[matrixColumn + 1]; ++p) {
                const int i = symbolic.position[ai[p]];
                if (i >= first + k) {
                    const int at = scratch.frontRow[i] - k;
                    target[at] += ax[p].real();
                    target[length + at] += ax[p].imag();
                }
            }
        }
        // The children's update matrices, the last pushed first.
        for (int c = 0; c < symbolic.childCount[s]; ++c) {
            const int child = stack.TopOwner();
            const double* update = stack.TopMatrix();
            const int childPivots = symbolic.firstPivot[child + 1] - symbolic.firstPivot[child];
            const int* childRows = symbolic.rows.data() + symbolic.rowStart[child] + childPivots;
            const int childSize =
                symbolic.rowStart[child + 1] - symbolic.rowStart[child] - childPivots;
            scratch.childRow.resize(static_cast<std::size_t>(childSize));
            for (int a = 0; a < childSize; ++a) {
                scratch.childRow[a] = scratch.frontRow[childRows[a]];
            }
            for (int b = 0; b < childSize; ++b) {
                const int to = scratch.childRow[b];
                double* target = column[to];
                const int targetLength = size - to;
                const int length = childSize - b;
                const double* re = update;
                const double* im = update + length;
                for (int a = 0; a < length; ++a) {
                    const int at = scratch.childRow[b + a] - to;
                    target[at] += re[a];
                    target[targetLength + at] += im[a];
                }
                update += 2 * length;
            }
            stack.Pop();
        }

        // The pivots in panels: the columns of a panel take the updates of the pivots left of
        // them within it and are scaled by their pivots; then every column right of the panel
        // takes the panel's updates.
        for (int k0 = 0; k0 < pivots; k0 += kPanelPivots) {
            const int k1 = std::min(pivots, k0 + kPanelPivots);
            for (int j = k0; j < k1; ++j) {
                UpdateColumn(column.data(), size, j, k0, j);
                if (!Finish(column[j], size - j, first + j)) {
                    return false;
                }
            }
            if (!UpdateRightOf(column.data(), size, k0, k1)) {
                return false;
            }
        }
        if (updateSize > 0) {
            const long long entries = updateSize * (updateSize + 1) / 2;
            std::memcpy(stack.Top(), scratch.update.Data(), 2 * sizeof(double) * entries);
            stack.Push(s, entries);
        }
        return true;
    }

    /// Column j of a front of size rows takes the updates of pivots t0 .. t1 - 1.
    static void UpdateColumn(double* const* column, int size, int j, int t0, int t1) {
        UpdateTerm terms[kPanelPivots];
        const int length = size - j;
        for (int t = t0; t < t1; ++t) {
            const double* pivotColumn = column[t];
            const int pivotLength = size - t;
            const double dr = pivotColumn[0];
            const double di = pivotColumn[pivotLength];
            const double lr = pivotColumn[j - t];
            const double li = pivotColumn[pivotLength + j - t];
            terms[t - t0] = {pivotColumn + (j - t), pivotColumn + pivotLength + (j - t),
                             dr * lr - di * li, dr * li + di * lr};
        }
        SubtractTerms(column[j], column[j] + length, terms, t1 - t0, length);
    }

    /// Every column right of pivots k0 .. k1 - 1 takes their updates; shared among the team
    /// when it is large enough. False when the factorisation is to end.
    bool UpdateRightOf(double* const* column, int size, int k0, int k1) {
        const int firstColumn = k1;
        if (firstColumn >= size) {
            return Tick(0);
        }
        const long long rightRows = size - firstColumn;
        const double operations = static_cast<double>(k1 - k0) * rightRows * (rightRows + 1) / 2;
        if (m_team == nullptr || operations < kSharedUpdateOperations) {
            for (int j = firstColumn; j < size; ++j) {
                UpdateColumn(column, size, j, k0, k1);
                if (!Tick(static_cast<long long>(k1 - k0) * (size - j))) {
                    return false;
                }
            }
            return true;
        }
        // Parts of about equal work: column j has size - j rows.
        const int parts = std::min<int>(kPartsPerThread * m_threads, static_cast<int>(rightRows));
        std::vector<int> bound(static_cast<std::size_t>(parts) + 1, size);
        bound[0] = firstColumn;
        {
            const double perPart = static_cast<double>(rightRows) * (rightRows + 1) / 2 / parts;
            double sum = 0;
            int part = 1;
            for (int j = firstColumn; j < size && part < parts; ++j) {
                sum += size - j;
                if (sum >= perPart * part) {
                    bound[static_cast<std::size_t>(part++)] = j + 1;
                }
            }
        }
        m_team->ForEach(
            parts,
            [&](int part) {
                for (int j = bound[part]; j < bound[part + 1]; ++j) {
                    UpdateColumn(column, size, j, k0, k1);
                    if (!Tick(static_cast<long long>(k1 - k0) * (size - j))) {
                        return;
                    }
                }
            },
            [this] { Tick(0); });
        return Status() == LdltStatus::Done;
    }

    /// Scales pivot column k (length entries, D at its head) by 1 / D. False on a tiny pivot.
    bool Finish(double* pivotColumn, int length, int k) {
        const Complex diagonal(pivotColumn[0], pivotColumn[length]);
        if (!(std::abs(diagonal) > kSmallPivot * m_largestDiagonal) ||
            !std::isfinite(diagonal.real()) || !std::isfinite(diagonal.imag())) {
            Fail(LdltStatus::TinyPivot);
            return false;
        }
        const Complex inverse = 1.0 / diagonal;
        m_numbers.inverseD[k] = inverse;
        ScaleColumn(pivotColumn + 1, pivotColumn + length + 1, inverse, length - 1);
        return true;
    }

    const LdltSymbolic& m_symbolic;
    const CscMatrix& m_matrix;
    const KeepGoing& m_keepGoing;
    LdltNumbers& m_numbers;
    double m_largestDiagonal = 0;
    int m_threads = 1;
    kw::WorkerPool* m_team = nullptr; // not owned; shares the work of Run when there are threads
    std::thread::id m_caller;
    std::chrono::steady_clock::time_point m_lastAsk; // the caller's alone
    std::atomic<long long> m_done{0};
    std::atomic<int> m_status{static_cast<int>(LdltStatus::Done)};
};

/// |z| without hypot's care for values near the overflow limit, which these never reach.
inline double Magnitude(Complex z) {
    return std::sqrt(z.real() * z.real() + z.imag() * z.imag());
}

/// The largest row sum of |a| (the infinity norm) of matrix.
double InfinityNorm(const CscMatrix& matrix) {
    std::vector<double> rowSum(static_cast<std::size_t>(matrix.size), 0);
    for (int c = 0; c < matrix.size; ++c) {
        for (int p = matrix.columnStart[c]; p < matrix.columnStart[c + 1]; ++p) {
            rowSum[matrix.rowIndex[p]] += Magnitude(matrix.values[p]);
        }
    }
    return rowSum.empty() ? 0 : *std::max_element(rowSum.begin(), rowSum.end());
}

/// The normwise backward error test |A x - b| <= kBackwardError (|A| |x| + |b|) (infinity
/// norms, |A| given) with the whole matrix: it also catches a matrix that is not symmetric.
bool SmallResidual(const CscMatrix& matrix, double matrixNorm, const Complex* solution,
                   const Complex* rhs) {
    const int n = matrix.size;
    const std::vector<int>& ap = matrix.columnStart;
    const std::vector<int>& ai = matrix.rowIndex;
    const std::vector<Complex>& ax = matrix.values;
    std::vector<Complex> residual(rhs, rhs + n);
    for (int c = 0; c < n; ++c) {
        const Complex x = solution[c];
        for (int p = ap[c]; p < ap[c + 1]; ++p) {
            const Complex a = ax[p];
            residual[ai[p]] -= Complex(a.real() * x.real() - a.imag() * x.imag(),
                                       a.real() * x.imag() + a.imag() * x.real());
        }
    }
    // Squared magnitudes: one square root per norm.
    double residualNorm = 0;
    double solutionNorm = 0;
    double rhsNorm = 0;
    for (int k = 0; k < n; ++k) {
        residualNorm = std::max(residualNorm, std::norm(residual[k]));
        solutionNorm = std::max(solutionNorm, std::norm(solution[k]));
        rhsNorm = std::max(rhsNorm, std::norm(rhs[k]));
    }
    return std::sqrt(residualNorm) <=
           kBackwardError * (matrixNorm * std::sqrt(solutionNorm) + std::sqrt(rhsNorm));
}

/// The forward substitution of one supernode's columns on its rows of x (gathered, dense):
/// column k's multiples of x[k] leave the rows below it.
KW_VECTOR_CLONES void ForwardColumns(const double* factor, const long long* valueStart, int pivots,
                                     int size, double* __restrict xr, double* __restrict xi) {
    for (int k = 0; k < pivots; ++k) {
        const double* re = factor + 2 * valueStart[k];
        const int length = size - k;
        const double* im = re + length;
        const double ar = xr[k];
        const double ai = xi[k];
        double* __restrict yr = xr + k;
        double* __restrict yi = xi + k;
        for (int i = 1; i < length; ++i) {
            yr[i] = yr[i] - (ar * re[i] - ai * im[i]);
            yi[i] = yi[i] - (ar * im[i] + ai * re[i]);
        }
    }
}

/// The backward substitution of one supernode's columns: x[k] less column k's products with the
/// rows below it, last column first.
KW_VECTOR_CLONES void BackwardColumns(const double* factor, const long long* valueStart, int pivots,
                                      int size, double* __restrict xr, double* __restrict xi) {
    for (int k = pivots - 1; k >= 0; --k) {
        const double* re = factor + 2 * valueStart[k];
        const int length = size - k;
        const Complex dot = DotColumn(re + 1, re + length + 1, xr + k + 1, xi + k + 1, length - 1);
        xr[k] -= dot.real();
        xi[k] -= dot.imag();
    }
}

} // namespace

const char* LdltStatusText(LdltStatus status) {
    switch (status) {
    case LdltStatus::Done:
        return "done";
    case LdltStatus::Stopped:
        return "stopped";
    case LdltStatus::OrderingFailed:
        return "the fill-reducing ordering failed";
    case LdltStatus::TooLarge:
        return "the factor is too large for 32-bit positions";
    case LdltStatus::WrongPattern:
        return "the matrix does not have the analysed pattern";
    case LdltStatus::TinyPivot:
        return "a pivot is zero or tiny";
    case LdltStatus::ResidualTooLarge:
        return "the solution's residual is too large";
    }
    return "unknown";
}

LdltAnalysis::LdltAnalysis(std::unique_ptr<const LdltSymbolic> symbolic)
    : m_symbolic(std::move(symbolic)) {}
LdltAnalysis::~LdltAnalysis() = default;

LdltOutcome<std::shared_ptr<const LdltAnalysis>> LdltAnalysis::Analyse(const CscMatrix& matrix) {
    LdltOutcome<std::shared_ptr<const LdltAnalysis>> outcome;
    LdltOutcome<std::unique_ptr<LdltSymbolic>> symbolic = AnalyseMatrix(matrix);
    outcome.status = symbolic.status;
    if (symbolic.ok()) {
        outcome.value = std::make_shared<const LdltAnalysis>(std::move(*symbolic.value));
    }
    return outcome;
}

int LdltAnalysis::Size() const {
    return m_symbolic->size;
}

bool LdltAnalysis::Matches(const CscMatrix& matrix) const {
    return matrix.size == m_symbolic->size && matrix.columnStart == m_symbolic->columnStart &&
           matrix.rowIndex == m_symbolic->rowIndex;
}

double LdltAnalysis::Operations() const {
    return m_symbolic->operations;
}

long long LdltAnalysis::FactorEntries() const {
    return m_symbolic->valueStart.back();
}

int LdltAnalysis::SupernodeCount() const {
    return static_cast<int>(m_symbolic->firstPivot.size()) - 1;
}

LdltFactor::LdltFactor(std::shared_ptr<const LdltAnalysis> analysis,
                       std::shared_ptr<const CscMatrix> matrix,
                       std::unique_ptr<LdltNumbers> numbers)
    : m_analysis(std::move(analysis)), m_matrix(std::move(matrix)), m_numbers(std::move(numbers)) {}
LdltFactor::LdltFactor(LdltFactor&&) noexcept = default;
LdltFactor& LdltFactor::operator=(LdltFactor&&) noexcept = default;
LdltFactor::~LdltFactor() = default;

LdltOutcome<LdltFactor> LdltFactor::Factor(std::shared_ptr<const LdltAnalysis> analysis,
                                           std::shared_ptr<const CscMatrix> matrix,
                                           const LdltOptions& options) {
    LdltOutcome<LdltFactor> outcome;
    if (!analysis || !matrix || !analysis->Matches(*matrix)) {
        outcome.status = LdltStatus::WrongPattern;
        return outcome;
    }
    const LdltSymbolic& symbolic = analysis->Symbolic();
    auto numbers = std::make_unique<LdltNumbers>();
    numbers->factor = DoubleBuffer(2 * static_cast<std::size_t>(symbolic.valueStart.back()));
    numbers->inverseD.resize(static_cast<std::size_t>(symbolic.size));
    outcome.status = Factoriser(symbolic, *matrix, options, *numbers).Run();
    numbers->matrixNorm = InfinityNorm(*matrix);
    if (outcome.ok()) {
        outcome.value.emplace(
            LdltFactor(std::move(analysis), std::move(matrix), std::move(numbers)));
    }
    return outcome;
}

const std::shared_ptr<const LdltAnalysis>& LdltFactor::Analysis() const {
    return m_analysis;
}

const CscMatrix& LdltFactor::Matrix() const {
    return *m_matrix;
}

const std::shared_ptr<const CscMatrix>& LdltFactor::SharedMatrix() const {
    return m_matrix;
}

bool LdltFactor::Factorises(const CscMatrix& matrix) const {
    return &matrix == m_matrix.get() ||
           (m_analysis->Matches(matrix) && matrix.values == m_matrix->values);
}

LdltOutcome<std::vector<Complex>> LdltFactor::Solve(std::span<const Complex> rhs, int count) const {
    LdltOutcome<std::vector<Complex>> outcome;
    const LdltSymbolic& symbolic = m_analysis->Symbolic();
    const int n = symbolic.size;
    const int supernodes = static_cast<int>(symbolic.firstPivot.size()) - 1;
    const double* const factor = m_numbers->factor.Data();
    const std::vector<int>& order = symbolic.order;
    std::vector<Complex> solutions(static_cast<std::size_t>(n) * std::max(0, count));
    // x in the pivot order, real and imaginary parts apart; a supernode's pivots are a run of
    // it, its rows below them are gathered into the room after the run's copy in local.
    std::vector<double> xr(static_cast<std::size_t>(n));
    std::vector<double> xi(static_cast<std::size_t>(n));
    std::vector<double> localRe;
    std::vector<double> localIm;
    const auto solveSupernodes = [&](bool forward) {
        for (int step = 0; step < supernodes; ++step) {
            const int s = forward ? step : supernodes - 1 - step;
            const int first = symbolic.firstPivot[s];
            const int pivots = symbolic.firstPivot[s + 1] - first;
            const int* rows = symbolic.rows.data() + symbolic.rowStart[s];
            const int size = symbolic.rowStart[s + 1] - symbolic.rowStart[s];
            if (localRe.size() < static_cast<std::size_t>(size)) {
                localRe.resize(static_cast<std::size_t>(size));
                localIm.resize(static_cast<std::size_t>(size));
            }
            std::copy_n(xr.data() + first, pivots, localRe.data());
            std::copy_n(xi.data() + first, pivots, localIm.data());
            for (int c = pivots; c < size; ++c) {
                localRe[c] = xr[rows[c]];
                localIm[c] = xi[rows[c]];
            }
            const long long* valueStart = symbolic.valueStart.data() + first;
            if (forward) {
                ForwardColumns(factor, valueStart, pivots, size, localRe.data(), localIm.data());
                for (int c = pivots; c < size; ++c) {
                    xr[rows[c]] = localRe[c];
                    xi[rows[c]] = localIm[c];
                }
            } else {
                BackwardColumns(factor, valueStart, pivots, size, localRe.data(), localIm.data());
            }
            std::copy_n(localRe.data(), pivots, xr.data() + first);
            std::copy_n(localIm.data(), pivots, xi.data() + first);
        }
    };
    for (int r = 0; r < count; ++r) {
        const Complex* b = rhs.data() + static_cast<std::size_t>(r) * n;
        // L D L^T x = b in the pivot order.
        for (int k = 0; k < n; ++k) {
            xr[k] = b[order[k]].real();
            xi[k] = b[order[k]].imag();
        }
        solveSupernodes(true);
        for (int j = 0; j < n; ++j) {
            const Complex d = m_numbers->inverseD[j];
            const double re = xr[j];
            xr[j] = re * d.real() - xi[j] * d.imag();
            xi[j] = re * d.imag() + xi[j] * d.real();
        }
        solveSupernodes(false);
        Complex* solution = solutions.data() + static_cast<std::size_t>(r) * n;
        for (int k = 0; k < n; ++k) {
            solution[order[k]] = Complex(xr[k], xi[k]);
        }
        if (!SmallResidual(*m_matrix, m_numbers->matrixNorm, solution, b)) {
            outcome.status = LdltStatus::ResidualTooLarge;
            return outcome;
        }
    }
    outcome.value = std::move(solutions);
    return outcome;
}

std::optional<std::vector<Complex>> SolveSymmetricLdlt(const CscMatrix& matrix,
                                                       const std::vector<Complex>& rhs) {
    return SolveSymmetricLdlt(matrix, rhs, KeepGoing()).solution;
}

SymmetricOutcome SolveSymmetricLdlt(const CscMatrix& matrix, const std::vector<Complex>& rhs,
                                    const KeepGoing& keepGoing) {
    SymmetricOutcome outcome;
    if (matrix.size == 0) {
        outcome.solution.emplace();
        return outcome;
    }
    auto analysis = LdltAnalysis::Analyse(matrix);
    if (!analysis.ok()) {
        outcome.status = analysis.status;
        return outcome;
    }
    // The matrix is only borrowed for the factor's lifetime here.
    const std::shared_ptr<const CscMatrix> borrowed(&matrix, [](const CscMatrix*) {});
    LdltOptions options;
    options.keepGoing = keepGoing;
    auto factor = LdltFactor::Factor(std::move(*analysis.value), borrowed, options);
    if (!factor.ok()) {
        outcome.status = factor.status;
        outcome.stopped = factor.status == LdltStatus::Stopped;
        return outcome;
    }
    auto solution = factor.value->Solve(rhs);
    outcome.status = solution.status;
    if (solution.ok()) {
        outcome.solution = std::move(solution.value);
    }
    return outcome;
}

} // namespace fem
