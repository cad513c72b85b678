#pragma once
// A Cartesian perfectly matched layer: a frame of thickness T around the outer border in which
// the coordinates are stretched into the complex plane, x~ = x + (i / k) * integral of sigma,
// with sigma = sigmaMax * (d / T)^2 growing from 0 at the border (d the depth into the layer).
// For the time convention Re(u e^(-i omega t)) an outgoing wave e^(i k x) becomes
// e^(i k x) * exp(-integral of sigma) there: it enters without reflection at any angle and dies
// out before it meets the layer's outer edge (u = 0). The Helmholtz equation in the layer reads
// d/dx((sy / sx) du/dx) + d/dy((sx / sy) du/dy) + c sx sy u = 0 with s = 1 + i sigma / k.

#include "fem/pslg.h"
#include "fem/script/script_host.h"

#include <utility>

namespace fem {

/// The layer around a rectangle; sigmaMax in 1/m, thickness in m, wavenumber in 1/m.
struct PmlLayer {
    Rect inner;
    double thickness = 0;
    double wavenumber = 1;
    double sigmaMax = 0;

    /// The stretch factors (sx, sy) at p; (1, 1) inside the inner rectangle.
    std::pair<Complex, Complex> Stretch(Point p) const;
    /// True when p lies in the layer (outside the inner rectangle).
    bool InLayer(Point p) const { return !inner.Contains(p); }
    /// The layer whose round-trip reflection at normal incidence is exp(-2 sigmaMax T / 3) =
    /// reflection (for the continuous problem).
    static PmlLayer ForReflection(Rect inner, double thickness, double wavenumber,
                                  double reflection);
};

} // namespace fem
