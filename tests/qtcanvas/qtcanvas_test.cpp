// The Qt drawing surface keeps the classic pixel semantics the drawing code relies on.
#include "qtcanvas/qtcanvas.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr QRgb kWhite = 0xffffffff;

/// Paints on a white 40 x 40 RGB32 image through a QtCanvas and returns the image.
QImage Paint(const std::function<void(QtCanvas&)>& draw, int size = 40) {
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter);
        draw(canvas);
    }
    return image;
}

/// The bounding box of the pixels that are not white.
QRect Inked(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kWhite)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

TEST(QtCanvas, EllipseStaysInsideItsRectangle) {
    // The spherical source's dot: Ellipse(x-4, y-4, x+4, y+4) covers 8 x 8 pixels.
    const QImage image = Paint([](QtCanvas& c) {
        c.SelectPen({Pen::Style::Solid, 1, Rgb(0, 0, 0)});
        c.SelectBrush({Brush::Style::Solid, Rgb(0, 0, 0)});
        c.Ellipse(CRect(16, 16, 24, 24));
    });
    EXPECT_EQ(Inked(image), QRect(16, 16, 8, 8));
}

TEST(QtCanvas, FillRectExcludesRightAndBottomEdges) {
    const QImage image = Paint([](QtCanvas& c) { c.FillRect(CRect(5, 6, 9, 8), Rgb(255, 0, 0)); });
    EXPECT_EQ(Inked(image), QRect(5, 6, 4, 2));
    EXPECT_EQ(image.pixel(5, 6), qRgb(255, 0, 0));
}

TEST(QtCanvas, InversionTwiceRestoresThePicture) {
    QImage once = Paint([](QtCanvas& c) { c.InvertRect(CRect(3, 3, 10, 10)); });
    EXPECT_EQ(Inked(once), QRect(3, 3, 7, 7));
    EXPECT_EQ(once.pixel(3, 3), qRgb(0, 0, 0));
    QImage twice = Paint([](QtCanvas& c) {
        c.FillRect(CRect(0, 0, 20, 20), Rgb(10, 200, 30));
        c.InvertRect(CRect(3, 3, 10, 10));
        c.InvertRect(CRect(3, 3, 10, 10));
        c.DrawFocusRect(CRect(1, 1, 15, 15));
        c.DrawFocusRect(CRect(1, 1, 15, 15));
    });
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(twice.pixel(x, y), qRgb(10, 200, 30)) << x << "," << y;
}

TEST(QtCanvas, ArcRunsCounterClockwiseFromStartToEnd) {
    // From three o'clock to twelve o'clock counter-clockwise: the upper right quarter only.
    const QImage image = Paint([](QtCanvas& c) {
        c.SelectPen({Pen::Style::Solid, 1, Rgb(0, 0, 0)});
        c.Arc(CRect(10, 10, 31, 31), CPoint(30, 20), CPoint(20, 0));
    });
    const QRect box = Inked(image);
    EXPECT_GE(box.left(), 19);
    EXPECT_LE(box.bottom(), 21);
    EXPECT_GE(box.right(), 29);
    EXPECT_LE(box.top(), 11);
    // The reverse order draws the other three quarters.
    const QImage rest = Paint([](QtCanvas& c) {
        c.SelectPen({Pen::Style::Solid, 1, Rgb(0, 0, 0)});
        c.Arc(CRect(10, 10, 31, 31), CPoint(20, 0), CPoint(30, 20));
    });
    EXPECT_LE(Inked(rest).left(), 11);
    EXPECT_GE(Inked(rest).bottom(), 29);
}

TEST(QtCanvas, PixelBlocksAreDrawnBottomUpAndSkipHoles) {
    const std::vector<Colour> rows = {Rgb(255, 0, 0), kNoPixel, // bottom row
                                      Rgb(0, 0, 255), Rgb(0, 255, 0)};
    const QImage image = Paint([&](QtCanvas& c) { c.DrawPixels(CPoint(4, 10), 2, 2, rows); });
    EXPECT_EQ(image.pixel(4, 10), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(5, 10), kWhite);
    EXPECT_EQ(image.pixel(4, 9), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(5, 9), qRgb(0, 255, 0));
}

TEST(QtCanvas, NegativeHeightStretchFlipsAndAndKeepsWhite) {
    Image picture(2, 2, Rgb(255, 255, 255));
    picture.Set(0, 0, Rgb(0, 0, 255)); // top row of the picture
    const QImage image = Paint([&](QtCanvas& c) {
        c.FillRect(CRect(0, 0, 40, 40), Rgb(128, 128, 128));
        c.StretchImage(CPoint(10, 11), CSize(2, -2), picture, RasterOp::And);
    });
    // Row 0 of the picture lands on the origin row, row 1 one above it.
    EXPECT_EQ(image.pixel(10, 11), qRgb(0, 0, 128));
    EXPECT_EQ(image.pixel(11, 11), qRgb(128, 128, 128));
    EXPECT_EQ(image.pixel(10, 10), qRgb(128, 128, 128));
    EXPECT_EQ(image.pixel(10, 12), qRgb(128, 128, 128));
}

TEST(QtCanvas, TextIsPlacedByTheTopLeftOfItsCell) {
    const QImage image = Paint(
        [](QtCanvas& c) {
            c.SetBackgroundTransparent(true);
            c.SetTextColour(Rgb(0, 0, 0));
            c.TextOut(CPoint(10, 20), "Wave");
        },
        80);
    const QRect box = Inked(image);
    ASSERT_FALSE(box.isNull());
    EXPECT_GE(box.top(), 20);
    EXPECT_GE(box.left(), 10);
    EXPECT_LT(box.top(), 30);
}

TEST(QtCanvas, WindowOriginShiftsEverything) {
    const QImage image = Paint([](QtCanvas& c) {
        c.SetWindowOrigin(CPoint(-5, 3));
        c.FillRect(CRect(0, 3, 2, 5), Rgb(0, 0, 0));
    });
    EXPECT_EQ(Inked(image), QRect(5, 0, 2, 2));
}

} // namespace

namespace {

/// Paints on a 40 x 40 image of one colour.
QImage PaintOn(QColor background, const std::function<void(QtCanvas&)>& draw) {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(background);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter);
        draw(canvas);
    }
    return image;
}

} // namespace

// Over a dark field a black wall and its name keep their contrast: a light halo lies beneath
// them, a dark one beneath light objects; without the halo nothing changes.
TEST(QtCanvas, TheHaloKeepsLinesAndTextVisibleOnAnyPicture) {
    const auto wall = [](bool halo, Colour colour) {
        return [halo, colour](QtCanvas& c) {
            c.SetHalo(halo);
            c.SelectPen({Pen::Style::Solid, 2, colour});
            c.MoveTo(CPoint(20, 5));
            c.LineTo(CPoint(20, 35));
        };
    };
    const QColor dark(20, 20, 60);
    const QImage plain = PaintOn(dark, wall(false, Rgb(0, 0, 0)));
    const QImage haloed = PaintOn(dark, wall(true, Rgb(0, 0, 0)));
    // The line is there in both, black; beside it, light only with the halo.
    const auto beside = [](const QImage& image, int step) {
        int x = 20;
        while (x > 0 && x < 39 && qGray(image.pixel(x, 20)) < 10)
            x += step;
        return image.pixelColor(x, 20);
    };
    EXPECT_EQ(qGray(haloed.pixel(20, 20)), 0);
    EXPECT_EQ(beside(plain, 1), dark);
    EXPECT_EQ(beside(plain, -1), dark);
    EXPECT_GT(qGray(beside(haloed, 1).rgb()), 200);
    EXPECT_GT(qGray(beside(haloed, -1).rgb()), 200);
    // A white object on a light picture gets a dark halo.
    const QImage light = PaintOn(QColor(250, 250, 240), wall(true, Rgb(255, 255, 255)));
    int darkBeside = 0;
    for (int x = 15; x < 26; ++x)
        darkBeside += qGray(light.pixel(x, 20)) < 50 ? 1 : 0;
    EXPECT_GE(darkBeside, 2);

    // Text: light around the dark letters.
    const QImage text = PaintOn(dark, [](QtCanvas& c) {
        c.SetHalo(true);
        c.SetTextColour(Rgb(0, 0, 0));
        c.SetBackgroundTransparent(true);
        c.TextOut(CPoint(4, 10), "Slit1");
    });
    int halo = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            halo += qGray(text.pixel(x, y)) > 200 ? 1 : 0;
    EXPECT_GT(halo, 20);
}

// A minimum line width thickens hairlines (a printed page), and nothing else.
TEST(QtCanvas, AMinimumLineWidthThickensHairlines) {
    const auto width = [](double minimum) {
        const QImage image = Paint([minimum](QtCanvas& c) {
            c.SetMinimumLineWidth(minimum);
            c.SelectPen({Pen::Style::Solid, 1, Rgb(0, 0, 0)});
            c.MoveTo(CPoint(20, 5));
            c.LineTo(CPoint(20, 35));
        });
        return Inked(image).width();
    };
    EXPECT_EQ(width(0), 1);
    EXPECT_GE(width(4), 4);
    EXPECT_LE(width(4), 5);
}
