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
#include <iostream>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <utility>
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

/// Least-squares amplitudes A and B of u = A e^(ikx) + B e^(-ikx) at the points x.
std::pair<Complex, Complex> PlaneWavePair(const std::vector<double>& x,
                                          const std::vector<Complex>& u, double k) {
    Complex s11 = 0, s12 = 0, s22 = 0, r1 = 0, r2 = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const Complex e1 = std::exp(Complex(0, k * x[i]));
        const Complex e2 = std::exp(Complex(0, -k * x[i]));
        s11 += std::conj(e1) * e1;
        s12 += std::conj(e1) * e2;
        s22 += std::conj(e2) * e2;
        r1 += std::conj(e1) * u[i];
        r2 += std::conj(e2) * u[i];
    }
    const Complex determinant = s11 * s22 - s12 * std::conj(s12);
    return {(r1 * s22 - s12 * r2) / determinant, (s11 * r2 - std::conj(s12) * r1) / determinant};
}

/// Root mean square of |u|.
double RootMeanSquare(const std::vector<Complex>& u) {
    double sum = 0;
    for (const Complex& value : u) {
        sum += std::norm(value);
    }
    return std::sqrt(sum / u.size());
}

TEST_F(PhysicsTest, TransparentLineLetsTheReflectedWavePass) {
    // A channel of hard sides (du/dn = 0) from x = -0.2 to 4.2 between y = 1 and y = 2, open
    // (absorbing) at its left end, with a transparent source line across it at x = 1 that sends
    // f e^(ik(x - 1)) to the right. At its right stands a wall that reflects R of the wave: a
    // hard end (u = 0, R = -1) at x = 4.2, or glass of n = 1.5 from x = 2.5 on (R = -0.2; the
    // channel's end absorbs in the glass). Between the line and the wall the field is the wave
    // and its reflection, of the standing-wave ratio (1 + |R|) / (1 - |R|) of the wall alone;
    // behind the line only the reflection, which the line lets pass. A held line would trap the
    // reflection (a resonator), one that sends its wave the wrong way would leave the front dark.
    struct Wall {
        const char* name;
        double reflection;
        double frontEnd; ///< the front samples end here
        const char* border;
        const char* medium;
        const char* condition;
    };
    const Wall walls[] = {
        {"hard end", -1, 4.1, "", "", "onbdy(4) u=0;\n\t"},
        {"glass", -0.2, 2.4,
         "border(0,0,1,11) { x:=2.500000; y:=1.000000+(1.000000)*t };\n\t"
         "border(0,0,1,11) { x:=2.500000; y:=2.000000+(-1.000000)*t };\n\t",
         "g=g+0.500000*one(x>2.500000);\n\t", "onbdy(4) id(u)*I*1.5*k+dnu(u)=0;\n\t"},
    };
    const double k = 12.566371;
    const Complex f = 0.8 * std::exp(Complex(0, -0.3));
    for (const Wall& wall : walls) {
        SCOPED_TRACE(wall.name);
        const int front = static_cast<int>(std::lround((wall.frontEnd - 1.1) / 0.01)) + 1;
        const int back = 101;
        const std::string text =
            std::string("{nowait;\n\tcomplex;\n\t"
                        "border(3,0,1,45) { x:=-0.200000+(4.400000)*t; y:=1.000000 };\n\t"
                        "border(4,0,1,21) { x:=4.200000; y:=1.000000+(1.000000)*t };\n\t"
                        "border(3,0,1,45) { x:=4.200000+(-4.400000)*t; y:=2.000000 };\n\t"
                        "border(1,0,1,21) { x:=-0.200000; y:=2.000000+(-1.000000)*t };\n\t"
                        "border(2,0,1,21) { x:=1.000000; y:=2.000000+(-1.000000)*t };\n\t") +
            wall.border +
            "buildmesh(6000);\n\t"
            "k:=12.566371;\n\tf=0.800000*(cos(-0.300000)+I*sin(-0.300000));\n\t"
            "w=f*exp(I*k*(x-1));\n\tg=1;\n\t" +
            wall.medium + "g=g*k;\n\tsolve(u) {\n\tonbdy(1) id(u)*I*k+dnu(u)=0;\n\t" +
            wall.condition + "onbdy(2) jump(u)=w;\n\tpde(u) laplace(u)+id(u)*g*g=0;\n\t};\n\t" +
            testing::Format("y0:=1.500000;\n\tx0:=1.100000;\n\titer(%i) begin\n\t"
                            "save('temp.dta',u(x0,y0));\n\tx0:=x0+0.010000;\n\tend;\n\t",
                            front) +
            testing::Format("x0:=-0.100000;\n\titer(%i) begin\n\t"
                            "save('temp.dta',u(x0,y0));\n\tx0:=x0+0.010000;\n\tend;\n\t}",
                            back);
        SolverOptions options;
        const SolverResult result = RunScript(text, options);
        ASSERT_TRUE(result.status.ok()) << result.status.error();
        ASSERT_EQ(result.saved.size(), static_cast<std::size_t>(front + back));

        std::vector<double> x;
        const std::vector<Complex> between(result.saved.begin(), result.saved.begin() + front);
        const std::vector<Complex> behind(result.saved.begin() + front, result.saved.end());
        double highest = 0, lowest = std::numeric_limits<double>::infinity();
        for (int i = 0; i < front; ++i) {
            x.push_back(1.1 + 0.01 * i);
            highest = std::max(highest, std::abs(between[i]));
            lowest = std::min(lowest, std::abs(between[i]));
        }
        const auto [incident, reflected] = PlaneWavePair(x, between, k);
        const double r = std::abs(wall.reflection);
        // The wave the line sends is f, whatever comes back to it.
        EXPECT_NEAR(std::abs(incident) / std::abs(f), 1, 0.05);
        EXPECT_NEAR(std::abs(reflected / incident), r, 0.05 * r);
        if (r < 1) {
            const double ratio = (1 + r) / (1 - r);
            EXPECT_NEAR(highest / lowest, ratio, 0.05 * ratio) << "standing-wave ratio";
        }
        // Behind the line: the reflection alone, passed through.
        EXPECT_NEAR(RootMeanSquare(behind), r * std::abs(f), 0.05 * r * std::abs(f));
        std::cout << wall.name << ": incident " << std::abs(incident) / std::abs(f) << " of f, |R| "
                  << std::abs(reflected / incident) << " (wall " << r << "), standing-wave ratio "
                  << highest / lowest << ", behind the line "
                  << RootMeanSquare(behind) / std::abs(f) << " of f\n";
    }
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

TEST_F(PhysicsTest, HeldAndTransparentPointSourcesMakeTheSameHankelWave) {
    // Both kinds of point source give u = f H0(kr) / H0(k r0) in open space, more than two
    // wavelengths out: the held one by u = f on its circle of radius r0, the transparent one by
    // its source term scaled to that value at r0 (within 3 %; about 2.4 % of shape error, the
    // outer border's and the mesh's, is common to both). A source term of the wrong sign or
    // strength, or an incoming wave, would be far off.
    const double sx = 1.7, sy = 1.4;
    const double k = ScriptWavenumber(1, 0.5);
    const double r0 = 0.05;
    const Complex f = 0.7 * std::exp(Complex(0, -0.4));
    const Complex h0 = boost::math::cyl_hankel_1(0, k * r0);
    for (const auto& [transparent, tolerance] : {std::pair(false, 0.04), std::pair(true, 0.03)}) {
        SCOPED_TRACE(transparent ? "transparent" : "held");
        ScriptBuilder script(Bench{});
        if (transparent) {
            script.TransparentSphereSource(sx, sy, m_folder, 1, 0.7, 0.4);
        } else {
            script.SphereSource(sx, sy, m_folder, 1, 0.7, 0.4);
        }
        script.SampleWorkbenchGrid();
        const std::vector<Complex> computed = Run(script);
        ASSERT_EQ(computed.size(), 52u * 39u);
        std::vector<Complex> far, exact;
        for (int j = 0; j < 39; ++j) {
            for (int i = 0; i < 52; ++i) {
                const double x = i * 0.08, y = j * 3.0 / 37;
                const double r = std::hypot(x - sx, y - sy);
                if (r <= 2 * 0.5 || x < 0.1 || x > 3.9 || y < 0.15 || y > 2.85) {
                    continue;
                }
                far.push_back(computed[j * 52 + i]);
                exact.push_back(f * boost::math::cyl_hankel_1(0, k * r) / h0);
            }
        }
        ASSERT_GT(far.size(), 500u);
        EXPECT_LT(RelativeError(far, exact), tolerance);
        std::cout << (transparent ? "transparent" : "held")
                  << " point source: relative L2 error beyond two wavelengths "
                  << RelativeError(far, exact) << "\n";
    }
}

TEST_F(PhysicsTest, TransparentSectorSendsItsCircularWaveOutOfItsArcOnly) {
    // A quarter-turn sector at (1, 1.5) facing +x, its arc of radius 0.5 m a transparent line
    // (jump(u)=w) whose wave is f H0(k r) / H0(k 0.5) within the sector. Outside the arc, in the
    // beam, the field is that circular wave, raised by at most a third by the aperture's edges
    // (it runs at the wave's phase, k r); inside the arc and behind the source nearly nothing
    // arrives. An arc that sent its wave inwards, or half or twice of it, fails.
    const double k = 12.566371;
    const std::string text =
        "{nowait;\n\tcomplex;\n\t"
        "border(1,0,1,27) { x:=-0.200000+(4.400000)*t; y:=-0.150000 };\n\t"
        "border(1,0,1,21) { x:=4.200000; y:=-0.150000+(3.300000)*t };\n\t"
        "border(1,0,1,27) { x:=4.200000+(-4.400000)*t; y:=3.150000 };\n\t"
        "border(1,0,1,21) { x:=-0.200000; y:=3.150000+(-3.300000)*t };\n\t"
        "border(2,0.785398,-0.785398,40){x:=1.000000+0.500000*cos(t); "
        "y:=1.500000+0.500000*sin(t)};\n\tbuildmesh(6000);\n\tk:=12.566371;\n\tf=1;\n\t"
        "w=f*hankel0(k*sqrt((x-1)^2+(y-1.5)^2))/hankel0(k*0.5)*one(x-1>=0.707107*"
        "sqrt((x-1)^2+(y-1.5)^2));\n\tg=1;\n\tg=g*k;\n\tsolve(u) {\n\t"
        "onbdy(1) id(u)*I*k+dnu(u)=0;\n\tonbdy(2) jump(u)=w;\n\t"
        "pde(u) laplace(u)+id(u)*g*g=0;\n\t};\n\t"
        "x0:=1.6;\n\titer(25) begin\n\tsave('temp.dta',u(x0,1.5));\n\tx0:=x0+0.1;\n\tend;\n\t"
        "save('temp.dta',u(1.25,1.5));\n\tsave('temp.dta',u(0.5,1.5));\n\t}";
    SolverOptions options;
    const SolverResult result = RunScript(text, options);
    ASSERT_TRUE(result.status.ok()) << result.status.error();
    ASSERT_EQ(result.saved.size(), 27u);
    const Complex h0 = boost::math::cyl_hankel_1(0, k * 0.5);
    double lowest = std::numeric_limits<double>::infinity(), highest = 0;
    for (int i = 0; i < 25; ++i) {
        const double r = 0.6 + 0.1 * i;
        const Complex wave = boost::math::cyl_hankel_1(0, k * r) / h0;
        const Complex ratio = result.saved[static_cast<std::size_t>(i)] / wave;
        lowest = std::min(lowest, std::abs(ratio));
        highest = std::max(highest, std::abs(ratio));
        EXPECT_LT(std::abs(std::arg(ratio)), 0.5) << "at r = " << r;
    }
    EXPECT_GT(lowest, 0.95);
    EXPECT_LT(highest, 1.35);
    EXPECT_LT(std::abs(result.saved[25]), 0.05) << "inside the arc";
    EXPECT_LT(std::abs(result.saved[26]), 0.1) << "behind the source";
    std::cout << "transparent sector: field on its axis " << lowest << " to " << highest
              << " of the circular wave, inside the arc " << std::abs(result.saved[25])
              << ", behind the source " << std::abs(result.saved[26]) << "\n";
}

TEST_F(PhysicsTest, WallBehindATransparentLineSetsNoResonance) {
    // The double slit of the examples (lambda = 0.25 m): a plane wave from x = 0.5 through two
    // openings of 0.15 m whose inner edges are 0.6 m apart. The wall moves in 8 steps over half a
    // wavelength, from x = 1.5 to 1.375; behind it, at (3.0, 1.5), the field keeps its strength
    // within 10 % (the spreading from the nearer openings alone changes it by some 4 %). A held
    // source line and the wall form a resonator whose field there changes by factors above 100.
    Bench bench;
    bench.accuracy = 1;
    std::vector<double> amplitudes;
    for (int step = 0; step <= 8; ++step) {
        const double wallX = 1.5 - 0.125 * step / 8;
        ScriptBuilder script(bench);
        script.TransparentPlaneSource(0.5, 2.8, 0.5, 0.2, 2, 1, 0, 0.25);
        script.Slit(wallX, 2.9, wallX, 0.1, 2, 0.15, 0.6);
        script.SampleGrid(3.0, 1.5, 0, 0, 1, 1);
        const std::vector<Complex> computed = Run(script);
        ASSERT_EQ(computed.size(), 1u);
        amplitudes.push_back(std::abs(computed[0]));
    }
    const auto [lowest, highest] = std::minmax_element(amplitudes.begin(), amplitudes.end());
    std::string list;
    for (double a : amplitudes) {
        list += std::to_string(a) + " ";
    }
    EXPECT_GT(*lowest, 0.3) << list;
    EXPECT_LT(*highest / *lowest, 1.10) << list;
    std::cout << "amplitude at (3.0, 1.5) over 8 wall steps: " << list << "(ratio "
              << *highest / *lowest << ")\n";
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
    // In front: u = A e^(ikx) + B e^(-ikx).
    std::vector<double> frontX;
    for (int i = 0; i < front; ++i) {
        frontX.push_back(0.8 + 0.04 * i);
    }
    const auto [a, b] =
        PlaneWavePair(frontX, std::vector<Complex>(computed.begin(), computed.begin() + front), k);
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
