#pragma once
// The Units dialog without its controls: the unit system preset, the unit of each base
// quantity and the coordinate scale, the presets' and the distance list's reactions, and the
// scale field's check.

#include "dialogs/numberfield.h"
#include "model/units.h"

#include <optional>
#include <string>

class CWaveDoc;

/// The values and reactions of the Units dialog.
class UnitsModel {
public:
    /// The scale edit's field number (its control id).
    static constexpr int kFieldScale = 1146;
    /// The largest coordinate scale the dialog accepts (the smallest is 0).
    static constexpr double kMaxScale = 1e100;

    /// What the dialog's controls show: the selected item of each list and the scale text.
    struct Controls {
        int system = -1;
        int unit[4] = {-1, -1, -1, -1}; ///< distance, frequency, time, rotation
        std::string scaleText;
    };

    /// Unit indices -1 and scale 0: LoadFrom fills them before the dialog opens.
    UnitsModel() = default;
    /// Copies the preset, the four units and the scale from units.
    void LoadFrom(const CUnitSystem& units);
    /// Copies the six values into units.
    void StoreInto(CUnitSystem& units) const;
    /// What OK stores: the six values into the document's unit system; the document is
    /// marked modified.
    void Store(CWaveDoc& doc) const;

    /// The preset's units: distance, frequency, time and rotation of 0 SI, 1 English, 2 CGS.
    static const int kPresets[3][4];
    /// The coordinate scale that choosing distance unit `unit` sets (1 for an unknown unit).
    static double ScaleForDistanceUnit(int unit);

    /// The values into the controls.
    void Write();
    /// The controls into the values; a scale that is not a number in [0, 1e100] fails.
    std::optional<FieldError> Read();

    /// Opening: the values into the controls.
    void OnInit() { Write(); }
    /// A preset was chosen in the Units list: its four units, the scale as last read.
    void OnSystemChosen();
    /// A distance unit was chosen: the scale resets to that unit's scale. A bad scale text is
    /// reported and replaced.
    std::optional<FieldError> OnDistanceChosen();
    /// OK: the dialog closes only when this returns no error.
    std::optional<FieldError> OnOk() { return Read(); }

    /// The values as last read: preset, unit per base quantity, coordinate scale.
    int m_nSystem = -1;
    int m_nUnit[4] = {-1, -1, -1, -1};
    double m_dScale = 0;
    /// What the controls show, between the dialog and its model.
    Controls controls;
};
