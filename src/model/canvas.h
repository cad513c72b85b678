#pragma once
// The drawing interface: the small surface through which objects, the field and the view draw.
// It keeps the semantics of the classic GDI calls the drawing code was written against
// (exclusive right/bottom edges, arcs counter-clockwise on screen from a start point to an end
// point, inversion that undoes itself, top-left text placement). Implementations: a recording
// canvas for tests, and the QPainter canvas with which the desktop program, printing and owave's
// pictures draw.

#include "model/geometry.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

/// A colour as 0x00BBGGRR: red in the low byte, then green, then blue.
using Colour = std::uint32_t;
constexpr Colour Rgb(int r, int g, int b) {
    return static_cast<Colour>((r & 0xff) | ((g & 0xff) << 8) | ((b & 0xff) << 16));
}
constexpr int RedOf(Colour c) {
    return c & 0xff;
}
constexpr int GreenOf(Colour c) {
    return (c >> 8) & 0xff;
}
constexpr int BlueOf(Colour c) {
    return (c >> 16) & 0xff;
}

/// A pixel value that DrawPixels leaves out, so the target keeps what is below it.
constexpr Colour kNoPixel = 0xff000000u;

/// The eight object colours: 0 black, 1 blue, 2 cyan, 3 green, 4 magenta, 5 red, 6 yellow,
/// 7 white.
extern const Colour g_crColorTable[8];
/// The table colour of index, or black when the index is outside 0..7.
Colour TableColour(int index);

struct Pen {
    enum class Style { Solid, Dot, Null };
    Style style = Style::Solid;
    int width = 1; ///< 0 and 1 both draw one pixel wide
    Colour colour = 0;
    friend bool operator==(const Pen&, const Pen&) = default;
};

struct Brush {
    enum class Style { Solid, Null };
    Style style = Style::Solid;
    Colour colour = Rgb(255, 255, 255);
    friend bool operator==(const Brush&, const Brush&) = default;
};

/// A font description with the fields of the saved font record. A negative height is the
/// character height in pixels; weight 400 is normal, 700 bold.
struct LogFont {
    std::int32_t lfHeight = -16;
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 400;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 3;
    std::uint8_t lfClipPrecision = 2;
    std::uint8_t lfQuality = 1;
    std::uint8_t lfPitchAndFamily = 0x22;
    std::string lfFaceName = "Arial"; ///< UTF-8; stored as at most 31 8-bit characters
    friend bool operator==(const LogFont&, const LogFont&) = default;
};

enum class TextAlign { Left, Center, Right };

/// How a stretched image combines with what is below it.
enum class RasterOp {
    Copy, ///< replace
    And   ///< bitwise AND of source and destination (white leaves it unchanged)
};

/// An RGB picture, row by row from the top; pixels as Colour values.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels;
    Image() = default;
    Image(int w, int h, Colour fill = Rgb(255, 255, 255))
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
    Colour At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    void Set(int x, int y, Colour c) { pixels[static_cast<std::size_t>(y) * width + x] = c; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

/// The drawing surface. Coordinates are logical pixels, y down, shifted by the window origin.
class Canvas {
public:
    virtual ~Canvas() = default;

    /// Selects a pen or brush; returns the previous one so that callers can restore it.
    virtual Pen SelectPen(const Pen& pen) = 0;
    virtual Brush SelectBrush(const Brush& brush) = 0;
    /// Selects a font for TextOut, DrawText and GetTextExtent; returns the previous one.
    virtual LogFont SelectFont(const LogFont& font) = 0;
    virtual void SetTextColour(Colour colour) = 0;
    /// Transparent: text and dotted pens leave the gaps alone; opaque: gaps take the
    /// background colour.
    virtual void SetBackgroundTransparent(bool transparent) = 0;
    virtual void SetBackgroundColour(Colour colour) = 0;

    virtual void MoveTo(CPoint p) = 0;
    virtual void LineTo(CPoint p) = 0;
    /// Filled with the brush and outlined with the pen, inside rect (right/bottom excluded).
    virtual void Ellipse(const CRect& rect) = 0;
    /// Elliptic arc in rect, counter-clockwise on screen from the ray through start to the ray
    /// through end; equal points draw the whole ellipse.
    virtual void Arc(const CRect& rect, CPoint start, CPoint end) = 0;
    /// The filled pie of the same arc, closed through the centre.
    virtual void Pie(const CRect& rect, CPoint start, CPoint end) = 0;
    /// Filled (even-odd rule) and outlined polygon, closed.
    virtual void Polygon(std::span<const CPoint> points) = 0;
    /// Open polyline with the pen.
    virtual void Polyline(std::span<const CPoint> points) = 0;
    /// Fills rect with the brush colour, no outline.
    virtual void FillRect(const CRect& rect, Colour colour) = 0;
    /// Inverts every pixel of rect; doing it twice restores them.
    virtual void InvertRect(const CRect& rect) = 0;
    /// The dotted focus rectangle, drawn by inversion: twice removes it.
    virtual void DrawFocusRect(const CRect& rect) = 0;
    virtual void SetPixel(CPoint p, Colour colour) = 0;
    /// Sets a block of pixels: rowsBottomUp holds height rows of width colours, row r drawn
    /// at y = bottomLeft.y - r from x = bottomLeft.x on; kNoPixel entries leave the target
    /// unchanged. Raster implementations override it to write scan lines directly.
    virtual void DrawPixels(CPoint bottomLeft, int width, int height,
                            std::span<const Colour> rowsBottomUp) {
        if (width <= 0 || height <= 0 ||
            rowsBottomUp.size() < static_cast<std::size_t>(width) * height)
            return;
        for (int r = 0; r < height; ++r)
            for (int k = 0; k < width; ++k) {
                const Colour c = rowsBottomUp[static_cast<std::size_t>(r) * width + k];
                if (c != kNoPixel)
                    SetPixel(CPoint(bottomLeft.x + k, bottomLeft.y - r), c);
            }
    }
    /// A block of pixels finer than the canvas's own: ratio pixels per canvas pixel each way
    /// (a picture for a High-DPI screen), so width / ratio by height / ratio canvas pixels from
    /// bottomLeft up, rows as DrawPixels takes them. A canvas without finer pixels draws every
    /// ratio-th one.
    virtual void DrawFinePixels(CPoint bottomLeft, int width, int height, int ratio,
                                std::span<const Colour> rowsBottomUp) {
        if (ratio <= 1) {
            DrawPixels(bottomLeft, width, height, rowsBottomUp);
            return;
        }
        if (width <= 0 || height <= 0 ||
            rowsBottomUp.size() < static_cast<std::size_t>(width) * height)
            return;
        const int w = width / ratio, h = height / ratio;
        std::vector<Colour> coarse(static_cast<std::size_t>(w) * h);
        for (int r = 0; r < h; ++r)
            for (int k = 0; k < w; ++k)
                coarse[static_cast<std::size_t>(r) * w + k] =
                    rowsBottomUp[static_cast<std::size_t>(r) * ratio * width + k * ratio];
        DrawPixels(bottomLeft, w, h, coarse);
    }
    /// Text with the top-left corner of its cell at p.
    virtual void TextOut(CPoint p, const std::string& text) = 0;
    /// Multi-line text in rect, lines broken only at line breaks, each line aligned.
    virtual void DrawText(const std::string& text, const CRect& rect, TextAlign align) = 0;
    /// Width and height of one line of text in the selected font.
    virtual CSize GetTextExtent(const std::string& text) = 0;
    /// Copies image with its top-left corner at p.
    virtual void DrawImage(CPoint p, const Image& image) = 0;
    /// Stretches image onto dest; a negative dest height flips it vertically.
    virtual void StretchImage(CPoint destTopLeft, CSize destSize, const Image& image,
                              RasterOp op) = 0;
    /// Device point that appears at the top-left corner of the surface.
    virtual void SetWindowOrigin(CPoint origin) = 0;
    virtual CPoint GetWindowOrigin() const = 0;

    /// Objects over a field: every line, outline and text from now on gets a halo of the
    /// opposite lightness beneath it, so that it keeps its contrast on any picture. A canvas
    /// without the means draws as before.
    virtual void SetHalo(bool on) { (void)on; }
    /// Lines from now on are at least this wide in logical pixels (a printed page keeps its
    /// hairlines visible); 0 lifts the minimum.
    virtual void SetMinimumLineWidth(double width) { (void)width; }
};

/// A line from `from` to `to` with an arrow head at `to`, in the current pen.
void DrawArrow(Canvas& canvas, CPoint from, CPoint to);
