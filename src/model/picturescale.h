#pragma once
// The scale of a document's colour pictures as the user sets it: automatic from the whole
// field, a fixed value, or automatic over a region of the Workbench (the part behind a slit,
// say, so that the fringes there are not dimmed by the standing wave in front of the wall).

#include "model/geometry.h"

/// How the top of the colour scale (the amplitude at the end of the Colour and Phase scales,
/// the intensity at the top of the Intensity scale) is chosen.
struct PictureScale {
    enum class Kind {
        Automatic = 0, ///< the 99th percentile over the whole field
        Fixed = 1,     ///< value
        Region = 2,    ///< the 99th percentile over the field inside [regionMin, regionMax]
    };
    Kind kind = Kind::Automatic;
    /// Fixed: the top of the scale, an amplitude in Colour and Phase and an intensity (the
    /// time average of the squared wave) in Intensity; above 0.
    double value = 1;
    /// Region: its lower-left and upper-right corners in metres.
    CVector2 regionMin;
    CVector2 regionMax;

    bool IsAutomatic() const { return kind == Kind::Automatic; }
    /// Are the values of the kind usable (a fixed value above 0 and finite; a region of finite
    /// corners with some width and height)?
    bool IsValid() const;
    friend bool operator==(const PictureScale&, const PictureScale&) = default;
};
