#pragma once
// The spherical wave source: a point that radiates a circular wave of one frequency, in all
// directions or only into a sector.

#include "model/geometry.h"
#include "model/waveobj.h"
#include "objects/radiatingsource.h"

#include <optional>

/// A point source of a circular wave (type 2). m_vPos is the source point; m_dAngle is the
/// centre direction of the aperture, radians counter-clockwise from +x.
class CWaveSphere : public CWaveObj, public RadiatingSource {
public:
    /// A full black source opening towards -x with a blue 1 Hz wave of amplitude 1.
    CWaveSphere();

    const char* GetClassName() const override { return "CWaveSphere"; }
    /// Base record, then aperture, frequency, amplitude, phase, wave colour; with schema 1 the
    /// source's settings follow (SerializeSettings).
    void Serialize(CArchive& ar) override;
    /// 1 when the record holds settings beyond the specified ones (a transparent source).
    std::uint16_t GetSchema() const override { return SourceSchema(); }
    std::uint16_t GetMaxSchema() const override { return 1; }

    /// The source dot (a ring when transparent); while editing also the three aperture arcs and
    /// the two edge arrows.
    void Draw(Canvas& dc) override;
    /// Four handles around the dot; they do not change the object.
    int GetHandleCount() const override { return 4; }
    CPoint GetHandle(int nHandle) const override;
    HandleCursor GetHandleCursor(int nHandle) const override { return HandleCursor::Arrow; }
    /// Without bSelected: a hit within 4 pixels of the source point.
    int HitTest(CPoint point, bool bSelected) const override;
    bool IntersectsRect(const CRect& rc) const override;
    /// The source's border (a point file or a sector contour), its boundary conditions and its
    /// k and f definitions; false after a message for a wave length outside [0.2, 10] m or a
    /// point file that cannot be written.
    kw::Result<void> PrepareScript(ScriptContext& context) override;
    /// Frequency, amplitude and wave colour, for the solution of this source.
    std::optional<SourceWave> GetSourceWave() const override { return GetWave(); }
    kw::Result<void> CheckInWorkbench(CVector2 vMin, CVector2 vMax) override;
    void UpdateDevicePoints() override;

    /// The Spherical Wave tool: the source at the clicked device point.
    bool CreateAt(CViewCore* pView, CPoint pt);
    /// The property page: the sector from dStart to dEnd (radians); the aperture is capped at
    /// two pi.
    bool SetSector(double dStart, double dEnd);
    /// Does the source radiate in all directions (aperture within 0.001 of two pi)?
    bool IsFull() const;

    double m_dAperture = kw::kCompatibleTwoPi; ///< opening angle, radians, 0 to two pi

    CPoint m_ptArcStart[3]; ///< start points of the aperture arcs of radius 0.2, 0.4, 0.6 m
    CPoint m_ptArcEnd[3];   ///< end points of those arcs
    CRect m_rcArc[3];       ///< bounding squares of those arcs

protected:
    /// The point file of a full source or the contour of a sector; false (after a message)
    /// when the point file cannot be written.
    kw::Result<void> PrepareSourceBorder(ScriptContext& context) override;

private:
    /// Writes the point file of a full source and names it in the border piece.
    kw::Result<void> PrepareFullBorder(ScriptContext& context);
    /// The clockwise contour of the sector (arc of label 2, radii of a label of their own).
    void PrepareSectorBorder(ScriptContext& context);
};
