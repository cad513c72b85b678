/*
 * Keeps an off-screen picture one pixel smaller than the widget on each side. Redraw lets the page
 * draw a new picture, and paintEvent paints the frame and the picture.
 */
#include "dialogs/qt/previewarea.h"

#include "qtcanvas/qtcanvas.h"

#include <QPainter>

namespace {

// 83 by 81 dialog units of the classic dialog font, framed.
constexpr int kFrameWidth = 126;
constexpr int kFrameHeight = 132;

} // namespace

PreviewArea::PreviewArea(QWidget* parent)
    : QWidget(parent), m_image(kFrameWidth - 2, kFrameHeight - 2, QImage::Format_RGB32) {
    m_image.fill(ToQColor(kPreviewBackground));
    setFixedSize(kFrameWidth, kFrameHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize PreviewArea::sizeHint() const {
    return {kFrameWidth, kFrameHeight};
}

PreviewResult PreviewArea::Redraw(GeneralPage& page) {
    QImage picture(m_image.size(), QImage::Format_RGB32);
    picture.fill(ToQColor(kPreviewBackground));
    PreviewResult result;
    {
        QPainter painter(&picture);
        QtCanvas canvas(painter);
        result = page.DrawPreview(canvas, PictureSize());
    }
    if (result != PreviewResult::Unchanged) {
        m_image = picture;
        update();
    }
    return result;
}

void PreviewArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, width() - 1, height() - 1);
    painter.drawImage(1, 1, m_image);
}
