#include "field/solution.h"

#include "base/vectorclones.h"
#include "fem/sampler.h"

#include "model/waveobj.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Dividing by 64 and multiplying by its exact reciprocal give the same double.
constexpr double kInverse64 = 1.0 / 64;

// The cophase culling must never drop a pixel that the exact test marks: the direction wedge
// is widened by this much (radians) and the amplitude floor lowered by this relative amount,
// far beyond the rounding of the interpolation.
constexpr double kWedgeMargin = 1e-6;
constexpr double kFloorMargin = 1e-9;

// Why a grid point cannot take part in a cophase mark of a cell it is a corner of. A cell all
// of whose corners share one reason holds no mark: interpolated amplitudes are convex
// combinations of the corners, so they stay below the floor, or on the same side of a line
// through the origin that bounds the wedge of matching directions.
enum : std::uint8_t {
    kWeak = 1,       // modulus below the amplitude floor
    kAboveWedge = 2, // turned amplitude left of the wedge's upper ray
    kBelowWedge = 4, // turned amplitude right of the wedge's lower ray
    kBehind = 8,     // turned amplitude with a negative real part
};

// The integer interpolation weights of one pixel row (ay fixed) for ax = 0 .. 7.
struct RowWeights {
    double w1[8];
    double w2[8];
    double w3[8];
    double w4[8];
    explicit RowWeights(int ay) {
        for (int ax = 0; ax < 8; ++ax) {
            w1[ax] = (8 - ax) * (8 - ay);
            w2[ax] = ax * (8 - ay);
            w3[ax] = (8 - ax) * ay;
            w4[ax] = ax * ay;
        }
    }
};

} // namespace

void Solution::Init(int nWidth, int nHeight, double dFrequency, double dAmplitude, int nColor) {
    m_nWidth = std::max(0, nWidth);
    m_nHeight = std::max(0, nHeight);
    m_dFrequency = dFrequency;
    m_dAmplitude = dAmplitude;
    m_nColor = nColor;
    m_nCols = m_nWidth / 8 + 2;
    m_nRows = m_nHeight / 8 + 2;
    m_pGrid.assign(static_cast<std::size_t>(m_nCols) * m_nRows, CVector2());
}

TimeFactor Solution::FactorAt(double t) const {
    const double angle = -2 * kw::kCompatiblePi * t * m_dFrequency;
    return {std::cos(angle), std::sin(angle)};
}

double Solution::ValueAt(int px, int py, double t) const {
    return ValueAt(px, py, FactorAt(t));
}

double Solution::ValueAt(int px, int py, TimeFactor factor) const {
    if (m_bMerged || m_pGrid.empty() || px < 0 || py < 0)
        return 0;
    const int gx = px / 8;
    const int gy = py / 8;
    if (gy + 1 >= m_nRows || gx + 1 >= m_nCols)
        return 0;
    const int ax = px % 8;
    const int ay = py % 8;
    auto real = [&](int i, int j) {
        const CVector2& u = m_pGrid[static_cast<std::size_t>(j) * m_nCols + i];
        return u.x * factor.c - u.y * factor.s;
    };
    const double p = real(gx, gy);
    const double q = real(gx + 1, gy);
    const double r = real(gx, gy + 1);
    const double s = real(gx + 1, gy + 1);
    return ((8 - ax) * (8 - ay) * p + ax * (8 - ay) * q + (8 - ax) * ay * r + ax * ay * s) / 64;
}

CVector2 Solution::Interpolate(int gx, int gy, int ax, int ay) const {
    const std::size_t base = static_cast<std::size_t>(gy) * m_nCols + gx;
    const CVector2& p = m_pGrid[base];
    const CVector2& q = m_pGrid[base + 1];
    const CVector2& r = m_pGrid[base + m_nCols];
    const CVector2& s = m_pGrid[base + m_nCols + 1];
    return ((8 - ax) * (8 - ay) * p + ax * (8 - ay) * q + (8 - ax) * ay * r + ax * ay * s) / 64;
}

CVector2 Solution::AmplitudeAt(int px, int py) const {
    if (m_pGrid.empty() || px < 0 || py < 0)
        return {};
    const int gx = px / 8;
    const int gy = py / 8;
    if (gy + 1 >= m_nRows || gx + 1 >= m_nCols)
        return {};
    return Interpolate(gx, gy, px % 8, py % 8);
}

CVector2 Solution::GridAmplitudeAt(double gx, double gy) const {
    if (m_bMerged || m_pGrid.empty() || !(gx >= 0) || !(gy >= 0) || gx > m_nCols - 1 ||
        gy > m_nRows - 1)
        return {};
    const int i = std::min(static_cast<int>(gx), m_nCols - 2);
    const int j = std::min(static_cast<int>(gy), m_nRows - 2);
    if (i < 0 || j < 0)
        return {};
    const double fx = gx - i;
    const double fy = gy - j;
    const std::size_t base = static_cast<std::size_t>(j) * m_nCols + i;
    return (1 - fx) * (1 - fy) * m_pGrid[base] + fx * (1 - fy) * m_pGrid[base + 1] +
           (1 - fx) * fy * m_pGrid[base + m_nCols] + fx * fy * m_pGrid[base + m_nCols + 1];
}

std::complex<double> Solution::FieldAt(double x, double y) const {
    std::complex<double> sum(0, 0);
    if (m_bMerged)
        return sum;
    for (const auto& field : m_fields)
        sum += field->At(x, y);
    return sum;
}

void Solution::SetField(std::shared_ptr<const fem::Sampler> field) {
    m_fields.clear();
    if (field)
        m_fields.push_back(std::move(field));
}

double Solution::PhaseOf(CVector2 u) const {
    const double length = u.Length();
    if (length < 0.01 * m_dMax || length < 0.0005 * m_dAmplitude)
        return kNoPhase;
    double p = CVector2::AngleBetween(u, CVector2(1, 0));
    if (u.y > 0)
        p = kw::kCompatibleTwoPi - p;
    return p;
}

double Solution::PhaseAt(int px, int py) const {
    if (m_bMerged || m_pGrid.empty() || px < 0 || py < 0)
        return kNoPhase;
    const int gx = px / 8;
    const int gy = py / 8;
    if (gy + 1 >= m_nRows || gx + 1 >= m_nCols)
        return kNoPhase;
    return PhaseOf(Interpolate(gx, gy, px % 8, py % 8));
}

void Solution::RenderFirst(int cx, int cy, int x0, int y0, double* pValues, double t) const {
    if (m_bMerged || m_pGrid.empty() || cx <= 0 || cy <= 0)
        return;
    const PixelArea area{x0, y0, cx, cy};
    SolutionFrame frame(*this);
    frame.PrepareValues(area, FactorAt(t));
    const SolutionFrame* frames = &frame;
    SolutionFrame::SumValueRows({&frames, 1}, area, 0, cy, pValues, false);
}

void Solution::RenderAdd(int cx, int cy, int x0, int y0, double* pValues, double t) const {
    if (m_bMerged || m_pGrid.empty() || cx <= 0 || cy <= 0)
        return;
    const PixelArea area{x0, y0, cx, cy};
    SolutionFrame frame(*this);
    frame.PrepareValues(area, FactorAt(t));
    const SolutionFrame* frames = &frame;
    SolutionFrame::SumValueRows({&frames, 1}, area, 0, cy, pValues, true);
}

void Solution::Merge(Solution* pOther) {
    if (!pOther || pOther == this)
        return;
    pOther->m_bMerged = true;
    m_dAmplitude += pOther->m_dAmplitude;
    const std::size_t count = std::min(m_pGrid.size(), pOther->m_pGrid.size());
    for (std::size_t k = 0; k < count; ++k)
        m_pGrid[k] += pOther->m_pGrid[k];
    // The fields add as the grids do; a part without one leaves only the grid to go by.
    if (HasField() && pOther->HasField())
        m_fields.insert(m_fields.end(), pOther->m_fields.begin(), pOther->m_fields.end());
    else
        m_fields.clear();
}

double Solution::ComputeMax() {
    if (m_bMerged || m_pGrid.empty()) {
        m_dMax = 0;
        return 0;
    }
    double largest = 0;
    for (const CVector2& u : m_pGrid)
        largest = std::max(largest, u.Length());
    // A floor keeps every scale that divides by the maximum finite, even for an all-zero grid.
    m_dMax = std::max(largest, 0.005 * m_dAmplitude);
    return m_dMax;
}

void SolutionFrame::SetPhaseTime(double dPhaseLevel, double t, int x0, int y0, int cx, int cy) {
    m_dTargetPhase =
        NormalizedAngle(dPhaseLevel - m_pSolution->m_dFrequency * kw::kCompatibleTwoPi * t);
    m_rcArea = {x0, y0, cx, cy};
}

bool SolutionFrame::IsCophase(int px, int py) const {
    return std::abs(m_pSolution->PhaseAt(px, py) - m_dTargetPhase) < Solution::kPhaseBand;
}

void Solution::TraceContours(int nLevels) {
    m_contours.clear();
    m_contourLow.clear();
    m_nContourSpan = 0;
    if (m_bMerged || m_pGrid.empty() || nLevels <= 0)
        return;
    CContourTracer tracer(8.0);
    const std::vector<ContourSegment> segments =
        tracer.Trace(m_pGrid, m_nCols, m_nRows, m_dMax, nLevels);
    m_contours.reserve(segments.size());
    for (const ContourSegment& s : segments)
        m_contours.push_back({tracer.ToPixel(s.from), tracer.ToPixel(s.to)});
    // One colour per solution: the order of its segments does not change the picture, so they
    // are kept by their lower row to find those of a band of rows quickly.
    std::stable_sort(m_contours.begin(), m_contours.end(),
                     [](const ContourLine& a, const ContourLine& b) {
                         return std::min(a.from.y, a.to.y) < std::min(b.from.y, b.to.y);
                     });
    m_contourLow.reserve(m_contours.size());
    for (const ContourLine& line : m_contours) {
        m_contourLow.push_back(std::min(line.from.y, line.to.y));
        m_nContourSpan = std::max(m_nContourSpan, std::abs(line.to.y - line.from.y));
    }
}

std::pair<std::size_t, std::size_t> Solution::ContoursInRows(int yLow, int yHigh) const {
    const long long lowest = static_cast<long long>(yLow) - m_nContourSpan;
    const auto first = std::lower_bound(m_contourLow.begin(), m_contourLow.end(), lowest,
                                        [](int a, long long b) { return a < b; });
    const auto last = std::upper_bound(m_contourLow.begin(), m_contourLow.end(), yHigh);
    if (last <= first)
        return {0, 0};
    return {static_cast<std::size_t>(first - m_contourLow.begin()),
            static_cast<std::size_t>(last - m_contourLow.begin())};
}

void Solution::ColumnsOnGrid(const PixelArea& area, int& kBegin, int& kEnd) const {
    // Pixel px lies on the grid while 0 <= px < 8 (nx - 1).
    const long long first = std::max<long long>(0, -static_cast<long long>(area.left));
    const long long last =
        std::min<long long>(area.width, 8LL * (m_nCols - 1) - static_cast<long long>(area.left));
    kBegin = static_cast<int>(std::min<long long>(first, area.width));
    kEnd = static_cast<int>(std::max<long long>(last, kBegin));
}

Solution::Window Solution::WindowFor(const PixelArea& area) const {
    Window w;
    int kBegin = 0;
    int kEnd = 0;
    ColumnsOnGrid(area, kBegin, kEnd);
    const long long rowFirst = std::max<long long>(0, area.bottom);
    const long long rowLast =
        std::min<long long>(static_cast<long long>(area.bottom) + area.height, 8LL * (m_nRows - 1));
    if (kEnd <= kBegin || rowLast <= rowFirst || m_pGrid.empty())
        return w;
    const int pxFirst = area.left + kBegin;
    const int pxLast = area.left + kEnd - 1;
    w.gx0 = pxFirst / 8;
    w.cols = pxLast / 8 + 2 - w.gx0;
    w.gy0 = static_cast<int>(rowFirst / 8);
    w.rows = static_cast<int>((rowLast - 1) / 8) + 2 - w.gy0;
    return w;
}

void SolutionFrame::PrepareValues(const PixelArea& area, TimeFactor factor) {
    const Solution& solution = *m_pSolution;
    m_valueWindow = solution.WindowFor(area);
    const Solution::Window& w = m_valueWindow;
    m_windowValues.resize(static_cast<std::size_t>(w.cols) * w.rows);
    for (int r = 0; r < w.rows; ++r) {
        const CVector2* src =
            &solution.m_pGrid[static_cast<std::size_t>(w.gy0 + r) * solution.m_nCols + w.gx0];
        double* dst = &m_windowValues[static_cast<std::size_t>(r) * w.cols];
        for (int c = 0; c < w.cols; ++c)
            dst[c] = src[c].x * factor.c - src[c].y * factor.s;
    }
}

namespace {

// The field of one grid cell's pixels ax = 0 .. 7 of a row, added to acc unless first.
template <bool First>
inline void CellValues(const RowWeights& w, double p, double q, double r, double s, double* acc) {
    for (int ax = 0; ax < 8; ++ax) {
        const double v = (w.w1[ax] * p + w.w2[ax] * q + w.w3[ax] * r + w.w4[ax] * s) * kInverse64;
        acc[ax] = First ? v : acc[ax] + v;
    }
}

} // namespace

KW_VECTOR_CLONES void SolutionFrame::SumValueRows(std::span<const SolutionFrame* const> frames,
                                                  const PixelArea& area, int rowBegin, int rowEnd,
                                                  double* values, bool add,
                                                  const std::function<void(int)>& rowDone) {
    if (frames.empty())
        return;
    // Every solution of a run has the same grid, so the first one's geometry serves all.
    const Solution& geometry = *frames.front()->m_pSolution;
    const Solution::Window& w = frames.front()->m_valueWindow;
    int kBegin = 0;
    int kEnd = 0;
    geometry.ColumnsOnGrid(area, kBegin, kEnd);
    for (int r = rowBegin; r < rowEnd; ++r) {
        double* out = values + static_cast<std::size_t>(r) * area.width;
        const int py = area.bottom + r;
        if (!geometry.RowOnGrid(py) || kEnd <= kBegin) {
            if (!add)
                std::fill(out, out + area.width, 0.0);
            if (rowDone)
                rowDone(r);
            continue;
        }
        if (!add) {
            std::fill(out, out + kBegin, 0.0);
            std::fill(out + kEnd, out + area.width, 0.0);
        }
        const RowWeights weights(py % 8);
        const std::size_t rowOffset = static_cast<std::size_t>(py / 8 - w.gy0) * w.cols;
        int k = kBegin;
        while (k < kEnd) {
            const int px = area.left + k;
            const std::size_t cell = rowOffset + (px / 8 - w.gx0);
            const int ax0 = px % 8;
            const int n = std::min(8 - ax0, kEnd - k);
            double acc[8] = {};
            if (add)
                std::copy(out + k, out + k + n, acc + ax0);
            for (std::size_t s = 0; s < frames.size(); ++s) {
                const double* low = frames[s]->m_windowValues.data() + cell;
                const double* high = low + w.cols;
                // A whole cell at a time: a fixed trip count that the compiler vectorises;
                // pixels of the cell outside the area are computed and dropped.
                if (s == 0 && !add)
                    CellValues<true>(weights, low[0], low[1], high[0], high[1], acc);
                else
                    CellValues<false>(weights, low[0], low[1], high[0], high[1], acc);
            }
            std::copy(acc + ax0, acc + ax0 + n, out + k);
            k += n;
        }
        if (rowDone)
            rowDone(r);
    }
}

void SolutionFrame::PrepareCophase(const PixelArea& area) {
    const Solution& solution = *m_pSolution;
    m_phaseWindow = solution.WindowFor(area);
    const Solution::Window& w = m_phaseWindow;
    const double floor = std::max(0.01 * solution.m_dMax, 0.0005 * solution.m_dAmplitude);
    // Without a positive floor even a zero amplitude has a phase (0): every pixel is tested.
    m_bCophaseCulling = floor > 0 && std::isfinite(floor);
    m_dCullWeakSquared = floor * floor * (1 - kFloorMargin);
    m_dSureStrongSquared = floor * floor * (1 + kFloorMargin);
    const double wedge = Solution::kPhaseBand + kWedgeMargin;
    m_dWedgeTan = std::tan(wedge);
    m_dSureWedgeTan = std::tan(Solution::kPhaseBand - kWedgeMargin);
    // Well inside the band a pixel is marked without computing its phase, unless the band
    // touches 0 or two pi: there the comparison does not wrap around while the wedge does.
    m_bSureMarks = m_bCophaseCulling && m_dTargetPhase >= wedge &&
                   m_dTargetPhase <= kw::kCompatibleTwoPi - wedge;
    const double cosWedge = std::cos(wedge);
    const double sinWedge = std::sin(wedge);
    // Turning an amplitude by the target phase brings the matching directions to the wedge
    // around the positive real axis (the displayed phase is minus the argument).
    const double turnC = std::cos(m_dTargetPhase);
    const double turnS = std::sin(m_dTargetPhase);

    const std::size_t count = static_cast<std::size_t>(w.cols) * w.rows;
    m_windowRotated.resize(count);
    m_windowOutside.resize(count);
    for (int r = 0; r < w.rows; ++r) {
        const std::size_t src = static_cast<std::size_t>(w.gy0 + r) * solution.m_nCols + w.gx0;
        const std::size_t dst = static_cast<std::size_t>(r) * w.cols;
        for (int c = 0; c < w.cols; ++c) {
            const CVector2 u = solution.m_pGrid[src + c];
            const CVector2 v(u.x * turnC - u.y * turnS, u.x * turnS + u.y * turnC);
            std::uint8_t outside = 0;
            if (u.LengthSquared() < m_dCullWeakSquared)
                outside |= kWeak;
            if (v.y * cosWedge - v.x * sinWedge > 0)
                outside |= kAboveWedge;
            if (v.y * cosWedge + v.x * sinWedge < 0)
                outside |= kBelowWedge;
            if (v.x < 0)
                outside |= kBehind;
            m_windowRotated[dst + c] = v;
            m_windowOutside[dst + c] = outside;
        }
    }
}

KW_VECTOR_CLONES void SolutionFrame::MarkCophaseRows(const PixelArea& area, int rowBegin,
                                                     int rowEnd, Colour colour,
                                                     Colour* layer) const {
    const Solution& solution = *m_pSolution;
    if (solution.m_bMerged || solution.m_pGrid.empty())
        return;
    const Solution::Window& w = m_phaseWindow;
    int kBegin = 0;
    int kEnd = 0;
    solution.ColumnsOnGrid(area, kBegin, kEnd);
    for (int r = rowBegin; r < rowEnd; ++r) {
        const int py = area.bottom + r;
        if (!solution.RowOnGrid(py))
            continue;
        Colour* out = layer + static_cast<std::size_t>(r) * area.width;
        const int gy = py / 8;
        const int ay = py % 8;
        const RowWeights weights(ay);
        const std::size_t lowRow = static_cast<std::size_t>(gy - w.gy0) * w.cols;
        const std::size_t highRow = lowRow + w.cols;
        const std::int64_t sureMarks = m_bSureMarks ? 1 : 0;
        const double sureStrongSquared = m_dSureStrongSquared;
        int k = kBegin;
        while (k < kEnd) {
            const int px = area.left + k;
            const int gx = px / 8;
            const int cell = gx - w.gx0;
            const int ax0 = px % 8;
            const int n = std::min(8 - ax0, kEnd - k);
            if (!m_bCophaseCulling) {
                for (int a = 0; a < n; ++a)
                    if (std::abs(solution.PhaseOf(solution.Interpolate(gx, gy, ax0 + a, ay)) -
                                 m_dTargetPhase) < Solution::kPhaseBand)
                        out[k + a] = colour;
                k += n;
                continue;
            }
            const std::uint8_t common =
                m_windowOutside[lowRow + cell] & m_windowOutside[lowRow + cell + 1] &
                m_windowOutside[highRow + cell] & m_windowOutside[highRow + cell + 1];
            if (common == 0) {
                const CVector2 p = m_windowRotated[lowRow + cell];
                const CVector2 q = m_windowRotated[lowRow + cell + 1];
                const CVector2 rr = m_windowRotated[highRow + cell];
                const CVector2 s = m_windowRotated[highRow + cell + 1];
                // For the whole cell at once (vectorised): 2 surely marked, 1 perhaps, 0 not.
                std::int64_t verdict[8];
                for (int ax = 0; ax < 8; ++ax) {
                    const double vx = (weights.w1[ax] * p.x + weights.w2[ax] * q.x +
                                       weights.w3[ax] * rr.x + weights.w4[ax] * s.x) *
                                      kInverse64;
                    const double vy = (weights.w1[ax] * p.y + weights.w2[ax] * q.y +
                                       weights.w3[ax] * rr.y + weights.w4[ax] * s.y) *
                                      kInverse64;
                    const double lengthSquared = vx * vx + vy * vy;
                    const double across = std::abs(vy);
                    const std::int64_t perhaps =
                        (lengthSquared >= m_dCullWeakSquared) & (across < m_dWedgeTan * vx);
                    const std::int64_t surely = sureMarks & (lengthSquared >= sureStrongSquared) &
                                                (across < m_dSureWedgeTan * vx);
                    verdict[ax] = perhaps + surely;
                }
                for (int a = 0; a < n; ++a) {
                    const int ax = ax0 + a;
                    if (verdict[ax] == 2)
                        out[k + a] = colour;
                    else if (verdict[ax] == 1 &&
                             std::abs(solution.PhaseOf(solution.Interpolate(gx, gy, ax, ay)) -
                                      m_dTargetPhase) < Solution::kPhaseBand)
                        out[k + a] = colour;
                }
            }
            k += n;
        }
    }
}
