#include "app/toolbaricons.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The picture of the Live Field action, after the tools' pictures.
constexpr int kLiveFieldPicture = kToolBarIconCount;

// The Select tool's arrow pointing up-left, on the 16 x 16 grid.
QPainterPath PointerArrow() {
    QPainterPath arrow;
    arrow.moveTo(4, 2);
    arrow.lineTo(4, 13);
    arrow.lineTo(7, 10);
    arrow.lineTo(9.5, 14.5);
    arrow.lineTo(11, 13.5);
    arrow.lineTo(8.5, 9.5);
    arrow.lineTo(12, 9.5);
    arrow.closeSubpath();
    return arrow;
}

// Draws picture index on a 16 x 16 grid (the painter is scaled to the image size).
void DrawPicture(QPainter& p, int index) {
    const QPen black(Qt::black, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(black);
    p.setBrush(Qt::NoBrush);
    switch (index) {
    case 0: { // Select: an arrow pointing up-left
        p.setBrush(Qt::white);
        p.drawPath(PointerArrow());
        break;
    }
    case 1: // Zoom: a magnifying glass
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(2.5, 2.5, 8, 8));
        p.setPen(QPen(Qt::black, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9.5, 9.5), QPointF(13.5, 13.5));
        break;
    case 2: { // Plane Wave: a row of vertical strokes (the wave fronts) and where they go
        for (int x = 1; x <= 7; x += 3)
            p.drawLine(QPointF(x + 0.5, 1.5), QPointF(x + 0.5, 14.5));
        p.drawLine(QPointF(8.5, 8.5), QPointF(14, 8.5));
        p.setBrush(Qt::black);
        const QPointF head[] = {{15, 8.5}, {11.5, 5.5}, {11.5, 11.5}};
        p.drawPolygon(head, 3);
        break;
    }
    case 3: // Spherical Wave: a dot with three arcs
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(1.5, 6.5, 3, 3));
        p.setBrush(Qt::NoBrush);
        for (int r = 4; r <= 12; r += 4)
            p.drawArc(QRectF(3 - r, 8 - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
        break;
    case 4: // Slit: a thick broken wall, a wave leaving each of its two openings
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRect(QRectF(3, 0, 3, 4));
        p.drawRect(QRectF(3, 6, 3, 4));
        p.drawRect(QRectF(3, 12, 3, 4));
        p.setBrush(Qt::NoBrush);
        p.setPen(black);
        for (const double y : {5.0, 11.0})
            p.drawArc(QRectF(6 - 4, y - 4, 8, 8), -60 * 16, 120 * 16);
        p.drawArc(QRectF(6 - 8, 8 - 8, 16, 16), -40 * 16, 80 * 16);
        break;
    case 5: // Rectangle: an outline
        p.drawRect(QRectF(2.5, 4.5, 11, 8));
        break;
    case 6: // Circle: an outline
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        break;
    case 7: { // Polygon: a triangle outline
        const QPointF corners[] = {{8, 2.5}, {13.5, 13.5}, {2.5, 13.5}};
        p.drawPolygon(corners, 3);
        break;
    }
    case 8: // Observer: a face
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        p.setBrush(Qt::black);
        p.drawRect(QRectF(5.5, 5.5, 1, 1));
        p.drawRect(QRectF(9.5, 5.5, 1, 1));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(5, 6, 6, 5), -30 * 16, -120 * 16);
        break;
    case 9: // Screen: a vertical line
        p.setPen(QPen(Qt::black, 2.0, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
        break;
    case 10: { // Text: the letter T
        p.setPen(QPen(Qt::black, 2.0, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(3, 3), QPointF(13, 3));
        p.drawLine(QPointF(8, 3), QPointF(8, 14));
        break;
    }
    case kLiveFieldPicture: { // Live Field: a source's waves and a hand's arrow moving them
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(1.5, 1.5, 3, 3));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0xe0, 0x70, 0x00), 1.2));
        for (int r = 4; r <= 12; r += 4)
            p.drawArc(QRectF(3 - r, 3 - r, 2 * r, 2 * r), -90 * 16, 90 * 16);
        // The Select tool's arrow, smaller, in the lower right corner.
        p.translate(6, 6);
        p.scale(0.7, 0.7);
        p.setPen(QPen(Qt::black, 1.0 / 0.7));
        p.setBrush(Qt::white);
        p.drawPath(PointerArrow());
        break;
    }
    default:
        break;
    }
}

QIcon IconOf(int index) {
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addPixmap(QPixmap::fromImage(ToolBarImage(index, size)));
    // The 16-pixel button on screens of 2 and 3 device pixels per pixel: drawn at their
    // density, never a 16-pixel picture scaled up.
    for (int ratio : {2, 3}) {
        QPixmap dense = QPixmap::fromImage(ToolBarImage(index, 16 * ratio));
        dense.setDevicePixelRatio(ratio);
        icon.addPixmap(dense);
    }
    return icon;
}

} // namespace

QImage ToolBarImage(int index, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, size > 16);
    painter.scale(size / 16.0, size / 16.0);
    DrawPicture(painter, index);
    return image;
}

QIcon ToolBarIcon(int index) {
    return IconOf(index);
}

QIcon LiveFieldIcon() {
    return IconOf(kLiveFieldPicture);
}
