#pragma once
// The tops of the colour pictures' scales, from the solutions' grids after construction: the
// 99th percentile of the summed moduli (Colour, Phase) and of the intensity (Intensity) over
// the whole field, so that the few points next to a source do not make the rest of the picture
// dark; or over a region the user picked; or the user's fixed value.

#include "model/geometry.h"
#include "model/picturescale.h"

#include <vector>

class Solution;

/// The place of the grids in the world: grid point (i, j) of a grid of cols x rows points
/// lies at worldMin + (i (worldMax - worldMin).x / (cols - 2), j (...).y / (rows - 2)).
struct GridPlace {
    CVector2 worldMin;
    CVector2 worldMax;
};

/// The two scales of the colour modes.
struct ColourScales {
    double amplitude = 0; ///< Colour and Phase: the summed moduli at the end of the scale
    double intensity = 0; ///< Intensity: the time average of the squared wave at the top
    /// Were they taken over the user's region (false: the whole field, or a region with no
    /// grid point in it)?
    bool fromRegion = false;
};

/// The scales for the group heads (the unmerged solutions with grids, not owned) as setting
/// asks. A fixed setting's value is the top of whichever scale is shown, so both scales take
/// it. Automatic scales keep a small floor, so that they stay finite and above 0 for an
/// all-zero field.
ColourScales ComputeColourScales(const std::vector<const Solution*>& heads,
                                 const PictureScale& setting, const GridPlace& place);
