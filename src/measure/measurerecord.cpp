/*
 * Records what a detector sees during a run and turns it into plot rows, read-out strings and
 * analyses for the Measure panel. An observer appends one sample per AddSample into arrays sized
 * to kCapacity at construction; the plot scrolls to follow the newest sample, and the signal
 * analysis and expected Doppler frequencies are redone each time. A screen instead lays fixed
 * points along its line and resamples all of them each frame, keeping a time-averaged intensity
 * and, when shown, the slit theory scaled to it. PlotY, IntensityY, the scroll position and the
 * cursor are shared by all curves, and SetPlotSize gives the width and height they use.
 */
#include "measure/measurerecord.h"

#include "field/experiment.h"
#include "field/waverun.h"
#include "model/units.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "objects/waveobserver.h"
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

// The instants per period over which a screen's intensity is averaged: exact for one
// frequency from three on.
constexpr int kIntensityInstants = 24;

} // namespace

// c must lie in 0 .. kChannels - 1; the table is read without a check.
const MeasureChannel& MeasureRecord::Channel(int c) {
    return kChannelTable[c];
}

// Every array is sized to kCapacity here, so later writes at indices below the sample count never
// reallocate; amplitudes exist only for observers, intensities only for screens.
MeasureRecord::MeasureRecord(CWaveObj& detector, const WaveRun* run)
    : m_pDetector(&detector), m_pRun(run),
      m_nKind(detector.GetType() == kTypeScreen ? kMeasureScreen : kMeasureObserver),
      m_dTime(kCapacity, 0.0) {
    for (auto& channel : m_dValue)
        channel.assign(kCapacity, 0.0);
    if (m_nKind == kMeasureObserver) {
        m_amplitude.assign(kCapacity, CVector2());
        m_dAmplitudeFrequency.assign(kCapacity, 0.0);
    }
    if (m_nKind == kMeasureScreen)
        m_dIntensity.assign(kCapacity, 0.0);
    if (m_nKind == kMeasureObserver) {
        for (int c = 0; c < kChannels; ++c)
            m_strLabel[static_cast<std::size_t>(c)] = Channel(c).label;
    } else {
        LayOutScreen();
        UpdateScrollRange();
    }
}

// Null without a run, detector, view or experiment; callers treat that as no field.
const WaveField* MeasureRecord::Field() const {
    if (!m_pRun || !m_pDetector || !m_pDetector->m_pView || !m_pRun->Experiment())
        return nullptr;
    return m_pRun->Experiment()->Field();
}

// Without a document the static default unit system is used.
const CUnitSystem& MeasureRecord::Units() const {
    static const CUnitSystem defaults;
    if (!m_pDetector || !m_pDetector->m_pView || !m_pDetector->m_pView->GetDocument())
        return defaults;
    return m_pDetector->m_pView->GetDocument()->m_units;
}

void MeasureRecord::LayOutScreen() {
    const auto* screen = dynamic_cast<const CWaveScreen*>(m_pDetector);
    // Anything but a screen has no points.
    if (!screen) {
        m_nSamples = 0;
        return;
    }
    const CVector2 span = screen->m_vEnd2 - screen->m_vEnd1;
    m_dScreenLength = span.Length();
    // One point per pixel; a screen longer than the record is sampled more coarsely so that
    // its points still run from one end to the other.
    m_nSamples = std::clamp(screen->GetSampleCount(), 0, kCapacity);
    // Point i sits at i / n of the way from the first end, so the last point stops one step short
    // of the second: 4 points lie at 0, 0.25, 0.5 and 0.75 of the span. The x and y channels hold
    // these fixed positions; P waits for SampleScreen.
    for (int i = 0; i < m_nSamples; ++i) {
        const CVector2 point = screen->m_vEnd1 + (span * i) / m_nSamples;
        const auto k = static_cast<std::size_t>(i);
        m_dValue[kChannelP][k] = 0;
        m_dValue[kChannelX][k] = point.x;
        m_dValue[kChannelY][k] = point.y;
        m_dTime[k] = 0;
    }
    // Nothing is plotted or read out until the next SampleScreen.
    m_bSampled = false;
}

void MeasureRecord::UpdateScrollRange() {
    // A screen is always shown whole.
    const int hidden = m_nKind == kMeasureScreen ? 0 : m_nSamples - m_nWidth;
    m_bScrollShown = hidden > 0;
    m_nScrollMax = std::max(0, hidden);
    m_nScrollPos = std::clamp(m_nScrollPos, 0, m_nScrollMax);
}

void MeasureRecord::RefreshForField(double t) {
    // Only a screen is resampled from the field as a whole; an observer's past samples stay.
    if (m_nKind == kMeasureObserver || !m_pDetector)
        return;
    Reset();
    SampleScreen(t);
}

void MeasureRecord::Reset() {
    m_nScrollPos = 0;
    // An observer's record restarts empty; AnalyseObserver then only clears its results, since
    // nothing is sampled.
    if (m_nKind == kMeasureObserver) {
        m_nSamples = 0;
        m_bSampled = false;
        for (auto& text : m_strValue)
            text.clear();
        m_strTime.clear();
        AnalyseObserver();
    } else {
        // A screen re-lays its points, so a moved screen is measured at its new place, and starts
        // its averaged intensity over.
        m_dMin[kChannelP] = 0;
        m_dMax[kChannelP] = 0;
        LayOutScreen();
        std::fill(m_dIntensity.begin(), m_dIntensity.end(), 0.0);
        m_dIntensityMax = 0;
        m_nIntensityFrames = 0;
        m_bIntensityExact = false;
        UpdateTheory();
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
    const WaveField* field = Field();
    const int n = m_nSamples;
    const auto k = static_cast<std::size_t>(n);
    const CVector2 position = m_pDetector->m_vPos;
    m_dValue[kChannelX][k] = position.x;
    m_dValue[kChannelY][k] = position.y;
    m_dValue[kChannelP][k] =
        field ? field->ValueAt(position.x, position.y, m_pDetector->m_pView, t) : 0.0;
    m_dTime[k] = t;
    // The strongest frequency's complex amplitude: the phase a moving observer meets.
    m_amplitude[k] = {};
    m_dAmplitudeFrequency[k] = 0;
    // The component with the largest modulus wins and ties keep the earlier one. Without a field
    // the amplitude stays cleared with frequency 0, which MeasureMetFrequency takes as nothing to
    // measure.
    if (field)
        for (const auto& [frequency, a] :
             field->AmplitudesAt(position.x, position.y, m_pDetector->m_pView))
            if (std::abs(a) > m_amplitude[k].Length()) {
                m_amplitude[k] = CVector2(a.real(), a.imag());
                m_dAmplitudeFrequency[k] = frequency;
            }

    for (int c = kChannelX; c <= kChannelY; ++c) {
        const auto ch = static_cast<std::size_t>(c);
        const double v = m_dValue[ch][k];
        // The second sample sets the x and y ranges to m_dHalfRange either side of its value; the
        // first sample is not checked at all.
        if (n == 1) {
            m_dMin[ch] = v - m_dHalfRange[ch];
            m_dMax[ch] = v + m_dHalfRange[ch];
        }
        if (n >= 1) {
            // The range grows only when a value leaves the plot area entirely.
            const int y = PlotY(c, v);
            // Rows run from H/6 at the maximum to 5H/6 at the minimum, so a value leaves the plot
            // a quarter range past an end: with H = 300 and a range of -1 .. 1, v = 1.6 gives row
            // -10 and becomes the new maximum.
            if (y < 0)
                m_dMax[ch] = v;
            else if (y > m_nHeight)
                m_dMin[ch] = v;
        }
    }

    m_nSamples = n + 1;
    m_bSampled = true;
    ApplyValueRange();
    AnalyseObserver();
    // The plot follows the newest sample.
    if (m_nSamples - m_nWidth > 0) {
        // Each new sample scrolls to the end once the record is wider than the plot, even if the
        // user had scrolled back.
        m_nScrollMax = m_nSamples - m_nWidth;
        m_nScrollPos = m_nScrollMax;
        m_bScrollShown = true;
    }
    // The cursor column follows the newest sample, kept within 1 .. plot width.
    if (m_bCursor)
        m_nCursor = std::clamp(m_nSamples - m_nScrollPos, 1, m_nWidth);
    // Without a cursor the newest sample n is read out.
    ReadOut(m_bCursor ? CursorIndex() : n);
}

void MeasureRecord::SampleScreen(double t) {
    const WaveField* field = Field();
    // All points share time t; without a field P is 0 everywhere.
    for (int i = 0; i < m_nSamples; ++i) {
        const auto k = static_cast<std::size_t>(i);
        m_dValue[kChannelP][k] =
            field ? field->ValueAt(m_dValue[kChannelX][k], m_dValue[kChannelY][k],
                                   m_pDetector->m_pView, t)
                  : 0.0;
        m_dTime[k] = t;
    }
    m_bSampled = true;
    ApplyValueRange();
    UpdateIntensity();
    // A screen's time read-out is set here, since ReadOut fills it for observers only.
    m_strTime = FormatTime(t);
    if (m_bCursor)
        ReadOut(CursorIndex());
}

void MeasureRecord::ShowCursor() {
    if (m_bCursor)
        return;
    m_bCursor = true;
    if (m_nKind == kMeasureObserver) {
        // An observer's cursor starts at the newest sample's column; a screen's at the first
        // column, and its channel labels appear only while the cursor shows.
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
    // A screen's labels and values are cleared; an observer keeps its read-outs.
    if (m_nKind == kMeasureScreen) {
        for (auto& text : m_strLabel)
            text.clear();
        for (auto& text : m_strValue)
            text.clear();
    }
}

void MeasureRecord::SetPlotSize(int width, int height) {
    // Taken before the range changes, so a plot scrolled to the end stays at the end after a
    // resize.
    const bool following = m_nKind == kMeasureObserver && m_nScrollPos == m_nScrollMax;
    // At least 1 keeps the clamp bounds below in order.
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
    // A flat, infinite or NaN range, or a value that is not finite, is drawn at mid height.
    if (!(range > 0) || !std::isfinite(range) || !std::isfinite(v))
        return m_nHeight / 2;
    // The channel's range fills the middle two thirds of the height; the offset is clamped before
    // truncation so that a wild value still converts to int.
    const double offset = m_nHeight * (v - m_dMin[ch]) * 2 / 3 / range;
    return m_nHeight * 5 / 6 -
           static_cast<int>(std::trunc(std::clamp(offset, -kOffsetLimit, kOffsetLimit)));
}

bool MeasureRecord::InPlot(CPoint p) const {
    // A screen is drawn one sample per column, so its columns are its samples; an observer uses
    // the plot width.
    const int columns = m_nKind == kMeasureScreen ? std::max(m_nSamples, 1) : m_nWidth;
    return p.x >= 0 && p.x < columns && p.y >= 0 && p.y < m_nHeight;
}

std::vector<PlotSegment> MeasureRecord::VisibleSegments(int c) const {
    std::vector<PlotSegment> segments;
    if (!m_bSampled)
        return segments;
    const auto ch = static_cast<std::size_t>(c);
    const int first = m_nScrollPos;
    const int end = first + VisibleSamples();
    // A segment is kept only when both ends lie inside, so a stroke leaving the plot is dropped
    // rather than clipped.
    for (int i = first; i < end - 1; ++i) {
        const CPoint from(i - first, PlotY(c, m_dValue[ch][static_cast<std::size_t>(i)]));
        const CPoint to(i + 1 - first, PlotY(c, m_dValue[ch][static_cast<std::size_t>(i + 1)]));
        if (InPlot(from) && InPlot(to))
            segments.push_back({from, to});
    }
    return segments;
}

void MeasureRecord::SetScrollPosition(int pos) {
    // The position stays within 0 .. m_nScrollMax as UpdateScrollRange or RecordObserver last set
    // it.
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
    // An index outside the record, or a record not yet sampled, blanks every read-out.
    const bool present = index >= 0 && index < m_nSamples && m_bSampled;
    for (int c = 0; c < kChannels; ++c) {
        const auto ch = static_cast<std::size_t>(c);
        m_strValue[ch] =
            present ? FormatChannel(c, m_dValue[ch][static_cast<std::size_t>(index)]) : "";
    }
    // An observer off the Workbench has no wave to read.
    if (present && m_nKind == kMeasureObserver) {
        const auto k = static_cast<std::size_t>(index);
        // Off the Workbench the P value is replaced by kOffWorkbench; x and y still show.
        if (!OnWorkbench(CVector2(m_dValue[kChannelX][k], m_dValue[kChannelY][k])))
            m_strValue[kChannelP] = kOffWorkbench;
    }
    // Only an observer has a time per sample; a screen's time read-out comes from SampleScreen.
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

bool MeasureRecord::Moving() const {
    const auto* observer = dynamic_cast<const CWaveObserver*>(m_pDetector);
    // Only an observer with non-zero speed counts as moving.
    return observer && observer->m_dVelocity != 0;
}

void MeasureRecord::AnalyseObserver() {
    // Every result is cleared first, so each early return below leaves blank read-outs.
    m_estimate = {};
    m_nPhaseSource = -1;
    m_dRelativePhase = 0;
    m_expected.clear();
    m_strFrequency.clear();
    m_strAmplitude.clear();
    m_strPhase.clear();
    m_strDoppler.clear();
    // Two samples are the least that give a frame step, which is read from the first two times.
    if (m_nKind != kMeasureObserver || !m_bSampled || m_nSamples < 2)
        return;
    // An observer that has left the Workbench measures nothing: there is no field there.
    const std::size_t newest = static_cast<std::size_t>(m_nSamples - 1);
    if (!OnWorkbench(CVector2(m_dValue[kChannelX][newest], m_dValue[kChannelY][newest]))) {
        m_strFrequency = kOffWorkbench;
        return;
    }
    const auto n = static_cast<std::size_t>(m_nSamples);
    m_estimate = AnalyseSignal(std::span<const double>(m_dTime.data(), n),
                               std::span<const double>(m_dValue[kChannelP].data(), n),
                               Moving() ? kMovingAnalysisPeriods : kAnalysisPeriods);
    const CWaveDoc* doc =
        m_pDetector && m_pDetector->m_pView ? m_pDetector->m_pView->GetDocument() : nullptr;
    std::vector<SourceSight> sources;
    if (doc)
        sources = CollectSources(*doc->GetObjects());
    const WaveField* field = Field();
    const double waveSpeed =
        field ? field->Parameters().m_dWaveSpeed : (doc ? doc->m_dWaveSpeed : 0.0);
    CVector2 velocity;
    if (const auto* observer = dynamic_cast<const CWaveObserver*>(m_pDetector))
        velocity = CVector2(observer->m_dVelocity, 0).Rotate(observer->m_dAngle);
    // A source faster than the frames can follow would show a false, lower frequency.
    const double step = m_dTime[1] - m_dTime[0];
    // The highest frequency an approaching observer can meet: at c = 340 m/s and 34 m/s the shift
    // is 1.1, so a 100 Hz source is checked as 110 Hz. One source too fast for the frames discards
    // the whole estimate.
    const double shift = waveSpeed > 0 ? 1 + velocity.Length() / waveSpeed : 1;
    for (const SourceSight& source : sources) {
        if (!FramesEnoughFor(source.frequency * shift, step)) {
            m_estimate = {};
            m_strFrequency = kTimeStepTooLong;
            return;
        }
    }
    if (!m_estimate.valid)
        return;
    // For a moving observer the frequency becomes the rate its phase turns and the estimate's
    // window narrows to the samples used; amplitude and phase stay from AnalyseSignal.
    if (Moving())
        MeasureMetFrequency();

    const CUnitSystem& units = Units();
    std::string label;
    // The frequency with the time it was measured over, where it belongs.
    const double window = m_dTime[static_cast<std::size_t>(m_estimate.last)] -
                          m_dTime[static_cast<std::size_t>(m_estimate.first)];
    m_strFrequency =
        "f = " + units.FormatValue(kQuantityFrequency, m_estimate.frequency, label) + " " + label;
    m_strFrequency +=
        " over the last " + units.FormatValue(kQuantityTime, window, label) + " " + label;
    m_strAmplitude = "A = " + CUnitSystem::FormatNumber(m_estimate.amplitude);
    if (!doc)
        return;
    // Theory at the middle of the analysed window, where the measured frequency belongs; for a
    // moving observer measured as the measurement is, along its path over the same time.
    const auto middle = static_cast<std::size_t>((m_estimate.first + m_estimate.last) / 2);
    // A standing observer takes the theory at the window's middle sample; a moving one uses its
    // whole path over the window.
    const CVector2 position(m_dValue[kChannelX][middle], m_dValue[kChannelY][middle]);
    const auto first = static_cast<std::size_t>(m_estimate.first);
    const auto count = static_cast<std::size_t>(m_estimate.last - m_estimate.first + 1);
    std::vector<CVector2> path;
    for (std::size_t i = first; i < first + count; ++i)
        path.emplace_back(m_dValue[kChannelX][i], m_dValue[kChannelY][i]);
    double nearest = HUGE_VAL;
    for (std::size_t k = 0; k < sources.size(); ++k) {
        const double expected =
            Moving() ? DopplerFrequencyAlong(sources[k],
                                             std::span<const double>(m_dTime).subspan(first, count),
                                             path, waveSpeed)
                     : DopplerFrequency(sources[k], position, velocity, waveSpeed);
        m_expected.push_back({sources[k].name, expected});
        // The source whose expected frequency lies nearest the measured one gets the phase; on a
        // tie the earlier source keeps it.
        if (std::abs(expected - m_estimate.frequency) < nearest) {
            nearest = std::abs(expected - m_estimate.frequency);
            m_nPhaseSource = static_cast<int>(k);
        }
    }
    if (m_nPhaseSource >= 0) {
        const SourceSight& source = sources[static_cast<std::size_t>(m_nPhaseSource)];
        m_dRelativePhase = WrapPhase(m_estimate.phase - source.phase);
        m_strPhase = "\u03c6 = " + units.FormatValue(kQuantityRotation, m_dRelativePhase, label) +
                     " " + label + " to " + source.name;
    }
    if (Moving()) {
        std::string timeLabel;
        const std::string when = units.FormatValue(kQuantityTime, m_dTime[middle], timeLabel);
        for (const Expected& expected : m_expected)
            m_strDoppler.push_back(
                expected.source + ": " +
                units.FormatValue(kQuantityFrequency, expected.frequency, label) + " " + label +
                " expected at t = " + when + " " + timeLabel + ", the middle of that time");
    }
}

void MeasureRecord::MeasureMetFrequency() {
    // The newest samples of one frequency within the phase window (at least three).
    const int last = m_nSamples - 1;
    // The frequency of the newest sample's strongest component; 0 (no field) leaves the estimate
    // from AnalyseSignal.
    const double frequency = m_dAmplitudeFrequency[static_cast<std::size_t>(last)];
    if (!(frequency > 0))
        return;
    // Walks back over samples of that same frequency while they lie within kPhaseWindow of the
    // newest, with 1e-9 s of slack for times summed from steps, or while fewer than three are
    // taken; a change of frequency stops the walk.
    int first = last;
    while (
        first > 0 && m_dAmplitudeFrequency[static_cast<std::size_t>(first - 1)] == frequency &&
        (m_dTime[static_cast<std::size_t>(last)] - m_dTime[static_cast<std::size_t>(first - 1)] <=
             kPhaseWindow + 1e-9 ||
         last - first < 2))
        --first;
    // Fewer than three samples of the frequency leave the estimate as it was.
    if (last - first < 2)
        return;
    const auto count = static_cast<std::size_t>(last - first + 1);
    m_estimate.frequency = MetFrequency(
        frequency, std::span<const double>(m_dTime).subspan(static_cast<std::size_t>(first), count),
        std::span<const CVector2>(m_amplitude).subspan(static_cast<std::size_t>(first), count));
    m_estimate.first = first;
    m_estimate.last = last;
}

bool MeasureRecord::OnWorkbench(CVector2 p) const {
    // Without a view every point counts as on the Workbench.
    if (!m_pDetector || !m_pDetector->m_pView)
        return true;
    CVector2 vMin, vMax;
    m_pDetector->m_pView->GetWorldExtent(vMin, vMax);
    // Strict comparisons: a point exactly on the edge is off.
    return p.x > vMin.x && p.x < vMax.x && p.y > vMin.y && p.y < vMax.y;
}

void MeasureRecord::UpdateIntensity() {
    const WaveField* field = Field();
    if (!field || !m_pDetector)
        return;
    // One frequency: the average over one period is exact and stands still from the first
    // frame. Several: the average over the frames seen so far.
    double frequency = 0;
    bool single = true;
    int live = 0;
    // Counts the unmerged solutions; with none, frequency stays 0 and the running average below is
    // used.
    for (int i = 0; i < field->GetSize(); ++i) {
        const Solution* solution = field->GetAt(i);
        if (solution->m_bMerged)
            continue;
        if (live++ == 0)
            frequency = solution->m_dFrequency;
        else if (solution->m_dFrequency != frequency)
            single = false;
    }
    const CViewCore* view = m_pDetector->m_pView;
    if (single && frequency > 0) {
        // The one-frequency average does not change with time, so it is computed once after each
        // Reset and then kept: 24 instants over one period, at t = j / (24 f).
        if (!m_bIntensityExact) {
            for (int i = 0; i < m_nSamples; ++i) {
                const auto k = static_cast<std::size_t>(i);
                double sum = 0;
                for (int j = 0; j < kIntensityInstants; ++j) {
                    const double v = field->ValueAt(m_dValue[kChannelX][k], m_dValue[kChannelY][k],
                                                    view, j / (kIntensityInstants * frequency));
                    sum += v * v;
                }
                m_dIntensity[k] = sum / kIntensityInstants;
            }
            m_bIntensityExact = true;
        }
    } else {
        // A running mean over the frames since Reset: with P squared of 4 and then 0, the
        // intensity reads 4, then 2.
        const double frames = m_nIntensityFrames;
        for (int i = 0; i < m_nSamples; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const double v = m_dValue[kChannelP][k];
            m_dIntensity[k] = (m_dIntensity[k] * frames + v * v) / (frames + 1);
        }
        ++m_nIntensityFrames;
    }
    // The maximum is taken afresh each frame, and the theory is rescaled to it.
    m_dIntensityMax = 0;
    for (int i = 0; i < m_nSamples; ++i)
        m_dIntensityMax = std::max(m_dIntensityMax, m_dIntensity[static_cast<std::size_t>(i)]);
    UpdateTheory();
}

int MeasureRecord::IntensityY(double v) const {
    // Intensity 0 sits at row 5H/6 and the largest at H/6, the same band PlotY uses.
    if (!(m_dIntensityMax > 0) || !std::isfinite(v))
        return m_nHeight * 5 / 6;
    const double offset = m_nHeight * v * 2 / 3 / m_dIntensityMax;
    return m_nHeight * 5 / 6 -
           static_cast<int>(std::trunc(std::clamp(offset, -kOffsetLimit, kOffsetLimit)));
}

std::vector<PlotSegment> MeasureRecord::CurveSegments(const std::vector<double>& values,
                                                      bool intensity) const {
    std::vector<PlotSegment> segments;
    if (!m_bSampled)
        return segments;
    const int first = m_nScrollPos;
    // Bounded by the curve's length, so an empty or shorter curve draws nothing past its end.
    const int end = std::min(first + VisibleSamples(), static_cast<int>(values.size()));
    const auto row = [&](int i) {
        const double v = values[static_cast<std::size_t>(i)];
        return intensity ? IntensityY(v) : PlotY(kChannelP, v);
    };
    for (int i = first; i < end - 1; ++i) {
        const CPoint from(i - first, row(i));
        const CPoint to(i + 1 - first, row(i + 1));
        if (InPlot(from) && InPlot(to))
            segments.push_back({from, to});
    }
    return segments;
}

std::vector<PlotSegment> MeasureRecord::IntensitySegments() const {
    if (m_nKind != kMeasureScreen)
        return {};
    return CurveSegments(m_dIntensity, true);
}

std::vector<PlotSegment> MeasureRecord::TheorySegments() const {
    // The theory curve is already scaled to the largest measured intensity, so it shares the
    // intensity rows; with no measurement it is empty and draws nothing.
    return CurveSegments(m_dTheoryCurve, true);
}

int MeasureRecord::ScreenColumn(double position) const {
    // -1 when the screen has no length.
    if (!(m_dScreenLength > 0))
        return -1;
    // Metres to sample index, less the scroll, then times ColumnScale: on a 2 m screen of 400
    // samples, 0.5 m is sample 100.
    const double column = (position * m_nSamples / m_dScreenLength - m_nScrollPos) * ColumnScale();
    return static_cast<int>(std::lround(std::clamp(column, -kOffsetLimit, kOffsetLimit)));
}

void MeasureRecord::SetTheoryShown(bool shown) {
    // Only a screen can show theory.
    m_bTheory = shown && m_nKind == kMeasureScreen;
    UpdateTheory();
}

void MeasureRecord::UpdateTheory() {
    // Everything is cleared first, so with theory off, or no screen, view or document, nothing is
    // shown.
    m_dTheoryCurve.clear();
    m_orders.clear();
    m_maxima.clear();
    m_strTheory.clear();
    m_theory = {};
    const auto* screen = dynamic_cast<const CWaveScreen*>(m_pDetector);
    if (!m_bTheory || !screen || !m_pDetector->m_pView || !m_pDetector->m_pView->GetDocument())
        return;
    const CWaveDoc* doc = m_pDetector->m_pView->GetDocument();
    const WaveField* field = Field();
    m_theory = ScreenTheory(*doc->GetObjects(), *screen,
                            field ? field->Parameters().m_dWaveSpeed : doc->m_dWaveSpeed);
    // When the theory cannot be applied, its message is the only line.
    if (!m_theory.ok) {
        m_strTheory.push_back(m_theory.message);
        return;
    }
    const SlitTheory& theory = m_theory.theory;
    const CUnitSystem& units = Units();
    const auto distance = [&](double metres) {
        std::string label;
        const std::string number = units.FormatValue(kQuantityDistance, metres, label);
        return number + " " + label;
    };
    const auto angle = [&](double sinTheta) {
        std::string label;
        // Rounding noise of a head-on order would read 5e-15 deg.
        double radians = std::asin(std::clamp(sinTheta, -1.0, 1.0));
        if (std::abs(radians) < 1e-9)
            radians = 0;
        const std::string number = units.FormatValue(kQuantityRotation, radians, label);
        return number + " " + label;
    };
    // The values as the formulas use them: a the width of one opening, d from the centre of
    // one opening to the next, lambda the wave length, L the distance to the screen.
    std::string header = std::to_string(theory.slits) +
                         (theory.slits == 1 ? " opening" : " openings") +
                         ", a = " + distance(theory.width);
    if (theory.slits > 1)
        header += ", d = " + distance(theory.spacing) + " (centre to centre)";
    header += ", \u03bb = " + distance(theory.wavelength) + ", L = " + distance(theory.distance);
    m_strTheory.push_back(header);
    m_strTheory.push_back(m_theory.lawText);

    // Positions along the screen in metres, the same s as the samples: i / n of the length.
    std::vector<double> positions(static_cast<std::size_t>(m_nSamples));
    for (int i = 0; i < m_nSamples; ++i)
        positions[static_cast<std::size_t>(i)] = m_dScreenLength * i / std::max(1, m_nSamples);
    // The law's curve along the screen depends only on the geometry: kept while it holds.
    if (!(m_theoryCurveOf == theory) ||
        m_theoryRaw.size() != static_cast<std::size_t>(m_nSamples)) {
        // Recomputed only when the theory's geometry or the number of samples changed; the raw
        // values are in the law's own scale.
        m_theoryRaw.assign(static_cast<std::size_t>(m_nSamples), 0.0);
        for (int i = 0; i < m_nSamples; ++i) {
            const auto k = static_cast<std::size_t>(i);
            m_theoryRaw[k] =
                theory.IntensityAt(CVector2(m_dValue[kChannelX][k], m_dValue[kChannelY][k]));
        }
        m_theoryCurveOf = theory;
    }
    m_orders = TheoryOrders(theory);
    if (theory.law == TheoryLaw::NearField)
        MoveOrdersToCurve(theory, m_orders, positions, m_theoryRaw);

    // Maxima and the drawn curve need a measured intensity; before that only the text lines
    // appear.
    const bool measured = m_bSampled && m_dIntensityMax > 0;
    if (measured) {
        // The far-field maxima are lambda L / (n d) wide (lambda L / a for one opening): a
        // moving average over a quarter of that, and at least half a wave length, keeps them
        // and drops ripples of the field's sampling and of stray reflections.
        const double pitch = theory.slits > 1 ? theory.slits * theory.spacing : theory.width;
        // With a wave length of 0.5 m, L = 4 m and two openings 0.5 m apart the pitch is 1 m, so a
        // quarter of the maximum width is 0.5 m, above half a wave length (0.25 m): the window is
        // 0.5 m.
        const double window =
            std::max(theory.wavelength / 2,
                     pitch > 0 ? theory.wavelength * theory.distance / pitch / 4 : 0.0);
        const double spacing = m_dScreenLength / std::max(1, m_nSamples);
        // Half the window in samples: 0.5 m over samples 0.01 m apart gives half = 25, a 51-sample
        // average; near the ends the window shrinks and divides by the samples it holds.
        const int half = spacing > 0 ? static_cast<int>(std::lround(window / 2 / spacing)) : 0;
        std::vector<double> smooth(static_cast<std::size_t>(m_nSamples));
        for (int i = 0; i < m_nSamples; ++i) {
            const int lo = std::max(0, i - half);
            const int hi = std::min(m_nSamples - 1, i + half);
            double sum = 0;
            for (int j = lo; j <= hi; ++j)
                sum += m_dIntensity[static_cast<std::size_t>(j)];
            smooth[static_cast<std::size_t>(i)] = sum / (hi - lo + 1);
        }
        m_maxima = FindMaxima(positions, smooth);
        double largest = 0;
        for (const double v : m_theoryRaw)
            largest = std::max(largest, v);
        // Scaled so the theory's largest value equals the largest measured intensity; a theory
        // that is zero everywhere is not drawn.
        if (largest > 0) {
            m_dTheoryCurve = m_theoryRaw;
            for (double& v : m_dTheoryCurve)
                v *= m_dIntensityMax / largest;
        }
    }
    // A measured maximum belongs to an order when it lies within half the distance to the
    // neighbouring orders.
    for (std::size_t k = 0; k < m_orders.size(); ++k) {
        const OrderMark& mark = m_orders[k];
        std::string line = (mark.minimum ? "minimum m = " : "m = ") + std::to_string(mark.order) +
                           ": s = " + distance(mark.position) +
                           ", \u03b8 = " + angle(mark.sinAngle);
        if (!mark.minimum) {
            // The tolerance is half the gap to each neighbouring order, capped at the screen's
            // length; minima are never matched.
            double tolerance = m_dScreenLength;
            if (k > 0)
                tolerance = std::min(tolerance, (mark.position - m_orders[k - 1].position) / 2);
            if (k + 1 < m_orders.size())
                tolerance = std::min(tolerance, (m_orders[k + 1].position - mark.position) / 2);
            const CurveMaximum* found = NearestMaximum(m_maxima, mark.position, tolerance);
            // With no measured intensity an unmatched order adds nothing; with one it says that no
            // maximum was found.
            if (found)
                line += "; measured s = " + distance(found->position) + ", \u03b8 = " +
                        angle(theory.SinAngleAt(theory.ScreenPoint(found->position)));
            else if (measured)
                line += "; no measured maximum";
        }
        m_strTheory.push_back(line);
    }
}

double MeasureRecord::ValueAtRow(int c, double y) const {
    // PlotY: row = H 5/6 - H (v - min) 2/3 / range.
    const double offset = m_nHeight * 5.0 / 6 - y;
    // A negative channel selects the intensity scale, the inverse of IntensityY.
    if (c < 0)
        return m_dIntensityMax > 0 ? offset * 1.5 * m_dIntensityMax / m_nHeight : 0;
    const auto ch = static_cast<std::size_t>(c);
    const double range = m_dMax[ch] - m_dMin[ch];
    // A degenerate range reads as its minimum at every row.
    if (!(range > 0) || !std::isfinite(range))
        return m_dMin[ch];
    return m_dMin[ch] + offset * 1.5 * range / m_nHeight;
}

void MeasureRecord::SetValueFit(bool fit) {
    m_bFit = fit;
    // Applied only once there are samples; until then the next sample applies the range.
    if (m_bSampled)
        ApplyValueRange();
}

void MeasureRecord::ApplyValueRange() {
    // P runs between minus and plus the sum of the sources' maxima, or the largest recorded
    // value when fitted.
    const WaveField* field = Field();
    // Without a field the bound is 0, so P is drawn at mid height until a field or a fit gives a
    // range.
    double bound = field ? field->TotalMax() : 0.0;
    if (m_bFit && m_bSampled) {
        double peak = 0;
        for (int i = 0; i < m_nSamples; ++i) {
            const double v = std::abs(m_dValue[kChannelP][static_cast<std::size_t>(i)]);
            if (std::isfinite(v))
                peak = std::max(peak, v);
        }
        // An all-zero record keeps the field's bound.
        if (peak > 0)
            bound = peak;
    }
    m_dMin[kChannelP] = -bound;
    m_dMax[kChannelP] = bound;
}
