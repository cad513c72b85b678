/*
 * Builds the observer's General page. The constructor lays out the colour, position, velocity and
 * orientation fields from the observer's values, and PageChecks bounds orientation and velocity.
 * StoreValues writes the edited values back, and the preview methods build a separate observer
 * from the current texts.
 */
#include "dialogs/observerpage.h"

#include "objects/waveobserver.h"

CObserverPropertyPage::CObserverPropertyPage(CWaveObserver& observer) : GeneralPage(observer) {
    AddCombo(kCtlColor, "Color:", &m_nColor, PageReaction::Preview);
    AddPositionEdits("Position, X :", "Position, Y:");
    AddValueEdit(kCtlVelocity, "Velocity:", kQuantitySpeed, observer.m_dVelocity,
                 PageReaction::PreviewAndShow);
    AddValueEdit(kCtlOrientation, "Orientation:", kQuantityRotation, observer.m_dAngle,
                 PageReaction::PreviewAndShow);
}

void CObserverPropertyPage::PageChecks() {
    CheckRange(kCtlOrientation, -kPageAngleLimit, kPageAngleLimit,
               "Orientation is out of range!\n");
    // Velocity may not be negative; its upper bound is the observer class's own maximum.
    CheckRange(kCtlVelocity, 0, CWaveObserver::kMaxVelocity, "Velocity is out of range!\n");
}

bool CObserverPropertyPage::StoreValues(MessageSink&) {
    auto& observer = static_cast<CWaveObserver&>(*m_pObject);
    observer.SetPosAngle(Position(), Value(kCtlOrientation));
    observer.m_dVelocity = Value(kCtlVelocity);
    StoreCommon();
    return true;
}

std::unique_ptr<CWaveObj> CObserverPropertyPage::MakePreviewObject(CViewCore& view) const {
    // The preview is a new observer, so changing it leaves the edited observer as it was until
    // StoreValues runs.
    auto observer = std::make_unique<CWaveObserver>();
    observer->m_pView = &view;
    observer->SetPosAngle(Position(), Value(kCtlOrientation));
    observer->m_dVelocity = Value(kCtlVelocity);
    return observer;
}

double CObserverPropertyPage::PreviewFitFactor(const CViewCore& view, CSize size) const {
    // The length passed is ten times the velocity: a velocity of 2 gives 20.
    return FitByLength(view, size, 3, 10 * Value(kCtlVelocity));
}
