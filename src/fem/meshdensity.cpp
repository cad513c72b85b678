#include "fem/meshdensity.h"

#include <algorithm>
#include <cmath>

namespace fem {

int AccuracyLevel(int budget, double outerBorderSpacing) {
    if (budget <= 4500) {
        return 1;
    }
    if (outerBorderSpacing > 0 && outerBorderSpacing < 0.115) {
        return 3;
    }
    return 2;
}

MeshDensity ChooseMeshDensity(int level, double wavelengthsAcross) {
    // Elements per wavelength on the default Workbench (a diagonal of 11 wavelengths of 0.5 m),
    // tuned so that the sampled field of a point source stays within 8 %, 3 % and 1.5 % of the
    // exact one at levels 1, 2 and 3.
    constexpr double kBase[4] = {0, 2.2, 2.75, 3.5};
    constexpr double kReferenceWavelengths = 11;
    MeshDensity density;
    density.level = std::clamp(level, 1, 3);
    const double pollution =
        std::pow(std::max(wavelengthsAcross, 1.0) / kReferenceWavelengths, 0.125);
    density.elementsPerWavelength = kBase[density.level] * std::clamp(pollution, 0.7, 2.0);
    return density;
}

} // namespace fem
