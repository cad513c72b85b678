#pragma once
// What the five settings dialogs share: OK, Cancel and Help, a refused field's message
// followed by the focus in that field with its text selected (on OK, or when the user leaves
// the field for another control; never while typing), and writing texts into controls
// without disturbing the caret of an unchanged text.

#include "dialogs/numberfield.h"
#include "view/messageboxsink.h"

#include <QDialog>
#include <QHash>
#include <QString>

#include <optional>
#include <string>

class MessageSink;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;

/// A settings dialog, modal to the window it opens over, with OK, Cancel and Help (the help
/// topic opens the help window, which stays usable while the dialog is open).
class SettingsDialogBase : public QDialog {
    Q_OBJECT
public:
    /// title is the window title; helpTopic the help page of the Help button.
    SettingsDialogBase(const QString& title, const QString& helpTopic, QWidget* parent);

    /// Where field messages go (not owned; null: message boxes over this dialog).
    void SetMessageSink(MessageSink* sink);

    /// The dialog's buttons (owned by the widget tree).
    QPushButton* OkButton() const;
    QPushButton* CancelButton() const;
    QPushButton* HelpButton() const;
    /// The help page of the Help button.
    const QString& HelpTopic() const { return m_helpTopic; }

    /// OK: closes with Accepted only when the dialog's values read and check.
    void accept() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    /// The dialog's OK reaction: true when the dialog may close.
    virtual bool ReadForOk() = 0;
    /// The control of a field number, for the focus after its message (null: none).
    virtual QWidget* FieldControl(int field) const = 0;
    /// The refusal of field's text as the control shows it now (none by default).
    virtual std::optional<FieldError> CheckFieldText(int /*field*/) { return std::nullopt; }
    /// Has field's text checked when the user leaves its control for another control of the
    /// dialog (Tab, a click, a mnemonic) other than its buttons: OK checks everything itself,
    /// and Cancel and Help must stay reachable.
    void CheckWhenLeft(QWidget* control, int field);

    /// Shows error's message (if any) and puts the focus into its field, text selected.
    void Report(const std::optional<FieldError>& error);
    /// The button box, to be added below the dialog's controls.
    QDialogButtonBox* Buttons() const { return m_pButtons; }

    /// Sets text into edit unless it already shows it.
    static void Show(QLineEdit* edit, const std::string& text);
    /// Sets text into label unless it already shows it.
    static void Show(QLabel* label, const std::string& text);
    /// The text of an edit as UTF-8.
    static std::string Text(const QLineEdit* edit);

private:
    /// The check of a field whose edit the user has left.
    void CheckLeftField(QWidget* control, int field);

    QString m_helpTopic;
    QHash<QObject*, int> m_checkedFields; // controls (owned by the widget tree), their fields
    QDialogButtonBox* m_pButtons;         // owned by the widget tree
    MessageBoxSink m_ownMessages;
    MessageSink* m_pMessages; // not owned
};
