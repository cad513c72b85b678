/*
 * Builds the plane wave source's General page. SourcePage holds the wave block (frequency,
 * amplitude, phase and wave colour), and this page adds the mid-point, length and orientation.
 * PageChecks bounds each field, StoreValues writes the wave and then the geometry, and the preview
 * builds a separate plane from the texts.
 */
#include "dialogs/planepage.h"

#include "objects/waveplane.h"

#include <cmath>

CPlanePropertyPage::CPlanePropertyPage(CWavePlane& plane)
    : SourcePage(plane, plane.m_dFrequency, plane.m_dAmplitude, plane.m_dPhase,
                 plane.m_nWaveColor) {
    AddPositionEdits("Mid-point, X:", "Mid-point, Y:");
    // The length field starts as the distance between the plane's two end points.
    AddValueEdit(kCtlLength, "Length:", kQuantityDistance, (plane.m_vEnd1 - plane.m_vEnd2).Length(),
                 PageReaction::Check);
    AddValueEdit(kCtlOrientation, "Orientation:", kQuantityRotation, plane.m_dAngle,
                 PageReaction::PreviewAndShow);
}

void CPlanePropertyPage::PageChecks() {
    CheckRange(kCtlPhase, -kPageAngleLimit, kPageAngleLimit, "Phase is out of range!\n");
    CheckRange(kCtlAmplitude, 0, 1000, "Amplitude is out of range!\n");
    CheckRange(kCtlLength, 0, 100, "Length is out of range!\n");
    CheckRange(kCtlOrientation, -kPageAngleLimit, kPageAngleLimit,
               "Orientation is out of range!\n");
    CheckRange(kCtlWaveLength, 0.2, 10, "Wave length is out of range!\n");
    const double f = Value(kCtlFrequency);
    if (f == 0 || !std::isfinite(f))
        Fail("Frequency is out of range!\n");
    // The wave lengths allowed, as frequencies at the wave speed.
    ShowRange(kCtlFrequency, m_dWaveSpeed / 10, m_dWaveSpeed / 0.2);
}

bool CPlanePropertyPage::StoreValues(MessageSink&) {
    auto& plane = static_cast<CWavePlane&>(*m_pObject);
    const double length = Value(kCtlLength);
    // The negated comparison refuses a NaN length as well as a negative one.
    if (!(length >= 0))
        return false;
    StoreWave(plane.m_dFrequency, plane.m_dAmplitude, plane.m_dPhase, plane.m_nWaveColor);
    // The result is the setter's; a refusal there comes after the wave has already been stored.
    return plane.SetAngleLength(Value(kCtlOrientation), length);
}

std::unique_ptr<CWaveObj> CPlanePropertyPage::MakePreviewObject(CViewCore& view) const {
    auto plane = std::make_unique<CWavePlane>();
    plane->m_pView = &view;
    // A length or orientation the setter refuses leaves the preview with no object.
    if (!plane->SetAngleLength(Value(kCtlOrientation), Value(kCtlLength)))
        return nullptr;
    plane->m_nWaveColor = m_nWaveColor;
    return plane;
}

double CPlanePropertyPage::PreviewFitFactor(const CViewCore& view, CSize size) const {
    return FitByLength(view, size, 2, Value(kCtlLength));
}
