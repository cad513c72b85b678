#include "measure/measurerecord.h"

#include "field/experiment.h"
#include "model/units.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "objects/wavescreen.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr MeasureChannel kChannelTable[MeasureRecord::kChannels] = {
    {"P =", Rgb(255, 0, 0)},
    {"x =", Rgb(0, 255, 0)},
    {"y =", Rgb(0, 0, 255)},
};

// A plot offset far outside any window, so that a wild value still converts to an int.
constexpr double kOffsetLimit = 1e7;

} // namespace

const MeasureChannel& MeasureRecord::Channel(int c) {
    return kChannelTable[c];
}

MeasureRecord::MeasureRecord(CWaveObj& detector)
    : m_pDetector(&detector),
      m_nKind(detector.GetType() == kTypeScreen ? kMeasureScreen : kMeasureObserver),
      m_dTime(kCapacity, 0.0) {
    for (auto& channel : m_dValue)
        channel.assign(kCapacity, 0.0);
    if (m_nKind == kMeasureObserver) {
        for (int c = 0; c < kChannels; ++c)
            m_strLabel[static_cast<std::size_t>(c)] = Channel(c).label;
    } else {
        LayOutScreen();
        UpdateScrollRange();
    }
}

const CWaveExperiment* MeasureRecord::Experiment() const {
    if (!m_pDetector || !m_pDetector->m_pView || !m_pDetector->m_pView->GetDocument())
        return nullptr;
    return m_pDetector->m_pView->GetDocument()->GetExperiment();
}

const CUnitSystem& MeasureRecord::Units() const {
    static const CUnitSystem defaults;
    if (!m_pDetector || !m_pDetector->m_pView || !m_pDetector->m_pView->GetDocument())
        return defaults;
    return m_pDetector->m_pView->GetDocument()->m_units;
}

void MeasureRecord::LayOutScreen() {
    const auto* screen = dynamic_cast<const CWaveScreen*>(m_pDetector);
    if (!screen) {
        m_nSamples = 0;
        return;
    }
    const CVector2 span = screen->m_vEnd2 - screen->m_vEnd1;
    m_dScreenLength = span.Length();
    // One point per pixel; a screen longer than the record is sampled more coarsely so that
    // its points still run from one end to the other.
    m_nSamples = std::clamp(screen->GetSampleCount(), 0, kCapacity);
    for (int i = 0; i < m_nSamples; ++i) {
        const CVector2 point = screen->m_vEnd1 + (span * i) / m_nSamples;
        const auto k = static_cast<std::size_t>(i);
        m_dValue[kChannelP][k] = 0;
        m_dValue[kChannelX][k] = point.x;
        m_dValue[kChannelY][k] = point.y;
        m_dTime[k] = 0;
    }
    m_bSampled = false;
}

void MeasureRecord::UpdateScrollRange() {
    const int hidden = m_nSamples - m_nWidth;
    m_bScrollShown = hidden > 0;
    m_nScrollMax = std::max(0, hidden);
    m_nScrollPos = std::clamp(m_nScrollPos, 0, m_nScrollMax);
}

void MeasureRecord::Reset() {
    m_nScrollPos = 0;
    if (m_nKind == kMeasureObserver) {
        m_nSamples = 0;
        m_bSampled = false;
        for (auto& text : m_strValue)
            text.clear();
        m_strTime.clear();
    } else {
        m_dMin[kChannelP] = 0;
        m_dMax[kChannelP] = 0;
        LayOutScreen();
    }
    UpdateScrollRange();
    if (m_bCursor)
        ReadOut(CursorIndex());
}

void MeasureRecord::AddSample(double t) {
    if (!m_pDetector)
        return;
    if (m_nKind == kMeasureObserver)
        RecordObserver(t);
    else
        SampleScreen(t);
}

void MeasureRecord::RecordObserver(double t) {
    // A full record stops recording: neither the plot nor the read-outs change any more.
    if (m_nSamples >= kCapacity)
        return;
    const CWaveExperiment* experiment = Experiment();
    const double bound = experiment ? experiment->m_dTotalMax : 0.0;
    m_dMin[kChannelP] = -bound;
    m_dMax[kChannelP] = bound;

    const int n = m_nSamples;
    const auto k = static_cast<std::size_t>(n);
    const CVector2 position = m_pDetector->m_vPos;
    m_dValue[kChannelX][k] = position.x;
    m_dValue[kChannelY][k] = position.y;
    m_dValue[kChannelP][k] =
        experiment ? experiment->ValueAt(position.x, position.y, m_pDetector->m_pView, t) : 0.0;
    m_dTime[k] = t;

    for (int c = kChannelX; c <= kChannelY; ++c) {
        const auto ch = static_cast<std::size_t>(c);
        const double v = m_dValue[ch][k];
        if (n == 1) {
            m_dMin[ch] = v - m_dHalfRange[ch];
            m_dMax[ch] = v + m_dHalfRange[ch];
        }
        if (n >= 1) {
            // The range grows only when a value leaves the plot area entirely.
            const int y = PlotY(c, v);
            if (y < 0)
                m_dMax[ch] = v;
            else if (y > m_nHeight)
                m_dMin[ch] = v;
        }
    }

    m_nSamples = n + 1;
    m_bSampled = true;
    // The plot follows the newest sample.
    if (m_nSamples - m_nWidth > 0) {
        m_nScrollMax = m_nSamples - m_nWidth;
        m_nScrollPos = m_nScrollMax;
        m_bScrollShown = true;
    }
    if (m_bCursor)
        m_nCursor = std::clamp(m_nSamples - m_nScrollPos, 1, m_nWidth);
    ReadOut(m_bCursor ? CursorIndex() : n);
}

void MeasureRecord::SampleScreen(double t) {
    const CWaveExperiment* experiment = Experiment();
    const double bound = experiment ? experiment->m_dTotalMax : 0.0;
    m_dMin[kChannelP] = -bound;
    m_dMax[kChannelP] = bound;
    for (int i = 0; i < m_nSamples; ++i) {
        const auto k = static_cast<std::size_t>(i);
        m_dValue[kChannelP][k] =
            experiment ? experiment->ValueAt(m_dValue[kChannelX][k], m_dValue[kChannelY][k],
                                             m_pDetector->m_pView, t)
                       : 0.0;
        m_dTime[k] = t;
    }
    m_bSampled = true;
    m_strTime = FormatTime(t);
    if (m_bCursor)
        ReadOut(CursorIndex());
}

void MeasureRecord::ShowCursor() {
    if (m_bCursor)
        return;
    m_bCursor = true;
    if (m_nKind == kMeasureObserver) {
        m_nCursor = std::clamp(m_nSamples - m_nScrollPos, 1, m_nWidth);
    } else {
        m_nCursor = 1;
        for (int c = 0; c < kChannels; ++c)
            m_strLabel[static_cast<std::size_t>(c)] = Channel(c).label;
    }
    ReadOut(CursorIndex());
}

void MeasureRecord::HideCursor() {
    if (!m_bCursor)
        return;
    m_bCursor = false;
    if (m_nKind == kMeasureScreen) {
        for (auto& text : m_strLabel)
            text.clear();
        for (auto& text : m_strValue)
            text.clear();
    }
}

void MeasureRecord::SetPlotSize(int width, int height) {
    const bool following = m_nKind == kMeasureObserver && m_nScrollPos == m_nScrollMax;
    m_nWidth = std::max(1, width);
    m_nHeight = std::max(1, height);
    UpdateScrollRange();
    if (following)
        m_nScrollPos = m_nScrollMax;
    m_nCursor = std::clamp(m_nCursor, 1, m_nWidth);
    if (m_bCursor)
        ReadOut(CursorIndex());
}

int MeasureRecord::PlotY(int c, double v) const {
    const auto ch = static_cast<std::size_t>(c);
    const double range = m_dMax[ch] - m_dMin[ch];
    if (!(range > 0) || !std::isfinite(range) || !std::isfinite(v))
        return m_nHeight / 2;
    const double offset = m_nHeight * (v - m_dMin[ch]) * 2 / 3 / range;
    return m_nHeight * 5 / 6 -
           static_cast<int>(std::trunc(std::clamp(offset, -kOffsetLimit, kOffsetLimit)));
}

bool MeasureRecord::InPlot(CPoint p) const {
    return p.x >= 0 && p.x < m_nWidth && p.y >= 0 && p.y < m_nHeight;
}

std::vector<PlotSegment> MeasureRecord::VisibleSegments(int c) const {
    std::vector<PlotSegment> segments;
    if (!m_bSampled)
        return segments;
    const auto ch = static_cast<std::size_t>(c);
    const int first = m_nScrollPos;
    const int end = std::min(first + m_nWidth, m_nSamples);
    for (int i = first; i < end - 1; ++i) {
        const CPoint from(i - first, PlotY(c, m_dValue[ch][static_cast<std::size_t>(i)]));
        const CPoint to(i + 1 - first, PlotY(c, m_dValue[ch][static_cast<std::size_t>(i + 1)]));
        if (InPlot(from) && InPlot(to))
            segments.push_back({from, to});
    }
    return segments;
}

void MeasureRecord::SetScrollPosition(int pos) {
    m_nScrollPos = std::clamp(pos, 0, m_nScrollMax);
    if (m_bCursor)
        ReadOut(CursorIndex());
}

void MeasureRecord::SetCursorPosition(int position) {
    if (!m_bCursor)
        return;
    m_nCursor = std::clamp(position, 1, m_nWidth);
    ReadOut(CursorIndex());
}

void MeasureRecord::ReadOut(int index) {
    const bool present = index >= 0 && index < m_nSamples && m_bSampled;
    for (int c = 0; c < kChannels; ++c) {
        const auto ch = static_cast<std::size_t>(c);
        m_strValue[ch] =
            present ? FormatChannel(c, m_dValue[ch][static_cast<std::size_t>(index)]) : "";
    }
    if (m_nKind == kMeasureObserver)
        m_strTime = present ? FormatTime(m_dTime[static_cast<std::size_t>(index)]) : "";
}

std::string MeasureRecord::FormatChannel(int c, double v) const {
    // P is a wave value without a unit; x and y are distances in the document's units.
    if (c == kChannelP)
        return CUnitSystem::FormatNumber(v);
    std::string label;
    const std::string number = Units().FormatValue(kQuantityDistance, v, label);
    return number + label;
}

std::string MeasureRecord::FormatTime(double t) const {
    std::string label;
    const std::string number = Units().FormatValue(kQuantityTime, t, label);
    return number + label;
}
