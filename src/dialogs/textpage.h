#pragma once
// The General page of a text label: the text, its alignment, and its font and colour. It has
// no numeric fields, no checks and no preview.

#include "model/canvas.h"

#include <string>

class CWaveText;

/// Control ids of the text page.
enum TextControl {
    kCtlText = 1135,
    kCtlChooseFont = 1136,
    kCtlAlignLeft = 1138,
    kCtlAlignCenter = 1139,
    kCtlAlignRight = 1140,
};

/// The values of a text label while its sheet is open.
class CTextPropertyPage {
public:
    /// Copies text, colour, font and alignment from label (not owned; it must outlive the page).
    explicit CTextPropertyPage(CWaveText& label);

    /// The title of the sheet.
    std::string GetTitle() const { return "Text Properties"; }
    /// Copies the values back; an empty text becomes "Text".
    void ApplyToObject();

    /// The text with line breaks as the label keeps them ("\r\n").
    std::string m_strText;
    int m_nAlign = -1;    ///< 0 left, 1 centre, 2 right; -1 while no button is set
    LogFont m_lfFont;     ///< the font description
    Colour m_crColor = 0; ///< the text colour (a colour value, not a table index)

    /// The label's text with every line break as a single "\n", as an editor shows it.
    static std::string ToEditorText(const std::string& text);
    /// An editor's text with every line break ("\n", "\r\n" or "\r") as "\r\n".
    static std::string FromEditorText(const std::string& text);

private:
    CWaveText* m_pObject; // not owned
};
