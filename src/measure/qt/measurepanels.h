#pragma once
// The Measure panels of observers and screens: small tool windows beside the main window.

#include "model/waveobj.h"

#include <QPointer>

class CMeasureDlg;
class CWaveView;

/// The panel a detector owns: it drives one panel window. Dropping it (the detector closes
/// its panel or is deleted) hides the window and lets it delete itself later, so this may
/// happen inside the window's own event handlers.
class QtMeasurePanel : public MeasurePanel {
public:
    /// Makes the window of detector (not owned) on view (not owned).
    QtMeasurePanel(CWaveView& view, CWaveObj& detector);
    ~QtMeasurePanel() override;
    QtMeasurePanel(const QtMeasurePanel&) = delete;
    QtMeasurePanel& operator=(const QtMeasurePanel&) = delete;

    /// Clears the record at the start of a run.
    void Reset() override;
    /// Records one frame at time t (seconds).
    void AddSample(double t) override;
    void RefreshForField(double t) override;
    /// Shows the time cursor while the run is paused.
    void ShowCursor() override;
    /// Hides the time cursor.
    void HideCursor() override;
    /// Shows or hides the window.
    void Show(bool show) override;

    /// The window, or null once the view's widget tree has deleted it.
    CMeasureDlg* Dialog() const;

private:
    QPointer<CMeasureDlg> m_pDialog; // owned by the view's widget tree
};

/// Lets the detectors shown by view open their Measure panels.
void InstallMeasurePanels(CWaveView& view);
