#pragma once
// The Print Size dialog: the print scale in per cent and the printed range of the Workbench
// in pixels, each with its length in the document's distance unit.

#include "dialogs/printsizemodel.h"
#include "dialogs/qt/settingsdialogbase.h"

class CWaveDoc;
class QComboBox;
class QLabel;
class QLineEdit;

/// The modal dialog "Print Size" on a document.
class CPrintSizeDialog : public SettingsDialogBase {
    Q_OBJECT
public:
    /// Shows doc's print scale and range (doc is not owned and must outlive the dialog).
    explicit CPrintSizeDialog(const CWaveDoc& doc, QWidget* parent = nullptr);

    /// The values as last read (after OK: the ones to store).
    const PrintSizeModel& Model() const { return m_model; }
    /// Stores the print scale and range into doc (not marked modified).
    void Store(CWaveDoc& doc) const { m_model.Store(doc); }

    /// The scale box: a list of percentages with an edit field.
    QComboBox* ScaleBox() const { return m_pScale; }
    /// The printed range's width and height edits (pixels) and their read-outs.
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
    void OnScaleEdited();
    void OnSizeEdited();

    PrintSizeModel m_model;
    QComboBox* m_pScale;      // owned by the widget tree
    QLineEdit* m_pWidth;      // owned by the widget tree
    QLineEdit* m_pHeight;     // owned by the widget tree
    QLabel* m_pWidthReadout;  // owned by the widget tree
    QLabel* m_pHeightReadout; // owned by the widget tree
};
