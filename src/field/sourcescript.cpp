/*
 * Turns the Workbench size and world extent into a sampling grid and a rectangular outer border,
 * then writes the solver script of one wave source. The script declares the borders, builds the
 * mesh, forms the coefficient g, sets the boundary conditions, solves laplace(u) + g*g*u = 0 and
 * saves u at every grid point. MakeConstructGrid runs first, and its ConstructGrid feeds the three
 * script writers. Other wave sources are left out, so each script solves its source alone.
 */
#include "field/sourcescript.h"

#include "field/runparameters.h"
#include "model/scripttext.h"
#include "model/waveobj.h"
#include "model/waveoblist.h"

namespace {

// The fewest and most points on an edge of the outer border.
constexpr int kMinBorderPoints = 21;
constexpr int kMaxBorderPoints = 101;
// Grid points lie every 8 Workbench pixels.
constexpr int kPixelsPerGridStep = 8;

// The points on one edge of the outer border: extent / step, at most 101, truncated, and at
// least 21 (also for a ratio that is not a number).
int BorderPoints(double extent, double step) {
    // For example, extent 50 and step 1 give 50, extent 500 gives 101 and extent 10 gives 21. A
    // NaN ratio fails both comparisons, so it gives 21.
    double ratio = extent / step;
    if (ratio > kMaxBorderPoints)
        ratio = kMaxBorderPoints;
    return ratio >= kMinBorderPoints ? static_cast<int>(ratio) : kMinBorderPoints;
}

} // namespace

bool IsWaveSource(const CWaveObj& obj) {
    return obj.GetType() == kTypePlane || obj.GetType() == kTypeSphere;
}

kw::Result<ConstructGrid> MakeConstructGrid(const RunParameters& parameters) {
    const CVector2 vMin = parameters.WorldMin();
    const CVector2 vMax = parameters.WorldMax();
    // Integer division: an 800-pixel width gives 100 steps.
    const int stepsX = parameters.m_nWidth / kPixelsPerGridStep;
    const int stepsY = parameters.m_nHeight / kPixelsPerGridStep;
    if (stepsX <= 0 || stepsY <= 0)
        return kw::Fail("The Workbench is too small at this zoom to compute a field!");
    ConstructGrid grid;
    const double width = vMax.x - vMin.x;
    const double height = vMax.y - vMin.y;
    // The border lies 5 % beyond each side of the visible area.
    grid.x0 = vMin.x - 0.05 * width;
    grid.x1 = vMax.x + 0.05 * width;
    grid.y0 = vMin.y - 0.05 * height;
    grid.y1 = vMax.y + 0.05 * height;
    grid.borderPointsX = BorderPoints(grid.x1 - grid.x0, parameters.m_dBorderStep);
    grid.borderPointsY = BorderPoints(grid.y1 - grid.y0, parameters.m_dBorderStep);
    // These counts match Solution::Init. With 100 steps there are 102 columns spaced width / 100
    // apart from vMin, and the last lies at vMin.x + 1.01 width, inside the margin.
    grid.cols = stepsX + 2;
    grid.rows = stepsY + 2;
    grid.dx = width / stepsX;
    grid.dy = height / stepsY;
    grid.origin = vMin;
    return grid;
}

std::string OuterBorderScript(const ConstructGrid& g) {
    std::string text;
    // The edges run counter-clockwise (bottom, right, top, left), and each edge ends where the
    // next one starts.
    text += FormatScript("border(1,0,1,%i) { x:=%f+(%f)*t; y:=%f };\n\t", g.borderPointsX, g.x0,
                         g.x1 - g.x0, g.y0);
    text += FormatScript("border(1,0,1,%i) { x:=%f; y:=%f+(%f)*t };\n\t", g.borderPointsY, g.x1,
                         g.y0, g.y1 - g.y0);
    text += FormatScript("border(1,0,1,%i) { x:=%f+(%f)*t; y:=%f };\n\t", g.borderPointsX, g.x1,
                         g.x0 - g.x1, g.y1);
    text += FormatScript("border(1,0,1,%i) { x:=%f; y:=%f+(%f)*t };\n\t", g.borderPointsY, g.x0,
                         g.y1, g.y0 - g.y1);
    return text;
}

std::string SamplingScript(const ConstructGrid& g) {
    std::string text;
    // Rows are the outer loop and x0 is reset for each row, so values are saved row by row from
    // the bottom, as Solution's grid is laid out.
    text += FormatScript("y0:=%f;\n\t", g.origin.y);
    text += "iter(" + std::to_string(g.rows) + ") begin\n\t";
    text += FormatScript("x0:=%f;\n\t", g.origin.x);
    text += "iter(" + std::to_string(g.cols) + ") begin\n\t";
    text += "pos:=u(x0,y0);\n\t";
    text += "save('temp.dta',pos);\n\t";
    text += FormatScript("x0:=x0+%f;\n\t", g.dx);
    text += "end;\n\t";
    text += FormatScript("y0:=y0+%f;\n\t", g.dy);
    text += "end;\n\t";
    return text;
}

std::string AssembleSourceScript(const CWaveObList& objects, const CWaveObj& source,
                                 const ConstructGrid& grid, int meshSize) {
    // The other valid objects in list order; other sources are left out.
    auto forEachOther = [&objects](auto&& use) {
        for (const auto& obj : objects.Objects())
            if (obj->m_bValid && !IsWaveSource(*obj))
                use(*obj);
    };

    // Every border must come before buildmesh, and the mesh must exist before the coefficients and
    // the solve.
    std::string text = "{";
    text += "nowait;\n\tcomplex;\n\t";
    text += OuterBorderScript(grid);
    text += source.m_strScriptBorder;
    forEachOther([&text](const CWaveObj& b) { text += b.m_strScriptBorder; });
    text += "buildmesh(" + std::to_string(meshSize) + ");\n\t";
    text += source.m_strScriptCoef;
    // g starts at 1, and each other object then rewrites it with its own term.
    text += "g=1;\n\t";
    // An object without a term of its own still contributes the statement g=g;.
    forEachOther([&text](const CWaveObj& b) {
        text += b.m_strScriptPrelude;
        text += "g=g";
        text += b.m_strScriptCoef;
        text += ";\n\t";
    });
    text += "g=g*k;\n\t";
    text += "solve(u) {\n\t";
    // This is the first-order absorbing condition du/dn + i k u = 0 on the outer border, which
    // lets outgoing waves leave.
    text += "onbdy(1) id(u)*I*k+dnu(u)=0;\n\t";
    text += source.m_strScriptBoundary;
    forEachOther([&text](const CWaveObj& b) { text += b.m_strScriptBoundary; });
    text += "pde(u) laplace(u)+id(u)*g*g=0;\n\t};\n\t";
    text += SamplingScript(grid);
    text += "}";
    return text;
}
