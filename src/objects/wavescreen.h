#pragma once
// The screen: a line detector whose Measure panel shows the wave value at every pixel along
// the segment at the current time of the run.

#include "model/geometry.h"
#include "model/waveobj.h"
#include "objects/waveline.h"

#include <memory>

/// A line detector (type 8) from m_vEnd1 to m_vEnd2. m_dAngle is the counter-clockwise angle
/// from +x to the direction from the midpoint to m_vEnd1.
class CWaveScreen : public CWaveLine {
public:
    /// A new black screen of length 0 at (0, 0).
    CWaveScreen();
    /// Destroys the Measure panel with the screen.
    ~CWaveScreen() override;

    /// The saved class name.
    const char* GetClassName() const override { return "CWaveScreen"; }
    /// Base record, then both ends.
    void Serialize(CArchive& ar) override;

    /// The line with a dot at each end, the same while editing and running.
    void Draw(Canvas& dc) override;
    /// Clears the panel at the start of a run; no script text.
    bool PrepareScript(CWaveExperiment* pExp) override;
    /// The panel hides its time cursor; the script pieces are emptied.
    void ResetRun() override;
    /// The panel shows its time cursor.
    void OnRunPaused() override;
    /// The panel hides its time cursor.
    void OnRunResumed() override;
    /// The panel samples the field along the screen at time t (seconds).
    void AdvanceTime(double t) override;
    /// Shows the Measure panel, making it first through the view's panel factory.
    void OpenMeasureWindow() override;
    /// The panel is going away: the screen destroys and forgets it. A panel that calls this
    /// must not touch itself afterwards.
    void MeasureWindowClosed() override;
    /// Shows or hides the panel, if there is one.
    void ShowMeasureWindow(bool bShow) override;

    /// The Screen tool and the handle drags: ends at the two device points.
    bool CreateFromPoints(CViewCore* pView, CPoint pt1, CPoint pt2);
    /// The property page: midpoint, length (metres) and orientation; false for a negative length.
    bool SetGeometry(CVector2 vPos, double dLength, double dAngle);
    /// One sample per pixel of the screen's length at the view's current zoom.
    int GetSampleCount() const;
    /// The world point of sample i; sample 0 lies on m_vEnd1 (also when there are no samples).
    CVector2 GetSamplePoint(int i) const;

    std::unique_ptr<MeasurePanel> m_pMeasureWnd; ///< the Measure panel, or null

protected:
    void RebuildFromDevicePoints(CPoint pt1, CPoint pt2) override;
};
