#pragma once
// Pixel geometry of a classic one-pixel line, for the field's own contour drawing into its
// contour picture.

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
