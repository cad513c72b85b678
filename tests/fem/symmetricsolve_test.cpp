// The direct solve: the symmetric L D L^T factorisation solves complex symmetric systems,
// refuses what it cannot factorise without pivoting, and the direct solver then still gives
// the right answer through its pivoting fallback.
#include "fem/directsolver.h"
#include "fem/problem.h"
#include "fem/symmetricsolve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using fem::Complex;
using fem::CscMatrix;
using Dense = std::vector<std::vector<Complex>>;

// The compressed column form of a dense matrix (zeros left out).
CscMatrix Compress(const Dense& a) {
    CscMatrix m;
    m.size = static_cast<int>(a.size());
    m.columnStart.push_back(0);
    for (int j = 0; j < m.size; ++j) {
        for (int i = 0; i < m.size; ++i) {
            if (a[i][j] != Complex(0, 0)) {
                m.rowIndex.push_back(i);
                m.values.push_back(a[i][j]);
            }
        }
        m.columnStart.push_back(static_cast<int>(m.rowIndex.size()));
    }
    return m;
}

std::vector<Complex> Multiply(const Dense& a, const std::vector<Complex>& x) {
    std::vector<Complex> y(a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < a.size(); ++j)
            y[i] += a[i][j] * x[j];
    return y;
}

double Distance(const std::vector<Complex>& a, const std::vector<Complex>& b) {
    double d = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        d = std::max(d, std::abs(a[i] - b[i]));
    return d;
}

const std::vector<Complex> kSolution = {{1, -2}, {0.5, 3}, {-4, 0.25}, {2, 2}};

// A complex symmetric (not Hermitian) matrix like the Helmholtz matrices with an absorbing
// layer: a real stiffness-like part and complex diagonal entries.
const Dense kSymmetric = {
    {{4, 0.5}, {-1, 0}, {0, 0}, {-1, 0.2}},
    {{-1, 0}, {4, -0.3}, {-1, 0.1}, {0, 0}},
    {{0, 0}, {-1, 0.1}, {4, 0.7}, {-1, 0}},
    {{-1, 0.2}, {0, 0}, {-1, 0}, {3, 1}},
};

struct RefusedCase {
    const char* what;
    Dense matrix;
};

const RefusedCase kRefused[] = {
    // The lower triangle differs from the upper one: an L D L^T of the upper triangle solves
    // another system, which the residual shows.
    {"not symmetric",
     {{{4, 0}, {1, 0}, {0, 0}}, {{3, 0}, {5, 0}, {1, 0}}, {{0, 0}, {2, 0}, {6, 0}}}},
    // Symmetric and regular, but its first pivot is zero in every symmetric order.
    {"zero pivot", {{{0, 0}, {1, 0}}, {{1, 0}, {0, 0}}}},
};

TEST(SymmetricSolve, SolvesAComplexSymmetricSystem) {
    const auto x = fem::SolveSymmetricLdlt(Compress(kSymmetric), Multiply(kSymmetric, kSolution));
    ASSERT_TRUE(x.has_value());
    EXPECT_LT(Distance(*x, kSolution), 1e-12);
}

TEST(SymmetricSolve, RefusesWhatNeedsPivotingAndTheDirectSolveStillSolvesIt) {
    for (const RefusedCase& c : kRefused) {
        std::vector<Complex> expected(kSolution.begin(), kSolution.begin() + c.matrix.size());
        const std::vector<Complex> rhs = Multiply(c.matrix, expected);
        EXPECT_FALSE(fem::SolveSymmetricLdlt(Compress(c.matrix), rhs).has_value()) << c.what;
        const auto x = fem::SolveDirect(Compress(c.matrix), rhs, [](double) { return true; });
        ASSERT_TRUE(x.has_value()) << c.what;
        EXPECT_LT(Distance(*x, expected), 1e-12) << c.what;
    }
}

TEST(SymmetricSolve, DirectSolveOfASingularMatrixIsAnError) {
    const Dense singular = {{{1, 0}, {2, 0}}, {{2, 0}, {4, 0}}};
    EXPECT_THROW(
        fem::SolveDirect(Compress(singular), {{1, 0}, {1, 0}}, [](double) { return true; }),
        fem::ScriptError);
}

} // namespace
