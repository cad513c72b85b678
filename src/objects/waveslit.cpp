#include "objects/waveslit.h"

#include "model/archive.h"
#include "model/canvas.h"
#include "model/scriptcontext.h"
#include "model/viewcore.h"
#include "objects/objectsteps.h"
#include "objects/scriptformat.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <string>

// The angle is measured from +x.
CWaveSlit::CWaveSlit() : CWaveLine(CVector2(1, 0)) {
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
        SerializeEnds(ar);
        ar.WriteInt(m_nTexture);
        return;
    }
    const int slits = ar.ReadInt();
    // The wall points are allocated for the count, so it must be plausible: at least one
    // opening and no more than kMaxSlits (the property page takes two digits; every opening
    // adds walls to every solver script). The same rule holds wherever the slit stands in the
    // file.
    if (slits < 1 || slits > kMaxSlits)
        throw ArchiveError("damaged slit record: " + std::to_string(slits) + " openings");
    m_nSlits = slits;
    m_dSlitWidth = ar.ReadDouble();
    m_dSlitDistance = ar.ReadDouble();
    SerializeEnds(ar);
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
    CWaveLine::UpdateDevicePoints();
    assert(m_nSlits >= 1);
    if (m_pWallPoints.size() != WallPointCount())
        AllocateWallPoints();
    const double a = EndWallLength();
    double r = a;
    m_pWallPoints[0] = m_ptEnd1;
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
    m_pWallPoints[2 * m_nSlits + 1] = m_ptEnd2;
}

void CWaveSlit::Draw(Canvas& dc) {
    if (IsHiddenNow(*this))
        return;
    UpdateDevicePoints();
    const Pen oldPen = dc.SelectPen(Pen{Pen::Style::Solid, 2, TableColour(m_nColor)});
    for (int i = 0; i <= m_nSlits; ++i) {
        dc.MoveTo(m_pWallPoints[2 * i]);
        dc.LineTo(m_pWallPoints[2 * i + 1]);
    }
    DrawNameLabel(dc, *this);
    dc.SelectPen(oldPen);
    CWaveObj::Draw(dc);
}

void CWaveSlit::RebuildFromDevicePoints(CPoint pt1, CPoint pt2) {
    CreateFromPoints(m_pView, pt1, pt2, true);
}

bool CWaveSlit::CreateFromPoints(CViewCore* pView, CPoint pt1, CPoint pt2, bool bKeepWidth) {
    SetEndsFromDevice(pView, pt1, pt2);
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
    PlaceAbout(vPos, dAngle, dLength);
    m_nSlits = nSlits;
    m_dSlitWidth = dWidth;
    m_dSlitDistance = dDistance;
    AllocateWallPoints();
    return true;
}

kw::Result<void> CWaveSlit::PrepareScript(ScriptContext& context) {
    if (!m_bValid)
        return {};
    const double h = context.m_dMeshStep;
    const int label = context.m_nNextBorderLabel;
    const bool coarse = m_nTexture == kTextureCoarse;
    // Coarse walls are boxes of the grid step's thickness, perpendicular to the barrier.
    const CVector2 thickness =
        CVector2(context.m_dGridStep, 0).Rotate(m_dAngle + kw::kCompatibleHalfPi);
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
    ++context.m_nNextBorderLabel;
    return {};
}
