#pragma once
// The Running Display dialog without its controls: display mode, phase level, time step and
// contour number, the scale of the colour pictures, the enable rules of their edits and the OK
// rule.

#include "dialogs/numberfield.h"
#include "model/geometry.h"
#include "model/picturescale.h"
#include "model/wavedocfile.h"

#include <optional>
#include <string>

class CWaveDoc;

/// The values and reactions of the Running Display dialog.
class RunningDisplayModel {
public:
    /// Field numbers (control ids).
    static constexpr int kFieldPhaseLevel = 1048;
    static constexpr int kFieldTimeStep = 1046;
    static constexpr int kFieldContourNumber = 1050;
    /// The longest phase level and time step texts.
    static constexpr int kMaxChars = 11;
    /// Display modes.
    static constexpr int kGreyness = 0;
    static constexpr int kCophaseline = 1;
    static constexpr int kContour = 2;
    static constexpr int kColour = 3;
    static constexpr int kIntensity = 4;
    static constexpr int kPhase = 5;
    static constexpr int kModeCount = 6;
    /// The accepted time steps, seconds (those a file may hold), and phase levels, radians
    /// (less than two pi either way).
    static constexpr double kMinTimeStep = ::kMinTimeStep;
    static constexpr double kMaxTimeStep = ::kMaxTimeStep;
    static constexpr double kMaxPhaseLevel = kw::kCompatibleTwoPi;
    static constexpr int kMinContourNumber = 1;
    static constexpr int kMaxContourNumber = 50;

    /// What the controls show.
    struct Controls {
        int mode = 0; ///< the checked radio button
        std::string phaseLevel;
        std::string phaseUnit;
        std::string timeStep;
        std::string timeUnit;
        std::string contourNumber;
        bool phaseLevelEnabled = false;
        bool contourNumberEnabled = false;
        bool okEnabled = true;
        /// The picture scale: its kind (PictureScale::Kind as an index), the fixed value and
        /// the region's corners in the document's distance unit.
        int scaleKind = 0;
        std::string scaleValue;
        std::string regionLeft;
        std::string regionBottom;
        std::string regionRight;
        std::string regionTop;
        std::string distanceUnit;
    };

    /// The settings of doc in its units (doc is not owned and must outlive the model).
    explicit RunningDisplayModel(const CWaveDoc& doc);

    /// The time step the text stands for, seconds; NaN for a text that is not a number.
    double TimeStep() const;
    /// The phase level the text stands for, radians; NaN for a text that is not a number.
    double PhaseLevel() const;
    /// What OK stores: time step, phase level (unless its text is no number), mode, contour
    /// number and picture scale into the document, which is marked modified.
    void Store(CWaveDoc& doc) const;
    /// The picture scale the controls stand for (as last read); not valid while a text of the
    /// chosen kind is no number or out of range.
    PictureScale Scale() const;

    /// The values into the controls; OK follows IsValid.
    void Write();
    /// The controls into the values; the first field (phase level, time step, contour number)
    /// whose text is not a number fails (a contour number that is not a whole number keeps
    /// its last value).
    std::optional<FieldError> Read();
    /// The refusal of one field's text in the controls (its message and field), if any; the
    /// phase level and the contour number only while their mode is chosen (disabled, they
    /// keep the value they had).
    std::optional<FieldError> CheckField(int field) const;
    /// Do the time step, the phase level and the contour number lie in their ranges? A text
    /// that is not a number does not count here (Read reports it).
    bool IsValid() const;

    /// Opening: the edits enabled for the stored mode.
    std::optional<FieldError> OnInit();
    /// A display mode's radio button was clicked (controls.mode is the new mode).
    void OnModeClicked(int mode);
    /// The time step, phase level or contour number edit changed (no write: the text stays
    /// as typed, and a text that is not a number is not reported while the user types).
    void OnTextChanged();
    /// OK: the dialog closes only when this returns no error and the values are valid.
    std::optional<FieldError> OnOk() { return Read(); }

    /// The values as last read: texts in display units with their labels, mode, number.
    std::string m_strPhaseLevel;
    std::string m_strPhaseUnit;
    std::string m_strTimeStep;
    std::string m_strTimeUnit;
    int m_nDisplayMode = 0;
    int m_nContourNumber = 0;
    int m_nScaleKind = 0;
    std::string m_strScaleValue;
    std::string m_strRegion[4]; ///< left, bottom, right, top
    /// What the controls show, between the dialog and its model.
    Controls controls;

private:
    const CWaveDoc* m_pDoc; // not owned
};
