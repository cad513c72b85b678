#include "dialogs/qt/workbenchsizedialog.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CWorkbenchSizeDialog::CWorkbenchSizeDialog(const CWaveDoc& doc, QWidget* parent)
    : SettingsDialogBase(tr("Workbench Size"), QStringLiteral("workbench-size"), parent),
      m_model(doc), m_pWidth(new QLineEdit(this)), m_pHeight(new QLineEdit(this)),
      m_pWidthReadout(new QLabel(this)), m_pHeightReadout(new QLabel(this)) {
    // Room for a long read-out, so that the dialog keeps its size while the user types.
    const int readoutWidth =
        fontMetrics().horizontalAdvance(QStringLiteral("pixels = 8.888e+88km"));
    m_pWidthReadout->setMinimumWidth(readoutWidth);
    m_pHeightReadout->setMinimumWidth(readoutWidth);
    auto* grid = new QGridLayout;
    auto* widthLabel = new QLabel(tr("&Width = "), this);
    widthLabel->setBuddy(m_pWidth);
    auto* heightLabel = new QLabel(tr("&Height = "), this);
    heightLabel->setBuddy(m_pHeight);
    grid->addWidget(widthLabel, 0, 0);
    grid->addWidget(m_pWidth, 0, 1);
    grid->addWidget(m_pWidthReadout, 0, 2);
    grid->addWidget(heightLabel, 1, 0);
    grid->addWidget(m_pHeight, 1, 1);
    grid->addWidget(m_pHeightReadout, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(Buttons());

    connect(m_pWidth, &QLineEdit::textEdited, this, &CWorkbenchSizeDialog::OnSizeEdited);
    connect(m_pHeight, &QLineEdit::textEdited, this, &CWorkbenchSizeDialog::OnSizeEdited);

    m_model.OnInit();
    Scatter();
}

bool CWorkbenchSizeDialog::ReadForOk() {
    Gather();
    const auto error = m_model.OnOk();
    Report(error);
    return !error && m_model.IsValid();
}

QWidget* CWorkbenchSizeDialog::FieldControl(int field) const {
    if (field == WorkbenchSizeModel::kFieldWidth)
        return m_pWidth;
    if (field == WorkbenchSizeModel::kFieldHeight)
        return m_pHeight;
    return nullptr;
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
    const auto error = m_model.OnSizeChanged();
    Scatter();
    Report(error);
}
