#pragma once
// The picture of a running experiment's whole Workbench as printing renders it: the field at a
// time, then the objects, one image pixel per Workbench pixel at the run's zoom, drawn with the
// desktop program's Qt renderer on the offscreen platform (no display needed).

#include "base/result.h"
#include "model/canvas.h"

#include <QImage>

#include <memory>
#include <optional>
#include <string>

class HeadlessRun;
class QGuiApplication;
class QPainter;
class QtCanvas;
struct RunCommandLine;

/// Pictures larger than this many pixels are refused (about 512 MiB of pixels).
inline constexpr long long kMaxPicturePixels = 1LL << 27;

/// The toolkit that pictures are drawn with, for as long as it lives: a QGuiApplication (unless
/// one exists) on the offscreen platform whatever the environment names, silent on standard
/// error but for a fatal failure, and a canvas on which text is measured with the fonts the
/// pictures are drawn with.
class PictureToolkit {
public:
    PictureToolkit();
    ~PictureToolkit();
    PictureToolkit(const PictureToolkit&) = delete;
    PictureToolkit& operator=(const PictureToolkit&) = delete;

    /// The canvas for measuring text (the view's measure canvas while pictures are drawn).
    Canvas& MeasureCanvas();

private:
    int m_argc = 3;
    char* m_argv[4];
    std::unique_ptr<QGuiApplication> m_app; // null when the process had one already
    QImage m_measureImage;
    std::unique_ptr<QPainter> m_measurePainter;
    std::unique_ptr<QtCanvas> m_measureCanvas;
};

/// Can the Workbench of the run be pictured? Fails with a message when it has more than
/// kMaxPicturePixels pixels.
kw::Result<void> CheckPictureSize(const HeadlessRun& run);

/// Opens the experiment of line, checks that its Workbench can be pictured and starts the
/// run, measuring text on the toolkit's canvas. The exit status: 0 when the run is going, else 1
/// or 2 after the message.
int StartPictureRun(HeadlessRun& run, const RunCommandLine& line, PictureToolkit& toolkit);

/// The Workbench of a started run at time t (seconds): the objects advance to t, the field is
/// rendered with the view in printing mode and, unless withObjects is false, the objects are
/// drawn over it. The bottom image row is world y = 0. A null image when the picture cannot be
/// allocated.
QImage WorkbenchPicture(HeadlessRun& run, double t, bool withObjects);
