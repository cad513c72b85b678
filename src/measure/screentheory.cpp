/*
 * Checks whether the objects form one plane wave through one slit object towards a screen and, if
 * so, builds a SlitTheory with the geometry, wavelength and Fresnel number that pick the far-field
 * or the near-field intensity. ScreenTheory comes first; its theory then feeds IntensityAt,
 * TheoryOrders, and ScreenPosition and ScreenPoint, which map angles to metres from the screen's
 * end 1 and back. TheoryOrders gives order marks sorted by position. MoveOrdersToCurve then uses
 * FindMaxima and NearestMaximum to move each order that is not a minimum onto a peak of a sampled
 * curve.
 */
#include "measure/screentheory.h"

#include "model/waveobj.h"
#include "model/waveoblist.h"
#include "objects/radiatingsource.h"
#include "objects/waveplane.h"
#include "objects/wavescreen.h"
#include "objects/waveslit.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>

namespace {

// sin(x) / x with its limit 1 at 0.
double Sinc(double x) {
    // Below 1e-9, sin(x)/x differs from 1 by about x²/6, so returning 1 avoids 0/0 at no visible
    // cost.
    return std::abs(x) < 1e-9 ? 1.0 : std::sin(x) / x;
}

// Which law the panel shows and why.
std::string LawText(const SlitTheory& theory) {
    char text[256];
    if (theory.law == TheoryLaw::NearField)
        std::snprintf(text, sizeof text,
                      "Near field (Huygens\u2013Fresnel sum over the openings at the screen's "
                      "distance): the Fresnel number a\u00b2/(\u03bbL) is %.2f, above 1, too "
                      "close for the far-field law.",
                      theory.fresnel);
    else
        std::snprintf(text, sizeof text,
                      "Far field (Fraunhofer): the Fresnel number a\u00b2/(\u03bbL) is %.2f, "
                      "at most 1.",
                      theory.fresnel);
    return text;
}

// The points a Huygens-Fresnel sum takes across each opening: far more than a wave length
// needs for the openings the slit page allows at the wave lengths of a run.
constexpr int kPointsPerOpening = 64;

} // namespace

// along and normal are perpendicular unit vectors, so the unit direction's component along `along`
// is sin(theta). A point straight ahead on the normal gives 0.
double SlitTheory::SinAngleAt(CVector2 p) const {
    return CVector2::Dot((p - centre).Normalized(), along);
}

double SlitTheory::IntensityAt(CVector2 p) const {
    return law == TheoryLaw::NearField ? NearFieldIntensityAt(p) : FarFieldIntensityAt(p);
}

double SlitTheory::NearFieldIntensityAt(CVector2 p) const {
    if (!(wavelength > 0))
        return 0;
    // k is the wave number 2 pi / lambda.
    const double k = 2 * std::numbers::pi / wavelength;
    std::complex<double> u(0, 0);
    for (int n = 0; n < slits; ++n) {
        // The openings sit symmetrically about the centre. For 3 slits at spacing d they are at
        // -d, 0 and d; for 2 slits they are at -d/2 and d/2.
        const double middle = (n - (slits - 1) / 2.0) * spacing;
        for (int j = 0; j < kPointsPerOpening; ++j) {
            // Positions along the slit, from its centre towards `along`.
            const double s = middle - width / 2 + width * (j + 0.5) / kPointsPerOpening;
            const CVector2 ray = p - (centre + along * s);
            const double r = ray.Length();
            // A sample point that coincides with p would divide by zero, so it is skipped.
            if (!(r > 0))
                continue;
            // chi is the angle between the ray and the normal. The obliquity (1 + cos chi) / 2 is
            // 1 straight ahead and falls to 0 for a ray running back along the normal.
            const double cosChi = CVector2::Dot(ray, normal) / r;
            // The incident plane wave reaches the point s of the slit with the phase k s sin_i.
            u += std::polar((1 + cosChi) / 2 / std::sqrt(r), k * r + k * s * sinIncidence);
        }
    }
    // |u|² is unnormalised, so its scale grows with kPointsPerOpening and the number of openings;
    // callers scale it to the measurement.
    return std::norm(u);
}

double SlitTheory::FarFieldIntensityAt(CVector2 p) const {
    const double r = (p - centre).Length();
    if (!(r > 0) || !(wavelength > 0))
        return 0;
    // u = sin(theta) - sin(theta_i), so a tilted incident wave shifts the whole pattern.
    const double u = SinAngleAt(p) - sinIncidence;
    // The single-opening envelope is zero where width * u = m lambda for m other than 0.
    const double envelope = Sinc(std::numbers::pi * width * u / wavelength);
    double array = 1;
    if (slits > 1) {
        const double gamma = std::numbers::pi * spacing * u / wavelength;
        const double s = std::sin(gamma);
        // At a principal maximum sin(n gamma) / (n sin(gamma)) is +-1.
        array = std::abs(s) < 1e-9 ? 1.0 : std::sin(slits * gamma) / (slits * s);
    }
    // A cylindrical wave's intensity falls as 1 / r; relative to the screen's distance.
    const double spread = distance > 0 ? std::min(1.0, distance / r) : 1.0;
    return envelope * envelope * array * array * spread;
}

CVector2 SlitTheory::ScreenPoint(double s) const {
    return screenEnd1 + (screenEnd2 - screenEnd1).Normalized() * s;
}

bool SlitTheory::ScreenPosition(double sinTheta, double& s) const {
    // Only |sinTheta| < 1 gives a real direction; the negated test also rejects NaN.
    if (!(std::abs(sinTheta) < 1))
        return false;
    const double cosTheta = std::sqrt(1 - sinTheta * sinTheta);
    const CVector2 ray = normal * cosTheta + along * sinTheta;
    const CVector2 line = screenEnd2 - screenEnd1;
    const double length = line.Length();
    // centre + t ray = end1 + q line, solved by Cramer's rule.
    const double det = ray.x * (-line.y) - ray.y * (-line.x);
    if (std::abs(det) < 1e-12 || !(length > 0))
        return false;
    const CVector2 rhs = screenEnd1 - centre;
    const double t = (rhs.x * (-line.y) - rhs.y * (-line.x)) / det;
    const double q = (ray.x * rhs.y - ray.y * rhs.x) / det;
    // t > 0 keeps the ray going forward from the slit, and q in [0, 1] keeps the hit within the
    // screen's segment.
    if (!(t > 0) || q < 0 || q > 1)
        return false;
    s = q * length;
    return true;
}

TheoryResult ScreenTheory(const CWaveObList& objects, const CWaveScreen& screen, double waveSpeed) {
    TheoryResult result;
    const CWavePlane* plane = nullptr;
    const CWaveSlit* slit = nullptr;
    int sources = 0;
    int slitCount = 0;
    int obstacles = 0;
    for (const auto& object : objects.Objects()) {
        switch (object->GetType()) {
        case kTypePlane:
        case kTypeSphere:
            // Planes and spheres with zero amplitude are not counted, so a silent source does not
            // block the theory.
            if (const auto* source = dynamic_cast<const RadiatingSource*>(object.get());
                !source || source->m_dAmplitude == 0)
                break;
            ++sources;
            if (object->GetType() == kTypePlane)
                plane = static_cast<const CWavePlane*>(object.get());
            break;
        case kTypeSlit:
            ++slitCount;
            slit = static_cast<const CWaveSlit*>(object.get());
            break;
        case kTypeRect:
        case kTypeCircle:
        case kTypePolygon:
            ++obstacles;
            break;
        default:
            break;
        }
    }
    // A plane wave plus a radiating sphere gives sources = 2 and is refused.
    if (sources != 1 || !plane) {
        result.message = "The theory needs one plane wave as the only source.";
        return result;
    }
    if (slitCount != 1 || obstacles != 0) {
        result.message = "The theory needs one slit and no other obstacle.";
        return result;
    }

    SlitTheory& theory = result.theory;
    const CVector2 barrier = slit->m_vEnd1 - slit->m_vEnd2;
    theory.along = barrier.Normalized();
    theory.centre = (slit->m_vEnd1 + slit->m_vEnd2) / 2;
    // A slit count below 1 is treated as one opening.
    theory.slits = std::max(1, slit->m_nSlits);
    theory.width = slit->m_dSlitWidth;
    // Centre-to-centre spacing is width plus gap: a width of 1 mm and a gap of 2 mm give 3 mm.
    // With 3 such slits the aperture is 2·3 + 1 = 7 mm.
    theory.spacing = theory.slits > 1 ? slit->m_dSlitWidth + slit->m_dSlitDistance : 0;
    theory.aperture = (theory.slits - 1) * theory.spacing + theory.width;
    theory.screenEnd1 = screen.m_vEnd1;
    theory.screenEnd2 = screen.m_vEnd2;

    // The normal points to the screen's side; the screen must lie wholly on it.
    CVector2 normal(-theory.along.y, theory.along.x);
    const double side1 = CVector2::Dot(screen.m_vEnd1 - theory.centre, normal);
    const double side2 = CVector2::Dot(screen.m_vEnd2 - theory.centre, normal);
    if (side1 < 0 && side2 < 0)
        normal = -normal;
    // near is the closer end's distance. It must be positive, so a screen that touches or crosses
    // the slit's line is refused.
    const double near = std::min(CVector2::Dot(screen.m_vEnd1 - theory.centre, normal),
                                 CVector2::Dot(screen.m_vEnd2 - theory.centre, normal));
    if (!(theory.along.LengthSquared() > 0) || !(near > 0)) {
        result.message = "The screen must lie wholly on one side of the slit.";
        return result;
    }
    theory.normal = normal;

    const CVector2 along = plane->m_vEnd1 - plane->m_vEnd2;
    // The plane wave travels to the right of the walk from its end 2 to its end 1, the same rule
    // CollectSources uses.
    const CVector2 direction = CVector2(along.y, -along.x).Normalized();
    const double towards = CVector2::Dot(direction, normal);
    const double planeSide = CVector2::Dot(plane->m_vPos - theory.centre, normal);
    // The wave must head towards the screen's side, and the plane source must sit on the opposite
    // side of the slit.
    if (!(towards > 0) || !(planeSide < 0)) {
        result.message = "The plane wave must come to the slit from the side away from the "
                         "screen.";
        return result;
    }
    // The sign follows `along`, matching SinAngleAt, so sinTheta - sinIncidence compares like with
    // like.
    theory.sinIncidence = CVector2::Dot(direction, theory.along);

    if (!(waveSpeed > 0) || !(plane->m_dFrequency > 0)) {
        result.message = "The theory needs a wave length.";
        return result;
    }
    theory.wavelength = waveSpeed / plane->m_dFrequency;

    // L: from the slit's centre to the screen's line.
    const CVector2 line = screen.m_vEnd2 - screen.m_vEnd1;
    // The distance is measured perpendicular to the screen's infinite line, from the cross product
    // with its unit vector. A screen of zero length falls back to the distance to its single
    // point.
    if (line.LengthSquared() > 0) {
        const CVector2 unit = line.Normalized();
        const CVector2 rel = theory.centre - screen.m_vEnd1;
        theory.distance = std::abs(rel.x * unit.y - rel.y * unit.x);
    } else {
        theory.distance = (screen.m_vEnd1 - theory.centre).Length();
    }
    // For example, a = 7 mm, lambda = 1 mm and L = 0.1 m give 49e-6 / 1e-4 = 0.49, so the far
    // field is used.
    theory.fresnel =
        theory.aperture * theory.aperture / (theory.wavelength * std::max(theory.distance, 1e-12));
    theory.law = theory.fresnel > kFresnelLimit ? TheoryLaw::NearField : TheoryLaw::FarField;
    result.lawText = LawText(theory);
    result.ok = true;
    return result;
}

std::vector<OrderMark> TheoryOrders(const SlitTheory& theory) {
    std::vector<OrderMark> marks;
    // One opening marks the central maximum and the minima a (sin(theta) - sin(theta_i)) = m
    // lambda; several openings mark principal maxima at pitch d.
    const bool single = theory.slits <= 1;
    const double pitch = single ? theory.width : theory.spacing;
    if (!(pitch > 0) || !(theory.wavelength > 0))
        return marks;
    // This makes |m lambda / pitch| exceed 2 at both ends, so every sinTheta in (-1, 1) is reached
    // for any sinIncidence. With pitch 3 mm and lambda 1 mm, m runs from -7 to 7.
    const int highest = static_cast<int>(std::floor(2 * pitch / theory.wavelength)) + 1;
    for (int m = -highest; m <= highest; ++m) {
        const double sinTheta = theory.sinIncidence + m * theory.wavelength / pitch;
        double s = 0;
        if (!theory.ScreenPosition(sinTheta, s))
            continue;
        marks.push_back({m, sinTheta, s, single && m != 0});
    }
    // Sorting by position makes neighbouring entries neighbouring orders on the screen, which
    // MoveOrdersToCurve relies on for its tolerances.
    std::sort(marks.begin(), marks.end(),
              [](const OrderMark& a, const OrderMark& b) { return a.position < b.position; });
    return marks;
}

void MoveOrdersToCurve(const SlitTheory& theory, std::vector<OrderMark>& orders,
                       std::span<const double> positions, std::span<const double> curve) {
    const std::vector<CurveMaximum> maxima = FindMaxima(positions, curve, 0.01);
    for (std::size_t k = 0; k < orders.size(); ++k) {
        OrderMark& mark = orders[k];
        // Minima are left at their predicted places; only maxima move.
        if (mark.minimum)
            continue;
        // Each order may move at most halfway to either neighbour, so two orders never claim the
        // same peak from opposite sides. A lone order has no limit.
        double tolerance = HUGE_VAL;
        if (k > 0)
            tolerance = std::min(tolerance, (mark.position - orders[k - 1].position) / 2);
        if (k + 1 < orders.size())
            tolerance = std::min(tolerance, (orders[k + 1].position - mark.position) / 2);
        if (const CurveMaximum* found = NearestMaximum(maxima, mark.position, tolerance)) {
            mark.position = found->position;
            // The angle is recomputed from the screen point actually reached, not from the order
            // formula.
            mark.sinAngle = theory.SinAngleAt(theory.ScreenPoint(found->position));
        }
    }
}

std::vector<CurveMaximum> FindMaxima(std::span<const double> positions,
                                     std::span<const double> values, double fraction) {
    std::vector<CurveMaximum> maxima;
    const std::size_t n = std::min(positions.size(), values.size());
    if (n < 3)
        return maxima;
    // Non-finite samples are ignored. A curve with no positive value yields no maxima.
    double largest = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (std::isfinite(values[i]))
            largest = std::max(largest, values[i]);
    if (!(largest > 0))
        return maxima;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double a = values[i - 1];
        const double b = values[i];
        const double c = values[i + 1];
        // b must exceed its left neighbour strictly, so a flat top reports only its first sample.
        if (!(b > a && b >= c && b >= fraction * largest))
            continue;
        // The vertex of the parabola through the three samples (evenly spaced).
        const double denominator = a - 2 * b + c;
        // The vertex offset is in sample steps. For a = 1, b = 3, c = 2 it is 1/6 towards c, and
        // the refined value is 3 + 1/24.
        double offset = denominator < 0 ? 0.5 * (a - c) / denominator : 0;
        // Clamping keeps the refined position within half a step of the sample.
        offset = std::clamp(offset, -0.5, 0.5);
        // The step is taken on the side where the vertex lies, which handles uneven spacing one
        // interval at a time.
        const double step =
            offset >= 0 ? positions[i + 1] - positions[i] : positions[i] - positions[i - 1];
        maxima.push_back({positions[i] + offset * step, b - 0.25 * (a - c) * offset});
    }
    return maxima;
}

const CurveMaximum* NearestMaximum(const std::vector<CurveMaximum>& maxima, double position,
                                   double tolerance) {
    const CurveMaximum* nearest = nullptr;
    for (const CurveMaximum& maximum : maxima) {
        const double distance = std::abs(maximum.position - position);
        // Strict < means that on a tie the earlier maximum in the list wins.
        if (distance <= tolerance &&
            (!nearest || distance < std::abs(nearest->position - position)))
            nearest = &maximum;
    }
    // Points into maxima, so it is only usable while that vector lives unchanged.
    return nearest;
}
