#pragma once
// Solver scripts in the form the Workbench objects write them, built from literal templates:
// the outer border of the construction, a source's pieces, bodies and walls, "g=1;", "g=g*k;",
// the solve block and sampling loops. Used by the physics tests and the solver benchmarks.

#include "fem/script/script_host.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fem::testing {

/// printf into a std::string (the objects format their pieces with "%f" and "%i").
template <typename... Args> std::string Format(const char* format, Args... args) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

/// The experiment's settings: a Workbench from (0, 0) to (width, height) in metres at 100
/// pixels per metre and zoom 1.
struct Bench {
    double width = 4;
    double height = 3;
    int accuracy = 2;
    double waveSpeed = 0.5;

    double X0() const { return -0.05 * width; }
    double X1() const { return width + 0.05 * width; }
    double Y0() const { return -0.05 * height; }
    double Y1() const { return height + 0.05 * height; }
    int Budget() const { return accuracy == 1 ? 3000 : 6000; }
    double Q() const { return accuracy == 3 ? 2 : 1; }
    double MeshStep() const { return height / (height * 100 / 8) / Q(); }
    double BorderStep() const { return height / (height * 100 / 16) / Q(); }
    double GridStep() const { return height / static_cast<int>(height * 100 / 8) / Q(); }
    static int Count(double length, double step) {
        double n = length / step;
        if (n > 101) {
            n = 101;
        }
        int count = static_cast<int>(n);
        return count <= 21 ? 21 : count;
    }
};

/// The wavenumber as the sources write it ("k:=%f;" with 3.1415926535).
inline double ScriptWavenumber(double frequency, double waveSpeed) {
    return std::stod(Format("%f", frequency * 2 * 3.1415926535 / waveSpeed));
}

/// Assembles one source's script with its bodies and walls.
class ScriptBuilder {
public:
    explicit ScriptBuilder(Bench bench) : m_bench(bench) {}

    /// A full spherical source: writes sphere<number>.dta into folder.
    void SphereSource(double x, double y, const std::filesystem::path& folder, double frequency = 1,
                      double amplitude = 1, double phase = 0) {
        const std::string name = "sphere" + std::to_string(++m_sphereFiles) + ".dta";
        std::ofstream file(folder / name);
        file << Format("%.4g  %.4g\n", x, y) << Format("%.4g  %.4g\n", x, y);
        m_sourceBorder = "polygon(2,'" + name + "');\n\t";
        m_sourceBoundary = "onbdy(2) u=f;\n\t";
        SourceCoef(frequency, amplitude, phase);
    }

    /// A plane source from end1 to end2; the wave leaves to the right of end2 -> end1.
    void PlaneSource(double x1, double y1, double x2, double y2, double frequency = 1,
                     double amplitude = 1, double phase = 0) {
        const double len = std::hypot(x1 - x2, y1 - y2);
        int n = static_cast<int>(2 * len / m_bench.MeshStep());
        if (n < 11) {
            n = 11;
        }
        // b points away from the wave side: (end1 - mid) turned by +90 degrees, length D.
        const double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
        const double ex = (x1 - mx) / (len / 2), ey = (y1 - my) / (len / 2);
        const double d = m_bench.GridStep();
        const double bx = -ey * d, by = ex * d;
        const double q1x = x1 + bx, q1y = y1 + by, q2x = x2 + bx, q2y = y2 + by;
        const int label = m_nextLabel++;
        m_sourceBorder = Format("border(2,0,1,%i) { x:=%f+(%f)*t; y:=%f+(%f)*t };\n\t", n, x1,
                                x2 - x1, y1, y2 - y1) +
                         Format("border(%i,0,1,2) { x:=%f+(%f)*t; y:=%f+(%f)*t };\n\t", label, x2,
                                q2x - x2, y2, q2y - y2) +
                         Format("border(%i,0,1,%i) { x:=%f+(%f)*t; y:=%f+(%f)*t };\n\t", label, n,
                                q2x, q1x - q2x, q2y, q1y - q2y) +
                         Format("border(%i,0,1,2) { x:=%f+(%f)*t; y:=%f+(%f)*t };\n\t", label, q1x,
                                x1 - q1x, q1y, y1 - q1y);
        m_sourceBoundary = Format("onbdy(%i) id(u)*I*k+dnu(u)=0;\n\t", label) + "onbdy(2) u=f;\n\t";
        SourceCoef(frequency, amplitude, phase);
    }

    /// A slit from end1 to end2 with n openings of width w, inner walls d long.
    void Slit(double x1, double y1, double x2, double y2, int n, double w, double d,
              bool coarse = false) {
        const double len = std::hypot(x1 - x2, y1 - y2);
        const double a = (len - n * w - (n - 1) * d) / 2;
        const double sx = x2 - x1, sy = y2 - y1;
        const double angle = std::atan2(y1 - y2, x1 - x2);
        const double bx = m_bench.GridStep() * std::cos(angle + 1.57079632675);
        const double by = m_bench.GridStep() * std::sin(angle + 1.57079632675);
        const int label = m_nextLabel++;
        std::string border;
        double r = 0;
        for (int piece = 0; piece <= n; ++piece) {
            const double length = piece == 0 || piece == n ? a : d;
            const double s0x = x1 + sx * (r / len), s0y = y1 + sy * (r / len);
            r += length;
            const double e0x = x1 + sx * (r / len), e0y = y1 + sy * (r / len);
            r += w;
            int nW = static_cast<int>(length / m_bench.MeshStep());
            if (nW < 3) {
                nW = 3;
            }
            border += Format("border(%i,0,1,%i) { x:=%f+(%f)*t; y:=%f+(%f)*t };\n\t", label, nW,
                             s0x, e0x - s0x, s0y, e0y - s0y);
            if (coarse) {
                border += Format("border(%i,0,1,2) { x:=%f+(%f)*t; y:=%f+(%f)*t };\n\t", label, e0x,
                                 bx, e0y, by);
                border += Format("border(%i,0,1,%i) { x:=%f+(%f)*t; y:=%f+(%f)*t };\n\t", label, nW,
                                 e0x + bx, s0x - e0x, e0y + by, s0y - e0y);
                border += Format("border(%i,0,1,2) { x:=%f+(%f)*t; y:=%f+(%f)*t };\n\t", label,
                                 s0x + bx, -bx, s0y + by, -by);
            }
        }
        m_borders += border;
        m_boundaries += coarse ? Format("onbdy(%i) id(u)*I*k+dnu(u)=0;\n\t", label)
                               : Format("onbdy(%i) u=0;\n\t", label);
        m_terms.push_back({"", ""});
    }

    /// A straight wall u = 0 written as one border line (the form of a smooth slit's walls).
    void Wall(double x1, double y1, double x2, double y2) {
        const int label = m_nextLabel++;
        int nW = static_cast<int>(std::hypot(x2 - x1, y2 - y1) / m_bench.MeshStep());
        if (nW < 3) {
            nW = 3;
        }
        m_borders += Format("border(%i,0,1,%i) { x:=%f+(%f)*t; y:=%f+(%f)*t };\n\t", label, nW, x1,
                            x2 - x1, y1, y2 - y1);
        m_boundaries += Format("onbdy(%i) u=0;\n\t", label);
        m_terms.push_back({"", ""});
    }

    /// A glass or water rectangle (corners counter-clockwise from the lower left).
    void Rectangle(double x0, double y0, double x1, double y1, double refraction) {
        const std::vector<Point> v{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        const int triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (int i = 0; i < 4; ++i) {
            const Point a = v[i], b = v[(i + 1) % 4];
            const double len = std::hypot(b.x - a.x, b.y - a.y);
            int nE = static_cast<int>(len / m_bench.MeshStep());
            if (len / m_bench.MeshStep() < 11) {
                nE = 11;
            }
            m_borders += Format("border(0,0,1,%i) {x:=%f+(%f)*t; y:=%f+(%f)*t};\n\t", nE, a.x,
                                b.x - a.x, a.y, b.y - a.y);
            m_borders += Format("border(0,0,1,%i) {x:=%f+(%f)*t; y:=%f+(%f)*t};\n\t", nE, b.x,
                                a.x - b.x, b.y, a.y - b.y);
        }
        std::string prelude;
        std::string coef = Format("-(1-1*%f)*one(", refraction);
        for (int r = 0; r < 2; ++r) {
            const Point p0 = v[triangles[r][0]], p1 = v[triangles[r][1]], p2 = v[triangles[r][2]];
            const double area2 =
                std::abs((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y));
            const char* temp = "temp%i=abs((%f-x)*(%f)+(x-(%f))*(%f)+(%f-(%f))*y);\n\t";
            prelude += Format(temp, 3 * r, p0.x, p1.y, p1.x, p0.y, p1.x, p0.x);
            prelude += Format(temp, 3 * r + 1, p1.x, p2.y, p2.x, p1.y, p2.x, p1.x);
            prelude += Format(temp, 3 * r + 2, p0.x, p2.y, p2.x, p0.y, p2.x, p0.x);
            coef += Format("(abs(%f-temp%i-temp%i-temp%i)<0.0001*%f)", area2, 3 * r, 3 * r + 1,
                           3 * r + 2, area2);
            if (r == 0) {
                coef += "or";
            }
        }
        coef += ")";
        m_terms.push_back({prelude, coef});
    }

    /// A full glass or water disc.
    void Disc(double cx, double cy, double radius, double refraction) {
        int n = static_cast<int>(radius / m_bench.MeshStep());
        if (n < 11) {
            n = 11;
        }
        m_borders += Format("border(0,0,2*pi,%i){x:=%f+(%f)*cos(t); y:=%f+(%f)*sin(t)};\n\t", 6 * n,
                            cx, radius, cy, radius);
        m_terms.push_back({"", Format("-(1-1*%f)*one( (x-(%f))*(x-(%f))+(y-(%f))*(y-(%f))<%f^2 )",
                                      refraction, cx, cx, cy, cy, radius)});
    }

    /// Samples u on columns x rows points from (x0, y0) in steps (dx, dy), row by row from the
    /// bottom, with the loops the construction writes.
    void SampleGrid(double x0, double y0, double dx, double dy, int columns, int rows) {
        m_samples += Format("y0:=%f;\n\t", y0) + Format("iter(%i) begin\n\t", rows) +
                     Format("x0:=%f;\n\t", x0) + Format("iter(%i) begin\n\t", columns) +
                     "pos:=u(x0,y0);\n\tsave('temp.dta',pos);\n\t" + Format("x0:=x0+%f;\n\t", dx) +
                     "end;\n\t" + Format("y0:=y0+%f;\n\t", dy) + "end;\n\t";
    }

    /// The solution grid of the construction: 8-pixel steps over the Workbench, one beyond.
    void SampleWorkbenchGrid() {
        const int w = static_cast<int>(m_bench.width * 100) / 8;
        const int h = static_cast<int>(m_bench.height * 100) / 8;
        SampleGrid(0, 0, m_bench.width / w, m_bench.height / h, w + 2, h + 2);
    }

    std::string Text() const {
        const Bench& b = m_bench;
        const int nX = Bench::Count(b.X1() - b.X0(), b.BorderStep());
        const int nY = Bench::Count(b.Y1() - b.Y0(), b.BorderStep());
        std::string s = "{nowait;\n\tcomplex;\n\t";
        s += Format("border(1,0,1,%i) { x:=%f+(%f)*t; y:=%f };\n\t", nX, b.X0(), b.X1() - b.X0(),
                    b.Y0());
        s += Format("border(1,0,1,%i) { x:=%f; y:=%f+(%f)*t };\n\t", nY, b.X1(), b.Y0(),
                    b.Y1() - b.Y0());
        s += Format("border(1,0,1,%i) { x:=%f+(%f)*t; y:=%f };\n\t", nX, b.X1(), b.X0() - b.X1(),
                    b.Y1());
        s += Format("border(1,0,1,%i) { x:=%f; y:=%f+(%f)*t };\n\t", nY, b.X0(), b.Y1(),
                    b.Y0() - b.Y1());
        s += m_sourceBorder + m_borders;
        s += "buildmesh(" + std::to_string(b.Budget()) + ");\n\t";
        s += m_sourceCoef + "g=1;\n\t";
        for (const auto& [prelude, coef] : m_terms) {
            s += prelude + "g=g" + coef + ";\n\t";
        }
        s += "g=g*k;\n\t";
        s += "solve(u) {\n\t";
        s += "onbdy(1) id(u)*I*k+dnu(u)=0;\n\t";
        s += m_sourceBoundary + m_boundaries;
        s += "pde(u) laplace(u)+id(u)*g*g=0;\n\t};\n\t";
        s += m_samples;
        return s + "}";
    }

private:
    void SourceCoef(double frequency, double amplitude, double phase) {
        m_sourceCoef =
            Format("k:=%f;\n\tf=%f*(cos(%f)+I*sin(%f));\n\t",
                   frequency * 2 * 3.1415926535 / m_bench.waveSpeed, amplitude, -phase, -phase);
    }

    Bench m_bench;
    int m_nextLabel = 3;
    int m_sphereFiles = 0;
    std::string m_sourceBorder;
    std::string m_sourceBoundary;
    std::string m_sourceCoef;
    std::string m_borders;
    std::string m_boundaries;
    std::vector<std::pair<std::string, std::string>> m_terms;
    std::string m_samples;
};

} // namespace fem::testing
