#pragma once
// The modal sheet of a text label: one "General" tab with the text, its alignment and the
// "Choose Font..." button, with OK and Cancel. There are no checks; OK is always enabled.

#include "dialogs/textpage.h"

#include <QCoreApplication>
#include <QDialog>

#include <functional>

class QPlainTextEdit;
class QPushButton;
class QRadioButton;

/// Runs a font chooser over parent starting from font and colour; true, with both replaced,
/// when the user confirmed a choice.
using FontChooser = std::function<bool(LogFont& font, Colour& colour, QWidget* parent)>;

/// The platform-independent font chooser (FontChooserDialog), run modally.
bool RunFontChooser(LogFont& font, Colour& colour, QWidget* parent);

/// The sheet of one text label. OK stores the page into the label (an empty text becomes
/// "Text"); Cancel stores nothing, not even a font chosen meanwhile.
class TextSheetDialog : public QDialog {
    Q_DECLARE_TR_FUNCTIONS(TextSheetDialog)

public:
    /// A sheet over label (not owned; it must outlive the sheet), parent may be null.
    explicit TextSheetDialog(CWaveText& label, QWidget* parent = nullptr);

    /// The page model the sheet shows.
    CTextPropertyPage& Page() { return m_page; }
    /// The multi-line text edit (Enter starts a new line).
    QPlainTextEdit* TextEdit() const { return m_pText; }
    /// The alignment button of index 0 (Left), 1 (Center) or 2 (Right).
    QRadioButton* AlignButton(int index) const { return m_pAlign[index]; }
    /// "Choose Font...", which runs the font chooser.
    QPushButton* ChooseFontButton() const { return m_pChooseFont; }
    /// The sheet's OK button, always enabled.
    QPushButton* OkButton() const { return m_pOk; }
    /// Replaces the font chooser (tests answer without a modal dialog).
    void SetFontChooser(FontChooser chooser) { m_chooseFont = std::move(chooser); }

    /// Reads the controls, stores the page into the label and closes.
    void accept() override;

private:
    void ReadControls();
    void ChooseFont();

    CTextPropertyPage m_page;
    FontChooser m_chooseFont = RunFontChooser;
    QPlainTextEdit* m_pText = nullptr; // owned by the widget tree, as the controls below
    QRadioButton* m_pAlign[3] = {};
    QPushButton* m_pChooseFont = nullptr;
    QPushButton* m_pOk = nullptr;
};
