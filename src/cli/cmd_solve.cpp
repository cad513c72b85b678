// owave solve FILE.wve: constructs the field of an experiment and writes every solution's
// grid as CSV.

#include "cli/commands.h"
#include "cli/progress.h"
#include "cli/runsetup.h"
#include "cli/usage.h"
#include "field/experiment.h"
#include "field/solution.h"
#include "field/sourcescript.h"

#include <cstdio>
#include <string>

namespace {

const std::string kUsage = UsageLine("solve");

// One CSV line: solution index, grid indices, world point (metres), real and imaginary part.
void AppendPoint(std::string& csv, int solution, int i, int j, double x, double y, CVector2 u) {
    char line[256];
    const int n = std::snprintf(line, sizeof line, "%d,%d,%d,%.17g,%.17g,%.17g,%.17g\n", solution,
                                i, j, x, y, u.x, u.y);
    csv.append(line, static_cast<std::size_t>(n));
}

} // namespace

int CmdSolve(const Args& args) {
    kw::Result<RunCommandLine> parsed = ParseRunCommandLine(args, {"--accuracy", "--out"}, {});
    if (!parsed.ok()) {
        std::fprintf(stderr, "owave solve: %s\n%s", parsed.error().c_str(), kUsage.c_str());
        return 2;
    }
    RunCommandLine& line = parsed.value();
    HeadlessRun run("owave solve", kUsage);
    if (const int status = run.Open(line))
        return status;
    if (!run.Start())
        return 1;

    const WaveField& field = *run.Experiment()->Field();
    const kw::Result<ConstructGrid> grid = MakeConstructGrid(field.Parameters());
    if (!grid.ok()) {
        run.Fail("the field has no grid");
        return 1;
    }
    const ConstructGrid& g = grid.value();
    // The text grows as it is written: no room is reserved from the grid's size up front.
    std::string csv = "solution,i,j,x,y,re,im\n";
    const bool terminal = StandardErrorIsTerminal();
    // Merged solutions are written as they are (their grid was added to the first solution of
    // the same frequency).
    for (int s = 0; s < field.GetSize(); ++s) {
        const Solution& solution = *field.GetAt(s);
        for (int j = 0; j < solution.m_nRows; ++j)
            for (int i = 0; i < solution.m_nCols; ++i)
                AppendPoint(csv, s, i, j, g.origin.x + i * g.dx, g.origin.y + j * g.dy,
                            solution.m_pGrid[static_cast<std::size_t>(j * solution.m_nCols + i)]);
        // A summary for the eye: in a pipe standard error carries only messages.
        if (terminal)
            std::fprintf(stderr, "solution %d: frequency %.6g Hz, amplitude %.6g, maximum %.6g%s\n",
                         s, solution.m_dFrequency, solution.m_dAmplitude, solution.m_dMax,
                         solution.m_bMerged ? " (merged)" : "");
    }
    return run.WriteOutput(line, csv);
}
