#pragma once
// The plot of a frequency sweep: the amplitude at the observer against frequency (red, on the
// left axis from 0 up to the largest amplitude) and its phase (blue, on the right axis in
// degrees, unwrapped along the sweep or wrapped into (-180, 180] by choice), with a grid, ticks
// and values on every axis, a legend, and the values of the point under the mouse.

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
    /// Is the phase unwrapped along the sweep (no jumps of 360 degrees between neighbouring
    /// points), or wrapped into (-180, 180]?
    void SetPhaseUnwrapped(bool unwrapped);
    bool PhaseUnwrapped() const { return m_bUnwrap; }
    /// The phases drawn, in degrees: unwrapped or wrapped as chosen.
    std::vector<double> PhaseDegrees() const;
    /// The point whose values are shown, under the mouse; -1 for none.
    int HoverPoint() const { return m_nHover; }
    /// The read-out of point i: its frequency, amplitude and phase.
    QString PointText(int i) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    /// The area inside the axes.
    QRect PlotArea() const;

    std::vector<SweepPoint> m_points;
    double m_dFrom = 0;
    double m_dTo = 1;
    bool m_bPhase = true;
    bool m_bUnwrap = true;
    int m_nHover = -1;
};
