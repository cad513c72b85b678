#include "model/geometry.h"

#include <algorithm>
#include <cmath>

double CVector2::AngleBetween(const CVector2& a, const CVector2& b) {
    const double lengths = b.Length() * a.Length();
    if (lengths == 0)
        return 0;
    // Rounding can push the cosine of (anti)parallel vectors a hair beyond +-1, where arccos
    // has no value.
    const double cosine = std::clamp(Dot(a, b) / lengths, -1.0, 1.0);
    return std::acos(cosine);
}

double CTriangle::Area() const {
    return 0.5 * std::abs((P0.x - P1.x) * P2.y + (P1.x - P2.x) * P0.y + (P2.x - P0.x) * P1.y);
}

bool CTriangle::Contains(const CVector2& p) const {
    const double whole = Area();
    const double s1 = CTriangle(P0, p, P1).Area();
    const double s2 = CTriangle(P1, p, P2).Area();
    const double s3 = CTriangle(P0, p, P2).Area();
    // Strict: a degenerate triangle (area 0) contains no point at all.
    return std::abs(whole - s1 - s2 - s3) < 0.0001 * whole;
}
