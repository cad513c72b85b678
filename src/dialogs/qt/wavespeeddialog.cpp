/*
 * Shows a WaveSpeedModel through a value edit, a unit label and a message label. Each keystroke
 * copies the edit's text into the model, runs OnValueChanged and scatters the result, which also
 * sets whether OK is enabled. ReadForOk reads the text once more and returns the model's verdict.
 */
#include "dialogs/qt/wavespeeddialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CWaveSpeedDialog::CWaveSpeedDialog(const CWaveDoc& doc, QWidget* parent)
    : SettingsDialogBase(tr("Wave Speed"), QStringLiteral("wave-speed"), parent), m_model(doc),
      m_pValue(new QLineEdit(this)), m_pUnit(new QLabel(this)), m_pMessage(new QLabel(this)) {
    m_pValue->setMaxLength(WaveSpeedModel::kMaxChars);
    auto* row = new QHBoxLayout;
    row->addWidget(m_pValue);
    row->addWidget(m_pUnit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_pMessage);
    layout->addWidget(Buttons());

    connect(m_pValue, &QLineEdit::textEdited, this, [this] {
        m_model.controls.value = Text(m_pValue);
        m_model.OnValueChanged();
        Scatter();
    });

    m_model.OnInit();
    Scatter();
}

bool CWaveSpeedDialog::ReadForOk() {
    m_model.controls.value = Text(m_pValue);
    return m_model.OnOk();
}

// Every field number maps to the value edit, the dialog's only input.
QWidget* CWaveSpeedDialog::FieldControl(int) const {
    return m_pValue;
}

void CWaveSpeedDialog::Scatter() {
    const WaveSpeedModel::Controls& controls = m_model.controls;
    Show(m_pValue, controls.value);
    Show(m_pUnit, controls.label);
    Show(m_pMessage, controls.message);
    // OK follows the model's okEnabled, so an out-of-range speed turns it off while the user
    // types.
    OkButton()->setEnabled(controls.okEnabled);
}
