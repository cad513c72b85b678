#include "model/waveobj.h"

#include "model/archive.h"
#include "model/viewcore.h"

#include <cmath>

void CWaveObj::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteInt(m_bSelected ? 1 : 0);
        ar.WriteString(m_strName);
        ar.WriteInt(m_bShowName ? 1 : 0);
        ar.WriteInt(m_bValid ? 1 : 0);
        ar.WriteVector(m_vPos);
        ar.WriteInt(m_nType);
        ar.WriteDouble(m_dAngle);
        ar.WriteInt(m_nColor);
    } else {
        m_bSelected = ar.ReadInt() != 0;
        m_strName = ar.ReadString();
        m_bShowName = ar.ReadInt() != 0;
        m_bValid = ar.ReadInt() != 0;
        m_vPos = ar.ReadVector();
        m_nType = ar.ReadInt();
        m_dAngle = ar.ReadDouble();
        m_nColor = ar.ReadInt();
    }
}

void CWaveObj::Draw(Canvas& dc) {
    // Handles belong to editing: none while a run is shown (unless editing goes on over the
    // live field), none on unselected objects.
    const bool overField = m_pView && m_pView->m_runState != kEditing;
    if (overField && !m_pView->m_bLiveEditing)
        return;
    if (!m_bSelected)
        return;
    const int count = GetHandleCount();
    for (int i = 1; i <= count; ++i) {
        const CPoint handle = GetHandle(i);
        // A 7 x 7 square centred on the handle; inverting it twice removes it again. Over the
        // field, whose greys an inversion would hide, a white square in a black frame.
        const CRect square(handle - CSize(3, 3), handle + CSize(4, 4));
        if (overField) {
            dc.FillRect(square, Rgb(0, 0, 0));
            dc.FillRect(CRect(square.left + 1, square.top + 1, square.right - 1, square.bottom - 1),
                        Rgb(255, 255, 255));
        } else {
            dc.InvertRect(square);
        }
    }
}

int CWaveObj::HitTest(CPoint point, bool bSelected) const {
    if (!bSelected)
        return 0;
    return HitTestHandles(point);
}

CPoint CWaveObj::DevicePosition() const {
    return m_pView ? m_pView->WorldToDevice(m_vPos) : m_ptPos;
}

int CWaveObj::HitTestHandles(CPoint point) const {
    const int count = GetHandleCount();
    for (int i = 1; i <= count; ++i) {
        const CPoint handle = GetHandle(i);
        if (CRect(handle - CSize(3, 3), handle + CSize(3, 3)).PtInRect(point))
            return i;
    }
    return 0;
}

bool CWaveObj::MoveHandleTo(int nHandle, CPoint point) {
    if (!m_pView)
        return false;
    return IsStrictlyInsideWorkbench(m_pView->DeviceToWorld(point));
}

bool CWaveObj::EditProperties() {
    return m_pView && m_pView->m_propertySheet && m_pView->m_propertySheet(*this);
}

bool CWaveObj::MoveBy(const CSize& delta) {
    if (!m_pView)
        return false;
    // Device y grows downwards, world y upwards.
    const CVector2 candidate =
        m_vPos + CVector2(m_pView->PixelsToMetres(delta.cx), m_pView->PixelsToMetres(-delta.cy));
    if (!IsStrictlyInsideWorkbench(candidate))
        return false;
    m_vPos = candidate;
    return true;
}

void CWaveObj::ResetRun() {
    m_strScriptBorder.clear();
    m_strScriptBoundary.clear();
    m_strScriptCoef.clear();
    m_strScriptPrelude.clear();
}

void CWaveObj::NormalizeAngle() {
    m_dAngle = NormalizedAngle(m_dAngle);
}

kw::Failure CWaveObj::Refuse(std::string message) {
    m_bShowName = true;
    return kw::Fail(std::move(message)).About(m_strName);
}

kw::Failure CWaveObj::ReportOutsideWorkbench() {
    return Refuse("'" + m_strName + "' is outside the Workbench!");
}

bool CWaveObj::IsStrictlyInsideWorkbench(CVector2 v) const {
    if (!m_pView)
        return false;
    CVector2 vMin;
    CVector2 vMax;
    m_pView->GetWorldExtent(vMin, vMax);
    return vMin.x < v.x && v.x < vMax.x && vMin.y < v.y && v.y < vMax.y;
}

double NormalizedAngle(double angle) {
    // Whole turns are taken off with the shortened pi; truncation happens in doubles so that
    // an absurd angle from a damaged file cannot overflow an integer.
    const double turns = std::trunc(angle / kw::kCompatibleTwoPi);
    double result = angle - 2 * turns * kw::kCompatiblePi;
    if (result < 0)
        result += kw::kCompatibleTwoPi;
    return result;
}
