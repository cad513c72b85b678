/*
 * Edits a WorkbenchSizeModel through width and height edits built by SizeFields, each paired with
 * a read-out label. Every keystroke in either edit runs Gather, the model's OnSizeChanged and
 * Scatter, which refreshes both read-outs and the enabled state of OK. CheckFieldText also gathers
 * before the model checks a field, so the check always sees the current text of both edits.
 * ReadForOk accepts only when OnOk reports no error and the model is valid.
 */
#include "dialogs/qt/workbenchsizedialog.h"

#include "dialogs/qt/sizefields.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CWorkbenchSizeDialog::CWorkbenchSizeDialog(const CWaveDoc& doc, QWidget* parent)
    : SettingsDialogBase(tr("Workbench Size"), QStringLiteral("workbench-size"), parent),
      m_model(doc) {
    const SizeFields fields(this, tr("&Width = "), tr("&Height = "));
    m_pWidth = fields.width;
    m_pHeight = fields.height;
    m_pWidthReadout = fields.widthReadout;
    m_pHeightReadout = fields.heightReadout;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields.grid);
    layout->addWidget(Buttons());

    connect(m_pWidth, &QLineEdit::textEdited, this, &CWorkbenchSizeDialog::OnSizeEdited);
    connect(m_pHeight, &QLineEdit::textEdited, this, &CWorkbenchSizeDialog::OnSizeEdited);
    // The same field numbers are mapped back to their edits by FieldControl.
    CheckWhenLeft(m_pWidth, WorkbenchSizeModel::kFieldWidth);
    CheckWhenLeft(m_pHeight, WorkbenchSizeModel::kFieldHeight);

    // OnInit fills the control state that the first Scatter shows.
    m_model.OnInit();
    Scatter();
}

bool CWorkbenchSizeDialog::ReadForOk() {
    Gather();
    const auto error = m_model.OnOk();
    Report(error);
    // A read without error is not enough; the values must also pass IsValid before the dialog may
    // accept.
    return !error && m_model.IsValid();
}

QWidget* CWorkbenchSizeDialog::FieldControl(int field) const {
    if (field == WorkbenchSizeModel::kFieldWidth)
        return m_pWidth;
    if (field == WorkbenchSizeModel::kFieldHeight)
        return m_pHeight;
    return nullptr;
}

std::optional<FieldError> CWorkbenchSizeDialog::CheckFieldText(int field) {
    Gather();
    return m_model.CheckField(field);
}

void CWorkbenchSizeDialog::Gather() {
    m_model.controls.width = Text(m_pWidth);
    m_model.controls.height = Text(m_pHeight);
}

void CWorkbenchSizeDialog::Scatter() {
    const WorkbenchSizeModel::Controls& controls = m_model.controls;
    Show(m_pWidth, controls.width);
    Show(m_pHeight, controls.height);
    Show(m_pWidthReadout, controls.widthReadout);
    Show(m_pHeightReadout, controls.heightReadout);
    OkButton()->setEnabled(controls.okEnabled);
}

void CWorkbenchSizeDialog::OnSizeEdited() {
    Gather();
    m_model.OnSizeChanged();
    Scatter();
}
