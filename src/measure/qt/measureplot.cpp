/*
 * Paints a MeasureRecord in a widget: margins sized by the widest tick label and the legend's rows
 * leave a contents rectangle whose size goes to the record through SetPlotSize, and the record
 * hands back its curves as segments in that rectangle's pixels. Each paint fills the area, draws
 * grid, ticks and axis titles, the legend above, then, translated and clipped to the area, the
 * theory's order marks and curve, the intensity, the value or the observer's channels, and the
 * time cursor last. Resizes, font changes and RefreshLayout recompute the margins; resizes always
 * emit plotResized, RefreshLayout only when the margins changed.
 */
#include "measure/qt/measureplot.h"

#include "measure/measurerecord.h"
#include "model/units.h"

#include <QColor>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QResizeEvent>

#include <cmath>

namespace {

QColor ToQColor(Colour c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// The intensity and theory curves have fixed colours; the value and the observer's channels take
// theirs from MeasureRecord::Channel.
const QColor kIntensityColour(230, 130, 0);
const QColor kTheoryColour(110, 40, 170);
const QColor kGridColour(222, 222, 222);
// The order lines share the theory's hue with alpha 160 of 255, so they sit fainter behind the
// curves.
const QColor kOrderColour(110, 40, 170, 160);

// The widest tick label the margins make room for: four significant digits of a value of a
// nice step ("-0.0025", "12.5"); a rare longer one (an exponent form) reaches into the edge.
constexpr const char* kWidestTick = "-0.0025";

// Four significant digits in 'g' form; for example v = 3e-17 with step 0.5 is below 0.5e-6,
// becomes 0 and reads "0".
QString TickText(double v, double step) {
    // Rounding noise near zero would show as 1e-17.
    if (std::abs(v) < step * 1e-6)
        v = 0;
    return QString::number(v, 'g', 4);
}

// One value axis: present stays false when no curve claims it, and then nothing of it is drawn.
struct Axis {
    bool present = false;
    int channel = 0; // a record channel, or -1 for the intensity
    QString title;
    double factor = 1; // display = internal * factor
};

} // namespace

MeasurePlot::MeasurePlot(MeasureRecord& record, QWidget* parent)
    : QWidget(parent), m_record(record) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    UpdateMargins();
}

// The side margins fit a tick label plus its 4-pixel tick and a gap; the bottom holds two lines,
// the tick labels and the axis title; the top holds the legend's rows, counted at the width the
// contents will have after these margins.
void MeasurePlot::UpdateMargins() {
    const QFontMetrics metrics(font());
    const int tick = metrics.horizontalAdvance(kWidestTick) + 6;
    // Room above for the legend's rows at the width the plot will have.
    const int rows = static_cast<int>(LegendRows(std::max(1, width() - 2 * tick)).size());
    // LegendRows always yields at least one row, so a line is reserved above the plot even with an
    // empty legend.
    setContentsMargins(tick, rows * metrics.height() + 6, tick, 2 * metrics.height() + 6);
}

void MeasurePlot::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        UpdateMargins();
}

QSize MeasurePlot::sizeHint() const {
    // Dialog units: a quarter of the average character width, an eighth of the line height.
    const QFontMetrics metrics(font());
    const QMargins m = contentsMargins();
    return {98 * metrics.averageCharWidth() / 4 + m.left() + m.right(),
            50 * metrics.height() / 8 + m.top() + m.bottom()};
}

// At least 32 by 24 pixels are left for the curves whatever the margins take.
QSize MeasurePlot::minimumSizeHint() const {
    const QMargins m = contentsMargins();
    return {32 + m.left() + m.right(), 24 + m.top() + m.bottom()};
}

void MeasurePlot::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Margins first, because the legend's rows depend on the new width; only then is the contents
    // size right for the record.
    UpdateMargins();
    m_record.SetPlotSize(contentsRect().width(), contentsRect().height());
    emit plotResized();
}

// Picks a step of 1, 2, 5 or 10 times a power of ten no smaller than the range over count, and
// lists its multiples inside [low, high]. Example: 0 to 7 with count 3 gives rough 2.33, power 1,
// step 5 and ticks 0 and 5. An empty range, a non-finite end or count below 1 gives no ticks.
std::vector<double> MeasurePlot::Ticks(double low, double high, int count) {
    std::vector<double> ticks;
    if (!(high > low) || !std::isfinite(low) || !std::isfinite(high) || count < 1)
        return ticks;
    const double rough = (high - low) / count;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power;
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= rough) {
            step = m * power;
            break;
        }
    // The 1e-9 step slack keeps a tick exactly at high when the repeated additions land a hair
    // above it.
    for (double v = std::ceil(low / step) * step; v <= high + step * 1e-9; v += step)
        ticks.push_back(v);
    return ticks;
}

// Chooses which curves own the left and right value axes, draws the horizontal axis with its grid
// columns, then the value axes, the left one adding the grid rows.
void MeasurePlot::DrawGridAndAxes(QPainter& painter, const QRect& area) {
    const MeasureRecord& r = m_record;
    const CUnitSystem& units = r.UnitSystem();
    const bool screen = r.Kind() == kMeasureScreen;
    const QFontMetrics metrics(font());

    // The left axis belongs to the first curve shown, the right one to a second of another kind.
    Axis left;
    Axis right;
    const auto positionAxis = [&](int c) {
        return Axis{true, c,
                    QString::fromLatin1(c == MeasureRecord::kChannelX ? "x" : "y") + " (" +
                        QString::fromStdString(units.GetLabel(kQuantityDistance)) + ")",
                    units.GetFactor(kQuantityDistance)};
    };
    // A screen puts P on the left when the value is shown; the intensity axis, also needed for the
    // theory curve, goes right of it or takes the left when P is hidden.
    if (screen) {
        const Axis value{true, MeasureRecord::kChannelP, "P", 1};
        const Axis intensity{true, -1, QString::fromUtf8("\u27e8P\u00b2\u27e9"), 1};
        if (r.ValueShown())
            left = value;
        if (r.IntensityShown() || r.TheoryShown())
            (left.present ? right : left) = intensity;
    } else {
        // With P on the left, the first shown position channel takes the right axis; when a
        // position channel is on the left no right axis is drawn, so x and y share it.
        for (int c = 0; c < MeasureRecord::kChannels; ++c) {
            if (!r.IsShown(c))
                continue;
            const Axis axis =
                c == MeasureRecord::kChannelP ? Axis{true, c, "P", 1} : positionAxis(c);
            if (!left.present)
                left = axis;
            else if (!right.present && left.channel == MeasureRecord::kChannelP)
                right = axis;
        }
    }

    // Value axes: the grid follows the left one.
    const auto drawValueAxis = [&](const Axis& axis, bool isLeft) {
        if (!axis.present)
            return;
        // The values at the top row and at the bottom row bound the axis; min and max order them
        // whichever way up the record maps them. Ticks come about one per 40 pixels of height, at
        // least 2.
        const double top = r.ValueAtRow(axis.channel, 0) * axis.factor;
        const double bottom = r.ValueAtRow(axis.channel, area.height()) * axis.factor;
        const double low = std::min(top, bottom);
        const double high = std::max(top, bottom);
        const std::vector<double> ticks = Ticks(low, high, std::max(2, area.height() / 40));
        // The tick step sets TickText's zero threshold; a lone tick falls back to a step of 1.
        const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : 1;
        for (const double v : ticks) {
            // Linear from top at area.top() to bottom at height below it: top 1, bottom -1, height
            // 200 puts v = 0 at 100 pixels down. Equal top and bottom give no ticks, so this never
            // divides by zero.
            const double y = area.top() + area.height() * (top - v) / (top - bottom);
            const int row = static_cast<int>(std::lround(y));
            if (isLeft) {
                painter.setPen(QPen(kGridColour, 1));
                painter.drawLine(area.left(), row, area.right(), row);
            }
            painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
            const int x = isLeft ? area.left() : area.right();
            painter.drawLine(x, row, x + (isLeft ? -4 : 4), row);
            const QString text = TickText(v, step);
            const int w = metrics.horizontalAdvance(text);
            // Labels sit right-aligned outside the left axis or left-aligned outside the right
            // one, with the baseline lowered by half the ascent to centre them on the tick.
            painter.drawText(isLeft ? x - 6 - w : x + 6, row + metrics.ascent() / 2, text);
        }
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
        const int w = metrics.horizontalAdvance(axis.title);
        // The title goes above the area, on the baseline the legend's last row also uses.
        painter.drawText(isLeft ? area.left() - 4 - w : area.right() + 4,
                         area.top() - metrics.descent() - 2, axis.title);
    };

    // The horizontal axis: time for an observer, the distance along the screen for a screen.
    double first = 0;
    double perColumn = 0;
    QString title;
    int quantity = kQuantityTime;
    if (screen) {
        quantity = kQuantityDistance;
        // For a screen each sample covers ScreenLength / SampleCount, and a column covers that
        // divided by ColumnScale; the scroll position counts samples. Example: length 2 over 400
        // samples with scale 2 gives 0.005 per sample and 0.0025 per column.
        if (r.SampleCount() > 0) {
            perColumn = r.ScreenLength() / r.SampleCount() / r.ColumnScale();
            first = r.ScreenLength() / r.SampleCount() * r.ScrollPosition();
        }
        title = "s";
    } else {
        // The time per column is the gap between the first two samples, so the axis assumes evenly
        // spaced samples; with fewer than two there are no ticks, only the title.
        if (r.HasSamples() && r.SampleCount() >= 2) {
            perColumn = r.Time(1) - r.Time(0);
            first = r.Time(0) + perColumn * r.ScrollPosition();
        }
        title = "t";
    }
    const double factor = units.GetFactor(quantity);
    title += " (" + QString::fromStdString(units.GetLabel(quantity)) + ")";
    if (perColumn > 0) {
        const double low = first * factor;
        const double high = (first + perColumn * area.width()) * factor;
        const std::vector<double> ticks =
            Ticks(low, high, std::max(2, area.width() / metrics.horizontalAdvance("-0.0025  ")));
        const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : 1;
        for (const double v : ticks) {
            const int x = area.left() +
                          static_cast<int>(std::lround((v - low) / (high - low) * area.width()));
            painter.setPen(QPen(kGridColour, 1));
            painter.drawLine(x, area.top(), x, area.bottom());
            painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
            painter.drawLine(x, area.bottom(), x, area.bottom() + 4);
            const QString text = TickText(v, step);
            painter.drawText(x - metrics.horizontalAdvance(text) / 2,
                             area.bottom() + 6 + metrics.ascent(), text);
        }
    }
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.drawText(area.left() + (area.width() - metrics.horizontalAdvance(title)) / 2,
                     area.bottom() + 6 + metrics.height() + metrics.ascent(), title);

    // The value axes come last, so their grid rows and labels paint over the time grid's columns.
    drawValueAxis(left, true);
    drawValueAxis(right, false);
}

std::vector<MeasurePlot::LegendEntry> MeasurePlot::LegendEntries() const {
    const MeasureRecord& r = m_record;
    std::vector<LegendEntry> entries;
    if (r.Kind() == kMeasureScreen) {
        if (r.ValueShown())
            entries.push_back({ToQColor(MeasureRecord::Channel(0).colour), "P", Qt::SolidLine});
        if (r.IntensityShown())
            entries.push_back({kIntensityColour, tr("intensity"), Qt::SolidLine});
        // The theory entry is dashed like its curve and only listed once the record has a theory
        // curve to draw.
        if (r.TheoryShown() && !r.TheoryCurve().empty())
            entries.push_back({kTheoryColour,
                               r.Theory().theory.law == TheoryLaw::NearField
                                   ? tr("near-field theory")
                                   : tr("far-field theory"),
                               Qt::DashLine});
    } else {
        static const char* const names[] = {"P", "x", "y"};
        for (int c = 0; c < MeasureRecord::kChannels; ++c)
            if (r.IsShown(c))
                entries.push_back(
                    {ToQColor(MeasureRecord::Channel(c).colour), names[c], Qt::SolidLine});
    }
    return entries;
}

// Packs the legend greedily: each entry takes swatch, 4-pixel gap, text and 12 pixels, and starts
// a new row when it would pass width. A row always takes its first entry, however wide. Example:
// width 100 with entries of 60 and 50 pixels gives two rows.
std::vector<std::vector<MeasurePlot::LegendEntry>> MeasurePlot::LegendRows(int width) const {
    const QFontMetrics metrics(font());
    const int swatch = 2 * metrics.averageCharWidth();
    std::vector<std::vector<LegendEntry>> rows(1);
    int used = 0;
    for (const LegendEntry& e : LegendEntries()) {
        const int w = swatch + 4 + metrics.horizontalAdvance(e.text) + 12;
        if (used > 0 && used + w > width) {
            rows.emplace_back();
            used = 0;
        }
        rows.back().push_back(e);
        used += w;
    }
    return rows;
}

void MeasurePlot::DrawLegend(QPainter& painter, const QRect& area) {
    const QFontMetrics metrics(font());
    const int swatch = 2 * metrics.averageCharWidth();
    // Right-aligned above the plot, as many rows as the plot's width needs, the last one on
    // the line of the axis titles.
    const std::vector<std::vector<LegendEntry>> rows = LegendRows(area.width());
    // The entry widths here must match LegendRows, or the rows the margins made room for would not
    // fit.
    for (std::size_t k = 0; k < rows.size(); ++k) {
        int width = 0;
        for (const LegendEntry& e : rows[k])
            width += swatch + 4 + metrics.horizontalAdvance(e.text) + 12;
        int x = area.right() - width;
        // The last row shares the axis titles' baseline; each earlier row sits one line higher, so
        // with three rows the first is two lines up.
        const int baseline = area.top() - metrics.descent() - 2 -
                             static_cast<int>(rows.size() - 1 - k) * metrics.height();
        // The swatch line crosses about the middle of the text's ascent.
        const int middle = baseline - metrics.ascent() / 2 + 1;
        for (const LegendEntry& e : rows[k]) {
            painter.setPen(QPen(e.colour, kCurveWidth, e.style));
            painter.drawLine(x, middle, x + swatch, middle);
            painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
            painter.drawText(x + swatch + 4, baseline, e.text);
            x += swatch + 4 + metrics.horizontalAdvance(e.text) + 12;
        }
    }
}

// For changes that alter the legend without a resize, such as toggled curves: if the legend's rows
// change the margins, the record gets the new contents size and plotResized is emitted before the
// repaint.
void MeasurePlot::RefreshLayout() {
    const QMargins before = contentsMargins();
    UpdateMargins();
    if (contentsMargins() != before) {
        m_record.SetPlotSize(contentsRect().width(), contentsRect().height());
        emit plotResized();
    }
    update();
}

void MeasurePlot::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    const QRect area = contentsRect();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(area, palette().color(QPalette::Base));
    DrawGridAndAxes(painter, area);
    DrawLegend(painter, area);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(area.adjusted(-1, -1, 0, 0));

    // From here on coordinates are relative to the area's top left, matching the record's
    // segments, and nothing reaches into the margins.
    painter.translate(area.topLeft());
    painter.setClipRect(0, 0, area.width(), area.height());
    // A short screen is stretched across the plot.
    const double scale = m_record.ColumnScale();
    // Only x is stretched: with scale 2 a segment at column 10 is drawn at 20.
    const auto column = [scale](int x) { return static_cast<int>(std::lround(x * scale)); };
    const auto drawSegments = [&](const std::vector<PlotSegment>& segments, const QPen& pen) {
        painter.setPen(pen);
        for (const PlotSegment& segment : segments)
            painter.drawLine(column(segment.from.x), segment.from.y, column(segment.to.x),
                             segment.to.y);
    };

    if (m_record.Kind() == kMeasureScreen) {
        if (m_record.TheoryShown()) {
            QPen pen(kOrderColour, 1, Qt::DashLine);
            const QFontMetrics metrics(font());
            // A label whose left edge falls at or before the previous drawn label's end plus one
            // average character is skipped.
            int labelsEnd = -1; // the right edge of the last label drawn
            for (const OrderMark& mark : m_record.Orders()) {
                const int x = m_record.ScreenColumn(mark.position);
                if (x < 0 || x >= area.width())
                    continue;
                painter.setPen(pen);
                painter.drawLine(x, 0, x, area.height() - 1);
                painter.setPen(QPen(kTheoryColour, 1));
                const QString text = (mark.minimum ? "min " : "m=") + QString::number(mark.order);
                const int w = metrics.horizontalAdvance(text);
                // Beside the line, on its left where the right would leave the plot; a label
                // with no room beside its neighbour's is left out (its line says enough).
                const int left = x + 3 + w < area.width() ? x + 3 : x - 3 - w;
                if (left <= labelsEnd)
                    continue;
                painter.drawText(left, metrics.ascent() + 1, text);
                labelsEnd = left + w + metrics.averageCharWidth();
            }
            // The theory curve goes down before the intensity and the value, which paint over it.
            drawSegments(m_record.TheorySegments(), QPen(kTheoryColour, kCurveWidth, Qt::DashLine));
        }
        if (m_record.IntensityShown())
            drawSegments(m_record.IntensitySegments(), QPen(kIntensityColour, kCurveWidth));
        if (m_record.ValueShown())
            drawSegments(m_record.VisibleSegments(MeasureRecord::kChannelP),
                         QPen(ToQColor(MeasureRecord::Channel(0).colour), kCurveWidth));
    } else {
        for (int c = 0; c < MeasureRecord::kChannels; ++c)
            if (m_record.IsShown(c))
                drawSegments(m_record.VisibleSegments(c),
                             QPen(ToQColor(MeasureRecord::Channel(c).colour), kCurveWidth));
    }

    // Drawn last, so the dotted cursor lies over every curve.
    if (m_record.CursorShown()) {
        QPen pen(Qt::black, 1, Qt::DotLine);
        painter.setPen(pen);
        const int x = m_record.CursorPosition() - 1;
        painter.drawLine(x, 0, x, area.height() - 1);
    }
}
