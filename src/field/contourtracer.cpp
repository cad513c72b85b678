/*
 * Traces equal-modulus contour lines across a solution grid, one level at a time. Trace fills the
 * modulus grid and calls FindCrossings for each level to mark where the level crosses each edge.
 * TraceBorderLine then follows open lines from the four borders, and TraceClosedLine follows the
 * loops left inside. Both walk cell by cell with FindNext, which sets each crossing it reaches to
 * kNone, so no line is drawn twice.
 */
#include "field/contourtracer.h"

#include <cmath>
#include <utility>

namespace {

// A crossing fraction that marks no crossing, or one already drawn.
constexpr double kNone = -2;

// The way the walk moves into the next cell: PlusI raises i and MinusJ lowers j.
enum class Direction { PlusI, PlusJ, MinusI, MinusJ };

} // namespace

// The point comes from the fraction stored for the edge; for example, (2, 3) along j with fraction
// 0.4 gives (2, 3.4).
CContourTracer::Crossing CContourTracer::MakeCrossing(int i, int j, bool alongJ) {
    Crossing c;
    c.i = i;
    c.j = j;
    c.alongJ = alongJ;
    const double f = Fraction(c);
    c.point = alongJ ? CVector2(i, j + f) : CVector2(i + f, j);
    return c;
}

void CContourTracer::FindCrossings(double level) {
    const std::vector<double>& a = m_pLevel;
    auto at = [&](int i, int j) { return a[static_cast<std::size_t>(j) * m_nx + i]; };
    for (int j = 0; j < m_ny; ++j) {
        for (int i = 0; i < m_nx - 1; ++i) {
            const double low = at(i, j);
            const double high = at(i + 1, j);
            // A crossing needs a strict sign change of level minus modulus, so an edge whose end
            // equals the level gets none; the fraction is measured from the lower grid point.
            CrossI(i, j) =
                (high - level) * (low - level) < 0 ? (level - low) / (high - low) : kNone;
        }
        CrossI(m_nx - 1, j) = 0;
    }
    for (int j = 0; j < m_ny - 1; ++j)
        for (int i = 0; i < m_nx; ++i) {
            const double low = at(i, j);
            const double high = at(i, j + 1);
            CrossJ(i, j) =
                (high - level) * (low - level) < 0 ? (level - low) / (high - low) : kNone;
        }
    for (int i = 0; i < m_nx; ++i)
        CrossJ(i, m_ny - 1) = 0;
}

// The direction comes from the previous edge indices. For a crossing at the right or top border
// with no lower neighbour, it comes from the crossing point: a y above j means an along-j edge, so
// the walk moves in MinusI.
bool CContourTracer::FindNext() {
    const Crossing& cur = m_current;
    Direction direction;
    if (m_previousI < cur.i)
        direction = Direction::PlusI;
    else if (m_previousJ < cur.j)
        direction = Direction::PlusJ;
    else if (cur.point.y > cur.j)
        direction = Direction::MinusI;
    else
        direction = Direction::MinusJ;

    // The cell entered, by its lower-left grid point; a walk never leaves the grid.
    int ci = cur.i;
    int cj = cur.j;
    if (direction == Direction::MinusI)
        --ci;
    else if (direction == Direction::MinusJ)
        --cj;
    // A walk going backwards from column 0 or row 0, or beyond the last cell, has no cell to
    // enter.
    if (ci < 0 || cj < 0 || ci > m_nx - 2 || cj > m_ny - 2)
        return false;

    // The side edges run parallel to the motion; the opposite edge faces the entry edge.
    const bool alongI = direction == Direction::PlusI || direction == Direction::MinusI;
    Crossing lowSide;
    Crossing highSide;
    Crossing opposite;
    if (alongI) {
        lowSide = {ci, cj, false, {}};
        highSide = {ci, cj + 1, false, {}};
        opposite = {direction == Direction::PlusI ? ci + 1 : ci, cj, true, {}};
    } else {
        lowSide = {ci, cj, true, {}};
        highSide = {ci + 1, cj, true, {}};
        opposite = {ci, direction == Direction::PlusJ ? cj + 1 : cj, false, {}};
    }
    const double low = Fraction(lowSide);
    const double high = Fraction(highSide);
    const bool hasLow = low >= 0;
    const bool hasHigh = high >= 0;
    const bool forwards = direction == Direction::PlusI || direction == Direction::PlusJ;

    const Crossing* exit = nullptr; // not owned
    // With both sides crossed (a saddle), the nearer crossing wins: the lower fraction going
    // forwards, the higher going backwards. Equal fractions are settled by where the current
    // crossing lies on its edge.
    if (hasLow && hasHigh) {
        if (low == high)
            exit = Fraction(cur) > 0.5 ? &highSide : &lowSide;
        else if (forwards)
            exit = low < high ? &lowSide : &highSide;
        else
            exit = low > high ? &lowSide : &highSide;
    } else if (hasLow) {
        exit = &lowSide;
    } else if (hasHigh) {
        exit = &highSide;
    } else if (Fraction(opposite) >= 0) {
        exit = &opposite;
    } else {
        return false;
    }
    m_next = MakeCrossing(exit->i, exit->j, exit->alongJ);
    // The exit is marked used now, so a later border scan or interior scan skips it.
    Fraction(m_next) = kNone;
    return true;
}

void CContourTracer::TraceBorderLine(const Crossing& start, int fromI, int fromJ) {
    m_previousI = fromI;
    m_previousJ = fromJ;
    m_current = start;
    // A start whose cell has no exit draws nothing and stays unmarked.
    if (!FindNext())
        return;
    Fraction(start) = kNone;
    Emit(start, m_next);
    for (;;) {
        m_previousI = m_current.i;
        m_previousJ = m_current.j;
        m_current = m_next;
        // The walk stops on any border edge. That edge was marked used by FindNext, so the line is
        // not traced again from its other end.
        const bool inside = m_current.point.x > 0.0001 && m_current.point.y > 0.0001 &&
                            m_current.i < m_nx - 1 && m_current.j < m_ny - 1;
        if (!inside || !FindNext())
            return;
        Emit(m_current, m_next);
    }
}

void CContourTracer::TraceClosedLine(const Crossing& start) {
    m_previousI = start.i;
    // Coming from row j - 1, the walk from a start on an along-i edge moves in PlusJ.
    m_previousJ = start.j - 1;
    m_current = start;
    while (FindNext()) {
        Emit(m_current, m_next);
        m_previousI = m_current.i;
        m_previousJ = m_current.j;
        m_current = m_next;
        // The loop closes when the walk comes back within 0.001 of the start.
        if (std::abs(m_current.point.x - start.point.x) < 0.001 &&
            std::abs(m_current.point.y - start.point.y) < 0.001)
            break;
    }
    // The start is marked only after the loop, so the last step can still find it and close the
    // line.
    Fraction(start) = kNone;
}

std::vector<ContourSegment> CContourTracer::Trace(std::span<const CVector2> grid, int nx, int ny,
                                                  double top, int nLevels) {
    m_segments.clear();
    // Too small a grid, or too few points, gives no segments.
    if (nx < 2 || ny < 2 || grid.size() < static_cast<std::size_t>(nx) * ny)
        return {};
    m_nx = nx;
    m_ny = ny;
    const std::size_t points = static_cast<std::size_t>(nx) * ny;
    m_pLevel.resize(points);
    m_pCrossI.assign(points, kNone);
    m_pCrossJ.assign(points, kNone);

    double bottom = 1e100;
    for (std::size_t k = 0; k < points; ++k) {
        m_pLevel[k] = grid[k].Length();
        if (m_pLevel[k] < bottom)
            bottom = m_pLevel[k];
    }

    for (int n = 1; n <= nLevels; ++n) {
        // Levels lie strictly between the minimum and top: with bottom 0, top 1 and nLevels 3,
        // they are 0.25, 0.5 and 0.75.
        const double level = bottom + (top - bottom) * n / (nLevels + 1);
        FindCrossings(level);

        for (int j = 0; j <= ny - 2; ++j)
            if (CrossJ(0, j) >= 0)
                TraceBorderLine(MakeCrossing(0, j, true), -1, j);
        for (int i = 0; i <= nx - 2; ++i)
            if (CrossI(i, 0) >= 0)
                TraceBorderLine(MakeCrossing(i, 0, false), i, -1);
        for (int j = 0; j <= ny - 2; ++j)
            if (CrossJ(nx - 1, j) >= 0)
                TraceBorderLine(MakeCrossing(nx - 1, j, true), nx, j);
        for (int i = 0; i <= nx - 2; ++i)
            if (CrossI(i, ny - 1) >= 0)
                TraceBorderLine(MakeCrossing(i, ny - 1, false), i, ny);

        // Only unused crossings with a positive fraction on interior rows are left here; they
        // start closed lines.
        for (int i = 0; i <= nx - 2; ++i)
            for (int j = 1; j <= ny - 2; ++j)
                if (CrossI(i, j) > 0)
                    TraceClosedLine(MakeCrossing(i, j, false));
    }

    // The working grids are released; only the segments stay.
    m_pLevel = {};
    m_pCrossI = {};
    m_pCrossJ = {};
    return std::move(m_segments);
}
