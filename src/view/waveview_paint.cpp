// Painting of the Workbench view: the off-screen picture, the Workbench in its drawing order,
// the grid and the rulers.

#include "view/waveview.h"

#include "field/experiment.h"
#include "model/wavedoc.h"
#include "qtcanvas/qtcanvas.h"
#include "view/coretext.h"
#include "view/runbar.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

const Colour kBackground = Rgb(192, 192, 192);
constexpr int kGridSpacing = 20;

// The stock variable-pitch font of the rulers: a small sans-serif (8 points on a 96 dpi
// screen).
LogFont RulerFont() {
    LogFont font;
    font.lfHeight = -11;
    font.lfWeight = 400;
    font.lfFaceName = "Sans Serif";
    return font;
}

CRect Offset(const CRect& rc, CPoint by) {
    return {rc.left + by.x, rc.top + by.y, rc.right + by.x, rc.bottom + by.y};
}

// Ruler ticks are labelled at every 20th step, or at every 10th when the steps are wide.
bool HasLabel(int i, bool wideSteps) {
    return i % 20 == 0 || wideSteps;
}

// A ruler label in plain display units, with the decimals the distance between labels needs
// and no trailing zeros, so that a wide Workbench reads 0 5 10 instead of fractions of a power
// of ten.
std::string RulerLabel(double value, double labelStep) {
    int decimals = 0;
    while (decimals < 6 && labelStep > 0) {
        const double scaled = labelStep * std::pow(10.0, decimals);
        if (std::abs(scaled - std::round(scaled)) < 1e-6 * scaled)
            break;
        ++decimals;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string label = text;
    if (label.find('.') != std::string::npos) {
        label.erase(label.find_last_not_of('0') + 1);
        if (label.back() == '.')
            label.pop_back();
    }
    // Rounding noise about the origin would read "-0".
    if (label == "-0")
        label = "0";
    return label;
}

} // namespace

void CWaveView::paintEvent(QPaintEvent* event) {
    UpdateRunBar();
    RenderOffscreen();
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_offscreen);
    const CRect drawing = GetDrawingRect();
    const QColor grey(192, 192, 192);
    const int hLeft = kStatusWidth + kRunBarWidth;
    // The strip between the drawing rectangle and the horizontal scroll bar, and the corner.
    if (height() - m_cyHScroll > drawing.bottom && drawing.right > hLeft)
        painter.fillRect(QRect(hLeft, drawing.bottom, drawing.right - hLeft,
                               height() - m_cyHScroll - drawing.bottom),
                         grey);
    painter.fillRect(QRect(width() - m_cxVScroll, height() - m_cyHScroll, m_cxVScroll, m_cyHScroll),
                     grey);
}

const QImage& CWaveView::RenderOffscreen() {
    const CRect drawing = GetDrawingRect();
    const qreal ratio = devicePixelRatioF();
    if (m_offscreen.devicePixelRatio() != ratio ||
        m_offscreen.width() != std::max(1, qRound(drawing.Width() * ratio)) ||
        m_offscreen.height() != std::max(1, qRound(drawing.Height() * ratio)))
        RecreateOffscreen();
    QPainter painter(&m_offscreen);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    QtCanvas canvas(painter);
    DrawWorkbench(canvas);
    return m_offscreen;
}

void CWaveView::ClearOffscreen() {
    if (m_offscreen.isNull())
        return;
    const CRect rc = GetWorkbenchRect();
    QPainter painter(&m_offscreen);
    painter.fillRect(QRect(rc.left, rc.top, rc.Width(), rc.Height()), QColor(192, 192, 192));
}

void CWaveView::InvalidateDrawing() {
    const CRect drawing = GetDrawingRect();
    update(QRect(drawing.left, drawing.top, drawing.Width(), drawing.Height()));
}

void CWaveView::SetScrollOrigin(Canvas& dc) const {
    dc.SetWindowOrigin(ScrollPosition());
}

void CWaveView::DrawWorkbench(Canvas& dc) {
    const CRect workbench = GetWorkbenchRect();
    const bool running = m_core.m_runState != kEditing;
    const int framesPerStep = m_pDoc ? m_pDoc->m_nFramesPerStep : 0;

    // 1, 2: background and field, in device pixels.
    dc.SetWindowOrigin(CPoint(0, 0));
    if (!(running && framesPerStep != 0))
        dc.FillRect(workbench, kBackground);
    if (running && m_pDoc && GetExperiment())
        GetExperiment()->Draw(&dc, workbench.left, workbench.top, workbench.right,
                              workbench.bottom);
    if (!m_pDoc)
        return;

    // 3: logical pixels from here on.
    SetScrollOrigin(dc);
    const CPoint origin = ScrollPosition();
    const CRect logicalWorkbench = Offset(workbench, origin);
    const CRect logicalDrawing = Offset(GetDrawingRect(), origin);

    // 4: the top and right edges of the Workbench.
    const Pen black{Pen::Style::Solid, 1, Rgb(0, 0, 0)};
    const Pen oldPen = dc.SelectPen(black);
    CVector2 vMin, vMax;
    m_core.GetWorldExtent(vMin, vMax);
    dc.MoveTo(m_core.WorldToDevice(CVector2(0, vMax.y)));
    dc.LineTo(m_core.WorldToDevice(CVector2(vMax.x, vMax.y)));
    dc.LineTo(m_core.WorldToDevice(CVector2(vMax.x, 0)));

    // The colour bar of the colour modes, at the right edge of the Workbench on screen, under
    // the objects.
    if (running && GetExperiment()) {
        const CPoint topLeft = m_core.WorldToDevice(CVector2(0, vMax.y));
        const CPoint bottomRight = m_core.WorldToDevice(CVector2(vMax.x, 0));
        const CRect shown(std::max(logicalWorkbench.left, topLeft.x),
                          std::max(logicalWorkbench.top, topLeft.y),
                          std::min(logicalWorkbench.right, bottomRight.x),
                          std::min(logicalWorkbench.bottom, bottomRight.y));
        if (shown.right > shown.left && shown.bottom > shown.top) {
            if (const FieldPicture* picture = GetExperiment()->Picture()) {
                // Its caption ("auto", "fixed", "region") in the user's language.
                auto* qtCanvas = dynamic_cast<QtCanvas*>(&dc);
                if (qtCanvas)
                    qtCanvas->SetTextShown(CoreText);
                picture->DrawColourBar(&dc, shown);
                if (qtCanvas)
                    qtCanvas->SetTextShown({});
            }
        }
    }

    // 5, 6: grid and objects.
    if (m_bGrid)
        DrawGrid(dc, logicalWorkbench);
    // Over a field the objects keep their contrast on any picture.
    dc.SetHalo(running && GetExperiment());
    m_pDoc->GetObjects()->DrawAll(dc);
    dc.SetHalo(false);

    // 7: the polygon being drawn.
    dc.SelectPen(black);
    if (m_nTool == kToolPolygon && m_nPolygonPoints > 1)
        dc.Polyline(
            std::span<const CPoint>(m_ptPolygon, static_cast<std::size_t>(m_nPolygonPoints)));

    // 8: the rubber band.
    const CPoint start = m_rcRubberBand.TopLeft();
    const CPoint end = m_rcRubberBand.BottomRight();
    CRect band = m_rcRubberBand;
    band.NormalizeRect();
    const Brush oldBrush = dc.SelectBrush(Brush{Brush::Style::Null, Rgb(255, 255, 255)});
    switch (m_nRubberBand) {
    case kBandLine:
        dc.MoveTo(start);
        dc.LineTo(end);
        break;
    case kBandCircle: {
        const int radius = std::max(std::abs(end.x - start.x), std::abs(end.y - start.y));
        dc.Ellipse(CRect(start.x - radius, start.y - radius, start.x + radius, start.y + radius));
        break;
    }
    case kBandRect: {
        // The outline of a rectangle whose right and bottom edges are excluded.
        const CPoint corners[4] = {{band.left, band.top},
                                   {band.right - 1, band.top},
                                   {band.right - 1, band.bottom - 1},
                                   {band.left, band.bottom - 1}};
        dc.Polygon(corners);
        break;
    }
    case kBandFocus:
        dc.DrawFocusRect(band);
        break;
    default:
        break;
    }
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);

    // 9, 10: rulers, then the origin back.
    if (m_bRulers)
        DrawRulers(dc, logicalWorkbench, logicalDrawing);
    dc.SetWindowOrigin(CPoint(0, 0));
    if (running && GetExperiment() && FieldOutOfDate())
        DrawStaleBand(dc, workbench);
}

void CWaveView::DrawStaleBand(Canvas& dc, const CRect& workbench) {
    LogFont font;
    font.lfHeight = -14;
    font.lfWeight = 700;
    font.lfFaceName = "Sans Serif";
    const LogFont oldFont = dc.SelectFont(font);
    const std::string text = QCoreApplication::translate("CWaveView", "Out of date: %1")
                                 .arg(m_strStaleField)
                                 .toStdString();
    const CSize extent = dc.GetTextExtent(text);
    const int height = static_cast<int>(extent.cy) + 8;
    const CRect band(workbench.left, workbench.top, workbench.right,
                     std::min(workbench.bottom, workbench.top + height));
    // Amber with dark diagonal hatching at both ends, so that it is not taken for the field.
    dc.FillRect(band, Rgb(255, 204, 0));
    const Pen oldPen = dc.SelectPen(Pen{Pen::Style::Solid, 2, Rgb(60, 60, 60)});
    for (const int edge : {band.left, band.right - 4 * height}) {
        for (int x = edge; x < edge + 4 * height && x < band.right; x += 8) {
            dc.MoveTo(CPoint(x, band.bottom - 1));
            dc.LineTo(CPoint(std::min(band.right - 1, x + height - 2), band.top + 1));
        }
    }
    dc.SelectPen(oldPen);
    dc.SetBackgroundTransparent(true);
    dc.SetTextColour(Rgb(0, 0, 0));
    dc.TextOut(CPoint(band.left + 4 * height + 8, band.top + 4), text);
    dc.SetBackgroundTransparent(false);
    dc.SelectFont(oldFont);
}

void CWaveView::DrawGrid(Canvas& dc, const CRect& rect) {
    const Pen oldPen = dc.SelectPen(Pen{Pen::Style::Dot, 1, Rgb(128, 128, 128)});
    dc.SetBackgroundTransparent(false);
    dc.SetBackgroundColour(kBackground);
    for (int i = rect.left / kGridSpacing; i <= rect.right / kGridSpacing; ++i) {
        dc.MoveTo(CPoint(kGridSpacing * i, rect.top));
        dc.LineTo(CPoint(kGridSpacing * i, rect.bottom));
    }
    for (int j = rect.top / kGridSpacing; j <= rect.bottom / kGridSpacing; ++j) {
        dc.MoveTo(CPoint(rect.left, kGridSpacing * j));
        dc.LineTo(CPoint(rect.right, kGridSpacing * j));
    }
    dc.SetBackgroundColour(Rgb(255, 255, 255));
    dc.SelectPen(oldPen);
}

void CWaveView::DrawRulers(Canvas& dc, const CRect& r, const CRect& v) {
    dc.FillRect(CRect(r.left, r.bottom, v.right, v.bottom), kBackground);
    dc.FillRect(CRect(v.left, v.top, r.left, v.bottom), kBackground);
    if (!m_pDoc)
        return;
    const Pen oldPen = dc.SelectPen(Pen{Pen::Style::Solid, 1, Rgb(0, 0, 0)});
    const LogFont oldFont = dc.SelectFont(RulerFont());
    dc.SetBackgroundTransparent(true);
    dc.SetTextColour(Rgb(0, 0, 0));

    const CUnitSystem& units = m_pDoc->m_units;
    constexpr int kDistance = 0;
    // World x at the visible left and right edges, in display units.
    const double a = units.ToDisplay(kDistance, m_core.PixelsToMetres(r.left - kRulerWidth));
    const double b = units.ToDisplay(kDistance, m_core.PixelsToMetres(r.right - kRulerWidth));
    const int width = r.Width();
    if (!(b > a) || !std::isfinite(b - a) || width <= 0) {
        dc.SelectFont(oldFont);
        dc.SelectPen(oldPen);
        dc.SetBackgroundTransparent(false);
        return;
    }

    // A step of 10^(N-2) refined or coarsened by fives until ticks lie 5 to 20 pixels apart.
    const int n = static_cast<int>(std::floor(std::log10(b - a)));
    double step = std::pow(10.0, n - 2);
    auto countFor = [&](double s) { return static_cast<long long>((b - a) / s); };
    long long count = countFor(step);
    while (count > 0 && width / count > 20) {
        step /= 5;
        count = countFor(step);
    }
    while (count > 0 && width / count < 5) {
        step *= 5;
        count = countFor(step);
    }
    const bool wideSteps = count > 0 && width / count >= 10;
    // The labels carry the values themselves; the caption names the unit.
    const double labelStep = step * (wideSteps ? 10 : 20);
    const std::string caption = units.GetLabel(kDistance);

    // Horizontal ruler.
    dc.MoveTo(CPoint(r.left, r.bottom));
    dc.LineTo(CPoint(r.right, r.bottom));
    bool firstLabel = true;
    for (long long i = static_cast<long long>(a / step); i <= static_cast<long long>(b / step);
         ++i) {
        const double value = static_cast<double>(i) * step;
        const int px = m_core.MetresToPixels(units.FromDisplay(kDistance, value)) + kRulerWidth;
        if (px < r.left)
            continue;
        if (i % 10 != 0) {
            dc.MoveTo(CPoint(px, r.bottom));
            dc.LineTo(CPoint(px, r.bottom + 4));
            continue;
        }
        dc.MoveTo(CPoint(px, r.bottom));
        dc.LineTo(CPoint(px, r.bottom + 8));
        if (!HasLabel(static_cast<int>(i % 20), wideSteps))
            continue;
        const std::string text = RulerLabel(value, labelStep);
        const CSize extent = dc.GetTextExtent(text);
        const int x = px - extent.cx / 2;
        dc.TextOut(CPoint(x, r.bottom + 8), text);
        if (firstLabel) {
            firstLabel = false;
            const CSize captionExtent = dc.GetTextExtent(caption);
            const int captionX = v.left + captionExtent.cx + 2 < x ? v.left + 2 : x + extent.cx + 2;
            dc.TextOut(CPoint(captionX, r.bottom + 8), caption);
        }
    }

    // Vertical ruler: world y at the visible bottom and top edges.
    const double c = units.ToDisplay(kDistance, m_core.PixelsToMetres(r.Height() - r.bottom));
    const double d = units.ToDisplay(kDistance, m_core.PixelsToMetres(r.Height() - r.top));
    dc.MoveTo(CPoint(r.left, r.top));
    dc.LineTo(CPoint(r.left, r.bottom));
    for (long long j = static_cast<long long>(c / step); j <= static_cast<long long>(d / step);
         ++j) {
        const double value = static_cast<double>(j) * step;
        const int py = r.Height() - m_core.MetresToPixels(units.FromDisplay(kDistance, value));
        if (py > r.bottom)
            continue;
        if (j % 10 != 0) {
            dc.MoveTo(CPoint(r.left - 4, py));
            dc.LineTo(CPoint(r.left, py));
            continue;
        }
        dc.MoveTo(CPoint(r.left - 8, py));
        dc.LineTo(CPoint(r.left, py));
        if (!HasLabel(static_cast<int>(j % 20), wideSteps))
            continue;
        const std::string text = RulerLabel(value, labelStep);
        const CSize extent = dc.GetTextExtent(text);
        dc.TextOut(CPoint(std::max(v.left, r.left - 10 - extent.cx), py - extent.cy / 2), text);
    }

    dc.SetBackgroundTransparent(false);
    dc.SelectFont(oldFont);
    dc.SelectPen(oldPen);
}
