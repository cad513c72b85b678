// The one-pixel line of the contour pictures: which pixels it covers, its end pixel left out,
// and clipping of lines that start and end far outside the picture.

#include "field/raster.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<CPoint> PixelsInside(const LineRaster& line, const CRect& clip) {
    std::vector<CPoint> pixels;
    const auto [first, last] = line.StepsInside(clip);
    for (long long n = first; n < last; ++n)
        pixels.push_back(line.PixelAt(n));
    return pixels;
}

TEST(LineRaster, StepsAlongTheMajorAxisAndLeavesOutTheEndPixel) {
    struct Case {
        CPoint from, to;
        std::vector<CPoint> pixels;
    };
    const Case cases[] = {
        {{0, 0}, {4, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {{3, 3}, {0, 0}, {{3, 3}, {2, 2}, {1, 1}}},
        {{0, 4}, {0, 1}, {{0, 4}, {0, 3}, {0, 2}}},
        // Halves round away from the start.
        {{0, 0}, {4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
        {{4, 2}, {0, 0}, {{4, 2}, {3, 1}, {2, 1}, {1, 0}}},
        {{2, 2}, {2, 2}, {}},
    };
    const CRect everywhere(-10, -10, 10, 10);
    for (const Case& c : cases) {
        const LineRaster line(c.from, c.to);
        EXPECT_EQ(PixelsInside(line, everywhere), c.pixels)
            << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
        EXPECT_EQ(line.Steps(), static_cast<long long>(c.pixels.size()));
    }
}

TEST(LineRaster, ClippedLineFromFarAwayKeepsOnlyItsVisiblePixels) {
    const LineRaster diagonal(CPoint(-1000000000, -1000000000 + 2),
                              CPoint(1000000000, 1000000000 + 2));
    EXPECT_EQ(PixelsInside(diagonal, CRect(0, 0, 5, 5)),
              (std::vector<CPoint>{{0, 2}, {1, 3}, {2, 4}}));
    // A line that passes beside the clip has no steps inside it.
    const LineRaster beside(CPoint(-100, 50), CPoint(100, 60));
    EXPECT_TRUE(PixelsInside(beside, CRect(0, 0, 5, 5)).empty());
}

} // namespace
