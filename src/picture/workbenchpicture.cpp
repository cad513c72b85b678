#include "picture/workbenchpicture.h"

#include "field/experiment.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "qtcanvas/qtcanvas.h"

#include <QPainter>

namespace {

// Sets the printing mapping on the view core for as long as it lives.
class PrintingMapping {
public:
    explicit PrintingMapping(CViewCore& core) : m_core(core) { m_core.m_bPrinting = true; }
    ~PrintingMapping() { m_core.m_bPrinting = false; }
    PrintingMapping(const PrintingMapping&) = delete;
    PrintingMapping& operator=(const PrintingMapping&) = delete;

private:
    CViewCore& m_core;
};

} // namespace

QImage DrawWorkbenchPicture(CWaveDoc& doc, CViewCore& core,
                            const WorkbenchPictureRequest& request) {
    const QSize range = request.range;
    const QSize pixels = request.pixels.isEmpty() ? range : request.pixels;
    if (range.isEmpty() || pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.fill(Qt::white);

    // The painter ends before the picture is handed out.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    if (pixels != range)
        painter.scale(static_cast<double>(pixels.width()) / range.width(),
                      static_cast<double>(pixels.height()) / range.height());
    {
        QtCanvas canvas(painter);
        // The printing mapping puts the world origin at logical (0, 0) with y up: logical
        // y = 0 is the bottom row, y = -(height - 1) the top one.
        canvas.SetWindowOrigin(CPoint(0, -(range.height() - 1)));
        const PrintingMapping printing(core);
        const bool field = request.fieldTime && request.experiment;
        if (field)
            request.experiment->Render(&canvas, *request.fieldTime);
        if (request.objects) {
            canvas.SetHalo(field);
            canvas.SetMinimumLineWidth(request.minimumLineWidth);
            doc.GetObjects()->DrawAll(canvas);
        }
    }
    painter.end();
    return image;
}
