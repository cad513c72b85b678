#pragma once
// A small built-in bitmap font for pictures drawn without a window system: printable ASCII in
// 5 x 7 glyphs, any other character as a hollow box.

#include <cstdint>
#include <string>
#include <vector>

/// The 5 x 7 glyph of a character: seven rows from the top, bit 4 the leftmost column.
struct Glyph {
    std::uint8_t rows[7];
};

/// The built-in font: glyph lookup and UTF-8 decoding of the texts it draws.
class BitmapFont {
public:
    /// Glyph columns and rows; a character cell adds one column to the right and one row
    /// above and below the glyph.
    static constexpr int kGlyphWidth = 5;
    static constexpr int kGlyphHeight = 7;
    static constexpr int kCellWidth = 6;
    static constexpr int kCellHeight = 9;

    /// The glyph of a Unicode code point (a box for anything outside printable ASCII).
    static const Glyph& GlyphOf(char32_t c);
    /// The code points of a UTF-8 text; a malformed byte counts as one character.
    static std::vector<char32_t> Decode(const std::string& text);
    /// The integer scale of the cells for a font height (negative: character height in
    /// pixels, 0: the default 16 pixels).
    static int ScaleFor(int fontHeight);
};
