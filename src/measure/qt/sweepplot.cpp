/*
 * Keeps a copy of the sweep's points and the frequency range; every setter and every change of the
 * hovered point call update, and paintEvent redraws everything from these members. Each paint
 * derives the phases from PhaseDegrees, scales amplitude from 0 to 5% above the largest magnitude,
 * draws grid, ticks, axis titles and legend, then the curves with a dot at each point, then the
 * hover read-out. PlotArea is shared by painting and mouse tracking, and both use the same
 * frequency-to-pixel formula, so the hovered point is the one under the cursor.
 */
#include "measure/qt/sweepplot.h"

#include "measure/qt/measureplot.h"
#include "measure/signalanalysis.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const QColor kSweepAmplitudeColour(220, 0, 0);
const QColor kSweepPhaseColour(0, 60, 230);
const QColor kSweepGridColour(222, 222, 222);
// The curves' width in logical pixels: readable from the back of a room.
constexpr double kSweepCurveWidth = 3.0;

// Values within a millionth of the step become 0, so rounding residue near zero is labelled 0
// rather than with a tiny exponent; four significant digits otherwise.
QString SweepTickText(double v, double step) {
    if (std::abs(v) < step * 1e-6)
        v = 0;
    return QString::number(v, 'g', 4);
}

} // namespace

SweepPlot::SweepPlot(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setMouseTracking(true);
}

void SweepPlot::SetPoints(std::vector<SweepPoint> points, double fromHz, double toHz) {
    m_points = std::move(points);
    m_dFrom = fromHz;
    // A range that is empty or reversed becomes 1 Hz wide, so every division by m_dTo - m_dFrom
    // has a nonzero divisor: 100 to 100 becomes 100 to 101.
    m_dTo = toHz > fromHz ? toHz : fromHz + 1;
    // The old index may not exist among the new points.
    m_nHover = -1;
    update();
}

void SweepPlot::SetPhaseShown(bool shown) {
    m_bPhase = shown;
    update();
}

void SweepPlot::SetPhaseUnwrapped(bool unwrapped) {
    m_bUnwrap = unwrapped;
    update();
}

std::vector<double> SweepPlot::PhaseDegrees() const {
    std::vector<double> degrees;
    degrees.reserve(m_points.size());
    double previous = 0;
    // The first phase is kept as it is, and each later one builds on the previous unwrapped value,
    // so one offset carries along the rest of the sweep.
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        double phase = m_points[i].Phase();
        // Each step the shortest turn from its neighbour.
        if (m_bUnwrap && i > 0)
            phase = previous + WrapPhase(phase - previous);
        previous = phase;
        degrees.push_back(phase * 180 / std::numbers::pi);
    }
    return degrees;
}

QString SweepPlot::PointText(int i) const {
    if (i < 0 || i >= static_cast<int>(m_points.size()))
        return {};
    const SweepPoint& p = m_points[static_cast<std::size_t>(i)];
    // The whole sweep's phases are computed because an unwrapped phase depends on every point
    // before it; an out-of-range i gives an empty string.
    return tr("f = %1 Hz   A = %2   \u03c6 = %3\u00b0")
        .arg(QString::number(p.frequency, 'g', 4), QString::number(p.Magnitude(), 'g', 4),
             QString::number(PhaseDegrees()[static_cast<std::size_t>(i)], 'f', 1));
}

QSize SweepPlot::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    // In units of the font, so the plot grows with the readable font set on the dialog.
    return {60 * metrics.averageCharWidth(), 18 * metrics.height()};
}

QSize SweepPlot::minimumSizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    return {30 * metrics.averageCharWidth(), 10 * metrics.height()};
}

QRect SweepPlot::PlotArea() const {
    const QFontMetrics metrics = fontMetrics();
    // Left and right margins are equally wide, sized for a sample tick label; the top leaves room
    // for the legend and the axis titles, the bottom for the tick labels and the frequency title.
    const int side = metrics.horizontalAdvance(QStringLiteral("-0.0025")) + 10;
    return rect().adjusted(side, 2 * metrics.height() + 6, -side, -(2 * metrics.height() + 8));
}

void SweepPlot::mouseMoveEvent(QMouseEvent* event) {
    const QRect area = PlotArea();
    int nearest = -1;
    // The nearest point is chosen by horizontal distance only, and on a tie the earlier point
    // stays; a repaint happens only when the choice changes.
    if (!m_points.empty() && area.contains(event->position().toPoint())) {
        double best = HUGE_VAL;
        for (std::size_t i = 0; i < m_points.size(); ++i) {
            // width - 1, so the end of the range lands on the last pixel column, as in paintEvent.
            const double x = area.left() + (m_points[i].frequency - m_dFrom) / (m_dTo - m_dFrom) *
                                               (area.width() - 1);
            if (std::abs(x - event->position().x()) < best) {
                best = std::abs(x - event->position().x());
                nearest = static_cast<int>(i);
            }
        }
    }
    if (nearest != m_nHover) {
        m_nHover = nearest;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void SweepPlot::leaveEvent(QEvent* event) {
    if (m_nHover >= 0) {
        m_nHover = -1;
        update();
    }
    QWidget::leaveEvent(event);
}

void SweepPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const QRect plot = PlotArea();
    // Too small to draw in; the auto-filled background is all that shows.
    if (plot.width() < 2 || plot.height() < 2)
        return;
    const QColor text = palette().color(QPalette::Text);

    double largest = 0;
    for (const SweepPoint& p : m_points)
        largest = std::max(largest, p.Magnitude());
    // 5% headroom above the largest magnitude: largest 2 gives an axis up to 2.1; with no points
    // or all zero, the axis runs to 1.
    const double top = largest > 0 ? largest * 1.05 : 1;
    const std::vector<double> phases = PhaseDegrees();
    double phaseLow = -180, phaseHigh = 180;
    // Unwrapped, the phase axis widens to hold every phase but never narrows inside ±180°;
    // wrapped, it stays at ±180°.
    if (m_bUnwrap && !phases.empty()) {
        phaseLow = std::min(-180.0, *std::min_element(phases.begin(), phases.end()));
        phaseHigh = std::max(180.0, *std::max_element(phases.begin(), phases.end()));
    }
    const auto x = [&](double f) {
        return plot.left() + (f - m_dFrom) / (m_dTo - m_dFrom) * (plot.width() - 1);
    };
    const auto yAmplitude = [&](double a) { return plot.bottom() - a / top * (plot.height() - 1); };
    const auto yPhase = [&](double degrees) {
        return plot.bottom() - (degrees - phaseLow) / (phaseHigh - phaseLow) * (plot.height() - 1);
    };

    // Grid and the frequency axis.
    const std::vector<double> fTicks = MeasurePlot::Ticks(
        m_dFrom, m_dTo, std::max(2, plot.width() / metrics.horizontalAdvance("00.000  ")));
    // The step between the first two ticks sets how close to zero a label is snapped to 0.
    const double fStep = fTicks.size() > 1 ? fTicks[1] - fTicks[0] : 1;
    for (const double f : fTicks) {
        const int px = static_cast<int>(std::lround(x(f)));
        painter.setPen(QPen(kSweepGridColour, 1));
        painter.drawLine(px, plot.top(), px, plot.bottom());
        painter.setPen(QPen(text, 1));
        painter.drawLine(px, plot.bottom(), px, plot.bottom() + 4);
        const QString label = SweepTickText(f, fStep);
        painter.drawText(px - metrics.horizontalAdvance(label) / 2,
                         plot.bottom() + 6 + metrics.ascent(), label);
    }
    const QString fTitle = tr("f (Hz)");
    painter.drawText(plot.left() + (plot.width() - metrics.horizontalAdvance(fTitle)) / 2,
                     plot.bottom() + 6 + metrics.height() + metrics.ascent(), fTitle);

    // The amplitude axis on the left, with the grid.
    const std::vector<double> aTicks =
        MeasurePlot::Ticks(0, top, std::max(2, plot.height() / (2 * metrics.height())));
    const double aStep = aTicks.size() > 1 ? aTicks[1] - aTicks[0] : 1;
    for (const double a : aTicks) {
        const int py = static_cast<int>(std::lround(yAmplitude(a)));
        painter.setPen(QPen(kSweepGridColour, 1));
        painter.drawLine(plot.left(), py, plot.right(), py);
        painter.setPen(QPen(kSweepAmplitudeColour, 1));
        painter.drawLine(plot.left() - 4, py, plot.left(), py);
        const QString label = SweepTickText(a, aStep);
        painter.drawText(plot.left() - 6 - metrics.horizontalAdvance(label),
                         py + metrics.ascent() / 2, label);
    }
    painter.setPen(QPen(kSweepAmplitudeColour, 1));
    const QString aTitle = tr("A");
    painter.drawText(plot.left() - 6 - metrics.horizontalAdvance(aTitle),
                     plot.top() - metrics.descent() - 4, aTitle);

    // The phase axis on the right.
    if (m_bPhase) {
        const std::vector<double> pTicks = MeasurePlot::Ticks(
            phaseLow, phaseHigh, std::max(2, plot.height() / (2 * metrics.height())));
        const double pStep = pTicks.size() > 1 ? pTicks[1] - pTicks[0] : 1;
        painter.setPen(QPen(kSweepPhaseColour, 1));
        for (const double p : pTicks) {
            const int py = static_cast<int>(std::lround(yPhase(p)));
            painter.drawLine(plot.right(), py, plot.right() + 4, py);
            painter.drawText(plot.right() + 6, py + metrics.ascent() / 2,
                             SweepTickText(p, pStep) + QStringLiteral("\u00b0"));
        }
        painter.drawText(plot.right() + 6, plot.top() - metrics.descent() - 4, tr("\u03c6"));
    }
    painter.setPen(QPen(text, 1));
    // Shrunk by one so the border lies on the area's last pixels rather than just outside.
    painter.drawRect(plot.adjusted(0, 0, -1, -1));

    // The legend above the plot, right-aligned.
    struct Entry {
        QColor colour;
        QString name;
    };
    std::vector<Entry> entries{{kSweepAmplitudeColour, tr("amplitude")}};
    if (m_bPhase)
        entries.push_back({kSweepPhaseColour, m_bUnwrap ? tr("phase, unwrapped") : tr("phase")});
    const int swatch = 3 * metrics.averageCharWidth();
    // The widths are subtracted first and the entries then drawn left to right, so the last entry
    // ends at the plot's right edge.
    int legendX = plot.right();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        legendX -= swatch + 4 + metrics.horizontalAdvance(it->name) + 12;
    const int legendY = metrics.height() / 2 + metrics.ascent();
    for (const Entry& e : entries) {
        painter.setPen(QPen(e.colour, kSweepCurveWidth));
        // Raised by a third of the ascent, so the swatch sits at about the middle of the text.
        painter.drawLine(legendX, legendY - metrics.ascent() / 3, legendX + swatch,
                         legendY - metrics.ascent() / 3);
        painter.setPen(QPen(text, 1));
        painter.drawText(legendX + swatch + 4, legendY, e.name);
        legendX += swatch + 4 + metrics.horizontalAdvance(e.name) + 12;
    }

    if (m_points.empty())
        return;
    painter.save();
    // A clip slightly larger than the plot lets the wide lines and dots at the edges show in full.
    painter.setClipRect(plot.adjusted(-2, -2, 2, 2));
    painter.setRenderHint(QPainter::Antialiasing, true);
    const auto curve = [&](auto y, QColor colour) {
        QPainterPath path;
        for (std::size_t i = 0; i < m_points.size(); ++i) {
            const QPointF p(x(m_points[i].frequency), y(i));
            if (i == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        painter.setPen(QPen(colour, kSweepCurveWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        painter.setBrush(colour);
        for (std::size_t i = 0; i < m_points.size(); ++i)
            painter.drawEllipse(QPointF(x(m_points[i].frequency), y(i)), 2.0, 2.0);
    };
    // The phase is drawn first, so the amplitude curve lies on top where they cross.
    if (m_bPhase)
        curve([&](std::size_t i) { return yPhase(phases[i]); }, kSweepPhaseColour);
    curve([&](std::size_t i) { return yAmplitude(m_points[i].Magnitude()); },
          kSweepAmplitudeColour);
    painter.restore();

    // The point under the mouse: a line through it and its values in the upper left corner.
    if (m_nHover >= 0) {
        // m_nHover is a valid index here, since SetPoints resets it and mouseMoveEvent chooses it
        // among the current points.
        const int px = static_cast<int>(
            std::lround(x(m_points[static_cast<std::size_t>(m_nHover)].frequency)));
        painter.setPen(QPen(text, 1, Qt::DotLine));
        painter.drawLine(px, plot.top(), px, plot.bottom());
        const QString readout = PointText(m_nHover);
        // The box fits the read-out plus 6 pixels of padding on each side and is filled first, so
        // the curves beneath do not show through.
        const QRect box(plot.left() + 6, plot.top() + 6, metrics.horizontalAdvance(readout) + 12,
                        metrics.height() + 6);
        painter.fillRect(box, palette().color(QPalette::Base));
        painter.setPen(QPen(text, 1));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.drawText(box, Qt::AlignCenter, readout);
    }
}
