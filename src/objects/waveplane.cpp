#include "objects/waveplane.h"

#include "field/experiment.h"
#include "model/archive.h"
#include "model/canvas.h"
#include "model/viewcore.h"
#include "objects/linegeometry.h"
#include "objects/scriptformat.h"

#include <string>

CWavePlane::CWavePlane() {
    m_nType = kTypePlane;
    m_nColor = 0;
}

void CWavePlane::Serialize(CArchive& ar) {
    CWaveObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteVector(m_vEnd1);
        ar.WriteVector(m_vEnd2);
        ar.WriteDouble(m_dFrequency);
        ar.WriteDouble(m_dAmplitude);
        ar.WriteDouble(m_dPhase);
        ar.WriteInt(m_nWaveColor);
    } else {
        m_vEnd1 = ar.ReadVector();
        m_vEnd2 = ar.ReadVector();
        m_dFrequency = ar.ReadDouble();
        m_dAmplitude = ar.ReadDouble();
        m_dPhase = ar.ReadDouble();
        m_nWaveColor = ar.ReadInt();
    }
}

void CWavePlane::UpdateDevicePoints() {
    if (!m_pView)
        return;
    m_ptPos = m_pView->WorldToDevice(m_vPos);
    m_ptEnd1 = m_pView->WorldToDevice(m_vEnd1);
    m_ptEnd2 = m_pView->WorldToDevice(m_vEnd2);
}

void CWavePlane::Draw(Canvas& dc) {
    if (!m_pView)
        return;
    const bool editing = m_pView->m_nRunState == 0;
    if (!editing && !m_bValid)
        return;
    UpdateDevicePoints();

    const Pen oldPen = dc.SelectPen(Pen{Pen::Style::Solid, 2, TableColour(m_nColor)});
    dc.MoveTo(m_ptEnd1);
    dc.LineTo(m_ptEnd2);
    if (editing) {
        // A parallel line on the wave's side, 0.45 times the line's length away, joined to
        // the source line by two arrows.
        dc.SelectPen(Pen{Pen::Style::Solid, 1, TableColour(m_nWaveColor)});
        const CVector2 d = 0.9 * (m_vEnd1 - m_vPos).Rotate(-kw::kHalfPi);
        const CPoint a = m_pView->WorldToDevice(m_vEnd1 + d);
        const CPoint b = m_pView->WorldToDevice(m_vEnd2 + d);
        dc.MoveTo(a);
        dc.LineTo(b);
        DrawArrow(dc, m_ptEnd1, a);
        DrawArrow(dc, m_ptEnd2, b);
    }
    if (m_bShowName) {
        dc.SetBackgroundTransparent(true);
        dc.SetTextColour(Rgb(0, 0, 0));
        dc.TextOut(m_ptPos, m_strName);
    }
    dc.SelectPen(oldPen);
    CWaveObj::Draw(dc);
}

CPoint CWavePlane::GetHandle(int nHandle) {
    UpdateDevicePoints();
    switch (nHandle) {
    case 1:
        return m_ptEnd1;
    case 2:
        return m_ptEnd2;
    default:
        return {};
    }
}

int CWavePlane::HitTest(CPoint point, bool bSelected) {
    if (bSelected)
        return HitTestHandles(point);
    UpdateDevicePoints();
    return HitsDeviceSegment(point, m_ptEnd1, m_ptEnd2) ? 1 : 0;
}

bool CWavePlane::MoveHandleTo(int nHandle, CPoint point) {
    if (!CWaveObj::MoveHandleTo(nHandle, point))
        return false;
    UpdateDevicePoints();
    if (nHandle == 1)
        m_ptEnd1 = point;
    else if (nHandle == 2)
        m_ptEnd2 = point;
    // The other end is taken from its pixel, so it keeps its place to the pixel.
    CreateFromPoints(m_pView, m_ptEnd1, m_ptEnd2);
    return true;
}

bool CWavePlane::MoveHandleToConstrained(int nHandle, CPoint point) {
    if (!MoveHandleTo(nHandle, point))
        return false;
    // The length follows the mouse, the direction from the fixed end snaps.
    const CVector2 p = m_pView->DeviceToWorld(point);
    if (nHandle == 1)
        m_vEnd1 = m_vEnd2 + SnapDirectionDown(p - m_vEnd2);
    else if (nHandle == 2)
        m_vEnd2 = m_vEnd1 + SnapDirectionDown(p - m_vEnd1);
    UpdateDevicePoints();
    CreateFromPoints(m_pView, m_ptEnd1, m_ptEnd2);
    return true;
}

bool CWavePlane::MoveBy(const CSize& delta) {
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

bool CWavePlane::IntersectsRect(const CRect& rc) {
    UpdateDevicePoints();
    CRect overlap;
    return overlap.IntersectRect(DeviceSegmentRect(m_ptEnd1, m_ptEnd2), rc);
}

bool CWavePlane::CheckInWorkbench(CVector2 vMin, CVector2 vMax) {
    if (!m_bValid || SegmentStrictlyInside(m_vEnd1, m_vEnd2, vMin, vMax))
        return true;
    ReportOutsideWorkbench();
    return false;
}

bool CWavePlane::CreateFromPoints(CViewCore* pView, CPoint pt1, CPoint pt2) {
    m_pView = pView;
    m_vEnd1 = pView->DeviceToWorld(pt1);
    m_vEnd2 = pView->DeviceToWorld(pt2);
    m_vPos = (m_vEnd1 + m_vEnd2) / 2;
    // Measured from +y; a line of length 0 gets the angle 0.
    const CVector2 up = m_vEnd1 - m_vPos;
    m_dAngle = CVector2::AngleBetween(up, CVector2(0, 1));
    if (up.x > 0)
        m_dAngle = kw::kTwoPi - m_dAngle;
    return true;
}

bool CWavePlane::SetAngleLength(double dAngle, double dLength) {
    if (!(dLength >= 0))
        return false;
    m_dAngle = dAngle;
    NormalizeAngle();
    const CVector2 v = CVector2(0, dLength / 2).Rotate(m_dAngle);
    m_vEnd1 = m_vPos + v;
    m_vEnd2 = m_vPos - v;
    return true;
}

bool CWavePlane::PrepareScript(CWaveExperiment* pExp) {
    if (!m_bValid || m_dAmplitude == 0)
        return true;
    CWaveExperiment& exp = *pExp;
    if (!IsSolvableWaveLength(exp.m_dWaveSpeed, m_dFrequency)) {
        if (m_pView)
            m_pView->ShowMessage(m_strName + "'s wave length is out of range!");
        m_bShowName = true;
        return false;
    }

    const double h = exp.m_dMeshStep;
    const int label = exp.m_nNextBorderLabel;
    const double length = (m_vEnd1 - m_vEnd2).Length();
    const int points = BorderPointCount(2 * length / h, 11);
    // The box behind the line has the depth of one grid step, away from the wave side.
    const CVector2 back = CVector2(exp.m_dGridStep, 0).Rotate(m_dAngle + kw::kPi);
    const CVector2 q1 = m_vEnd1 + back;
    const CVector2 q2 = m_vEnd2 + back;

    // End 1 -> end 2 -> Q2 -> Q1 -> end 1 runs clockwise, so the box is a hole in the mesh.
    const CVector2 along = m_vEnd2 - m_vEnd1;
    const CVector2 down = q2 - m_vEnd2;
    const CVector2 backSide = q1 - q2;
    const CVector2 up = m_vEnd1 - q1;
    m_strScriptBorder = FormatScript("border(2,0,1,%i) { x:=%f+(%f)*t; y:=%f+(%f)*t };\n\t", points,
                                     m_vEnd1.x, along.x, m_vEnd1.y, along.y) +
                        FormatScript("border(%i,0,1,2) { x:=%f+(%f)*t; y:=%f+(%f)*t };\n\t", label,
                                     m_vEnd2.x, down.x, m_vEnd2.y, down.y) +
                        FormatScript("border(%i,0,1,%i) { x:=%f+(%f)*t; y:=%f+(%f)*t };\n\t", label,
                                     points, q2.x, backSide.x, q2.y, backSide.y) +
                        FormatScript("border(%i,0,1,2) { x:=%f+(%f)*t; y:=%f+(%f)*t };\n\t", label,
                                     q1.x, up.x, q1.y, up.y);
    m_strScriptBoundary =
        "onbdy(" + std::to_string(label) + ") id(u)*I*k+dnu(u)=0;\n\tonbdy(2) u=f;\n\t";
    m_strScriptCoef = SourceCoefScript(m_dFrequency, m_dAmplitude, m_dPhase, exp.m_dWaveSpeed);
    m_strScriptPrelude.clear();
    ++exp.m_nNextBorderLabel;
    ++exp.m_nSourceCount;
    return true;
}
