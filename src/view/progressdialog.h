#pragma once
// The progress window of field construction: "Now calculating, Please wait...", a progress
// bar and Cancel. It is application-modal while shown (without an event loop of its own), so
// that nothing else can be edited while the solvers run; Cancel (or closing the window, or
// Escape) only asks the run to stop: the window stays until construction removes it.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

/// The modal progress window with Cancel, titled with the application name.
class CCalcProgressDialog : public QDialog {
    Q_OBJECT
public:
    /// The bar runs from 0 to 20 * sources.
    explicit CCalcProgressDialog(int sources, QWidget* parent = nullptr);

    /// Moves the bar (values outside the range are clamped).
    void SetPosition(int position);
    /// The bar's position and its end (20 * sources).
    int Position() const;
    int Maximum() const;
    /// True until the user asks to cancel.
    bool Continue() const { return m_bContinue; }
    /// The Cancel button (owned by the window).
    QPushButton* CancelButton() const { return m_pCancel; }

    /// The text above the bar.
    static QString Message();

signals:
    /// The user has asked the run to stop (Cancel, Escape or closing the window).
    void cancelRequested();

public slots:
    /// Asks the run to stop; the window stays open.
    void reject() override;

private:
    int m_nSources;
    bool m_bContinue = true;
    QLabel* m_pText = nullptr;        // owned by the widget tree
    QProgressBar* m_pBar = nullptr;   // owned by the widget tree
    QPushButton* m_pCancel = nullptr; // owned by the widget tree
};
