#include "view/printing.h"

#include "field/experiment.h"
#include "model/units.h"
#include "model/wavedoc.h"
#include "picture/workbenchpicture.h"
#include "qtcanvas/qtcanvas.h"
#include "view/waveview.h"

#include <QAbstractPrintDialog>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QObject>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Picture extents are kept within this range, so products and sums of them stay in an int.
constexpr double kExtentLimit = 1 << 30;

int Truncate(double v) {
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::clamp(v, -kExtentLimit, kExtentLimit));
}

// A round length for a scale bar: 1, 2 or 5 times a power of ten, at most `longest`.
double RoundLength(double longest) {
    if (!(longest > 0) || !std::isfinite(longest))
        return 0;
    const double power = std::pow(10.0, std::floor(std::log10(longest)));
    for (const double m : {5.0, 2.0, 1.0})
        if (m * power <= longest)
            return m * power;
    return power;
}

// The printed range of the view in screen pixels: the zoomed Workbench scaled by the print
// range (W' x H'); empty when there is nothing to print.
QSize PrintRange(CWaveView& view) {
    CWaveDoc* doc = view.GetDocument();
    if (!doc || doc->m_sizeWorkbench.cx <= 0 || doc->m_sizeWorkbench.cy <= 0)
        return {};
    int l = 0, r = 0, t = 0, b = 0;
    view.Core().GetWorkbenchExtent(l, r, t, b);
    const double sx = static_cast<double>(doc->m_sizePrint.cx) / doc->m_sizeWorkbench.cx;
    const double sy = static_cast<double>(doc->m_sizePrint.cy) / doc->m_sizeWorkbench.cy;
    const int width = Truncate(r * sx);
    const int height = -Truncate(t * sy);
    if (width <= 0 || height <= 0)
        return {};
    return {width, height};
}

// Below the picture: the document's name and the time of the field on the left, a scale bar
// of a round length in the document's units on the right, in a 10 point font.
void DrawPrintCaption(CWaveView& view, QPainter& painter, const QRect& target,
                      double devicePerPixel, int dpi) {
    CWaveDoc* doc = view.GetDocument();
    if (!doc)
        return;
    const CUnitSystem& units = doc->m_units;
    QString caption = QString::fromStdString(doc->GetTitle()).section(QStringLiteral("  ("), 0, 0);
    if (view.RunState() != kEditing && view.GetExperiment()) {
        std::string label;
        const std::string time = units.FormatValue(kQuantityTime, view.RunTime(), label);
        caption += QStringLiteral("    ") +
                   QCoreApplication::translate("Printing", "t = %1 %2")
                       .arg(QString::fromStdString(time), QString::fromStdString(label));
    }
    painter.save();
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(std::max(8, dpi * 10 / 72));
    painter.setFont(font);
    const QFontMetrics metrics(font, painter.device());
    const int top = target.bottom() + metrics.height() / 2;
    const int baseline = top + metrics.ascent();
    painter.setPen(QPen(Qt::black, 0));
    painter.drawText(target.left(), baseline, caption);

    // The bar: at most a quarter of the picture's width.
    const double devicePerMetre = view.Core().PixelsPerMetre() * devicePerPixel;
    const double unitFactor = units.GetFactor(kQuantityDistance);
    if (devicePerMetre > 0 && unitFactor > 0) {
        const double displayLength =
            RoundLength(target.width() / 4.0 / devicePerMetre * unitFactor);
        const int barLength =
            static_cast<int>(std::lround(displayLength / unitFactor * devicePerMetre));
        if (barLength > 0) {
            const int right = target.right();
            const int left = right - barLength;
            const int lineWidth = std::max(1, dpi / 150);
            const int y = top + metrics.height() / 2;
            painter.setPen(QPen(Qt::black, lineWidth, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(left, y, right, y);
            painter.drawLine(left, y - metrics.height() / 3, left, y + metrics.height() / 3);
            painter.drawLine(right, y - metrics.height() / 3, right, y + metrics.height() / 3);
            const QString length = QStringLiteral("%1 %2").arg(
                QString::number(displayLength, 'g', 4),
                QString::fromStdString(units.GetLabel(kQuantityDistance)));
            painter.drawText(left - metrics.horizontalAdvance(length) - metrics.averageCharWidth(),
                             baseline, length);
        }
    }
    painter.restore();
}

} // namespace

double PrintedLineWidth(CWaveView& view, QSize printable, int dpi) {
    CWaveDoc* doc = view.GetDocument();
    const QSize range = PrintRange(view);
    if (!doc || range.isEmpty() || dpi <= 0)
        return 0;
    const QRect placed = PrintPlacement(printable.width(), printable.height(), range.width(),
                                        range.height(), doc->m_dPrintScale);
    if (placed.isEmpty())
        return 0;
    const double devicePerPixel = static_cast<double>(placed.width()) / range.width();
    return std::ceil(kMinimumPrintedLineMm / 25.4 * dpi / devicePerPixel);
}

QRect PrintPlacement(int hres, int vres, int width, int height, double scale) {
    if (hres <= 0 || vres <= 0 || width <= 0 || height <= 0 || !(scale > 0))
        return {};
    // The part of the printable area the picture may fill: 80 %, in integer arithmetic.
    const long long areaWidth = static_cast<long long>(hres) * 8 / 10;
    const long long areaHeight = static_cast<long long>(vres) * 8 / 10;
    const long long whole = std::min(areaWidth / width, areaHeight / height);
    // The largest whole factor that fits; a picture too large for the factor 1 is reduced to
    // fit instead of leaving the page blank.
    const double fit = whole >= 1 ? static_cast<double>(whole)
                                  : std::min(static_cast<double>(areaWidth) / width,
                                             static_cast<double>(areaHeight) / height);
    const float factor = static_cast<float>(fit * scale);
    const int targetWidth = Truncate(static_cast<double>(static_cast<float>(width) * factor));
    const int targetHeight = Truncate(static_cast<double>(static_cast<float>(height) * factor));
    if (targetWidth <= 0 || targetHeight <= 0)
        return {};
    return {hres / 10, vres / 10, targetWidth, targetHeight};
}

PrintPicture RenderPrintPicture(CWaveView& view, double minimumLineWidth) {
    PrintPicture picture;
    CWaveDoc* doc = view.GetDocument();
    // The zoomed Workbench scaled by the print range: l' = 0, r', t' (negative), b' = 0.
    const QSize range = PrintRange(view);
    if (!doc || range.isEmpty())
        return picture;
    CViewCore& core = view.Core();
    const int width = range.width();
    const int height = range.height();
    picture.size = range;

    // A range of more pixels than a picture may hold is drawn scaled down (each side to at
    // most kMaxPrintPictureSide, the whole to at most kMaxPrintPicturePixels); the page
    // placement still works with the full size, so the stretch restores the proportions.
    double reduceX = std::max(1.0, static_cast<double>(width) / kMaxPrintPictureSide);
    double reduceY = std::max(1.0, static_cast<double>(height) / kMaxPrintPictureSide);
    const double reducedPixels = (width / reduceX) * (height / reduceY);
    if (reducedPixels > static_cast<double>(kMaxPrintPicturePixels)) {
        const double more = std::sqrt(reducedPixels / static_cast<double>(kMaxPrintPicturePixels));
        reduceX *= more;
        reduceY *= more;
    }
    const int imageWidth = std::max(1, static_cast<int>(width / reduceX));
    const int imageHeight = std::max(1, static_cast<int>(height / reduceY));
    WorkbenchPictureRequest request;
    request.range = picture.size;
    request.pixels = QSize(imageWidth, imageHeight);
    request.minimumLineWidth = minimumLineWidth;
    const CWaveExperiment* experiment = std::as_const(view).GetExperiment();
    if (view.RunState() != kEditing && experiment) {
        request.experiment = experiment;
        request.fieldTime = view.RunTime();
        picture.smooth = doc->m_nDisplayMode == CWaveExperiment::kGreyness ||
                         CWaveExperiment::HasColourScale(doc->m_nDisplayMode);
    }
    picture.image = DrawWorkbenchPicture(*doc, core, request);
    return picture;
}

void PaintPrintPage(CWaveView& view, QPainter& painter, QSize printable, PageObjects objects) {
    CWaveDoc* doc = view.GetDocument();
    if (!doc)
        return;
    // Where the range goes decides how wide a picture pixel is on paper.
    const QSize range = PrintRange(view);
    const QRect placed = PrintPlacement(printable.width(), printable.height(), range.width(),
                                        range.height(), doc->m_dPrintScale);
    if (placed.isEmpty())
        return;
    const double devicePerPixel = static_cast<double>(placed.width()) / range.width();
    const int dpi = painter.device() ? painter.device()->logicalDpiX() : 96;
    const double minimumWidth = PrintedLineWidth(view, printable, dpi);
    const PrintPicture picture = RenderPrintPicture(view, minimumWidth);
    if (picture.image.isNull())
        return;
    const QRect target = placed;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, picture.smooth);
    painter.drawImage(QRectF(target), picture.image);
    painter.restore();
    DrawPrintCaption(view, painter, target, devicePerPixel, dpi);
    if (objects == PageObjects::InPicture)
        return;
    // The objects once more, as lines and text in the picture's pixels scaled onto the
    // target: hairlines stay at least one pixel wide however small the page is shown.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.translate(target.topLeft());
    painter.scale(static_cast<double>(target.width()) / picture.size.width(),
                  static_cast<double>(target.height()) / picture.size.height());
    painter.setClipRect(QRect(QPoint(0, 0), picture.size));
    {
        QtCanvas canvas(painter);
        canvas.SetWindowOrigin(CPoint(0, -(picture.size.height() - 1)));
        // The printing mapping for as long as the objects draw.
        CViewCore& core = view.Core();
        struct PrintingFlag {
            CViewCore& core;
            ~PrintingFlag() { core.m_bPrinting = false; }
        } printing{core};
        core.m_bPrinting = true;
        canvas.SetHalo(view.RunState() != kEditing && view.GetExperiment());
        canvas.SetMinimumLineWidth(minimumWidth);
        doc->GetObjects()->DrawAll(canvas);
    }
    painter.restore();
}

bool PrintWorkbench(CWaveView& view, QPrinter& printer, PageObjects objects) {
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRect printable = printer.pageRect(QPrinter::DevicePixel).toRect();
    PaintPrintPage(view, painter, printable.size(), objects);
    return painter.end();
}

bool PrintWithDialog(CWaveView& view, QPrinter& printer, QWidget* parent) {
    if (CWaveDoc* doc = view.GetDocument())
        printer.setDocName(QString::fromStdString(doc->GetTitle()));
    QPrintDialog dialog(&printer, parent);
    // The Workbench is always one page.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setMinMax(1, 1);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    PrintWorkbench(view, printer);
    return true;
}

void PrintPreview(CWaveView& view, QPrinter& printer, QWidget* parent) {
    QPrintPreviewDialog dialog(&printer, parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&view](QPrinter* preview) {
                         PrintWorkbench(view, *preview, PageObjects::AlsoOverPicture);
                     });
    dialog.exec();
}
