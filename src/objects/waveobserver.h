#pragma once
// The observer: a point detector that may move in a straight line during a run and feeds its
// Measure panel with the wave value at its position frame by frame.

#include "model/canvas.h"
#include "model/geometry.h"
#include "model/waveobj.h"
#include "objects/wavedetector.h"

/// A point detector (type 7). m_dAngle is the direction of motion, counter-clockwise from +x.
class CWaveObserver : public CWaveDetector<CWaveObj> {
public:
    /// The fastest an observer may move, metres per second: the property page's limit. A file
    /// whose observer is faster (or whose velocity is no number) is damaged. A negative
    /// velocity moves backwards; the page refuses it but files may hold it.
    static constexpr double kMaxVelocity = 1000;

    /// A new observer at (0, 0) that moves at 0.1 m/s towards +x, with a black arrow.
    CWaveObserver();

    /// The saved class name.
    const char* GetClassName() const override { return "CWaveObserver"; }
    /// Base record, then the velocity; a velocity beyond kMaxVelocity either way makes the
    /// record damaged.
    void Serialize(CArchive& ar) override;

    /// The picture, and while editing the velocity arrow.
    void Draw(Canvas& dc) override;
    /// The four corners of the picture.
    int GetHandleCount() const override { return 4; }
    /// Corner n of the picture, clockwise from the top-left.
    CPoint GetHandle(int nHandle) const override;
    /// A hit within the picture's radius around the centre.
    int HitTest(CPoint point, bool bSelected) const override;
    /// Does the picture touch rc?
    bool IntersectsRect(const CRect& rc) const override;
    /// Remembers the start position of the run and clears the panel; no script text.
    kw::Result<void> PrepareScript(ScriptContext& context) override;
    /// A valid observer must stand strictly inside the Workbench.
    kw::Result<void> CheckInWorkbench(CVector2 vMin, CVector2 vMax) override;
    /// Back to the position where the run started; the panel hides its time cursor.
    void ResetRun() override;
    /// Moves to start + velocity * t along m_dAngle and records a sample (t in seconds).
    void AdvanceTime(double t) override;
    /// A move while a run is shown moves the start of the observer's path with it.
    bool MoveBy(const CSize& delta) override;
    /// The centre and the velocity arrow's tip (10 s of motion, at most 5 m).
    void UpdateDevicePoints() override;

    /// The Observer tool: stores the view and puts the observer at the clicked point.
    bool CreateAt(CViewCore* pView, CPoint pt);
    /// The property page: position and direction of motion (normalised).
    bool SetPosAngle(CVector2 vPos, double dAngle);

    double m_dVelocity = 0.1; ///< metres per second along m_dAngle

    CVector2 m_vStartPos;    ///< position at the start of the current run
    CPoint m_ptVelocityTip;  ///< device point of the velocity arrow's tip
    const Image* m_pPicture; // not owned: the shared observer picture

private:
    /// Is there a start position of a run to return to?
    bool m_bRunStarted = false;
};
