#include "objects/wavescreen.h"

#include "model/archive.h"
#include "model/canvas.h"
#include "model/viewcore.h"

#include <algorithm>
#include <cmath>

CWaveScreen::CWaveScreen() {
    m_nType = kTypeScreen;
    m_nColor = 0; // black
}

CWaveScreen::~CWaveScreen() {
    // reset() forgets the panel before destroying it, so a panel that reports its closing
    // while it is destroyed finds no panel to destroy a second time.
    m_pMeasureWnd.reset();
}

void CWaveScreen::Serialize(CArchive& ar) {
    CWaveObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteVector(m_vEnd1);
        ar.WriteVector(m_vEnd2);
    } else {
        m_vEnd1 = ar.ReadVector();
        m_vEnd2 = ar.ReadVector();
    }
}

void CWaveScreen::UpdateDevicePoints() {
    if (!m_pView)
        return;
    m_ptPos = m_pView->WorldToDevice(m_vPos);
    m_ptEnd1 = m_pView->WorldToDevice(m_vEnd1);
    m_ptEnd2 = m_pView->WorldToDevice(m_vEnd2);
}

void CWaveScreen::Draw(Canvas& dc) {
    if (!m_pView || (m_pView->m_nRunState != 0 && !m_bValid))
        return;
    UpdateDevicePoints();
    const Colour colour = TableColour(m_nColor);
    const Pen oldPen = dc.SelectPen(Pen{Pen::Style::Solid, 1, colour});
    const Brush oldBrush = dc.SelectBrush(Brush{Brush::Style::Solid, colour});
    dc.MoveTo(m_ptEnd1);
    dc.LineTo(m_ptEnd2);
    for (const CPoint& end : {m_ptEnd1, m_ptEnd2})
        dc.Ellipse(CRect(end.x - 2, end.y - 2, end.x + 2, end.y + 2));
    if (m_bShowName) {
        dc.SetBackgroundTransparent(true);
        dc.SetTextColour(Rgb(0, 0, 0));
        dc.TextOut(m_ptPos, m_strName);
    }
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
    CWaveObj::Draw(dc);
}

CPoint CWaveScreen::GetHandle(int nHandle) {
    UpdateDevicePoints();
    if (nHandle == 1)
        return m_ptEnd1;
    if (nHandle == 2)
        return m_ptEnd2;
    return {};
}

int CWaveScreen::HitTest(CPoint point, bool bSelected) {
    if (bSelected)
        return HitTestHandles(point);
    if (!m_pView)
        return 0;
    UpdateDevicePoints();
    // On the segment the two distances add up to its length; the pixel of slack comes from
    // truncating each distance to an integer.
    const int d1 = (point - m_ptEnd1).Length();
    const int d2 = (point - m_ptEnd2).Length();
    const int d12 = (m_ptEnd1 - m_ptEnd2).Length();
    return d1 + d2 < d12 + 1 ? 1 : 0;
}

bool CWaveScreen::MoveHandleTo(int nHandle, CPoint point) {
    if (!CWaveObj::MoveHandleTo(nHandle, point))
        return false;
    UpdateDevicePoints();
    if (nHandle == 1)
        m_ptEnd1 = point;
    else if (nHandle == 2)
        m_ptEnd2 = point;
    CreateFromPoints(m_pView, m_ptEnd1, m_ptEnd2);
    return true;
}

bool CWaveScreen::MoveHandleToConstrained(int nHandle, CPoint point) {
    if (!MoveHandleTo(nHandle, point))
        return false;
    if (nHandle == 1 || nHandle == 2) {
        const CVector2 p = m_pView->DeviceToWorld(point);
        const CVector2 fixed = nHandle == 1 ? m_vEnd2 : m_vEnd1;
        const CVector2 v = p - fixed;
        const double length = v.Length();
        // A dragged end on top of the fixed one has no direction to snap.
        if (length > 0) {
            double angle = std::acos(std::clamp(v.x / length, -1.0, 1.0));
            if (v.y < 0)
                angle = kw::kTwoPi - angle;
            const double snapped = std::trunc(angle / kw::kQuarterPi) * kw::kQuarterPi;
            const CVector2 end = fixed + CVector2(length, 0).Rotate(snapped);
            (nHandle == 1 ? m_vEnd1 : m_vEnd2) = end;
        }
    }
    UpdateDevicePoints();
    CreateFromPoints(m_pView, m_ptEnd1, m_ptEnd2);
    return true;
}

bool CWaveScreen::EndsStrictlyInside(CVector2 offset, CVector2 vMin, CVector2 vMax) const {
    const CVector2 a = m_vEnd1 + offset;
    const CVector2 b = m_vEnd2 + offset;
    return std::min(a.x, b.x) > vMin.x && std::max(a.x, b.x) < vMax.x &&
           std::max(a.y, b.y) < vMax.y && std::min(a.y, b.y) > vMin.y;
}

bool CWaveScreen::MoveBy(const CSize& delta) {
    if (!m_pView)
        return false;
    const CVector2 offset(m_pView->PixelsToMetres(delta.cx), m_pView->PixelsToMetres(-delta.cy));
    CVector2 vMin;
    CVector2 vMax;
    m_pView->GetWorldExtent(vMin, vMax);
    if (!EndsStrictlyInside(offset, vMin, vMax))
        return false;
    m_vEnd1 += offset;
    m_vEnd2 += offset;
    m_vPos += offset;
    return true;
}

bool CWaveScreen::IntersectsRect(const CRect& rc) {
    if (!m_pView)
        return false;
    UpdateDevicePoints();
    // A horizontal or vertical screen still spans one pixel across.
    CRect span(m_ptEnd1.x, m_ptEnd1.y, m_ptEnd2.x + (m_ptEnd1.x == m_ptEnd2.x ? 1 : 0),
               m_ptEnd2.y + (m_ptEnd1.y == m_ptEnd2.y ? 1 : 0));
    span.NormalizeRect();
    CRect common;
    return common.IntersectRect(span, rc);
}

bool CWaveScreen::PrepareScript(CWaveExperiment* pExp) {
    if (m_pMeasureWnd)
        m_pMeasureWnd->Reset();
    return true;
}

bool CWaveScreen::CheckInWorkbench(CVector2 vMin, CVector2 vMax) {
    if (!m_bValid || EndsStrictlyInside(CVector2(), vMin, vMax))
        return true;
    ReportOutsideWorkbench();
    return false;
}

void CWaveScreen::ResetRun() {
    if (m_pMeasureWnd)
        m_pMeasureWnd->HideCursor();
    CWaveObj::ResetRun();
}

void CWaveScreen::OnRunPaused() {
    if (m_pMeasureWnd)
        m_pMeasureWnd->ShowCursor();
}

void CWaveScreen::OnRunResumed() {
    if (m_pMeasureWnd)
        m_pMeasureWnd->HideCursor();
}

void CWaveScreen::AdvanceTime(double t) {
    if (m_bValid && m_pMeasureWnd)
        m_pMeasureWnd->AddSample(t);
}

void CWaveScreen::OpenMeasureWindow() {
    if (!m_pMeasureWnd && m_pView && m_pView->m_panelFactory)
        m_pMeasureWnd = m_pView->m_panelFactory(*this);
    if (m_pMeasureWnd)
        m_pMeasureWnd->Show(true);
}

void CWaveScreen::MeasureWindowClosed() {
    m_pMeasureWnd.reset();
}

void CWaveScreen::ShowMeasureWindow(bool bShow) {
    if (m_pMeasureWnd)
        m_pMeasureWnd->Show(bShow);
}

bool CWaveScreen::CreateFromPoints(CViewCore* pView, CPoint pt1, CPoint pt2) {
    m_pView = pView;
    m_vEnd1 = pView->DeviceToWorld(pt1);
    m_vEnd2 = pView->DeviceToWorld(pt2);
    m_vPos = (m_vEnd1 + m_vEnd2) / 2;
    const CVector2 half = m_vEnd1 - m_vPos;
    // A screen of no length has no direction; AngleBetween gives it 0.
    m_dAngle = CVector2::AngleBetween(half, CVector2(1, 0));
    if (half.y < 0)
        m_dAngle = kw::kTwoPi - m_dAngle;
    return true;
}

bool CWaveScreen::SetGeometry(CVector2 vPos, double dLength, double dAngle) {
    if (dLength < 0)
        return false;
    m_vPos = vPos;
    m_dAngle = dAngle;
    NormalizeAngle();
    const CVector2 half = CVector2(dLength / 2, 0).Rotate(m_dAngle);
    m_vEnd1 = m_vPos + half;
    m_vEnd2 = m_vPos - half;
    return true;
}

int CWaveScreen::GetSampleCount() const {
    if (!m_pView)
        return 0;
    return std::max(0, m_pView->MetresToPixels((m_vEnd1 - m_vEnd2).Length()));
}

CVector2 CWaveScreen::GetSamplePoint(int i) const {
    const int count = GetSampleCount();
    if (count == 0)
        return m_vEnd1;
    return m_vEnd1 + ((m_vEnd2 - m_vEnd1) * i) / count;
}
