#include "objects/waveobserver.h"

#include "model/archive.h"
#include "model/viewcore.h"
#include "objects/objectsteps.h"
#include "objects/observerpicture.h"

#include <cmath>

CWaveObserver::CWaveObserver() : m_pPicture(&ObserverPicture()) {
    m_nType = kTypeObserver;
    m_nColor = 0; // black
}

void CWaveObserver::Serialize(CArchive& ar) {
    CWaveObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteDouble(m_dVelocity);
        return;
    }
    // The run moves the observer by velocity times time: a velocity that is no number or
    // beyond any the page takes sends it to infinity.
    const double velocity = ar.ReadDouble();
    if (!(std::abs(velocity) <= kMaxVelocity))
        throw ArchiveError("the setting m_dVelocity of '" + m_strName + "' is out of range");
    m_dVelocity = velocity;
}

void CWaveObserver::UpdateDevicePoints() {
    if (!m_pView)
        return;
    m_ptPos = DevicePosition();
    // The arrow shows 10 times the distance travelled in one second, up to 5 metres.
    double length = 10 * m_dVelocity;
    if (length >= 5.0)
        length = 5.0;
    m_ptVelocityTip = m_pView->WorldToDevice(m_vPos + CVector2(length, 0).Rotate(m_dAngle));
}

void CWaveObserver::Draw(Canvas& dc) {
    if (IsHiddenNow(*this))
        return;
    UpdateDevicePoints();
    const int hw = m_pPicture->width / 2;
    const int hh = m_pPicture->height / 2;
    dc.DrawImage(CPoint(m_ptPos.x - hw, m_ptPos.y - hh), *m_pPicture);

    const Pen oldPen = dc.SelectPen(Pen{Pen::Style::Solid, 0, TableColour(m_nColor)});
    if (m_pView->m_runState == kEditing)
        DrawArrow(dc, m_ptPos, m_ptVelocityTip);
    dc.SelectPen(oldPen);

    DrawNameLabel(dc, *this);
    CWaveObj::Draw(dc);
}

CPoint CWaveObserver::GetHandle(int nHandle) const {
    const int hw = m_pPicture->width / 2;
    const int hh = m_pPicture->height / 2;
    const CPoint c = DevicePosition();
    switch (nHandle) {
    case 1:
        return {c.x - hw, c.y - hh};
    case 2:
        return {c.x + hw, c.y - hh};
    case 3:
        return {c.x + hw, c.y + hh};
    case 4:
        return {c.x - hw, c.y + hh};
    }
    return {};
}

int CWaveObserver::HitTest(CPoint point, bool bSelected) const {
    if (bSelected)
        return HitTestHandles(point);
    if (!m_pView)
        return 0;
    const long long radiusSquared = static_cast<long long>(m_pPicture->width) * m_pPicture->height;
    return (point - DevicePosition()).LengthSquared() <= radiusSquared ? 1 : 0;
}

bool CWaveObserver::IntersectsRect(const CRect& rc) const {
    if (!m_pView)
        return false;
    const int hw = m_pPicture->width / 2;
    const int hh = m_pPicture->height / 2;
    const CPoint pos = DevicePosition();
    const CRect picture(pos.x - hw, pos.y - hh, pos.x + hw, pos.y + hh);
    CRect common;
    return common.IntersectRect(picture, rc);
}

kw::Result<void> CWaveObserver::PrepareScript(ScriptContext& context) {
    m_vStartPos = m_vPos;
    m_bRunStarted = true;
    return CWaveDetector::PrepareScript(context);
}

kw::Result<void> CWaveObserver::CheckInWorkbench(CVector2 vMin, CVector2 vMax) {
    return PassesWorkbenchCheck(*this, PointStrictlyInside(m_vPos, vMin, vMax));
}

void CWaveObserver::ResetRun() {
    // Only a run that this observer took part in has a start position to return to: a run
    // that failed before reaching the observer must not move it to a stale one.
    if (m_bRunStarted)
        m_vPos = m_vStartPos;
    m_bRunStarted = false;
    CWaveDetector::ResetRun();
}

bool CWaveObserver::MoveBy(const CSize& delta) {
    const CVector2 before = m_vPos;
    if (!CWaveObj::MoveBy(delta))
        return false;
    if (m_bRunStarted)
        m_vStartPos = m_vStartPos + (m_vPos - before);
    return true;
}

void CWaveObserver::AdvanceTime(double t) {
    if (!m_bValid)
        return;
    if (!m_bRunStarted) {
        m_vStartPos = m_vPos;
        m_bRunStarted = true;
    }
    // From the start position and the total time, so that rounding does not accumulate.
    m_vPos = m_vStartPos + CVector2(m_dVelocity * t, 0).Rotate(m_dAngle);
    CWaveDetector::AdvanceTime(t);
}

bool CWaveObserver::CreateAt(CViewCore* pView, CPoint pt) {
    m_pView = pView;
    m_vPos = pView->DeviceToWorld(pt);
    return true;
}

bool CWaveObserver::SetPosAngle(CVector2 vPos, double dAngle) {
    m_vPos = vPos;
    m_dAngle = dAngle;
    NormalizeAngle();
    return true;
}
