#include "objects/observerpicture.h"

namespace {

constexpr int kSize = 25;
constexpr Colour kGrey = Rgb(192, 192, 192);
constexpr Colour kBlack = Rgb(0, 0, 0);
constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kMouth = Rgb(128, 0, 0);

// Is (x, y) inside the ellipse with centre (cx, cy) and half axes (rx, ry)? Doubled
// coordinates keep the half-pixel centre of a 25-pixel picture in integers.
bool InEllipse(int x, int y, int cx2, int cy2, int rx2, int ry2) {
    const long dx = 2 * x + 1 - cx2;
    const long dy = 2 * y + 1 - cy2;
    return dx * dx * ry2 * ry2 + dy * dy * rx2 * rx2 <= static_cast<long>(rx2) * rx2 * ry2 * ry2;
}

Image MakePicture() {
    Image image(kSize, kSize, kGrey);
    // The head: an ellipse 19 wide and 23 high, centred in the picture.
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (!InEllipse(x, y, 25, 25, 19, 23))
                continue;
            // Hair covers the crown and runs down the sides above the ears.
            const bool crown = y < 8;
            const bool sides = y < 12 && (x < 6 || x > 18);
            image.Set(x, y, crown || sides ? kBlack : kWhite);
        }
    }
    // Two dot eyes of 2 x 2 pixels.
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            image.Set(8 + dx, 11 + dy, kBlack);
            image.Set(15 + dx, 11 + dy, kBlack);
        }
    }
    // A small mouth with upturned corners.
    for (int x = 10; x <= 14; ++x)
        image.Set(x, 18, kMouth);
    image.Set(9, 17, kMouth);
    image.Set(15, 17, kMouth);
    return image;
}

} // namespace

const Image& ObserverPicture() {
    static const Image picture = MakePicture();
    return picture;
}
