#pragma once
// A drawing surface in memory for pictures made without a window system (the command-line
// renderer, tests). It follows the pixel rules of the classic calls that the drawing code was
// written against: rectangles and ellipses exclude their right and bottom edges, a line leaves
// out its end pixel, arcs run counter-clockwise on screen, polygons fill by the even-odd rule,
// inversion undoes itself, and a stretch with a negative height turns the picture upside down.

#include "model/canvas.h"
#include "model/geometry.h"

#include <optional>
#include <span>
#include <string>

/// A Canvas on an Image it owns. Device pixel (x, y) is image pixel (x, y) minus the window
/// origin; drawing outside the image is clipped.
class ImageCanvas : public Canvas {
public:
    /// A canvas on a new image of width by height pixels filled with background.
    ImageCanvas(int width, int height, Colour background = Rgb(255, 255, 255));
    /// A canvas on a copy of image.
    explicit ImageCanvas(Image image);

    /// The picture drawn so far.
    const Image& GetImage() const { return m_image; }
    Image& GetImage() { return m_image; }

    /// The Canvas operations, drawn into the image by the rules above.
    Pen SelectPen(const Pen& pen) override;
    Brush SelectBrush(const Brush& brush) override;
    LogFont SelectFont(const LogFont& font) override;
    void SetTextColour(Colour colour) override { m_textColour = colour; }
    void SetBackgroundTransparent(bool transparent) override { m_bTransparent = transparent; }
    void SetBackgroundColour(Colour colour) override { m_backgroundColour = colour; }

    void MoveTo(CPoint p) override { m_position = p; }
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
    void TextOut(CPoint p, const std::string& text) override;
    void DrawText(const std::string& text, const CRect& rect, TextAlign align) override;
    CSize GetTextExtent(const std::string& text) override;
    void DrawImage(CPoint p, const Image& image) override;
    void StretchImage(CPoint destTopLeft, CSize destSize, const Image& image, RasterOp op) override;
    void SetWindowOrigin(CPoint origin) override { m_origin = origin; }
    CPoint GetWindowOrigin() const override { return m_origin; }

private:
    // The device rectangle that the image covers (and the current clip, if any, within it).
    CRect DeviceBounds() const;
    void Plot(long long x, long long y, Colour colour);
    // One pixel of the pen's stroke; n counts the pixels along the stroke for dotted pens.
    void PenPixel(int x, int y, long long n);
    // A stroke from `from` towards `to` with the current pen, the end pixel left out.
    void Stroke(CPoint from, CPoint to);
    void FillSpan(int y, int left, int right, Colour colour);
    // Outline and fill of an elliptic figure, restricted to a sector when given.
    void DrawEllipse(const CRect& rect, bool fill, bool outline,
                     std::optional<std::pair<double, double>> sector);
    void DrawGlyphs(CPoint p, const std::string& line);

    Image m_image;
    Pen m_pen;
    Brush m_brush;
    LogFont m_font;
    Colour m_textColour = Rgb(0, 0, 0);
    Colour m_backgroundColour = Rgb(255, 255, 255);
    bool m_bTransparent = false;
    CPoint m_position;
    CPoint m_origin;
    std::optional<CRect> m_clip; // device pixels; set while DrawText draws
};
