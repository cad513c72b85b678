// The solver against analytic wave fields, at the default settings (Workbench 4 m x 3 m, wave
// speed 0.5 m/s, 1 Hz: lambda = 0.5 m, k = 4 pi), with scripts in the form the Workbench writes.
// Tolerances are tight enough that a wrong sign of the absorbing condition, a wrong wavelength
// or a factor of two cannot pass.

#include "physics_scripts.h"

#include "base/numbers.h"
#include "fem/solver.h"

#include <boost/math/special_functions/hankel.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fem {
namespace {

using testing::Bench;
using testing::ScriptBuilder;
using testing::ScriptWavenumber;

/// A private folder for point files.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        m_folder = std::filesystem::temp_directory_path() /
                   ("kw_physics_" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::vector<Complex> Run(const ScriptBuilder& script) {
        SolverOptions options;
        options.workFolder = m_folder;
        const SolverResult result = RunScript(script.Text(), options);
        EXPECT_TRUE(result.status.ok()) << result.status.error();
        return result.saved;
    }

    std::filesystem::path m_folder;
};

/// Relative L2 distance between computed and exact values.
double RelativeError(const std::vector<Complex>& computed, const std::vector<Complex>& exact) {
    double difference = 0;
    double norm = 0;
    for (std::size_t i = 0; i < computed.size(); ++i) {
        difference += std::norm(computed[i] - exact[i]);
        norm += std::norm(exact[i]);
    }
    return std::sqrt(difference / norm);
}

/// Phase of values along a line, unwrapped.
std::vector<double> UnwrappedPhase(const std::vector<Complex>& values) {
    std::vector<double> phase;
    for (const Complex& v : values) {
        double p = std::arg(v);
        if (!phase.empty()) {
            while (p - phase.back() > kw::kFullPi) {
                p -= 2 * kw::kFullPi;
            }
            while (p - phase.back() < -kw::kFullPi) {
                p += 2 * kw::kFullPi;
            }
        }
        phase.push_back(p);
    }
    return phase;
}

/// Least-squares slope of y over x.
double Slope(const std::vector<double>& x, const std::vector<double>& y) {
    double mx = 0, my = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        mx += x[i] / x.size();
        my += y[i] / y.size();
    }
    double sxy = 0, sxx = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
    }
    return sxy / sxx;
}

TEST_F(PhysicsTest, PlaneWaveInAChannelIsFExpIkd) {
    // A channel from x = -0.2 to 4.2 between hard walls (a label without a condition: du/dn = 0)
    // at y = 1 and y = 2, driven by u = f on its left end and open (absorbing) on its right end:
    // the exact field is the plane wave f e^(ik(x + 0.2)). An absorbing condition of the wrong
    // sign reflects everything and turns it into a standing wave.
    const std::string text =
        "{nowait;\n\tcomplex;\n\t"
        "border(3,0,1,27) { x:=-0.200000+(4.400000)*t; y:=1.000000 };\n\t"
        "border(1,0,1,21) { x:=4.200000; y:=1.000000+(1.000000)*t };\n\t"
        "border(3,0,1,27) { x:=4.200000+(-4.400000)*t; y:=2.000000 };\n\t"
        "border(2,0,1,21) { x:=-0.200000; y:=2.000000+(-1.000000)*t };\n\t"
        "buildmesh(6000);\n\t"
        "k:=12.566371;\n\tf=0.800000*(cos(-0.300000)+I*sin(-0.300000));\n\t"
        "g=1;\n\tg=g*k;\n\t"
        "solve(u) {\n\tonbdy(1) id(u)*I*k+dnu(u)=0;\n\tonbdy(2) u=f;\n\t"
        "pde(u) laplace(u)+id(u)*g*g=0;\n\t};\n\t"
        "y0:=1.100000;\n\titer(9) begin\n\tx0:=0.000000;\n\titer(51) begin\n\t"
        "pos:=u(x0,y0);\n\tsave('temp.dta',pos);\n\tx0:=x0+0.080000;\n\tend;\n\t"
        "y0:=y0+0.100000;\n\tend;\n\t}";
    SolverOptions options;
    const SolverResult result = RunScript(text, options);
    ASSERT_TRUE(result.status.ok()) << result.status.error();
    ASSERT_EQ(result.saved.size(), 9u * 51u);
    const double k = 12.566371;
    const Complex f = 0.8 * std::exp(Complex(0, -0.3));
    std::vector<Complex> exact;
    for (int j = 0; j < 9; ++j) {
        for (int i = 0; i < 51; ++i) {
            exact.push_back(f * std::exp(Complex(0, k * (0.08 * i + 0.2))));
        }
    }
    EXPECT_LT(RelativeError(result.saved, exact), 0.03);
}

TEST_F(PhysicsTest, LineSourceSendsItsWaveToItsWaveSide) {
    // Source line at x = 0.5 from (0.5, 2.9) down to (0.5, 0.1) with its box behind: the wave
    // runs towards +x. A finite line diffracts at its ends (a Fresnel ripple of some 15 % on the
    // axis a metre out), so the phase along the axis is checked, and the amplitude on average.
    ScriptBuilder script(Bench{});
    script.PlaneSource(0.5, 2.9, 0.5, 0.1, 1, 0.8, 0.3);
    const int count = 71;
    script.SampleGrid(0.6, 1.5, 0.05, 0, count, 1);
    const std::vector<Complex> computed = Run(script);
    ASSERT_EQ(computed.size(), static_cast<std::size_t>(count));

    const double k = ScriptWavenumber(1, 0.5);
    const Complex f = 0.8 * std::exp(Complex(0, -0.3));
    std::vector<double> x;
    std::vector<Complex> relative;
    double meanAmplitude = 0;
    for (int i = 0; i < count; ++i) {
        x.push_back(0.6 + 0.05 * i);
        relative.push_back(computed[i] / f);
        meanAmplitude += std::abs(computed[i] / f) / count;
    }
    EXPECT_NEAR(Slope(x, UnwrappedPhase(relative)), k, 0.02 * k);
    EXPECT_NEAR(meanAmplitude, 1.0, 0.1);
    // Near the line the field is the source's value with the phase of the travelled distance.
    EXPECT_LT(std::abs(relative.front() - std::exp(Complex(0, k * 0.1))), 0.05);
}

TEST_F(PhysicsTest, PointSourceIsTheOutgoingHankelWave) {
    ScriptBuilder script(Bench{});
    const double sx = 1.7, sy = 1.4;
    script.SphereSource(sx, sy, m_folder);
    script.SampleWorkbenchGrid();
    const std::vector<Complex> computed = Run(script);
    ASSERT_EQ(computed.size(), 52u * 39u);

    // The source is a circle of radius 0.05 m (a tenth of the wavelength, at most 5 cm) with
    // u = f on it, so u = f H0(kr) / H0(k r0) outside it.
    const double k = ScriptWavenumber(1, 0.5);
    const double r0 = 0.05;
    const Complex h0 = boost::math::cyl_hankel_1(0, k * r0);
    std::vector<Complex> inside, exact;
    std::vector<double> radius, phase;
    for (int j = 0; j < 39; ++j) {
        for (int i = 0; i < 52; ++i) {
            const double x = i * 0.08, y = j * 3.0 / 37;
            const double r = std::hypot(x - sx, y - sy);
            if (r <= 0.3 || x < 0.1 || x > 3.9 || y < 0.15 || y > 2.85) {
                continue;
            }
            const Complex value = computed[j * 52 + i];
            inside.push_back(value);
            exact.push_back(boost::math::cyl_hankel_1(0, k * r) / h0);
        }
    }
    EXPECT_LT(RelativeError(inside, exact), 0.05);
}

TEST_F(PhysicsTest, OuterBorderReflectsLittleAtObliqueIncidence) {
    // A source 0.5 m from the right border and 0.55 m from the bottom: its waves meet both
    // borders at up to 70 degrees. The field between the source and the corner stays the
    // outgoing Hankel wave; the first-order condition alone (17 % reflected at 45 degrees, 33 %
    // at 60) leaves an error of some 9 % here.
    ScriptBuilder script(Bench{});
    const double sx = 3.7, sy = 0.4;
    script.SphereSource(sx, sy, m_folder);
    const int columns = 43, rows = 40;
    script.SampleGrid(2.4, 0.0, 0.04, 0.04, columns, rows);
    const std::vector<Complex> computed = Run(script);
    ASSERT_EQ(computed.size(), static_cast<std::size_t>(columns * rows));
    const double k = ScriptWavenumber(1, 0.5);
    std::vector<Complex> field, hankel;
    Complex projection = 0;
    double norm = 0;
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            const double r = std::hypot(2.4 + 0.04 * i - sx, 0.04 * j - sy);
            if (r > 0.3) {
                const Complex h = boost::math::cyl_hankel_1(0, k * r);
                field.push_back(computed[j * columns + i]);
                hankel.push_back(h);
                projection += std::conj(h) * computed[j * columns + i];
                norm += std::norm(h);
            }
        }
    }
    for (Complex& h : hankel) {
        h *= projection / norm; // the best multiple: only the shape of the field counts here
    }
    EXPECT_LT(RelativeError(field, hankel), 0.03);
}

TEST_F(PhysicsTest, CrestsMoveOutwardAtTheWavenumber) {
    // Along a ray from the source the phase of u grows at rate +k (outgoing for the field
    // Re(u e^(-i omega t))); incoming waves would make it fall.
    ScriptBuilder script(Bench{});
    script.SphereSource(1.0, 1.5, m_folder);
    const int count = 56;
    script.SampleGrid(1.4, 1.5, 0.045, 0, count, 1);
    const std::vector<Complex> computed = Run(script);
    ASSERT_EQ(computed.size(), static_cast<std::size_t>(count));
    std::vector<double> distance;
    for (int i = 0; i < count; ++i) {
        // The Hankel wave's phase is k r - pi/4 far out; 0.4 m and more from the source its
        // slope differs from k by less than 0.5 %.
        distance.push_back(0.4 + 0.045 * i);
    }
    const double k = ScriptWavenumber(1, 0.5);
    EXPECT_NEAR(Slope(distance, UnwrappedPhase(computed)), k, 0.02 * k);
}

TEST_F(PhysicsTest, GlassBlockShortensTheWavelengthAndReflectsAFifth) {
    // A glass block (n = 1.5) from x = 2.5 to the right edge of the domain, met head-on by a
    // plane wave; it reaches the outer border, so its far face reflects nothing back.
    ScriptBuilder script(Bench{});
    script.PlaneSource(0.5, 2.9, 0.5, 0.1);
    script.Rectangle(2.5, 0.2, 4.2, 2.8, 1.5);
    const int front = 40, back = 60;
    script.SampleGrid(0.8, 1.5, 0.04, 0, front, 1);
    script.SampleGrid(2.7, 1.5, 0.02, 0, back, 1);
    const std::vector<Complex> computed = Run(script);
    ASSERT_EQ(computed.size(), static_cast<std::size_t>(front + back));

    const double k = ScriptWavenumber(1, 0.5);
    // In front: u = A e^(ikx) + B e^(-ikx); least squares for A and B.
    Complex s11 = 0, s12 = 0, s22 = 0, r1 = 0, r2 = 0;
    for (int i = 0; i < front; ++i) {
        const double x = 0.8 + 0.04 * i;
        const Complex e1 = std::exp(Complex(0, k * x));
        const Complex e2 = std::exp(Complex(0, -k * x));
        s11 += std::conj(e1) * e1;
        s12 += std::conj(e1) * e2;
        s22 += std::conj(e2) * e2;
        r1 += std::conj(e1) * computed[i];
        r2 += std::conj(e2) * computed[i];
    }
    const Complex determinant = s11 * s22 - s12 * std::conj(s12);
    const Complex a = (r1 * s22 - s12 * r2) / determinant;
    const Complex b = (s11 * r2 - std::conj(s12) * r1) / determinant;
    EXPECT_NEAR(std::abs(b / a), (1.5 - 1) / (1.5 + 1), 0.02);

    std::vector<double> x;
    std::vector<Complex> inside(computed.begin() + front, computed.end());
    for (int i = 0; i < back; ++i) {
        x.push_back(2.7 + 0.02 * i);
    }
    const double wavelength = 2 * kw::kFullPi / Slope(x, UnwrappedPhase(inside));
    EXPECT_NEAR(wavelength, 0.5 / 1.5, 0.02 * 0.5 / 1.5);
}

TEST_F(PhysicsTest, WallMakesStandingWaveNodesHalfAWavelengthApart) {
    ScriptBuilder script(Bench{});
    script.PlaneSource(0.5, 2.9, 0.5, 0.1);
    script.Wall(3.4, 0.1, 3.4, 2.9);
    const int count = 251;
    script.SampleGrid(1.0, 1.5, 0.01, 0, count, 1);
    const std::vector<Complex> computed = Run(script);
    ASSERT_EQ(computed.size(), static_cast<std::size_t>(count));
    // (The wall stands 2.9 m = 5.8 wavelengths from the source line: a whole number of half
    // wavelengths would make the pair of u = f and u = 0 lines a resonator.)
    // Nodes: local minima of |u|, refined by a parabola through the three samples.
    std::vector<double> nodes;
    for (int i = 1; i + 1 < count; ++i) {
        const double a = std::abs(computed[i - 1]), b = std::abs(computed[i]),
                     c = std::abs(computed[i + 1]);
        if (b < a && b <= c && b < 0.5) {
            const double shift = 0.5 * (a - c) / (a - 2 * b + c);
            nodes.push_back(1.0 + 0.01 * (i + shift));
        }
    }
    ASSERT_GE(nodes.size(), 8u);
    const double spacing = (nodes.back() - nodes.front()) / (nodes.size() - 1);
    EXPECT_NEAR(spacing, 0.25, 0.02 * 0.25);
    // The last node lies half a wavelength multiple from the wall.
    const double fromWall = 3.4 - nodes.back();
    EXPECT_NEAR(std::fmod(fromWall + 0.125, 0.25) - 0.125, 0, 0.02);
}

TEST_F(PhysicsTest, DoubleSlitFringeSpacingIsLambdaLOverD) {
    // lambda = 0.2 m (2.5 Hz), openings 1 m apart (centres at y = 1 and y = 2), the far line
    // L = 2.9 m behind the slit. The wall runs from the lower to the upper outer border, so that
    // waves pass only through the openings. (The source line and the wall are 0.65 m = 3.25
    // wavelengths apart: at a whole number of half wavelengths the u = f line and the u = 0
    // wall would form a resonator.)
    ScriptBuilder script(Bench{});
    script.PlaneSource(0.35, 2.95, 0.35, 0.05, 2.5);
    const double w = 0.06, d = 1.0, wavelength = 0.2, distance = 2.9;
    script.Slit(1.0, 3.15, 1.0, -0.15, 2, w, d - w);
    const int count = 221;
    script.SampleGrid(3.9, 0.4, 0, 0.01, 1, count);
    const std::vector<Complex> computed = Run(script);
    ASSERT_EQ(computed.size(), static_cast<std::size_t>(count));

    // Dark fringes (the bright ones are flat-topped here) as the minima of |u|.
    double brightest = 0;
    for (const Complex& value : computed) {
        brightest = std::max(brightest, std::abs(value));
    }
    std::vector<double> dark;
    for (int i = 1; i + 1 < count; ++i) {
        const double a = std::abs(computed[i - 1]), b = std::abs(computed[i]),
                     c = std::abs(computed[i + 1]);
        if (b < a && b <= c && b < 0.3 * brightest) {
            const double shift = 0.5 * (a - c) / (a - 2 * b + c);
            dark.push_back(0.4 + 0.01 * (i + shift));
        }
    }
    ASSERT_EQ(dark.size(), 4u);
    // Near the axis the fringes are lambda L / d apart.
    const double spacing = wavelength * distance / d;
    EXPECT_NEAR(dark[2] - dark[1], spacing, 0.05 * spacing);
    // Every dark fringe lies where the paths from the two openings differ by (m + 1/2) lambda.
    const auto pathDifference = [&](double y) {
        return std::hypot(distance, y - 1.0) - std::hypot(distance, y - 2.0);
    };
    const double orders[4] = {-1.5, -0.5, 0.5, 1.5};
    for (int m = 0; m < 4; ++m) {
        double low = 0.0, high = 3.0;
        for (int step = 0; step < 60; ++step) {
            const double middle = (low + high) / 2;
            (pathDifference(middle) < orders[m] * wavelength ? low : high) = middle;
        }
        EXPECT_NEAR(dark[m], low, 0.03) << "dark fringe " << m;
    }
}

} // namespace
} // namespace fem
