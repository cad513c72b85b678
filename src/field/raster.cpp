/*
 * LineRaster turns a line into the pixels of a one-pixel trace. The constructor reduces the line
 * to a major axis (the longer one) and a minor axis, each with a length and a sign. PixelAt moves
 * n pixels along the major axis and shifts the minor axis by MinorOffset(n). StepsInside clips the
 * line to a rectangle: it first bounds the steps by the major axis, then binary-searches the minor
 * range, which is possible because MinorOffset never decreases.
 */
#include "field/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using Wide = __int128;

int Sign(long long v) {
    return (v > 0) - (v < 0);
}

} // namespace

LineRaster::LineRaster(CPoint from, CPoint to) : m_from(from) {
    const long long dx = static_cast<long long>(to.x) - from.x;
    const long long dy = static_cast<long long>(to.y) - from.y;
    // Ties go to x: a diagonal line from (0, 0) to (3, 3) steps along x.
    m_xMajor = std::llabs(dx) >= std::llabs(dy);
    m_major = m_xMajor ? std::llabs(dx) : std::llabs(dy);
    m_minor = m_xMajor ? std::llabs(dy) : std::llabs(dx);
    m_majorSign = Sign(m_xMajor ? dx : dy);
    m_minorSign = Sign(m_xMajor ? dy : dx);
    // The end pixel is left out: from (0, 0) to (5, 2) gives 5 steps, n = 0 .. 4.
    m_steps = m_major;
}

long long LineRaster::MinorOffset(long long n) const {
    // A nonzero m_minor implies m_major >= m_minor > 0, so the division below never divides by
    // zero.
    if (m_minor == 0)
        return 0;
    // Rounded to nearest: floor((2 n minor + major) / (2 major)).
    const Wide numerator = Wide(2) * n * m_minor + m_major;
    return static_cast<long long>(numerator / (Wide(2) * m_major));
}

CPoint LineRaster::PixelAt(long long n) const {
    const long long major =
        static_cast<long long>(m_xMajor ? m_from.x : m_from.y) + m_majorSign * n;
    const long long minor =
        static_cast<long long>(m_xMajor ? m_from.y : m_from.x) + m_minorSign * MinorOffset(n);
    return m_xMajor ? CPoint(static_cast<int>(major), static_cast<int>(minor))
                    : CPoint(static_cast<int>(minor), static_cast<int>(major));
}

std::pair<long long, long long> LineRaster::StepsInside(const CRect& clip) const {
    if (m_steps == 0 || clip.IsRectEmpty())
        return {0, 0};
    const long long majorStart = m_xMajor ? m_from.x : m_from.y;
    const long long minorStart = m_xMajor ? m_from.y : m_from.x;
    const long long majorLow = m_xMajor ? clip.left : clip.top;
    // clip.right and clip.bottom are exclusive, hence the -1 to get the last pixel inside.
    const long long majorHigh = (m_xMajor ? clip.right : clip.bottom) - 1LL;
    const long long minorLow = m_xMajor ? clip.top : clip.left;
    const long long minorHigh = (m_xMajor ? clip.bottom : clip.right) - 1LL;

    // Steps whose major coordinate lies in the clip.
    long long first = 0;
    long long last = m_steps - 1;
    if (m_majorSign > 0) {
        first = std::max(first, majorLow - majorStart);
        last = std::min(last, majorHigh - majorStart);
    } else {
        // Going backwards, step n lies at majorStart - n, which is inside while majorStart -
        // majorHigh <= n <= majorStart - majorLow.
        first = std::max(first, majorStart - majorHigh);
        last = std::min(last, majorStart - majorLow);
    }
    if (first > last)
        return {0, 0};

    // The minor offset never decreases with n: the steps inside form one run.
    long long offsetLow = 0;
    long long offsetHigh = 0;
    // A horizontal or vertical line: every step shares the start's minor coordinate, so it is all
    // in or all out.
    if (m_minorSign == 0) {
        if (minorStart < minorLow || minorStart > minorHigh)
            return {0, 0};
        return {first, last + 1};
    }
    if (m_minorSign > 0) {
        offsetLow = minorLow - minorStart;
        offsetHigh = minorHigh - minorStart;
    } else {
        offsetLow = minorStart - minorHigh;
        offsetHigh = minorStart - minorLow;
    }
    // The first step with offset >= offsetLow.
    long long lo = first;
    long long hi = last + 1;
    // Searches over [first, last + 1); the result is last + 1 when no step reaches offsetLow.
    while (lo < hi) {
        const long long mid = lo + (hi - lo) / 2;
        if (MinorOffset(mid) >= offsetLow)
            hi = mid;
        else
            lo = mid + 1;
    }
    const long long begin = lo;
    // The first step with offset > offsetHigh.
    hi = last + 1;
    // The second search starts at begin, since no step before it can exceed offsetHigh.
    while (lo < hi) {
        const long long mid = lo + (hi - lo) / 2;
        if (MinorOffset(mid) > offsetHigh)
            hi = mid;
        else
            lo = mid + 1;
    }
    // No step fits both bounds, so the line misses the clip.
    if (lo <= begin)
        return {0, 0};
    return {begin, lo};
}
