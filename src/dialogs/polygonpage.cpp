/*
 * Builds the General page of polygon and rectangle bodies. BodyPage supplies substance and
 * refraction, and this page adds colour, centre, size and orientation. The size fields start from
 * VertexExtent, the bounding box of the vertices. StoreValues hands centre, size and orientation
 * to the polygon's SetGeometry before anything else is stored. The preview applies the same
 * geometry to a copy of the polygon made through an archive.
 */
#include "dialogs/polygonpage.h"

#include "model/viewcore.h"
#include "model/waveobj.h"
#include "objects/wavepolygon.h"

#include <algorithm>

CVector2 VertexExtent(const CWavePolygon& polygon) {
    // Starting every bound at zero keeps the frame's origin inside the box: vertices (1, 2) and
    // (3, -1) give width 3 - 0 = 3 and height 2 - (-1) = 3.
    double minX = 0;
    double maxX = 0;
    double minY = 0;
    double maxY = 0;
    for (const CVector2& v : polygon.m_pVertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    return {maxX - minX, maxY - minY};
}

CPolygonPropertyPage::CPolygonPropertyPage(CWavePolygon& polygon)
    : BodyPage(polygon, polygon.m_nSubstance) {
    AddCombo(kCtlColor, "Color:", &m_nColor, PageReaction::Preview);
    AddSubstanceControls(polygon.m_dRefraction);
    AddPositionEdits("Center, X:", "Center, Y:");
    const CVector2 extent = VertexExtent(polygon);
    AddValueEdit(kCtlBodyWidth, "Width:", kQuantityDistance, extent.x,
                 PageReaction::PreviewAndShow);
    AddValueEdit(kCtlBodyHeight, "Height:", kQuantityDistance, extent.y,
                 PageReaction::PreviewAndShow);
    AddValueEdit(kCtlOrientation, "Orientation:", kQuantityRotation, polygon.m_dAngle,
                 PageReaction::PreviewAndShow);
}

std::string CPolygonPropertyPage::GetTitle() const {
    return m_pObject->m_nType == kTypeRect ? "Rectangle Properties" : "Polygon Properties";
}

void CPolygonPropertyPage::PageChecks() {
    CheckRange(kCtlOrientation, -kPageAngleLimit, kPageAngleLimit,
               "Orientation is out of range!\n");
    CheckRange(kCtlBodyWidth, 0, 100, "Width is out of range!\n");
    CheckRange(kCtlBodyHeight, 0, 100, "Height is out of range!\n");
    CheckRefraction();
}

bool CPolygonPropertyPage::StoreValues(MessageSink& messages) {
    auto& polygon = static_cast<CWavePolygon&>(*m_pObject);
    // Geometry goes first, so a refused geometry returns before the common values, refraction or
    // substance change.
    if (!polygon.SetGeometry(Position(), Value(kCtlBodyWidth), Value(kCtlBodyHeight),
                             Value(kCtlOrientation))) {
        messages.ShowMessage("Invalid polygon parameter!");
        return false;
    }
    StoreCommon();
    polygon.m_dRefraction = Refraction();
    polygon.m_nSubstance = m_nSubstance;
    return true;
}

std::unique_ptr<CWaveObj> CPolygonPropertyPage::MakePreviewObject(CViewCore& view) const {
    // The copy is a separate object, so applying the edited geometry to it leaves the page's own
    // polygon unchanged.
    std::unique_ptr<CWaveObj> copy = CopyThroughArchive(*m_pObject, view);
    auto* polygon = dynamic_cast<CWavePolygon*>(copy.get());
    if (!polygon || !polygon->SetGeometry(Position(), Value(kCtlBodyWidth), Value(kCtlBodyHeight),
                                          Value(kCtlOrientation)))
        return nullptr;
    return copy;
}

double CPolygonPropertyPage::PreviewFitFactor(const CViewCore& view, CSize size) const {
    const double byWidth = size.cx / (2.0 * view.MetresToPixels(Value(kCtlBodyWidth)));
    const double byHeight = size.cy / (2.0 * view.MetresToPixels(Value(kCtlBodyHeight)));
    // The smaller factor wins so both dimensions fit. In a 200 by 100 preview, a body 50 pixels
    // wide and 10 high gives 200/100 = 2 and 100/20 = 5, so 2.
    return std::min(byWidth, byHeight);
}
