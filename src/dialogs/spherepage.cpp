/*
 * Shows a spherical source's sector as a start and an end angle next to the shared wave block.
 * PageChecks tests the texts, StoreValues writes the wave and then the sector into the sphere, and
 * MakePreviewObject builds a fresh sphere from the same texts for drawing.
 */
#include "dialogs/spherepage.h"

#include "objects/wavesphere.h"

#include <cmath>

CSpherePropertyPage::CSpherePropertyPage(CWaveSphere& sphere)
    : SourcePage(sphere, sphere.m_dFrequency, sphere.m_dAmplitude, sphere.m_dPhase,
                 sphere.m_nWaveColor) {
    AddPositionEdits("Mid-point, X:", "Mid-point, Y:");
    // The sphere keeps a centre direction and an aperture, and the page shows its two edges
    // instead: angle 1 with aperture 0.5 gives 0.75 to 1.25.
    double start = sphere.m_dAngle - sphere.m_dAperture / 2;
    double end = sphere.m_dAngle + sphere.m_dAperture / 2;
    // The centre direction is kept in [0, two pi), so a sector across the direction 0 would
    // end beyond a full turn and fail its own check at once; a turn less is the same sector.
    if (end > kPageAngleLimit) {
        start -= kw::kCompatibleTwoPi;
        end -= kw::kCompatibleTwoPi;
    }
    AddValueEdit(kCtlStartAngle, "Start Angle:", kQuantityRotation, start,
                 PageReaction::PreviewAndShow);
    AddValueEdit(kCtlEndAngle, "End Angle:", kQuantityRotation, end, PageReaction::PreviewAndShow);
}

void CSpherePropertyPage::PageChecks() {
    CheckRange(kCtlPhase, -kPageAngleLimit, kPageAngleLimit, "Phase is out of range!\n");
    CheckRange(kCtlAmplitude, 0, 1000, "Amplitude is out of range!\n");
    CheckRange(kCtlWaveLength, 0.2, 10, "Wavelength is out of range!\n");
    // Only zero and non-finite frequencies are refused here, because the real limit is on the wave
    // length.
    const double f = Value(kCtlFrequency);
    if (f == 0 || !std::isfinite(f))
        Fail("Frequency is out of range!\n");
    // The wave lengths allowed, as frequencies at the wave speed.
    ShowRange(kCtlFrequency, m_dWaveSpeed / 10, m_dWaveSpeed / 0.2);
    CheckRange(kCtlStartAngle, -kPageAngleLimit, kPageAngleLimit, "Start angle is out of range!\n");
    CheckRange(kCtlEndAngle, -kPageAngleLimit, kPageAngleLimit, "End angle is out of range!\n");
    if (Value(kCtlEndAngle) < Value(kCtlStartAngle))
        Fail("End angle is smaller than start angle!\n");
}

bool CSpherePropertyPage::StoreValues(MessageSink&) {
    auto& sphere = static_cast<CWaveSphere&>(*m_pObject);
    StoreWave(sphere.m_dFrequency, sphere.m_dAmplitude, sphere.m_dPhase, sphere.m_nWaveColor);
    // The page's result is whatever SetSector returns for the two angles.
    return sphere.SetSector(Value(kCtlStartAngle), Value(kCtlEndAngle));
}

std::unique_ptr<CWaveObj> CSpherePropertyPage::MakePreviewObject(CViewCore& view) const {
    // The preview sphere belongs to the caller. It takes its view, its sector and its wave colour
    // from the page.
    auto sphere = std::make_unique<CWaveSphere>();
    sphere->m_pView = &view;
    sphere->SetSector(Value(kCtlStartAngle), Value(kCtlEndAngle));
    sphere->m_nWaveColor = m_nWaveColor;
    return sphere;
}

double CSpherePropertyPage::PreviewFitFactor(const CViewCore& view, CSize size) const {
    return FitByLength(view, size, 3, 0.6);
}
