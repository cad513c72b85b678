/*
 * Builds a font dialog whose controls start from a LogFont and a colour, and whose getters rebuild
 * a LogFont from them, changing only what the user changed. The face, the point size, the four
 * effect boxes and the colour list all feed UpdateSample. UpdateSample converts GetLogFont through
 * ToQFont and paints the sample label in GetColour, and every control change calls it again. Point
 * sizes and pixel heights convert at 72 points to 96 pixels.
 */
#include "dialogs/qt/fontchooser.h"

#include "qtcanvas/qtcanvas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

namespace {

struct NamedColour {
    const char* name;
    Colour colour;
};

// The text colours a font chooser traditionally offers.
constexpr NamedColour kTextColours[] = {
    {QT_TRANSLATE_NOOP("FontChooserDialog", "Black"), Rgb(0, 0, 0)},
    {QT_TRANSLATE_NOOP("FontChooserDialog", "Maroon"), Rgb(128, 0, 0)},
    {QT_TRANSLATE_NOOP("FontChooserDialog", "Green"), Rgb(0, 128, 0)},
    {QT_TRANSLATE_NOOP("FontChooserDialog", "Olive"), Rgb(128, 128, 0)},
    {QT_TRANSLATE_NOOP("FontChooserDialog", "Navy"), Rgb(0, 0, 128)},
    {QT_TRANSLATE_NOOP("FontChooserDialog", "Purple"), Rgb(128, 0, 128)},
    {QT_TRANSLATE_NOOP("FontChooserDialog", "Teal"), Rgb(0, 128, 128)},
    {QT_TRANSLATE_NOOP("FontChooserDialog", "Gray"), Rgb(128, 128, 128)},
    {QT_TRANSLATE_NOOP("FontChooserDialog", "Silver"), Rgb(192, 192, 192)},
    {QT_TRANSLATE_NOOP("FontChooserDialog", "Red"), Rgb(255, 0, 0)},
    {QT_TRANSLATE_NOOP("FontChooserDialog", "Lime"), Rgb(0, 255, 0)},
    {QT_TRANSLATE_NOOP("FontChooserDialog", "Yellow"), Rgb(255, 255, 0)},
    {QT_TRANSLATE_NOOP("FontChooserDialog", "Blue"), Rgb(0, 0, 255)},
    {QT_TRANSLATE_NOOP("FontChooserDialog", "Fuchsia"), Rgb(255, 0, 255)},
    {QT_TRANSLATE_NOOP("FontChooserDialog", "Aqua"), Rgb(0, 255, 255)},
    {QT_TRANSLATE_NOOP("FontChooserDialog", "White"), Rgb(255, 255, 255)},
};

// These weights are written only when the Bold box changes state; reading counts 600 and above as
// bold.
constexpr int kBoldWeight = 700;
constexpr int kNormalWeight = 400;

QIcon SwatchIcon(Colour colour) {
    QPixmap pixmap(16, 12);
    pixmap.fill(ToQColor(colour));
    return QIcon(pixmap);
}

} // namespace

// A zero height is taken as 16 pixels and the sign is dropped, so -13 and 13 both give 13 * 72 /
// 96 = 9.75, rounded to 10 points; the result is never below 1.
int FontPointSize(const LogFont& font) {
    const int pixels = font.lfHeight == 0 ? 16 : std::abs(font.lfHeight);
    return std::max(1, static_cast<int>(std::lround(pixels * 72.0 / 96.0)));
}

FontChooserDialog::FontChooserDialog(const LogFont& font, Colour colour, QWidget* parent)
    : QDialog(parent), m_initial(font) {
    setWindowTitle(tr("Font"));

    m_pFace = new QFontComboBox(this);
    m_pFace->setCurrentFont(QFont(QString::fromStdString(font.lfFaceName)));
    // The edit text is set after the font, so the box shows the stored face name verbatim, and
    // GetLogFont reads that text back.
    m_pFace->setEditText(QString::fromStdString(font.lfFaceName));
    m_pSize = new QSpinBox(this);
    m_pSize->setRange(1, 400);
    m_pSize->setValue(FontPointSize(font));

    m_pBold = new QCheckBox(tr("&Bold"), this);
    m_pBold->setChecked(font.lfWeight >= 600);
    m_pItalic = new QCheckBox(tr("&Italic"), this);
    m_pItalic->setChecked(font.lfItalic != 0);
    m_pUnderline = new QCheckBox(tr("&Underline"), this);
    m_pUnderline->setChecked(font.lfUnderline != 0);
    m_pStrikeOut = new QCheckBox(tr("Stri&keout"), this);
    m_pStrikeOut->setChecked(font.lfStrikeOut != 0);

    m_pColour = new QComboBox(this);
    // selected is the row about to be added, taken from count() before addItem. A colour not in
    // the table gets one extra Custom row at the end, so the starting colour can always be
    // selected.
    int selected = -1;
    for (const NamedColour& c : kTextColours) {
        if (c.colour == colour)
            selected = m_pColour->count();
        // The colour is stored as the item's data, so GetColour reads it back the same way for
        // table rows and the custom row.
        m_pColour->addItem(SwatchIcon(c.colour), tr(c.name), static_cast<unsigned>(c.colour));
    }
    if (selected < 0) {
        selected = m_pColour->count();
        m_pColour->addItem(SwatchIcon(colour), tr("Custom"), static_cast<unsigned>(colour));
    }
    m_pColour->setCurrentIndex(selected);

    m_pSample = new QLabel(tr("AaBbYyZz"), this);
    m_pSample->setAlignment(Qt::AlignCenter);
    m_pSample->setMinimumSize(160, 60);
    m_pSample->setFrameShape(QFrame::StyledPanel);

    auto* form = new QFormLayout;
    form->addRow(tr("&Font:"), m_pFace);
    form->addRow(tr("&Size:"), m_pSize);
    auto* effects = new QGroupBox(tr("Effects"), this);
    auto* effectsLayout = new QVBoxLayout(effects);
    effectsLayout->addWidget(m_pBold);
    effectsLayout->addWidget(m_pItalic);
    effectsLayout->addWidget(m_pUnderline);
    effectsLayout->addWidget(m_pStrikeOut);
    auto* colourForm = new QFormLayout;
    colourForm->addRow(tr("&Color:"), m_pColour);
    effectsLayout->addLayout(colourForm);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(effects);
    layout->addWidget(m_pSample);
    layout->addWidget(buttons);

    // These are connected only after every control holds its starting value, so setting them up
    // raises no updates. UpdateSample reads all the controls, so the explicit first call comes
    // last.
    connect(m_pFace, &QFontComboBox::currentFontChanged, this, [this] { UpdateSample(); });
    connect(m_pSize, &QSpinBox::valueChanged, this, [this] { UpdateSample(); });
    for (QCheckBox* box : {m_pBold, m_pItalic, m_pUnderline, m_pStrikeOut})
        connect(box, &QCheckBox::toggled, this, [this] { UpdateSample(); });
    connect(m_pColour, &QComboBox::currentIndexChanged, this, [this] { UpdateSample(); });
    UpdateSample();
}

LogFont FontChooserDialog::GetLogFont() const {
    // Starting from the initial font keeps the fields that the dialog has no control for.
    LogFont font = m_initial;
    const QString face = m_pFace->currentText().trimmed();
    if (!face.isEmpty())
        font.lfFaceName = face.toStdString();
    // The height is rewritten only when the size moved. For example, -14 pixels shows as 10.5,
    // rounded to 11 points, but 11 points would convert back to -15, so an untouched size keeps
    // the original height. A new size is stored negative: 12 points gives -16.
    if (m_pSize->value() != FontPointSize(m_initial))
        font.lfHeight = -static_cast<int>(std::lround(m_pSize->value() * 96.0 / 72.0));
    const bool wasBold = m_initial.lfWeight >= 600;
    // In the same way, a weight such as 600 that already counted as bold survives unless the box
    // is toggled.
    if (m_pBold->isChecked() != wasBold)
        font.lfWeight = m_pBold->isChecked() ? kBoldWeight : kNormalWeight;
    font.lfItalic = m_pItalic->isChecked() ? 1 : 0;
    font.lfUnderline = m_pUnderline->isChecked() ? 1 : 0;
    font.lfStrikeOut = m_pStrikeOut->isChecked() ? 1 : 0;
    return font;
}

Colour FontChooserDialog::GetColour() const {
    return static_cast<Colour>(m_pColour->currentData().toUInt());
}

void FontChooserDialog::UpdateSample() {
    QFont font = ToQFont(GetLogFont());
    font.setStyleStrategy(QFont::PreferDefault);
    m_pSample->setFont(font);
    QPalette palette = m_pSample->palette();
    palette.setColor(QPalette::WindowText, ToQColor(GetColour()));
    m_pSample->setPalette(palette);
}
