#include "field/pointamplitude.h"

#include "field/wavefield.h"
#include "model/viewcore.h"

#include <complex>

// Adds up the complex amplitudes of every frequency at the point, including frequency 0, and
// returns (real, imaginary).
CVector2 AmplitudeAtPoint(const WaveField& field, CVector2 point, const CViewCore* pView) {
    std::complex<double> sum(0, 0);
    for (const auto& [frequency, amplitude] : field.AmplitudesAt(point.x, point.y, pView))
        sum += amplitude;
    return CVector2(sum.real(), sum.imag());
}

std::vector<FrequencyComponent> ComponentsAtPoint(const WaveField& field, CVector2 point,
                                                  const CViewCore* pView) {
    std::vector<FrequencyComponent> components;
    // Lists each non-zero frequency on its own; the frequency-0 term appears only in
    // AmplitudeAtPoint's sum.
    for (const auto& [frequency, amplitude] : field.AmplitudesAt(point.x, point.y, pView))
        if (frequency != 0)
            components.push_back({frequency, CVector2(amplitude.real(), amplitude.imag())});
    return components;
}
