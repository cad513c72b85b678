/*
 * Implements each Canvas drawing and state call by appending one formatted line to the public
 * calls vector, so tests compare strings instead of pixels. The three Select calls also keep the
 * object passed in and return the one held before. SetWindowOrigin also stores the origin it
 * records. GetTextExtent and GetWindowOrigin record nothing. Clear empties the record between
 * checks but leaves the held pen, brush, font and origin as they were.
 */
#pragma once
// A canvas that records every call as a line of text, for tests that assert what was drawn:
//   "SelectPen(Solid,2,#0000ff)"  "MoveTo(10,20)"  "LineTo(30,40)"  "Ellipse(1,2,9,10)"
//   "Arc(l,t,r,b;sx,sy;ex,ey)"  "Pie(...)"  "Polygon(x,y x,y ...)"  "Polyline(...)"
//   "InvertRect(l,t,r,b)"  "TextOut(x,y,text)"  "DrawText(l,t,r,b,align,text)"  ...
// Colours are written as #rrggbb.

#include "model/canvas.h"
#include "model/viewcore.h"

#include <cstdio>
#include <string>
#include <vector>

class RecordingCanvas : public Canvas {
public:
    // Appended in call order; tests may read or clear it directly.
    std::vector<std::string> calls;

    /// The recorded calls whose text starts with prefix.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind(prefix, 0) == 0)
                out.push_back(c);
        return out;
    }
    void Clear() { calls.clear(); }

    static std::string ColourText(Colour c) {
        char buf[16];
        // Two lowercase hex digits per channel: a colour with channels 255, 0 and 128 is written
        // #ff0080.
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", RedOf(c), GreenOf(c), BlueOf(c));
        return buf;
    }
    static std::string PointText(CPoint p) {
        return std::to_string(p.x) + "," + std::to_string(p.y);
    }
    static std::string RectText(const CRect& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," +
               std::to_string(r.right) + "," + std::to_string(r.bottom);
    }

    Pen SelectPen(const Pen& pen) override {
        // The names are indexed by the style's underlying value, so their order has to follow that
        // of the Pen style enumerators.
        static const char* styles[] = {"Solid", "Dot", "Null"};
        calls.push_back(std::string("SelectPen(") + styles[static_cast<int>(pen.style)] + "," +
                        std::to_string(pen.width) + "," + ColourText(pen.colour) + ")");
        // The first call returns a default-constructed Pen, since m_pen starts that way.
        Pen old = m_pen;
        m_pen = pen;
        return old;
    }
    Brush SelectBrush(const Brush& brush) override {
        // Any brush style other than Solid is written as Null.
        calls.push_back(std::string("SelectBrush(") +
                        (brush.style == Brush::Style::Solid ? "Solid" : "Null") + "," +
                        ColourText(brush.colour) + ")");
        Brush old = m_brush;
        m_brush = brush;
        return old;
    }
    LogFont SelectFont(const LogFont& font) override {
        // Only the face name and height are recorded; other font fields leave no trace in the
        // text.
        calls.push_back("SelectFont(" + font.lfFaceName + "," + std::to_string(font.lfHeight) +
                        ")");
        LogFont old = m_font;
        m_font = font;
        return old;
    }
    void SetTextColour(Colour colour) override {
        calls.push_back("SetTextColour(" + ColourText(colour) + ")");
    }
    void SetBackgroundTransparent(bool transparent) override {
        calls.push_back(std::string("SetBackgroundTransparent(") + (transparent ? "1" : "0") + ")");
    }
    void SetBackgroundColour(Colour colour) override {
        calls.push_back("SetBackgroundColour(" + ColourText(colour) + ")");
    }
    void MoveTo(CPoint p) override { calls.push_back("MoveTo(" + PointText(p) + ")"); }
    void LineTo(CPoint p) override { calls.push_back("LineTo(" + PointText(p) + ")"); }
    void Ellipse(const CRect& r) override { calls.push_back("Ellipse(" + RectText(r) + ")"); }
    void Arc(const CRect& r, CPoint s, CPoint e) override {
        calls.push_back("Arc(" + RectText(r) + ";" + PointText(s) + ";" + PointText(e) + ")");
    }
    void Pie(const CRect& r, CPoint s, CPoint e) override {
        calls.push_back("Pie(" + RectText(r) + ";" + PointText(s) + ";" + PointText(e) + ")");
    }
    void Polygon(std::span<const CPoint> pts) override {
        calls.push_back("Polygon(" + Points(pts) + ")");
    }
    void Polyline(std::span<const CPoint> pts) override {
        calls.push_back("Polyline(" + Points(pts) + ")");
    }
    void FillRect(const CRect& r, Colour c) override {
        calls.push_back("FillRect(" + RectText(r) + "," + ColourText(c) + ")");
    }
    void InvertRect(const CRect& r) override { calls.push_back("InvertRect(" + RectText(r) + ")"); }
    void DrawFocusRect(const CRect& r) override {
        calls.push_back("DrawFocusRect(" + RectText(r) + ")");
    }
    void SetPixel(CPoint p, Colour c) override {
        calls.push_back("SetPixel(" + PointText(p) + "," + ColourText(c) + ")");
    }
    void TextOut(CPoint p, const std::string& text) override {
        calls.push_back("TextOut(" + PointText(p) + "," + text + ")");
    }
    void DrawText(const std::string& text, const CRect& r, TextAlign align) override {
        // The alignment is written as its integer value, not as a name.
        calls.push_back("DrawText(" + RectText(r) + "," + std::to_string(static_cast<int>(align)) +
                        "," + text + ")");
    }
    CSize GetTextExtent(const std::string& text) override {
        // Measuring leaves no line; the size depends on the font last passed to SelectFont, or a
        // default LogFont before that.
        return ApproximateTextExtent(text, m_font);
    }
    void DrawImage(CPoint p, const Image& image) override {
        // Only the image's size is recorded, not its pixels, so two images of equal size give the
        // same line.
        calls.push_back("DrawImage(" + PointText(p) + "," + std::to_string(image.width) + "x" +
                        std::to_string(image.height) + ")");
    }
    void StretchImage(CPoint p, CSize size, const Image& image, RasterOp op) override {
        calls.push_back("StretchImage(" + PointText(p) + "," + std::to_string(size.cx) + "x" +
                        std::to_string(size.cy) + "," + (op == RasterOp::And ? "And" : "Copy") +
                        ")");
    }
    void SetWindowOrigin(CPoint origin) override {
        // Stored so that GetWindowOrigin can return it; the points recorded by later calls are
        // written as given, not shifted by it.
        m_origin = origin;
        calls.push_back("SetWindowOrigin(" + PointText(origin) + ")");
    }
    CPoint GetWindowOrigin() const override { return m_origin; }

    const Pen& CurrentPen() const { return m_pen; }
    const Brush& CurrentBrush() const { return m_brush; }

private:
    static std::string Points(std::span<const CPoint> pts) {
        std::string s;
        for (std::size_t i = 0; i < pts.size(); ++i)
            s += (i ? " " : "") + PointText(pts[i]);
        return s;
    }
    // These hold default values until the first matching Select or SetWindowOrigin call.
    Pen m_pen;
    Brush m_brush;
    LogFont m_font;
    CPoint m_origin;
};
