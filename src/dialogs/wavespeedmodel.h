#pragma once
// The Wave Speed dialog without its controls: the speed text in the document's speed unit,
// its range message and the OK rule.

#include "model/units.h"

#include <string>

class CWaveDoc;

/// The values and reactions of the Wave Speed dialog.
class WaveSpeedModel {
public:
    /// The longest speed text.
    static constexpr int kMaxChars = 11;
    /// The accepted speeds, metres per second: above kMinSpeed, up to kMaxSpeed.
    static constexpr double kMinSpeed = 0;
    static constexpr double kMaxSpeed = 1000;
    /// The message of a speed outside its range.
    static constexpr char kMsgOutOfRange[] = "Out of range!";

    /// What the controls show.
    struct Controls {
        std::string value;
        std::string label;
        std::string message;
        bool okEnabled = true;
    };

    /// The speed of doc in its units (the unit system is copied).
    explicit WaveSpeedModel(const CWaveDoc& doc);

    /// The speed the text stands for, metres per second; NaN for a text that is not a number.
    double Speed() const;
    /// What OK stores: the speed into the document, which is marked modified.
    void Store(CWaveDoc& doc) const;

    /// The values into the controls; OK is enabled exactly when there is no message.
    void Write();
    /// The text from its control and the message for it ("Please enter a number." for a text
    /// that is not a number, "Out of range!" outside the range); never fails.
    void Read();

    /// Opening: a stored speed out of range shows its message at once.
    void OnInit();
    /// The speed edit changed.
    void OnValueChanged();
    /// OK: true when the dialog may close.
    bool OnOk();

    /// The document's units (a copy), and the speed text, its label and its message.
    CUnitSystem m_units;
    std::string m_strValue;
    std::string m_strLabel;
    std::string m_strMessage;
    /// What the controls show, between the dialog and its model.
    Controls controls;
};
