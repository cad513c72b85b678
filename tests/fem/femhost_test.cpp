// The engine driven directly with curves: exactness of the quadratic elements, cuts that keep
// their faces apart, sampling outside the domain, the assembled matrix, cancelling, and the
// error falling at the rate of quadratic elements as the mesh is refined.

#include "fem/assembly.h"
#include "fem/femhost.h"
#include "fem/mesh.h"
#include "fem/p2space.h"
#include "fem/pslg.h"
#include "fem/sizefield.h"

#include "curves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace fem {
namespace {

using testing::Constant;
using testing::Dirichlet;
using testing::Line;

void AddRectangle(FemHost& host, int label, double x0, double y0, double x1, double y1,
                  bool counterClockwise = true) {
    std::vector<Point> c{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    if (!counterClockwise) {
        std::swap(c[1], c[3]);
    }
    for (int i = 0; i < 4; ++i) {
        host.AddCurve(Line(label, c[i], c[(i + 1) % 4]));
    }
}

const Progress kNoProgress = [](int, int) { return true; };

TEST(FemHostTest, QuadraticHarmonicFieldIsReproducedExactly) {
    // laplace(u) = 0 with u = q on every border: quadratic elements hold q exactly, around a
    // hole, across a body's inner line and along a cut.
    const auto q = [](Point p) {
        return Complex(p.x * p.x - p.y * p.y + 3 * p.x - 2 * p.y + 1, 0.5 * p.x * p.y);
    };
    const FieldFunction exact = [q](std::span<const Point> points, std::span<Complex> out) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            out[i] = q(points[i]);
        }
    };
    FemHost host;
    AddRectangle(host, 1, 0, 0, 2, 1.5);
    AddRectangle(host, 2, 0.3, 0.3, 0.6, 0.6, false); // hole
    const std::vector<Point> body{{1.0, 0.2}, {1.6, 0.2}, {1.3, 0.9}};
    for (int i = 0; i < 3; ++i) {
        host.AddCurve(Line(0, body[i], body[(i + 1) % 3]));
        host.AddCurve(Line(0, body[(i + 1) % 3], body[i]));
    }
    host.AddCurve(Line(3, {0.4, 1.1}, {1.6, 1.2})); // cut
    ASSERT_TRUE(host.BuildMesh(6000).ok());
    SolveRequest request;
    request.reaction = Constant(0);
    request.conditions = {Dirichlet(1, exact), Dirichlet(2, exact), Dirichlet(3, exact)};
    ASSERT_TRUE(host.Solve(request, kNoProgress).ok());

    for (double x = 0.05; x < 2; x += 0.13) {
        for (double y = 0.05; y < 1.5; y += 0.11) {
            const bool inHole = x > 0.3 && x < 0.6 && y > 0.3 && y < 0.6;
            const Complex value = host.SolutionAt(x, y);
            if (inHole) {
                EXPECT_EQ(value, Complex(0, 0)) << x << ", " << y;
            } else {
                EXPECT_NEAR(std::abs(value - q({x, y})), 0, 1e-9) << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(host.SolutionAt(2.5, 0.5), Complex(0, 0)); // beyond the border
}

TEST(FemHostTest, CutKeepsItsFacesApart) {
    // u = 1 on the left, u = 0 on the right, a crack without a condition (du/dn = 0 on both
    // faces) from the bottom to the top border: the left part stays at 1, the right part at 0.
    // Were the faces joined, u would fall linearly across the square.
    FemHost host;
    host.AddCurve(Line(3, {0, 0}, {1, 0}));
    host.AddCurve(Line(3, {1, 0}, {2, 0}));
    host.AddCurve(Line(2, {2, 0}, {2, 1}));
    host.AddCurve(Line(3, {2, 1}, {1, 1}));
    host.AddCurve(Line(3, {1, 1}, {0, 1}));
    host.AddCurve(Line(1, {0, 1}, {0, 0}));
    host.AddCurve(Line(4, {1, 0}, {1, 1}));
    ASSERT_TRUE(host.BuildMesh(6000).ok());
    SolveRequest request;
    request.reaction = Constant(0);
    request.conditions = {Dirichlet(1, Constant(1)), Dirichlet(2, Constant(0))};
    ASSERT_TRUE(host.Solve(request, kNoProgress).ok());
    for (double y : {0.1, 0.5, 0.9}) {
        EXPECT_NEAR(host.SolutionAt(0.98, y).real(), 1, 1e-9);
        EXPECT_NEAR(host.SolutionAt(1.02, y).real(), 0, 1e-9);
    }
}

TEST(FemHostTest, AssembledMatrixIsComplexSymmetric) {
    // With the absorbing layer and absorbing sides the matrix is symmetric, not Hermitian.
    std::vector<BoundaryCurve> curves;
    const std::vector<Point> c{{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        curves.push_back(Line(1, c[i], c[(i + 1) % 4]));
    }
    curves.push_back(Line(3, {0.5, 0.5}, {1.5, 0.6}));
    const Outline outline = AnalyseCurves(curves).value();
    PslgOptions options;
    options.size = [](Point) { return 0.2; };
    options.layerThickness = 0.3;
    const Pslg pslg = BuildPslg(outline, curves, options).value();
    const SizeField size({-0.3, -0.3, 2.3, 1.3}, 4, 4, std::vector<double>(25, 0.2));
    const kw::Result<Mesh> mesh = TriangulateDomain(pslg, size, [](double) { return true; });
    ASSERT_TRUE(mesh.ok());
    std::vector<bool> cut(pslg.lines.size());
    for (std::size_t l = 0; l < cut.size(); ++l) {
        cut[l] = pslg.lines[l].kind == LineKind::Cut;
    }
    const P2Space space = BuildP2Space(*mesh, cut);
    const PmlLayer layer = PmlLayer::ForReflection(*pslg.layerInner, 0.3, 12.0, 1e-6);
    const std::vector<Complex> reaction(mesh->triangles.size() * kQuadraturePerTriangle,
                                        Complex(144, 0));
    AssemblyInput input;
    input.reaction = reaction;
    input.layer = &layer;
    for (const P2Space::LineFace& face : space.lineFaces) {
        if (pslg.lines[face.line].kind == LineKind::Cut) {
            input.absorbing.push_back({face.triangle, face.side, Complex(0, 12)});
        }
    }
    const LinearSystem system = AssembleHelmholtz(*mesh, space, input);
    const CscMatrix& a = system.matrix;
    ASSERT_EQ(a.size, space.dofCount);
    const auto at = [&](int row, int column) {
        for (int k = a.columnStart[column]; k < a.columnStart[column + 1]; ++k) {
            if (a.rowIndex[k] == row) {
                return a.values[k];
            }
        }
        return Complex(0, 0);
    };
    double largest = 0;
    double asymmetry = 0;
    double imaginary = 0;
    for (int column = 0; column < a.size; ++column) {
        for (int k = a.columnStart[column]; k < a.columnStart[column + 1]; ++k) {
            const int row = a.rowIndex[k];
            largest = std::max(largest, std::abs(a.values[k]));
            asymmetry = std::max(asymmetry, std::abs(a.values[k] - at(column, row)));
            imaginary = std::max(imaginary, std::abs(a.values[k].imag()));
        }
    }
    EXPECT_LT(asymmetry, 1e-12 * largest);
    EXPECT_GT(imaginary, 1e-3 * largest); // the layer and the cut's faces absorb
}

TEST(FemHostTest, CancelStopsTheSolveAndLeavesNoField) {
    FemHost host;
    AddRectangle(host, 1, 0, 0, 4, 3);
    ASSERT_TRUE(host.BuildMesh(6000).ok());
    SolveRequest request;
    request.reaction = Constant(400); // k = 20
    BoundaryCondition outer;
    outer.label = 1;
    outer.kind = BoundaryCondition::Kind::Absorbing;
    outer.coefficient = Complex(0, 20);
    request.conditions = {outer};
    for (int stopStage : {0, 1}) {
        std::vector<std::pair<int, int>> seen;
        const Progress progress = [&](int percent, int stage) {
            seen.push_back({stage, percent});
            return stage < stopStage;
        };
        EXPECT_TRUE(host.Solve(request, progress).cancelled());
        EXPECT_EQ(host.SolutionAt(2, 1.5), Complex(0, 0));
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().first, stopStage);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "progress ran backwards";
    }
}

/// Relative L2 error of the plane wave e^(ikx) in a channel (u = 1 on the left, outgoing on the
/// right, hard walls above and below) for a mesh scaled by sizeFactor.
double ChannelError(double sizeFactor, int& unknowns) {
    const double k = 2 * std::numbers::pi / 0.5;
    FemHost host;
    host.AddCurve(Line(3, {0, 0}, {2, 0}));
    host.AddCurve(Line(1, {2, 0}, {2, 0.5}));
    host.AddCurve(Line(3, {2, 0.5}, {0, 0.5}));
    host.AddCurve(Line(2, {0, 0.5}, {0, 0}));
    EXPECT_TRUE(host.BuildMesh(6000).ok());
    FemTuning tuning;
    tuning.sizeFactor = sizeFactor;
    host.SetTuning(tuning);
    SolveRequest request;
    request.reaction = Constant(k * k);
    BoundaryCondition open;
    open.label = 1;
    open.kind = BoundaryCondition::Kind::Absorbing;
    open.coefficient = Complex(0, k);
    request.conditions = {open, Dirichlet(2, Constant(1))};
    EXPECT_TRUE(host.Solve(request, kNoProgress).ok());
    unknowns = host.UnknownCount();
    double difference = 0;
    double norm = 0;
    for (double x = 0.01; x < 2; x += 0.02) {
        for (double y = 0.05; y < 0.5; y += 0.1) {
            const Complex exact = std::exp(Complex(0, k * x));
            difference += std::norm(host.SolutionAt(x, y) - exact);
            norm += 1;
        }
    }
    return std::sqrt(difference / norm);
}

TEST(FemHostTest, ErrorFallsLikeTheCubeOfTheMeshStep) {
    // Quadratic elements: the L2 error falls as h^3 (a factor 8 per halving; 5.5 allows for the
    // unstructured meshes). Linear elements would give 4.
    int coarseUnknowns = 0;
    int fineUnknowns = 0;
    const double coarse = ChannelError(1.0, coarseUnknowns);
    const double fine = ChannelError(0.5, fineUnknowns);
    EXPECT_GT(fineUnknowns, 3 * coarseUnknowns);
    EXPECT_GT(coarse / fine, 5.5) << coarse << " -> " << fine;
    EXPECT_LT(fine, 0.01);
}

} // namespace
} // namespace fem
