#include "objects/waveslit.h"

#include "field/experiment.h"
#include "model/archive.h"
#include "model/canvas.h"
#include "model/viewcore.h"
#include "objects/linegeometry.h"
#include "objects/scriptformat.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <string>

CWaveSlit::CWaveSlit() {
    m_nType = kTypeSlit;
    m_nColor = 0;
    AllocateWallPoints();
}

void CWaveSlit::AllocateWallPoints() {
    m_pWallPoints.assign(WallPointCount(), CPoint());
}

std::size_t CWaveSlit::WallPointCount() const {
    return 2 * static_cast<std::size_t>(std::max(m_nSlits, 0)) + 2;
}

void CWaveSlit::Serialize(CArchive& ar) {
    CWaveObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteInt(m_nSlits);
        ar.WriteDouble(m_dSlitWidth);
        ar.WriteDouble(m_dSlitDistance);
        ar.WriteVector(m_vEnd1);
        ar.WriteVector(m_vEnd2);
        ar.WriteInt(m_nTexture);
        return;
    }
    const int slits = ar.ReadInt();
    // The wall points are allocated for the count, so it must be plausible: at least one
    // opening, no more than the rest of the data has bytes, and no more than kMaxSlits (the
    // property page takes two digits; every opening adds walls to every solver script).
    if (slits < 1 || slits > kMaxSlits || static_cast<std::size_t>(slits) > ar.Remaining())
        throw ArchiveError("damaged slit record: " + std::to_string(slits) + " openings");
    m_nSlits = slits;
    m_dSlitWidth = ar.ReadDouble();
    m_dSlitDistance = ar.ReadDouble();
    m_vEnd1 = ar.ReadVector();
    m_vEnd2 = ar.ReadVector();
    m_nTexture = ar.ReadInt();
    AllocateWallPoints();
}

double CWaveSlit::EndWallLength() const {
    const double length = (m_vEnd1 - m_vEnd2).Length();
    return (length - m_nSlits * m_dSlitWidth - (m_nSlits - 1) * m_dSlitDistance) / 2;
}

CVector2 CWaveSlit::PointAlong(double r) const {
    const double length = (m_vEnd1 - m_vEnd2).Length();
    // A barrier of length 0 has all its walls at its one point.
    if (length == 0)
        return m_vEnd1;
    return m_vEnd1 + (m_vEnd2 - m_vEnd1) * (r / length);
}

void CWaveSlit::UpdateDevicePoints() {
    if (!m_pView)
        return;
    m_ptPos = m_pView->WorldToDevice(m_vPos);
    assert(m_nSlits >= 1);
    if (m_pWallPoints.size() != WallPointCount())
        AllocateWallPoints();
    const double a = EndWallLength();
    double r = a;
    m_pWallPoints[0] = m_pView->WorldToDevice(m_vEnd1);
    m_pWallPoints[1] = m_pView->WorldToDevice(PointAlong(r));
    for (int i = 1; i < m_nSlits; ++i) {
        r += m_dSlitWidth;
        m_pWallPoints[2 * i] = m_pView->WorldToDevice(PointAlong(r));
        r += m_dSlitDistance;
        m_pWallPoints[2 * i + 1] = m_pView->WorldToDevice(PointAlong(r));
    }
    r += m_dSlitWidth;
    m_pWallPoints[2 * m_nSlits] = m_pView->WorldToDevice(PointAlong(r));
    // The last point is the end itself, so that a handle drag keeps the other end's pixel.
    m_pWallPoints[2 * m_nSlits + 1] = m_pView->WorldToDevice(m_vEnd2);
}

void CWaveSlit::Draw(Canvas& dc) {
    if (!m_pView)
        return;
    if (m_pView->m_nRunState != 0 && !m_bValid)
        return;
    UpdateDevicePoints();
    const Pen oldPen = dc.SelectPen(Pen{Pen::Style::Solid, 2, TableColour(m_nColor)});
    for (int i = 0; i <= m_nSlits; ++i) {
        dc.MoveTo(m_pWallPoints[2 * i]);
        dc.LineTo(m_pWallPoints[2 * i + 1]);
    }
    if (m_bShowName) {
        dc.SetBackgroundTransparent(true);
        dc.SetTextColour(Rgb(0, 0, 0));
        dc.TextOut(m_ptPos, m_strName);
    }
    dc.SelectPen(oldPen);
    CWaveObj::Draw(dc);
}

CPoint CWaveSlit::GetHandle(int nHandle) {
    UpdateDevicePoints();
    switch (nHandle) {
    case 1:
        return m_pWallPoints.front();
    case 2:
        return m_pWallPoints.back();
    default:
        return {};
    }
}

int CWaveSlit::HitTest(CPoint point, bool bSelected) {
    if (bSelected)
        return HitTestHandles(point);
    UpdateDevicePoints();
    return HitsDeviceSegment(point, m_pWallPoints.front(), m_pWallPoints.back()) ? 1 : 0;
}

bool CWaveSlit::MoveHandleTo(int nHandle, CPoint point) {
    if (!CWaveObj::MoveHandleTo(nHandle, point))
        return false;
    UpdateDevicePoints();
    CPoint end1 = m_pWallPoints.front();
    CPoint end2 = m_pWallPoints.back();
    if (nHandle == 1)
        end1 = point;
    else if (nHandle == 2)
        end2 = point;
    CreateFromPoints(m_pView, end1, end2, true);
    return true;
}

bool CWaveSlit::MoveHandleToConstrained(int nHandle, CPoint point) {
    if (!MoveHandleTo(nHandle, point))
        return false;
    // The length follows the mouse, the direction from the fixed end snaps.
    const CVector2 p = m_pView->DeviceToWorld(point);
    if (nHandle == 1)
        m_vEnd1 = m_vEnd2 + SnapDirectionDown(p - m_vEnd2);
    else if (nHandle == 2)
        m_vEnd2 = m_vEnd1 + SnapDirectionDown(p - m_vEnd1);
    UpdateDevicePoints();
    CreateFromPoints(m_pView, m_pWallPoints.front(), m_pWallPoints.back(), true);
    return true;
}

bool CWaveSlit::MoveBy(const CSize& delta) {
    if (!m_pView)
        return false;
    const CVector2 shift(m_pView->PixelsToMetres(delta.cx), m_pView->PixelsToMetres(-delta.cy));
    CVector2 vMin;
    CVector2 vMax;
    m_pView->GetWorldExtent(vMin, vMax);
    if (!SegmentStrictlyInside(m_vEnd1 + shift, m_vEnd2 + shift, vMin, vMax))
        return false;
    m_vEnd1 += shift;
    m_vEnd2 += shift;
    m_vPos += shift;
    return true;
}

bool CWaveSlit::IntersectsRect(const CRect& rc) {
    UpdateDevicePoints();
    CRect overlap;
    return overlap.IntersectRect(DeviceSegmentRect(m_pWallPoints.front(), m_pWallPoints.back()),
                                 rc);
}

bool CWaveSlit::CheckInWorkbench(CVector2 vMin, CVector2 vMax) {
    if (!m_bValid || SegmentStrictlyInside(m_vEnd1, m_vEnd2, vMin, vMax))
        return true;
    ReportOutsideWorkbench();
    return false;
}

bool CWaveSlit::CreateFromPoints(CViewCore* pView, CPoint pt1, CPoint pt2, bool bKeepWidth) {
    m_pView = pView;
    m_vEnd1 = pView->DeviceToWorld(pt1);
    m_vEnd2 = pView->DeviceToWorld(pt2);
    m_vPos = (m_vEnd1 + m_vEnd2) / 2;
    // Measured from +x; a barrier of length 0 gets the angle 0.
    const CVector2 half = m_vEnd1 - m_vPos;
    m_dAngle = CVector2::AngleBetween(half, CVector2(1, 0));
    if (half.y < 0)
        m_dAngle = kw::kTwoPi - m_dAngle;
    AllocateWallPoints();

    const double length = (m_vEnd1 - m_vEnd2).Length();
    const int n = m_nSlits;
    if (!bKeepWidth)
        m_dSlitWidth = length / (n + 1) / 5;
    else if (n * m_dSlitWidth > length)
        m_dSlitWidth = length / (n + 1) / 2;
    // All n + 1 wall pieces get the same length.
    m_dSlitDistance = (length - n * m_dSlitWidth) / (n + 1);
    return true;
}

bool CWaveSlit::SetGeometry(CVector2 vPos, double dLength, int nSlits, double dWidth,
                            double dDistance, double dAngle) {
    // Positive tests, so that values that are not numbers are refused as well.
    if (!(nSlits > 0 && dWidth >= 0 && dLength >= 0 && dDistance >= 0 &&
          nSlits * dWidth + (nSlits - 1) * dDistance <= dLength))
        return false;
    m_vPos = vPos;
    m_dAngle = dAngle;
    NormalizeAngle();
    m_nSlits = nSlits;
    m_dSlitWidth = dWidth;
    m_dSlitDistance = dDistance;
    const CVector2 v = CVector2(dLength / 2, 0).Rotate(m_dAngle);
    m_vEnd1 = m_vPos + v;
    m_vEnd2 = m_vPos - v;
    AllocateWallPoints();
    return true;
}

bool CWaveSlit::PrepareScript(CWaveExperiment* pExp) {
    if (!m_bValid)
        return true;
    CWaveExperiment& exp = *pExp;
    const double h = exp.m_dMeshStep;
    const int label = exp.m_nNextBorderLabel;
    const bool coarse = m_nTexture == kTextureCoarse;
    // Coarse walls are boxes of the grid step's thickness, perpendicular to the barrier.
    const CVector2 thickness = CVector2(exp.m_dGridStep, 0).Rotate(m_dAngle + kw::kHalfPi);
    const double a = EndWallLength();

    m_strScriptBorder.clear();
    auto addWall = [&](double from, double wallLength) {
        const CVector2 s = PointAlong(from);
        const CVector2 e = PointAlong(from + wallLength);
        const int points = BorderPointCount(wallLength / h, 3);
        const CVector2 se = e - s;
        m_strScriptBorder += FormatScript("border(%i,0,1,%i) { x:=%f+(%f)*t; y:=%f+(%f)*t };\n\t",
                                          label, points, s.x, se.x, s.y, se.y);
        if (!coarse)
            return;
        // S -> E -> E' -> S' -> S runs clockwise, so the box is a hole in the mesh.
        const CVector2 sOut = s + thickness;
        const CVector2 eOut = e + thickness;
        const CVector2 side1 = eOut - e;
        const CVector2 back = sOut - eOut;
        const CVector2 side2 = s - sOut;
        m_strScriptBorder += FormatScript("border(%i,0,1,2) { x:=%f+(%f)*t; y:=%f+(%f)*t };\n\t",
                                          label, e.x, side1.x, e.y, side1.y) +
                             FormatScript("border(%i,0,1,%i) { x:=%f+(%f)*t; y:=%f+(%f)*t };\n\t",
                                          label, points, eOut.x, back.x, eOut.y, back.y) +
                             FormatScript("border(%i,0,1,2) { x:=%f+(%f)*t; y:=%f+(%f)*t };\n\t",
                                          label, sOut.x, side2.x, sOut.y, side2.y);
    };

    double r = 0;
    addWall(r, a);
    r += a;
    for (int i = 1; i < m_nSlits; ++i) {
        r += m_dSlitWidth;
        addWall(r, m_dSlitDistance);
        r += m_dSlitDistance;
    }
    r += m_dSlitWidth;
    addWall(r, a);

    m_strScriptBoundary =
        "onbdy(" + std::to_string(label) + (coarse ? ") id(u)*I*k+dnu(u)=0;\n\t" : ") u=0;\n\t");
    m_strScriptCoef.clear();
    m_strScriptPrelude.clear();
    ++exp.m_nNextBorderLabel;
    return true;
}
