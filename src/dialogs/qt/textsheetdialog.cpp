/*
 * Builds the modal sheet of a text label around a CTextPropertyPage. The constructor fills the
 * controls from the page. ChooseFont writes font and colour into the page at once, but only accept
 * reads the text and alignment back and calls ApplyToObject, so Cancel leaves the label as it was.
 * RunFontChooser is the default chooser, and SetFontChooser can replace it.
 */
#include "dialogs/qt/textsheetdialog.h"

#include "dialogs/qt/fontchooser.h"
#include "view/coretext.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

// On cancel it returns false and leaves font and colour untouched.
bool RunFontChooser(LogFont& font, Colour& colour, QWidget* parent) {
    FontChooserDialog dialog(font, colour, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    font = dialog.GetLogFont();
    colour = dialog.GetColour();
    return true;
}

TextSheetDialog::TextSheetDialog(CWaveText& label, QWidget* parent)
    : QDialog(parent), m_page(label) {
    setWindowTitle(CoreText(m_page.GetTitle()));
    setModal(true);

    auto* tabs = new QTabWidget(this);
    auto* pageWidget = new QWidget(tabs);

    m_pText = new QPlainTextEdit(pageWidget);
    m_pText->setObjectName("ctl1135");
    // Tab moves the focus instead of typing a tab character, and lines do not wrap, so long lines
    // scroll sideways.
    m_pText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pText->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pText->setTabChangesFocus(true);
    // The page's text is shown in its editor form and converted back with FromEditorText in
    // ReadControls.
    m_pText->setPlainText(
        QString::fromStdString(CTextPropertyPage::ToEditorText(m_page.m_strText)));
    auto* textLabel = new QLabel(tr("&Text:"), pageWidget);
    textLabel->setBuddy(m_pText);

    auto* alignBox = new QGroupBox(tr("&Align Text:"), pageWidget);
    auto* alignLayout = new QVBoxLayout(alignBox);
    auto* group = new QButtonGroup(this);
    // QT_TR_NOOP only marks the names for translation; tr translates them when the buttons are
    // made.
    const char* names[3] = {QT_TR_NOOP("Left"), QT_TR_NOOP("Center"), QT_TR_NOOP("Right")};
    for (int i = 0; i < 3; ++i) {
        m_pAlign[i] = new QRadioButton(tr(names[i]), alignBox);
        m_pAlign[i]->setObjectName(QStringLiteral("ctl%1").arg(kCtlAlignLeft + i));
        group->addButton(m_pAlign[i], i);
        alignLayout->addWidget(m_pAlign[i]);
    }
    // An alignment outside 0..2 leaves every button unchecked, and ReadControls then writes -1
    // back.
    if (m_page.m_nAlign >= 0 && m_page.m_nAlign < 3)
        m_pAlign[m_page.m_nAlign]->setChecked(true);

    m_pChooseFont = new QPushButton(tr("&Choose Font..."), pageWidget);
    m_pChooseFont->setObjectName("ctl1136");
    // Not auto-default, so Enter in the sheet reaches the dialog's default button rather than this
    // one.
    m_pChooseFont->setAutoDefault(false);
    connect(m_pChooseFont, &QPushButton::clicked, this, [this] { ChooseFont(); });

    auto* side = new QVBoxLayout;
    side->addWidget(alignBox);
    side->addWidget(m_pChooseFont);
    side->addStretch(1);
    auto* textColumn = new QVBoxLayout;
    textColumn->addWidget(textLabel);
    textColumn->addWidget(m_pText, 1);
    auto* pageLayout = new QHBoxLayout(pageWidget);
    pageLayout->addLayout(textColumn, 1);
    pageLayout->addLayout(side);
    tabs->addTab(pageWidget, tr("General"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_pOk = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
}

void TextSheetDialog::ReadControls() {
    m_page.m_strText = CTextPropertyPage::FromEditorText(m_pText->toPlainText().toStdString());
    // With no button checked, the page gets -1.
    m_page.m_nAlign = -1;
    for (int i = 0; i < 3; ++i)
        if (m_pAlign[i]->isChecked())
            m_page.m_nAlign = i;
}

void TextSheetDialog::ChooseFont() {
    // The chooser works on copies, so a refused choice, or a null chooser, leaves the page's font
    // and colour unchanged.
    LogFont font = m_page.m_lfFont;
    Colour colour = m_page.m_crColor;
    if (m_chooseFont && m_chooseFont(font, colour, this)) {
        m_page.m_lfFont = font;
        m_page.m_crColor = colour;
    }
}

void TextSheetDialog::accept() {
    // The controls are read before ApplyToObject, so the label receives what the sheet shows at
    // the moment of OK.
    ReadControls();
    m_page.ApplyToObject();
    QDialog::accept();
}
