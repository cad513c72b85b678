#pragma once
// The complex amplitude of a solved run's field at a world point: each solution's
// finite-element field evaluated at the point (the field is the sum of Re(U e^(-2 pi i f t))).

#include "model/geometry.h"

#include <vector>

class CViewCore;
class WaveField;

/// The complex amplitude (x real, y imaginary part) of the superposed field at point
/// (metres): the sum of the solutions' amplitudes there, meaningful for a run whose sources
/// share one frequency (as every step of a frequency sweep does); pView (not owned) places the
/// point on the grid of a run without finite-element fields. (0, 0) for a run without
/// solutions or outside the field.
CVector2 AmplitudeAtPoint(const WaveField& field, CVector2 point, const CViewCore* pView);

/// One frequency of a run's field at a point: the frequency in hertz and its complex amplitude.
struct FrequencyComponent {
    double frequency = 0;
    CVector2 amplitude;
};

/// The field at point (metres) split by frequency: one component per solution that was
/// not merged into another, in source order.
std::vector<FrequencyComponent> ComponentsAtPoint(const WaveField& field, CVector2 point,
                                                  const CViewCore* pView);
