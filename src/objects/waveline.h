#pragma once
// The base of the line-shaped objects (plane source, slit, screen): two world ends with the
// position at their midpoint, one handle at each end, the segment hit test, moving only while
// both ends stay strictly inside the Workbench, and handle drags that rebuild the line from
// its device ends.

#include "model/geometry.h"
#include "model/waveobj.h"

#include <utility>

class CArchive;
class CViewCore;

/// A Workbench object that is a straight segment from m_vEnd1 (handle 1) to m_vEnd2
/// (handle 2) with m_vPos at its midpoint. m_dAngle is the counter-clockwise angle from the
/// class's angle axis to the direction from m_vPos to m_vEnd1.
class CWaveLine : public CWaveObj {
public:
    /// One handle at each end.
    int GetHandleCount() const override { return 2; }
    /// 1 = device point of m_vEnd1, 2 = that of m_vEnd2, otherwise (0, 0).
    CPoint GetHandle(int nHandle) const override;
    /// Both ends move freely.
    HandleCursor GetHandleCursor(int nHandle) const override { return HandleCursor::SizeAll; }
    /// Without bSelected: a hit on the segment within the integer distance rule; an object
    /// without a view has no device points and is never hit.
    int HitTest(CPoint point, bool bSelected) const override;
    /// Drags an end to point (strictly inside the Workbench); the other end keeps its pixel.
    bool MoveHandleTo(int nHandle, CPoint point) override;
    /// As MoveHandleTo, with the direction from the fixed end rounded down to a multiple of
    /// 45 degrees and the length following the mouse.
    bool MoveHandleToConstrained(int nHandle, CPoint point) override;
    /// Moves the line when the bounding box of both ends stays strictly inside the Workbench.
    bool MoveBy(const CSize& delta) override;
    /// Does the rectangle spanned by the device ends touch rc?
    bool IntersectsRect(const CRect& rc) const override;
    /// A valid line must lie with both ends strictly inside vMin..vMax (metres).
    kw::Result<void> CheckInWorkbench(CVector2 vMin, CVector2 vMax) override;
    /// Caches the midpoint and ends in device pixels.
    void UpdateDevicePoints() override;
    /// The device ends as UpdateDevicePoints caches them (the cached ones without a view).
    std::pair<CPoint, CPoint> DeviceEnds() const;

    CVector2 m_vEnd1; ///< first end, metres (handle 1)
    CVector2 m_vEnd2; ///< second end, metres (handle 2)
    CPoint m_ptEnd1;  ///< device point of m_vEnd1
    CPoint m_ptEnd2;  ///< device point of m_vEnd2

protected:
    /// A line whose m_dAngle is measured from angleAxis (a unit vector: +x, or +y for the
    /// plane source).
    explicit CWaveLine(CVector2 angleAxis) : m_vAngleAxis(angleAxis) {}

    /// Rebuilds the line from two device points after a handle drag; by default the ends,
    /// midpoint and angle alone (SetEndsFromDevice on the current view).
    virtual void RebuildFromDevicePoints(CPoint pt1, CPoint pt2);
    /// Stores the view, sets both ends from device points, m_vPos at their midpoint, and
    /// m_dAngle from the angle axis (0 for a line of length 0).
    void SetEndsFromDevice(CViewCore* pView, CPoint pt1, CPoint pt2);
    /// Puts the midpoint at vPos, m_dAngle at dAngle (normalised) and the ends dLength / 2
    /// (metres) either side of vPos along the angle axis turned by m_dAngle.
    void PlaceAbout(CVector2 vPos, double dAngle, double dLength);
    /// Saves or loads m_vEnd1, then m_vEnd2.
    void SerializeEnds(CArchive& ar);

private:
    CVector2 m_vAngleAxis; ///< the direction of angle 0
};
