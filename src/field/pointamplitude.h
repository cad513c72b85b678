#pragma once
// The complex amplitude of a solved run's field at a world point, read from the real field at
// two times a quarter period apart: Re(U e^(-2 pi i f t)) is Re U at t = 0 and Im U at
// t = 1 / (4 f).

#include "model/geometry.h"

#include <vector>

class CViewCore;
class CWaveExperiment;

/// The complex amplitude (x real, y imaginary part) of the superposed field of exp at point
/// (metres), with the period of the first solution's frequency; pView (not owned) converts
/// metres to field pixels. Exact for a run whose sources share one frequency (as every step of
/// a frequency sweep does); (0, 0) for a run without solutions, without a view or outside the
/// field.
CVector2 AmplitudeAtPoint(const CWaveExperiment& exp, CVector2 point, const CViewCore* pView);

/// One frequency of a run's field at a point: the frequency in hertz and its complex amplitude.
struct FrequencyComponent {
    double frequency = 0;
    CVector2 amplitude;
};

/// The field of exp at point (metres) split by frequency: one component per solution that was
/// not merged into another, in source order. Empty without a view.
std::vector<FrequencyComponent> ComponentsAtPoint(const CWaveExperiment& exp, CVector2 point,
                                                  const CViewCore* pView);
