#pragma once
// The Print Size dialog without its controls: the print scale in whole per cent and the
// printed range in pixels, their read-outs and the OK rule.

#include "dialogs/numberfield.h"

#include <array>
#include <optional>
#include <string>

class CWaveDoc;

/// The values and reactions of the Print Size dialog.
class PrintSizeModel {
public:
    /// Field numbers (control ids) of the scale box and the width and height edits.
    static constexpr int kFieldScale = 1143;
    static constexpr int kFieldWidth = 1037;
    static constexpr int kFieldHeight = 1025;
    /// The longest scale text.
    static constexpr int kMaxScaleChars = 5;
    /// The smallest printed range, pixels; the largest is ten times the Workbench.
    static constexpr int kMinWidth = 40;
    static constexpr int kMinHeight = 30;
    /// The items of the scale box, per cent.
    static constexpr std::array<const char*, 10> kScaleItems = {"25",  "50",  "75",  "100", "125",
                                                                "150", "175", "200", "300", "400"};

    /// What the controls show.
    struct Controls {
        std::string scale;
        std::string width;
        std::string height;
        std::string widthReadout;
        std::string heightReadout;
        bool okEnabled = true;
    };

    /// Scale, width and height from doc (not owned; it must outlive the model).
    explicit PrintSizeModel(const CWaveDoc& doc);

    /// What OK stores: the print scale and range into the document (not marked modified: these
    /// values are not saved).
    void Store(CWaveDoc& doc) const;
    /// The scale the scale text stands for (1.0 is 100 %).
    double Scale() const;
    /// The index of the scale item whose text equals text exactly, or -1.
    static int ScaleItemIndex(const std::string& text);

    /// The values into the controls, with fresh read-outs.
    void Write();
    /// The controls into the values: scale, width, height. A range text that is not a whole
    /// number (or a scale of more than five characters) keeps that value's last value, and the
    /// first such field fails.
    std::optional<FieldError> Read();
    /// The refusal of one field's text in the controls (its message and field), if any.
    std::optional<FieldError> CheckField(int field) const;
    /// Do the scale and the range lie in their ranges?
    bool IsValid() const;

    /// Opening.
    void OnInit();
    /// The scale box's text was edited (no write: the text stays as typed).
    void OnScaleEdited();
    /// The width or the height edit changed: values, OK state and read-outs follow; the
    /// edits' texts stay as typed.
    void OnSizeChanged();
    /// OK: the dialog closes only when this returns no error and the values are valid.
    std::optional<FieldError> OnOk() { return Read(); }

    /// The values as last read: scale text (per cent), range in pixels, read-outs.
    std::string m_strScale;
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::string m_strWidthReadout;
    std::string m_strHeightReadout;
    /// What the controls show, between the dialog and its model.
    Controls controls;

private:
    const CWaveDoc* m_pDoc; // not owned
};
