#pragma once
// The Workbench Size dialog: the Workbench's width and height in pixels at zoom 1, each with
// its length in the document's distance unit.

#include "dialogs/qt/settingsdialogbase.h"
#include "dialogs/workbenchsizemodel.h"

class CWaveDoc;
class QLabel;
class QLineEdit;

/// The modal dialog "Workbench Size" on a document.
class CWorkbenchSizeDialog : public SettingsDialogBase {
    Q_OBJECT
public:
    /// Shows doc's Workbench size (doc is not owned and must outlive the dialog).
    explicit CWorkbenchSizeDialog(const CWaveDoc& doc, QWidget* parent = nullptr);

    /// The values as last read (after OK: the ones to store).
    const WorkbenchSizeModel& Model() const { return m_model; }
    /// Stores the size into doc and marks it modified.
    void Store(CWaveDoc& doc) const { m_model.Store(doc); }

    /// The width and height edits (pixels) and their read-outs (the length in the distance
    /// unit).
    QLineEdit* WidthEdit() const { return m_pWidth; }
    QLineEdit* HeightEdit() const { return m_pHeight; }
    QLabel* WidthReadout() const { return m_pWidthReadout; }
    QLabel* HeightReadout() const { return m_pHeightReadout; }

protected:
    bool ReadForOk() override;
    QWidget* FieldControl(int field) const override;
    std::optional<FieldError> CheckFieldText(int field) override;

private:
    void Gather();
    void Scatter();
    /// A size edit changed (a text that is not a number waits for OK or for the user to
    /// leave its edit).
    void OnSizeEdited();

    WorkbenchSizeModel m_model;
    QLineEdit* m_pWidth;      // owned by the widget tree
    QLineEdit* m_pHeight;     // owned by the widget tree
    QLabel* m_pWidthReadout;  // owned by the widget tree
    QLabel* m_pHeightReadout; // owned by the widget tree
};
