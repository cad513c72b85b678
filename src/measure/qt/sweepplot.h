#pragma once
// The plot of a frequency sweep: the amplitude at the observer against frequency (red, from 0
// up to the largest amplitude) and its phase (blue, from -pi to pi), with the frequency range
// and the largest amplitude written at the axes.

#include "measure/frequencysweep.h"

#include <QWidget>

#include <vector>

/// Draws the points of a sweep; the points are copied.
class SweepPlot : public QWidget {
    Q_OBJECT
public:
    explicit SweepPlot(QWidget* parent = nullptr);

    /// The points to draw, ascending in frequency, and the range of the frequency axis (Hz).
    void SetPoints(std::vector<SweepPoint> points, double fromHz, double toHz);
    const std::vector<SweepPoint>& Points() const { return m_points; }
    /// Is the phase drawn beside the amplitude?
    void SetPhaseShown(bool shown);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<SweepPoint> m_points;
    double m_dFrom = 0;
    double m_dTo = 1;
    bool m_bPhase = true;
};
