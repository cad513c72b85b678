#pragma once
// Pixel geometry of the classic drawing calls, shared by the image canvas and the field's own
// contour drawing so that both put a line or an ellipse on exactly the same pixels.

#include "model/geometry.h"

#include <utility>

/// A one-pixel line from `from` towards `to` with the end pixel left out (so that a chain of
/// lines draws every joint once). It steps along its major axis; at step n the minor
/// coordinate is offset by n * minor / major rounded to nearest, halves away from the start.
class LineRaster {
public:
    LineRaster(CPoint from, CPoint to);

    /// The number of pixels (the larger of |dx| and |dy|; 0 for a line of no length).
    long long Steps() const { return m_steps; }
    /// The pixel of step n, 0 <= n < Steps().
    CPoint PixelAt(long long n) const;
    /// The steps [first, last) whose pixels lie in clip (right and bottom edges excluded).
    std::pair<long long, long long> StepsInside(const CRect& clip) const;

private:
    long long MinorOffset(long long n) const;

    CPoint m_from;
    bool m_xMajor = true;
    long long m_major = 0; // |d| along the major axis
    long long m_minor = 0; // |d| along the minor axis
    int m_majorSign = 0;
    int m_minorSign = 0;
    long long m_steps = 0;
};

/// The pixels of the ellipse inscribed in a rectangle whose right and bottom edges are
/// excluded: pixel (x, y) belongs to it when its centre lies inside or on the ellipse through
/// the rectangle's edges.
class EllipseRaster {
public:
    explicit EllipseRaster(const CRect& rect);

    /// Is the ellipse empty (a rectangle without width or height)?
    bool Empty() const { return m_empty; }
    /// The inclusive column span [left, right] of row y; false when the row holds none.
    bool Span(int y, int& left, int& right) const;
    /// The columns of row y that are interior (all four neighbours inside): [left, right],
    /// false when none. The row's other pixels form the outline.
    bool InteriorSpan(int y, int& left, int& right) const;
    /// The angle (radians, counter-clockwise on screen from 3 o'clock) of the direction from
    /// the ellipse's centre to the centre of pixel (x, y), or to the point p itself.
    double PixelAngle(int x, int y) const;
    double PointAngle(CPoint p) const;
    /// Where the ray from the centre at a screen angle meets the ellipse, rounded to pixels.
    CPoint PointAtAngle(double angle) const;
    /// The centre pixel: ((left + right) / 2, (top + bottom) / 2).
    CPoint Centre() const { return {static_cast<int>(m_sumX / 2), static_cast<int>(m_sumY / 2)}; }
    int Top() const { return m_rect.top; }
    int Bottom() const { return m_rect.bottom; }

private:
    CRect m_rect;
    bool m_empty = true;
    long long m_sumX = 0; // left + right: twice the centre
    long long m_sumY = 0;
    long long m_a = 0; // width: twice the horizontal radius
    long long m_b = 0; // height
};
