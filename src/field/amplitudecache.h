#pragma once
// The complex amplitudes of a run's field at every pixel of the area on screen, one layer per
// group of solutions that share a frequency. They are evaluated from the finite-element
// solutions once for an area; a frame then only turns them by e^(-i omega t). Memory follows
// the area (the pixels on screen), never the zoomed Workbench.

#include "field/solution.h"

#include <complex>
#include <functional>
#include <vector>

/// Field pixel (px, py) counted from the field's lower-left corner, rows upwards, scaled by a
/// picture step: picture pixel (c, r) of an area is field pixel ((left + c) step, (bottom + r)
/// step).
struct PictureLattice {
    PixelArea area;  ///< in picture pixels
    double step = 1; ///< field pixels per picture pixel (1 / 2 on a screen of twice the density)
};

/// Fills rows [rowBegin, rowEnd) of an area's lattice of field pixels with a group's complex
/// amplitudes: row r (counted within the area) at out + (r - rowBegin) * stride, area.width
/// values each. Called on several threads at once for disjoint rows.
using AmplitudeFiller = std::function<void(const PictureLattice& lattice, int rowBegin, int rowEnd,
                                           std::complex<float>* out, std::size_t stride)>;

/// The amplitude layers of the area last asked for.
class AmplitudeCache {
public:
    /// Makes the cache hold lattice for the groups' fillers (one layer each). When the groups
    /// are the same as before (same count and generation) and the new area overlaps the old
    /// one at the same step, the overlap is moved and only the uncovered pixels are
    /// evaluated: a scroll costs the strip that comes into view. A filler that throws leaves
    /// the cache empty (the exception goes on to the caller).
    void Fill(const std::vector<AmplitudeFiller>& groups, const PictureLattice& lattice,
              int generation);
    /// Forgets every layer (the next Fill evaluates all).
    void Clear();

    const PictureLattice& Lattice() const { return m_lattice; }
    int GroupCount() const { return static_cast<int>(m_layers.size()); }
    /// Group g's amplitudes, area.width per row, rows from the bottom.
    const std::complex<float>* Layer(int g) const { return m_layers[g].data(); }
    /// The number of pixels evaluated by the last Fill (for tests and benchmarks).
    long long LastEvaluated() const { return m_lastEvaluated; }

private:
    // Evaluates the pixels of sub (in the area's own pixel coordinates) of every layer.
    void Evaluate(const std::vector<AmplitudeFiller>& groups, const PixelArea& sub);

    PictureLattice m_lattice;
    int m_generation = -1;
    bool m_bValid = false;
    std::vector<std::vector<std::complex<float>>> m_layers;
    // The layers of the area before the last, reused so that a scroll allocates nothing.
    std::vector<std::vector<std::complex<float>>> m_spare;
    long long m_lastEvaluated = 0;
};
