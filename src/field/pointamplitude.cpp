#include "field/pointamplitude.h"

#include "field/experiment.h"
#include "field/solution.h"
#include "model/viewcore.h"

CVector2 AmplitudeAtPoint(const CWaveExperiment& exp, CVector2 point, const CViewCore* pView) {
    if (!pView || exp.GetSize() == 0 || !(exp.GetAt(0)->m_dFrequency != 0))
        return CVector2(0, 0);
    const double quarterPeriod = 0.25 / exp.GetAt(0)->m_dFrequency;
    return CVector2(exp.ValueAt(point.x, point.y, pView, 0.0),
                    exp.ValueAt(point.x, point.y, pView, quarterPeriod));
}

std::vector<FrequencyComponent> ComponentsAtPoint(const CWaveExperiment& exp, CVector2 point,
                                                  const CViewCore* pView) {
    std::vector<FrequencyComponent> components;
    if (!pView)
        return components;
    const int px = pView->MetresToPixels(point.x);
    const int py = pView->MetresToPixels(point.y);
    for (int i = 0; i < exp.GetSize(); ++i) {
        const Solution& solution = *exp.GetAt(i);
        if (solution.m_bMerged || !(solution.m_dFrequency != 0))
            continue;
        const double quarterPeriod = 0.25 / solution.m_dFrequency;
        components.push_back(
            {solution.m_dFrequency,
             CVector2(solution.ValueAt(px, py, 0.0), solution.ValueAt(px, py, quarterPeriod))});
    }
    return components;
}
