#pragma once
// The Measure panel of one observer or screen: the plot, the history scroll bar, the time
// cursor slider (while a run is paused), the channel check boxes of an observer, the read-outs
// and an export of the samples as CSV. In a main window it opens docked beside the Workbench,
// in the room the fitted Workbench leaves (a dock the user can undock, move and close; where
// it was is remembered); elsewhere it is a modeless tool window beside the main window.

#include "base/result.h"
#include "measure/measurerecord.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <array>

class CWaveView;
class ListenControls;
class QDockWidget;
class MeasurePlot;
class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QSlider;

/// The panel window. It belongs to the view's widget tree; its detector owns the panel object
/// that drives it (see QtMeasurePanel), and the window deletes itself later once that object
/// lets go of it, so a detector may drop its panel from inside the window's own handlers.
class CMeasureDlg : public QDialog {
    Q_OBJECT
public:
    /// Panels cascade down the main window's right side in steps of this many pixels.
    static constexpr int kCascadeStep = 32;
    /// ... and start again at the top after this many.
    static constexpr int kCascadeCount = 10;

    /// A panel for detector (not owned) shown by view (not owned; the window's parent), titled
    /// with the detector's name. Not shown yet: its first showing places it at the next
    /// cascade position.
    CMeasureDlg(CWaveView& view, CWaveObj& detector);
    ~CMeasureDlg() override;

    /// The samples and plot state.
    MeasureRecord& Record() { return m_record; }
    /// The samples and plot state, read only.
    const MeasureRecord& Record() const { return m_record; }

    // The detector's hooks, reflected in the controls.
    /// Start of a run: clears the record.
    void ResetRecord();
    /// One frame at time t (seconds).
    void AddSample(double t);
    /// The run's field changed: see MeasureRecord::RefreshForField.
    void RefreshForField(double t);
    /// The run pauses: the cursor slider appears above the plot.
    void ShowTimeCursor();
    /// The run goes on or stops: the slider goes away.
    void HideTimeCursor();
    /// Shows (and raises) or hides the window without taking the keyboard focus.
    void ShowPanel(bool show);
    /// The dock that holds the panel in the main window, or null for a tool window.
    QDockWidget* Dock() const;
    /// The smallest point size of the panels' text: readable from the back of a room.
    static constexpr double kMinimumPointSize = 12;
    /// Gives widget (and its children) a font of at least kMinimumPointSize.
    static void MakeReadable(QWidget& widget);
    /// The detector is going away: the panel forgets it and never calls it again.
    void Detach();

    /// Writes the recorded samples as CSV to path through the safe writer (a failed write
    /// leaves an existing file alone; a device or FIFO is refused); fails with the reason.
    kw::Result<void> ExportCsv(const QString& path);

    // The controls, for the tests.
    /// The plot.
    MeasurePlot* Plot() const { return m_pPlot; }
    /// The history scroll bar below the plot.
    QScrollBar* HistoryBar() const { return m_pScroll; }
    /// The time cursor slider above the plot.
    QSlider* CursorSlider() const { return m_pCursor; }
    /// The show box of channel c (observer only; null for a screen).
    QCheckBox* ChannelBox(int c) const { return m_pShow[static_cast<std::size_t>(c)]; }
    /// The label of channel c.
    QLabel* ChannelLabel(int c) const { return m_pLabel[static_cast<std::size_t>(c)]; }
    /// The read-out of channel c.
    QLabel* ValueLabel(int c) const { return m_pValue[static_cast<std::size_t>(c)]; }
    /// The read-out of t.
    QLabel* TimeValueLabel() const { return m_pTime; }
    /// Export CSV...
    QPushButton* ExportButton() const { return m_pExport; }
    /// The Listen button and volume (observer only; null for a screen).
    ListenControls* Listen() const { return m_pListen; }
    /// The row of buttons at the bottom (Export CSV... on the right); more buttons may be
    /// inserted before it.
    QHBoxLayout* ButtonRow() const { return m_pButtons; }
    /// Observer: the measured frequency, amplitude and phase, and the expected Doppler
    /// frequencies of a moving observer, one per line (null for a screen).
    QLabel* AnalysisLabel() const { return m_pAnalysis; }
    /// Screen: the boxes that show the instantaneous value and the intensity (null for an
    /// observer).
    QCheckBox* ValueBox() const { return m_pShowValue; }
    QCheckBox* IntensityBox() const { return m_pShowIntensity; }
    /// Fit: the P axis spans the recorded values instead of the sum of the sources' maxima.
    QCheckBox* FitBox() const { return m_pFit; }
    /// Screen: the Theory button that overlays the far-field law (null for an observer).
    QPushButton* TheoryButton() const { return m_pTheory; }
    /// Screen: the theory's read-out, or the reason it is refused.
    QLabel* TheoryLabel() const { return m_pTheoryText; }

public slots:
    /// Escape and the close box: the detector forgets the panel and the window goes.
    void reject() override;

private:
    /// The scroll bar, slider, check boxes and texts from the record; repaints the plot.
    void SyncControls();
    void OnScrolled(int position);
    void OnCursorMoved(int position);
    void OnChannelToggled();
    void OnTheoryToggled(bool shown);
    /// Asks for a file name and writes the CSV there, with a message when that fails.
    void OnExport();
    /// Places the window at the next cascade position beside the main window.
    void PlaceBesideMainWindow();
    /// Puts the panel into a dock of the main window where the user last had one (beside
    /// the Workbench at first), sized to the room the fitted Workbench leaves; false without
    /// a main window.
    bool DockInMainWindow();
    /// Remembers where the dock is (area, floating and where), for the next panel.
    void RememberDockPlace() const;

    CWaveView* m_pParentView; // not owned
    bool m_bPlaced = false;
    QPointer<QDockWidget> m_pDock; // owned by the main window
    MeasureRecord m_record;
    MeasurePlot* m_pPlot = nullptr;         // owned by the widget tree
    QScrollBar* m_pScroll = nullptr;        // owned by the widget tree
    QSlider* m_pCursor = nullptr;           // owned by the widget tree
    QPushButton* m_pExport = nullptr;       // owned by the widget tree
    QHBoxLayout* m_pButtons = nullptr;      // owned by the widget tree
    QLabel* m_pAnalysis = nullptr;          // owned by the widget tree
    QCheckBox* m_pFit = nullptr;            // owned by the widget tree
    QCheckBox* m_pShowValue = nullptr;      // owned by the widget tree
    QCheckBox* m_pShowIntensity = nullptr;  // owned by the widget tree
    QPushButton* m_pTheory = nullptr;       // owned by the widget tree
    QLabel* m_pTheoryText = nullptr;        // owned by the widget tree
    QScrollArea* m_pTheoryScroll = nullptr; // owned by the widget tree
    QGridLayout* m_pGrid = nullptr;         // owned by the widget tree
    int m_nTheoryRow = 0;
    QLabel* m_pTimeLabel = nullptr;                             // owned by the widget tree
    QLabel* m_pTime = nullptr;                                  // owned by the widget tree
    std::array<QCheckBox*, MeasureRecord::kChannels> m_pShow{}; // owned by the widget tree
    std::array<QLabel*, MeasureRecord::kChannels> m_pLabel{};   // owned by the widget tree
    std::array<QLabel*, MeasureRecord::kChannels> m_pValue{};   // owned by the widget tree
    ListenControls* m_pListen = nullptr;                        // owned by the widget tree
};
