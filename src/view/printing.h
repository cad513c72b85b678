#pragma once
// Printing the Workbench on one page: the picture of the Workbench (the field of a running or
// paused run under the objects) at screen resolution, stretched onto the page with a margin
// of a tenth of the printable area.

#include <QImage>
#include <QRect>
#include <QSize>

class CWaveView;
class QPainter;
class QPrinter;
class QWidget;

/// The picture of the printed range: the Workbench from its lower-left corner, m_sizePrint
/// pixels (times the zoom) wide and high, on white.
struct PrintPicture {
    /// The picture; a very large range is drawn with fewer pixels and stretched to size.
    QImage image;
    /// The range in screen pixels (W' x H'): the size the page placement works with.
    QSize size;
    /// A Greyness field is stretched smoothly (halftone) onto the page.
    bool smooth = false;
};

/// Pictures with more pixels than this, or a side longer than kMaxPrintPictureSide, are drawn
/// at a reduced resolution.
inline constexpr long long kMaxPrintPicturePixels = 4096LL * 4096;
inline constexpr int kMaxPrintPictureSide = 16384;

/// Where a picture of width x height screen pixels goes on a printable area of hres x vres
/// device pixels at print scale `scale` (1.0 = 100 %): at (hres / 10, vres / 10), enlarged by
/// the largest whole factor that fits it into 80 % of the area, or, when even the factor 1
/// does not fit, reduced to fit (keeping the aspect ratio); either factor is multiplied by
/// the scale. Empty for an empty picture or area.
QRect PrintPlacement(int hres, int vres, int width, int height, double scale);

/// Draws the printed range of the view's Workbench with the printing mapping, the objects'
/// lines at least minimumLineWidth picture pixels wide. The view's scroll positions and screen
/// picture are left alone.
PrintPicture RenderPrintPicture(CWaveView& view, double minimumLineWidth = 0);

/// The narrowest printed line of an object: walls, screens and outlines stay visible on paper.
inline constexpr double kMinimumPrintedLineMm = 0.5;

/// The narrowest line of the printed picture, in its pixels, on a page of printable device
/// pixels at dpi dots per inch: kMinimumPrintedLineMm once the picture is placed on the page
/// (PrintPlacement), rounded up to whole pixels; 0 when nothing is printed.
double PrintedLineWidth(CWaveView& view, QSize printable, int dpi);

/// How the objects reach the page: only in the picture, or also drawn as lines and text over
/// it, so that a page shown much smaller than printed (the preview) keeps every thin line
/// that a shrunk picture would drop.
enum class PageObjects { InPicture, AlsoOverPicture };

/// Paints the page onto painter (already active) whose printable area, with its top-left
/// corner at the painter's origin, is printable device pixels: the picture, its objects' lines
/// at least kMinimumPrintedLineMm wide, and below it a caption with the document's name, the
/// time of the field shown and a scale bar.
void PaintPrintPage(CWaveView& view, QPainter& painter, QSize printable,
                    PageObjects objects = PageObjects::InPicture);

/// Renders the view's Workbench onto one page of printer (already set up and not yet
/// painting); false when the printer cannot start.
bool PrintWorkbench(CWaveView& view, QPrinter& printer,
                    PageObjects objects = PageObjects::InPicture);
/// The Print command: the print dialog, then one page; false when the user cancelled.
bool PrintWithDialog(CWaveView& view, QPrinter& printer, QWidget* parent);
/// The Print Preview command: a preview window over the same page.
void PrintPreview(CWaveView& view, QPrinter& printer, QWidget* parent);
