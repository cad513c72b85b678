#pragma once
// The solver script of one wave source: the outer absorbing border of the domain (the
// Workbench grown by 5 % on each side), the source's own pieces and those of every other
// valid non-source object, the Helmholtz problem, and the loops that sample the solution on
// the run's regular grid.

#include "base/result.h"
#include "model/geometry.h"

#include <optional>
#include <string>

struct RunParameters;
class CWaveObj;
class CWaveObList;

/// The domain box, its border point counts and the sampling grid of one run.
struct ConstructGrid {
    double x0 = 0; ///< domain box, metres: the Workbench grown by 5 % of its size on each side
    double x1 = 0;
    double y0 = 0;
    double y1 = 0;
    int borderPointsX = 0; ///< points on the bottom and top edges, 21 .. 101
    int borderPointsY = 0; ///< points on the left and right edges, 21 .. 101
    int cols = 0;          ///< nx = width / 8 + 2 grid points per row
    int rows = 0;          ///< ny = height / 8 + 2 grid rows
    double dx = 0;         ///< grid step along x, metres
    double dy = 0;         ///< grid step along y, metres
    CVector2 origin;       ///< grid point (0, 0): the Workbench's lower-left corner
};

/// The grid of a run of these parameters (its zoomed pixel size and border step, on the
/// Workbench corners of Setup). Fails with a message for the user when the field is narrower
/// or lower than one grid step (8 pixels).
kw::Result<ConstructGrid> MakeConstructGrid(const RunParameters& parameters);

/// The four edges of the outer border (label 1), counter-clockwise from the bottom edge.
std::string OuterBorderScript(const ConstructGrid& grid);

/// The two nested loops that save u at every grid point, row by row from the bottom.
std::string SamplingScript(const ConstructGrid& grid);

/// The script of one source as the solver takes it, from "{" to "}": the source's pieces and
/// those of every valid object of the list that is not a source, in list order (other sources
/// are left out). The objects' pieces must have been prepared (PrepareScript).
std::string AssembleSourceScript(const CWaveObList& objects, const CWaveObj& source,
                                 const ConstructGrid& grid, int meshSize);

/// Is the object a wave source (plane or spherical)?
bool IsWaveSource(const CWaveObj& obj);
