#include "objects/wavescreen.h"

#include "model/archive.h"
#include "model/canvas.h"
#include "model/viewcore.h"
#include "objects/linegeometry.h"
#include "objects/namelabel.h"

#include <algorithm>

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
    SerializeEnds(ar);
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
    DrawNameLabel(dc, *this);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
    CWaveObj::Draw(dc);
}

bool CWaveScreen::PrepareScript(CWaveExperiment* pExp) {
    if (m_pMeasureWnd)
        m_pMeasureWnd->Reset();
    return true;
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
    SetEndsFromDevice(pView, pt1, pt2);
    // Measured from +x; a screen of no length has no direction and gets the angle 0.
    m_dAngle = AngleFromAxis(m_vEnd1 - m_vPos, CVector2(1, 0));
    return true;
}

void CWaveScreen::RebuildFromDevicePoints(CPoint pt1, CPoint pt2) {
    CreateFromPoints(m_pView, pt1, pt2);
}

bool CWaveScreen::SetGeometry(CVector2 vPos, double dLength, double dAngle) {
    if (dLength < 0)
        return false;
    PlaceAbout(vPos, dAngle, CVector2(dLength / 2, 0));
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
