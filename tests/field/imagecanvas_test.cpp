// The image canvas, pixel by pixel on tiny pictures.

#include "field/bitmapfont.h"
#include "field/imagecanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Grey serves as the background where black outline, white fill and untouched pixels must each map
// to their own legend character.
constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kBlack = Rgb(0, 0, 0);
constexpr Colour kGrey = Rgb(128, 128, 128);
constexpr Colour kRed = Rgb(255, 0, 0);

// The picture as rows of characters: one per colour in legend, '?' for any other.
std::vector<std::string> Rows(const Image& image,
                              const std::vector<std::pair<Colour, char>>& legend) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.height; ++y) {
        std::string row;
        for (int x = 0; x < image.width; ++x) {
            char ch = '?';
            // The scan does not stop at the first match, so a later legend entry would win if two
            // entries shared a colour; each legend here uses distinct colours.
            for (const auto& [colour, symbol] : legend)
                if (image.At(x, y) == colour)
                    ch = symbol;
            row += ch;
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(ImageCanvas, EightByEightEllipseDotOutlinedInsideItsRectangle) {
    ImageCanvas canvas(10, 10, kGrey);
    canvas.SelectPen(Pen{Pen::Style::Solid, 1, kBlack});
    canvas.SelectBrush(Brush{Brush::Style::Solid, kWhite});
    // The right and bottom edges are exclusive, so the outline stays within rows and columns 1 to
    // 8, and row 0, row 9, column 0 and column 9 keep the grey background.
    canvas.Ellipse(CRect(1, 1, 9, 9));
    const std::vector<std::string> expected = {
        "..........", //
        "...####...", //
        "..#oooo#..", //
        ".#oooooo#.", //
        ".#oooooo#.", //
        ".#oooooo#.", //
        ".#oooooo#.", //
        "..#oooo#..", //
        "...####...", //
        "..........", //
    };
    EXPECT_EQ(Rows(canvas.GetImage(), {{kGrey, '.'}, {kBlack, '#'}, {kWhite, 'o'}}), expected);
}

TEST(ImageCanvas, ArcRunsCounterClockwiseFromTheStartRayToTheEndRay) {
    struct Case {
        const char* name;
        CPoint start, end;
        std::vector<std::string> expected;
    };
    // The rectangle's centre is (4,4): (8,4) lies on the ray pointing right and (4,0) on the ray
    // pointing up, so counter-clockwise from right to up gives the upper right quarter, and
    // swapping the points gives the other three. The first two expectations together form exactly
    // the third, so the parts meet without gap or overlap.
    const Case cases[] = {
        {"upper right quadrant",
         {8, 4},
         {4, 0},
         {"....##..", "......#.", ".......#", ".......#", "........", "........", "........",
          "........"}},
        {"three quadrants, all but the upper right",
         {4, 0},
         {8, 4},
         {"..##....", ".#......", "#.......", "#.......", "#......#", "#......#", ".#....#.",
          "..####.."}},
        {"equal points: the whole ellipse",
         {0, 0},
         {0, 0},
         {"..####..", ".#....#.", "#......#", "#......#", "#......#", "#......#", ".#....#.",
          "..####.."}},
    };
    for (const Case& c : cases) {
        ImageCanvas canvas(8, 8, kWhite);
        canvas.SelectPen(Pen{Pen::Style::Solid, 1, kBlack});
        canvas.Arc(CRect(0, 0, 8, 8), c.start, c.end);
        EXPECT_EQ(Rows(canvas.GetImage(), {{kWhite, '.'}, {kBlack, '#'}}), c.expected) << c.name;
    }
}

TEST(ImageCanvas, PieFillsItsSectorAndClosesThroughTheCentre) {
    ImageCanvas canvas(9, 9, kWhite);
    // With a null pen only the brush's fill is drawn, so every probed pixel is either red fill or
    // white background.
    canvas.SelectPen(Pen{Pen::Style::Null, 1, kBlack});
    canvas.SelectBrush(Brush{Brush::Style::Solid, kRed});
    canvas.Pie(CRect(0, 0, 9, 9), CPoint(9, 4), CPoint(4, 0)); // the upper right quarter
    const Image& img = canvas.GetImage();
    // (6,2) lies right of and above the centre, inside the filled quarter; each of the other three
    // probes sits in one of the three unfilled quarters.
    EXPECT_EQ(img.At(6, 2), kRed);
    EXPECT_EQ(img.At(2, 2), kWhite);
    EXPECT_EQ(img.At(6, 6), kWhite);
    EXPECT_EQ(img.At(2, 6), kWhite);
}

TEST(ImageCanvas, PolygonWithAHoleFillsByTheEvenOddRule) {
    ImageCanvas canvas(10, 10, kWhite);
    canvas.SelectPen(Pen{Pen::Style::Null, 1, kBlack});
    canvas.SelectBrush(Brush{Brush::Style::Solid, kBlack});
    // The outer square returns to (0,0) before the inner square starts, and the implicit closing
    // edge runs from (2,2) back to (0,0), so that connecting segment is crossed twice and cancels
    // out; under even-odd the inner square is crossed twice and stays unfilled.
    const CPoint outline[] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {0, 0},
                              {2, 2}, {6, 2}, {6, 6}, {2, 6}, {2, 2}};
    canvas.Polygon(outline);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // The fill covers pixels 0 to 7 of the square whose corners are at 8, matching the
            // exclusive right and bottom edges.
            const bool outer = x < 8 && y < 8;
            const bool hole = x >= 2 && x < 6 && y >= 2 && y < 6;
            EXPECT_EQ(canvas.GetImage().At(x, y), outer && !hole ? kBlack : kWhite)
                << x << "," << y;
        }
}

TEST(ImageCanvas, PolygonOutlineClosesAndPolylineLeavesItsLastPointOut) {
    ImageCanvas canvas(6, 6, kWhite);
    canvas.SelectPen(Pen{Pen::Style::Solid, 1, kBlack});
    // A null brush leaves only the pen's outline.
    canvas.SelectBrush(Brush{Brush::Style::Null, kWhite});
    const CPoint square[] = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
    canvas.Polygon(square);
    // The closing edge from (1,4) back to (1,1) draws column 1, which is what makes the left side
    // appear.
    const std::vector<std::string> closed = {"......", ".####.", ".#..#.",
                                             ".#..#.", ".####.", "......"};
    EXPECT_EQ(Rows(canvas.GetImage(), {{kWhite, '.'}, {kBlack, '#'}}), closed);

    ImageCanvas open(6, 6, kWhite);
    open.SelectPen(Pen{Pen::Style::Solid, 1, kBlack});
    // Polyline draws three segments with no closing edge, and the last one, from (4,4) to (1,4),
    // stops short of (1,4), so row 4 covers only columns 2 to 4 and column 1 stays empty below row
    // 1.
    open.Polyline(square);
    const std::vector<std::string> expected = {"......", ".####.", "....#.",
                                               "....#.", "..###.", "......"};
    EXPECT_EQ(Rows(open.GetImage(), {{kWhite, '.'}, {kBlack, '#'}}), expected);
}

TEST(ImageCanvas, LinesLeaveOutTheirEndPixel) {
    struct Case {
        CPoint from, to;
        std::vector<CPoint> pixels;
    };
    // In the fourth case the exact y at x = 1 and x = 3 is 0.5 and 1.5, and the expected pixels
    // take the larger row both times; the last case has equal endpoints and draws nothing.
    const Case cases[] = {
        {{0, 0}, {4, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {{3, 3}, {0, 0}, {{3, 3}, {2, 2}, {1, 1}}},
        {{0, 4}, {0, 1}, {{0, 4}, {0, 3}, {0, 2}}},
        {{0, 0}, {4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
        {{2, 2}, {2, 2}, {}},
    };
    for (const Case& c : cases) {
        ImageCanvas canvas(6, 6, kWhite);
        canvas.SelectPen(Pen{Pen::Style::Solid, 1, kBlack});
        canvas.MoveTo(c.from);
        canvas.LineTo(c.to);
        std::vector<CPoint> drawn;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                if (canvas.GetImage().At(x, y) == kBlack)
                    drawn.push_back({x, y});
        // Drawn pixels are gathered row by row, then column by column, so the expected list is
        // sorted into the same order before comparing.
        std::vector<CPoint> expected = c.pixels;
        std::sort(expected.begin(), expected.end(),
                  [](CPoint a, CPoint b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        EXPECT_EQ(drawn, expected)
            << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
    }
}

TEST(ImageCanvas, ClippedLineFromFarAwayDrawsOnlyItsVisiblePart) {
    ImageCanvas canvas(5, 5, kWhite);
    canvas.SelectPen(Pen{Pen::Style::Solid, 1, kBlack});
    // Both endpoints lie on y = x + 2, far outside the 5 x 5 image; the only pixels of that
    // diagonal inside it are (0,2), (1,3) and (2,4).
    canvas.MoveTo(CPoint(-1000000000, -1000000000 + 2));
    canvas.LineTo(CPoint(1000000000, 1000000000 + 2));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(canvas.GetImage().At(x, y), y == x + 2 ? kBlack : kWhite) << x << "," << y;
}

TEST(ImageCanvas, RectanglesExcludeTheirRightAndBottomEdges) {
    ImageCanvas canvas(6, 6, kWhite);
    // Covers columns 1 to 3 and rows 2 to 4.
    canvas.FillRect(CRect(1, 2, 4, 5), kRed);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(canvas.GetImage().At(x, y),
                      x >= 1 && x < 4 && y >= 2 && y < 5 ? kRed : kWhite);
}

TEST(ImageCanvas, InversionTwiceRestoresThePicture) {
    ImageCanvas canvas(9, 7, kWhite);
    // Each pixel gets a different colour, so a wrongly restored pixel cannot go unnoticed; the
    // largest channel values, 200 and 180, stay within 0 to 255.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            canvas.SetPixel(CPoint(x, y), Rgb(x * 25, y * 30, (x * y) & 255));
    const Image original = canvas.GetImage();

    canvas.InvertRect(CRect(1, 1, 5, 4));
    // Pixel (1,1) was set to Rgb(25, 30, 1), and inversion replaces each channel c with 255 - c.
    EXPECT_EQ(canvas.GetImage().At(1, 1), Rgb(255 - 25, 255 - 30, 255 - 1));
    // Column 5 is the rectangle's right edge, so it is excluded.
    EXPECT_EQ(canvas.GetImage().At(5, 1), original.At(5, 1));
    canvas.InvertRect(CRect(1, 1, 5, 4));
    EXPECT_EQ(canvas.GetImage().pixels, original.pixels);

    // A focus rectangle changes only its border; drawing it a second time undoes it.
    canvas.DrawFocusRect(CRect(0, 0, 9, 7));
    EXPECT_NE(canvas.GetImage().pixels, original.pixels);
    EXPECT_EQ(canvas.GetImage().At(4, 3), original.At(4, 3)); // the inside is untouched
    canvas.DrawFocusRect(CRect(0, 0, 9, 7));
    EXPECT_EQ(canvas.GetImage().pixels, original.pixels);
    // Degenerate focus rectangles one pixel wide or high still undo themselves.
    canvas.DrawFocusRect(CRect(2, 0, 3, 7));
    canvas.DrawFocusRect(CRect(0, 4, 9, 5));
    canvas.DrawFocusRect(CRect(0, 4, 9, 5));
    canvas.DrawFocusRect(CRect(2, 0, 3, 7));
    EXPECT_EQ(canvas.GetImage().pixels, original.pixels);
}

TEST(ImageCanvas, NegativeHeightStretchTurnsThePictureUpsideDownAndAndKeepsWhite) {
    Image source(2, 3);
    source.Set(0, 0, kRed);
    source.Set(1, 1, Rgb(0, 0, 255));
    source.Set(0, 2, Rgb(0, 255, 0));
    ImageCanvas canvas(3, 6, kGrey);
    // A height of -3 maps the three source rows to rows 4, 3 and 2, so source row r lands on row 4
    // - r.
    canvas.StretchImage(CPoint(1, 4), CSize(2, -3), source, RasterOp::Copy);
    const Image& img = canvas.GetImage();
    // Source row r lands r pixels above the top-left point's row.
    EXPECT_EQ(img.At(1, 4), kRed);
    EXPECT_EQ(img.At(2, 3), Rgb(0, 0, 255));
    EXPECT_EQ(img.At(1, 2), Rgb(0, 255, 0));
    // Source pixel (1,0) was never set and is expected to arrive as white.
    EXPECT_EQ(img.At(2, 4), kWhite);
    // Rows 5 and 1 lie just below and above the three target rows, and column 0 lies left of them,
    // so these keep the grey background.
    EXPECT_EQ(img.At(1, 5), kGrey);
    EXPECT_EQ(img.At(1, 1), kGrey);
    EXPECT_EQ(img.At(0, 4), kGrey);

    ImageCanvas anded(2, 3, Rgb(200, 100, 50));
    anded.StretchImage(CPoint(0, 2), CSize(2, -3), source, RasterOp::And);
    // And per channel: 200 & 255 = 200, while 100 & 0 and 50 & 0 give 0; the white source pixel at
    // (1,2) leaves the destination unchanged.
    EXPECT_EQ(anded.GetImage().At(0, 2), Rgb(200, 0, 0));
    EXPECT_EQ(anded.GetImage().At(1, 2), Rgb(200, 100, 50));

    // Twice the size: every source pixel becomes a 2 x 2 block.
    ImageCanvas doubled(4, 6, kGrey);
    doubled.StretchImage(CPoint(0, 0), CSize(4, 6), source, RasterOp::Copy);
    EXPECT_EQ(doubled.GetImage().At(1, 1), kRed);
    EXPECT_EQ(doubled.GetImage().At(3, 3), Rgb(0, 0, 255));
    EXPECT_EQ(doubled.GetImage().At(1, 5), Rgb(0, 255, 0));
}

// Draws pixel blocks through the interface's default, one SetPixel at a time.
class DefaultBlocks : public ImageCanvas {
public:
    using ImageCanvas::ImageCanvas;
    void DrawPixels(CPoint bottomLeft, int width, int height,
                    std::span<const Colour> rows) override {
        // The qualified call bypasses ImageCanvas's own override and uses the base Canvas version,
        // so the test can compare the two paths.
        Canvas::DrawPixels(bottomLeft, width, height, rows);
    }
};

TEST(ImageCanvas, PixelBlocksGoUpFromTheirBottomRowAndSkipTheEmptyValue) {
    // The bottom row comes first; kNoPixel entries leave the destination pixel as it was.
    const std::vector<Colour> block = {kRed,   kNoPixel, kBlack, // bottom row
                                       kBlack, kRed,     kNoPixel};
    ImageCanvas fast(5, 4, kGrey);
    DefaultBlocks slow(5, 4, kGrey);
    for (Canvas* c : {static_cast<Canvas*>(&fast), static_cast<Canvas*>(&slow)}) {
        c->DrawPixels(CPoint(3, 1), 3, 2, block); // partly outside on the right and the top
        // This block starts at x = -1, so its first column falls outside on the left. Its bottom
        // row lands on y = 3 and its upper row on y = 2.
        c->DrawPixels(CPoint(-1, 3), 3, 2, block);
    }
    // Both paths must give identical pixels, including the clipped parts and the skipped entries.
    EXPECT_EQ(fast.GetImage().pixels, slow.GetImage().pixels);
    const Image& img = fast.GetImage();
    EXPECT_EQ(img.At(3, 1), kRed);
    EXPECT_EQ(img.At(4, 1), kGrey);
    EXPECT_EQ(img.At(3, 0), kBlack);
    // At (3,1) the block's upper row lands on y = 0: black at x = 3 and red at x = 4, while the
    // column for x = 5 is clipped.
    EXPECT_EQ(img.At(4, 0), kRed);
    EXPECT_EQ(img.At(0, 3), kGrey);
    EXPECT_EQ(img.At(1, 3), kBlack);
    EXPECT_EQ(img.At(0, 2), kRed);
}

TEST(ImageCanvas, WindowOriginShiftsEveryCall) {
    ImageCanvas canvas(4, 4, kWhite);
    canvas.SetWindowOrigin(CPoint(10, -5));
    EXPECT_EQ(canvas.GetWindowOrigin(), CPoint(10, -5));
    // Subtracting the origin (10,-5) maps (11,-4) to image pixel (1,1). The rectangle becomes
    // (2,2) to (4,3) with exclusive right and bottom edges, so only (2,2) and (3,2) are filled.
    canvas.SetPixel(CPoint(11, -4), kRed);
    canvas.FillRect(CRect(12, -3, 14, -2), kBlack);
    EXPECT_EQ(canvas.GetImage().At(1, 1), kRed);
    EXPECT_EQ(canvas.GetImage().At(2, 2), kBlack);
    EXPECT_EQ(canvas.GetImage().At(3, 2), kBlack);
    EXPECT_EQ(canvas.GetImage().At(3, 3), kWhite);
}

TEST(ImageCanvas, TextIsMeasuredAndDrawnInItsCells) {
    ImageCanvas canvas(80, 40, kWhite);
    LogFont font;
    font.lfHeight = -16; // two pixels per glyph dot
    canvas.SelectFont(font);
    const CSize extent = canvas.GetTextExtent("A1");
    EXPECT_EQ(extent, CSize(2 * BitmapFont::kCellWidth * 2, BitmapFont::kCellHeight * 2));
    // The five bytes form three characters under UTF-8, so the width counts three cells, not five.
    EXPECT_EQ(canvas.GetTextExtent("\xc3\xa9t\xc3\xa9").cx, 3 * BitmapFont::kCellWidth * 2);

    // With a transparent background only glyph pixels take the red text colour, so every red pixel
    // must fall inside the measured box at (5,3).
    canvas.SetBackgroundTransparent(true);
    canvas.SetTextColour(kRed);
    canvas.TextOut(CPoint(5, 3), "A1");
    int ink = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            if (canvas.GetImage().At(x, y) == kRed) {
                ++ink;
                EXPECT_TRUE(x >= 5 && x < 5 + extent.cx && y >= 3 && y < 3 + extent.cy)
                    << x << "," << y;
            }
    EXPECT_GT(ink, 20);

    // Right-aligned lines end at the rectangle's right edge; the rest is clipped.
    ImageCanvas right(60, 40, kWhite);
    right.SelectFont(font);
    right.SetTextColour(kBlack);
    // This canvas never calls SetBackgroundTransparent, and the expectations below show each
    // character cell filled with grey, which lets the cell edges be checked.
    right.SetBackgroundColour(kGrey);
    right.DrawText("I\nII", CRect(10, 2, 50, 30), TextAlign::Right);
    const Image& img = right.GetImage();
    EXPECT_EQ(img.At(49, 2), kGrey); // the first line's cell ends at x = 49
    EXPECT_EQ(img.At(38, 2), kGrey); // and begins at 50 - 12
    EXPECT_EQ(img.At(37, 2), kWhite);
    // "II" is two 12-pixel cells, so it spans columns 26 to 49.
    EXPECT_EQ(img.At(26, 20), kGrey);  // the second line is two cells wide
    EXPECT_EQ(img.At(49, 30), kWhite); // clipped at the rectangle's bottom
    EXPECT_EQ(img.At(49, 29), kGrey);
}

} // namespace
