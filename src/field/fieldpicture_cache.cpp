// The field pictures drawn from the amplitude cache: every display mode when the solutions
// hold their finite-element fields (crisp at any zoom), and the colour modes always; the
// colour bar.

#include "field/fieldpicture.h"

#include "base/numbers.h"
#include "base/vectorclones.h"
#include "field/rowbands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The hue-table index of the angle of (x, y): a rational approximation of atan2, within
// 0.005 radians, which is far below one of the 256 hues. Written with selections instead of
// branches, so that a row of them is vectorised.
inline int AngleIndex(double x, double y) {
    // Folds the vector into the first octant (a is the smaller over the larger absolute
    // coordinate, 0..1), approximates the angle there, then reflects it into the right octant and
    // quadrant. For example, (0, 1) gives r = π/2 and index 64, (-1, 0) gives index 128, and (0,
    // 0) gives 0 through the big test.
    const double ax = std::abs(x), ay = std::abs(y);
    const double big = std::max(ax, ay);
    const double a = std::min(ax, ay) / (big > 0 ? big : 1);
    const double s = a * a;
    double r = ((-0.0464964749 * s + 0.15931422) * s - 0.327622764) * s * a + a;
    r = ay > ax ? kw::kFullPi / 2 - r : r;
    r = x < 0 ? kw::kFullPi - r : r;
    r = y < 0 ? kw::kFullTwoPi - r : r;
    const int k = static_cast<int>(r * (256 / kw::kFullTwoPi));
    // Masking with 255 wraps an angle that rounds up to a full turn (index 256) back to 0.
    return big > 0 ? k & 255 : 0;
}

// The phase colours: 64 brightness steps of the hue circle, brightness level * 256 + hue.
const Colour* PhaseColours() {
    // The table is built once, on the first call (a function-local static). Level 0..63 passes
    // level / 63, from 0 to 1, to Darken. Colour level·256 + hue sits at that index; level 10, hue
    // 64 is entry 2624.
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
    // The layout of std::complex<float> is guaranteed to match two floats, real then imaginary, so
    // amplitude k is read as a[2k] and a[2k+1]. With first set, the rows are overwritten, so the
    // buffers need no clearing between rows; later groups add.
    const float* a = reinterpret_cast<const float*>(amplitudes);
    if (first)
        for (int k = 0; k < width; ++k)
            re[k] = a[2 * k] * c - a[2 * k + 1] * s;
    else
        for (int k = 0; k < width; ++k)
            re[k] += a[2 * k] * c - a[2 * k + 1] * s;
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
    // The squares are taken in double: an amplitude of (3, 4) adds 12.5.
    for (int k = 0; k < width; ++k) {
        const double ar = a[2 * k];
        const double ai = a[2 * k + 1];
        const double half = 0.5 * (ar * ar + ai * ai);
        re[k] = first ? half : re[k] + half;
    }
}

// GreyRow does no scale check of its own, so callers must pass a positive finite scale, as
// PaintFromCache does through greyUsable.
KW_VECTOR_CLONES void GreyRow(const double* __restrict re, double scale, Colour* __restrict target,
                              int width) {
    for (int k = 0; k < width; ++k)
        target[k] = static_cast<Colour>(GreyLevel(re[k], scale)) * 0x010101u;
}

// The colour tables are looked up apart from the vectorised arithmetic of the indices (the
// processors' gathers are no faster than single loads).
void LookUp(const int* __restrict index, const Colour* __restrict table, Colour* __restrict target,
            int width) {
    // Every index must lie inside table. The index loops produce them, and PhaseIndices stays
    // within 0..63·256 + 255, the 16384 entries of PhaseColours.
    for (int k = 0; k < width; ++k)
        target[k] = table[index[k]];
}

// A value equal to the amplitude scale becomes 1 before DivergingIndex, the same input the colour
// bar uses at its top.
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
    // The brightness level is the magnitude over the scale in 63 steps, rounded by the added 0.5
    // and clamped to 0..63. A magnitude equal to the scale gives level 63 and half of it gives 32.
    for (int k = 0; k < width; ++k) {
        const double x = re[k], y = im[k];
        const double q = std::sqrt(x * x + y * y) * inverse * 63 + 0.5;
        const int level = static_cast<int>(std::min(std::max(0.0, q), 63.0));
        index[k] = level * 256 + AngleIndex(x, y);
    }
}

// Three significant digits: 0.012345 prints as 0.0123 and 12345 as 1.23e+04.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", v);
    return text;
}

} // namespace

// Paints the lattice held by cache, not necessarily m_cache, so printing can pass its own strips.
// Its group count is the smaller of the cache's layers and the field's group heads, and the time
// factor of each head is taken once for all rows.
KW_VECTOR_CLONES void FieldPicture::PaintFromCache(const AmplitudeCache& cache, double t,
                                                   bool printing,
                                                   std::vector<Colour>& pixels) const {
    const RunParameters& parameters = Parameters();
    const PixelArea& area = cache.Lattice().area;
    const std::size_t count = static_cast<std::size_t>(area.width) * area.height;
    pixels.resize(count);
    const std::vector<const Solution*> heads = m_pField->GroupHeads();
    const int groups = std::min<int>(cache.GroupCount(), static_cast<int>(heads.size()));
    std::vector<TimeFactor> factors;
    for (int g = 0; g < groups; ++g)
        factors.push_back(heads[static_cast<std::size_t>(g)]->FactorAt(t));
    const int width = area.width;
    const int mode = m_nDisplayMode;

    // The level index of the contour display, per group.
    std::vector<double> contourBottom(static_cast<std::size_t>(groups), 0);
    std::vector<double> contourPerLevel(static_cast<std::size_t>(groups), 0);
    // The number of levels is clamped to 0..50. Each group's bottom is the field's ContourBottom
    // for the solution that is the head.
    const int levels = std::clamp(parameters.m_nContourNumber, 0, 50);
    for (int g = 0; g < groups; ++g) {
        const Solution* head = heads[static_cast<std::size_t>(g)];
        for (int i = 0; i < m_pField->GetSize(); ++i)
            if (m_pField->GetAt(i) == head)
                contourBottom[static_cast<std::size_t>(g)] = m_pField->ContourBottom(i);
        const double span = head->m_dMax - contourBottom[static_cast<std::size_t>(g)];
        // Levels per unit of magnitude: with 10 levels, bottom 0 and maximum 2, this is 5.5. A
        // magnitude of 1 gives q = 5.5 and level 5, and magnitudes from about 1.82 up are capped
        // at level 10. A span of 0 or less puts every pixel at level 0.
        contourPerLevel[static_cast<std::size_t>(g)] = span > 0 ? (levels + 1) / span : 0;
    }
    const auto levelOf = [&](int g, std::size_t k) {
        const std::complex<float> a = cache.Layer(g)[k];
        const double m = std::abs(std::complex<double>(a.real(), a.imag()));
        const double q = (m - contourBottom[static_cast<std::size_t>(g)]) *
                         contourPerLevel[static_cast<std::size_t>(g)];
        return q <= 0 ? 0 : (q >= levels ? levels : static_cast<int>(q));
    };

    // Each band writes only its own rows of pixels, and the work per row is the width times the
    // number of groups.
    ForRowBands(
        area.height, static_cast<long long>(width) * std::max(1, groups),
        [&](int rowBegin, int rowEnd) {
            const std::size_t begin = static_cast<std::size_t>(rowBegin) * width;
            const std::size_t end = static_cast<std::size_t>(rowEnd) * width;
            Colour* out = pixels.data();
            // Without groups, the mark modes stay transparent (kNoPixel) and the others turn mid
            // grey.
            if (groups == 0) {
                std::fill(out + begin, out + end,
                          mode == RunParameters::kCophaseline || mode == RunParameters::kContour
                              ? kNoPixel
                              : Rgb(128, 128, 128));
                return;
            }
            // One row at a time, while it is in the cache.
            std::vector<double> re(static_cast<std::size_t>(width)),
                im(static_cast<std::size_t>(width));
            std::vector<int> index(static_cast<std::size_t>(width));
            switch (mode) {
            case RunParameters::kGreyness:
            case RunParameters::kColour:
            case RunParameters::kIntensity:
            case RunParameters::kPhase: {
                const double greyScale = m_pField->TotalMax() / 127;
                const bool greyUsable = greyScale > 0 && std::isfinite(greyScale);
                const double inverseAmplitude = 1 / m_pField->AmplitudeScale();
                const double inverseIntensity = 1 / m_pField->IntensityScale();
                // Each row is first summed over all groups into re (and im for Phase), then mapped
                // to colours in one pass.
                for (int r = rowBegin; r < rowEnd; ++r) {
                    const std::size_t row = static_cast<std::size_t>(r) * width;
                    for (int g = 0; g < groups; ++g) {
                        const std::complex<float>* a = cache.Layer(g) + row;
                        if (mode == RunParameters::kIntensity) {
                            AddIntensity(a, re.data(), width, g == 0);
                            continue;
                        }
                        // The real field is Re(a e^(-i omega t)); the phase needs its imaginary
                        // part too (the analytic signal).
                        const TimeFactor& factor = factors[static_cast<std::size_t>(g)];
                        AddTurned(a, factor.c, factor.s, re.data(),
                                  mode == RunParameters::kPhase ? im.data() : nullptr, width,
                                  g == 0);
                    }
                    Colour* target = out + row;
                    switch (mode) {
                    case RunParameters::kGreyness:
                        // The same guard as GreyOf: an unusable scale paints the row mid grey.
                        if (greyUsable)
                            GreyRow(re.data(), greyScale, target, width);
                        else
                            std::fill(target, target + width, Rgb(128, 128, 128));
                        break;
                    case RunParameters::kColour:
                        DivergingIndices(re.data(), inverseAmplitude, index.data(), width);
                        LookUp(index.data(), DivergingTable(m_colourScale).data(), target, width);
                        break;
                    case RunParameters::kIntensity:
                        // Intensity is scaled by its own scale, so a value equal to IntensityScale
                        // meets the top of the bar.
                        SequentialIndices(re.data(), inverseIntensity, index.data(), width);
                        LookUp(index.data(), IntensityTable().data(), target, width);
                        break;
                    // Only kPhase reaches the default branch, since the outer case lists exactly
                    // these four modes.
                    default:
                        PhaseIndices(re.data(), im.data(), inverseAmplitude, index.data(), width);
                        LookUp(index.data(), PhaseColours(), target, width);
                        break;
                    }
                }
                break;
            }
            case RunParameters::kCophaseline: {
                std::fill(out + begin, out + end, kNoPixel);
                // The wedge is the tangent of the band's half-width: |wy| < wedge·wx with wx > 0
                // keeps the turned amplitude within kPhaseBand of the positive real axis.
                const double wedge = std::tan(Solution::kPhaseBand);
                // Later solutions paint over earlier ones.
                for (int g = 0; g < groups; ++g) {
                    const Solution* head = heads[static_cast<std::size_t>(g)];
                    // A pixel is on the line where the amplitude's phase, as the grid display
                    // measures it (the angle from the amplitude to the real axis, clockwise), is
                    // the target's: the amplitude turned by the target lies near the real axis.
                    const double target =
                        parameters.m_dPhaseLevel - head->m_dFrequency * kw::kFullTwoPi * t;
                    const double c = std::cos(target), s = std::sin(target);
                    // Amplitudes weaker than 1% of the maximum or 0.0005 of m_dAmplitude,
                    // whichever is larger, are never marked. With a maximum of 2 and an amplitude
                    // of 100, this threshold is 0.05. Comparing squares avoids a square root per
                    // pixel.
                    const double weak = std::max(0.01 * head->m_dMax, 0.0005 * head->m_dAmplitude);
                    const double weakSquared = weak * weak;
                    const Colour colour = printing ? Rgb(0, 0, 0) : TableColour(head->m_nColor);
                    const std::complex<float>* a = cache.Layer(g);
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
            // A pixel is marked where its level differs from its right or upper neighbour, so the
            // last column and the area's top row compare only inwards. The upper neighbour may
            // belong to another band, but only the cache is read there.
            case RunParameters::kContour: {
                std::fill(out + begin, out + end, kNoPixel);
                for (int g = 0; g < groups; ++g) {
                    const Colour colour = TableColour(heads[static_cast<std::size_t>(g)]->m_nColor);
                    for (int r = rowBegin; r < rowEnd; ++r)
                        for (int c = 0; c < width; ++c) {
                            const std::size_t k = static_cast<std::size_t>(r) * width + c;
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
                std::fill(out + begin, out + end, Rgb(128, 128, 128));
                break;
            }
        });
}

void FieldPicture::RenderFromCache(Canvas* pDC, double t, int step) const {
    // The print lattice is the field divided by the stride, rounded up.
    const int width = (m_nWidth + step - 1) / step;
    const int height = (m_nHeight + step - 1) / step;
    const std::vector<AmplitudeFiller> fillers = m_pField->GroupFillers(m_nWidth, m_nHeight);
    const bool marks =
        m_nDisplayMode == RunParameters::kCophaseline || m_nDisplayMode == RunParameters::kContour;
    // Strips keep each cache at about kStripPixels amplitudes per group; max(1, width) keeps the
    // division defined.
    const int stripRows = static_cast<int>(std::max(1LL, kStripPixels / std::max(1, width)));
    Image picture;
    if (step > 1)
        picture = Image(width, height, Rgb(255, 255, 255));
    std::vector<Colour> pixels;
    for (int row = 0; row < height; row += stripRows) {
        const int rows = std::min(stripRows, height - row);
        AmplitudeCache strip;
        // Each strip gets its own cache, with lattice spacing step in field pixels, so m_cache and
        // the screen's area are left untouched.
        strip.Fill(fillers, {{0, row, width, rows}, static_cast<double>(step)}, 0);
        PaintFromCache(strip, t, true, pixels);
        if (step == 1) {
            pDC->DrawPixels(CPoint(0, -row), width, rows, pixels);
            continue;
        }
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < width; ++c) {
                const Colour colour = pixels[static_cast<std::size_t>(r) * width + c];
                // Transparent marks become white, which leaves the print unchanged when the
                // picture is combined with And.
                picture.Set(c, row + r, colour == kNoPixel ? Rgb(255, 255, 255) : colour);
            }
    }
    if (step > 1)
        pDC->StretchImage(CPoint(0, 0), CSize(m_nWidth, -m_nHeight), picture,
                          marks ? RasterOp::And : RasterOp::Copy);
    // The bar is placed in the print's coordinates, the field's rectangle from row -height + 1 to
    // 1.
    DrawColourBar(pDC, CRect(0, -m_nHeight + 1, m_nWidth, 1));
}

// The non-colour modes return (0, 0); DrawColourBar never draws them.
std::pair<double, double> FieldPicture::ColourBarRange() const {
    switch (m_nDisplayMode) {
    case RunParameters::kColour:
        return {-m_pField->AmplitudeScale(), m_pField->AmplitudeScale()};
    case RunParameters::kIntensity:
        return {0, m_pField->IntensityScale()};
    case RunParameters::kPhase:
        return {-kw::kFullPi, kw::kFullPi};
    default:
        return {0, 0};
    }
}

void FieldPicture::DrawColourBar(Canvas* pDC, const CRect& rect) const {
    const int mode = m_nDisplayMode;
    if (!pDC || !RunParameters::HasColourScale(mode) || m_pField->GetSize() == 0)
        return;
    // The bar takes two fifths of the rect's height, at most 160 pixels. A rect 300 high gives
    // 120, and one 50 high gives 20, which is below 24, so no bar is drawn.
    const int barHeight = std::min(160, rect.Height() * 2 / 5);
    if (barHeight < 24 || rect.Width() < 80)
        return;
    constexpr int kBarWidth = 12;
    constexpr int kMargin = 8;
    const int barRight = rect.right - kMargin;
    const int barLeft = barRight - kBarWidth;

    const auto [low, high] = ColourBarRange();
    std::string labels[3];
    if (mode == RunParameters::kPhase) {
        labels[0] = "180\xc2\xb0";
        labels[1] = "0\xc2\xb0";
        labels[2] = "-180\xc2\xb0";
    } else {
        // The plus sign is added only for a positive top value in Colour mode; the labels are top,
        // middle and bottom.
        labels[0] =
            std::string(high > 0 && mode == RunParameters::kColour ? "+" : "").append(Number(high));
        labels[1] = Number((low + high) / 2);
        labels[2] = Number(low);
    }
    LogFont font;
    font.lfHeight = -12;
    font.lfWeight = 400;
    font.lfFaceName = "Sans Serif";
    const LogFont oldFont = pDC->SelectFont(font);
    int textWidth = 0, textHeight = 0;
    for (const std::string& label : labels) {
        const CSize size = pDC->GetTextExtent(label);
        textWidth = std::max(textWidth, static_cast<int>(size.cx));
        textHeight = std::max(textHeight, static_cast<int>(size.cy));
    }
    // Below the bar: how its top was chosen (the phase needs no scale).
    const PictureScale& scale = Parameters().m_pictureScale;
    std::string caption;
    // Phase with an automatic scale gets no caption. Region reads region only where the field's
    // scale did come from the region, and auto otherwise.
    if (mode != RunParameters::kPhase || !scale.IsAutomatic()) {
        switch (scale.kind) {
        case PictureScale::Kind::Fixed:
            caption = "fixed";
            break;
        case PictureScale::Kind::Region:
            caption = m_pField->ScaleFromRegion() ? "region" : "auto";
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
    // The card reaches from whichever starts further left, the widest label or the caption, to 3
    // pixels right of the bar, and from above the top label to below the caption.
    const CRect card(
        std::min(barLeft - textWidth - 10, barRight + 3 - static_cast<int>(captionSize.cx) - 6),
        barTop - textHeight / 2 - 3, barRight + 3,
        captionTop + (caption.empty() ? 0 : static_cast<int>(captionSize.cy) + 2));
    pDC->FillRect(card, Rgb(255, 255, 255));
    for (int y = 0; y < barHeight; ++y) {
        // Row y samples the middle of its pixel row. For Phase, the top row of a 160-high bar
        // gives index 127, the middle index 0 and the bottom row index 128, so the ends are half a
        // turn from the middle.
        const double f = 1 - (y + 0.5) / barHeight; // 1 at the top
        Colour colour;
        if (mode == RunParameters::kColour)
            colour =
                DivergingTable(m_colourScale)[static_cast<std::size_t>(DivergingIndex(2 * f - 1))];
        else if (mode == RunParameters::kIntensity)
            colour = IntensityTable()[static_cast<std::size_t>(SequentialIndex(f))];
        else
            colour = PhaseTable()[static_cast<std::size_t>(
                static_cast<int>(std::floor((f - 0.5) * 256)) & 255)];
        pDC->FillRect(CRect(barLeft, barTop + y, barRight, barTop + y + 1), colour);
    }
    pDC->SetTextColour(Rgb(0, 0, 0));
    pDC->SetBackgroundTransparent(true);
    // The labels are centred on the bar's top, middle and bottom and right-aligned 5 pixels left
    // of it.
    const int ys[3] = {barTop, barTop + barHeight / 2, barTop + barHeight};
    for (int i = 0; i < 3; ++i) {
        const CSize size = pDC->GetTextExtent(labels[i]);
        pDC->TextOut(CPoint(barLeft - 5 - static_cast<int>(size.cx), ys[i] - textHeight / 2),
                     labels[i]);
    }
    if (!caption.empty())
        pDC->TextOut(CPoint(barRight - static_cast<int>(captionSize.cx), captionTop), caption);
    // The caller's font is restored; the text colour and transparency set above are left as they
    // are.
    pDC->SelectFont(oldFont);
}
