#include "field/experiment.h"

#include "base/vectorclones.h"
#include "field/raster.h"
#include "field/rowbands.h"
#include "model/viewcore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Printing computes the field in strips of at most this many pixels.
constexpr long long kStripPixels = 1 << 22;

// The grey level of a field value for a scale of m_dTotalMax / 127: (int)(v / scale) + 128,
// kept to a byte. Values far outside the scale (never produced by a consistent field) are
// held within the range of an int before the conversion.
inline int GreyLevel(double value, double scale) {
    const double q = std::min(1e9, std::max(-1e9, value / scale));
    return (static_cast<int>(q) + 128) & 255;
}

inline Colour GreyColour(int g) {
    return static_cast<Colour>(g) * 0x010101u;
}

long long CeilDiv(long long a, long long b) {
    return (a + b - 1) / b;
}

} // namespace

CWaveExperiment::CWaveExperiment(int nWidth, int nHeight, double dWaveSpeed, int nDisplayMode,
                                 double dPhaseLevel, int nContourNumber)
    : m_nWidth(nWidth), m_nHeight(nHeight), m_dWaveSpeed(dWaveSpeed), m_nDisplayMode(nDisplayMode),
      m_dPhaseLevel(dPhaseLevel), m_nContourNumber(nContourNumber) {}

CWaveExperiment::~CWaveExperiment() = default;

void CWaveExperiment::Setup(int nAccuracy, CVector2 vMin, CVector2 vMax, double dZoom) {
    // Accuracy 1 and 2 share the mesh step and differ in the mesh budget; 3 halves the step.
    const int refinement = nAccuracy >= 3 ? 2 : 1;
    m_nAccuracy = nAccuracy <= 1 ? 1 : (nAccuracy >= 3 ? 3 : 2);
    m_nMeshSize = nAccuracy <= 1 ? 3000 : 6000;
    const double worldHeight = vMax.y - vMin.y;
    const double unzoomedHeight = m_nHeight / dZoom;
    m_dMeshStep = worldHeight / (unzoomedHeight / 8) / refinement;
    m_dBorderStep = worldHeight / (unzoomedHeight / 16) / refinement;
    m_dGridStep = worldHeight / (m_nHeight / 8) / refinement;
    m_vWorldMin = vMin;
    m_vWorldMax = vMax;
    m_bHasWorld = vMax.x > vMin.x && vMax.y > vMin.y;
}

kw::Result<void> CWaveExperiment::CheckMemory(int nWidth, int nHeight, int nSources,
                                              int nDisplayMode) {
    if (nWidth < 8 || nHeight < 8)
        return kw::Fail("The Workbench is too small at this zoom to compute a field!");
    const long long points = (static_cast<long long>(nWidth) / 8 + 2) * (nHeight / 8 + 2);
    // A grid holds one complex amplitude per point; the contour tracer works on one solution
    // at a time with three more grids of doubles.
    long long bytes = points * static_cast<long long>(sizeof(CVector2)) * std::max(0, nSources);
    if (nDisplayMode == kContour)
        bytes += points * 3 * static_cast<long long>(sizeof(double));
    if (bytes <= kGridMemoryBudget)
        return {};
    char text[256];
    std::snprintf(text, sizeof text,
                  "The field is too large to compute: %d source(s) on %d x %d pixels need %lld "
                  "MiB, more than %lld MiB.\nReduce the zoom or the Workbench size.",
                  nSources, nWidth, nHeight, (bytes + (1 << 20) - 1) >> 20,
                  kGridMemoryBudget >> 20);
    return kw::Fail(text);
}

Solution* CWaveExperiment::AddSolution(double dFrequency, double dAmplitude, int nColor) {
    auto solution = std::make_unique<Solution>();
    solution->Init(m_nWidth, m_nHeight, dFrequency, dAmplitude, nColor);
    m_solutions.push_back(std::move(solution));
    return m_solutions.back().get();
}

void CWaveExperiment::FinishConstruct() {
    // Sources of exactly equal frequency add as complex amplitudes; the later ones are folded
    // into the first and draw nothing of their own.
    for (std::size_t i = 0; i < m_solutions.size(); ++i) {
        if (m_solutions[i]->m_bMerged)
            continue;
        for (std::size_t j = i + 1; j < m_solutions.size(); ++j)
            if (m_solutions[j]->m_dFrequency == m_solutions[i]->m_dFrequency)
                m_solutions[i]->Merge(m_solutions[j].get());
    }
    m_dTotalMax = 0;
    for (auto& solution : m_solutions)
        m_dTotalMax += solution->ComputeMax();

    if (m_nDisplayMode == kContour) {
        // The level count comes from the document (1 to 50); a damaged value must not make the
        // tracing endless.
        const int levels = std::clamp(m_nContourNumber, 0, 50);
        for (auto& solution : m_solutions)
            solution->TraceContours(levels);
    }
    ComputeColourScales();
    m_bContourTileValid = false;
    ++m_nGeneration;
    m_cache.Clear();
}

void CWaveExperiment::SetPixelRatio(int ratio) {
    m_nPixelRatio = std::clamp(ratio, 1, 4);
}

PixelArea CWaveExperiment::ComputedArea() const {
    return {m_ptOrigin.x, m_ptOrigin.y, m_sizeArea.cx, m_sizeArea.cy};
}

void CWaveExperiment::ComputeGreys(const PixelArea& area, double t, std::vector<double>& values,
                                   std::vector<Colour>& greys) {
    const std::size_t count = static_cast<std::size_t>(area.width) * area.height;
    values.resize(count);
    greys.resize(count);
    std::vector<const Solution*> active; // not owned
    for (auto& solution : m_solutions)
        if (!solution->m_bMerged && !solution->m_pGrid.empty()) {
            solution->PrepareValues(area, solution->FactorAt(t));
            active.push_back(solution.get());
        }
    double* out = values.data();
    Colour* grey = greys.data();
    ForRowBands(
        area.height, static_cast<long long>(area.width) * std::max<std::size_t>(1, active.size()),
        [&](int rowBegin, int rowEnd) {
            if (active.empty()) {
                std::fill(out + static_cast<std::size_t>(rowBegin) * area.width,
                          out + static_cast<std::size_t>(rowEnd) * area.width, 0.0);
                FillGreyRows(area, rowBegin, rowEnd, out, grey);
                return;
            }
            // Each row turns grey while its values are still in the cache.
            Solution::SumValueRows(active, area, rowBegin, rowEnd, out, false,
                                   [&](int row) { FillGreyRows(area, row, row + 1, out, grey); });
        });
}

void CWaveExperiment::Compute(double t, int x0, int y0, int cx, int cy) {
    if (m_solutions.empty())
        return;
    // The area ends at the field's right and top edges (computed wide: any origin is safe).
    auto extent = [](int size, int field, int origin) {
        const long long room = static_cast<long long>(field) - origin;
        return static_cast<int>(std::max<long long>(0, std::min<long long>(size, room)));
    };
    m_sizeArea = CSize(extent(cx, m_nWidth, x0), extent(cy, m_nHeight, y0));
    m_ptOrigin = CPoint(x0, y0);
    const PixelArea area = ComputedArea();
    if (DrawsFromFields() || HasColourScale(m_nDisplayMode)) {
        const int ratio = m_nPixelRatio;
        const PixelArea fine{area.left * ratio, area.bottom * ratio, area.width * ratio,
                             area.height * ratio};
        m_cache.Fill(GroupFillers(), {fine, 1.0 / ratio}, m_nGeneration);
        // The contour lines do not move: painted once for an area.
        if (m_nDisplayMode == kContour && m_bContourTileValid && m_contourTileArea == area &&
            m_pixels.size() == static_cast<std::size_t>(fine.width) * fine.height)
            return;
        PaintFromCache(m_cache, t, m_pixels);
        m_bContourTileValid = m_nDisplayMode == kContour;
        m_contourTileArea = area;
        return;
    }
    if (m_nDisplayMode == kGreyness) {
        ComputeGreys(area, t, m_pValues, m_pixels);
    } else if (m_nDisplayMode == kCophaseline) {
        for (auto& solution : m_solutions)
            solution->SetPhaseTime(m_dPhaseLevel, t, x0, y0, m_sizeArea.cx, m_sizeArea.cy);
    }
}

Colour CWaveExperiment::GreyOf(double value) const {
    const double scale = m_dTotalMax / 127;
    if (!(scale > 0) || !std::isfinite(scale))
        return GreyColour(128);
    return GreyColour(GreyLevel(value, scale));
}

KW_VECTOR_CLONES void CWaveExperiment::FillGreyRows(const PixelArea& area, int rowBegin, int rowEnd,
                                                    const double* values, Colour* pixels) const {
    const double scale = m_dTotalMax / 127;
    const std::size_t begin = static_cast<std::size_t>(rowBegin) * area.width;
    const std::size_t end = static_cast<std::size_t>(rowEnd) * area.width;
    if (!(scale > 0) || !std::isfinite(scale)) {
        std::fill(pixels + begin, pixels + end, GreyColour(128));
        return;
    }
    for (std::size_t k = begin; k < end; ++k)
        pixels[k] = GreyColour(GreyLevel(values[k], scale));
}

void CWaveExperiment::MarkCophase(const PixelArea& area, bool black, std::vector<Colour>& layer) {
    layer.resize(static_cast<std::size_t>(area.width) * area.height);
    std::vector<Solution*> active; // not owned
    for (auto& solution : m_solutions)
        if (!solution->m_bMerged && !solution->m_pGrid.empty()) {
            solution->PrepareCophase(area);
            active.push_back(solution.get());
        }
    Colour* out = layer.data();
    ForRowBands(area.height,
                static_cast<long long>(area.width) * std::max<std::size_t>(1, active.size()),
                [&](int rowBegin, int rowEnd) {
                    std::fill(out + static_cast<std::size_t>(rowBegin) * area.width,
                              out + static_cast<std::size_t>(rowEnd) * area.width, kNoPixel);
                    // Later solutions paint over earlier ones.
                    for (Solution* solution : active)
                        solution->MarkCophaseRows(
                            area, rowBegin, rowEnd,
                            black ? Rgb(0, 0, 0) : TableColour(solution->m_nColor), out);
                });
}

void CWaveExperiment::DrawContourLines(const PixelArea& area, int step, Image& picture) const {
    const CRect clip(0, 0, picture.width, picture.height);
    for (const auto& solution : m_solutions) {
        if (solution->m_bMerged)
            continue;
        const Colour colour = TableColour(solution->m_nColor);
        const std::vector<ContourLine>& lines = solution->GetContours();
        const auto [first, last] =
            solution->ContoursInRows(area.bottom, area.bottom + area.height - 1);
        for (std::size_t n = first; n < last; ++n) {
            // Picture pixels from the area's lower-left corner, rows going up.
            const CPoint from((lines[n].from.x - area.left) / step,
                              (lines[n].from.y - area.bottom) / step);
            const CPoint to((lines[n].to.x - area.left) / step,
                            (lines[n].to.y - area.bottom) / step);
            const LineRaster line(from, to);
            const auto [begin, end] = line.StepsInside(clip);
            for (long long k = begin; k < end; ++k) {
                const CPoint p = line.PixelAt(k);
                picture.Set(p.x, p.y, colour);
            }
        }
    }
}

void CWaveExperiment::Draw(Canvas* pDC, int left, int top, int right, int bottom) {
    if (!pDC || m_solutions.empty() || m_sizeArea.cx <= 0 || m_sizeArea.cy <= 0)
        return;
    const PixelArea area = ComputedArea();
    const CPoint bottomLeft(left, bottom);
    if (DrawsFromFields() || HasColourScale(m_nDisplayMode)) {
        // Compute painted the pixels already, at the screen's density.
        const PixelArea& fine = m_cache.Lattice().area;
        if (fine.width == area.width * m_nPixelRatio &&
            fine.height == area.height * m_nPixelRatio &&
            m_pixels.size() >= static_cast<std::size_t>(fine.width) * fine.height)
            pDC->DrawFinePixels(bottomLeft, fine.width, fine.height, m_nPixelRatio, m_pixels);
        return;
    }
    if (m_nDisplayMode == kGreyness) {
        // Compute turned the values grey already.
        if (m_pixels.size() < static_cast<std::size_t>(area.width) * area.height)
            return;
        pDC->DrawPixels(bottomLeft, area.width, area.height, m_pixels);
    } else if (m_nDisplayMode == kCophaseline) {
        MarkCophase(area, false, m_pixels);
        pDC->DrawPixels(bottomLeft, area.width, area.height, m_pixels);
    } else if (m_nDisplayMode == kContour) {
        // The lines do not move: the picture of an area is kept until the area changes.
        if (!m_bContourTileValid || !(m_contourTileArea == area)) {
            if (m_contourTile.width == area.width && m_contourTile.height == area.height)
                std::fill(m_contourTile.pixels.begin(), m_contourTile.pixels.end(),
                          Rgb(255, 255, 255));
            else
                m_contourTile = Image(area.width, area.height, Rgb(255, 255, 255));
            DrawContourLines(area, 1, m_contourTile);
            m_contourTileArea = area;
            m_bContourTileValid = true;
        }
        // Picture row r is field row bottom + r: a flipped stretch puts it r pixels above
        // the bottom; white leaves the target unchanged, the lines darken it.
        pDC->StretchImage(bottomLeft, CSize(area.width, -area.height), m_contourTile,
                          RasterOp::And);
    }
}

int CWaveExperiment::RenderStep() const {
    int step = 1;
    while (CeilDiv(m_nWidth, step) * CeilDiv(m_nHeight, step) > kRenderPixelLimit)
        ++step;
    return step;
}

void CWaveExperiment::RenderGreyness(Canvas* pDC, double t, int step) {
    if (step == 1) {
        const int stripRows = static_cast<int>(std::max(1LL, kStripPixels / m_nWidth));
        std::vector<double> values;
        std::vector<Colour> pixels;
        for (int row = 0; row < m_nHeight; row += stripRows) {
            const PixelArea strip{0, row, m_nWidth, std::min(stripRows, m_nHeight - row)};
            ComputeGreys(strip, t, values, pixels);
            pDC->DrawPixels(CPoint(0, -row), strip.width, strip.height, pixels);
        }
        return;
    }
    Image picture(static_cast<int>(CeilDiv(m_nWidth, step)),
                  static_cast<int>(CeilDiv(m_nHeight, step)));
    std::vector<std::pair<const Solution*, TimeFactor>> active;
    for (const auto& solution : m_solutions)
        if (!solution->m_bMerged)
            active.emplace_back(solution.get(), solution->FactorAt(t));
    ForRowBands(picture.height, picture.width * static_cast<long long>(active.size()),
                [&](int rowBegin, int rowEnd) {
                    for (int y = rowBegin; y < rowEnd; ++y)
                        for (int x = 0; x < picture.width; ++x) {
                            double value = 0;
                            for (const auto& [solution, factor] : active)
                                value += solution->ValueAt(x * step, y * step, factor);
                            picture.Set(x, y, GreyOf(value));
                        }
                });
    pDC->StretchImage(CPoint(0, 0), CSize(m_nWidth, -m_nHeight), picture, RasterOp::Copy);
}

void CWaveExperiment::RenderCophase(Canvas* pDC, double t, int step) {
    // Printing must not disturb the frame that Compute prepared for the screen.
    const PhaseTimeRestorer screenFrame(m_solutions);
    for (auto& solution : m_solutions)
        solution->SetPhaseTime(m_dPhaseLevel, t, 0, 0, m_nWidth, m_nHeight);

    if (step == 1) {
        const int stripRows = static_cast<int>(std::max(1LL, kStripPixels / m_nWidth));
        std::vector<Colour> layer;
        for (int row = 0; row < m_nHeight; row += stripRows) {
            const PixelArea strip{0, row, m_nWidth, std::min(stripRows, m_nHeight - row)};
            MarkCophase(strip, true, layer);
            pDC->DrawPixels(CPoint(0, -row), strip.width, strip.height, layer);
        }
    } else {
        // White leaves the target alone and black marks it when combined by AND.
        Image picture(static_cast<int>(CeilDiv(m_nWidth, step)),
                      static_cast<int>(CeilDiv(m_nHeight, step)));
        ForRowBands(picture.height, picture.width * static_cast<long long>(m_solutions.size()),
                    [&](int rowBegin, int rowEnd) {
                        for (int y = rowBegin; y < rowEnd; ++y)
                            for (int x = 0; x < picture.width; ++x)
                                for (const auto& solution : m_solutions)
                                    if (solution->IsCophase(x * step, y * step)) {
                                        picture.Set(x, y, Rgb(0, 0, 0));
                                        break;
                                    }
                    });
        pDC->StretchImage(CPoint(0, 0), CSize(m_nWidth, -m_nHeight), picture, RasterOp::And);
    }
}

void CWaveExperiment::RenderContour(Canvas* pDC, int step) const {
    Image picture(static_cast<int>(CeilDiv(m_nWidth, step)),
                  static_cast<int>(CeilDiv(m_nHeight, step)));
    DrawContourLines(PixelArea{0, 0, m_nWidth, m_nHeight}, step, picture);
    pDC->StretchImage(CPoint(0, 0), CSize(m_nWidth, -m_nHeight), picture, RasterOp::Copy);
}

void CWaveExperiment::Render(Canvas* pDC, double t) {
    if (!pDC || m_solutions.empty() || m_nWidth <= 0 || m_nHeight <= 0)
        return;
    const int step = RenderStep();
    if (DrawsFromFields() || HasColourScale(m_nDisplayMode))
        RenderFromCache(pDC, t, step);
    else if (m_nDisplayMode == kGreyness)
        RenderGreyness(pDC, t, step);
    else if (m_nDisplayMode == kCophaseline)
        RenderCophase(pDC, t, step);
    else if (m_nDisplayMode == kContour)
        RenderContour(pDC, step);
}

double CWaveExperiment::PixelValueAt(int px, int py, double t) const {
    double value = 0;
    for (const auto& solution : m_solutions)
        value += solution->ValueAt(px, py, t);
    return value;
}
