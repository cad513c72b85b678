#include "measure/qt/sweepplot.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

SweepPlot::SweepPlot(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void SweepPlot::SetPoints(std::vector<SweepPoint> points, double fromHz, double toHz) {
    m_points = std::move(points);
    m_dFrom = fromHz;
    m_dTo = toHz > fromHz ? toHz : fromHz + 1;
    update();
}

void SweepPlot::SetPhaseShown(bool shown) {
    m_bPhase = shown;
    update();
}

QSize SweepPlot::sizeHint() const {
    return QSize(420, 240);
}

QSize SweepPlot::minimumSizeHint() const {
    return QSize(200, 120);
}

void SweepPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int margin = metrics.height();
    const QRect plot = rect().adjusted(margin * 3, margin, -margin, -margin * 2);
    if (plot.width() < 2 || plot.height() < 2)
        return;

    painter.save();
    painter.setPen(QPen(palette().color(QPalette::Text), 0));
    painter.drawRect(plot.adjusted(0, 0, -1, -1));
    const QString from = QString::asprintf("%.4g Hz", m_dFrom);
    const QString to = QString::asprintf("%.4g Hz", m_dTo);
    painter.drawText(QRect(plot.left(), plot.bottom() + 2, plot.width(), margin),
                     Qt::AlignLeft | Qt::AlignTop, from);
    painter.drawText(QRect(plot.left(), plot.bottom() + 2, plot.width(), margin),
                     Qt::AlignRight | Qt::AlignTop, to);
    double largest = 0;
    for (const SweepPoint& p : m_points)
        largest = std::max(largest, p.Magnitude());
    if (largest > 0)
        painter.drawText(QRect(0, plot.top(), plot.left() - 2, margin),
                         Qt::AlignRight | Qt::AlignTop, QString::asprintf("%.3g", largest));
    // The legend, in the curves' colours, above the plot's right end.
    const QString amplitude = tr("amplitude");
    const QString phase = m_bPhase ? tr("phase -\u03c0 .. \u03c0") : QString();
    const int gap = metrics.horizontalAdvance(QStringLiteral("  "));
    int right = plot.right();
    if (!phase.isEmpty()) {
        painter.setPen(QColor(0, 0, 255));
        painter.drawText(QRect(plot.left(), 0, right - plot.left(), plot.top()),
                         Qt::AlignRight | Qt::AlignVCenter, phase);
        right -= metrics.horizontalAdvance(phase) + gap;
    }
    painter.setPen(QColor(255, 0, 0));
    painter.drawText(QRect(plot.left(), 0, right - plot.left(), plot.top()),
                     Qt::AlignRight | Qt::AlignVCenter, amplitude);
    painter.restore();

    if (m_points.empty())
        return;
    const auto x = [&](double f) {
        return plot.left() + (f - m_dFrom) / (m_dTo - m_dFrom) * (plot.width() - 1);
    };
    const auto curve = [&](auto value, QColor colour) {
        QPainterPath path;
        for (std::size_t i = 0; i < m_points.size(); ++i) {
            const QPointF p(x(m_points[i].frequency), value(m_points[i]));
            if (i == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(colour, 0));
        painter.drawPath(path);
        for (const SweepPoint& p : m_points)
            painter.drawEllipse(QPointF(x(p.frequency), value(p)), 1.5, 1.5);
        painter.restore();
    };
    const double bottom = plot.bottom();
    const double height = plot.height() - 1;
    if (m_bPhase) {
        curve(
            [&](const SweepPoint& p) {
                return bottom - (p.Phase() + std::numbers::pi) / (2 * std::numbers::pi) * height;
            },
            QColor(0, 0, 255));
    }
    curve(
        [&](const SweepPoint& p) {
            return largest > 0 ? bottom - p.Magnitude() / largest * height : bottom;
        },
        QColor(255, 0, 0));
}
