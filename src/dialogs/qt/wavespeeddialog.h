#pragma once
// The Wave Speed dialog: the document's wave speed in its speed unit, with a message while it
// is out of range.

#include "dialogs/qt/settingsdialogbase.h"
#include "dialogs/wavespeedmodel.h"

class CWaveDoc;
class QLabel;
class QLineEdit;

/// The modal dialog "Wave Speed" on a document.
class CWaveSpeedDialog : public SettingsDialogBase {
    Q_OBJECT
public:
    /// Shows doc's wave speed in its units (both copied).
    explicit CWaveSpeedDialog(const CWaveDoc& doc, QWidget* parent = nullptr);

    /// The values as last read (after OK: the ones to store).
    const WaveSpeedModel& Model() const { return m_model; }
    /// Stores the speed into doc and marks it modified.
    void Store(CWaveDoc& doc) const { m_model.Store(doc); }

    /// The speed edit, its unit label and the range message.
    QLineEdit* ValueEdit() const { return m_pValue; }
    QLabel* UnitLabel() const { return m_pUnit; }
    QLabel* MessageLabel() const { return m_pMessage; }

protected:
    bool ReadForOk() override;
    QWidget* FieldControl(int field) const override;

private:
    void Scatter();

    WaveSpeedModel m_model;
    QLineEdit* m_pValue; // owned by the widget tree
    QLabel* m_pUnit;     // owned by the widget tree
    QLabel* m_pMessage;  // owned by the widget tree
};
