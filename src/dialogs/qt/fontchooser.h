#pragma once
// The font chooser of the text labels: face, size, bold, italic, underline, strike-out and
// the text colour in one small dialog, returning a font description with the fields of the
// saved font and a colour value.

#include "model/canvas.h"

#include <QCoreApplication>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QSpinBox;

/// The font's size in points at 96 pixels per inch, from its height (pixels).
int FontPointSize(const LogFont& font);

/// Chooses a font and a colour; the caller reads them after exec() returned Accepted.
class FontChooserDialog : public QDialog {
    Q_DECLARE_TR_FUNCTIONS(FontChooserDialog)

public:
    /// Starts from font and colour (parent: not owned, may be null).
    FontChooserDialog(const LogFont& font, Colour colour, QWidget* parent = nullptr);

    /// The chosen font: the starting description with face, size, weight, italic, underline
    /// and strike-out replaced; the height stays exactly as it was while the size is unchanged.
    LogFont GetLogFont() const;
    /// The chosen text colour.
    Colour GetColour() const;

    /// The controls, for tests and accessibility: face, size in points, the four effects and
    /// the colour list.
    QFontComboBox* FaceBox() const { return m_pFace; }
    QSpinBox* SizeBox() const { return m_pSize; }
    QCheckBox* BoldBox() const { return m_pBold; }
    QCheckBox* ItalicBox() const { return m_pItalic; }
    QCheckBox* UnderlineBox() const { return m_pUnderline; }
    QCheckBox* StrikeOutBox() const { return m_pStrikeOut; }
    QComboBox* ColourBox() const { return m_pColour; }

private:
    void UpdateSample();

    LogFont m_initial;
    QFontComboBox* m_pFace = nullptr; // owned by the widget tree, as the controls below
    QSpinBox* m_pSize = nullptr;
    QCheckBox* m_pBold = nullptr;
    QCheckBox* m_pItalic = nullptr;
    QCheckBox* m_pUnderline = nullptr;
    QCheckBox* m_pStrikeOut = nullptr;
    QComboBox* m_pColour = nullptr;
    QLabel* m_pSample = nullptr;
};
