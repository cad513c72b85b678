// The solver's stages one by one on small cases with known answers: the quadratic basis and
// its quadrature, the wave read at the border, the element sizes, the memory check and the
// forms' input, and a stage's failure as a result (not an exception).

#include "fem/femtuning.h"
#include "fem/p2basis.h"
#include "fem/stages.h"

#include "curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace fem {
namespace {

using testing::Absorbing;
using testing::Constant;
using testing::Dirichlet;
using testing::Line;

/// The four sides of the rectangle x0..x1, y0..y1, counter-clockwise (clockwise: a hole).
void AddRectangle(std::vector<BoundaryCurve>& curves, int label, Rect r,
                  bool counterClockwise = true) {
    std::vector<Point> c{{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}};
    if (!counterClockwise)
        std::swap(c[1], c[3]);
    for (int i = 0; i < 4; ++i)
        curves.push_back(Line(label, c[i], c[(i + 1) % 4]));
}

/// c = (n k)^2 with n = refraction inside the rectangle body and 1 elsewhere.
FieldFunction Medium(double k, Rect body, double refraction) {
    return [=](std::span<const Point> points, std::span<Complex> out) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Point p = points[i];
            const bool inside = p.x > body.x0 && p.x < body.x1 && p.y > body.y0 && p.y < body.y1;
            const double n = inside ? refraction : 1;
            out[i] = Complex(n * n * k * k, 0);
        }
    };
}

/// u = value on the curves of label.
BoundaryCondition Fixed(int label, Complex value) {
    return Dirichlet(label, Constant(value));
}

// ---- the quadratic basis and its quadrature ----

TEST(P2Basis, EachShapeFunctionIsOneAtItsNodeAndZeroAtTheOthers) {
    // Barycentric coordinates of the six local nodes: vertices, then the middles of the sides
    // 0-1, 1-2, 2-0.
    const double nodes[6][3] = {{1, 0, 0},     {0, 1, 0},     {0, 0, 1},
                                {0.5, 0.5, 0}, {0, 0.5, 0.5}, {0.5, 0, 0.5}};
    for (int n = 0; n < p2::kNodes; ++n) {
        const auto values = p2::Values(nodes[n][0], nodes[n][1], nodes[n][2]);
        for (int k = 0; k < p2::kNodes; ++k)
            EXPECT_EQ(values[k], k == n ? 1.0 : 0.0) << "function " << k << " at node " << n;
    }
}

TEST(P2Basis, AQuadraticIsReproducedWithItsGradient) {
    // Any quadratic is its own P2 interpolant: on the triangle (0.3, 0.1), (1.4, 0.4),
    // (0.6, 1.2) the field and the gradient equal the polynomial's at every point.
    const Point v[3] = {{0.3, 0.1}, {1.4, 0.4}, {0.6, 1.2}};
    const auto f = [](Point p) {
        return 1 + 2 * p.x - 3 * p.y + p.x * p.x + 0.5 * p.x * p.y - p.y * p.y;
    };
    const auto fx = [](Point p) { return 2 + 2 * p.x + 0.5 * p.y; };
    const auto fy = [](Point p) { return -3 + 0.5 * p.x - 2 * p.y; };
    const auto at = [&](double l0, double l1, double l2) {
        return Point{l0 * v[0].x + l1 * v[1].x + l2 * v[2].x,
                     l0 * v[0].y + l1 * v[1].y + l2 * v[2].y};
    };
    const Point nodes[6] = {v[0], v[1], v[2], at(0.5, 0.5, 0), at(0, 0.5, 0.5), at(0.5, 0, 0.5)};
    Complex nodal[6];
    for (int n = 0; n < 6; ++n)
        nodal[n] = f(nodes[n]);
    // The gradients of the barycentric coordinates of this triangle.
    const double area2 =
        (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y);
    std::array<double, 3> gx, gy;
    for (int k = 0; k < 3; ++k) {
        const Point a = v[(k + 1) % 3];
        const Point b = v[(k + 2) % 3];
        gx[k] = (a.y - b.y) / area2;
        gy[k] = (b.x - a.x) / area2;
    }
    for (const auto& l :
         {std::array<double, 3>{0.2, 0.3, 0.5}, std::array<double, 3>{0.7, 0.1, 0.2},
          std::array<double, 3>{1.0 / 3, 1.0 / 3, 1.0 / 3}}) {
        const Point p = at(l[0], l[1], l[2]);
        EXPECT_NEAR(p2::Combine(nodal, l[0], l[1], l[2]).real(), f(p), 1e-13);
        std::array<double, 6> dx, dy;
        p2::Gradients(l, gx, gy, dx, dy);
        double sx = 0, sy = 0;
        for (int n = 0; n < 6; ++n) {
            sx += nodal[n].real() * dx[n];
            sy += nodal[n].real() * dy[n];
        }
        EXPECT_NEAR(sx, fx(p), 1e-12);
        EXPECT_NEAR(sy, fy(p), 1e-12);
    }
}

TEST(P2Basis, TheQuadratureIsExactToDegreeFour) {
    // The mean of l0^a l1^b l2^c over a triangle is 2 a! b! c! / (a + b + c + 2)!.
    struct Monomial {
        int a, b, c;
        double mean;
    };
    const Monomial cases[] = {{0, 0, 0, 1.0},      {1, 0, 0, 1.0 / 3},  {2, 0, 0, 1.0 / 6},
                              {1, 1, 0, 1.0 / 12}, {2, 2, 0, 1.0 / 90}, {2, 1, 1, 1.0 / 180},
                              {4, 0, 0, 1.0 / 15}};
    for (const Monomial& m : cases) {
        double sum = 0;
        for (const p2::QuadraturePoint& q : p2::kRule)
            sum += q.weight * std::pow(q.l0, m.a) * std::pow(q.l1, m.b) * std::pow(q.l2, m.c);
        EXPECT_NEAR(sum, m.mean, 1e-12) << m.a << m.b << m.c;
    }
}

// ---- wave, sizes and the memory check ----

class StagesTest : public ::testing::Test {
protected:
    static constexpr double kWavelength = 0.5;
    const double k = 2 * std::numbers::pi / kWavelength;
    const Rect outer{0, 0, 4, 3};
    const Rect body{1.0, 1.0, 2.0, 2.0};

    void SetUp() override { AddRectangle(curves, 1, outer); }

    Outline Analysed() const {
        kw::Result<Outline> outline = AnalyseCurves(curves);
        EXPECT_TRUE(outline.ok()) << outline.error();
        return outline.ok() ? *outline : Outline{};
    }

    /// The wave and sizes stages for a body of the given refraction index at the accuracy level.
    struct Planned {
        Outline outline;
        SolveRequest request;
        BorderWave wave;
        ReactionGrid grid;
        ElementSizes sizes;
    };
    Planned PlanWithBody(double refraction, int level) {
        AddRectangle(curves, 0, body); // curves 4 .. 7
        const Outline outline = Analysed();
        SolveRequest request;
        request.reaction = Medium(k, body, refraction);
        request.conditions = {Absorbing(1, k)};
        const BorderWave wave =
            ReadBorderWave(outline, request, ConditionsByLabel(request.conditions), true);
        ReactionGrid grid = SampleReactionGrid(outline, request, wave);
        ElementSizes sizes = PlanElementSizes(outline, request, wave, grid, level, FemTuning{});
        return Planned{outline, request, wave, std::move(grid), std::move(sizes)};
    }

    /// The stages up to the mesh for the curves and request, without a layer, at level 1.
    struct Meshed {
        Outline outline;
        ElementSizes sizes;
        Pslg pslg;
        Mesh mesh;
    };
    std::optional<Meshed> MeshUp(const SolveRequest& request) const {
        const Outline outline = Analysed();
        const ConditionsByLabel conditions(request.conditions);
        const BorderWave wave = ReadBorderWave(outline, request, conditions, false);
        const ReactionGrid grid = SampleReactionGrid(outline, request, wave);
        ElementSizes sizes = PlanElementSizes(outline, request, wave, grid, 1, FemTuning{});
        kw::Result<Pslg> pslg = BuildGeometry(outline, curves, sizes, wave);
        EXPECT_TRUE(pslg.ok()) << pslg.error();
        if (!pslg.ok())
            return std::nullopt;
        kw::Result<Mesh> mesh = TriangulateDomain(*pslg, sizes.size, [](double) { return true; });
        EXPECT_TRUE(mesh.ok()) << mesh.error();
        if (!mesh.ok())
            return std::nullopt;
        return Meshed{outline, std::move(sizes), std::move(pslg).value(), std::move(mesh).value()};
    }

    std::vector<BoundaryCurve> curves;
};

TEST_F(StagesTest, TheBorderWaveIsReadFromTheAbsorbingConditionOrElseFromTheMedium) {
    const Outline outline = Analysed();
    SolveRequest request;
    request.reaction = Constant(k * k);
    request.conditions = {Absorbing(1, k)};
    const BorderWave read =
        ReadBorderWave(outline, request, ConditionsByLabel(request.conditions), true);
    EXPECT_NEAR(read.wavenumber, k, 1e-12);
    EXPECT_NEAR(read.wavelength, kWavelength, 1e-12);
    EXPECT_TRUE(read.layer) << "an absorbing rectangle gets its layer";
    EXPECT_GT(read.layerThickness, 0);
    EXPECT_FALSE(
        ReadBorderWave(outline, request, ConditionsByLabel(request.conditions), false).layer);

    // Without an absorbing border: the largest wavenumber of the medium (a glass of n = 2).
    request.conditions = {Fixed(1, 0)};
    request.reaction = Medium(k, body, 2.0);
    const BorderWave medium =
        ReadBorderWave(outline, request, ConditionsByLabel(request.conditions), true);
    EXPECT_NEAR(medium.wavenumber, 2 * k, 1e-9);
    EXPECT_FALSE(medium.layer);
}

TEST_F(StagesTest, ElementsInADenserBodyAreShorterByItsRefractionIndex) {
    const Planned plan = PlanWithBody(2.0, 2);
    const double free = plan.sizes.size.At({3.3, 2.5});
    const double glass = plan.sizes.size.At({1.5, 1.5});
    EXPECT_GT(free, 0);
    EXPECT_LT(free, kWavelength) << "several elements per wavelength";
    EXPECT_NEAR(glass / free, 0.5, 0.05);

    FemTuning finer;
    finer.sizeFactor = 0.5;
    const ElementSizes halved =
        PlanElementSizes(plan.outline, plan.request, plan.wave, plan.grid, 2, finer);
    EXPECT_NEAR(halved.size.At({3.3, 2.5}), free / 2, 1e-12);
}

TEST_F(StagesTest, TheMemoryCheckRefusesBeyondTheLimitAndNamesTheDenseBody) {
    const Planned plan = PlanWithBody(5.0, 1);
    EXPECT_FALSE(CheckSolveFits(plan.sizes, plan.grid, plan.outline, curves, plan.wave, 1e12))
        << "fits in a terabyte";
    const std::optional<SizeRefusal> refusal =
        CheckSolveFits(plan.sizes, plan.grid, plan.outline, curves, plan.wave, 1);
    ASSERT_TRUE(refusal);
    EXPECT_GT(refusal->unknowns, 0);
    EXPECT_GT(refusal->bytes, 1);
    EXPECT_EQ(refusal->curve, 4) << "the first curve of the body's contour";
}

// ---- the forms' input and a stage's failure ----

TEST_F(StagesTest, TheFormsInputHoldsTheMediumAndThePrescribedValues) {
    // u = 2 + i on the outer border of a homogeneous square: every border degree of freedom is
    // prescribed with that value, the medium is c at every quadrature point.
    curves.clear();
    AddRectangle(curves, 1, {0, 0, 1, 1});
    SolveRequest request;
    request.reaction = Constant(k * k);
    request.conditions = {Fixed(1, Complex(2, 1))};
    const std::optional<Meshed> m = MeshUp(request);
    ASSERT_TRUE(m);
    const kw::Result<P2Space> space = BuildSpace(m->mesh, m->pslg, m->outline);
    ASSERT_TRUE(space.ok()) << space.error();

    const AssemblyInput input = BuildFormInput(m->mesh, *space, m->pslg, request,
                                               ConditionsByLabel(request.conditions), nullptr);
    ASSERT_EQ(input.reaction.size(), m->mesh.triangles.size() * p2::kQuadraturePoints);
    for (const Complex& c : input.reaction)
        ASSERT_EQ(c, Complex(k * k, 0));
    ASSERT_EQ(input.fixed.size(), static_cast<std::size_t>(space->dofCount));
    int fixed = 0;
    for (int dof = 0; dof < space->dofCount; ++dof) {
        const Point p = space->dofPositions[dof];
        const bool onBorder = std::min({p.x, p.y, 1 - p.x, 1 - p.y}) < 1e-9;
        ASSERT_EQ(input.fixed[dof] != 0, onBorder) << "dof at " << p.x << ", " << p.y;
        if (onBorder) {
            EXPECT_EQ(input.fixedValue[dof], Complex(2, 1));
            ++fixed;
        }
    }
    EXPECT_GT(fixed, 8);
    EXPECT_TRUE(input.absorbing.empty());
}

TEST_F(StagesTest, AStageFailureIsAResultWithItsMessage) {
    // A point source's circle (a polygon of one point) outside the border.
    BoundaryCurve source;
    source.label = 2;
    source.points = {{5, 5}, {5, 5}};
    source.statement = "polygon(2,'far.dta')";
    curves.push_back(source);
    SolveRequest request;
    request.reaction = Constant(k * k);
    request.conditions = {Absorbing(1, k), Fixed(2, 1)};
    const std::optional<Meshed> m = MeshUp(request);
    ASSERT_TRUE(m);
    const kw::Result<P2Space> space = BuildSpace(m->mesh, m->pslg, m->outline);
    ASSERT_FALSE(space.ok());
    EXPECT_FALSE(space.cancelled());
    EXPECT_NE(space.error().find("polygon(2,'far.dta'): the point source at (5, 5) lies outside"),
              std::string::npos)
        << space.error();

    // Meshing asked to stop: cancelled, with no message.
    const kw::Result<Mesh> stopped =
        TriangulateDomain(m->pslg, m->sizes.size, [](double) { return false; });
    if (!stopped.ok())
        EXPECT_TRUE(stopped.cancelled());
}

} // namespace
} // namespace fem
