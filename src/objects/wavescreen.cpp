/*
 * Screen line detector: it is drawn as a segment with a dot at each end and saved as its base
 * record plus both ends. It is placed either from two device points or about a midpoint with a
 * length and an angle. Its samples are spread evenly from m_vEnd1 towards m_vEnd2, one per pixel
 * of length at the view's current zoom, so the count changes when the zoom does.
 */
#include "objects/wavescreen.h"

#include "model/archive.h"
#include "model/canvas.h"
#include "model/viewcore.h"
#include "objects/objectsteps.h"

#include <algorithm>

// The angle is measured from +x.
CWaveScreen::CWaveScreen() : CWaveDetector(CVector2(1, 0)) {
    m_nType = kTypeScreen;
    m_nColor = 0; // black
}

void CWaveScreen::Serialize(CArchive& ar) {
    CWaveObj::Serialize(ar);
    SerializeEnds(ar);
}

void CWaveScreen::Draw(Canvas& dc) {
    if (IsHiddenNow(*this))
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

bool CWaveScreen::CreateFromPoints(CViewCore* pView, CPoint pt1, CPoint pt2) {
    SetEndsFromDevice(pView, pt1, pt2);
    return true;
}

bool CWaveScreen::SetGeometry(CVector2 vPos, double dLength, double dAngle) {
    // A positive test, so that a length that is not a number is refused as well.
    if (!(dLength >= 0))
        return false;
    PlaceAbout(vPos, dAngle, dLength);
    return true;
}

int CWaveScreen::GetSampleCount() const {
    // Without a view there is no zoom to count pixels at, so the screen has no samples.
    if (!m_pView)
        return 0;
    return std::max(0, m_pView->MetresToPixels((m_vEnd1 - m_vEnd2).Length()));
}

CVector2 CWaveScreen::GetSamplePoint(int i) const {
    const int count = GetSampleCount();
    if (count == 0)
        return m_vEnd1;
    // The offset is scaled by i before it is divided by count: with 100 samples, sample 50 lies at
    // the midpoint and sample 100 would fall on m_vEnd2.
    return m_vEnd1 + ((m_vEnd2 - m_vEnd1) * i) / count;
}
