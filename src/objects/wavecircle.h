#pragma once
// The circle: a refracting body of glass or water shaped as a full, half or quarter disc.

#include "model/geometry.h"
#include "model/waveobj.h"

/// A refracting disc, half disc or quarter disc (type 5). The centre is m_vPos; a half disc
/// covers the directions m_dAngle +/- 90 degrees, a quarter disc m_dAngle to m_dAngle + 90.
class CWaveCircle : public CWaveObj {
public:
    std::optional<double> GetRefraction() const override { return m_dRefraction; }
    /// The shapes of m_nShape.
    enum Shape { kShapeFull = 0, kShapeSemi = 1, kShapeQuarter = 2 };

    /// A new full white glass disc of radius 0.
    CWaveCircle();

    /// The saved class name.
    const char* GetClassName() const override { return "CWaveCircle"; }
    /// Base record, then radius, refraction, reserved, substance, shape.
    void Serialize(CArchive& ar) override;

    /// Filled while editing, outline only while a run is shown.
    void Draw(Canvas& dc) override;
    /// 4 for a full disc, 3 for a half or quarter disc.
    int GetHandleCount() const override;
    /// Full: top, right, bottom, left; half: the rims at -90, 0, +90; quarter: both rims, then the
    /// centre.
    CPoint GetHandle(int nHandle) const override;
    /// Sizing cursors along each handle's direction from the centre; the quarter's centre moves.
    HandleCursor GetHandleCursor(int nHandle) const override;
    /// With bSelected the handle under point; otherwise non-zero inside the disc's sector.
    int HitTest(CPoint point, bool bSelected) const override;
    /// Rim handles set the radius; the quarter's centre handle moves the centre.
    bool MoveHandleTo(int nHandle, CPoint point) override;
    /// Moves when the shape's device bounding rectangle stays on the Workbench.
    bool MoveBy(const CSize& delta) override;
    /// Does the device bounding rectangle touch rc?
    bool IntersectsRect(const CRect& rc) const override;
    /// The body's border (label 0) and the term that raises g to the refraction index inside.
    kw::Result<void> PrepareScript(ScriptContext& context) override;
    /// The device bounding rectangle must lie on the Workbench (checked in pixels).
    kw::Result<void> CheckInWorkbench(CVector2 vMin, CVector2 vMax) override;
    /// Caches the centre, radius and rim points in device pixels.
    void UpdateDevicePoints() override;

    /// The Circle tool: centre at ptCentre, radius the larger pixel offset to ptEdge.
    bool CreateFromPoints(CViewCore* pView, CPoint ptCentre, CPoint ptEdge);
    /// The property page; false with nothing changed for a negative radius or an unknown shape.
    bool SetGeometry(CVector2 vPos, double dRadius, int nShape, double dAngle);
    /// The device bounding rectangle of the cached shape (UpdateDevicePoints first).
    CRect GetDeviceBounds() const;

    double m_dRadius = 0.0;     ///< metres
    double m_dRefraction = 1.5; ///< refraction index inside the body
    int m_nReserved = 0;        ///< always 0; kept in the file
    int m_nSubstance = 0;       ///< 0 glass, 1 water
    int m_nShape = kShapeFull;

    int m_nRadiusPx = 0; ///< the radius in device pixels
    CPoint m_ptRim1;     ///< half disc: rim at m_dAngle - 90; quarter: rim at m_dAngle
    CPoint m_ptRim2;     ///< half disc: rim at m_dAngle + 90; quarter: rim at m_dAngle + 90
    CPoint m_ptRim3;     ///< half disc: rim at m_dAngle

private:
    /// The device points of the shape.
    struct DeviceShape {
        CPoint pos;
        int radiusPx = 0;
        CPoint rim1;
        CPoint rim2;
        CPoint rim3;
    };
    /// The device shape as UpdateDevicePoints caches it (the cached one without a view).
    DeviceShape ComputeDeviceShape() const;
    /// The bounding rectangle of a device shape.
    CRect BoundsOf(const DeviceShape& shape) const;
    CPoint RimPoint(double angle) const;
    /// The Workbench's device rectangle from its world corners.
    CRect DeviceWorkbench(CVector2 vMin, CVector2 vMax) const;
};
