// The run's field: the post-processing of the solved sources (merging, maxima, contour lines,
// colour scales), the amplitude fillers of the pictures and the field at a world point.

#include "field/wavefield.h"

#include "fem/sampler.h"
#include "field/colourscales.h"
#include "model/viewcore.h"

#include <algorithm>
#include <cmath>

// The post-processing runs in a fixed order: merging first, then maxima, contours and colour
// scales, so each later step sees the solutions as merging left them.
WaveField::WaveField(const RunParameters& parameters,
                     std::vector<std::unique_ptr<Solution>> solutions, std::string key)
    : m_parameters(parameters), m_solutions(std::move(solutions)), m_strKey(std::move(key)) {
    // Sources of exactly equal frequency add as complex amplitudes; the later ones are folded
    // into the first and draw nothing of their own.
    for (std::size_t i = 0; i < m_solutions.size(); ++i) {
        // Only a solution not flagged as merged collects later solutions of its frequency. The
        // comparison is exact, so 100 Hz and 100.0000001 Hz stay two groups that each draw and
        // scale on their own.
        if (m_solutions[i]->m_bMerged)
            continue;
        for (std::size_t j = i + 1; j < m_solutions.size(); ++j)
            if (m_solutions[j]->m_dFrequency == m_solutions[i]->m_dFrequency)
                m_solutions[i]->Merge(m_solutions[j].get());
    }
    // The total is the plain sum of ComputeMax over the loop below, taken after merging.
    m_dTotalMax = 0;
    for (auto& solution : m_solutions)
        m_dTotalMax += solution->ComputeMax();

    // Only Contour mode pays for tracing; other modes leave the solutions without contour lines.
    // The clamp turns, for example, 1000 into 50 levels and -3 into 0.
    if (m_parameters.m_nDisplayMode == RunParameters::kContour) {
        // The level count comes from the document (1 to 50); a damaged value must not make the
        // tracing endless.
        const int levels = std::clamp(m_parameters.m_nContourNumber, 0, 50);
        for (auto& solution : m_solutions)
            solution->TraceContours(levels);
    }
    // Last, because the scales read the merged grids through GroupHeads.
    ComputeColourScales();
}

// The fields are used only when the run has world corners and every group head holds its
// finite-element field. A single head without one sends the whole picture to grid interpolation,
// so the groups are never drawn by mixed methods. With no head at all it returns false.
bool WaveField::DrawsFromFields() const {
    if (!m_parameters.m_bHasWorld)
        return false;
    bool any = false;
    for (const auto& solution : m_solutions) {
        if (solution->m_bMerged || solution->m_pGrid.empty())
            continue;
        if (!solution->HasField())
            return false;
        any = true;
    }
    return any;
}

// GroupFillers and ComputeColourScales both take this order, so filler k and the k-th scale input
// belong to the same head.
std::vector<const Solution*> WaveField::GroupHeads() const {
    std::vector<const Solution*> heads;
    for (const auto& solution : m_solutions)
        if (!solution->m_bMerged && !solution->m_pGrid.empty())
            heads.push_back(solution.get());
    return heads;
}

// One filler per group head; DrawsFromFields is asked once, so all fillers use the same method.
std::vector<AmplitudeFiller> WaveField::GroupFillers(int width, int height) const {
    std::vector<AmplitudeFiller> fillers;
    const bool fields = DrawsFromFields();
    // The run's corners spread over the picture's pixels.
    RunParameters picture = m_parameters;
    // A copy with the picture's size, so PixelToWorld spreads the run's corners over this
    // picture's pixels and not the run's.
    picture.m_nWidth = width;
    picture.m_nHeight = height;
    const CVector2 origin = picture.PixelToWorld(0, 0);
    const CVector2 unit = picture.PixelToWorld(1, 1) - origin; // metres per picture pixel
    for (const Solution* head : GroupHeads()) {
        if (fields) {
            // The lattice's area and step are in picture pixels. For step 2, area.left 10 and
            // unit.x 0.01 m, the first point lies 0.2 m right of origin and the points lie 0.02 m
            // apart.
            fillers.push_back([parts = head->Fields(), origin,
                               unit](const PictureLattice& lattice, int rowBegin, int rowEnd,
                                     std::complex<float>* out, std::size_t stride) {
                const fem::PointLattice points{origin.x + lattice.area.left * lattice.step * unit.x,
                                               origin.y +
                                                   lattice.area.bottom * lattice.step * unit.y,
                                               lattice.step * unit.x,
                                               lattice.step * unit.y,
                                               lattice.area.width,
                                               lattice.area.height};
                // The first part writes the rows straight into out. Each further part goes through
                // a one-row scratch buffer that is then added in, with row r landing (r -
                // rowBegin) strides into out.
                parts[0]->EvaluateRows(points, rowBegin, rowEnd, out, stride);
                if (parts.size() == 1)
                    return;
                // Sources of one frequency add: the others row by row.
                std::vector<std::complex<float>> row(static_cast<std::size_t>(points.columns));
                for (std::size_t p = 1; p < parts.size(); ++p)
                    for (int r = rowBegin; r < rowEnd; ++r) {
                        parts[p]->EvaluateRows(points, r, r + 1, row.data(), row.size());
                        std::complex<float>* target =
                            out + static_cast<std::size_t>(r - rowBegin) * stride;
                        for (int c = 0; c < points.columns; ++c)
                            target[c] += row[static_cast<std::size_t>(c)];
                    }
            });
        } else {
            // The grid's points lie its true step apart: the picture's width (height) over the
            // number of grid steps.
            const double perColumn = width > 0 ? (head->m_nCols - 2.0) / width : 0;
            const double perRow = height > 0 ? (head->m_nRows - 2.0) / height : 0;
            // The filler keeps a plain pointer into m_solutions, so it must not be used after this
            // WaveField is gone.
            fillers.push_back([head, perColumn, perRow](const PictureLattice& lattice, int rowBegin,
                                                        int rowEnd, std::complex<float>* out,
                                                        std::size_t stride) {
                for (int r = rowBegin; r < rowEnd; ++r) {
                    // A picture pixel maps to a grid coordinate by perRow (perColumn). With 102
                    // grid columns (100 steps) and a width of 800, pixel 400 maps to grid column
                    // 50. A zero width gives the factor 0 and not a division by zero.
                    const double py = static_cast<double>(lattice.area.bottom + r) * lattice.step;
                    std::complex<float>* target =
                        out + static_cast<std::size_t>(r - rowBegin) * stride;
                    for (int c = 0; c < lattice.area.width; ++c) {
                        const double px = static_cast<double>(lattice.area.left + c) * lattice.step;
                        const CVector2 u = head->GridAmplitudeAt(px * perColumn, py * perRow);
                        target[c] = {static_cast<float>(u.x), static_cast<float>(u.y)};
                    }
                }
            });
        }
    }
    return fillers;
}

// Each solution's smallest grid modulus, merged ones included. An empty grid gets 0, not the 1e100
// start value. The scales come from the group heads only, over the run's world corners.
void WaveField::ComputeColourScales() {
    m_contourBottom.assign(m_solutions.size(), 0);
    for (std::size_t i = 0; i < m_solutions.size(); ++i) {
        double bottom = 1e100;
        for (const CVector2& u : m_solutions[i]->m_pGrid)
            bottom = std::min(bottom, u.Length());
        m_contourBottom[i] = m_solutions[i]->m_pGrid.empty() ? 0 : bottom;
    }
    const ColourScales scales =
        ::ComputeColourScales(GroupHeads(), m_parameters.m_pictureScale,
                              {m_parameters.m_vWorldMin, m_parameters.m_vWorldMax});
    m_dAmplitudeScale = scales.amplitude;
    m_dIntensityScale = scales.intensity;
    m_bScaleFromRegion = scales.fromRegion;
}

// The world point first becomes field pixels. With corners the map is linear: for corners 0 to 10
// m and a width of 500, x = 2.5 m gives px 125. Without corners the view's pixels per metre are
// used, with metre 0 at pixel 0. Without either, the list is empty. Unlike DrawsFromFields, the
// method is chosen per solution.
std::vector<std::pair<double, std::complex<double>>>
WaveField::AmplitudesAt(double x, double y, const CViewCore* pView) const {
    std::vector<std::pair<double, std::complex<double>>> amplitudes;
    // The point in field pixels, for the grids.
    double px = 0, py = 0;
    if (m_parameters.m_bHasWorld) {
        px = (x - m_parameters.m_vWorldMin.x) /
             (m_parameters.m_vWorldMax.x - m_parameters.m_vWorldMin.x) * m_parameters.m_nWidth;
        py = (y - m_parameters.m_vWorldMin.y) /
             (m_parameters.m_vWorldMax.y - m_parameters.m_vWorldMin.y) * m_parameters.m_nHeight;
    } else if (pView) {
        px = x * pView->PixelsPerMetre();
        py = y * pView->PixelsPerMetre();
    } else {
        return amplitudes;
    }
    for (const auto& solution : m_solutions) {
        if (solution->m_bMerged || solution->m_pGrid.empty())
            continue;
        std::complex<double> a;
        if (m_parameters.m_bHasWorld && solution->HasField()) {
            a = solution->FieldAt(x, y);
        } else {
            const double perColumn =
                m_parameters.m_nWidth > 0 ? (solution->m_nCols - 2.0) / m_parameters.m_nWidth : 0;
            const double perRow =
                m_parameters.m_nHeight > 0 ? (solution->m_nRows - 2.0) / m_parameters.m_nHeight : 0;
            const CVector2 u = solution->GridAmplitudeAt(px * perColumn, py * perRow);
            a = {u.x, u.y};
        }
        amplitudes.emplace_back(solution->m_dFrequency, a);
    }
    return amplitudes;
}

// Each term is Re(a e^(-2 pi i f t)) = re cos(angle) - im sin(angle), with angle = -2 pi f t. At t
// = 0 the value is the sum of the real parts.
double WaveField::ValueAt(double x, double y, const CViewCore* pView, double t) const {
    if (!m_parameters.m_bHasWorld && !pView)
        return 0;
    double value = 0;
    for (const auto& [frequency, a] : AmplitudesAt(x, y, pView)) {
        const double angle = -2 * kw::kCompatiblePi * t * frequency;
        value += a.real() * std::cos(angle) - a.imag() * std::sin(angle);
    }
    return value;
}
