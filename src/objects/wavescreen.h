#pragma once
// The screen: a line detector whose Measure panel shows the wave value at every pixel along
// the segment at the current time of the run.

#include "model/geometry.h"
#include "model/waveobj.h"
#include "objects/wavedetector.h"
#include "objects/waveline.h"

/// A line detector (type 8) from m_vEnd1 to m_vEnd2. m_dAngle is the counter-clockwise angle
/// from +x to the direction from the midpoint to m_vEnd1.
class CWaveScreen : public CWaveDetector<CWaveLine> {
public:
    /// A new black screen of length 0 at (0, 0).
    CWaveScreen();
    /// The saved class name.
    const char* GetClassName() const override { return "CWaveScreen"; }
    /// Base record, then both ends.
    void Serialize(CArchive& ar) override;

    /// The line with a dot at each end, the same while editing and running.
    void Draw(Canvas& dc) override;
    /// The Screen tool and the handle drags: ends at the two device points.
    bool CreateFromPoints(CViewCore* pView, CPoint pt1, CPoint pt2);
    /// The property page: midpoint, length (metres) and orientation; false with nothing
    /// changed for a negative length or one that is not a number.
    bool SetGeometry(CVector2 vPos, double dLength, double dAngle);
    /// One sample per pixel of the screen's length at the view's current zoom.
    int GetSampleCount() const;
    /// The world point of sample i; sample 0 lies on m_vEnd1 (also when there are no samples).
    CVector2 GetSamplePoint(int i) const;
};
