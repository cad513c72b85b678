#include "measure/qt/measureplot.h"

#include "measure/measurerecord.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>

namespace {

QColor ToQColor(Colour c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

} // namespace

MeasurePlot::MeasurePlot(MeasureRecord& record, QWidget* parent)
    : QFrame(parent), m_record(record) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    QPalette frame = palette();
    frame.setColor(QPalette::WindowText, Qt::black);
    setPalette(frame);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize MeasurePlot::sizeHint() const {
    // Dialog units: a quarter of the average character width, an eighth of the line height.
    const QFontMetrics metrics(font());
    const int frame = 2 * frameWidth();
    return {98 * metrics.averageCharWidth() / 4 + frame, 50 * metrics.height() / 8 + frame};
}

QSize MeasurePlot::minimumSizeHint() const {
    return {32 + 2 * frameWidth(), 24 + 2 * frameWidth()};
}

void MeasurePlot::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    m_record.SetPlotSize(contentsRect().width(), contentsRect().height());
    emit plotResized();
}

void MeasurePlot::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    const QRect area = contentsRect();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(area, palette().color(QPalette::Base));
    painter.translate(area.topLeft());
    painter.setClipRect(0, 0, area.width(), area.height());

    for (int c = 0; c < MeasureRecord::kChannels; ++c) {
        if (!m_record.IsShown(c))
            continue;
        painter.save();
        QPen pen(ToQColor(MeasureRecord::Channel(c).colour));
        pen.setCosmetic(true);
        painter.setPen(pen);
        for (const PlotSegment& segment : m_record.VisibleSegments(c))
            painter.drawLine(segment.from.x, segment.from.y, segment.to.x, segment.to.y);
        painter.restore();
    }

    if (m_record.CursorShown()) {
        painter.save();
        QPen pen(Qt::black, 0, Qt::DotLine);
        pen.setCosmetic(true);
        painter.setPen(pen);
        const int x = m_record.CursorPosition() - 1;
        painter.drawLine(x, 0, x, area.height() - 1);
        painter.restore();
    }
}
