// The factorisation object: one analysis serves every matrix of its pattern, one factor many
// right-hand sides; each breakdown is reported as itself; the factor is the same whatever the
// number of threads.
#include "fem/symmetricsolve.h"
#include "grid_matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

using fem::Complex;
using fem::CscMatrix;
using fem::LdltAnalysis;
using fem::LdltFactor;
using fem::LdltStatus;
using fem::testing::GridMatrix;

// Computes y = A x over the column-compressed layout. Each stored entry p of column c adds
// values[p] * x[c] to row rowIndex[p]. Every stored entry is used as stored, so both triangles
// must be present for the full product.
std::vector<Complex> Multiply(const CscMatrix& a, const std::vector<Complex>& x) {
    std::vector<Complex> y(static_cast<std::size_t>(a.size));
    for (int c = 0; c < a.size; ++c)
        for (int p = a.columnStart[c]; p < a.columnStart[c + 1]; ++p)
            y[a.rowIndex[p]] += a.values[p] * x[c];
    return y;
}

// Returns sqrt(sum |a - b|^2 / sum |b|^2). The distance is measured relative to b, the expected
// values.
double RelativeDistance(const Complex* a, const Complex* b, int n) {
    double difference = 0;
    double size = 0;
    for (int i = 0; i < n; ++i) {
        difference += std::norm(a[i] - b[i]);
        size += std::norm(b[i]);
    }
    return std::sqrt(difference / size);
}

/// The grid matrix with other values on the same pattern: another frequency's matrix.
CscMatrix Retuned(CscMatrix m) {
    // Keeps columnStart and rowIndex and replaces only the values, so the analysis of the original
    // still matches. Diagonal entries become 3.6 + (0.4 + 1e-4 c) i, which differ per column.
    // Off-diagonal entries all become -1 + 0.05 i, so the matrix stays symmetric.
    for (int c = 0; c < m.size; ++c)
        for (int p = m.columnStart[c]; p < m.columnStart[c + 1]; ++p)
            m.values[p] = m.rowIndex[p] == c ? Complex(3.6, 0.4 + 1e-4 * c) : Complex(-1, 0.05);
    return m;
}

/// count right-hand sides of a known solution each, one after another.
std::vector<Complex> Solutions(int n, int count) {
    std::vector<Complex> x(static_cast<std::size_t>(n) * count);
    // The index k runs over all n * count entries, so every right-hand side gets different values.
    // For example, k = 0 gives (0, 1).
    for (std::size_t k = 0; k < x.size(); ++k)
        x[k] = Complex(std::sin(0.01 * k), std::cos(0.03 * k));
    return x;
}

TEST(LdltFactorisation, OneAnalysisFactorisesEveryMatrixOfItsPatternForManyRightHandSides) {
    // A 60 x 60 grid gives 3600 unknowns. The second matrix shares its pattern but not its values.
    const auto first = std::make_shared<const CscMatrix>(GridMatrix(60));
    const auto second = std::make_shared<const CscMatrix>(Retuned(*first));
    const int n = first->size;
    auto analysis = LdltAnalysis::Analyse(*first);
    ASSERT_TRUE(analysis.ok()) << fem::LdltStatusText(analysis.status);
    EXPECT_TRUE((*analysis.value)->Matches(*second));
    constexpr int kRightHandSides = 3;
    const std::vector<Complex> expected = Solutions(n, kRightHandSides);
    for (const auto& matrix : {first, second}) {
        auto factor = LdltFactor::Factor(*analysis.value, matrix);
        ASSERT_TRUE(factor.ok()) << fem::LdltStatusText(factor.status);
        EXPECT_EQ(factor.value->Analysis(), *analysis.value);
        std::vector<Complex> rhs;
        for (int r = 0; r < kRightHandSides; ++r) {
            // Right-hand side r is A times the r-th known solution. The blocks are appended one
            // after another into rhs of length 3n, which Solve takes together with the count.
            const std::vector<Complex> x(expected.begin() + r * n, expected.begin() + (r + 1) * n);
            const std::vector<Complex> b = Multiply(*matrix, x);
            rhs.insert(rhs.end(), b.begin(), b.end());
        }
        auto solved = factor.value->Solve(rhs, kRightHandSides);
        ASSERT_TRUE(solved.ok()) << fem::LdltStatusText(solved.status);
        ASSERT_EQ(solved.value->size(), expected.size());
        for (int r = 0; r < kRightHandSides; ++r)
            EXPECT_LT(RelativeDistance(solved.value->data() + r * n, expected.data() + r * n, n),
                      1e-12);
        // Factorises must tell apart two matrices of one pattern by their values, not only by
        // structure.
        EXPECT_TRUE(factor.value->Factorises(*matrix));
        EXPECT_FALSE(factor.value->Factorises(matrix == first ? *second : *first));
    }
}

struct BreakdownCase {
    const char* what;
    std::function<LdltStatus()> run;
    LdltStatus expected;
};

/// Analyses, factorises and solves matrix for a right-hand side of ones; the first status that
/// is not Done.
LdltStatus FirstBreakdown(const CscMatrix& matrix, const fem::LdltOptions& options = {}) {
    // Returns the status of the first stage that is not ok: analysis, then factorisation, then a
    // solve with a right-hand side of ones.
    auto analysis = LdltAnalysis::Analyse(matrix);
    if (!analysis.ok())
        return analysis.status;
    auto factor =
        LdltFactor::Factor(*analysis.value, std::make_shared<const CscMatrix>(matrix), options);
    if (!factor.ok())
        return factor.status;
    const std::vector<Complex> rhs(static_cast<std::size_t>(matrix.size), Complex(1, 0));
    return factor.value->Solve(rhs).status;
}

CscMatrix Dense(const std::vector<std::vector<Complex>>& a) {
    CscMatrix m;
    m.size = static_cast<int>(a.size());
    m.columnStart.push_back(0);
    // Stores the nonzeros column by column, with rows ascending. Zero entries are dropped, so the
    // pattern follows the values given.
    for (int j = 0; j < m.size; ++j) {
        for (int i = 0; i < m.size; ++i)
            if (a[i][j] != Complex(0, 0)) {
                m.rowIndex.push_back(i);
                m.values.push_back(a[i][j]);
            }
        m.columnStart.push_back(static_cast<int>(m.rowIndex.size()));
    }
    return m;
}

TEST(LdltFactorisation, ReportsEachBreakdownAsItself) {
    const BreakdownCase cases[] = {
        {"a row index beyond the matrix",
         [] {
             CscMatrix m = Dense({{{4, 0}, {1, 0}}, {{1, 0}, {4, 0}}});
             // Points the last stored entry at row 7 of a 2 x 2 matrix. The case expects the
             // analysis stage to report OrderingFailed.
             m.rowIndex.back() = 7;
             return FirstBreakdown(m);
         },
         LdltStatus::OrderingFailed},
        {"a matrix of another pattern",
         [] {
             const CscMatrix grid = GridMatrix(10);
             auto analysis = LdltAnalysis::Analyse(grid);
             // The analysis is of a 100-unknown grid and the matrix is a 121-unknown grid.
             // Factorising must refuse it as WrongPattern.
             return LdltFactor::Factor(*analysis.value,
                                       std::make_shared<const CscMatrix>(GridMatrix(11)))
                 .status;
         },
         LdltStatus::WrongPattern},
        {"a zero pivot in every symmetric order",
         [] {
             // For [[0,1],[1,0]], either order of the two unknowns puts a zero on the diagonal
             // first, hence TinyPivot.
             return FirstBreakdown(Dense({{{0, 0}, {1, 0}}, {{1, 0}, {0, 0}}}));
         },
         LdltStatus::TinyPivot},
        {"a lower triangle that differs from the upper one",
         [] {
             // The lower entries 3 and 2 differ from the upper entries 1 and 1. The case expects
             // no pivot failure, only ResidualTooLarge.
             return FirstBreakdown(Dense(
                 {{{4, 0}, {1, 0}, {0, 0}}, {{3, 0}, {5, 0}, {1, 0}}, {{0, 0}, {2, 0}, {6, 0}}}));
         },
         LdltStatus::ResidualTooLarge},
        {"a stop",
         [] {
             fem::LdltOptions options;
             // The callback refuses on every call, so the 90,000-unknown factorisation must end
             // with Stopped.
             options.keepGoing = [](double) { return false; };
             return FirstBreakdown(GridMatrix(300), options);
         },
         LdltStatus::Stopped},
    };
    for (const BreakdownCase& c : cases)
        EXPECT_EQ(c.run(), c.expected) << c.what;
}

TEST(LdltFactorisation, TheSolutionIsTheSameOnAnyNumberOfThreads) {
    // Large enough that subtrees and the top fronts' updates are shared out.
    const auto matrix = std::make_shared<const CscMatrix>(GridMatrix(200));
    auto analysis = LdltAnalysis::Analyse(*matrix);
    ASSERT_TRUE(analysis.ok());
    const std::vector<Complex> rhs = Multiply(*matrix, Solutions(matrix->size, 1));
    std::vector<Complex> single;
    // The one-thread solution is the reference. Two and three threads must match it exactly with
    // EXPECT_EQ, not within a tolerance.
    for (const int threads : {1, 2, 3}) {
        fem::LdltOptions options;
        options.threads = threads;
        auto factor = LdltFactor::Factor(*analysis.value, matrix, options);
        ASSERT_TRUE(factor.ok()) << threads << " threads";
        auto solved = factor.value->Solve(rhs);
        ASSERT_TRUE(solved.ok()) << threads << " threads";
        if (threads == 1)
            single = *solved.value;
        else
            EXPECT_EQ(*solved.value, single) << threads << " threads";
    }
}

} // namespace
