/*
 * Draws the Canvas operations into an Image held in memory, turning device coordinates into image
 * indices by subtracting the window origin. Most drawing is clipped against DeviceBounds, which is
 * the image's device rectangle narrowed to m_clip while DrawText runs. Pen strokes pass through
 * Stroke, which walks a LineRaster and gives each step to PenPixel, and PenPixel turns dotted and
 * wide pens into Plot calls. Fills write whole rows through FillSpan or directly into the pixel
 * array. Each drawing call reads the selected pen, brush, font, colours, transparency, position
 * and origin, so these must be set before the call that should use them.
 */
#include "field/imagecanvas.h"

#include "field/bitmapfont.h"
#include "field/raster.h"
#include "field/vectorclones.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The colour bits of a pixel (the top byte is not part of a colour).
constexpr Colour kColourBits = 0x00ffffffu;

// Splits on '\n' and strips one trailing '\r' from each line, so "a\r\nb\n" gives "a", "b" and a
// final empty line, and an empty text gives one empty line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        std::string line =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        if (end == std::string::npos)
            return lines;
        start = end + 1;
    }
}

// An angle in [0, two pi) counted from `from`.
double AngleFrom(double angle, double from) {
    // fmod keeps the sign of its first argument, so a negative remainder is moved up by two pi:
    // angle 0.5 from 6.0 gives -5.5, which becomes about 0.78.
    double d = std::fmod(angle - from, kw::kTwoPi);
    if (d < 0)
        d += kw::kTwoPi;
    return d;
}

// Copies a row of pixels, leaving the target alone where the source holds kNoPixel.
KW_VECTOR_CLONES void CopyPixelRow(Colour* dst, const Colour* src, long long count) {
    // Every element is written, and a kNoPixel source writes the target's own value back.
    for (long long k = 0; k < count; ++k)
        dst[k] = src[k] != kNoPixel ? src[k] : dst[k];
}

} // namespace

// A negative width or height gives an empty image instead of being passed on.
ImageCanvas::ImageCanvas(int width, int height, Colour background)
    : m_image(std::max(0, width), std::max(0, height), background) {}

ImageCanvas::ImageCanvas(Image image) : m_image(std::move(image)) {}

Pen ImageCanvas::SelectPen(const Pen& pen) {
    // Returns the previous pen so the caller can select it again later, and the same holds for the
    // brush and font below.
    return std::exchange(m_pen, pen);
}

Brush ImageCanvas::SelectBrush(const Brush& brush) {
    return std::exchange(m_brush, brush);
}

LogFont ImageCanvas::SelectFont(const LogFont& font) {
    return std::exchange(m_font, font);
}

CRect ImageCanvas::DeviceBounds() const {
    // Device rectangle of the image: image pixel (0, 0) lies at the window origin.
    CRect bounds(m_origin.x, m_origin.y, m_origin.x + m_image.width, m_origin.y + m_image.height);
    if (m_clip) {
        CRect clipped;
        clipped.IntersectRect(bounds, *m_clip);
        return clipped;
    }
    return bounds;
}

void ImageCanvas::Plot(long long x, long long y, Colour colour) {
    // The clip is tested in device coordinates before the image test. long long parameters let
    // wide-pen offsets near the int limits be tested without overflow.
    if (m_clip &&
        (x < m_clip->left || x >= m_clip->right || y < m_clip->top || y >= m_clip->bottom))
        return;
    const long long ix = x - m_origin.x;
    const long long iy = y - m_origin.y;
    if (ix < 0 || iy < 0 || ix >= m_image.width || iy >= m_image.height)
        return;
    // The cast cannot truncate because ix and iy have just been checked to lie within the image
    // size.
    m_image.Set(static_cast<int>(ix), static_cast<int>(iy), colour);
}

void ImageCanvas::PenPixel(int x, int y, long long n) {
    if (m_pen.style == Pen::Style::Null)
        return;
    Colour colour = m_pen.colour;
    // Odd steps of a dotted pen are gaps, so the pattern is on, off, on, starting with the pixel
    // at step 0.
    if (m_pen.style == Pen::Style::Dot && (n & 1)) {
        // The gaps of a dotted line take the background colour unless it is transparent.
        if (m_bTransparent)
            return;
        colour = m_backgroundColour;
    }
    const int width = std::max(1, m_pen.width);
    if (width == 1) {
        Plot(x, y, colour);
        return;
    }
    // A wide pen stamps a square centred on the pixel.
    const int before = (width - 1) / 2;
    // The square runs from -before to width - before - 1. Width 3 covers -1..1, and width 4 covers
    // -1..2, so the extra pixel of an even width falls right and below.
    for (int dy = -before; dy < width - before; ++dy)
        for (int dx = -before; dx < width - before; ++dx)
            Plot(static_cast<long long>(x) + dx, static_cast<long long>(y) + dy, colour);
}

void ImageCanvas::Stroke(CPoint from, CPoint to) {
    if (m_pen.style == Pen::Style::Null)
        return;
    const LineRaster line(from, to);
    // The reach is widened by the pen width so that steps just outside the image still plot the
    // part of their wide-pen square that falls inside.
    CRect reach = DeviceBounds();
    const int pad = std::max(1, m_pen.width);
    reach.InflateRect(pad, pad);
    const auto [first, last] = line.StepsInside(reach);
    // n is the step's index along the whole line and not along the visible part, so a dotted
    // pattern keeps the same phase when the start of the line is clipped away.
    for (long long n = first; n < last; ++n) {
        const CPoint p = line.PixelAt(n);
        PenPixel(p.x, p.y, n);
    }
}

void ImageCanvas::LineTo(CPoint p) {
    // Because the stroke leaves out its end pixel, a chain of LineTo calls draws each joint only
    // once.
    Stroke(m_position, p);
    m_position = p;
}

void ImageCanvas::FillSpan(int y, int left, int right, Colour colour) {
    const CRect bounds = DeviceBounds();
    if (y < bounds.top || y >= bounds.bottom)
        return;
    left = std::max(left, bounds.left);
    // right is inclusive here, so it is capped at the last column inside the bounds.
    right = std::min(right, bounds.right - 1);
    if (left > right)
        return;
    // The row is indexed directly, which is valid only because left..right and y now lie inside
    // DeviceBounds and therefore inside the image.
    Colour* row = &m_image.pixels[static_cast<std::size_t>(y - m_origin.y) * m_image.width];
    std::fill(row + (left - m_origin.x), row + (right - m_origin.x) + 1, colour);
}

void ImageCanvas::DrawEllipse(const CRect& rect, bool fill, bool outline,
                              std::optional<std::pair<double, double>> sector) {
    const EllipseRaster ellipse(rect);
    if (ellipse.Empty())
        return;
    const bool pen = outline && m_pen.style != Pen::Style::Null;
    // Only a Solid brush fills. Any other brush style leaves the interior untouched.
    const bool brush = fill && m_brush.style == Brush::Style::Solid;
    if (!pen && !brush)
        return;
    CRect reach = DeviceBounds();
    const int pad = std::max(1, m_pen.width);
    reach.InflateRect(pad, pad);
    // Rows are limited to the padded reach, and the pixels are still clipped one by one by Plot.
    const int yFirst = std::max(ellipse.Top(), reach.top);
    const int yLast = std::min(ellipse.Bottom(), reach.bottom);
    for (int y = yFirst; y < yLast; ++y) {
        int left = 0;
        int right = 0;
        if (!ellipse.Span(y, left, right))
            continue;
        int innerLeft = 0;
        // innerRight starts below innerLeft, so a row with no interior has an empty interior range
        // even if InteriorSpan leaves them untouched.
        int innerRight = -1;
        const bool hasInterior = ellipse.InteriorSpan(y, innerLeft, innerRight);
        const int xFirst = std::max(left, reach.left);
        const int xLast = std::min(right, reach.right - 1);
        for (int x = xFirst; x <= xLast; ++x) {
            // A pixel is kept when its angle, counted from the sector start, is no more than the
            // sector span.
            if (sector && AngleFrom(ellipse.PixelAngle(x, y), sector->first) > sector->second)
                continue;
            const bool interior = hasInterior && x >= innerLeft && x <= innerRight;
            // Ring pixels outside the interior take the pen. When there is no pen, they fall
            // through to the brush, so a filled figure without an outline still covers the full
            // span.
            if (!interior && pen)
                PenPixel(x, y, 0);
            else if (brush)
                Plot(x, y, m_brush.colour);
        }
    }
}

void ImageCanvas::Ellipse(const CRect& rect) {
    DrawEllipse(rect, true, true, std::nullopt);
}

void ImageCanvas::Arc(const CRect& rect, CPoint start, CPoint end) {
    const EllipseRaster ellipse(rect);
    const double from = ellipse.PointAngle(start);
    // The span runs from the start angle to the end angle in the direction PointAngle increases,
    // and it lies in [0, two pi).
    double span = AngleFrom(ellipse.PointAngle(end), from);
    // Equal points (or rays) draw the whole ellipse.
    if (start == end || span == 0)
        span = kw::kTwoPi;
    // The tiny margin keeps a pixel that lies exactly at the end angle despite rounding.
    DrawEllipse(rect, false, true, std::make_pair(from, span + 1e-12));
}

void ImageCanvas::Pie(const CRect& rect, CPoint start, CPoint end) {
    const EllipseRaster ellipse(rect);
    // An empty ellipse is rejected here as well, because the radii below would otherwise be
    // stroked even though DrawEllipse draws nothing.
    if (ellipse.Empty())
        return;
    const double from = ellipse.PointAngle(start);
    double span = AngleFrom(ellipse.PointAngle(end), from);
    if (start == end || span == 0)
        span = kw::kTwoPi;
    DrawEllipse(rect, true, true, std::make_pair(from, span + 1e-12));
    // The two radii close the pie through the centre.
    const CPoint centre = ellipse.Centre();
    for (const double angle : {from, from + span}) {
        const CPoint rim = ellipse.PointAtAngle(angle);
        // Stroke leaves out its end pixel, so the rim pixel is plotted separately on the next
        // line.
        Stroke(centre, rim);
        PenPixel(rim.x, rim.y, 0);
    }
}

void ImageCanvas::Polygon(std::span<const CPoint> points) {
    if (points.size() < 2)
        return;
    // Two points draw only the outline there and back. A fill needs at least three points and a
    // Solid brush.
    if (m_brush.style == Brush::Style::Solid && points.size() >= 3) {
        // Even-odd rule at the pixel centres: a pixel is inside when a ray from its centre
        // crosses the outline an odd number of times.
        int top = points[0].y;
        int bottom = points[0].y;
        for (const CPoint& p : points) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        const CRect bounds = DeviceBounds();
        std::vector<double> crossings;
        // Rows run from the top vertex up to, but not including, the bottom vertex row, because
        // row bottom's centre lies below every vertex.
        for (int y = std::max(top, bounds.top); y < std::min(bottom, bounds.bottom); ++y) {
            const double yc = y + 0.5;
            crossings.clear();
            for (std::size_t i = 0; i < points.size(); ++i) {
                const CPoint& a = points[i];
                const CPoint& b = points[(i + 1) % points.size()];
                // Each edge is treated as half-open in y, so a vertex shared by two edges is
                // counted once and horizontal edges never cross.
                if ((a.y <= yc) == (b.y <= yc))
                    continue;
                crossings.push_back(a.x + (yc - a.y) * (static_cast<double>(b.x) - a.x) /
                                              (static_cast<double>(b.y) - a.y));
            }
            std::sort(crossings.begin(), crossings.end());
            for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
                // A pixel x is inside when its centre x + 0.5 lies in [c0, c1). Crossings 2.3 and
                // 5.5 give xFirst 2 and xEnd 5, so pixels 2 to 4 are filled.
                const double xFirst = std::ceil(crossings[k] - 0.5);
                const double xEnd = std::ceil(crossings[k + 1] - 0.5);
                const double lo = std::max<double>(xFirst, bounds.left);
                // xEnd is exclusive, so one is subtracted to get FillSpan's inclusive right
                // column.
                const double hi = std::min<double>(xEnd, bounds.right) - 1;
                if (lo <= hi)
                    FillSpan(y, static_cast<int>(lo), static_cast<int>(hi), m_brush.colour);
            }
        }
    }
    // The outline is drawn over the fill, and the last point joins back to the first.
    for (std::size_t i = 0; i < points.size(); ++i)
        Stroke(points[i], points[(i + 1) % points.size()]);
}

void ImageCanvas::Polyline(std::span<const CPoint> points) {
    // Unlike Polygon, no closing segment is drawn. Fewer than two points draw nothing.
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        Stroke(points[i], points[i + 1]);
}

void ImageCanvas::FillRect(const CRect& rect, Colour colour) {
    if (rect.IsRectEmpty())
        return;
    const CRect bounds = DeviceBounds();
    // Rows are clipped here and columns in FillSpan. The rectangle's right edge is converted to an
    // inclusive right column.
    for (int y = std::max(rect.top, bounds.top); y < std::min(rect.bottom, bounds.bottom); ++y)
        FillSpan(y, rect.left, rect.right - 1, colour);
}

void ImageCanvas::InvertRect(const CRect& rect) {
    CRect area;
    // An empty intersection with the bounds leaves nothing to invert.
    if (!area.IntersectRect(rect, DeviceBounds()))
        return;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            Colour& c = m_image.pixels[static_cast<std::size_t>(y - m_origin.y) * m_image.width +
                                       (x - m_origin.x)];
            // Only the colour bits flip, so the top byte stays and inverting twice restores the
            // pixel.
            c ^= kColourBits;
        }
}

void ImageCanvas::DrawFocusRect(const CRect& rect) {
    if (rect.IsRectEmpty())
        return;
    // Every other pixel of the border is inverted, each border pixel at most once.
    auto invert = [&](int x, int y) {
        // Only pixels with an even x + y are inverted, which gives a dotted border.
        if (((x + y) & 1) != 0)
            return;
        const long long ix = static_cast<long long>(x) - m_origin.x;
        const long long iy = static_cast<long long>(y) - m_origin.y;
        if (ix < 0 || iy < 0 || ix >= m_image.width || iy >= m_image.height)
            return;
        m_image.pixels[static_cast<std::size_t>(iy) * m_image.width + ix] ^= kColourBits;
    };
    const CRect bounds = DeviceBounds();
    const int xFirst = std::max(rect.left, bounds.left - 1);
    const int xLast = std::min(rect.right - 1, bounds.right);
    for (int x = xFirst; x <= xLast; ++x) {
        invert(x, rect.top);
        // For a rectangle one row high, the top and bottom rows are the same, so the second pass
        // is skipped so that it does not undo the first.
        if (rect.bottom - 1 != rect.top)
            invert(x, rect.bottom - 1);
    }
    // The side columns leave out the top and bottom rows, which the loop above already covered, so
    // no corner is inverted twice.
    const int yFirst = std::max(rect.top + 1, bounds.top - 1);
    const int yLast = std::min(rect.bottom - 2, bounds.bottom);
    for (int y = yFirst; y <= yLast; ++y) {
        invert(rect.left, y);
        if (rect.right - 1 != rect.left)
            invert(rect.right - 1, y);
    }
}

void ImageCanvas::SetPixel(CPoint p, Colour colour) {
    Plot(p.x, p.y, colour);
}

void ImageCanvas::DrawPixels(CPoint bottomLeft, int width, int height,
                             std::span<const Colour> rowsBottomUp) {
    // A source span shorter than width times height makes the call draw nothing.
    if (width <= 0 || height <= 0 || rowsBottomUp.size() < static_cast<std::size_t>(width) * height)
        return;
    const CRect bounds = DeviceBounds();
    const long long xFirst = std::max<long long>(bottomLeft.x, bounds.left);
    const long long xEnd =
        std::min<long long>(static_cast<long long>(bottomLeft.x) + width, bounds.right);
    if (xFirst >= xEnd)
        return;
    for (int r = 0; r < height; ++r) {
        // Source rows are stored bottom-up, so row r lands r pixels above bottomLeft.
        const long long y = static_cast<long long>(bottomLeft.y) - r;
        if (y < bounds.top || y >= bounds.bottom)
            continue;
        const Colour* src =
            rowsBottomUp.data() + static_cast<std::size_t>(r) * width + (xFirst - bottomLeft.x);
        Colour* dst = &m_image.pixels[static_cast<std::size_t>(y - m_origin.y) * m_image.width +
                                      (xFirst - m_origin.x)];
        CopyPixelRow(dst, src, xEnd - xFirst);
    }
}

void ImageCanvas::DrawGlyphs(CPoint p, const std::string& line) {
    const int scale = BitmapFont::ScaleFor(m_font.lfHeight);
    const int cellWidth = BitmapFont::kCellWidth * scale;
    const int cellHeight = BitmapFont::kCellHeight * scale;
    // A bold weight widens every glyph dot by one pixel to the right instead of using a separate
    // glyph set.
    const bool bold = m_font.lfWeight >= 600;
    const std::vector<char32_t> chars = BitmapFont::Decode(line);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const int x = p.x + static_cast<int>(i) * cellWidth;
        // An opaque background fills the whole cell before the glyph dots are drawn on it.
        if (!m_bTransparent)
            FillRect(CRect(x, p.y, x + cellWidth, p.y + cellHeight), m_backgroundColour);
        const Glyph& glyph = BitmapFont::GlyphOf(chars[i]);
        for (int gy = 0; gy < BitmapFont::kGlyphHeight; ++gy)
            for (int gx = 0; gx < BitmapFont::kGlyphWidth; ++gx) {
                // Bit 0x10 of a glyph row is the leftmost column, and each further column uses the
                // next lower bit.
                if (!(glyph.rows[gy] & (0x10 >> gx)))
                    continue;
                const int left = x + gx * scale;
                // The glyph starts one scaled row below the top of the cell.
                const int top = p.y + (gy + 1) * scale;
                FillRect(CRect(left, top, left + scale + (bold ? 1 : 0), top + scale),
                         m_textColour);
            }
        if (m_font.lfUnderline) {
            const int y = p.y + (BitmapFont::kCellHeight - 1) * scale;
            FillRect(CRect(x, y, x + cellWidth, y + std::max(1, scale / 2)), m_textColour);
        }
        if (m_font.lfStrikeOut) {
            // The strike line starts 4.5 scaled rows down, so scale 2 puts it 9 pixels below p.y.
            // Its thickness is half the scale, and at least 1.
            const int y = p.y + 4 * scale + scale / 2;
            FillRect(CRect(x, y, x + cellWidth, y + std::max(1, scale / 2)), m_textColour);
        }
    }
}

void ImageCanvas::TextOut(CPoint p, const std::string& text) {
    DrawGlyphs(p, text);
}

void ImageCanvas::DrawText(const std::string& text, const CRect& rect, TextAlign align) {
    const int lineHeight = BitmapFont::kCellHeight * BitmapFont::ScaleFor(m_font.lfHeight);
    // The caller's clip is saved and intersected with rect, so text stays inside both. The saved
    // clip is restored after the last line.
    const std::optional<CRect> previousClip = m_clip;
    CRect clip = rect;
    if (previousClip)
        clip.IntersectRect(rect, *previousClip);
    m_clip = clip;
    int y = rect.top;
    for (const std::string& line : SplitLines(text)) {
        const int width = GetTextExtent(line).cx;
        int x = rect.left;
        if (align == TextAlign::Center)
            x = rect.left + (rect.Width() - width) / 2;
        else if (align == TextAlign::Right)
            x = rect.right - width;
        DrawGlyphs(CPoint(x, y), line);
        // Lines advance by one cell height each, and lines below rect.bottom are clipped away.
        y += lineHeight;
    }
    m_clip = previousClip;
}

CSize ImageCanvas::GetTextExtent(const std::string& text) {
    const int scale = BitmapFont::ScaleFor(m_font.lfHeight);
    const int chars = static_cast<int>(BitmapFont::Decode(text).size());
    // The width is decoded characters times the scaled cell width. The height is always one scaled
    // cell, even for empty text.
    return {chars * BitmapFont::kCellWidth * scale, BitmapFont::kCellHeight * scale};
}

void ImageCanvas::DrawImage(CPoint p, const Image& image) {
    // Drawn at natural size with Copy, so the one-to-one row path in StretchImage applies.
    StretchImage(p, CSize(image.width, image.height), image, RasterOp::Copy);
}

void ImageCanvas::StretchImage(CPoint destTopLeft, CSize destSize, const Image& image,
                               RasterOp op) {
    if (image.width <= 0 || image.height <= 0 || destSize.cx == 0 || destSize.cy == 0 ||
        image.pixels.size() < static_cast<std::size_t>(image.width) * image.height)
        return;
    // Destination offset d (0 .. |size| - 1) lies at topLeft + d, or topLeft - d when the
    // size is negative, and shows source row (or column) d * source size / |size|.
    const long long width = std::abs(static_cast<long long>(destSize.cx));
    // The source row for destination offset d is d * image.height / height, so a 4-row image
    // stretched to 8 rows uses rows 0,0,1,1,2,2,3,3.
    const long long height = std::abs(static_cast<long long>(destSize.cy));
    const int xStep = destSize.cx > 0 ? 1 : -1;
    const int yStep = destSize.cy > 0 ? 1 : -1;
    const CRect bounds = DeviceBounds();
    if (bounds.IsRectEmpty())
        return;
    auto range = [](long long start, int step, long long count, int low, int high) {
        // Offsets whose destination start + step * d lies in [low, high).
        long long first = 0;
        long long last = count - 1;
        if (step > 0) {
            first = std::max(first, low - start);
            last = std::min(last, high - 1 - start);
        } else {
            // For a negative step the destination is start - d. With start 10 and bounds [0, 5),
            // the first offset is 6, which lands on row 4.
            first = std::max(first, start - (high - 1));
            last = std::min(last, start - low);
        }
        return std::make_pair(first, last);
    };
    const auto [dFirst, dLast] = range(destTopLeft.y, yStep, height, bounds.top, bounds.bottom);
    const auto [eFirst, eLast] = range(destTopLeft.x, xStep, width, bounds.left, bounds.right);
    if (dFirst > dLast || eFirst > eLast)
        return;
    // Columns map one to one only when the widths match and there is no mirroring. Otherwise each
    // pixel is sampled on its own.
    const bool oneToOne = width == image.width && xStep > 0;
    for (long long d = dFirst; d <= dLast; ++d) {
        const long long y = destTopLeft.y + yStep * d;
        const std::size_t srcRow = static_cast<std::size_t>(d * image.height / height);
        const Colour* src = &image.pixels[srcRow * image.width];
        Colour* dst = &m_image.pixels[static_cast<std::size_t>(y - m_origin.y) * m_image.width];
        const long long xFirst = destTopLeft.x + xStep * eFirst;
        if (oneToOne) {
            Colour* out = dst + (xFirst - m_origin.x);
            const Colour* in = src + eFirst;
            const long long count = eLast - eFirst + 1;
            // Any op other than Copy combines source and target with a bitwise AND.
            if (op == RasterOp::Copy) {
                std::memcpy(out, in, static_cast<std::size_t>(count) * sizeof(Colour));
            } else {
                for (long long k = 0; k < count; ++k)
                    out[k] &= in[k];
            }
            continue;
        }
        for (long long e = eFirst; e <= eLast; ++e) {
            const long long x = destTopLeft.x + xStep * e;
            // Each column is sampled from the nearest source column at or before it, found with
            // integer division by the destination width.
            const Colour c = src[static_cast<std::size_t>(e * image.width / width)];
            Colour& out = dst[x - m_origin.x];
            out = op == RasterOp::Copy ? c : (out & c);
        }
    }
}
