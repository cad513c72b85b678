#pragma once
// The time-harmonic field of one solved wave source: its complex amplitude on the regular
// sampling grid of the run, with the bilinear interpolation to Workbench pixels, the real field
// at a time t, the phase the cophase lines compare and the contour lines traced from its
// modulus. A solution is filled by construction and immutable once the run's field is made;
// the per-frame state of a picture (the cophase target, the grid window of the area on
// screen) is a SolutionFrame of that picture.

#include "field/contourtracer.h"
#include "model/canvas.h"
#include "model/geometry.h"

#include <complex>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace fem {
class Sampler;
}

/// A block of field pixels: left column, bottom row (both counted from the field's lower-left
/// corner, rows upwards), width and height.
struct PixelArea {
    int left = 0;
    int bottom = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelArea&, const PixelArea&) = default;
};

/// cos and sin of -2 pi f t for one solution at one time: the real field of a complex amplitude
/// u is u.x * c - u.y * s, the real part of u * exp(-2 pi i f t).
struct TimeFactor {
    double c = 1;
    double s = 0;
};

/// A contour segment in field pixels: x from the left edge, y the row counted upwards from the
/// bottom edge; drawn from `from` towards `to` with the end pixel left out.
struct ContourLine {
    CPoint from;
    CPoint to;
};

class SolutionFrame;

/// One solved source: nx by ny complex amplitudes, grid point (i, j) at Workbench pixel
/// (8 i, 8 j) from the lower-left corner. Owned by the experiment while it is constructed, then
/// by the run's field (shared, const).
class Solution {
public:
    /// The value of a phase that has no use (the amplitude is too small to show a phase).
    static constexpr double kNoPhase = 1e100;
    /// Half width of the cophase band in radians.
    static constexpr double kPhaseBand = 0.06283185307;

    /// Stores the field size, frequency (Hz), amplitude and wave colour (an index into the
    /// colour table), and makes the grid of nx = nWidth / 8 + 2 by ny = nHeight / 8 + 2 zeros.
    void Init(int nWidth, int nHeight, double dFrequency, double dAmplitude, int nColor);

    /// The factors of the real field at time t (seconds).
    TimeFactor FactorAt(double t) const;
    /// The real field at time t at field pixel (px, py), interpolated from the four surrounding
    /// grid points with integer weights; 0 when merged, without grid or outside the grid.
    double ValueAt(int px, int py, double t) const;
    /// The same with the time factors already computed.
    double ValueAt(int px, int py, TimeFactor factor) const;
    /// The complex amplitude at field pixel (px, py), interpolated as ValueAt does; (0, 0)
    /// outside the grid.
    CVector2 AmplitudeAt(int px, int py) const;
    /// The complex amplitude at a point of the grid given in grid steps (gx columns right of
    /// and gy rows above grid point (0, 0), fractions allowed), interpolated bilinearly from
    /// the four surrounding grid points; (0, 0) outside the grid or when merged.
    CVector2 GridAmplitudeAt(double gx, double gy) const;
    /// Does the solution hold its finite-element field (beside the grid)?
    bool HasField() const { return !m_fields.empty(); }
    /// The finite-element field at world point (x, y) metres: the sum of the fields folded
    /// into this solution; 0 when merged, without a field or outside the meshed domain.
    std::complex<double> FieldAt(double x, double y) const;
    /// The finite-element fields whose sum is this solution (empty when merged).
    const std::vector<std::shared_ptr<const fem::Sampler>>& Fields() const { return m_fields; }
    /// Gives the solution its finite-element field (kept shared; may be null: no field).
    void SetField(std::shared_ptr<const fem::Sampler> field);

    /// The phase in [0, two pi) that the cophase display compares at field pixel (px, py), or
    /// kNoPhase where the amplitude is below 1 % of m_dMax or 0.05 % of m_dAmplitude.
    double PhaseAt(int px, int py) const;

    /// pValues[r * cx + k] := the field at pixel (x0 + k, y0 + r) at time t; nothing when merged.
    /// Pixels outside the grid get 0.
    void RenderFirst(int cx, int cy, int x0, int y0, double* pValues, double t) const;
    /// As RenderFirst, adding the field to pValues instead of storing it.
    void RenderAdd(int cx, int cy, int x0, int y0, double* pValues, double t) const;

    /// Folds another solution of the same frequency into this one: grids and amplitudes add,
    /// the other is marked merged.
    void Merge(Solution* pOther);
    /// The largest modulus on the grid, at least 0.005 * amplitude; stored in m_dMax. 0 for a
    /// merged solution or one without grid.
    double ComputeMax();

    /// Traces the contour lines of the modulus with nLevels levels up to m_dMax and keeps them
    /// as pixel segments (8 pixels per grid step). Nothing for a merged solution.
    void TraceContours(int nLevels);
    /// The traced contour segments, ordered by their lower row.
    const std::vector<ContourLine>& GetContours() const { return m_contours; }
    /// The index range [first, last) of GetContours() whose segments may touch rows
    /// yLow..yHigh (inclusive).
    std::pair<std::size_t, std::size_t> ContoursInRows(int yLow, int yHigh) const;

    int m_nCols = 0; ///< nx
    int m_nRows = 0; ///< ny
    /// nx * ny complex amplitudes, row by row from the bottom: point (i, j) at j * nx + i.
    std::vector<CVector2> m_pGrid;
    int m_nColor = 1; ///< wave colour, an index into g_crColorTable
    bool m_bMerged = false;
    double m_dFrequency = 0; ///< Hz
    double m_dAmplitude = 0;
    double m_dMax = 0;
    int m_nWidth = 0;  ///< field width in pixels
    int m_nHeight = 0; ///< field height in pixels

private:
    friend class SolutionFrame;

    // The grid points that an area needs: columns gx0 .. gx0 + cols - 1, rows gy0 .. .
    struct Window {
        int gx0 = 0;
        int gy0 = 0;
        int cols = 0;
        int rows = 0;
    };
    Window WindowFor(const PixelArea& area) const;
    // The pixel columns [kBegin, kEnd) of an area row that lie on the grid.
    void ColumnsOnGrid(const PixelArea& area, int& kBegin, int& kEnd) const;
    bool RowOnGrid(int py) const { return py >= 0 && py < 8 * (m_nRows - 1); }
    // The exact phase of an interpolated amplitude, as PhaseAt computes it.
    double PhaseOf(CVector2 u) const;
    // The interpolated amplitude of pixel (8 gx + ax, 8 gy + ay); the grid cell must exist.
    CVector2 Interpolate(int gx, int gy, int ax, int ay) const;

    std::vector<std::shared_ptr<const fem::Sampler>> m_fields;
    std::vector<ContourLine> m_contours;
    std::vector<int> m_contourLow; // lower row of each contour segment, ascending
    int m_nContourSpan = 0;        // the largest row extent of one segment
};

/// The per-frame state of one solution in a picture: the target phase of its cophase lines at
/// the current time and the grid window prepared for the area on screen. A picture owns one per
/// solution, so that the solution itself stays immutable and may be shared; the solution must
/// outlive it.
class SolutionFrame {
public:
    /// The state of solution (not owned) before the first frame.
    explicit SolutionFrame(const Solution& solution) : m_pSolution(&solution) {}

    const Solution& GetSolution() const { return *m_pSolution; }

    /// The target phase of the cophase lines at time t: dPhaseLevel - 2 pi f t in [0, two pi);
    /// also remembers the area that the next cophase drawing covers.
    void SetPhaseTime(double dPhaseLevel, double t, int x0, int y0, int cx, int cy);
    /// Is field pixel (px, py) on a cophase line at the current target phase?
    bool IsCophase(int px, int py) const;

    // Per-frame kernels of the pictures. Prepare* reads the grid once for an area and must run
    // before the row functions, which may then run on several threads at once for disjoint row
    // ranges of the same area.

    /// Computes the real field at time t of the grid points under area.
    void PrepareValues(const PixelArea& area, TimeFactor factor);
    /// The sum of the fields of several solutions of one run (each frame prepared with
    /// PrepareValues for this area), in their order, over rows [rowBegin, rowEnd) of area into
    /// values (area.width values per row, row r at values + r * area.width). Stores the sum, or
    /// adds it to values when add is set; pixels outside the grid get 0 (nothing is added).
    /// Calls rowDone(r) after each row, while the row is still in the cache.
    static void SumValueRows(std::span<const SolutionFrame* const> frames, const PixelArea& area,
                             int rowBegin, int rowEnd, double* values, bool add,
                             const std::function<void(int)>& rowDone = {});
    /// Prepares the cophase test at the current target phase for the grid points under area.
    void PrepareCophase(const PixelArea& area);
    /// Sets colour in layer (area.width colours per row, as SumValueRows) at every pixel of rows
    /// [rowBegin, rowEnd) that lies on a cophase line.
    void MarkCophaseRows(const PixelArea& area, int rowBegin, int rowEnd, Colour colour,
                         Colour* layer) const;

    double m_dTargetPhase = 0;
    PixelArea m_rcArea; ///< the area of the last SetPhaseTime

private:
    const Solution* m_pSolution; // not owned

    // Per-frame scratch, reused between frames.
    Solution::Window m_valueWindow;
    std::vector<double> m_windowValues;
    Solution::Window m_phaseWindow;
    std::vector<CVector2> m_windowRotated;     // grid amplitudes turned by the target phase
    std::vector<std::uint8_t> m_windowOutside; // why a grid point cannot make a cophase mark
    bool m_bCophaseCulling = false;
    double m_dCullWeakSquared = 0;
    double m_dWedgeTan = 0;
    double m_dSureStrongSquared = 0;
    double m_dSureWedgeTan = 0;
    bool m_bSureMarks = false;
};
