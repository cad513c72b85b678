#include "dialogs/spherepage.h"

#include "objects/wavesphere.h"

CSpherePropertyPage::CSpherePropertyPage(CWaveSphere& sphere)
    : SourcePage(sphere, sphere.m_dFrequency, sphere.m_dAmplitude, sphere.m_dPhase,
                 sphere.m_nWaveColor) {
    AddPositionEdits("Mid-point, X:", "Mid-point, Y:");
    AddValueEdit(kCtlStartAngle, "Start Angle:", kQuantityRotation,
                 sphere.m_dAngle - sphere.m_dAperture / 2, PageReaction::PreviewAndShow);
    AddValueEdit(kCtlEndAngle, "End Angle:", kQuantityRotation,
                 sphere.m_dAngle + sphere.m_dAperture / 2, PageReaction::PreviewAndShow);
}

void CSpherePropertyPage::PageChecks() {
    CheckRange(kCtlPhase, -kPageAngleLimit, kPageAngleLimit, "Phase is out of range!\n");
    CheckRange(kCtlAmplitude, 0, 1000, "Amplitude is out of range!\n");
    CheckRange(kCtlWaveLength, 0.2, 10, "Wavelength is out of range!\n");
    const double f = Value(kCtlFrequency);
    if (f == 0 || f != f)
        Fail("Frequency is out of range!\n");
    CheckRange(kCtlStartAngle, -kPageAngleLimit, kPageAngleLimit, "Start angle is out of range!\n");
    CheckRange(kCtlEndAngle, -kPageAngleLimit, kPageAngleLimit, "End angle is out of range!\n");
    if (Value(kCtlEndAngle) < Value(kCtlStartAngle))
        Fail("End angle is smaller than start angle!\n");
}

bool CSpherePropertyPage::ApplyToObject(MessageSink&) {
    auto& sphere = static_cast<CWaveSphere&>(*m_pObject);
    StoreWave(sphere.m_dFrequency, sphere.m_dAmplitude, sphere.m_dPhase, sphere.m_nWaveColor);
    return sphere.SetSector(Value(kCtlStartAngle), Value(kCtlEndAngle));
}

std::unique_ptr<CWaveObj> CSpherePropertyPage::MakePreviewObject(CViewCore& view) const {
    auto sphere = std::make_unique<CWaveSphere>();
    sphere->m_pView = &view;
    sphere->SetSector(Value(kCtlStartAngle), Value(kCtlEndAngle));
    sphere->m_nWaveColor = m_nWaveColor;
    return sphere;
}

double CSpherePropertyPage::PreviewFitFactor(const CViewCore& view, CSize size) const {
    return FitByLength(view, size, 3, 0.6);
}
