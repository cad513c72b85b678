#pragma once
// What the five settings dialogs share: OK, Cancel and Help, a refused field's message
// followed by the focus in that field with its text selected, and writing texts into
// controls without disturbing the caret of an unchanged text.

#include "dialogs/numberfield.h"
#include "view/messageboxsink.h"

#include <QDialog>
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

protected:
    /// The dialog's OK reaction: true when the dialog may close.
    virtual bool ReadForOk() = 0;
    /// The control of a field number, for the focus after its message (null: none).
    virtual QWidget* FieldControl(int field) const = 0;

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
    QString m_helpTopic;
    QDialogButtonBox* m_pButtons; // owned by the widget tree
    MessageBoxSink m_ownMessages;
    MessageSink* m_pMessages; // not owned
};
