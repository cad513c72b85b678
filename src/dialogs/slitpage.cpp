/*
 * Builds the General page of a slit barrier: colour, texture, number of openings, their width and
 * spacing, mid-point, length and orientation. The count is parsed from its text on each use
 * through SlitCount, and it decides whether the Distance edit takes input and whether the
 * centre-to-centre info shows. PageChecks tests the ranges and that all openings fit the length.
 * StoreValues and the preview both pass the same six values to SetGeometry, the preview at the
 * origin.
 */
#include "dialogs/slitpage.h"

#include "model/viewcore.h"
#include "objects/waveslit.h"

#include <cmath>

CSlitPropertyPage::CSlitPropertyPage(CWaveSlit& slit)
    : GeneralPage(slit), m_nTexture(slit.m_nTexture) {
    AddCombo(kCtlColor, "Color:", &m_nColor, PageReaction::PreviewAndShow);
    AddCombo(kCtlTexture, "Texture:", &m_nTexture, PageReaction::None, {"Smooth", "Coarse"});
    AddPlainEdit(kCtlSlitCount, "No. of Slits:", CUnitSystem::FormatInt(slit.m_nSlits), 2,
                 PageReaction::PreviewAndShow);
    FindEdit(kCtlSlitCount)->integer = true;
    AddValueEdit(kCtlSlitWidth, "Slit Width:", kQuantityDistance, slit.m_dSlitWidth,
                 PageReaction::PreviewAndShow);
    AddValueEdit(kCtlSlitDistance, "Distance:", kQuantityDistance, slit.m_dSlitDistance,
                 PageReaction::PreviewAndShow);
    AddInfo(kCtlSlitDistance, "Centre to centre:");
    AddPositionEdits("Mid-point, X:", "Mid-point, Y:");
    AddValueEdit(kCtlSlitLength, "Length:", kQuantityDistance,
                 (slit.m_vEnd1 - slit.m_vEnd2).Length(), PageReaction::PreviewAndShow);
    AddValueEdit(kCtlOrientation, "Orientation:", kQuantityRotation, slit.m_dAngle,
                 PageReaction::PreviewAndShow);
}

bool CSlitPropertyPage::IsEditEnabled(int id) const {
    // Every edit but Distance stays enabled; Distance needs at least two openings, since one
    // opening has no wall beside another.
    return id != kCtlSlitDistance || SlitCount() > 1;
}

void CSlitPropertyPage::PageChecks() {
    const int n = SlitCount();
    const double w = Value(kCtlSlitWidth);
    const double d = Value(kCtlSlitDistance);
    const double length = Value(kCtlSlitLength);
    if (n < 1 || n > 10)
        Fail("N is out of range!\n");
    CheckRange(kCtlSlitDistance, 0, 100, "Distance is out of range!\n");
    CheckRange(kCtlSlitWidth, 0.001, 100, "Slit width is out of range!\n");
    // The count is clamped so that the product cannot overflow; the N check reports it.
    const double openings = n * w + (static_cast<double>(n) - 1) * d;
    // The negated form also fails on NaN, as from an edit whose text is not a number.
    if (!(openings >= 0 && openings <= length))
        Fail("Invalid slit!\n");
    CheckRange(kCtlOrientation, -kPageAngleLimit, kPageAngleLimit,
               "Orientation is out of range!\n");
    CheckRange(kCtlSlitLength, 0, 100, "Length is out of range!\n");
}

void CSlitPropertyPage::UpdateInfos() {
    // For w = 0.1 and d = 0.2 the info reads 0.3 in the distance unit; a non-finite sum leaves it
    // empty.
    const double spacing = Value(kCtlSlitWidth) + Value(kCtlSlitDistance);
    SetInfo(kCtlSlitDistance, SlitCount() > 1 && std::isfinite(spacing)
                                  ? FormatWithUnit(kQuantityDistance, spacing)
                                  : std::string());
}

bool CSlitPropertyPage::StoreValues(MessageSink& messages) {
    auto& slit = static_cast<CWaveSlit&>(*m_pObject);
    if (!slit.SetGeometry(Position(), Value(kCtlSlitLength), SlitCount(), Value(kCtlSlitWidth),
                          Value(kCtlSlitDistance), Value(kCtlOrientation))) {
        messages.ShowMessage("Invalid slit parameter!");
        return false;
    }
    StoreCommon();
    // The texture is set only after SetGeometry has accepted the geometry.
    slit.m_nTexture = m_nTexture;
    return true;
}

std::unique_ptr<CWaveObj> CSlitPropertyPage::MakePreviewObject(CViewCore& view) const {
    auto slit = std::make_unique<CWaveSlit>();
    slit->m_pView = &view;
    if (!slit->SetGeometry(CVector2(0, 0), Value(kCtlSlitLength), SlitCount(), Value(kCtlSlitWidth),
                           Value(kCtlSlitDistance), Value(kCtlOrientation)))
        return nullptr;
    return slit;
}

double CSlitPropertyPage::PreviewFitFactor(const CViewCore& view, CSize size) const {
    return FitByLength(view, size, 2, Value(kCtlSlitLength));
}
