/*
 * Builds each colour scale once, on its first request, as a static table of 256 colours that is
 * returned by reference afterwards. The diverging tables are interpolated between eleven hex
 * anchors, the intensity table comes from a polynomial in the table position, and the phase table
 * walks the hue circle. ToColour clamps and rounds every channel, so values that overshoot [0, 1]
 * do not wrap around.
 */
#include "field/colourmaps.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

struct Rgb3 {
    double r, g, b;
};

Colour ToColour(Rgb3 c) {
    auto byte = [](double v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    return Rgb(byte(c.r), byte(c.g), byte(c.b));
}

// Splits 0xRRGGBB into three channels in [0, 1].
Rgb3 FromHex(unsigned hex) {
    return {((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0};
}

// A table through evenly spaced anchor colours, linear in between.
template <std::size_t N> std::array<Colour, 256> Through(const std::array<unsigned, N>& anchors) {
    std::array<Colour, 256> table{};
    for (int k = 0; k < 256; ++k) {
        // Samples the middle of each of 256 bins along the N - 1 anchor intervals. With N = 11, k
        // = 127 gives at = 4.98 and k = 128 gives at = 5.02, so the middle anchor falls between
        // the two middle entries. The cap keeps anchors[i + 1] in range.
        const double at = (k + 0.5) / 256 * (N - 1);
        const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(at), N - 2);
        const double f = at - static_cast<double>(i);
        const Rgb3 a = FromHex(anchors[i]);
        const Rgb3 b = FromHex(anchors[i + 1]);
        table[static_cast<std::size_t>(k)] =
            ToColour({a.r + f * (b.r - a.r), a.g + f * (b.g - a.g), a.b + f * (b.b - a.b)});
    }
    return table;
}

} // namespace

const std::array<Colour, 256>& DivergingTable(DivergingScale scale) {
    // The eleven-class diverging schemes of cartography, negative end first.
    static const std::array<Colour, 256> blueRed =
        Through(std::array<unsigned, 11>{0x053061, 0x2166ac, 0x4393c3, 0x92c5de, 0xd1e5f0, 0xf7f7f7,
                                         0xfddbc7, 0xf4a582, 0xd6604d, 0xb2182b, 0x67001f});
    static const std::array<Colour, 256> purpleOrange =
        Through(std::array<unsigned, 11>{0x2d004b, 0x542788, 0x8073ac, 0xb2abd2, 0xd8daeb, 0xf7f7f7,
                                         0xfee0b6, 0xfdb863, 0xe08214, 0xb35806, 0x7f3b08});
    return scale == DivergingScale::PurpleWhiteOrange ? purpleOrange : blueRed;
}

const std::array<Colour, 256>& IntensityTable() {
    static const std::array<Colour, 256> table = [] {
        // A polynomial fit of viridis, within a few thousandths of its table.
        constexpr Rgb3 c[7] = {{0.2777273272234177, 0.005407344544966578, 0.3340998053353061},
                               {0.1050930431085774, 1.404613529898575, 1.384590162594685},
                               {-0.3308618287255563, 0.214847559468213, 0.09509516302823659},
                               {-4.634230498983486, -5.799100973351585, -19.33244095627987},
                               {6.228269936347081, 14.17993336680509, 56.69055260068105},
                               {4.776384997670288, -13.74514537774601, -65.35303263337234},
                               {-5.435455855934631, 4.645852612178535, 26.3124352495832}};
        std::array<Colour, 256> t{};
        for (int k = 0; k < 256; ++k) {
            // k / 255 reaches both ends exactly: entry 0 is the polynomial at 0 and entry 255 its
            // value at 1.
            const double x = k / 255.0;
            Rgb3 v = c[6];
            // Horner's rule on the degree-six coefficients, highest first. A value the fit pushes
            // beyond [0, 1] is clamped by ToColour.
            for (int i = 5; i >= 0; --i)
                v = {c[i].r + x * v.r, c[i].g + x * v.g, c[i].b + x * v.b};
            t[static_cast<std::size_t>(k)] = ToColour(v);
        }
        return t;
    }();
    return table;
}

const std::array<Colour, 256>& PhaseTable() {
    static const std::array<Colour, 256> table = [] {
        std::array<Colour, 256> t{};
        for (int k = 0; k < 256; ++k) {
            // The hue circle in six sectors.
            const double h = k / 256.0 * 6;
            const int sector = static_cast<int>(h);
            const double f = h - sector;
            Rgb3 c{};
            switch (sector) {
            case 0:
                c = {1, f, 0};
                break;
            case 1:
                c = {1 - f, 1, 0};
                break;
            case 2:
                c = {0, 1, f};
                break;
            case 3:
                c = {0, 1 - f, 1};
                break;
            case 4:
                c = {f, 0, 1};
                break;
            default:
                c = {1, 0, 1 - f};
                break;
            }
            t[static_cast<std::size_t>(k)] = ToColour(c);
        }
        return t;
    }();
    return table;
}

Colour Darken(Colour colour, double b) {
    const double f = std::clamp(b, 0.0, 1.0);
    // Reads the channels from the low byte upwards, scales each and rounds half up: 255 at b = 0.5
    // gives 128.
    const int r = static_cast<int>((colour & 0xff) * f + 0.5);
    const int g = static_cast<int>(((colour >> 8) & 0xff) * f + 0.5);
    const int bl = static_cast<int>(((colour >> 16) & 0xff) * f + 0.5);
    return Rgb(r, g, bl);
}
