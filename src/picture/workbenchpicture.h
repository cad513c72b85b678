#pragma once
// The picture of the Workbench as printing draws it, one function for the desktop program's
// printing and for owave's pictures, so that both give the same pixels: white, the field of a
// run at one time, then the objects, drawn through the view's printing mapping (the world
// origin in the bottom-left pixel, y up) with the Qt canvas. Over a field the objects are drawn
// with a halo, so that they keep their contrast in every display mode.

#include <QImage>
#include <QSize>

#include <optional>

class CViewCore;
class CWaveDoc;
class CWaveExperiment;

/// What a Workbench picture shows.
struct WorkbenchPictureRequest {
    /// The range drawn: logical pixels from the world origin to the right and up.
    QSize range;
    /// The picture's size in pixels; a smaller size than range draws the range scaled down.
    /// Empty: the size of range.
    QSize pixels;
    /// The running experiment whose field is drawn under the objects (not owned); null: no
    /// field.
    const CWaveExperiment* experiment = nullptr;
    /// The time (seconds) at which the experiment's field is drawn; none: no field.
    std::optional<double> fieldTime;
    /// Are the objects drawn?
    bool objects = true;
    /// The narrowest line of the objects in logical pixels of range (0: as drawn on screen).
    double minimumLineWidth = 0;
};

/// Draws the picture of doc's Workbench as core maps it while printing. The core's printing
/// flag is set only while drawing; the scroll state and the screen are left alone. A null image
/// for an empty range or when the picture cannot be allocated.
QImage DrawWorkbenchPicture(CWaveDoc& doc, CViewCore& core, const WorkbenchPictureRequest& request);
