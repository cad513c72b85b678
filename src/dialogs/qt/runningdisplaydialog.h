#pragma once
// The Running Display dialog: the display mode of a run, the phase level of the Cophaseline
// mode, the time step between frames, the number of levels of the Contour mode, and the scale
// of the colour pictures.

#include "dialogs/qt/settingsdialogbase.h"
#include "dialogs/runningdisplaymodel.h"

class CWaveDoc;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

/// The modal dialog "Running Display..." on a document.
class CRunningDisplayDialog : public SettingsDialogBase {
    Q_OBJECT
public:
    /// Shows doc's display settings (doc is not owned and must outlive the dialog).
    explicit CRunningDisplayDialog(const CWaveDoc& doc, QWidget* parent = nullptr);

    /// The values as last read (after OK: the ones to store).
    const RunningDisplayModel& Model() const { return m_model; }
    /// Stores time step, phase level, mode and contour number into doc and marks it modified.
    void Store(CWaveDoc& doc) const { m_model.Store(doc); }

    /// The radio button of display mode 0 Greyness, 1 Cophaseline, 2 Contour, 3 Colour,
    /// 4 Intensity or 5 Phase.
    QRadioButton* ModeButton(int mode) const { return m_pModes[mode]; }
    /// The phase level and time step edits with their unit labels.
    QLineEdit* PhaseLevelEdit() const { return m_pPhaseLevel; }
    QLabel* PhaseUnitLabel() const { return m_pPhaseUnit; }
    QLineEdit* TimeStepEdit() const { return m_pTimeStep; }
    QLabel* TimeUnitLabel() const { return m_pTimeUnit; }
    /// The contour number edit (enabled for the Contour mode).
    QLineEdit* ContourNumberEdit() const { return m_pContourNumber; }
    /// The colour scale of the Colour mode (a preference of the program, kept in the settings
    /// under kColourScaleSetting: 0 blue, white, red; 1 purple, white, orange).
    QComboBox* ColourScaleBox() const { return m_pColourScale; }
    /// The picture scale of the colour modes: automatic, fixed or automatic over a region.
    QComboBox* ScaleKindBox() const { return m_pScaleKind; }
    /// The fixed value.
    QLineEdit* ScaleValueEdit() const { return m_pScaleValue; }
    /// The region's left, bottom, right and top edge.
    QLineEdit* RegionEdit(int i) const { return m_pRegion[i]; }

protected:
    bool ReadForOk() override;
    QWidget* FieldControl(int field) const override;
    std::optional<FieldError> CheckFieldText(int field) override;

private:
    void Gather();
    void Scatter();
    /// The edits enabled for the mode the model's controls show.
    void ShowEnabled();

    RunningDisplayModel m_model;
    QRadioButton* m_pModes[RunningDisplayModel::kModeCount]; // owned by the widget tree
    QLineEdit* m_pPhaseLevel;                                // owned by the widget tree
    QLabel* m_pPhaseUnit;                                    // owned by the widget tree
    QLineEdit* m_pTimeStep;                                  // owned by the widget tree
    QLabel* m_pTimeUnit;                                     // owned by the widget tree
    QLineEdit* m_pContourNumber;                             // owned by the widget tree
    QComboBox* m_pColourScale;                               // owned by the widget tree
    QComboBox* m_pScaleKind = nullptr;                       // owned by the widget tree
    QLineEdit* m_pScaleValue = nullptr;                      // owned by the widget tree
    QLineEdit* m_pRegion[4] = {};                            // owned by the widget tree
};
