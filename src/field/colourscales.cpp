/*
 * Finds the top of the amplitude and intensity scales. A valid fixed setting gives both directly.
 * Otherwise it takes the grid points (all of them, or those in a valid region), sums the heads'
 * moduli and half-squared moduli at each point, and takes the 99th percentile of each sum, kept
 * above a floor.
 */
#include "field/colourscales.h"

#include "field/solution.h"

#include <algorithm>
#include <cmath>

namespace {

// The share of grid points below an automatic scale: the rest (next to a source) is shown at
// the end of the scale.
constexpr double kScalePercentile = 0.99;

// The values are taken by copy because nth_element reorders them. k = floor(share * n), capped at
// n - 1. With 1000 values and share 0.99, k = 990, the 991st smallest. An empty list gives 0,
// which the floor then replaces.
double Percentile(std::vector<double> values, double share) {
    if (values.empty())
        return 0;
    const std::size_t k = std::min(
        values.size() - 1, static_cast<std::size_t>(share * static_cast<double>(values.size())));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
    return values[k];
}

} // namespace

ColourScales ComputeColourScales(const std::vector<const Solution*>& heads,
                                 const PictureScale& setting, const GridPlace& place) {
    ColourScales scales;
    if (setting.kind == PictureScale::Kind::Fixed && setting.IsValid()) {
        scales.amplitude = setting.value;
        scales.intensity = setting.value;
        return scales;
    }
    // Uses the smallest grid of all heads, so every index taken is valid in each of them.
    std::size_t points = heads.empty() ? 0 : heads[0]->m_pGrid.size();
    for (const Solution* head : heads)
        points = std::min(points, head->m_pGrid.size());
    // The grid points taken: all of them, or those inside the region.
    std::vector<std::size_t> taken;
    // At least three columns and rows are needed, since the spacing divides by cols - 2.
    if (setting.kind == PictureScale::Kind::Region && setting.IsValid() && !heads.empty() &&
        heads[0]->m_nCols > 2 && heads[0]->m_nRows > 2) {
        const int cols = heads[0]->m_nCols;
        const int rows = heads[0]->m_nRows;
        const double dx = (place.worldMax.x - place.worldMin.x) / (cols - 2);
        const double dy = (place.worldMax.y - place.worldMin.y) / (rows - 2);
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i) {
                const CVector2 p(place.worldMin.x + i * dx, place.worldMin.y + j * dy);
                const auto k = static_cast<std::size_t>(j) * cols + i;
                if (k < points && p.x >= setting.regionMin.x && p.x <= setting.regionMax.x &&
                    p.y >= setting.regionMin.y && p.y <= setting.regionMax.y)
                    taken.push_back(k);
            }
        // A region holding no grid point falls back to the whole field.
        scales.fromRegion = !taken.empty();
    }
    if (!scales.fromRegion) {
        taken.resize(points);
        for (std::size_t k = 0; k < points; ++k)
            taken[k] = k;
    }
    std::vector<double> envelope(taken.size(), 0), intensity(taken.size(), 0);
    double amplitudes = 0;
    for (const Solution* head : heads) {
        amplitudes += std::abs(head->m_dAmplitude);
        for (std::size_t n = 0; n < taken.size(); ++n) {
            const double m = head->m_pGrid[taken[n]].Length();
            envelope[n] += m;
            intensity[n] += 0.5 * m * m;
        }
    }
    // A floor keeps the scales finite and non-zero, even for an all-zero field.
    const double floor = std::max(1e-12, 0.005 * amplitudes);
    scales.amplitude = std::max(Percentile(std::move(envelope), kScalePercentile), floor);
    scales.intensity =
        std::max(Percentile(std::move(intensity), kScalePercentile), 0.5 * floor * floor);
    return scales;
}
