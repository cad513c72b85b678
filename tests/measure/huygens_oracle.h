#pragma once
// The tests' own Huygens-Fresnel sum behind a slit, written apart from the program's theory so
// that the two can be held against each other.

#include "measure/screentheory.h"

#include <cmath>
#include <complex>
#include <numbers>

/// The intensity at p behind the openings of t at a finite distance: the Huygens-Fresnel sum
/// of the plane's secondary sources across each opening (in phase with the incident wave),
/// each a cylindrical wave e^(i k r) / sqrt(r) with the obliquity (1 + cos chi) / 2, taken at
/// perOpening points of each opening.
inline double HuygensIntensity(const SlitTheory& t, CVector2 p, int perOpening = 64) {
    const double k = 2 * std::numbers::pi / t.wavelength;
    std::complex<double> u(0, 0);
    for (int n = 0; n < t.slits; ++n) {
        const double middle = (n - (t.slits - 1) / 2.0) * t.spacing;
        for (int j = 0; j < perOpening; ++j) {
            const double s = middle - t.width / 2 + t.width * (j + 0.5) / perOpening;
            const CVector2 ray = p - (t.centre + t.along * s);
            const double r = ray.Length();
            const double cosChi = (ray.x * t.normal.x + ray.y * t.normal.y) / r;
            u += std::polar((1 + cosChi) / 2 / std::sqrt(r), k * r + k * s * t.sinIncidence);
        }
    }
    return std::norm(u);
}
