#include "dialogs/qt/settingsdialogbase.h"

#include "view/coretext.h"
#include "view/helpwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

SettingsDialogBase::SettingsDialogBase(const QString& title, const QString& helpTopic,
                                       QWidget* parent)
    : QDialog(parent), m_helpTopic(helpTopic),
      m_pButtons(new QDialogButtonBox(
          QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this)),
      m_ownMessages(this), m_pMessages(&m_ownMessages) {
    setWindowTitle(title);
    // Modal to its own window only, so that the help window it opens stays usable.
    setWindowModality(Qt::WindowModal);
    m_pButtons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    m_pButtons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    m_pButtons->button(QDialogButtonBox::Help)->setText(tr("Help"));
    connect(m_pButtons, &QDialogButtonBox::accepted, this, &SettingsDialogBase::accept);
    connect(m_pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pButtons, &QDialogButtonBox::helpRequested, this,
            [this] { ShowHelp(m_helpTopic, this); });
}

void SettingsDialogBase::SetMessageSink(MessageSink* sink) {
    m_pMessages = sink ? sink : &m_ownMessages;
}

QPushButton* SettingsDialogBase::OkButton() const {
    return m_pButtons->button(QDialogButtonBox::Ok);
}

QPushButton* SettingsDialogBase::CancelButton() const {
    return m_pButtons->button(QDialogButtonBox::Cancel);
}

QPushButton* SettingsDialogBase::HelpButton() const {
    return m_pButtons->button(QDialogButtonBox::Help);
}

void SettingsDialogBase::accept() {
    // A disabled OK cannot close the dialog, whichever way it is asked to.
    if (!OkButton()->isEnabled() || !ReadForOk())
        return;
    QDialog::accept();
}

void SettingsDialogBase::CheckWhenLeft(QWidget* control, int field) {
    m_checkedFields.insert(control, field);
    control->installEventFilter(this);
}

bool SettingsDialogBase::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && m_checkedFields.contains(watched)) {
        // Only a move within the dialog made by the user, and not onto the dialog's buttons:
        // a message box or another window taking the focus is no reason to check, OK checks
        // everything itself, and Cancel and Help must stay reachable. The widget that takes
        // the focus has it already.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        QWidget* next = QApplication::focusWidget();
        const bool byUser = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                            reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason;
        if (byUser && next && isAncestorOf(next) && !m_pButtons->isAncestorOf(next)) {
            // After the focus change has finished.
            QPointer<QWidget> control = static_cast<QWidget*>(watched);
            const int field = m_checkedFields.value(watched);
            QMetaObject::invokeMethod(
                this,
                [this, control, field] {
                    if (control)
                        CheckLeftField(control, field);
                },
                Qt::QueuedConnection);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SettingsDialogBase::CheckLeftField(QWidget* control, int field) {
    // Not when the dialog has closed, or the focus has come back meanwhile.
    if (!isVisible() || !control->isEnabled())
        return;
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == control || control->isAncestorOf(focus)))
        return;
    Report(CheckFieldText(field));
}

void SettingsDialogBase::Report(const std::optional<FieldError>& error) {
    if (!error)
        return;
    m_pMessages->ShowMessage(error->message);
    QWidget* control = FieldControl(error->field);
    if (!control)
        return;
    control->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

void SettingsDialogBase::Show(QLineEdit* edit, const std::string& text) {
    const QString value = QString::fromStdString(text);
    if (edit->text() != value)
        edit->setText(value);
}

void SettingsDialogBase::Show(QLabel* label, const std::string& text) {
    const QString value = CoreText(text);
    if (label->text() != value)
        label->setText(value);
}

std::string SettingsDialogBase::Text(const QLineEdit* edit) {
    return edit->text().toStdString();
}
