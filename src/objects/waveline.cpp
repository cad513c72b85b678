/*
 * Keeps the world ends as the truth and caches their device pixels. Handle drags go through
 * pixels: the dragged end takes the mouse point, and RebuildFromDevicePoints (virtual) rebuilds
 * the ends, midpoint and angle from both pixels. Moves shift all three world points only after
 * both shifted ends pass the strict Workbench test.
 */
#include "objects/waveline.h"

#include "model/archive.h"
#include "model/viewcore.h"
#include "objects/linegeometry.h"
#include "objects/objectsteps.h"

CPoint CWaveLine::GetHandle(int nHandle) const {
    switch (nHandle) {
    case 1:
        return DeviceEnds().first;
    case 2:
        return DeviceEnds().second;
    default:
        return {};
    }
}

int CWaveLine::HitTest(CPoint point, bool bSelected) const {
    if (bSelected)
        return HitTestHandles(point);
    if (!m_pView)
        return 0;
    // Without bSelected any point near the segment is hit 1, so the whole line selects as one
    // piece.
    const auto [end1, end2] = DeviceEnds();
    return HitsDeviceSegment(point, end1, end2) ? 1 : 0;
}

bool CWaveLine::MoveHandleTo(int nHandle, CPoint point) {
    if (!CWaveObj::MoveHandleTo(nHandle, point))
        return false;
    // Refreshes both cached end pixels from the world ends, so the end not dragged enters the
    // rebuild at its current pixel.
    UpdateDevicePoints();
    if (nHandle == 1)
        m_ptEnd1 = point;
    else if (nHandle == 2)
        m_ptEnd2 = point;
    // The other end is taken from its pixel, so it keeps its place to the pixel.
    RebuildFromDevicePoints(m_ptEnd1, m_ptEnd2);
    return true;
}

bool CWaveLine::MoveHandleToConstrained(int nHandle, CPoint point) {
    // The plain drag places the end first; a refusal there leaves the line unchanged.
    if (!MoveHandleTo(nHandle, point))
        return false;
    // The length follows the mouse, the direction from the fixed end snaps.
    const CVector2 p = m_pView->DeviceToWorld(point);
    // The offset from the fixed end keeps its length but turns down to a multiple of 45 degrees,
    // e.g. 50 degrees becomes 45.
    if (nHandle == 1)
        m_vEnd1 = m_vEnd2 + SnapDirectionDown(p - m_vEnd2);
    else if (nHandle == 2)
        m_vEnd2 = m_vEnd1 + SnapDirectionDown(p - m_vEnd1);
    // The snapped world end goes back to pixels and through the rebuild, so derived state follows
    // as after a plain drag.
    UpdateDevicePoints();
    RebuildFromDevicePoints(m_ptEnd1, m_ptEnd2);
    return true;
}

bool CWaveLine::MoveBy(const CSize& delta) {
    if (!m_pView)
        return false;
    // The device y shift is negated for the world shift.
    const CVector2 shift(m_pView->PixelsToMetres(delta.cx), m_pView->PixelsToMetres(-delta.cy));
    CVector2 vMin;
    CVector2 vMax;
    m_pView->GetWorldExtent(vMin, vMax);
    // Tested before any change, so a refused move leaves all three points where they were.
    if (!SegmentStrictlyInside(m_vEnd1 + shift, m_vEnd2 + shift, vMin, vMax))
        return false;
    m_vEnd1 += shift;
    m_vEnd2 += shift;
    m_vPos += shift;
    return true;
}

bool CWaveLine::IntersectsRect(const CRect& rc) const {
    if (!m_pView)
        return false;
    const auto [end1, end2] = DeviceEnds();
    CRect overlap;
    return overlap.IntersectRect(DeviceSegmentRect(end1, end2), rc);
}

kw::Result<void> CWaveLine::CheckInWorkbench(CVector2 vMin, CVector2 vMax) {
    return PassesWorkbenchCheck(*this, SegmentStrictlyInside(m_vEnd1, m_vEnd2, vMin, vMax));
}

void CWaveLine::UpdateDevicePoints() {
    if (!m_pView)
        return;
    m_ptPos = DevicePosition();
    std::tie(m_ptEnd1, m_ptEnd2) = DeviceEnds();
}

std::pair<CPoint, CPoint> CWaveLine::DeviceEnds() const {
    // Without a view, the pixels from the last UpdateDevicePoints stand.
    if (!m_pView)
        return {m_ptEnd1, m_ptEnd2};
    return {m_pView->WorldToDevice(m_vEnd1), m_pView->WorldToDevice(m_vEnd2)};
}

void CWaveLine::SetEndsFromDevice(CViewCore* pView, CPoint pt1, CPoint pt2) {
    m_pView = pView;
    m_vEnd1 = pView->DeviceToWorld(pt1);
    m_vEnd2 = pView->DeviceToWorld(pt2);
    m_vPos = (m_vEnd1 + m_vEnd2) / 2;
    m_dAngle = AngleFromAxis(m_vEnd1 - m_vPos, m_vAngleAxis);
}

void CWaveLine::RebuildFromDevicePoints(CPoint pt1, CPoint pt2) {
    SetEndsFromDevice(m_pView, pt1, pt2);
}

void CWaveLine::PlaceAbout(CVector2 vPos, double dAngle, double dLength) {
    m_vPos = vPos;
    m_dAngle = dAngle;
    NormalizeAngle();
    // E.g. axis +x, angle 0, length 4: the ends go to vPos + (2, 0) and vPos - (2, 0).
    const CVector2 half = (m_vAngleAxis * (dLength / 2)).Rotate(m_dAngle);
    m_vEnd1 = m_vPos + half;
    m_vEnd2 = m_vPos - half;
}

void CWaveLine::SerializeEnds(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteVector(m_vEnd1);
        ar.WriteVector(m_vEnd2);
    } else {
        m_vEnd1 = ar.ReadVector();
        m_vEnd2 = ar.ReadVector();
    }
}
