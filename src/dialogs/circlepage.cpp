/*
 * Builds the circle's General page from a CWaveCircle and writes the page back into it. The page's
 * controls are the colour, shape, substance, refraction, centre, radius and orientation. Storing
 * and previewing both pass the geometry through SetGeometry. A refusal therefore blocks the store
 * with a message and turns the preview into a null object, which leaves the old picture in place.
 */
#include "dialogs/circlepage.h"

#include "model/viewcore.h"
#include "objects/wavecircle.h"

CCirclePropertyPage::CCirclePropertyPage(CWaveCircle& circle)
    : BodyPage(circle, circle.m_nSubstance), m_nShape(circle.m_nShape) {
    AddCombo(kCtlColor, "Color:", &m_nColor, PageReaction::Preview);
    // The combo writes its index into m_nShape by item order: 0 Full, 1 Semi, 2 Quarter.
    AddCombo(kCtlShape, "Type:", &m_nShape, PageReaction::Preview, {"Full", "Semi", "Quarter"});
    AddSubstanceControls(circle.m_dRefraction);
    AddPositionEdits("Center X:", "Center Y:");
    AddValueEdit(kCtlRadius, "Radius:", kQuantityDistance, circle.m_dRadius, PageReaction::Check);
    AddValueEdit(kCtlOrientation, "Orientation:", kQuantityRotation, circle.m_dAngle,
                 PageReaction::PreviewAndShow);
}

void CCirclePropertyPage::PageChecks() {
    CheckRange(kCtlOrientation, -kPageAngleLimit, kPageAngleLimit,
               "Orientation is out of range!\n");
    // Value converts the radius to internal units before this bound is tested.
    CheckRange(kCtlRadius, 0, 100, "Radius is out of range!\n");
    CheckRefraction();
}

bool CCirclePropertyPage::StoreValues(MessageSink& messages) {
    auto& circle = static_cast<CWaveCircle&>(*m_pObject);
    // SetGeometry runs before StoreCommon, so a refusal leaves the circle's name, flags and colour
    // untouched as well.
    if (!circle.SetGeometry(Position(), Value(kCtlRadius), m_nShape, Value(kCtlOrientation))) {
        messages.ShowMessage("Invalid circle parameter!");
        return false;
    }
    StoreCommon();
    circle.m_dRefraction = Refraction();
    circle.m_nSubstance = m_nSubstance;
    return true;
}

std::unique_ptr<CWaveObj> CCirclePropertyPage::MakePreviewObject(CViewCore& view) const {
    std::unique_ptr<CWaveObj> copy = CopyThroughArchive(*m_pObject, view);
    auto* circle = dynamic_cast<CWaveCircle*>(copy.get());
    // A failed archive copy or a refused geometry both give null, and DrawPreview answers that
    // with Unchanged.
    if (!circle ||
        !circle->SetGeometry(Position(), Value(kCtlRadius), m_nShape, Value(kCtlOrientation)))
        return nullptr;
    return copy;
}

double CCirclePropertyPage::PreviewFitFactor(const CViewCore& view, CSize size) const {
    // With k = 3, a radius of 50 pixels in a preview 300 pixels high gives 300 / (3 · 50) = 2. The
    // world scale doubles, so the radius spans 100 pixels, a third of the height.
    return FitByLength(view, size, 3, Value(kCtlRadius));
}
