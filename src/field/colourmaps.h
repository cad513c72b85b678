#pragma once
// The colour scales of the field pictures: a diverging scale for the signed wave (two
// choices, both readable with the common colour-vision deficiencies), a perceptually uniform
// scale for the intensity and a hue circle for the phase. Each is a table of 256 colours.

#include "model/canvas.h"

#include <algorithm>
#include <array>

/// The diverging scales of the Colour display mode.
enum class DivergingScale {
    BlueWhiteRed = 0,      ///< blue below zero, white at zero, red above
    PurpleWhiteOrange = 1, ///< purple, white, orange: for the colour-blind
};

/// The program setting that holds the diverging scale of the Colour mode (0 or 1).
inline constexpr const char* kColourScaleSetting = "colourScale";

/// 256 colours from the most negative (0) through zero (127.5) to the most positive (255).
const std::array<Colour, 256>& DivergingTable(DivergingScale scale);
/// 256 colours of viridis from 0 (dark blue) to the largest intensity (yellow).
const std::array<Colour, 256>& IntensityTable();
/// 256 colours of a hue circle: entry k for the phase 2 pi k / 256 (red at 0, then yellow,
/// green, cyan, blue, magenta), at full brightness.
const std::array<Colour, 256>& PhaseTable();

/// A colour darkened to brightness b in [0, 1] (0 black).
Colour Darken(Colour colour, double b);

/// The grey level of a field value on a scale of `step` per level: the value over the step,
/// truncated towards zero, plus 128 (128 for zero field), held within 0 .. 255. A value
/// beyond the end of the scale (the exact field can exceed the grid's maximum that set it)
/// shows at that end, never wrapped round to the opposite one; NaN gives 128.
inline int GreyLevel(double value, double step) {
    const double q = value / step;
    if (!(q == q))
        return 128;
    return static_cast<int>(q <= -128 ? -128.0 : (q >= 127 ? 127.0 : q)) + 128;
}

/// The table index of a value in [-1, 1] (clamped; NaN gives the middle). Clamped before it
/// is converted, so that a row of them is vectorised.
inline int DivergingIndex(double v) {
    const double q = (v + 1) * 128;
    const double clamped = std::min(std::max(0.0, q), 255.0);
    return static_cast<int>(q == q ? clamped : 128.0);
}
/// The table index of a value in [0, 1] (clamped; NaN gives 0).
inline int SequentialIndex(double v) {
    const double q = v * 256;
    return static_cast<int>(std::min(std::max(0.0, q), 255.0));
}
