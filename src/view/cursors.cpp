// The Workbench view's cursors. The zoom and polygon cursors are drawn once on transparent
// pixmaps: black strokes on a white halo, so they stay visible over the grey Workbench, the
// field and the black objects alike.

#include "view/cursors.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// The lens of the magnifiers: centre (the hot spot) and radius, pixels.
constexpr int kLensCentre = 12;
constexpr int kLensRadius = 8;
// The crosshair of the polygon cursor: centre (the hot spot) and arm length.
constexpr int kCrossCentre = 11;
constexpr int kCrossArm = 8;

// The device pixels per logical pixel the drawn cursors are made for: the densest screen's,
// rounded up, so that a high-density screen shows them sharp instead of scaled up.
int CursorPixelRatio() {
    return std::clamp(static_cast<int>(std::ceil(qGuiApp->devicePixelRatio() - 0.01)), 1, 4);
}

// A transparent picture of kDrawnCursorSize logical pixels at ratio device pixels each, with
// a painter on it in logical pixels.
QImage CursorImage(int ratio) {
    QImage image(kDrawnCursorSize * ratio, kDrawnCursorSize * ratio,
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// A stroke drawn twice: a wide white halo first, then the black line.
void StrokeWithHalo(QPainter& painter, const QPainterPath& path, qreal width) {
    painter.strokePath(path, QPen(Qt::white, width + 2, Qt::SolidLine, Qt::RoundCap));
    painter.strokePath(path, QPen(Qt::black, width, Qt::SolidLine, Qt::FlatCap));
}

QPixmap Magnifier(bool plus, int ratio) {
    QImage image = CursorImage(ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPointF centre(kLensCentre + 0.5, kLensCentre + 0.5);

    // The handle, from the lens's rim down to the lower right.
    QPainterPath handle;
    handle.moveTo(centre + QPointF(kLensRadius * 0.72, kLensRadius * 0.72));
    handle.lineTo(centre + QPointF(16, 16));
    StrokeWithHalo(painter, handle, 4);

    // The glass: white inside a black ring.
    painter.setPen(QPen(Qt::white, 4));
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, kLensRadius, kLensRadius);
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, kLensRadius, kLensRadius);

    // The sign, on whole pixels so it stays sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(kLensCentre - 4, kLensCentre - 1, 9, 3), Qt::black);
    if (plus)
        painter.fillRect(QRect(kLensCentre - 1, kLensCentre - 4, 3, 9), Qt::black);
    painter.end();
    return QPixmap::fromImage(image);
}

QPixmap CloseMark(int ratio) {
    QImage image = CursorImage(ratio);
    QPainter painter(&image);

    // A crosshair whose centre is the hot spot, with a gap around it.
    const int c = kCrossCentre;
    const QRect arms[4] = {{c - kCrossArm, c, kCrossArm - 2, 1},
                           {c + 3, c, kCrossArm - 2, 1},
                           {c, c - kCrossArm, 1, kCrossArm - 2},
                           {c, c + 3, 1, kCrossArm - 2}};
    for (const QRect& arm : arms)
        painter.fillRect(arm.adjusted(-1, -1, 1, 1), Qt::white);
    for (const QRect& arm : arms)
        painter.fillRect(arm, Qt::black);

    // Below right: a closed triangle outline, the sign that the outline can be closed here.
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath triangle;
    triangle.moveTo(c + 6.5, c + 20.5);
    triangle.lineTo(c + 13.5, c + 8.5);
    triangle.lineTo(c + 20.5, c + 20.5);
    triangle.closeSubpath();
    painter.strokePath(triangle, QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.strokePath(triangle, QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.end();
    return QPixmap::fromImage(image);
}

// The three drawn cursors, made on first use. They are never freed: a cursor must not
// outlive the application object, and the process ends right after it.
const QCursor* DrawnCursors() {
    // The hot spots are in logical pixels.
    static const int ratio = CursorPixelRatio();
    static const QCursor* cursors =
        new QCursor[3]{QCursor(Magnifier(true, ratio), kLensCentre, kLensCentre),
                       QCursor(Magnifier(false, ratio), kLensCentre, kLensCentre),
                       QCursor(CloseMark(ratio), kCrossCentre, kCrossCentre)};
    return cursors;
}

} // namespace

QCursor MakeToolCursor(ToolCursor kind) {
    switch (kind) {
    case ToolCursor::Arrow:
        return QCursor(Qt::ArrowCursor);
    case ToolCursor::Cross:
        return QCursor(Qt::CrossCursor);
    case ToolCursor::Wait:
        return QCursor(Qt::WaitCursor);
    case ToolCursor::ZoomIn:
        return DrawnCursors()[0];
    case ToolCursor::ZoomOut:
        return DrawnCursors()[1];
    case ToolCursor::ClosePolygon:
        return DrawnCursors()[2];
    }
    return QCursor(Qt::ArrowCursor);
}

QCursor MakeHandleCursor(HandleCursor kind) {
    switch (kind) {
    case HandleCursor::Arrow:
        return QCursor(Qt::ArrowCursor);
    case HandleCursor::SizeNS:
        return QCursor(Qt::SizeVerCursor);
    case HandleCursor::SizeWE:
        return QCursor(Qt::SizeHorCursor);
    case HandleCursor::SizeNWSE:
        return QCursor(Qt::SizeFDiagCursor);
    case HandleCursor::SizeNESW:
        return QCursor(Qt::SizeBDiagCursor);
    case HandleCursor::SizeAll:
        return QCursor(Qt::SizeAllCursor);
    case HandleCursor::Cross:
        return QCursor(Qt::CrossCursor);
    }
    return QCursor(Qt::ArrowCursor);
}

bool SameCursor(const QCursor& a, const QCursor& b) {
    if (a.shape() != b.shape())
        return false;
    if (a.shape() != Qt::BitmapCursor)
        return true;
    return a.pixmap().cacheKey() == b.pixmap().cacheKey() && a.hotSpot() == b.hotSpot();
}

void ShowViewCursor(QWidget& widget, const QCursor& cursor) {
    for (QWidget* child : widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->testAttribute(Qt::WA_SetCursor))
            child->setCursor(Qt::ArrowCursor);
    if (!widget.testAttribute(Qt::WA_SetCursor) || !SameCursor(widget.cursor(), cursor))
        widget.setCursor(cursor);
}
