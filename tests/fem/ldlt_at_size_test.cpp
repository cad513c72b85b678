// The symmetric L D L^T against KLU's pivoting LU on real Helmholtz systems of about 10,000 and
// 100,000 unknowns: a point source in the middle of the default Workbench (4 x 3 m, lambda
// 0.5 m, absorbing layer), meshed and assembled by the engine. Both must solve the system to a
// small residual and agree with each other. The times are printed; the benchmarks give the
// real figures.

#include "fem/assembly.h"
#include "fem/directsolver.h"
#include "fem/femhost.h"
#include "fem/symmetricsolve.h"

#include "curves.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <numbers>
#include <optional>
#include <vector>

namespace fem {
namespace {

using testing::Line;

/// The system of a point source at (2, 1.5) on the 4 x 3 m Workbench at lambda 0.5 m, with the
/// elements scaled by sizeFactor.
LinearSystem PointSourceSystem(int accuracy, double sizeFactor) {
    const double k = 2 * std::numbers::pi / 0.5;
    FemHost host;
    const std::vector<Point> corners{{0, 0}, {4, 0}, {4, 3}, {0, 3}};
    for (int i = 0; i < 4; ++i) {
        host.AddCurve(Line(1, corners[i], corners[(i + 1) % 4]));
    }
    BoundaryCurve source;
    source.label = 2;
    source.points = {{2, 1.5}, {2, 1.5}};
    source.statement = "polygon(2,'sphere.dta')";
    host.AddCurve(source);
    EXPECT_TRUE(host.BuildMesh(6000).ok());
    host.SetAccuracyLevel(accuracy);
    std::optional<LinearSystem> system;
    FemTuning tuning;
    tuning.sizeFactor = sizeFactor;
    tuning.inspectSystem = [&system](const LinearSystem& assembled) { system = assembled; };
    host.SetTuning(tuning);

    SolveRequest request;
    request.reaction = [k](std::span<const Point>, std::span<Complex> out) {
        std::fill(out.begin(), out.end(), Complex(k * k, 0));
    };
    BoundaryCondition outer;
    outer.label = 1;
    outer.kind = BoundaryCondition::Kind::Absorbing;
    outer.coefficient = Complex(0, k);
    BoundaryCondition emitter;
    emitter.label = 2;
    emitter.kind = BoundaryCondition::Kind::Dirichlet;
    emitter.value = [](std::span<const Point>, std::span<Complex> out) {
        std::fill(out.begin(), out.end(), Complex(1, 0));
    };
    request.conditions = {outer, emitter};
    // Only the assembly is wanted: stopping at the solve's first report keeps the test short.
    EXPECT_TRUE(host.Solve(request, [](int, int stage) { return stage == 0; }).cancelled());
    return system ? std::move(*system) : LinearSystem{};
}

double Norm(const std::vector<Complex>& v) {
    double sum = 0;
    for (const Complex& value : v) {
        sum += std::norm(value);
    }
    return std::sqrt(sum);
}

/// ||A x - b|| / ||b|| (2-norms).
double RelativeResidual(const CscMatrix& a, const std::vector<Complex>& x,
                        const std::vector<Complex>& b) {
    std::vector<Complex> residual(b);
    for (int c = 0; c < a.size; ++c) {
        for (int p = a.columnStart[c]; p < a.columnStart[c + 1]; ++p) {
            residual[a.rowIndex[p]] -= a.values[p] * x[c];
        }
    }
    return Norm(residual) / Norm(b);
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct SizeCase {
    const char* what;
    int accuracy;
    double sizeFactor;
    int minUnknowns;
    int maxUnknowns;
};

TEST(LdltAtSize, AgreesWithKluOnPointSourceSystems) {
    const SizeCase cases[] = {
        {"about 10,000 unknowns", 1, 0.66, 8000, 12500},
        {"about 100,000 unknowns", 2, 0.25, 80000, 125000},
    };
    for (const SizeCase& c : cases) {
        const LinearSystem system = PointSourceSystem(c.accuracy, c.sizeFactor);
        const int n = system.matrix.size;
        EXPECT_GE(n, c.minUnknowns) << c.what;
        EXPECT_LE(n, c.maxUnknowns) << c.what;
        ASSERT_GT(n, 0) << c.what;
        ASSERT_GT(Norm(system.rhs), 0) << c.what;

        auto start = std::chrono::steady_clock::now();
        const std::optional<std::vector<Complex>> ldlt =
            SolveSymmetricLdlt(system.matrix, system.rhs);
        const double ldltSeconds = Seconds(start);
        ASSERT_TRUE(ldlt.has_value()) << c.what << ": the L D L^T broke down";

        start = std::chrono::steady_clock::now();
        const std::vector<Complex> klu = SolveKlu(system.matrix, system.rhs).value();
        const double kluSeconds = Seconds(start);

        const double ldltResidual = RelativeResidual(system.matrix, *ldlt, system.rhs);
        const double kluResidual = RelativeResidual(system.matrix, klu, system.rhs);
        std::vector<Complex> difference(*ldlt);
        for (std::size_t i = 0; i < difference.size(); ++i) {
            difference[i] -= klu[i];
        }
        const double disagreement = Norm(difference) / Norm(klu);
        std::cout << c.what << ": " << n << " unknowns; L D L^T " << ldltSeconds << " s, residual "
                  << ldltResidual << "; KLU " << kluSeconds << " s, residual " << kluResidual
                  << "; relative difference " << disagreement << "\n";
        EXPECT_LT(ldltResidual, 1e-10) << c.what;
        EXPECT_LT(kluResidual, 1e-10) << c.what;
        EXPECT_LT(disagreement, 1e-8) << c.what;
    }
}

} // namespace
} // namespace fem
