/*
 * Evaluates the layer's complex coordinate stretch point by point, and builds a layer from a
 * target reflection.
 */
#include "fem/pml.h"

#include <algorithm>
#include <cmath>

namespace fem {

std::pair<Complex, Complex> PmlLayer::Stretch(Point p) const {
    // Gives the depth beyond the inner rectangle on each axis, which is zero inside. The ratio is
    // clamped at 1, so points past the outer edge get the full sigmaMax.
    const double dx = std::max({inner.x0 - p.x, p.x - inner.x1, 0.0});
    const double dy = std::max({inner.y0 - p.y, p.y - inner.y1, 0.0});
    const double rx = std::min(dx / thickness, 1.0);
    const double ry = std::min(dy / thickness, 1.0);
    return {Complex(1.0, sigmaMax * rx * rx / wavenumber),
            Complex(1.0, sigmaMax * ry * ry / wavenumber)};
}

PmlLayer PmlLayer::ForReflection(Rect inner, double thickness, double wavenumber,
                                 double reflection) {
    PmlLayer layer;
    layer.inner = inner;
    layer.thickness = thickness;
    layer.wavenumber = wavenumber;
    // The integral of sigmaMax (d / T)^2 over the layer is sigmaMax T / 3, and solving exp(-2
    // sigmaMax T / 3) = reflection gives this. E.g. reflection 1e-6 and T = 1 give about 20.7.
    layer.sigmaMax = 3 * std::log(1 / reflection) / (2 * thickness);
    return layer;
}

} // namespace fem
