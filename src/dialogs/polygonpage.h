#pragma once
// The General page of a polygon or rectangle body.

#include "dialogs/bodypage.h"

class CWavePolygon;

/// Substance, refraction, centre, the size of the vertex extent and the orientation.
class CPolygonPropertyPage : public BodyPage {
public:
    /// Builds the texts from polygon (not owned; it must outlive the page).
    explicit CPolygonPropertyPage(CWavePolygon& polygon);

    /// "Rectangle Properties" for a rectangle, "Polygon Properties" otherwise.
    std::string GetTitle() const override;
    /// The geometry through the polygon's setter; after it accepts, the common values, the
    /// refraction and the substance. A refusal shows "Invalid polygon parameter!" and stores
    /// nothing.
    bool StoreValues(MessageSink& messages) override;

protected:
    void PageChecks() override;
    std::unique_ptr<CWaveObj> MakePreviewObject(CViewCore& view) const override;
    /// The extent fills at most half the preview in each direction.
    double PreviewFitFactor(const CViewCore& view, CSize size) const override;
};

/// Width and height of the polygon's vertices in its own frame, the reference point
/// included (metres).
CVector2 VertexExtent(const CWavePolygon& polygon);
