#pragma once
// Lines of equal modulus of a solution's grid, traced cell by cell from edge crossing to edge
// crossing: first the lines that start on the grid's border, then the closed ones inside.

#include "model/geometry.h"

#include <span>
#include <vector>

/// A contour segment in grid coordinates: x along i (columns), y along j (rows).
struct ContourSegment {
    CVector2 from;
    CVector2 to;
};

/// Traces the contour lines of the modulus of an nx by ny complex grid (point (i, j) at index
/// j * nx + i) at nLevels levels evenly spaced between the smallest modulus and a top value.
class CContourTracer {
public:
    /// dPixelsPerStep: the pixel distance of neighbouring grid points (8 in a run).
    explicit CContourTracer(double dPixelsPerStep = 8.0) : m_dPixelsPerStep(dPixelsPerStep) {}

    /// The segments of every level, level after level, each line from its first crossing on.
    std::vector<ContourSegment> Trace(std::span<const CVector2> grid, int nx, int ny, double top,
                                      int nLevels);

    /// The pixel of a grid-coordinate point: each coordinate times the pixels per step,
    /// truncated towards zero.
    CPoint ToPixel(CVector2 point) const {
        return {static_cast<int>(m_dPixelsPerStep * point.x),
                static_cast<int>(m_dPixelsPerStep * point.y)};
    }

private:
    // A crossing of the level on a grid edge: the edge's lower grid point (i, j), whether the
    // edge runs along j (from (i, j) to (i, j + 1)) or along i, and the crossing point in grid
    // coordinates.
    struct Crossing {
        int i = 0;
        int j = 0;
        bool alongJ = false;
        CVector2 point;
    };

    double& CrossI(int i, int j) { return m_pCrossI[static_cast<std::size_t>(j) * m_nx + i]; }
    double& CrossJ(int i, int j) { return m_pCrossJ[static_cast<std::size_t>(j) * m_nx + i]; }
    double& Fraction(const Crossing& c) { return c.alongJ ? CrossJ(c.i, c.j) : CrossI(c.i, c.j); }
    Crossing MakeCrossing(int i, int j, bool alongJ);
    void FindCrossings(double level);
    // The crossing after m_current, coming from m_previous; marks it used. False if none.
    bool FindNext();
    void TraceBorderLine(const Crossing& start, int fromI, int fromJ);
    void TraceClosedLine(const Crossing& start);
    void Emit(const Crossing& a, const Crossing& b) { m_segments.push_back({a.point, b.point}); }

    std::vector<double> m_pLevel;  // modulus at each grid point
    std::vector<double> m_pCrossJ; // crossing fraction on edge (i, j)-(i, j + 1), or -2
    std::vector<double> m_pCrossI; // crossing fraction on edge (i, j)-(i + 1, j), or -2
    double m_dPixelsPerStep;
    int m_nx = 0;
    int m_ny = 0;
    int m_previousI = 0; // the crossing the walk came from (its edge indices)
    int m_previousJ = 0;
    Crossing m_current;
    Crossing m_next;
    std::vector<ContourSegment> m_segments;
};
