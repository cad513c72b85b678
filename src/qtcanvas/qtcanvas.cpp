/*
 * Carries out the Canvas drawing calls on a borrowed QPainter, turning classic pen, brush,
 * rectangle and arc conventions into Qt calls. The constructor saves the painter's state and the
 * destructor restores it, so every pen, brush, font and origin translation made through the canvas
 * lasts only as long as the canvas. Pen, brush, font, colours and transparency live in members,
 * and ApplyPen or ApplyBrush pushes them to the painter whenever one changes. Line and shape calls
 * pass through WithHalo and text calls through TextWithHalo, which draw a contrasting copy first
 * when the halo is on. Raster operations are used only on QImage devices.
 */
#include "qtcanvas/qtcanvas.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPen>
#include <QPolygon>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// qRgb sets alpha to 255, so the result is always opaque.
QRgb ToQRgb(Colour c) {
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

QString ToQString(const std::string& text) {
    return QString::fromUtf8(text.c_str());
}

// Reserving the size up front avoids regrowing the polygon while each point is appended.
QPolygon ToQPolygon(std::span<const CPoint> points) {
    QPolygon polygon;
    polygon.reserve(static_cast<int>(points.size()));
    for (const CPoint& p : points)
        polygon << QPoint(p.x, p.y);
    return polygon;
}

/// The rectangle Qt needs so that a curve drawn with a one-pixel pen covers exactly the pixels
/// of the classic rectangle whose right and bottom edges are excluded (measured for widths 2 to
/// 40, filled and hollow: a floating rectangle one pixel narrower covers left..left+width-1).
QRectF OutlineRect(const CRect& r) {
    // Normalising first lets rectangles given with left > right or top > bottom map to the same
    // pixels as their upright form.
    CRect n = r;
    n.NormalizeRect();
    // Example: left 10, right 14 gives width 4, so QRectF(10, top, 3, ...) covers columns 10..13;
    // a zero or one-pixel-wide rectangle is clamped to 0, never a negative size.
    return QRectF(n.left, n.top, std::max(0, n.Width() - 1), std::max(0, n.Height() - 1));
}

/// The same for straight outlines, which Qt draws on both the first and the last column.
QRect StraightOutlineRect(const CRect& r) {
    CRect n = r;
    n.NormalizeRect();
    // drawRect with a cosmetic pen paints columns x..x+w inclusive, so width - 1 keeps the classic
    // exclusion: left 10, right 14 draws columns 10..13.
    return QRect(n.left, n.top, std::max(0, n.Width() - 1), std::max(0, n.Height() - 1));
}

} // namespace

QColor ToQColor(Colour colour) {
    return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

// A height of 0 becomes 12 pixels, and a positive or negative height both give its absolute value
// as the pixel size: lfHeight -16 gives 16 px.
QFont ToQFont(const LogFont& font) {
    QFont f(ToQString(font.lfFaceName));
    const int height = font.lfHeight != 0 ? std::abs(font.lfHeight) : 12;
    f.setPixelSize(std::max(1, height));
    f.setWeight(
        static_cast<QFont::Weight>(std::clamp(font.lfWeight > 0 ? font.lfWeight : 400, 1, 1000)));
    f.setItalic(font.lfItalic != 0);
    f.setUnderline(font.lfUnderline != 0);
    f.setStrikeOut(font.lfStrikeOut != 0);
    // NoAntialias keeps glyph edges hard, in line with the painter hints set by the constructor.
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

QImage ToQImage(const Image& image) {
    QImage out(image.width, image.height, QImage::Format_RGB32);
    for (int y = 0; y < image.height; ++y) {
        // Writing whole scanlines as QRgb relies on Format_RGB32 storing one 32-bit value per
        // pixel.
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < image.width; ++x)
            line[x] = ToQRgb(image.At(x, y));
    }
    return out;
}

Image FromQImage(const QImage& image) {
    // Converting to RGB32 first lets any input format be read the same way; any alpha is dropped.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    Image out(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            out.Set(x, y, Rgb(qRed(line[x]), qGreen(line[x]), qBlue(line[x])));
    }
    return out;
}

QtCanvas::QtCanvas(QPainter& painter) : m_painter(painter) {
    // The matching restore in the destructor undoes everything set from here on, including the
    // translations made by SetWindowOrigin.
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, false);
    m_painter.setBackground(ToQColor(m_backgroundColour));
    // The members' default pen, brush and font are pushed at once, so the painter matches them
    // before the first call.
    ApplyPen();
    ApplyBrush();
    m_painter.setFont(ToQFont(m_font));
}

QtCanvas::~QtCanvas() {
    m_painter.restore();
}

bool QtCanvas::IsRaster() const {
    const QPaintDevice* device = m_painter.device();
    // Only the raster engine behind a QImage supports the RasterOp composition modes; printers and
    // other devices return false.
    return device && device->devType() == QInternal::Image;
}

Colour QtCanvas::HaloColour(Colour c) {
    // Luma with weights 299, 587, 114 per thousand: pure red (255, 0, 0) gives 76, below 140, so a
    // white halo; yellow (255, 255, 0) gives 225, so a black one.
    const int luma = (RedOf(c) * 299 + GreenOf(c) * 587 + BlueOf(c) * 114) / 1000;
    return luma < 140 ? Rgb(255, 255, 255) : Rgb(0, 0, 0);
}

void QtCanvas::SetMinimumLineWidth(double width) {
    // Zero, negative, NaN or infinite widths become 0, meaning no minimum; the pen is reapplied so
    // the current line picks up the change.
    m_dMinimumWidth = width > 0 && std::isfinite(width) ? width : 0;
    ApplyPen();
}

double QtCanvas::LineWidth() const {
    return std::max({1.0, static_cast<double>(m_pen.width), m_dMinimumWidth});
}

void QtCanvas::ApplyPen() {
    if (m_pen.style == Pen::Style::Null) {
        m_painter.setPen(Qt::NoPen);
        return;
    }
    QPen pen(ToQColor(m_pen.colour));
    // When neither the pen nor the minimum asks for more than one pixel, a cosmetic width-0 pen
    // draws one device pixel whatever the painter's scale.
    if (m_pen.width <= 1 && m_dMinimumWidth <= 1) {
        pen.setWidth(0);
        pen.setCosmetic(true);
    } else {
        // Otherwise the width is in logical pixels and scales with the painter: pen width 1 with
        // minimum 2.5 gives 2.5, pen width 3 with minimum 0 gives 3.
        pen.setWidthF(LineWidth());
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    const bool dotted = m_pen.style == Pen::Style::Dot;
    pen.setStyle(dotted ? Qt::DotLine : Qt::SolidLine);
    m_painter.setPen(pen);
    // The background colour fills the gaps of a dotted pen unless the background is
    // transparent. Opaque mode is set only then: it also shifts Qt's aliased ellipse edges.
    m_painter.setBackgroundMode(dotted && !m_transparent ? Qt::OpaqueMode : Qt::TransparentMode);
}

// A Null brush leaves shapes hollow; any other style fills with a solid colour.
void QtCanvas::ApplyBrush() {
    if (m_brush.style == Brush::Style::Null)
        m_painter.setBrush(Qt::NoBrush);
    else
        m_painter.setBrush(ToQColor(m_brush.colour));
}

// The old pen is returned so that the caller can select it back afterwards; the same holds for
// SelectBrush and SelectFont.
Pen QtCanvas::SelectPen(const Pen& pen) {
    Pen old = m_pen;
    m_pen = pen;
    ApplyPen();
    return old;
}

Brush QtCanvas::SelectBrush(const Brush& brush) {
    Brush old = m_brush;
    m_brush = brush;
    ApplyBrush();
    return old;
}

LogFont QtCanvas::SelectFont(const LogFont& font) {
    LogFont old = m_font;
    m_font = font;
    // The font is applied at once because GetTextExtent measures with the painter's current font.
    m_painter.setFont(ToQFont(m_font));
    return old;
}

void QtCanvas::SetTextColour(Colour colour) {
    // Only stored; TextOut and DrawText set it as the pen when they draw.
    m_textColour = colour;
}

void QtCanvas::SetBackgroundTransparent(bool transparent) {
    m_transparent = transparent;
    // The pen is reapplied because the painter's background mode depends on both the pen style and
    // this flag.
    ApplyPen();
}

void QtCanvas::SetBackgroundColour(Colour colour) {
    m_backgroundColour = colour;
    m_painter.setBackground(ToQColor(colour));
}

QPen QtCanvas::HaloPen() const {
    QPen pen(ToQColor(HaloColour(m_pen.colour)));
    // The halo adds kHaloWidth on each side: a one-pixel line gets a 3-pixel halo under it.
    pen.setWidthF(LineWidth() + 2 * kHaloWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

template <typename Draw> void QtCanvas::WithHalo(Draw draw) {
    // draw runs twice, first with the halo pen, no brush and a transparent background inside
    // save/restore, then with the canvas's own pen and brush. A Null pen gets no halo.
    if (m_bHalo && m_pen.style != Pen::Style::Null) {
        m_painter.save();
        m_painter.setPen(HaloPen());
        m_painter.setBrush(Qt::NoBrush);
        m_painter.setBackgroundMode(Qt::TransparentMode);
        draw();
        m_painter.restore();
    }
    draw();
}

template <typename Draw> void QtCanvas::TextWithHalo(Draw draw) {
    if (m_bHalo) {
        m_painter.save();
        // The halo copies take the colour that contrasts with the text colour, not with the pen.
        m_painter.setPen(ToQColor(HaloColour(m_textColour)));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dy == 0)
                    continue;
                m_painter.save();
                // The eight offsets are in logical pixels, so the one-pixel ring grows with the
                // painter's scale.
                m_painter.translate(dx, dy);
                draw();
                m_painter.restore();
            }
        m_painter.restore();
    }
    draw();
}

void QtCanvas::MoveTo(CPoint p) {
    // Only records the start of the next LineTo; nothing is drawn.
    m_current = p;
}

void QtCanvas::LineTo(CPoint p) {
    // The start point is taken before the halo pass so both passes draw the same segment;
    // m_current moves only afterwards.
    const QPoint from(m_current.x, m_current.y);
    WithHalo([&] { m_painter.drawLine(from, QPoint(p.x, p.y)); });
    m_current = p;
}

void QtCanvas::Ellipse(const CRect& rect) {
    WithHalo([&] { m_painter.drawEllipse(OutlineRect(rect)); });
}

void QtCanvas::ArcAngles(const CRect& rect, CPoint start, CPoint end, int& startAngle,
                         int& spanAngle) {
    const double cx = (rect.left + rect.right) / 2.0;
    // The centre is kept in doubles so odd-sized rectangles do not round it.
    const double cy = (rect.top + rect.bottom) / 2.0;
    // Qt's angles run counter-clockwise on the screen with 0 at three o'clock, as the classic
    // arc does; device y grows downwards, hence the minus.
    const double a0 = std::atan2(-(start.y - cy), start.x - cx) * 180.0 / std::numbers::pi;
    const double a1 = std::atan2(-(end.y - cy), end.x - cx) * 180.0 / std::numbers::pi;
    double span = a1 - a0;
    // The span is brought into (0, 360], so the arc always runs counter-clockwise from start to
    // end. Example: rect 0,0,100,100, start (100, 50), end (50, 0): a0 = 0, a1 = 90, giving
    // startAngle 0 and spanAngle 1440.
    while (span <= 0)
        span += 360.0;
    // Equal start and end points draw the full ellipse rather than nothing.
    if (start == end)
        span = 360.0;
    startAngle = static_cast<int>(std::lround(a0 * 16));
    spanAngle = static_cast<int>(std::lround(span * 16));
}

void QtCanvas::Arc(const CRect& rect, CPoint start, CPoint end) {
    int a = 0;
    int span = 0;
    ArcAngles(rect, start, end, a, span);
    WithHalo([&] { m_painter.drawArc(OutlineRect(rect), a, span); });
}

void QtCanvas::Pie(const CRect& rect, CPoint start, CPoint end) {
    int a = 0;
    int span = 0;
    ArcAngles(rect, start, end, a, span);
    // drawPie also fills with the current brush; the halo pass draws only the outline because
    // WithHalo clears the brush.
    WithHalo([&] { m_painter.drawPie(OutlineRect(rect), a, span); });
}

void QtCanvas::Polygon(std::span<const CPoint> points) {
    // Fewer than two points draw nothing.
    if (points.size() < 2)
        return;
    const QPolygon polygon = ToQPolygon(points);
    // OddEvenFill leaves the areas where a self-crossing polygon overlaps itself unfilled.
    WithHalo([&] { m_painter.drawPolygon(polygon, Qt::OddEvenFill); });
}

void QtCanvas::Polyline(std::span<const CPoint> points) {
    if (points.size() < 2)
        return;
    const QPolygon polygon = ToQPolygon(points);
    WithHalo([&] { m_painter.drawPolyline(polygon); });
}

void QtCanvas::FillRect(const CRect& rect, Colour colour) {
    CRect n = rect;
    n.NormalizeRect();
    // Fills with the given colour, ignoring the pen and the halo; QRect(left, top, w, h) covers
    // left..right-1, keeping the right and bottom edges excluded.
    m_painter.fillRect(QRect(n.left, n.top, n.Width(), n.Height()), ToQColor(colour));
}

void QtCanvas::InvertRect(const CRect& rect) {
    CRect n = rect;
    n.NormalizeRect();
    if (n.IsRectEmpty())
        return;
    m_painter.save();
    // On a raster device NOT-destination with any source inverts each pixel, so a second call
    // restores it; elsewhere the rectangle is simply painted black.
    if (IsRaster())
        m_painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    m_painter.fillRect(QRect(n.left, n.top, n.Width(), n.Height()), Qt::black);
    m_painter.restore();
}

void QtCanvas::DrawFocusRect(const CRect& rect) {
    CRect n = rect;
    n.NormalizeRect();
    if (n.IsRectEmpty())
        return;
    m_painter.save();
    if (IsRaster())
        m_painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    QPen pen(Qt::black);
    pen.setWidth(0);
    pen.setCosmetic(true);
    pen.setStyle(Qt::DotLine);
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.setBackgroundMode(Qt::TransparentMode);
    m_painter.drawRect(StraightOutlineRect(n));
    m_painter.restore();
}

void QtCanvas::SetPixel(CPoint p, Colour colour) {
    m_painter.save();
    // A cosmetic width-0 pen marks exactly one device pixel even under scaling; save/restore keeps
    // the canvas's own pen.
    QPen pen(ToQColor(colour));
    pen.setWidth(0);
    pen.setCosmetic(true);
    m_painter.setPen(pen);
    m_painter.drawPoint(p.x, p.y);
    m_painter.restore();
}

void QtCanvas::DrawPixels(CPoint bottomLeft, int width, int height,
                          std::span<const Colour> rowsBottomUp) {
    DrawFinePixels(bottomLeft, width, height, 1, rowsBottomUp);
}

void QtCanvas::DrawFinePixels(CPoint bottomLeft, int width, int height, int ratio,
                              std::span<const Colour> rowsBottomUp) {
    // Bad sizes, a ratio below 1 or too few colours for width × height draw nothing.
    if (width <= 0 || height <= 0 || ratio < 1 ||
        rowsBottomUp.size() < static_cast<std::size_t>(width) * height)
        return;
    // One transparent block image, top row first; kNoPixel entries stay transparent.
    QImage block(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int r = 0; r < height; ++r) {
        // Input rows run bottom-up while QImage rows run top-down, so row r goes to scanline
        // height - 1 - r.
        auto* line = reinterpret_cast<QRgb*>(block.scanLine(height - 1 - r));
        const Colour* row = rowsBottomUp.data() + static_cast<std::size_t>(r) * width;
        for (int k = 0; k < width; ++k)
            line[k] = row[k] == kNoPixel ? qRgba(0, 0, 0, 0) : (ToQRgb(row[k]) | 0xff000000u);
    }
    // A finer block lands pixel for pixel on a painter of that device pixel ratio.
    block.setDevicePixelRatio(ratio);
    // With the pixel ratio set the block covers height / ratio logical rows: height 8, ratio 2,
    // bottomLeft.y 20 places the top at 17, filling rows 17..20.
    m_painter.drawImage(QPoint(bottomLeft.x, bottomLeft.y - height / ratio + 1), block);
}

void QtCanvas::TextOut(CPoint p, const std::string& text) {
    m_painter.save();
    m_painter.setPen(ToQColor(m_textColour));
    const QString s = m_textShown ? m_textShown(text) : ToQString(text);
    const QFontMetrics metrics(m_painter.font());
    // The box is anchored at p as its top-left corner and sized by the font's advance and line
    // height, the same measures GetTextExtent returns.
    const QRect box(p.x, p.y, metrics.horizontalAdvance(s), metrics.height());
    // An opaque background fills the text's box first, as the classic opaque text mode does.
    if (!m_transparent)
        m_painter.fillRect(box, ToQColor(m_backgroundColour));
    TextWithHalo(
        [&] { m_painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, s); });
    m_painter.restore();
}

void QtCanvas::DrawText(const std::string& text, const CRect& rect, TextAlign align) {
    m_painter.save();
    m_painter.setPen(ToQColor(m_textColour));
    QString s = m_textShown ? m_textShown(text) : ToQString(text);
    // CRLF is replaced before lone CR; in the other order a CRLF would turn into two line breaks.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QChar('\r'), QChar('\n'));
    const int horizontal = align == TextAlign::Center  ? Qt::AlignHCenter
                           : align == TextAlign::Right ? Qt::AlignRight
                                                       : Qt::AlignLeft;
    // Text always hangs from the top of the rectangle; only the horizontal placement follows
    // align, and unlike TextOut no background is filled.
    const int flags = Qt::AlignTop | Qt::TextDontClip | horizontal;
    CRect n = rect;
    n.NormalizeRect();
    const QRect box(n.left, n.top, n.Width(), n.Height());
    TextWithHalo([&] { m_painter.drawText(box, flags, s); });
    m_painter.restore();
}

CSize QtCanvas::GetTextExtent(const std::string& text) {
    const QFontMetrics metrics(m_painter.font());
    // The height is one line of the font whatever the text holds.
    return {metrics.horizontalAdvance(m_textShown ? m_textShown(text) : ToQString(text)),
            metrics.height()};
}

void QtCanvas::DrawImage(CPoint p, const Image& image) {
    // Drawn at the image's own size with its top-left at p.
    m_painter.drawImage(QPoint(p.x, p.y), ToQImage(image));
}

void QtCanvas::StretchImage(CPoint destTopLeft, CSize destSize, const Image& image, RasterOp op) {
    // An empty destination or picture draws nothing.
    if (destSize.cx == 0 || destSize.cy == 0 || image.width == 0 || image.height == 0)
        return;
    // A negative extent mirrors the picture and makes it grow from the origin the other way.
    const bool flipX = destSize.cx < 0;
    const bool flipY = destSize.cy < 0;
    // Example: x 50 with cx -20 gives left 31 and width 20, covering columns 31..50 with the
    // picture mirrored.
    const int left = flipX ? destTopLeft.x + destSize.cx + 1 : destTopLeft.x;
    const int top = flipY ? destTopLeft.y + destSize.cy + 1 : destTopLeft.y;
    QImage picture = ToQImage(image);
    if (flipX || flipY)
        picture = picture.mirrored(flipX, flipY);
    m_painter.save();
    // The AND operation needs the raster engine; on other devices the picture is drawn as a plain
    // copy.
    if (op == RasterOp::And && IsRaster())
        m_painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    // Smoothing is off on raster devices so stretched pixels stay hard-edged.
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, !IsRaster());
    m_painter.drawImage(QRect(left, top, std::abs(destSize.cx), std::abs(destSize.cy)), picture);
    m_painter.restore();
}

void QtCanvas::SetWindowOrigin(CPoint origin) {
    // Translating by the difference from the previous origin keeps calls from adding up: moving
    // from (0, 0) to (0, -99) translates by (0, 99), putting logical y = -99 on device row 0.
    m_painter.translate(m_origin.x - origin.x, m_origin.y - origin.y);
    m_origin = origin;
}
