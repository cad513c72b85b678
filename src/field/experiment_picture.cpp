// The field pictures drawn from the amplitude cache: every display mode when the solutions
// hold their finite-element fields (crisp at any zoom), and the colour modes always; the
// colour bar; the exact field at a point.

#include "field/experiment.h"

#include "base/vectorclones.h"
#include "fem/sampler.h"
#include "field/colourscales.h"
#include "field/rowbands.h"
#include "model/viewcore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Printing computes the field in strips of at most this many pixels.
constexpr long long kStripPixels = 1 << 22;

// Maps value/scale to a byte centred on 128. The clamp to ±1e9 keeps the int cast defined for huge
// ratios, and & 255 wraps anything past ±127. Example: value 63.5 with scale 0.5 gives q 127 and
// level 255; value −0.6 with scale 0.5 gives q −1.2, which casts to −1 and gives level 127.
inline int GreyLevel(double value, double scale) {
    const double q = std::min(1e9, std::max(-1e9, value / scale));
    return (static_cast<int>(q) + 128) & 255;
}

// The hue-table index of the angle of (x, y): a rational approximation of atan2, within
// 0.005 radians, which is far below one of the 256 hues. Written with selections instead of
// branches, so that a row of them is vectorised.
inline int AngleIndex(double x, double y) {
    const double ax = std::abs(x), ay = std::abs(y);
    const double big = std::max(ax, ay);
    // The ratio of the smaller to the larger absolute coordinate, always in [0, 1]. When both are
    // zero it divides by 1 to avoid 0/0.
    const double a = std::min(ax, ay) / (big > 0 ? big : 1);
    const double s = a * a;
    // r approximates atan(a), which lies in [0, π/4] for this first octant.
    double r = ((-0.0464964749 * s + 0.15931422) * s - 0.327622764) * s * a + a;
    // These three selections reflect r into the right octant and quadrant: across the diagonal,
    // then for negative x, then for negative y. The result lies in [0, 2π].
    r = ay > ax ? std::numbers::pi / 2 - r : r;
    r = x < 0 ? std::numbers::pi - r : r;
    r = y < 0 ? kTwoPi - r : r;
    // Scales radians to 256 steps, so a quarter turn spans 64 indices. An angle of exactly 2π
    // would give 256, which & 255 folds back to 0.
    const int k = static_cast<int>(r * (256 / kTwoPi));
    // At the origin the angle is undefined, and index 0 is returned whatever r came to.
    return big > 0 ? k & 255 : 0;
}

// The phase colours: 64 brightness steps of the hue circle, brightness level * 256 + hue.
const Colour* PhaseColours() {
    // The table is built once, on the first call, as the function-local static's initialiser.
    static const std::vector<Colour> table = [] {
        std::vector<Colour> t(64 * 256);
        for (int level = 0; level < 64; ++level)
            for (int h = 0; h < 256; ++h)
                t[static_cast<std::size_t>(level) * 256 + h] =
                    Darken(PhaseTable()[static_cast<std::size_t>(h)], level / 63.0);
        return t;
    }();
    return table.data();
}

// The per-row loops of the colour-table modes, each built for the processor at hand (see
// base/vectorclones.h). A row's real field re (and imaginary part im) is the sum over the
// frequency groups; the first group writes, the others add.

// re += Re(a (c - i s)), im += Im(a (c - i s)) (im may be null).
KW_VECTOR_CLONES void AddTurned(const std::complex<float>* amplitudes, double c, double s,
                                double* __restrict re, double* __restrict im, int width,
                                bool first) {
    // Views the complex floats as interleaved real/imaginary pairs, which the std::complex layout
    // permits.
    const float* a = reinterpret_cast<const float*>(amplitudes);
    // With first set the loop overwrites instead of adding, so the rows need no zeroing before the
    // first group.
    if (first)
        for (int k = 0; k < width; ++k)
            re[k] = a[2 * k] * c - a[2 * k + 1] * s;
    else
        for (int k = 0; k < width; ++k)
            re[k] += a[2 * k] * c - a[2 * k + 1] * s;
    // Every mode except phase passes null and skips the imaginary pass.
    if (im == nullptr)
        return;
    if (first)
        for (int k = 0; k < width; ++k)
            im[k] = a[2 * k] * s + a[2 * k + 1] * c;
    else
        for (int k = 0; k < width; ++k)
            im[k] += a[2 * k] * s + a[2 * k + 1] * c;
}

// re += |a|^2 / 2, the time average of the squared field.
KW_VECTOR_CLONES void AddIntensity(const std::complex<float>* amplitudes, double* __restrict re,
                                   int width, bool first) {
    const float* a = reinterpret_cast<const float*>(amplitudes);
    for (int k = 0; k < width; ++k) {
        const double ar = a[2 * k];
        const double ai = a[2 * k + 1];
        // Computed in double from the float parts. Example: an amplitude of 3 + 4i gives (9 + 16)
        // / 2 = 12.5.
        const double half = 0.5 * (ar * ar + ai * ai);
        re[k] = first ? half : re[k] + half;
    }
}

KW_VECTOR_CLONES void GreyRow(const double* __restrict re, double scale, Colour* __restrict target,
                              int width) {
    for (int k = 0; k < width; ++k)
        target[k] = static_cast<Colour>(GreyLevel(re[k], scale)) * 0x010101u;
}

// The colour tables are looked up apart from the vectorised arithmetic of the indices (the
// processors' gathers are no faster than single loads).
void LookUp(const int* __restrict index, const Colour* __restrict table, Colour* __restrict target,
            int width) {
    // Each index must lie inside table. The index functions in this file are what keep them in
    // range.
    for (int k = 0; k < width; ++k)
        target[k] = table[index[k]];
}

KW_VECTOR_CLONES void DivergingIndices(const double* __restrict re, double inverse,
                                       int* __restrict index, int width) {
    for (int k = 0; k < width; ++k)
        index[k] = DivergingIndex(re[k] * inverse);
}

KW_VECTOR_CLONES void SequentialIndices(const double* __restrict re, double inverse,
                                        int* __restrict index, int width) {
    for (int k = 0; k < width; ++k)
        index[k] = SequentialIndex(re[k] * inverse);
}

// The index of PhaseColours(): the brightness of the magnitude (times inverse) and the hue of
// the angle.
KW_VECTOR_CLONES void PhaseIndices(const double* __restrict re, const double* __restrict im,
                                   double inverse, int* __restrict index, int width) {
    for (int k = 0; k < width; ++k) {
        const double x = re[k], y = im[k];
        // Magnitude in scale units, times 63, rounded by adding 0.5. Example: a magnitude equal to
        // the scale gives 63.5, so level 63; half the scale gives exactly 32.
        const double q = std::sqrt(x * x + y * y) * inverse * 63 + 0.5;
        // Clamped to 0..63, so magnitudes above the scale keep the last brightness step. The index
        // therefore stays below 64 * 256.
        const int level = static_cast<int>(std::min(std::max(0.0, q), 63.0));
        index[k] = level * 256 + AngleIndex(x, y);
    }
}

std::string Number(double v) {
    char text[32];
    // %.3g keeps three significant digits. Example: 0.012345 prints as 0.0123 and 123456 prints as
    // 1.23e+05.
    std::snprintf(text, sizeof text, "%.3g", v);
    return text;
}

} // namespace

CVector2 CWaveExperiment::PixelToWorld(double px, double py) const {
    // A linear map from field pixels to world coordinates. A zero width or height gives a zero
    // scale, which sends every pixel to the minimum corner. Example: world x from 0 to 2 m over
    // 400 pixels is 0.005 m per pixel, so pixel 100 lands at 0.5 m.
    const double sx = m_nWidth > 0 ? (m_vWorldMax.x - m_vWorldMin.x) / m_nWidth : 0;
    const double sy = m_nHeight > 0 ? (m_vWorldMax.y - m_vWorldMin.y) / m_nHeight : 0;
    return {m_vWorldMin.x + px * sx, m_vWorldMin.y + py * sy};
}

bool CWaveExperiment::DrawsFromFields() const {
    // True only when the run has world corners, at least one unmerged solution has a grid, and
    // every such solution has a finite-element field. One solution without a field sends the whole
    // picture back to the grids, so the groups are never drawn from mixed sources.
    if (!m_bHasWorld)
        return false;
    // Stays false when every solution is merged or gridless, so an empty run also returns false.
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

bool CWaveExperiment::CanResizePicture() const {
    // A picture drawn from grids can be resized only in the colour-scale modes.
    return m_bHasWorld && (DrawsFromFields() || HasColourScale(m_nDisplayMode));
}

bool CWaveExperiment::ResizePicture(int nWidth, int nHeight) {
    if (!CanResizePicture() || nWidth <= 0 || nHeight <= 0)
        return false;
    // Same size as before: nothing needs discarding, and the call reports success.
    if (nWidth == m_nWidth && nHeight == m_nHeight)
        return true;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    // The contour tile, the generation count and the amplitude cache all belong to the old size.
    // They are invalidated together so nothing computed at that size is reused.
    m_bContourTileValid = false;
    ++m_nGeneration;
    m_cache.Clear();
    return true;
}

// Skips merged and gridless solutions. Each one kept heads a frequency group, and its position
// here is the group index that GroupFillers and PaintFromCache match against cache layers.
std::vector<const Solution*> CWaveExperiment::GroupHeads() const {
    std::vector<const Solution*> heads;
    for (const auto& solution : m_solutions)
        if (!solution->m_bMerged && !solution->m_pGrid.empty())
            heads.push_back(solution.get());
    return heads;
}

// Builds one filler per head, in GroupHeads order. Each filler either evaluates the finite-element
// fields at world points or samples the solution's grid, depending on DrawsFromFields.
std::vector<AmplitudeFiller> CWaveExperiment::GroupFillers() const {
    std::vector<AmplitudeFiller> fillers;
    const bool fields = DrawsFromFields();
    const CVector2 origin = PixelToWorld(0, 0);
    const CVector2 unit = PixelToWorld(1, 1) - origin; // metres per field pixel
    for (const Solution* head : GroupHeads()) {
        if (fields) {
            fillers.push_back([parts = head->Fields(), origin,
                               unit](const PictureLattice& lattice, int rowBegin, int rowEnd,
                                     std::complex<float>* out, std::size_t stride) {
                // Turns the lattice's pixel area into a world point grid. It starts at the origin
                // plus left/bottom × step × metres per pixel, and its spacing is step pixels in
                // metres. Example: step 2, left 10 and 0.005 m per pixel give a start of origin.x
                // + 0.1 m and a spacing of 0.01 m.
                const fem::PointLattice points{origin.x + lattice.area.left * lattice.step * unit.x,
                                               origin.y +
                                                   lattice.area.bottom * lattice.step * unit.y,
                                               lattice.step * unit.x,
                                               lattice.step * unit.y,
                                               lattice.area.width,
                                               lattice.area.height};
                // The first part writes straight into out. Each further part is evaluated into a
                // scratch row and added to out one row at a time.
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
            // The grid's points lie its true step apart: the field's width (height) over the
            // number of grid steps.
            const double perColumn = m_nWidth > 0 ? (head->m_nCols - 2.0) / m_nWidth : 0;
            const double perRow = m_nHeight > 0 ? (head->m_nRows - 2.0) / m_nHeight : 0;
            fillers.push_back([head, perColumn, perRow](const PictureLattice& lattice, int rowBegin,
                                                        int rowEnd, std::complex<float>* out,
                                                        std::size_t stride) {
                for (int r = rowBegin; r < rowEnd; ++r) {
                    // Lattice rows and columns are scaled by step back to field pixels, then by
                    // perRow and perColumn to grid coordinates.
                    const double py = static_cast<double>(lattice.area.bottom + r) * lattice.step;
                    std::complex<float>* target =
                        out + static_cast<std::size_t>(r - rowBegin) * stride;
                    for (int c = 0; c < lattice.area.width; ++c) {
                        const double px = static_cast<double>(lattice.area.left + c) * lattice.step;
                        const CVector2 u = head->GridAmplitudeAt(px * perColumn, py * perRow);
                        // Narrowed to float to match the cache's element type.
                        target[c] = {static_cast<float>(u.x), static_cast<float>(u.y)};
                    }
                }
            });
        }
    }
    return fillers;
}

void CWaveExperiment::ComputeColourScales() {
    // Holds one contour bottom per solution, in m_solutions order and including merged ones. That
    // is why PaintFromCache looks a head up by its position in m_solutions.
    m_contourBottom.assign(m_solutions.size(), 0);
    for (std::size_t i = 0; i < m_solutions.size(); ++i) {
        // Starts above any amplitude so the first min takes a grid value. An empty grid is set to
        // 0 just below instead.
        double bottom = 1e100;
        for (const CVector2& u : m_solutions[i]->m_pGrid)
            bottom = std::min(bottom, u.Length());
        m_contourBottom[i] = m_solutions[i]->m_pGrid.empty() ? 0 : bottom;
    }
    // The leading :: calls the free function of the same name rather than this member.
    const ColourScales scales =
        ::ComputeColourScales(GroupHeads(), m_pictureScale, {m_vWorldMin, m_vWorldMax});
    m_dAmplitudeScale = scales.amplitude;
    m_dIntensityScale = scales.intensity;
    m_bScaleFromRegion = scales.fromRegion;
}

KW_VECTOR_CLONES void CWaveExperiment::PaintFromCache(const AmplitudeCache& cache, double t,
                                                      std::vector<Colour>& pixels) const {
    const PixelArea& area = cache.Lattice().area;
    const std::size_t count = static_cast<std::size_t>(area.width) * area.height;
    pixels.resize(count);
    const std::vector<const Solution*> heads = GroupHeads();
    // Draws only groups present both in the cache and among the heads, so a cache with a different
    // group count is cut to the smaller number.
    const int groups = std::min<int>(cache.GroupCount(), static_cast<int>(heads.size()));
    std::vector<TimeFactor> factors;
    for (int g = 0; g < groups; ++g)
        factors.push_back(heads[static_cast<std::size_t>(g)]->FactorAt(t));
    const int width = area.width;
    const int mode = m_nDisplayMode;

    // The level index of the contour display, per group.
    std::vector<double> contourBottom(static_cast<std::size_t>(groups), 0);
    std::vector<double> contourPerLevel(static_cast<std::size_t>(groups), 0);
    // At most 50 levels; a negative count becomes 0 levels.
    const int levels = std::clamp(m_nContourNumber, 0, 50);
    for (int g = 0; g < groups; ++g) {
        const Solution* head = heads[static_cast<std::size_t>(g)];
        // Searches m_solutions because m_contourBottom is indexed per solution, not per group. If
        // the vector is shorter than that index, the bottom stays 0.
        for (std::size_t i = 0; i < m_solutions.size(); ++i)
            if (m_solutions[i].get() == head && i < m_contourBottom.size())
                contourBottom[static_cast<std::size_t>(g)] = m_contourBottom[i];
        const double span = head->m_dMax - contourBottom[static_cast<std::size_t>(g)];
        // Spreads levels + 1 bands over the span from the bottom to the head's maximum. Example:
        // bottom 0, maximum 2 and 9 levels give 5 per unit, so a magnitude of 0.7 gives 3.5 and
        // level 3. A span that is not positive gives 0 per unit, so every pixel sits at level 0
        // and no line appears.
        contourPerLevel[static_cast<std::size_t>(g)] = span > 0 ? (levels + 1) / span : 0;
    }
    const auto levelOf = [&](int g, std::size_t k) {
        const std::complex<float> a = cache.Layer(g)[k];
        const double m = std::abs(std::complex<double>(a.real(), a.imag()));
        const double q = (m - contourBottom[static_cast<std::size_t>(g)]) *
                         contourPerLevel[static_cast<std::size_t>(g)];
        // Clamped to 0..levels, so magnitudes near the maximum, whose q can reach levels + 1,
        // share the last level.
        return q <= 0 ? 0 : (q >= levels ? levels : static_cast<int>(q));
    };

    // ForRowBands receives the height and a per-row work estimate of width × groups. Each band
    // call writes only rows rowBegin to rowEnd of pixels.
    ForRowBands(
        area.height, static_cast<long long>(width) * std::max(1, groups),
        [&](int rowBegin, int rowEnd) {
            const std::size_t begin = static_cast<std::size_t>(rowBegin) * width;
            const std::size_t end = static_cast<std::size_t>(rowEnd) * width;
            Colour* out = pixels.data();
            if (groups == 0) {
                // With no groups, the line modes stay unmarked and the filled modes show mid grey.
                std::fill(out + begin, out + end,
                          mode == kCophaseline || mode == kContour ? kNoPixel : Rgb(128, 128, 128));
                return;
            }
            // One row at a time, while it is in the cache.
            std::vector<double> re(static_cast<std::size_t>(width)),
                im(static_cast<std::size_t>(width));
            std::vector<int> index(static_cast<std::size_t>(width));
            switch (mode) {
            case kGreyness:
            case kColour:
            case kIntensity:
            case kPhase: {
                // Scaling the total maximum to 127 steps puts ±m_dTotalMax at the ends of
                // GreyLevel's range around 128.
                const double greyScale = m_dTotalMax / 127;
                // A zero, negative or non-finite maximum cannot scale the grey, so such fields
                // draw flat mid grey instead.
                const bool greyUsable = greyScale > 0 && std::isfinite(greyScale);
                const double inverseAmplitude = 1 / m_dAmplitudeScale;
                const double inverseIntensity = 1 / m_dIntensityScale;
                for (int r = rowBegin; r < rowEnd; ++r) {
                    const std::size_t row = static_cast<std::size_t>(r) * width;
                    for (int g = 0; g < groups; ++g) {
                        const std::complex<float>* a = cache.Layer(g) + row;
                        // Intensity is time-averaged, so it needs no time factor and skips the
                        // turning below.
                        if (mode == kIntensity) {
                            AddIntensity(a, re.data(), width, g == 0);
                            continue;
                        }
                        // The real field is Re(a e^(-i omega t)); the phase needs its imaginary
                        // part too (the analytic signal).
                        const TimeFactor& factor = factors[static_cast<std::size_t>(g)];
                        AddTurned(a, factor.c, factor.s, re.data(),
                                  mode == kPhase ? im.data() : nullptr, width, g == 0);
                    }
                    Colour* target = out + row;
                    switch (mode) {
                    case kGreyness:
                        if (greyUsable)
                            GreyRow(re.data(), greyScale, target, width);
                        else
                            std::fill(target, target + width, Rgb(128, 128, 128));
                        break;
                    case kColour:
                        DivergingIndices(re.data(), inverseAmplitude, index.data(), width);
                        LookUp(index.data(), DivergingTable(m_colourScale).data(), target, width);
                        break;
                    case kIntensity:
                        SequentialIndices(re.data(), inverseIntensity, index.data(), width);
                        LookUp(index.data(), IntensityTable().data(), target, width);
                        break;
                    // Only kPhase reaches this default, because the outer case admits just these
                    // four modes.
                    default:
                        PhaseIndices(re.data(), im.data(), inverseAmplitude, index.data(), width);
                        LookUp(index.data(), PhaseColours(), target, width);
                        break;
                    }
                }
                break;
            }
            case kCophaseline: {
                // Pixels that no group marks keep kNoPixel.
                std::fill(out + begin, out + end, kNoPixel);
                // With wedge = tan of the phase band, |wy| < wedge · wx holds when the turned
                // amplitude lies within that band of the positive real axis.
                const double wedge = std::tan(Solution::kPhaseBand);
                // Later solutions paint over earlier ones.
                for (int g = 0; g < groups; ++g) {
                    const Solution* head = heads[static_cast<std::size_t>(g)];
                    // A pixel is on the line where the amplitude's phase, as the grid display
                    // measures it (the angle from the amplitude to the real axis, clockwise), is
                    // the target's: the amplitude turned by the target lies near the real axis.
                    const double target = m_dPhaseLevel - head->m_dFrequency * kTwoPi * t;
                    const double c = std::cos(target), s = std::sin(target);
                    // Pixels weaker than the larger of 1% of the head's maximum and 0.05% of its
                    // source amplitude get no mark. Example: maximum 2 and amplitude 1 give a
                    // threshold of 0.02. The threshold is squared so it can be compared without a
                    // square root.
                    const double weak = std::max(0.01 * head->m_dMax, 0.0005 * head->m_dAmplitude);
                    const double weakSquared = weak * weak;
                    const Colour colour =
                        m_bPrintMarks ? Rgb(0, 0, 0) : TableColour(head->m_nColor);
                    const std::complex<float>* a = cache.Layer(g);
                    // begin..end covers whole rows, so the band is walked as one flat range of the
                    // cache layer.
                    for (std::size_t k = begin; k < end; ++k) {
                        const double x = a[k].real(), y = a[k].imag();
                        const double wx = x * c - y * s;
                        const double wy = x * s + y * c;
                        if (wx > 0 && std::abs(wy) < wedge * wx && x * x + y * y >= weakSquared)
                            out[k] = colour;
                    }
                }
                break;
            }
            case kContour: {
                std::fill(out + begin, out + end, kNoPixel);
                for (int g = 0; g < groups; ++g) {
                    const Colour colour = TableColour(heads[static_cast<std::size_t>(g)]->m_nColor);
                    for (int r = rowBegin; r < rowEnd; ++r)
                        for (int c = 0; c < width; ++c) {
                            const std::size_t k = static_cast<std::size_t>(r) * width + c;
                            // Each pixel's level is compared with its right neighbour and with the
                            // one a row further on (k + width). That neighbour is read from the
                            // cache, so it may lie outside this band. The last column and last row
                            // compare in one direction only.
                            const int here = levelOf(g, k);
                            // A line where the level changes towards the right or upper neighbour.
                            if ((c + 1 < width && levelOf(g, k + 1) != here) ||
                                (r + 1 < area.height && levelOf(g, k + width) != here))
                                out[k] = colour;
                        }
                }
                break;
            }
            default:
                // Display modes not handled above draw mid grey.
                std::fill(out + begin, out + end, Rgb(128, 128, 128));
                break;
            }
        });
}

void CWaveExperiment::RenderFromCache(Canvas* pDC, double t, int step) {
    // Ceiling division, so the lattice covers the whole picture at one sample per step pixels.
    // Example: width 1001 with step 2 gives 501 columns.
    const int width = (m_nWidth + step - 1) / step;
    const int height = (m_nHeight + step - 1) / step;
    const std::vector<AmplitudeFiller> fillers = GroupFillers();
    const bool marks = m_nDisplayMode == kCophaseline || m_nDisplayMode == kContour;
    // Each strip holds at most kStripPixels samples and at least one row. Example: 2048 columns
    // give 2048 rows per strip.
    const int stripRows = static_cast<int>(std::max(1LL, kStripPixels / std::max(1, width)));
    Image picture;
    // Only a stepped render needs an intermediate image; at step 1 the strips go straight to the
    // canvas.
    if (step > 1)
        picture = Image(width, height, Rgb(255, 255, 255));
    // PaintFromCache reads this flag, so cophase lines come out black during this render. It is
    // reset after the loop.
    m_bPrintMarks = true;
    std::vector<Colour> pixels;
    for (int row = 0; row < height; row += stripRows) {
        const int rows = std::min(stripRows, height - row);
        AmplitudeCache strip;
        // Each strip has its own cache, filled only for lattice rows row..row + rows at this step.
        strip.Fill(fillers, {{0, row, width, rows}, static_cast<double>(step)}, 0);
        PaintFromCache(strip, t, pixels);
        if (step == 1) {
            // Placed at y = −row, the same downward-negative direction as the stretched image's
            // height and the colour bar rectangle below.
            pDC->DrawPixels(CPoint(0, -row), width, rows, pixels);
            continue;
        }
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < width; ++c) {
                const Colour colour = pixels[static_cast<std::size_t>(r) * width + c];
                // Unmarked pixels become white. Under the And raster op used for the line modes,
                // white leaves what is already on the canvas unchanged.
                picture.Set(c, row + r, colour == kNoPixel ? Rgb(255, 255, 255) : colour);
            }
    }
    m_bPrintMarks = false;
    if (step > 1)
        pDC->StretchImage(CPoint(0, 0), CSize(m_nWidth, -m_nHeight), picture,
                          marks ? RasterOp::And : RasterOp::Copy);
    DrawColourBar(pDC, CRect(0, -m_nHeight + 1, m_nWidth, 1));
}

std::pair<double, double> CWaveExperiment::ColourBarRange() const {
    // The values at the bar's bottom and top: a symmetric amplitude range for colour, 0 to the
    // scale for intensity, −π to π for phase, and 0 to 0 otherwise.
    switch (m_nDisplayMode) {
    case kColour:
        return {-m_dAmplitudeScale, m_dAmplitudeScale};
    case kIntensity:
        return {0, m_dIntensityScale};
    case kPhase:
        return {-std::numbers::pi, std::numbers::pi};
    default:
        return {0, 0};
    }
}

void CWaveExperiment::DrawColourBar(Canvas* pDC, const CRect& rect) const {
    // A bar is drawn only for colour-scale modes with at least one solution.
    if (!pDC || !HasColourScale(m_nDisplayMode) || m_solutions.empty())
        return;
    // The bar is two fifths of the rectangle's height, capped at 160. Example: a height of 300
    // gives 120. A bar under 24 pixels or a rectangle under 80 wide draws nothing.
    const int barHeight = std::min(160, rect.Height() * 2 / 5);
    if (barHeight < 24 || rect.Width() < 80)
        return;
    constexpr int kBarWidth = 12;
    constexpr int kMargin = 8;
    const int barRight = rect.right - kMargin;
    const int barLeft = barRight - kBarWidth;

    const auto [low, high] = ColourBarRange();
    std::string labels[3];
    if (m_nDisplayMode == kPhase) {
        labels[0] = "180\xc2\xb0";
        labels[1] = "0\xc2\xb0";
        labels[2] = "-180\xc2\xb0";
    } else {
        // In colour mode a positive top gets an explicit plus sign. Example: a scale of 0.5 labels
        // the bar +0.5, 0 and -0.5.
        labels[0] =
            std::string(high > 0 && m_nDisplayMode == kColour ? "+" : "").append(Number(high));
        labels[1] = Number((low + high) / 2);
        labels[2] = Number(low);
    }
    LogFont font;
    font.lfHeight = -12;
    font.lfWeight = 400;
    font.lfFaceName = "Sans Serif";
    const LogFont oldFont = pDC->SelectFont(font);
    int textWidth = 0, textHeight = 0;
    // The widest and tallest labels set the card's width and the labels' vertical offsets.
    for (const std::string& label : labels) {
        const CSize size = pDC->GetTextExtent(label);
        textWidth = std::max(textWidth, static_cast<int>(size.cx));
        textHeight = std::max(textHeight, static_cast<int>(size.cy));
    }
    // Below the bar: how its top was chosen (the phase needs no scale).
    std::string caption;
    // Phase with an automatic scale gets no caption. A region scale reads "auto" when
    // m_bScaleFromRegion is false.
    if (m_nDisplayMode != kPhase || !m_pictureScale.IsAutomatic()) {
        switch (m_pictureScale.kind) {
        case PictureScale::Kind::Fixed:
            caption = "fixed";
            break;
        case PictureScale::Kind::Region:
            caption = m_bScaleFromRegion ? "region" : "auto";
            break;
        default:
            caption = "auto";
            break;
        }
    }
    const CSize captionSize = caption.empty() ? CSize(0, 0) : pDC->GetTextExtent(caption);
    // In the upper right corner, where it hides the least of a typical experiment.
    const int barTop = rect.top + textHeight / 2 + kMargin;
    // A white card behind scale and values keeps them readable over any field.
    const int captionTop = barTop + barHeight + textHeight / 2 + 3;
    // The card reaches left to whichever is further out, the labels or the caption, plus padding.
    // It spans from half a text line above the bar to below the caption, if there is one.
    const CRect card(
        std::min(barLeft - textWidth - 10, barRight + 3 - static_cast<int>(captionSize.cx) - 6),
        barTop - textHeight / 2 - 3, barRight + 3,
        captionTop + (caption.empty() ? 0 : static_cast<int>(captionSize.cy) + 2));
    pDC->FillRect(card, Rgb(255, 255, 255));
    for (int y = 0; y < barHeight; ++y) {
        // Samples each bar row at its middle, so f runs from just under 1 at the top to just over
        // 0 at the bottom.
        const double f = 1 - (y + 0.5) / barHeight; // 1 at the top
        Colour colour;
        if (m_nDisplayMode == kColour)
            colour =
                DivergingTable(m_colourScale)[static_cast<std::size_t>(DivergingIndex(2 * f - 1))];
        else if (m_nDisplayMode == kIntensity)
            colour = IntensityTable()[static_cast<std::size_t>(SequentialIndex(f))];
        else
            colour = PhaseTable()[static_cast<std::size_t>(
                static_cast<int>(std::floor((f - 0.5) * 256)) & 255)];
        pDC->FillRect(CRect(barLeft, barTop + y, barRight, barTop + y + 1), colour);
    }
    pDC->SetTextColour(Rgb(0, 0, 0));
    pDC->SetBackgroundTransparent(true);
    // Labels are centred on the bar's top, middle and bottom, right-aligned 5 pixels to its left.
    const int ys[3] = {barTop, barTop + barHeight / 2, barTop + barHeight};
    for (int i = 0; i < 3; ++i) {
        const CSize size = pDC->GetTextExtent(labels[i]);
        pDC->TextOut(CPoint(barLeft - 5 - static_cast<int>(size.cx), ys[i] - textHeight / 2),
                     labels[i]);
    }
    if (!caption.empty())
        pDC->TextOut(CPoint(barRight - static_cast<int>(captionSize.cx), captionTop), caption);
    pDC->SelectFont(oldFont);
}

std::vector<std::pair<double, std::complex<double>>>
CWaveExperiment::AmplitudesAt(double x, double y, const CViewCore* pView) const {
    std::vector<std::pair<double, std::complex<double>>> amplitudes;
    // The point in field pixels, for the grids.
    double px = 0, py = 0;
    // With world corners the point is mapped linearly into field pixels. Example: x 0..2 m over
    // 400 pixels puts x = 0.5 at px 100. Without corners the view's pixels per metre is used, and
    // with neither the list stays empty.
    if (m_bHasWorld) {
        px = (x - m_vWorldMin.x) / (m_vWorldMax.x - m_vWorldMin.x) * m_nWidth;
        py = (y - m_vWorldMin.y) / (m_vWorldMax.y - m_vWorldMin.y) * m_nHeight;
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
        // The exact field is used only when the run has world corners and this solution has a
        // field. Otherwise the grid is sampled with the same pixel-to-grid scaling as
        // GroupFillers.
        if (m_bHasWorld && solution->HasField()) {
            a = solution->FieldAt(x, y);
        } else {
            const double perColumn = m_nWidth > 0 ? (solution->m_nCols - 2.0) / m_nWidth : 0;
            const double perRow = m_nHeight > 0 ? (solution->m_nRows - 2.0) / m_nHeight : 0;
            const CVector2 u = solution->GridAmplitudeAt(px * perColumn, py * perRow);
            a = {u.x, u.y};
        }
        // Each unmerged solution with a grid contributes one entry: its frequency paired with its
        // complex amplitude.
        amplitudes.emplace_back(solution->m_dFrequency, a);
    }
    return amplitudes;
}

double CWaveExperiment::ValueAt(double x, double y, const CViewCore* pView, double t) const {
    if (!m_bHasWorld && !pView)
        return 0;
    double value = 0;
    for (const auto& [frequency, a] : AmplitudesAt(x, y, pView)) {
        // Each entry adds Re(a·e^(−iωt)) with ω = 2πf. Example: at t = 0 the value is the sum of
        // the real parts.
        const double angle = -2 * kw::kPi * t * frequency;
        value += a.real() * std::cos(angle) - a.imag() * std::sin(angle);
    }
    return value;
}
