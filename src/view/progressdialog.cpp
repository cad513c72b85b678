/*
 * Builds the construction progress window and turns every attempt to close it into a one-time stop
 * request. The bar counts 20 steps per source, so callers report progress in those steps and poll
 * Continue. The window stays up until its owner deletes it.
 */
#include "view/progressdialog.h"

#include "view/messageboxsink.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

CCalcProgressDialog::CCalcProgressDialog(int sources, QWidget* parent)
    : QDialog(parent), m_nSources(std::max(1, sources)) {
    setWindowTitle(QString::fromUtf8(kApplicationName));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_pText = new QLabel(Message(), this);
    m_pBar = new QProgressBar(this);
    m_pBar->setRange(0, 20 * m_nSources);
    m_pBar->setValue(0);
    m_pBar->setTextVisible(false);
    m_pCancel = new QPushButton(tr("Cancel"), this);
    m_pCancel->setDefault(true);
    connect(m_pCancel, &QPushButton::clicked, this, &CCalcProgressDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pText);
    layout->addWidget(m_pBar);
    layout->addWidget(m_pCancel, 0, Qt::AlignHCenter);
    setMinimumWidth(280);
}

void CCalcProgressDialog::SetPosition(int position) {
    m_pBar->setValue(std::clamp(position, m_pBar->minimum(), m_pBar->maximum()));
}

int CCalcProgressDialog::Position() const {
    return m_pBar->value();
}

int CCalcProgressDialog::Maximum() const {
    return m_pBar->maximum();
}

QString CCalcProgressDialog::Message() {
    return tr("Now calculating, Please wait...");
}

void CCalcProgressDialog::reject() {
    // Later clicks, Escape or closing are ignored, so cancelRequested is emitted at most once. The
    // base reject, which would hide the window, is never called.
    if (!m_bContinue)
        return;
    m_bContinue = false;
    m_pCancel->setEnabled(false);
    emit cancelRequested();
}
