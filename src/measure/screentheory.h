#pragma once
// The theory of a screen behind a slit: which slit geometry stands in front of the screen, the
// intensity it predicts along the screen (the far-field (Fraunhofer) law where it holds, the
// Huygens-Fresnel sum over the openings at the screen's actual distance where the screen is too
// close for it), the orders d sin(theta) = m lambda, and the maxima of a measured intensity.
// No toolkit.

#include "model/geometry.h"

#include <span>
#include <string>
#include <vector>

class CWaveObList;
class CWaveScreen;

/// The Fresnel number a^2 / (lambda L) above which the far-field law does not hold.
constexpr double kFresnelLimit = 1.0;

/// The law a theory curve follows.
enum class TheoryLaw {
    FarField,  ///< Fraunhofer: sinc^2 of the opening times the n-slit factor
    NearField, ///< Huygens-Fresnel: the sum of the openings' secondary waves at the point
};

/// A plane wave through a slit object towards a screen, in world metres.
struct SlitTheory {
    int slits = 1;           ///< n openings
    double width = 0;        ///< a: the width of one opening
    double spacing = 0;      ///< d: centre to centre of neighbouring openings (0 for one)
    double aperture = 0;     ///< the whole opening: (n - 1) d + a
    double wavelength = 0;   ///< lambda = c / f
    double sinIncidence = 0; ///< sin of the plane wave's angle to the slit's normal
    double distance = 0;     ///< L: from the slit's centre to the screen's line
    double fresnel = 0;      ///< a^2 / (lambda L) with a the whole opening
    CVector2 centre;         ///< the slit's midpoint
    CVector2 normal;         ///< unit, from the slit towards the screen
    CVector2 along;          ///< unit, along the slit (from its end 2 to its end 1)
    CVector2 screenEnd1;     ///< sample 0 of the screen
    CVector2 screenEnd2;
    /// The far-field law where the Fresnel number is at most kFresnelLimit, else the near field.
    TheoryLaw law = TheoryLaw::FarField;

    friend bool operator==(const SlitTheory&, const SlitTheory&) = default;

    /// sin(theta) of the direction from the slit's centre to point p (theta from the normal,
    /// positive towards `along`).
    double SinAngleAt(CVector2 p) const;
    /// The intensity at point p by the theory's law (relative; scaled to the measurement).
    double IntensityAt(CVector2 p) const;
    /// The far-field intensity at point p relative to the principal maximum at the same
    /// distance: sinc^2 of the opening times the n-slit factor, falling as 1 / r in the plane.
    double FarFieldIntensityAt(CVector2 p) const;
    /// The near-field intensity at point p: the Huygens-Fresnel sum over the openings, each
    /// point of an opening a secondary source in phase with the incident plane wave, radiating
    /// the cylindrical wave e^(i k r) / sqrt(r) with the obliquity (1 + cos chi) / 2 towards p.
    double NearFieldIntensityAt(CVector2 p) const;
    /// The point of the screen's line at distance s from end 1 (metres).
    CVector2 ScreenPoint(double s) const;
    /// The distance from end 1 where the screen meets the ray from the slit's centre at
    /// sin(theta) = sinTheta; false when the ray misses the screen.
    bool ScreenPosition(double sinTheta, double& s) const;
};

/// What the screen's theory is: the geometry, or why there is none.
struct TheoryResult {
    bool ok = false;
    std::string message; ///< why the overlay is refused (empty when ok)
    SlitTheory theory;
    /// Which law the curve follows and why, for the panel (empty when refused).
    std::string lawText;
};

/// The theory for screen among objects at wave speed c (m/s): one plane wave as the only
/// source, one slit object, the wave coming to the slit from the side away from the screen.
/// Refused with a message otherwise. A screen too close for the far field (Fresnel number
/// above kFresnelLimit) gets the near-field law.
TheoryResult ScreenTheory(const CWaveObList& objects, const CWaveScreen& screen, double waveSpeed);

/// A predicted order on the screen: m, its angle and its distance from the screen's end 1.
struct OrderMark {
    int order = 0;
    double sinAngle = 0;
    double position = 0;  ///< metres from end 1
    bool minimum = false; ///< a single slit's minimum a sin(theta) = m lambda
};

/// The orders that reach the screen: the maxima d (sin(theta) - sin(theta_i)) = m lambda of
/// several openings, or the central maximum and the minima a (...) = m lambda of one.
std::vector<OrderMark> TheoryOrders(const SlitTheory& theory);

/// Near field: moves each maximum order to the nearest maximum of the theory's curve (sampled
/// at ascending positions along the screen) within half the distance to its neighbouring
/// orders, where the orders of the near field really lie. Orders without one stay.
void MoveOrdersToCurve(const SlitTheory& theory, std::vector<OrderMark>& orders,
                       std::span<const double> positions, std::span<const double> curve);

/// A maximum of a sampled curve: its position (refined by a parabola through the three
/// samples about it) and its value.
struct CurveMaximum {
    double position = 0;
    double value = 0;
};

/// The local maxima of values sampled at ascending positions that reach at least `fraction`
/// of the largest value; the end samples are not maxima.
std::vector<CurveMaximum> FindMaxima(std::span<const double> positions,
                                     std::span<const double> values, double fraction = 0.05);

/// The measured maximum nearest to a predicted position within tolerance metres, or null.
const CurveMaximum* NearestMaximum(const std::vector<CurveMaximum>& maxima, double position,
                                   double tolerance);
