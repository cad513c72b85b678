#pragma once
// The record behind a Measure panel: the samples a detector feeds it during a run, the plot
// ranges and their growth, the mapping of values to plot pixels, the history scroll position,
// the time cursor and the read-out texts. The toolkit binding only draws what it says.

#include "measure/screentheory.h"
#include "measure/signalanalysis.h"
#include "model/canvas.h"
#include "model/geometry.h"
#include "model/waveobj.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

class CUnitSystem;
class WaveField;
class WaveRun;

/// What a panel measures.
enum MeasureKind { kMeasureObserver = 0, kMeasureScreen = 1 };

/// The read-out of an observer that has left the Workbench, where there is no field.
inline constexpr const char* kOffWorkbench = "off the Workbench";

/// One plotted quantity: its read-out label and its curve colour.
struct MeasureChannel {
    const char* label;
    Colour colour;
};

/// A line of the plot between two neighbouring samples, in plot pixels (y down).
struct PlotSegment {
    CPoint from;
    CPoint to;
    friend bool operator==(const PlotSegment&, const PlotSegment&) = default;
};

/// The samples and plot state of one detector's panel. Observer: one sample per frame of a
/// run, P at the observer with its position x and y against time. Screen: one sample per
/// point along the screen, P at the current time with the point's x and y.
/// It implements the detector's panel interface itself, so that a run without a window system
/// records exactly what a panel would show; Show only remembers the flag.
class MeasureRecord : public MeasurePanel {
public:
    /// At most this many samples per channel (frames of an observer, points of a screen).
    static constexpr int kCapacity = 4096;
    static constexpr int kChannels = 3;
    /// Channel indices: the wave value and the position.
    static constexpr int kChannelP = 0;
    static constexpr int kChannelX = 1;
    static constexpr int kChannelY = 2;

    /// The label and colour of channel c (0 P red, 1 x green, 2 y blue).
    static const MeasureChannel& Channel(int c);

    /// A record for detector (not owned; an observer or a screen, decided by its type code),
    /// fed from the experiment of run (not owned; null: the record reads no field). A screen's
    /// points are laid out at once, from its length at the view's current zoom.
    MeasureRecord(CWaveObj& detector, const WaveRun* run);

    /// The detector is going away: the record keeps its samples but reads nothing any more.
    void Detach() { m_pDetector = nullptr; }
    /// The detector fed by the run (not owned), or null once detached.
    CWaveObj* Detector() const { return m_pDetector; }
    /// Observer or screen.
    MeasureKind Kind() const { return m_nKind; }
    /// The document's display units (the defaults without a document).
    const CUnitSystem& UnitSystem() const { return Units(); }
    /// The value at plot row y of channel c: the inverse of PlotY (channel -1: intensity).
    double ValueAtRow(int c, double y) const;

    // --- the detector's hooks ---------------------------------------------------------------

    /// Start of a run: an observer forgets its samples; a screen lays out its points again at
    /// the view's current zoom. Scrolls back to the start.
    void Reset() override;
    /// One frame at time t (seconds): an observer records P at its current position and the
    /// position itself (nothing once the record is full); a screen samples P at every point.
    void AddSample(double t) override;
    /// The run pauses: the time cursor appears on the newest sample (observer) or on the first
    /// point (screen), and the read-outs follow it.
    void ShowCursor() override;
    /// The run goes on or ends: the time cursor goes away.
    void HideCursor() override;
    /// The field changed during the run: a screen lays out its points again (it may have
    /// moved), forgets its intensity and samples the new field at t; an observer goes on.
    void RefreshForField(double t) override;
    /// Remembers whether the panel should be visible.
    void Show(bool show) override { m_bVisible = show; }
    /// Was the panel last asked to be visible?
    bool IsVisible() const { return m_bVisible; }

    // --- plot geometry ------------------------------------------------------------------------

    /// The plot area in pixels (W columns, H rows); the scroll range, page step and cursor
    /// range follow it. Sizes below 1 count as 1.
    void SetPlotSize(int width, int height);
    /// W: plot columns, one sample each.
    int PlotWidth() const { return m_nWidth; }
    /// H: plot rows.
    int PlotHeight() const { return m_nHeight; }
    /// The plot row of value v in channel c: min at 5/6 of the height, max at 1/6, so a sixth
    /// stays free above and below. A channel without a range puts every value on the middle row.
    int PlotY(int c, double v) const;
    /// Is the point inside the plot area (right and bottom edges excluded)? x counts samples
    /// after the scroll position, of which the plot shows VisibleSamples.
    bool InPlot(CPoint p) const;
    /// The lines of channel c between neighbouring samples that lie wholly in the visible
    /// window (columns = sample index - scroll position).
    std::vector<PlotSegment> VisibleSegments(int c) const;

    // --- the history scroll bar ---------------------------------------------------------------

    /// The sample shown in plot column 0.
    int ScrollPosition() const { return m_nScrollPos; }
    /// The largest scroll position: samples beyond the plot width, at least 0.
    int ScrollMaximum() const { return m_nScrollMax; }
    /// Is the history scroll bar shown (more samples than columns)?
    bool ScrollBarShown() const { return m_bScrollShown; }
    /// A page of the scroll bar: three quarters of the plot width.
    int PageStep() const { return m_nWidth * 3 / 4; }
    /// Scrolls to pos, kept in [0, maximum]; the read-outs follow a shown cursor.
    void SetScrollPosition(int pos);

    // --- the time cursor ----------------------------------------------------------------------

    /// Is the time cursor shown (a run is paused)?
    bool CursorShown() const { return m_bCursor; }
    /// The cursor's position in [1, W]: it marks plot column position - 1.
    int CursorPosition() const { return m_nCursor; }
    /// Moves a shown cursor (kept in [1, W]) and updates the read-outs from its sample.
    void SetCursorPosition(int position);
    /// The sample under the cursor: scroll position + (cursor position - 1) / column scale (may
    /// be past the end).
    int CursorIndex() const {
        return m_nScrollPos + static_cast<int>((m_nCursor - 1) / ColumnScale());
    }
    /// Plot columns per sample: a screen is fitted to the plot's whole width, stretched when
    /// it has fewer points than the plot has columns and compressed when it has more, so that
    /// the plot always shows the whole screen; 1 for an observer.
    double ColumnScale() const {
        return m_nKind == kMeasureScreen && m_nSamples > 0
                   ? static_cast<double>(m_nWidth) / m_nSamples
                   : 1.0;
    }
    /// The samples after the scroll position that the plot shows: all of a screen, a plot
    /// width of an observer's.
    int VisibleSamples() const {
        return m_nKind == kMeasureScreen ? m_nSamples
                                         : std::min(m_nWidth, m_nSamples - m_nScrollPos);
    }

    // --- samples and ranges -------------------------------------------------------------------

    /// Observer: samples recorded; screen: points along the screen.
    int SampleCount() const { return m_nSamples; }
    /// Has the record received a sample since it was made or reset?
    bool HasSamples() const { return m_bSampled; }
    /// The time of sample i, seconds.
    double Time(int i) const { return m_dTime[static_cast<std::size_t>(i)]; }
    /// The value of channel c at sample i (P, or metres for x and y).
    double Value(int c, int i) const {
        return m_dValue[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)];
    }
    /// The value plotted at the bottom of channel c's range.
    double Min(int c) const { return m_dMin[static_cast<std::size_t>(c)]; }
    /// The value plotted at the top of channel c's range.
    double Max(int c) const { return m_dMax[static_cast<std::size_t>(c)]; }
    /// The half range given to the position channels at an observer's second sample (metres).
    double HalfRange(int c) const { return m_dHalfRange[static_cast<std::size_t>(c)]; }
    /// A screen's length in metres (0 for an observer).
    double ScreenLength() const { return m_dScreenLength; }

    /// Fits the P range to the largest value recorded (observer) or along the screen, instead
    /// of the sum of the sources' maxima; initially off.
    void SetValueFit(bool fit);
    bool ValueFit() const { return m_bFit; }

    /// Is channel c drawn? Initially only P.
    bool IsShown(int c) const { return m_bShow[static_cast<std::size_t>(c)]; }
    /// Draws channel c or not.
    void SetShown(int c, bool shown) { m_bShow[static_cast<std::size_t>(c)] = shown; }

    // --- observer: the signal's analysis -----------------------------------------------------

    /// Frequency, amplitude and phase of the recorded signal over its last few periods,
    /// brought up to date with every sample (not valid until a few periods are recorded).
    const SignalEstimate& Estimate() const { return m_estimate; }
    /// The source the phase is measured against: the one whose (Doppler) frequency lies
    /// nearest the measured one; -1 without an estimate or sources.
    int PhaseSource() const { return m_nPhaseSource; }
    /// The measured phase minus the source's own phase, in (-pi, pi]: -k r for a wave that
    /// travelled r (a lag).
    double RelativePhase() const { return m_dRelativePhase; }
    /// The sources of the experiment with the Doppler frequency each predicts at the middle
    /// of the analysed window (their own frequency for an observer at rest).
    struct Expected {
        std::string source;
        double frequency = 0;
    };
    const std::vector<Expected>& ExpectedFrequencies() const { return m_expected; }
    /// Does the observer move (the Doppler read-outs are shown)?
    bool Moving() const;
    /// "f = 1.5 Hz over the last 2.7 s" in the document's units, kOffWorkbench once the
    /// observer has left the Workbench, or empty without an estimate.
    const std::string& FrequencyText() const { return m_strFrequency; }
    /// "A = 0.42", or empty.
    const std::string& AmplitudeText() const { return m_strAmplitude; }
    /// "phase = -40 deg to Spherical Wave1" in the document's rotation unit, or empty.
    const std::string& PhaseText() const { return m_strPhase; }
    /// One line per source for a moving observer: "Spherical Wave1: 1.62 Hz expected at t =
    /// 3.1 s, the middle of that time".
    const std::vector<std::string>& DopplerTexts() const { return m_strDoppler; }

    // --- screen: intensity and the far-field theory --------------------------------------------

    /// The time average of P squared at point i of a screen: over one period of the field
    /// when every source has the same frequency, else over the frames recorded so far.
    double Intensity(int i) const { return m_dIntensity[static_cast<std::size_t>(i)]; }
    /// The largest intensity along the screen (0 before a run).
    double IntensityMax() const { return m_dIntensityMax; }
    /// The plot row of intensity v: 0 at the bottom row of the P range, the maximum at the top.
    int IntensityY(double v) const;
    /// The lines of the intensity curve in the visible window (screen only).
    std::vector<PlotSegment> IntensitySegments() const;
    /// Is the instantaneous P drawn (screen; initially yes)?
    bool ValueShown() const { return m_bShow[kChannelP]; }
    /// Is the intensity drawn (screen; initially yes)?
    bool IntensityShown() const { return m_bShowIntensity; }
    void SetIntensityShown(bool shown) { m_bShowIntensity = shown; }

    /// Shows the far-field theory beside the measurement (screen): finds the slit geometry
    /// and computes the curve, orders and maxima; off again with false.
    void SetTheoryShown(bool shown);
    bool TheoryShown() const { return m_bTheory; }
    /// The geometry found, or why there is none.
    const TheoryResult& Theory() const { return m_theory; }
    /// The theory's intensity at every point, scaled so that its largest value on the screen
    /// equals the measured maximum; empty when refused or off.
    const std::vector<double>& TheoryCurve() const { return m_dTheoryCurve; }
    /// The plot lines of the theory curve in the visible window.
    std::vector<PlotSegment> TheorySegments() const;
    /// The orders predicted on the screen.
    const std::vector<OrderMark>& Orders() const { return m_orders; }
    /// The measured intensity maxima along the screen (positions in metres from end 1).
    const std::vector<CurveMaximum>& MeasuredMaxima() const { return m_maxima; }
    /// The read-out of the theory: the refusal, or the geometry as the law uses it (a, d, lambda,
    /// L), the law shown and why, then one line per predicted order with its position and angle
    /// and the measured maximum beside it.
    const std::vector<std::string>& TheoryTexts() const { return m_strTheory; }
    /// The plot column of a position along the screen (metres from end 1), in the visible
    /// window or outside it (column scale applied).
    int ScreenColumn(double position) const;

    // --- read-outs ----------------------------------------------------------------------------

    /// "t =".
    const std::string& TimeLabel() const { return m_strTimeLabel; }
    /// The read-out of t in the document's time unit, or empty.
    const std::string& TimeText() const { return m_strTime; }
    /// The label of channel c ("P =", ...; a screen shows them only with the cursor).
    const std::string& Label(int c) const { return m_strLabel[static_cast<std::size_t>(c)]; }
    /// The read-out of channel c: P as a number, x and y in the document's distance unit.
    const std::string& ValueText(int c) const { return m_strValue[static_cast<std::size_t>(c)]; }

private:
    /// Is p strictly inside the Workbench (always, without a view)?
    bool OnWorkbench(CVector2 p) const;
    /// The running field while the detector is shown by a view, or null.
    const WaveField* Field() const;
    /// The document's units (the defaults without a document).
    const CUnitSystem& Units() const;
    /// Screen: the point count from the length at the current zoom (held to the capacity) and
    /// the points themselves as channels x and y.
    void LayOutScreen();
    /// Scroll range and visibility from the sample count and the plot width; keeps the position
    /// in range.
    void UpdateScrollRange();
    void RecordObserver(double t);
    void SampleScreen(double t);
    /// The read-outs of sample index (empty past the end); the time too for an observer.
    void ReadOut(int index);
    std::string FormatChannel(int c, double v) const;
    std::string FormatTime(double t) const;
    /// The P range from the run's maximum or, fitted, from the recorded values.
    void ApplyValueRange();
    /// The analysis and its read-outs after a new observer sample.
    void AnalyseObserver();
    /// A moving observer: the frequency it meets from the phase of the wave at its place over
    /// the last kPhaseWindow seconds replaces the sine fit's (which needs periods, over which
    /// the Doppler shift of a passing observer changes); the estimate's window becomes those
    /// samples.
    void MeasureMetFrequency();
    /// The intensity of a screen after a new sample.
    void UpdateIntensity();
    /// The theory's curve, orders, maxima and texts from the current intensity.
    void UpdateTheory();
    std::vector<PlotSegment> CurveSegments(const std::vector<double>& values, bool intensity) const;

    CWaveObj* m_pDetector; // not owned
    const WaveRun* m_pRun; // not owned
    MeasureKind m_nKind;
    int m_nWidth = 147;
    int m_nHeight = 81;
    std::array<double, kChannels> m_dHalfRange{0.0, 1.0, 1.0};
    int m_nSamples = 0;
    bool m_bSampled = false;
    std::vector<double> m_dTime;
    std::array<std::vector<double>, kChannels> m_dValue;
    std::array<double, kChannels> m_dMin{};
    std::array<double, kChannels> m_dMax{};
    double m_dScreenLength = 0;
    bool m_bCursor = false;
    int m_nCursor = 1;
    int m_nScrollPos = 0;
    int m_nScrollMax = 0;
    bool m_bScrollShown = false;
    bool m_bVisible = false;
    std::array<bool, kChannels> m_bShow{true, false, false};
    std::array<std::string, kChannels> m_strLabel;
    std::array<std::string, kChannels> m_strValue;
    std::string m_strTime;
    std::string m_strTimeLabel = "t =";

    bool m_bFit = false;
    // Observer: the complex amplitude of the strongest frequency at each sample, and which.
    std::vector<CVector2> m_amplitude;
    std::vector<double> m_dAmplitudeFrequency;
    SignalEstimate m_estimate;
    int m_nPhaseSource = -1;
    double m_dRelativePhase = 0;
    std::vector<Expected> m_expected;
    std::string m_strFrequency;
    std::string m_strAmplitude;
    std::string m_strPhase;
    std::vector<std::string> m_strDoppler;

    std::vector<double> m_dIntensity;
    double m_dIntensityMax = 0;
    int m_nIntensityFrames = 0;
    bool m_bIntensityExact = false;
    bool m_bShowIntensity = true;
    bool m_bTheory = false;
    TheoryResult m_theory;
    std::vector<double> m_dTheoryCurve;
    // The theory's own curve at every point, unscaled, and the geometry it was computed for.
    std::vector<double> m_theoryRaw;
    SlitTheory m_theoryCurveOf;
    std::vector<OrderMark> m_orders;
    std::vector<CurveMaximum> m_maxima;
    std::vector<std::string> m_strTheory;
};
