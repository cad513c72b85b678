#include "objects/waveplane.h"

#include "model/canvas.h"
#include "model/scriptcontext.h"
#include "model/viewcore.h"
#include "objects/objectsteps.h"
#include "objects/scriptformat.h"

#include <algorithm>
#include <string>

double PlaneTaperLength(double waveLength, double lineLength) {
    return std::min(waveLength, lineLength / 4);
}

// The angle is measured from +y.
CWavePlane::CWavePlane() : CWaveLine(CVector2(0, 1)) {
    m_nType = kTypePlane;
    m_nColor = 0;
}

void CWavePlane::Serialize(CArchive& ar) {
    CWaveObj::Serialize(ar);
    SerializeEnds(ar);
    SerializeWave(ar);
    SerializeSettings(ar, m_strName);
}

void CWavePlane::Draw(Canvas& dc) {
    if (IsHiddenNow(*this))
        return;
    const bool editing = m_pView->m_runState == kEditing;
    UpdateDevicePoints();

    // A transparent source's line is dotted: waves pass through it.
    const Pen::Style style = m_bTransparent ? Pen::Style::Dot : Pen::Style::Solid;
    const Pen oldPen = dc.SelectPen(Pen{style, 2, TableColour(m_nColor)});
    dc.MoveTo(m_ptEnd1);
    dc.LineTo(m_ptEnd2);
    if (editing) {
        // A parallel line on the wave's side, 0.45 times the line's length away, joined to
        // the source line by two arrows.
        dc.SelectPen(Pen{Pen::Style::Solid, 1, TableColour(m_nWaveColor)});
        const CVector2 d = 0.9 * (m_vEnd1 - m_vPos).Rotate(-kw::kCompatibleHalfPi);
        const CPoint a = m_pView->WorldToDevice(m_vEnd1 + d);
        const CPoint b = m_pView->WorldToDevice(m_vEnd2 + d);
        dc.MoveTo(a);
        dc.LineTo(b);
        DrawArrow(dc, m_ptEnd1, a);
        DrawArrow(dc, m_ptEnd2, b);
    }
    DrawNameLabel(dc, *this);
    dc.SelectPen(oldPen);
    CWaveObj::Draw(dc);
}

bool CWavePlane::CreateFromPoints(CViewCore* pView, CPoint pt1, CPoint pt2) {
    SetEndsFromDevice(pView, pt1, pt2);
    return true;
}

bool CWavePlane::SetAngleLength(double dAngle, double dLength) {
    if (!(dLength >= 0))
        return false;
    PlaceAbout(m_vPos, dAngle, dLength);
    return true;
}

kw::Result<void> CWavePlane::PrepareScript(ScriptContext& context) {
    return PrepareSourceScript(*this, context);
}

kw::Result<void> CWavePlane::PrepareSourceBorder(ScriptContext& context) {
    const double h = context.m_dMeshStep;
    const int label = context.m_nNextBorderLabel;
    const double length = (m_vEnd1 - m_vEnd2).Length();
    const int points = BorderPointCount(2 * length / h, 11);
    if (m_bTransparent)
        return PrepareTransparentLine(context, points);
    // The box behind the line has the depth of one grid step, away from the wave side.
    const CVector2 back = CVector2(context.m_dGridStep, 0).Rotate(m_dAngle + kw::kCompatiblePi);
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
    ++context.m_nNextBorderLabel;
    return {};
}

kw::Result<void> CWavePlane::PrepareTransparentLine(const ScriptContext& context, int points) {
    const CVector2 along = m_vEnd2 - m_vEnd1;
    const double length = along.Length();
    if (!(length > 0))
        return Refuse(m_strName + " has no length: a transparent plane wave needs a line!");
    // The line alone, from end 1 to end 2: its left is the wave side.
    m_strScriptBorder = FormatScript("border(2,0,1,%i) { x:=%f+(%f)*t; y:=%f+(%f)*t };\n\t", points,
                                     m_vEnd1.x, along.x, m_vEnd1.y, along.y);
    m_strScriptBoundary = "onbdy(2) jump(u)=w;\n\t";
    // w: the plane wave f e^(ik d), d the distance from the line on its wave side, tapered to 0
    // over the taper length at both ends (ws: the distance along the line from end 1).
    const CVector2 a = along / length;
    const CVector2 normal(-a.y, a.x);
    const double taper = PlaneTaperLength(context.m_dWaveSpeed / m_dFrequency, length);
    m_strScriptCoef +=
        FormatScript("ws=(x-(%f))*(%f)+(y-(%f))*(%f);\n\t", m_vEnd1.x, a.x, m_vEnd1.y, a.y) +
        FormatScript(
            "w=f*exp(I*k*((x-(%f))*(%f)+(y-(%f))*(%f)))*one(ws>0)*one(ws<%f)*(1-one(ws<%f)*"
            "(0.5+0.5*cos(pi*ws/%f))-one(ws>%f)*(0.5+0.5*cos(pi*(%f-ws)/%f)));\n\t",
            m_vEnd1.x, normal.x, m_vEnd1.y, normal.y, length, taper, taper, length - taper, length,
            taper);
    return {};
}
