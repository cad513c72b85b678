#include "objects/wavesphere.h"

#include "model/archive.h"
#include "model/canvas.h"
#include "model/scriptcontext.h"
#include "model/viewcore.h"
#include "objects/objectsteps.h"
#include "objects/scriptformat.h"

#include <cmath>
#include <filesystem>
#include <string>

namespace {

// A sector's contour has the world radius of this many pixels at the current zoom.
constexpr int kSectorRadiusPixels = 50;

} // namespace

CWaveSphere::CWaveSphere() {
    m_nType = kTypeSphere;
    m_nColor = 0;
    m_dAngle = kw::kCompatiblePi;
}

void CWaveSphere::Serialize(CArchive& ar) {
    CWaveObj::Serialize(ar);
    if (ar.IsStoring())
        ar.WriteDouble(m_dAperture);
    else
        m_dAperture = ar.ReadDouble();
    SerializeWave(ar);
    SerializeSettings(ar, m_strName);
}

bool CWaveSphere::IsFull() const {
    return std::fabs(m_dAperture - kw::kCompatibleTwoPi) < 0.001;
}

void CWaveSphere::UpdateDevicePoints() {
    if (!m_pView)
        return;
    m_ptPos = DevicePosition();
    const double startAngle = m_dAngle - m_dAperture / 2;
    const double endAngle = m_dAngle + m_dAperture / 2;
    for (int i = 0; i < 3; ++i) {
        const double r = (i + 1) * 0.2;
        const int rpx = m_pView->MetresToPixels(r);
        m_ptArcStart[i] = m_pView->WorldToDevice(m_vPos + CVector2(r, 0).Rotate(startAngle));
        m_ptArcEnd[i] = m_pView->WorldToDevice(m_vPos + CVector2(r, 0).Rotate(endAngle));
        m_rcArc[i] = CRect(m_ptPos.x - rpx, m_ptPos.y - rpx, m_ptPos.x + rpx, m_ptPos.y + rpx);
    }
}

void CWaveSphere::Draw(Canvas& dc) {
    if (IsHiddenNow(*this))
        return;
    const bool editing = m_pView->m_runState == kEditing;
    UpdateDevicePoints();

    const Colour colour = TableColour(m_nColor);
    const Pen oldPen = dc.SelectPen(Pen{Pen::Style::Solid, 1, colour});
    // A transparent source is a ring: a point, not a small mirror.
    const Brush::Style fill = m_bTransparent ? Brush::Style::Null : Brush::Style::Solid;
    const Brush oldBrush = dc.SelectBrush(Brush{fill, colour});
    dc.Ellipse(CRect(m_ptPos.x - 4, m_ptPos.y - 4, m_ptPos.x + 4, m_ptPos.y + 4));

    dc.SelectPen(Pen{Pen::Style::Solid, 1, TableColour(m_nWaveColor)});
    if (editing) {
        // Start and end coincide for a full source, so each arc is a whole circle.
        for (int i = 0; i < 3; ++i)
            dc.Arc(m_rcArc[i], m_ptArcStart[i], m_ptArcEnd[i]);
        DrawArrow(dc, m_ptPos, m_ptArcStart[2]);
        DrawArrow(dc, m_ptPos, m_ptArcEnd[2]);
    }
    DrawNameLabel(dc, *this);
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
    CWaveObj::Draw(dc);
}

CPoint CWaveSphere::GetHandle(int nHandle) const {
    const CPoint pos = DevicePosition();
    switch (nHandle) {
    case 1:
        return {pos.x - 7, pos.y - 7};
    case 2:
        return {pos.x + 7, pos.y - 7};
    case 3:
        return {pos.x + 7, pos.y + 7};
    case 4:
        return {pos.x - 7, pos.y + 7};
    default:
        return {};
    }
}

int CWaveSphere::HitTest(CPoint point, bool bSelected) const {
    if (bSelected)
        return HitTestHandles(point);
    return (point - DevicePosition()).LengthSquared() <= 16 ? 1 : 0;
}

bool CWaveSphere::IntersectsRect(const CRect& rc) const {
    const CPoint pos = DevicePosition();
    CRect overlap;
    return overlap.IntersectRect(CRect(pos.x - 4, pos.y - 4, pos.x + 4, pos.y + 4), rc);
}

kw::Result<void> CWaveSphere::CheckInWorkbench(CVector2 vMin, CVector2 vMax) {
    return PassesWorkbenchCheck(*this, PointStrictlyInside(m_vPos, vMin, vMax));
}

bool CWaveSphere::CreateAt(CViewCore* pView, CPoint pt) {
    m_pView = pView;
    m_vPos = pView->DeviceToWorld(pt);
    return true;
}

bool CWaveSphere::SetSector(double dStart, double dEnd) {
    m_dAngle = (dStart + dEnd) / 2;
    NormalizeAngle();
    m_dAperture = std::fabs(dEnd - dStart);
    if (m_dAperture > kw::kCompatibleTwoPi)
        m_dAperture = kw::kCompatibleTwoPi;
    return true;
}

kw::Result<void> CWaveSphere::PrepareScript(ScriptContext& context) {
    return PrepareSourceScript(*this, context);
}

kw::Result<void> CWaveSphere::PrepareSourceBorder(ScriptContext& context) {
    if (IsFull())
        return PrepareFullBorder(context);
    PrepareSectorBorder(context);
    return {};
}

kw::Result<void> CWaveSphere::PrepareFullBorder(ScriptContext& context) {
    const std::string fileName = "sphere" + std::to_string(context.m_nSphereFileCount) + ".dta";
    ++context.m_nSphereFileCount;
    // The solver reads the source as a closed polygon of label 2 whose two points are both the
    // source point. The script names the file relative to the work folder.
    const std::string line = FormatScript("%.4g  %.4g\n", m_vPos.x, m_vPos.y);
    if (!context.WriteWorkFile(fileName, line + line).ok()) {
        const std::filesystem::path path = context.m_workFolder.empty()
                                               ? std::filesystem::path(fileName)
                                               : context.m_workFolder / fileName;
        return Refuse(m_strName + ": the point file '" + path.string() + "' can't be written!");
    }
    m_strScriptBorder = "polygon(2,'" + fileName + "');\n\t";
    // Held: u = f on the point's small circle. Transparent: a source term at the point, of the
    // same field at that circle's radius.
    m_strScriptBoundary = m_bTransparent ? "onbdy(2) source(u)=f;\n\t" : "onbdy(2) u=f;\n\t";
    return {};
}

void CWaveSphere::PrepareSectorBorder(ScriptContext& context) {
    const CViewCore defaultView;
    const CViewCore& view = m_pView ? *m_pView : defaultView;
    const double r = view.PixelsToMetres(kSectorRadiusPixels);
    const double h = context.m_dMeshStep;
    const double startAngle = m_dAngle - m_dAperture / 2;
    const double endAngle = m_dAngle + m_dAperture / 2;
    const CVector2 p1 = m_vPos + CVector2(r, 0).Rotate(startAngle);
    const CVector2 p2 = m_vPos + CVector2(r, 0).Rotate(endAngle);
    const int segments = BorderPointCount(2 * r / h, 4);
    const int arcPoints = BorderPointCount(2 * segments * m_dAperture, 3);
    const int label = context.m_nNextBorderLabel;

    // The arc runs clockwise from P2 down to P1.
    const std::string arc =
        FormatScript("border(2,%f,%f,%i){x:=%f+%f*cos(t); y:=%f+%f*sin(t)};\n\t", endAngle,
                     startAngle, arcPoints, m_vPos.x, r, m_vPos.y, r);
    if (m_bTransparent) {
        // The arc alone, which sends out to its left (outwards) the circular wave of value f on
        // the arc within the sector and lets every other wave pass.
        m_strScriptBorder = arc;
        m_strScriptBoundary = "onbdy(2) jump(u)=w;\n\t";
        m_strScriptCoef += FormatScript(
            "w=f*hankel0(k*sqrt((x-(%f))^2+(y-(%f))^2))/hankel0(k*%f)*one((x-(%f))*(%f)+(y-(%f))*"
            "(%f)>=%f*sqrt((x-(%f))^2+(y-(%f))^2));\n\t",
            m_vPos.x, m_vPos.y, r, m_vPos.x, std::cos(m_dAngle), m_vPos.y, std::sin(m_dAngle),
            std::cos(m_dAperture / 2), m_vPos.x, m_vPos.y);
        return;
    }
    // Then the radii lead from P1 to the source point and out to P2: a clockwise contour, which
    // the mesh leaves out.
    const CVector2 in = m_vPos - p1;
    const CVector2 out = p2 - m_vPos;
    m_strScriptBorder = arc +
                        FormatScript("border(%i,0,1,%i){x:=%f+(%f)*t; y:=%f+(%f)*t};\n\t", label,
                                     segments, p1.x, in.x, p1.y, in.y) +
                        FormatScript("border(%i,0,1,%i){x:=%f+(%f)*t; y:=%f+(%f)*t};\n\t", label,
                                     segments, m_vPos.x, out.x, m_vPos.y, out.y);
    // The arc carries the source value, the radii absorb.
    m_strScriptBoundary =
        "onbdy(2) u=f;\n\tonbdy(" + std::to_string(label) + ") id(u)*I*k+dnu(u)=0;\n\t";
    ++context.m_nNextBorderLabel;
}
