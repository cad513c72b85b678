#pragma once
// Measure, Frequency Sweep: the dialog that sweeps the selected observer over a frequency
// range (FrequencySweep on worker threads, with progress and Cancel; the window stays
// responsive), then plots amplitude and phase against frequency and exports them as CSV.
//
// Threading: user-interface thread. The sweep's workers only queue a note to the dialog.

#include "base/result.h"
#include "measure/frequencysweep.h"

#include <QDialog>
#include <QString>

#include <atomic>
#include <memory>

class CWaveObj;
class CWaveView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;
class SweepPlot;

/// The sweep dialog of one observer.
class CSweepDlg : public QDialog {
    Q_OBJECT
public:
    /// A dialog for observer (not owned) of view's document (not owned; the dialog's parent).
    /// The range starts at half and ends at one and a half times the first source's frequency,
    /// held to what the sources allow.
    CSweepDlg(CWaveView& view, CWaveObj& observer);
    ~CSweepDlg() override;

    /// Starts the sweep with the dialog's values; false, with the reason on the dialog, when
    /// they are refused.
    bool StartSweep();
    /// Stops a running sweep.
    void CancelSweep();
    /// Is a sweep running?
    bool IsRunning() const { return m_pSweep != nullptr; }
    /// Writes the points of the last sweep as CSV to path through the safe writer; fails with
    /// the reason.
    kw::Result<void> ExportCsv(const QString& path) const;

    // The controls, for the tests.
    QLineEdit* FromEdit() const { return m_pFrom; }
    QLineEdit* ToEdit() const { return m_pTo; }
    QSpinBox* StepsBox() const { return m_pSteps; }
    QPushButton* StartButton() const { return m_pStart; }
    QPushButton* CancelButton() const { return m_pCancel; }
    QPushButton* ExportButton() const { return m_pExport; }
    QProgressBar* Progress() const { return m_pProgress; }
    QLabel* Message() const { return m_pMessage; }
    SweepPlot* Plot() const { return m_pPlot; }
    /// Phase unwrapped along the sweep, or wrapped.
    QCheckBox* UnwrapBox() const { return m_pUnwrap; }

public slots:
    /// Escape and Close cancel a running sweep first.
    void reject() override;

private:
    void OnChanged();
    void OnExport();
    void SyncControls();

    CWaveView* m_pView;    // not owned
    CWaveObj* m_pObserver; // not owned
    std::unique_ptr<FrequencySweep> m_pSweep;
    std::shared_ptr<std::atomic<bool>> m_pNoted;
    SweepSettings m_settings;
    QLineEdit* m_pFrom = nullptr;        // owned by the widget tree
    QLineEdit* m_pTo = nullptr;          // owned by the widget tree
    QSpinBox* m_pSteps = nullptr;        // owned by the widget tree
    QCheckBox* m_pPhase = nullptr;       // owned by the widget tree
    QCheckBox* m_pUnwrap = nullptr;      // owned by the widget tree
    QPushButton* m_pStart = nullptr;     // owned by the widget tree
    QPushButton* m_pCancel = nullptr;    // owned by the widget tree
    QPushButton* m_pExport = nullptr;    // owned by the widget tree
    QProgressBar* m_pProgress = nullptr; // owned by the widget tree
    QLabel* m_pMessage = nullptr;        // owned by the widget tree
    SweepPlot* m_pPlot = nullptr;        // owned by the widget tree
    QTimer* m_pWatch = nullptr;          // owned by the widget tree
};

/// Is Frequency Sweep possible in view: one observer selected and no run going on?
bool CanSweepFrequency(const CWaveView& view);
/// Opens the modal sweep dialog for the selected observer of view.
void OpenFrequencySweep(CWaveView& view);
