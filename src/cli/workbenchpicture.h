#pragma once
// The picture of a running experiment's whole Workbench as printing renders it: the field at a
// time, then the objects, one image pixel per Workbench pixel at the run's zoom.

#include "model/canvas.h"

#include <optional>
#include <string>

class HeadlessRun;
struct RunCommandLine;

/// Pictures larger than this many pixels are refused (about 512 MiB of pixels).
inline constexpr long long kMaxPicturePixels = 1LL << 27;

/// Can the Workbench of the run be pictured? A message when it has more than
/// kMaxPicturePixels pixels.
std::optional<std::string> CheckPictureSize(const HeadlessRun& run);

/// Opens the experiment of line, checks that its Workbench can be pictured and starts the
/// run. The exit status: 0 when the run is going, else 1 or 2 after the message.
int StartPictureRun(HeadlessRun& run, const RunCommandLine& line);

/// The Workbench of a started run at time t (seconds): the objects advance to t, the field is
/// rendered with the view in printing mode and, unless withObjects is false, the objects are
/// drawn over it. The bottom image row is world y = 0.
Image WorkbenchPicture(HeadlessRun& run, double t, bool withObjects);
