#pragma once
// The Workbench Size dialog without its controls: the Workbench width and height in pixels
// at zoom 1, their read-outs in the document's distance unit, and the OK rule.

#include "dialogs/numberfield.h"

#include <optional>
#include <string>

class CWaveDoc;

/// The values and reactions of the Workbench Size dialog.
class WorkbenchSizeModel {
public:
    /// Field numbers (control ids) of the width and height edits.
    static constexpr int kFieldWidth = 1134;
    static constexpr int kFieldHeight = 1135;
    /// The accepted Workbench, pixels at zoom 1.
    static constexpr unsigned kMinWidth = 40;
    static constexpr unsigned kMaxWidth = 4000;
    static constexpr unsigned kMinHeight = 30;
    static constexpr unsigned kMaxHeight = 3000;

    /// What the controls show.
    struct Controls {
        std::string width;
        std::string height;
        std::string widthReadout;
        std::string heightReadout;
        bool okEnabled = true;
    };

    /// Width and height from doc's Workbench (doc is not owned and must outlive the model).
    explicit WorkbenchSizeModel(const CWaveDoc& doc);

    /// What OK stores: the size into the document, which is marked modified.
    void Store(CWaveDoc& doc) const;

    /// The values into the controls, with fresh read-outs.
    void Write();
    /// The controls into the values: width, then height; a text that is not a whole number
    /// without a sign keeps that value's last value, and the first such field fails.
    std::optional<FieldError> Read();
    /// The refusal of one field's text in the controls (its message and field), if any.
    std::optional<FieldError> CheckField(int field) const;
    /// Do both values lie in their ranges?
    bool IsValid() const;

    /// Opening.
    void OnInit();
    /// The width or the height edit changed: values, OK state and read-outs follow; the
    /// edits' texts stay as typed.
    void OnSizeChanged();
    /// OK: the dialog closes only when this returns no error and the values are valid.
    std::optional<FieldError> OnOk() { return Read(); }

    /// The values as last read: Workbench pixels at zoom 1, and the read-outs last written.
    unsigned m_nWidth = 0;
    unsigned m_nHeight = 0;
    std::string m_strWidthReadout;
    std::string m_strHeightReadout;
    /// What the controls show, between the dialog and its model.
    Controls controls;

private:
    const CWaveDoc* m_pDoc; // not owned
};

/// The read-out of a length of `pixels` at zoom 1 in doc's distance unit, "pixels = 4m".
std::string SizeReadout(const CWaveDoc& doc, long long pixels);
