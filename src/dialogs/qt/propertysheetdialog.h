#pragma once
// The modal property sheet of a graphic Workbench object: one "General" tab holding the
// page's controls, its preview and its message area, with OK and Cancel. Every edit is
// checked at once; OK is enabled only while no message shows.

#include "dialogs/generalpage.h"

#include <QCoreApplication>
#include <QDialog>

#include <map>
#include <memory>

class CColorComboBox;
class MessageSink;
class PreviewArea;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

/// The sheet of one page. OK runs the final read, then the page's ApplyToObject.
class PropertySheetDialog : public QDialog {
    Q_DECLARE_TR_FUNCTIONS(PropertySheetDialog)

public:
    /// A sheet titled by the page, showing its values (parent: not owned, may be null).
    explicit PropertySheetDialog(std::unique_ptr<GeneralPage> page, QWidget* parent = nullptr);
    ~PropertySheetDialog() override;

    /// The page model the sheet shows (owned by the sheet).
    GeneralPage& Page() { return *m_pPage; }
    /// The control of a page id (1000 name, 1001 show name, 1002 valid, combos and edits);
    /// null for an unknown id.
    QWidget* Control(int id) const;
    /// The unit label beside edit id, or null.
    QLabel* UnitLabel(int id) const;
    /// The allowed range shown beside edit id, or null.
    QLabel* RangeLabel(int id) const;
    /// The read-only line under edit afterId, or null.
    QLineEdit* InfoLine(int afterId) const;
    /// The sheet's OK button, enabled exactly while no message shows.
    QPushButton* OkButton() const { return m_pOk; }
    /// The message area: one message per line.
    QLabel* MessageArea() const { return m_pMessage; }
    /// The preview area.
    PreviewArea* Preview() const { return m_pPreview; }
    /// The tabs: exactly one, "General".
    QTabWidget* Tabs() const { return m_pTabs; }
    /// Where the setters' refusals go after OK (not owned); message boxes when null.
    void SetMessageSink(MessageSink* sink) { m_pMessages = sink; }

    /// Reads the controls, stores the page into the object and closes; does nothing while a
    /// check fails.
    void accept() override;

private:
    void BuildControls(QWidget* pageWidget);
    /// Controls to page texts and indices (the read direction, without checks).
    void ReadControls();
    /// Page texts, messages and the OK state to the controls; their change notifications are
    /// ignored meanwhile.
    void WriteControls();
    /// Reads, checks and writes: the message area and OK follow the controls.
    void CheckAndShow();
    /// The reaction of the page to a change of control id.
    void OnChanged(int id);

    std::unique_ptr<GeneralPage> m_pPage;
    bool m_bWriting = false;
    MessageSink* m_pMessages = nullptr; // not owned

    // Controls, all owned by the widget tree.
    QTabWidget* m_pTabs = nullptr;
    QLineEdit* m_pName = nullptr;
    QCheckBox* m_pShowName = nullptr;
    QCheckBox* m_pValid = nullptr;
    QLabel* m_pMessage = nullptr;
    PreviewArea* m_pPreview = nullptr;
    QPushButton* m_pOk = nullptr;
    std::map<int, QLineEdit*> m_edits;
    std::map<int, QLabel*> m_unitLabels;
    std::map<int, QLabel*> m_rangeLabels;
    std::map<int, QLineEdit*> m_infoLines;
    std::map<int, QComboBox*> m_combos;
};
