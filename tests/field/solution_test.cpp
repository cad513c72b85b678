// The solution grid: interpolation to pixels, the real field in time, merging and maxima.

#include "field/experiment.h"
#include "field/solution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A 32 x 24 pixel field: nx = 6, ny = 5, with distinct values at every grid point.
class SolutionGrid : public ::testing::Test {
protected:
    // The grid is sized at one point per eight pixels plus two: 32 / 8 + 2 = 6 columns and 24 / 8
    // + 2 = 5 rows. The Merge test shows that the fourth argument adds up into m_dAmplitude.
    void SetUp() override {
        s.Init(32, 24, 2.5, 1.0, 1);
        for (int j = 0; j < s.m_nRows; ++j)
            for (int i = 0; i < s.m_nCols; ++i)
                At(i, j) =
                    CVector2(1.5 * i - 0.25 * j * j + 0.125, 0.75 * j - 0.5 * i + 0.3 * i * j);
    }
    // The grid is stored row by row, so point (4, 3) is element 3 * 6 + 4 = 22.
    CVector2& At(int i, int j) { return s.m_pGrid[static_cast<std::size_t>(j) * s.m_nCols + i]; }
    // The real field of grid point (i, j) at time t, written out independently.
    double Real(int i, int j, double t) {
        const double angle = -2 * 3.1415926535 * t * s.m_dFrequency;
        // This is the real part of (x + iy) times exp(-2 pi i f t), written as x cos(angle) - y
        // sin(angle).
        return At(i, j).x * std::cos(angle) - At(i, j).y * std::sin(angle);
    }
    Solution s;
};

TEST_F(SolutionGrid, InitSizesTheGridFromTheFieldInEighthsPlusTwo) {
    EXPECT_EQ(s.m_nCols, 6);
    EXPECT_EQ(s.m_nRows, 5);
    EXPECT_EQ(s.m_pGrid.size(), 30u);
    Solution odd;
    // The division truncates: 401 / 8 = 50, plus 2 is 52 columns, and 300 / 8 = 37, plus 2 is 39
    // rows.
    odd.Init(401, 300, 1, 1, 1);
    EXPECT_EQ(odd.m_nCols, 52);
    EXPECT_EQ(odd.m_nRows, 39);
}

TEST_F(SolutionGrid, GridPixelsGiveTheGridPointsRealFieldExactly) {
    // A grid step is eight pixels, so pixel (8i, 8j) lies exactly on grid point (i, j). The last
    // column and row are left out because they give zero.
    for (const double t : {0.0, 0.0371, 1.9})
        for (int j = 0; j + 1 < s.m_nRows; ++j)
            for (int i = 0; i + 1 < s.m_nCols; ++i)
                EXPECT_EQ(s.ValueAt(8 * i, 8 * j, t), Real(i, j, t)) << i << "," << j << " t " << t;
}

TEST_F(SolutionGrid, LastCellStillInterpolatesAndTheLastGridLineGivesZero) {
    // The last cell starts at pixel (32, 24), beyond the 32 x 24 field, yet it still interpolates
    // between points 4 and 5 in x and points 3 and 4 in y.
    const int lastCellX = 8 * (s.m_nCols - 2);
    const int lastCellY = 8 * (s.m_nRows - 2);
    const double t = 0.21;
    const double centre = (Real(4, 3, t) + Real(5, 3, t) + Real(4, 4, t) + Real(5, 4, t)) / 4;
    // Four pixels into the cell in both directions, every weight is one quarter, giving the plain
    // average of the four corners.
    EXPECT_DOUBLE_EQ(s.ValueAt(lastCellX + 4, lastCellY + 4, t), centre);
    // A quarter of the way along x and three quarters along y: weights 6*2, 2*2, 6*6, 2*6.
    const double weighted =
        (12 * Real(4, 3, t) + 4 * Real(5, 3, t) + 36 * Real(4, 4, t) + 12 * Real(5, 4, t)) / 64;
    EXPECT_NEAR(s.ValueAt(lastCellX + 2, lastCellY + 6, t), weighted, 1e-12);
    EXPECT_NE(s.ValueAt(lastCellX + 7, lastCellY + 7, t), 0.0);

    struct Outside {
        int px, py;
    };
    // Pixels on the last grid line (x = 40 or y = 32), at negative coordinates or far outside all
    // give 0.
    for (const Outside o : {Outside{8 * (s.m_nCols - 1), 0}, Outside{0, 8 * (s.m_nRows - 1)},
                            Outside{-1, 5}, Outside{5, -1}, Outside{1000, 3}, Outside{-8, -8}})
        EXPECT_EQ(s.ValueAt(o.px, o.py, t), 0.0) << o.px << "," << o.py;
}

TEST_F(SolutionGrid, TimeZeroIsTheRealPartAndAQuarterPeriodTheImaginaryPart) {
    for (int j = 0; j + 1 < s.m_nRows; ++j)
        for (int i = 0; i + 1 < s.m_nCols; ++i) {
            EXPECT_EQ(s.ValueAt(8 * i, 8 * j, 0.0), At(i, j).x);
            // exp(-2 pi i f t) at t = 1 / (4 f) is -i: the real part of u * (-i) is u.y.
            EXPECT_NEAR(s.ValueAt(8 * i, 8 * j, 1 / (4 * s.m_dFrequency)), At(i, j).y, 1e-9);
        }
}

TEST_F(SolutionGrid, RenderFirstAndAddMatchValueAtPixelByPixel) {
    const int cx = 40;
    const int cy = 30;
    const int x0 = -3; // partly outside the grid on every side
    const int y0 = -2;
    std::vector<double> first(cx * cy, 99.0);
    // Buffer element (r, k) holds pixel (x0 + k, y0 + r). RenderFirst must overwrite every value
    // of the 99.0 fill, zeros included.
    s.RenderFirst(cx, cy, x0, y0, first.data(), 0.3);
    std::vector<double> twice = first;
    // RenderAdd adds onto the buffer it is given, so rendering onto the first result doubles it.
    s.RenderAdd(cx, cy, x0, y0, twice.data(), 0.3);
    for (int r = 0; r < cy; ++r)
        for (int k = 0; k < cx; ++k) {
            const double expected = s.ValueAt(x0 + k, y0 + r, 0.3);
            EXPECT_EQ(first[r * cx + k], expected) << k << "," << r;
            EXPECT_EQ(twice[r * cx + k], expected + expected) << k << "," << r;
        }
}

TEST_F(SolutionGrid, MergedSolutionContributesNothing) {
    Solution other;
    other.Init(32, 24, 2.5, 0.5, 3);
    // Merge marks other as merged and adds its amplitude into s: 1.0 + 0.5 = 1.5.
    s.Merge(&other);
    EXPECT_TRUE(other.m_bMerged);
    EXPECT_EQ(other.ValueAt(8, 8, 0.0), 0.0);
    EXPECT_EQ(other.ComputeMax(), 0.0);
    std::vector<double> values(4, 7.0);
    // A merged solution leaves the buffer as it was, even with RenderFirst.
    other.RenderFirst(2, 2, 0, 0, values.data(), 0.0);
    other.RenderAdd(2, 2, 0, 0, values.data(), 0.0);
    EXPECT_EQ(values, std::vector<double>(4, 7.0));
    EXPECT_DOUBLE_EQ(s.m_dAmplitude, 1.5);
}

TEST(SolutionMax, LargestModulusWithAFloorOfHalfAPercentOfTheAmplitude) {
    struct Case {
        CVector2 value;
        double amplitude;
        double expected;
    };
    // The floor is 0.005 times the amplitude: 0.01 for amplitude 2. (3, -4) gives 5. (0.003,
    // 0.004) has length 0.005, below the floor, so the result is 0.01. (0.3, 0.4) gives 0.5.
    for (const Case c : {Case{{0, 0}, 2.0, 0.01}, Case{{3, -4}, 2.0, 5.0},
                         Case{{0.003, 0.004}, 2.0, 0.01}, Case{{0.3, 0.4}, 2.0, 0.5}}) {
        Solution s;
        s.Init(16, 16, 1, c.amplitude, 1);
        // A 16 x 16 field gives a 4 x 4 grid, so index 7 lies inside it.
        s.m_pGrid[7] = c.value;
        EXPECT_DOUBLE_EQ(s.ComputeMax(), c.expected);
        EXPECT_DOUBLE_EQ(s.m_dMax, c.expected);
    }
}

// Three sources: two of exactly the same frequency and one a hair away from it.
class Merging : public ::testing::Test {
protected:
    void SetUp() override {
        a = exp.AddSolution(2.0, 1.0, 1);
        // 1 + 1e-15 is a different double from 1, so b's frequency differs from 2.0 in its last
        // bits and b is not merged.
        b = exp.AddSolution(2.0 * (1 + 1e-15), 0.5, 3);
        c = exp.AddSolution(2.0, 0.25, 5);
        // The loop assumes all three grids have a's size, which holds because they belong to the
        // same experiment.
        for (std::size_t k = 0; k < a->m_pGrid.size(); ++k) {
            a->m_pGrid[k] = CVector2(1.0 + k, 0.5);
            b->m_pGrid[k] = CVector2(-0.25, 2.0 * k);
            c->m_pGrid[k] = CVector2(0.125 * k, -1.0);
        }
        originalA = a->m_pGrid;
        originalC = c->m_pGrid;
    }
    CWaveExperiment exp{24, 16, 1.0, 0, 0.0, 6};
    Solution* a = nullptr;
    Solution* b = nullptr;
    Solution* c = nullptr;
    std::vector<CVector2> originalA, originalC;
};

TEST_F(Merging, ExactlyEqualFrequenciesAddTheirGridsAndAmplitudes) {
    exp.FinishConstruct();
    EXPECT_FALSE(a->m_bMerged);
    EXPECT_FALSE(b->m_bMerged);
    EXPECT_TRUE(c->m_bMerged);
    // FinishConstruct merges c into a: amplitudes 1.0 + 0.25 = 1.25, and the grids are added point
    // by point.
    EXPECT_DOUBLE_EQ(a->m_dAmplitude, 1.25);
    EXPECT_DOUBLE_EQ(b->m_dAmplitude, 0.5);
    for (std::size_t k = 0; k < a->m_pGrid.size(); ++k)
        EXPECT_EQ(a->m_pGrid[k], originalA[k] + originalC[k]);
    // The total scale sums the maxima of the solutions that still draw.
    double maxA = 0;
    double maxB = 0;
    for (std::size_t k = 0; k < a->m_pGrid.size(); ++k) {
        maxA = std::max(maxA, a->m_pGrid[k].Length());
        maxB = std::max(maxB, b->m_pGrid[k].Length());
    }
    // c is merged and contributes nothing, so the total is a's maximum after the merge plus b's
    // maximum.
    EXPECT_DOUBLE_EQ(exp.Field()->TotalMax(), maxA + maxB);
}

TEST_F(Merging, SuperposedFieldIsTheSameBeforeAndAfterMerging) {
    const double t = 0.137;
    std::vector<double> before;
    for (int py = 0; py < 16; py += 3)
        for (int px = 0; px < 24; px += 5)
            before.push_back(exp.PixelValueAt(px, py, t));
    exp.FinishConstruct();
    std::size_t n = 0;
    // Merging only regroups the sum, so the superposed field at the sampled pixels agrees to
    // within rounding.
    for (int py = 0; py < 16; py += 3)
        for (int px = 0; px < 24; px += 5)
            EXPECT_NEAR(exp.PixelValueAt(px, py, t), before[n++], 1e-12);
}

} // namespace
