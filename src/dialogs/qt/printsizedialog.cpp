/*
 * Connects the scale combo and the two size edits to a PrintSizeModel. Gather copies the widget
 * texts into the model's controls, the model reacts, and Scatter copies its texts, read-outs and
 * OK state back. The constructor initialises the model and scatters it once; OK goes through
 * ReadForOk.
 */
#include "dialogs/qt/printsizedialog.h"

#include "dialogs/qt/sizefields.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CPrintSizeDialog::CPrintSizeDialog(const CWaveDoc& doc, QWidget* parent)
    : SettingsDialogBase(tr("Print Size"), QStringLiteral("print-size"), parent), m_model(doc),
      m_pScale(new QComboBox(this)) {
    m_pScale->setEditable(true);
    // Typed percentages stay in the edit field instead of being added to the list.
    m_pScale->setInsertPolicy(QComboBox::NoInsert);
    // The box takes no more characters than a scale may have.
    m_pScale->lineEdit()->setMaxLength(PrintSizeModel::kMaxScaleChars);
    for (const char* item : PrintSizeModel::kScaleItems)
        m_pScale->addItem(QString::fromLatin1(item));

    auto* scaleRow = new QHBoxLayout;
    auto* scaleLabel = new QLabel(tr("&Scale:"), this);
    scaleLabel->setBuddy(m_pScale);
    scaleRow->addWidget(scaleLabel);
    scaleRow->addWidget(m_pScale);
    scaleRow->addWidget(new QLabel(QStringLiteral("%"), this));
    scaleRow->addStretch();

    auto* range = new QGroupBox(tr("&Range"), this);
    const SizeFields fields(range, tr("Width:"), tr("Height:"), range);
    m_pWidth = fields.width;
    m_pHeight = fields.height;
    m_pWidthReadout = fields.widthReadout;
    m_pHeightReadout = fields.heightReadout;
    // The group's mnemonic leads into its first edit.
    range->setFocusProxy(m_pWidth);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(scaleRow);
    layout->addWidget(range);
    layout->addWidget(Buttons());

    connect(m_pScale->lineEdit(), &QLineEdit::textEdited, this, &CPrintSizeDialog::OnScaleEdited);
    // A percentage chosen from the list is checked as a typed one, so that it can enable OK
    // again after a refused text.
    connect(m_pScale, &QComboBox::activated, this, &CPrintSizeDialog::OnScaleEdited);
    connect(m_pWidth, &QLineEdit::textEdited, this, &CPrintSizeDialog::OnSizeEdited);
    connect(m_pHeight, &QLineEdit::textEdited, this, &CPrintSizeDialog::OnSizeEdited);
    // Each control is handed over with its model field number, the same pairing that FieldControl
    // returns.
    CheckWhenLeft(m_pScale, PrintSizeModel::kFieldScale);
    CheckWhenLeft(m_pWidth, PrintSizeModel::kFieldWidth);
    CheckWhenLeft(m_pHeight, PrintSizeModel::kFieldHeight);

    // The model fills its controls first; Scatter then shows them.
    m_model.OnInit();
    Scatter();
}

bool CPrintSizeDialog::ReadForOk() {
    // Gathering first makes the model check the texts as they are shown now.
    Gather();
    const auto error = m_model.OnOk();
    Report(error);
    return !error && m_model.IsValid();
}

QWidget* CPrintSizeDialog::FieldControl(int field) const {
    switch (field) {
    case PrintSizeModel::kFieldScale:
        return m_pScale;
    case PrintSizeModel::kFieldWidth:
        return m_pWidth;
    case PrintSizeModel::kFieldHeight:
        return m_pHeight;
    default:
        return nullptr;
    }
}

std::optional<FieldError> CPrintSizeDialog::CheckFieldText(int field) {
    // All three texts are gathered before one field is checked.
    Gather();
    return m_model.CheckField(field);
}

void CPrintSizeDialog::Gather() {
    m_model.controls.scale = m_pScale->currentText().toStdString();
    m_model.controls.width = Text(m_pWidth);
    m_model.controls.height = Text(m_pHeight);
}

void CPrintSizeDialog::Scatter() {
    const PrintSizeModel::Controls& controls = m_model.controls;
    // The list item whose text equals the scale exactly, else the text alone: 30 % must not
    // select the item 300.
    const QString scale = QString::fromStdString(controls.scale);
    // When the combo already shows the scale, nothing is set, so text being typed keeps its caret.
    if (m_pScale->currentText() != scale) {
        const int item = PrintSizeModel::ScaleItemIndex(controls.scale);
        // An index of -1 clears the selection, after which the bare text is shown.
        m_pScale->setCurrentIndex(item);
        if (item < 0)
            m_pScale->setEditText(scale);
    }
    Show(m_pWidth, controls.width);
    Show(m_pHeight, controls.height);
    Show(m_pWidthReadout, controls.widthReadout);
    Show(m_pHeightReadout, controls.heightReadout);
    OkButton()->setEnabled(controls.okEnabled);
}

// Only the OK state is shown back, not a full Scatter, so the scale text being typed is not
// rewritten.
void CPrintSizeDialog::OnScaleEdited() {
    Gather();
    m_model.OnScaleEdited();
    OkButton()->setEnabled(m_model.controls.okEnabled);
}

// A size edit goes through a full Scatter, so the read-outs follow the new width and height.
void CPrintSizeDialog::OnSizeEdited() {
    Gather();
    m_model.OnSizeChanged();
    Scatter();
}
