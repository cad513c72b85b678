#pragma once
// The plot of a Measure panel: a black frame around the curves of the shown channels, one
// sample per pixel column, and the dotted time cursor while a run is paused.

#include <QFrame>

class MeasureRecord;
class QPaintEvent;
class QResizeEvent;

/// Draws a panel's record; its inner size is the record's plot size.
class MeasurePlot : public QFrame {
    Q_OBJECT
public:
    /// record (not owned) must outlive the plot.
    explicit MeasurePlot(MeasureRecord& record, QWidget* parent = nullptr);

    /// 98 x 50 dialog units of the panel's font.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    /// The plot area changed size; the record already knows the new size.
    void plotResized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    MeasureRecord& m_record; // not owned
};
