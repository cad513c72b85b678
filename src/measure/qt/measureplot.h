#pragma once
// The plot of a Measure panel: the curves of the shown channels (one sample per pixel column)
// inside a box with a grid, axes with ticks and values in the document's units and a legend;
// a screen's intensity and far-field theory with its orders; the dotted time cursor while a
// run is paused. Lines are drawn in logical pixels, so they grow with the device pixel ratio.

#include <QColor>
#include <QWidget>

#include <vector>

class MeasureRecord;
class QPaintEvent;
class QPainter;
class QResizeEvent;

/// Draws a panel's record; its contents rectangle (inside the axis margins) is the record's
/// plot size.
class MeasurePlot : public QWidget {
    Q_OBJECT
public:
    /// The width of a curve in logical pixels (device pixels times the pixel ratio): readable
    /// from the back of a room.
    static constexpr double kCurveWidth = 3.0;

    /// record (not owned) must outlive the plot.
    explicit MeasurePlot(MeasureRecord& record, QWidget* parent = nullptr);

    /// 98 x 50 dialog units of the panel's font for the plot area, plus the axis margins.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    /// The values of the ticks of a nice step (1, 2 or 5 times a power of ten) between low and
    /// high, about `count` of them.
    static std::vector<double> Ticks(double low, double high, int count);

    /// The curves shown changed (a theory, a channel): the legend's rows and with them the
    /// margins follow, and the plot repaints.
    void RefreshLayout();

    /// One curve of the legend.
    struct LegendEntry {
        QColor colour;
        QString text;
        Qt::PenStyle style;
    };
    /// The curves shown, in the legend's order.
    std::vector<LegendEntry> LegendEntries() const;
    /// The legend's entries in rows no wider than width pixels.
    std::vector<std::vector<LegendEntry>> LegendRows(int width) const;

signals:
    /// The plot area changed size; the record already knows the new size.
    void plotResized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /// Margins for the tick labels, the axis titles and the legend from the font.
    void UpdateMargins();
    void DrawGridAndAxes(QPainter& painter, const QRect& area);
    void DrawLegend(QPainter& painter, const QRect& area);

    MeasureRecord& m_record; // not owned
};
