/*
 * Connects detectors to their Measure windows: InstallMeasurePanels stores a factory in the view's
 * core that makes one QtMeasurePanel per detector, and each panel forwards the run's hooks to its
 * CMeasureDlg, doing nothing once the widget tree has deleted the window.
 */
#include "measure/qt/measurepanels.h"

#include "measure/qt/measuredlg.h"
#include "view/waveview.h"

#include <memory>

QtMeasurePanel::QtMeasurePanel(CWaveView& view, CWaveObj& detector)
    : m_pDialog(new CMeasureDlg(view, detector)) {}

// Detach first, so the window never calls the detector again; deleteLater rather than delete lets
// this run inside the window's own handlers, and hide takes it off screen meanwhile.
QtMeasurePanel::~QtMeasurePanel() {
    if (!m_pDialog)
        return;
    m_pDialog->Detach();
    m_pDialog->hide();
    m_pDialog->deleteLater();
}

CMeasureDlg* QtMeasurePanel::Dialog() const {
    return m_pDialog;
}

void QtMeasurePanel::Reset() {
    if (m_pDialog)
        m_pDialog->ResetRecord();
}

void QtMeasurePanel::AddSample(double t) {
    if (m_pDialog)
        m_pDialog->AddSample(t);
}

void QtMeasurePanel::RefreshForField(double t) {
    if (m_pDialog)
        m_pDialog->RefreshForField(t);
}

void QtMeasurePanel::ShowCursor() {
    if (m_pDialog)
        m_pDialog->ShowTimeCursor();
}

void QtMeasurePanel::HideCursor() {
    if (m_pDialog)
        m_pDialog->HideTimeCursor();
}

void QtMeasurePanel::Show(bool show) {
    if (m_pDialog)
        m_pDialog->ShowPanel(show);
}

void InstallMeasurePanels(CWaveView& view) {
    CWaveView* target = &view;
    view.Core().m_panelFactory = [target](CWaveObj& detector) -> std::unique_ptr<MeasurePanel> {
        return std::make_unique<QtMeasurePanel>(*target, detector);
    };
}
