/*
 * Copies a label's text, alignment, font and colour in on construction and back in ApplyToObject.
 * The static pair converts line breaks between the label's form and an editor's.
 */
#include "dialogs/textpage.h"

#include "objects/wavetext.h"

CTextPropertyPage::CTextPropertyPage(CWaveText& label)
    : m_strText(label.m_strName), m_nAlign(label.m_nAlign), m_lfFont(label.m_lfFont),
      m_crColor(static_cast<Colour>(label.m_nColor)), m_pObject(&label) {}

void CTextPropertyPage::ApplyToObject() {
    m_pObject->m_strName = m_strText.empty() ? "Text" : m_strText;
    m_pObject->m_nColor = static_cast<int>(m_crColor);
    m_pObject->m_lfFont = m_lfFont;
    m_pObject->m_nAlign = m_nAlign;
}

std::string CTextPropertyPage::ToEditorText(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both "\r\n" and a lone "\r" become "\n", so "a\r\nb\rc" becomes "a\nb\nc".
        if (text[i] == '\r') {
            result += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

std::string CTextPropertyPage::FromEditorText(const std::string& text) {
    // Normalising first keeps an existing "\r\n" from turning into "\r\r\n". For example, "a\r\nb"
    // becomes "a\nb" and then "a\r\nb".
    const std::string single = ToEditorText(text);
    std::string result;
    // Each "\n" grows by one character, and an eighth more is only an initial guess.
    result.reserve(single.size() + single.size() / 8);
    for (const char c : single) {
        if (c == '\n')
            result += "\r\n";
        else
            result += c;
    }
    return result;
}
