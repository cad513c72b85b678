#pragma once
// The Units dialog: the unit system preset, the unit of each base quantity and the coordinate
// scale of a document.

#include "dialogs/qt/settingsdialogbase.h"
#include "dialogs/unitsmodel.h"

class CUnitSystem;
class QComboBox;
class QLineEdit;

/// The modal dialog "Units" on a copy of a unit system.
class CUnitsDialog : public SettingsDialogBase {
    Q_OBJECT
public:
    /// Shows units (copied); parent is the window it opens over.
    explicit CUnitsDialog(const CUnitSystem& units, QWidget* parent = nullptr);

    /// The values as last read (after OK: the ones to store).
    const UnitsModel& Model() const { return m_model; }
    /// Copies the six values into the document's unit system and marks it modified.
    void Store(CWaveDoc& doc) const { m_model.Store(doc); }

    /// The Units list (presets).
    QComboBox* SystemList() const { return m_pSystem; }
    /// The list of base quantity q: 0 distance, 1 frequency, 2 time, 3 rotation.
    QComboBox* UnitList(int q) const { return m_pUnits[q]; }
    /// The coordinate scale edit.
    QLineEdit* ScaleEdit() const { return m_pScale; }

protected:
    bool ReadForOk() override;
    QWidget* FieldControl(int field) const override;

private:
    /// The controls into the model's control state, and back.
    void Gather();
    void Scatter();

    UnitsModel m_model;
    QComboBox* m_pSystem;   // owned by the widget tree
    QComboBox* m_pUnits[4]; // owned by the widget tree
    QLineEdit* m_pScale;    // owned by the widget tree
};
