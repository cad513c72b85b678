/*
 * Builds a one-tab modal dialog from a GeneralPage's lists of edits, combos and info lines, plus
 * fixed name, show-name and valid controls, and keeps the page and the widgets in step.
 * ReadControls copies the widgets into the page. WriteControls copies page values, messages and
 * enabled states back, while m_bWriting mutes the change signals this raises. CheckAndShow runs
 * both around the page's checks. Each user change goes to OnChanged, which asks the page how to
 * react, and accept re-checks and then applies the page to its object.
 */
#include "dialogs/qt/propertysheetdialog.h"

#include "dialogs/qt/colorcombo.h"
#include "dialogs/qt/previewarea.h"
#include "view/coretext.h"
#include "view/messageboxsink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString ToQt(const std::string& text) {
    return QString::fromStdString(text);
}

// Sets a control's text only when it differs, so that the caret stays where it is.
void SetTextIfChanged(QLineEdit* edit, const QString& text) {
    if (edit->text() != text)
        edit->setText(text);
}

void SetTextIfChanged(QLabel* label, const QString& text) {
    if (label->text() != text)
        label->setText(text);
}

} // namespace

PropertySheetDialog::PropertySheetDialog(std::unique_ptr<GeneralPage> page, QWidget* parent)
    : QDialog(parent), m_pPage(std::move(page)) {
    setWindowTitle(CoreText(m_pPage->GetTitle()));
    setModal(true);

    m_pTabs = new QTabWidget(this);
    auto* pageWidget = new QWidget(m_pTabs);
    BuildControls(pageWidget);
    m_pTabs->addTab(pageWidget, tr("General"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_pOk = buttons->button(QDialogButtonBox::Ok);
    // Enter in an edit triggers OK.
    m_pOk->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTabs);
    layout->addWidget(buttons);

    // Opening: the values as built, then the checks on the object's current values, so that
    // an object that already breaks one shows its messages at once; then the first picture.
    WriteControls();
    // WriteControls must come first, because CheckAndShow begins by reading the controls back into
    // the page, and still-empty controls would overwrite the page's values.
    CheckAndShow();
    m_pPreview->Redraw(*m_pPage);
}

PropertySheetDialog::~PropertySheetDialog() = default;

void PropertySheetDialog::BuildControls(QWidget* pageWidget) {
    auto* grid = new QGridLayout;
    int row = 0;

    m_pShowName = new QCheckBox(pageWidget);
    m_pShowName->setObjectName("ctl1001");
    m_pShowName->setToolTip(tr("Show the name beside the object"));
    m_pName = new QLineEdit(pageWidget);
    m_pName->setObjectName("ctl1000");
    auto* nameLabel = new QLabel(tr("Name:"), pageWidget);
    nameLabel->setBuddy(m_pName);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(m_pShowName);
    nameRow->addWidget(m_pName, 1);
    grid->addWidget(nameLabel, row, 0);
    // The name row spans the edit and unit columns.
    grid->addLayout(nameRow, row, 1, 1, 2);
    ++row;

    m_pValid = new QCheckBox(pageWidget);
    m_pValid->setObjectName("ctl1002");
    auto* validLabel = new QLabel(tr("Valid:"), pageWidget);
    validLabel->setBuddy(m_pValid);
    grid->addWidget(validLabel, row, 0);
    grid->addWidget(m_pValid, row, 1);
    ++row;

    // Each page combo gets one labelled row, in the page's order.
    for (const PageCombo& combo : m_pPage->Combos()) {
        QComboBox* box = nullptr;
        // Colour combos start empty; WriteControls fills them before selecting an index.
        if (combo.colour) {
            box = new CColorComboBox(pageWidget);
        } else {
            box = new QComboBox(pageWidget);
            for (const std::string& item : combo.items)
                box->addItem(CoreText(item));
        }
        box->setObjectName(QStringLiteral("ctl%1").arg(combo.id));
        auto* label = new QLabel(CoreText(combo.label), pageWidget);
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        ++row;
        // Combos are keyed by page id, as are the edit, unit, range and info maps, so Control and
        // the label getters find them by id.
        m_combos[combo.id] = box;
        const int id = combo.id;
        connect(box, &QComboBox::currentIndexChanged, this, [this, id] { OnChanged(id); });
    }

    // Each edit takes four grid columns: label, edit, unit and range.
    for (const PageEdit& edit : m_pPage->Edits()) {
        auto* line = new QLineEdit(pageWidget);
        line->setObjectName(QStringLiteral("ctl%1").arg(edit.id));
        line->setMaxLength(edit.maxLength);
        auto* label = new QLabel(CoreText(edit.label), pageWidget);
        label->setBuddy(line);
        auto* unit = new QLabel(pageWidget);
        // The values the checks allow, beside the unit, in the quieter text colour.
        auto* range = new QLabel(pageWidget);
        range->setObjectName(QStringLiteral("range%1").arg(edit.id));
        range->setForegroundRole(QPalette::PlaceholderText);
        grid->addWidget(label, row, 0);
        grid->addWidget(line, row, 1);
        grid->addWidget(unit, row, 2);
        grid->addWidget(range, row, 3);
        ++row;
        m_edits[edit.id] = line;
        m_unitLabels[edit.id] = unit;
        m_rangeLabels[edit.id] = range;
        // Info lines whose afterId names this edit go on the rows right below it. They only show
        // text and take no focus, so tabbing skips them.
        for (const PageInfo& info : m_pPage->Infos()) {
            if (info.afterId != edit.id)
                continue;
            auto* value = new QLineEdit(pageWidget);
            value->setObjectName(QStringLiteral("info%1").arg(edit.id));
            value->setReadOnly(true);
            value->setFocusPolicy(Qt::NoFocus);
            auto* infoLabel = new QLabel(CoreText(info.label), pageWidget);
            grid->addWidget(infoLabel, row, 0);
            grid->addWidget(value, row, 1);
            ++row;
            m_infoLines[edit.id] = value;
        }
        const int id = edit.id;
        connect(line, &QLineEdit::textChanged, this, [this, id] { OnChanged(id); });
    }

    connect(m_pName, &QLineEdit::textChanged, this, [this] { OnChanged(kCtlName); });
    // clicked, unlike toggled, fires only on user action, so setChecked in WriteControls never
    // reaches OnChanged. The Valid box has no handler and is only read.
    connect(m_pShowName, &QCheckBox::clicked, this, [this] { OnChanged(kCtlShowName); });

    m_pPreview = new PreviewArea(pageWidget);
    m_pMessage = new QLabel(pageWidget);
    m_pMessage->setObjectName("ctl1035");
    m_pMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Keeps space for four lines of messages.
    m_pMessage->setMinimumHeight(4 * m_pMessage->fontMetrics().lineSpacing());
    auto* previewColumn = new QVBoxLayout;
    previewColumn->addWidget(m_pPreview);
    previewColumn->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addLayout(grid, 1);
    top->addSpacing(12);
    top->addLayout(previewColumn);
    auto* pageLayout = new QVBoxLayout(pageWidget);
    pageLayout->addLayout(top);
    pageLayout->addWidget(m_pMessage);
}

// The three fixed ids are tried first, then the edits, then the combos.
QWidget* PropertySheetDialog::Control(int id) const {
    switch (id) {
    case kCtlName:
        return m_pName;
    case kCtlShowName:
        return m_pShowName;
    case kCtlValid:
        return m_pValid;
    default:
        break;
    }
    if (auto it = m_edits.find(id); it != m_edits.end())
        return it->second;
    if (auto it = m_combos.find(id); it != m_combos.end())
        return it->second;
    return nullptr;
}

QLabel* PropertySheetDialog::UnitLabel(int id) const {
    auto it = m_unitLabels.find(id);
    return it == m_unitLabels.end() ? nullptr : it->second;
}

QLabel* PropertySheetDialog::RangeLabel(int id) const {
    auto it = m_rangeLabels.find(id);
    return it == m_rangeLabels.end() ? nullptr : it->second;
}

QLineEdit* PropertySheetDialog::InfoLine(int afterId) const {
    auto it = m_infoLines.find(afterId);
    return it == m_infoLines.end() ? nullptr : it->second;
}

// Info lines are read-only and are not read back; the edits go through SetText before the name and
// the flags are copied.
void PropertySheetDialog::ReadControls() {
    for (const auto& [id, edit] : m_edits)
        m_pPage->SetText(id, edit->text().toStdString());
    m_pPage->m_strName = m_pName->text().toStdString();
    m_pPage->m_bShowName = m_pShowName->isChecked();
    m_pPage->m_bValid = m_pValid->isChecked();
    for (const auto& [id, combo] : m_combos)
        m_pPage->SetComboIndex(id, combo->currentIndex());
}

void PropertySheetDialog::WriteControls() {
    // setText and setCurrentIndex below raise textChanged and currentIndexChanged. The flag makes
    // OnChanged ignore them, so a write cannot recurse into the checks.
    m_bWriting = true;
    for (const PageEdit& edit : m_pPage->Edits()) {
        SetTextIfChanged(m_edits[edit.id], ToQt(edit.text));
        SetTextIfChanged(m_unitLabels[edit.id], ToQt(edit.unit));
        // An empty range clears the label; any other range is wrapped in parentheses.
        SetTextIfChanged(m_rangeLabels[edit.id],
                         edit.range.empty() ? QString()
                                            : QStringLiteral("(%1)").arg(ToQt(edit.range)));
    }
    for (const PageInfo& info : m_pPage->Infos())
        if (QLineEdit* line = InfoLine(info.afterId))
            SetTextIfChanged(line, info.text.empty() ? QStringLiteral("\u2013") : ToQt(info.text));
    SetTextIfChanged(m_pName, ToQt(m_pPage->m_strName));
    m_pShowName->setChecked(m_pPage->m_bShowName);
    m_pValid->setChecked(m_pPage->m_bValid);
    QString message = CoreText(m_pPage->m_strError);
    // Only one trailing newline is dropped, so the last message leaves no blank line in the label.
    if (message.endsWith('\n'))
        message.chop(1);
    SetTextIfChanged(m_pMessage, message);
    for (const auto& [id, combo] : m_combos) {
        // FillColours comes before setCurrentIndex so that the colour index exists; it adds
        // nothing once the combo holds items.
        if (auto* colours = dynamic_cast<CColorComboBox*>(combo))
            colours->FillColours();
        combo->setCurrentIndex(m_pPage->GetComboIndex(id));
    }
    // OK and each edit's enabled state follow the page after every write.
    m_pOk->setEnabled(m_pPage->IsOkEnabled());
    for (const auto& [id, edit] : m_edits)
        edit->setEnabled(m_pPage->IsEditEnabled(id));
    m_bWriting = false;
}

void PropertySheetDialog::CheckAndShow() {
    ReadControls();
    m_pPage->RunChecks();
    WriteControls();
}

void PropertySheetDialog::OnChanged(int id) {
    // Changes raised by WriteControls itself are ignored.
    if (m_bWriting)
        return;
    switch (m_pPage->GetReaction(id)) {
    case PageReaction::None:
        break;
    case PageReaction::Check:
        CheckAndShow();
        break;
    // Preview only redraws: the controls keep the text being typed, and no check runs.
    case PageReaction::Preview:
        ReadControls();
        m_pPreview->Redraw(*m_pPage);
        break;
    // PreviewAndShow also writes back, so any page values set while drawing appear in the
    // controls.
    case PageReaction::PreviewAndShow:
        ReadControls();
        m_pPreview->Redraw(*m_pPage);
        WriteControls();
        break;
    // Couple may change other values, so they are written out before CheckAndShow reads them back
    // and checks the result.
    case PageReaction::Coupling:
        ReadControls();
        m_pPage->Couple(id);
        WriteControls();
        CheckAndShow();
        break;
    // A substance change runs the same way: the page changes, the controls are written, then a
    // full check runs.
    case PageReaction::Substance:
        ReadControls();
        m_pPage->ApplySubstance();
        WriteControls();
        CheckAndShow();
        break;
    }
}

void PropertySheetDialog::accept() {
    ReadControls();
    // The checks run again on the current texts. If OK is no longer allowed, the messages are
    // written out and the sheet stays open.
    m_pPage->RunChecks();
    if (!m_pPage->IsOkEnabled()) {
        WriteControls();
        return;
    }
    if (m_pMessages) {
        // With a sink set, refusals go there while the sheet is still shown.
        m_pPage->ApplyToObject(*m_pMessages);
    } else {
        // The sheet is closed before a refusal is reported, over the sheet's parent.
        hide();
        MessageBoxSink messages(parentWidget());
        m_pPage->ApplyToObject(messages);
    }
    // The sheet closes after ApplyToObject, whatever it reported.
    QDialog::accept();
}
