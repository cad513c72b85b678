/*
 * Builds the General page of a screen from its mid-point, length and orientation, checks the
 * length and orientation ranges, and stores the geometry through the screen's SetGeometry before
 * the common values. The preview builds a fresh screen at the origin from the same edit values and
 * sizes the view by its length.
 */
#include "dialogs/screenpage.h"

#include "model/viewcore.h"
#include "objects/wavescreen.h"

CScreenPropertyPage::CScreenPropertyPage(CWaveScreen& screen) : GeneralPage(screen) {
    AddCombo(kCtlColor, "Color:", &m_nColor, PageReaction::Preview);
    AddPositionEdits("Mid-point, X:", "Mid-point, Y:");
    // The length is derived from the screen's end points: for ends at (0,0) and (3,4) the edit
    // starts at 5.
    AddValueEdit(kCtlScreenLength, "Length:", kQuantityDistance,
                 (screen.m_vEnd1 - screen.m_vEnd2).Length(), PageReaction::Check);
    AddValueEdit(kCtlOrientation, "Orientation:", kQuantityRotation, screen.m_dAngle,
                 PageReaction::PreviewAndShow);
}

void CScreenPropertyPage::PageChecks() {
    CheckRange(kCtlOrientation, -kPageAngleLimit, kPageAngleLimit,
               "Orientation is out of range!\n");
    CheckRange(kCtlScreenLength, 0, 100, "Length is out of range!\n");
}

bool CScreenPropertyPage::StoreValues(MessageSink& messages) {
    auto& screen = static_cast<CWaveScreen&>(*m_pObject);
    // All three values go through the setter together, so it can refuse a combination it does not
    // accept.
    if (!screen.SetGeometry(Position(), Value(kCtlScreenLength), Value(kCtlOrientation))) {
        messages.ShowMessage("Invalid screen parameter!");
        return false;
    }
    StoreCommon();
    return true;
}

std::unique_ptr<CWaveObj> CScreenPropertyPage::MakePreviewObject(CViewCore& view) const {
    auto screen = std::make_unique<CWaveScreen>();
    screen->m_pView = &view;
    if (!screen->SetGeometry(CVector2(0, 0), Value(kCtlScreenLength), Value(kCtlOrientation)))
        return nullptr;
    return screen;
}

double CScreenPropertyPage::PreviewFitFactor(const CViewCore& view, CSize size) const {
    return FitByLength(view, size, 2, Value(kCtlScreenLength));
}
