#pragma once
// The polygon and the rectangle: refracting bodies of glass or water with a polygonal
// outline, kept with a triangulation for hit testing and for the refraction term of the
// solver script.

#include "model/geometry.h"
#include "model/waveobj.h"

#include <array>
#include <span>
#include <vector>

/// A refracting body with a polygonal outline: a rectangle (type 4, the Rectangle tool) or a
/// polygon (type 6, the Polygon tool). Vertices are kept in the body frame: world point =
/// m_vPos + vertex rotated by m_dAngle.
class CWavePolygon : public CWaveObj {
public:
    std::optional<double> GetRefraction() const override { return m_dRefraction; }
    /// Three vertex indices.
    using Triangle = std::array<int, 3>;
    /// The substances of m_nSubstance (the property page sets the refraction from it).
    enum Substance { kSubstanceGlass = 0, kSubstanceWater = 1 };

    /// An empty white glass polygon (type 6) without vertices.
    CWavePolygon();

    const char* GetClassName() const override { return "CWavePolygon"; }
    /// Base record, n, the n vertices, the n - 2 triangles, reserved, substance, refraction.
    /// Loading refuses (with ArchiveError) n < 3, a count the rest of the data cannot hold,
    /// triangle indices outside 0..n-1, a type other than 4 or 6, and a rectangle without
    /// exactly four vertices.
    void Serialize(CArchive& ar) override;

    /// Filled while editing; only the outline while a run is shown, so the field stays
    /// visible inside.
    void Draw(Canvas& dc) override;
    /// One handle per vertex.
    int GetHandleCount() const override { return m_nVertices; }
    CPoint GetHandle(int nHandle) const override;
    HandleCursor GetHandleCursor(int nHandle) const override { return HandleCursor::Cross; }
    /// Without bSelected: a hit inside one of the triangles.
    int HitTest(CPoint point, bool bSelected) const override;
    /// Drags a vertex to point (strictly inside the Workbench). A polygon is rebuilt when the
    /// outline stays simple; a rectangle keeps its shape and refuses a corner that comes
    /// within 1 pixel of the opposite corner's x or y.
    bool MoveHandleTo(int nHandle, CPoint point) override;
    /// Moves the body when its bounding box stays strictly inside the Workbench.
    bool MoveBy(const CSize& delta) override;
    bool IntersectsRect(const CRect& rc) const override;
    /// The edges as inner mesh lines (label 0) and the term that makes g the refraction index
    /// inside the triangles. Never fails.
    kw::Result<void> PrepareScript(ScriptContext& context) override;
    kw::Result<void> CheckInWorkbench(CVector2 vMin, CVector2 vMax) override;
    /// Caches m_ptPos and the vertices' device points (m_pDevPoints).
    void UpdateDevicePoints() override;
    /// The vertices' device points as UpdateDevicePoints caches them (the cached ones without
    /// a view).
    std::vector<CPoint> DeviceVertices() const;

    /// The Rectangle tool: the rectangle spanned by two device corners, centred on m_vPos.
    bool CreateRect(CViewCore* pView, CPoint pt1, CPoint pt2);
    /// The Polygon tool and vertex drags: the body through n device points (n >= 3),
    /// triangulated, with m_vPos at the area centroid. False, with the body unchanged, when
    /// the outline cannot be triangulated.
    bool CreateFromPoints(CViewCore* pView, int n, const CPoint* pts);
    /// Is the closed outline through n device points free of touching or crossing edges?
    static bool IsSimplePolygon(int n, const CPoint* pts);
    /// The property page: reference point, width and height (metres) of the vertices' extent
    /// measured from the reference point, and orientation. False with nothing changed for a
    /// negative size, or a non-zero size along an axis on which the body has no extent.
    bool SetGeometry(CVector2 vPos, double dWidth, double dHeight, double dAngle);
    /// Ear clipping of a simple outline in either orientation into n - 2 triangles; false
    /// when the corner angles fit neither orientation or no ear is found.
    static bool Triangulate(std::span<const CVector2> vertices, std::vector<Triangle>& triangles);

    int m_nVertices = 0;                ///< number of vertices n
    std::vector<CVector2> m_pVertices;  ///< n vertices in the body frame, metres
    std::vector<Triangle> m_pTriangles; ///< n - 2 triangles of vertex indices
    int m_nReserved = 0;                ///< always 0; kept in the file
    int m_nSubstance = kSubstanceGlass;
    double m_dRefraction = 1.5; ///< refraction index inside the body

    std::vector<CPoint> m_pDevPoints; ///< device points of the vertices

private:
    /// The world bounding box of the body moved by offset (metres).
    void GetWorldBounds(CVector2 offset, CVector2& lo, CVector2& hi) const;
    /// The rectangle's corner drag of vertex index k to the device point point.
    void MoveRectCorner(int k, CPoint point);
};
