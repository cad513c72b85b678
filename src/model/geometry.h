#pragma once
// Value types of the Workbench geometry: world vectors and triangles (metres, y up) and the
// integer device types (logical pixels, y down) with the exclusive right/bottom edge rule.

#include <algorithm>
#include <cmath>
#include <cstdint>

/// The shortened pi (3.1415926535) and its parts, kept short for compatibility: angles are
/// normalised, snapped, compared and converted with them, the solver scripts and the run's time
/// factors are computed with them, so the bytes of saved files and scripts depend on these
/// exact values. The full-precision constants are in base/numbers.h.
namespace kw {
inline constexpr double kCompatibleTwoPi = 6.283185307;
inline constexpr double kCompatiblePi = 3.1415926535;
inline constexpr double kCompatibleHalfPi = 1.57079632675;
inline constexpr double kCompatibleQuarterPi = 0.785398163375;
/// Arrow heads: 0.5235987755833333.
inline constexpr double kCompatibleSixthPi = kCompatiblePi / 6;
/// Degrees per radian with the shortened pi.
inline constexpr double kDegreesPerRadian = 180 / kCompatiblePi;
} // namespace kw

/// Device offset in logical pixels.
struct CSize {
    int cx = 0;
    int cy = 0;
    constexpr CSize() = default;
    constexpr CSize(int x, int y) : cx(x), cy(y) {}
    friend constexpr bool operator==(const CSize&, const CSize&) = default;
    /// Squared length in integers.
    constexpr long long LengthSquared() const {
        return static_cast<long long>(cx) * cx + static_cast<long long>(cy) * cy;
    }
    /// Length truncated towards zero.
    int Length() const { return static_cast<int>(std::sqrt(static_cast<double>(LengthSquared()))); }
};

/// Device point in logical pixels, y down.
struct CPoint {
    int x = 0;
    int y = 0;
    constexpr CPoint() = default;
    constexpr CPoint(int px, int py) : x(px), y(py) {}
    friend constexpr bool operator==(const CPoint&, const CPoint&) = default;
    constexpr CPoint operator+(const CSize& s) const { return {x + s.cx, y + s.cy}; }
    constexpr CPoint operator-(const CSize& s) const { return {x - s.cx, y - s.cy}; }
    constexpr CSize operator-(const CPoint& p) const { return {x - p.x, y - p.y}; }
    constexpr CPoint operator+(const CPoint& p) const { return {x + p.x, y + p.y}; }
    constexpr long long LengthSquared() const { return CSize(x, y).LengthSquared(); }
    int Length() const { return CSize(x, y).Length(); }
};

/// Device rectangle; the right and bottom edges are outside it.
struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    constexpr CRect() = default;
    constexpr CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    constexpr CRect(CPoint topLeft, CPoint bottomRight)
        : left(topLeft.x), top(topLeft.y), right(bottomRight.x), bottom(bottomRight.y) {}
    friend constexpr bool operator==(const CRect&, const CRect&) = default;

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr CSize Size() const { return {Width(), Height()}; }
    constexpr CPoint TopLeft() const { return {left, top}; }
    constexpr CPoint BottomRight() const { return {right, bottom}; }
    constexpr CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
    /// Empty when it has no width or no height (also when not normalised).
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    /// Left and top edges inside, right and bottom edges outside.
    constexpr bool PtInRect(CPoint p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    /// Swaps the edges so that left <= right and top <= bottom.
    constexpr void NormalizeRect() {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    constexpr void OffsetRect(CSize d) {
        left += d.cx;
        right += d.cx;
        top += d.cy;
        bottom += d.cy;
    }
    constexpr void InflateRect(int dx, int dy) {
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
    }
    /// The intersection of a and b; returns false (and sets this to empty) when it is empty.
    constexpr bool IntersectRect(const CRect& a, const CRect& b) {
        CRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom));
        if (a.IsRectEmpty() || b.IsRectEmpty() || r.IsRectEmpty()) {
            *this = CRect();
            return false;
        }
        *this = r;
        return true;
    }
};

/// Two doubles: a world point or direction (metres, y up), or a complex number (x real part,
/// y imaginary part).
struct CVector2 {
    double x = 0;
    double y = 0;
    constexpr CVector2() = default;
    constexpr CVector2(double vx, double vy) : x(vx), y(vy) {}
    constexpr explicit CVector2(CPoint p) : x(p.x), y(p.y) {}
    friend constexpr bool operator==(const CVector2&, const CVector2&) = default;

    constexpr CVector2 operator+(const CVector2& v) const { return {x + v.x, y + v.y}; }
    constexpr CVector2 operator-(const CVector2& v) const { return {x - v.x, y - v.y}; }
    constexpr CVector2 operator-() const { return {-x, -y}; }
    constexpr CVector2& operator+=(const CVector2& v) {
        x += v.x;
        y += v.y;
        return *this;
    }
    constexpr CVector2& operator-=(const CVector2& v) {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    friend constexpr CVector2 operator*(double s, const CVector2& v) { return {s * v.x, s * v.y}; }
    friend constexpr CVector2 operator*(const CVector2& v, double s) { return {s * v.x, s * v.y}; }
    constexpr CVector2 operator/(double s) const { return {x / s, y / s}; }

    /// Counter-clockwise rotation in the y-up world by angle radians.
    CVector2 Rotate(double angle) const {
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        return {x * c - y * s, x * s + y * c};
    }
    constexpr double LengthSquared() const { return x * x + y * y; }
    double Length() const { return std::sqrt(LengthSquared()); }
    /// The unit vector, or (0, 0) for the zero vector.
    CVector2 Normalized() const {
        const double len = Length();
        return len != 0 ? CVector2(x / len, y / len) : CVector2();
    }
    static constexpr double Dot(const CVector2& a, const CVector2& b) {
        return a.x * b.x + a.y * b.y;
    }
    static constexpr double Cross(const CVector2& a, const CVector2& b) {
        return a.x * b.y - a.y * b.x;
    }
    /// Angle in [0, pi] between a and b; 0 when either has length 0.
    static double AngleBetween(const CVector2& a, const CVector2& b);
};

/// Three world corners P0, P1, P2.
struct CTriangle {
    CVector2 P0, P1, P2;
    constexpr CTriangle() = default;
    constexpr CTriangle(CVector2 a, CVector2 b, CVector2 c) : P0(a), P1(b), P2(c) {}
    constexpr CTriangle(CPoint a, CPoint b, CPoint c) : P0(a), P1(b), P2(c) {}
    /// Unsigned area.
    double Area() const;
    /// Inside (edges included within a relative 1e-4 of the area); a degenerate triangle
    /// contains no point.
    bool Contains(const CVector2& p) const;
    bool Contains(CPoint p) const { return Contains(CVector2(p)); }
    CVector2 Centroid() const { return (P0 + P1 + P2) * 0.3333333333333333; }
};
