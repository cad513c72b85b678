#pragma once
// The drawing interface on a QPainter. Keeps the classic semantics the drawing code relies on:
// right and bottom edges of rectangles and ellipses excluded, arcs counter-clockwise on screen
// from the start ray to the end ray, inversion that undoes itself, text placed by the top-left
// corner of its cell, one-pixel (cosmetic) pens for widths 0 and 1, no antialiasing.

#include "model/canvas.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>

#include <functional>

/// Converts between our colour values and Qt's.
QColor ToQColor(Colour colour);
/// The Qt font of a font description (a negative height is the pixel size of the characters).
QFont ToQFont(const LogFont& font);
/// Our picture as an RGB32 QImage and back.
QImage ToQImage(const Image& image);
Image FromQImage(const QImage& image);

/// Draws through a painter (not owned; it must outlive the canvas). Raster operations
/// (inversion, AND) need a raster device such as a QImage; on a printer they fall back to
/// plain drawing.
class QtCanvas : public Canvas {
public:
    explicit QtCanvas(QPainter& painter);
    ~QtCanvas() override;

    Pen SelectPen(const Pen& pen) override;
    Brush SelectBrush(const Brush& brush) override;
    LogFont SelectFont(const LogFont& font) override;
    void SetTextColour(Colour colour) override;
    void SetBackgroundTransparent(bool transparent) override;
    void SetBackgroundColour(Colour colour) override;
    void MoveTo(CPoint p) override;
    void LineTo(CPoint p) override;
    void Ellipse(const CRect& rect) override;
    void Arc(const CRect& rect, CPoint start, CPoint end) override;
    void Pie(const CRect& rect, CPoint start, CPoint end) override;
    void Polygon(std::span<const CPoint> points) override;
    void Polyline(std::span<const CPoint> points) override;
    void FillRect(const CRect& rect, Colour colour) override;
    void InvertRect(const CRect& rect) override;
    void DrawFocusRect(const CRect& rect) override;
    void SetPixel(CPoint p, Colour colour) override;
    void DrawPixels(CPoint bottomLeft, int width, int height,
                    std::span<const Colour> rowsBottomUp) override;
    void DrawFinePixels(CPoint bottomLeft, int width, int height, int ratio,
                        std::span<const Colour> rowsBottomUp) override;
    void TextOut(CPoint p, const std::string& text) override;
    void DrawText(const std::string& text, const CRect& rect, TextAlign align) override;
    CSize GetTextExtent(const std::string& text) override;
    void DrawImage(CPoint p, const Image& image) override;
    void StretchImage(CPoint destTopLeft, CSize destSize, const Image& image, RasterOp op) override;
    void SetWindowOrigin(CPoint origin) override;
    CPoint GetWindowOrigin() const override { return m_origin; }
    void SetHalo(bool on) override { m_bHalo = on; }
    void SetMinimumLineWidth(double width) override;

    /// How the texts drawn from now on read on the device: shown(text) instead of the text
    /// itself (the window's colour bar says its captions in the user's language); an empty
    /// function draws every text as it is.
    void SetTextShown(std::function<QString(const std::string&)> shown) {
        m_textShown = std::move(shown);
    }

    /// The halo's extra width on each side of a line, in logical pixels.
    static constexpr double kHaloWidth = 1.0;
    /// The halo colour under colour c: white under a dark line, black under a light one.
    static Colour HaloColour(Colour c);

private:
    void ApplyPen();
    /// The pen of the current line widened by the halo, in the halo's colour.
    QPen HaloPen() const;
    /// Draws what draw draws with the halo pen first (no brush), when the halo is on and the
    /// pen draws anything.
    template <typename Draw> void WithHalo(Draw draw);
    /// Text in the text colour over its halo: the text drawn in the halo colour one pixel
    /// around.
    template <typename Draw> void TextWithHalo(Draw draw);
    /// The width of the current pen in logical pixels, the minimum applied.
    double LineWidth() const;
    void ApplyBrush();
    bool IsRaster() const;
    /// Start and span of an arc in Qt's 1/16 degree units.
    static void ArcAngles(const CRect& rect, CPoint start, CPoint end, int& startAngle,
                          int& spanAngle);

    QPainter& m_painter; // not owned
    Pen m_pen;
    Brush m_brush;
    LogFont m_font;
    Colour m_textColour = 0;
    Colour m_backgroundColour = Rgb(255, 255, 255);
    bool m_transparent = false;
    CPoint m_current;
    CPoint m_origin;
    bool m_bHalo = false;
    double m_dMinimumWidth = 0;
    std::function<QString(const std::string&)> m_textShown;
};
