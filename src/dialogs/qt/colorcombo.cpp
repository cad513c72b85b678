/*
 * Provides a combo box that offers the eight colours of the colour table as plain swatches with no
 * text. FillColours adds one item per table colour, with the colour value as item data and a name
 * for tool tips and accessibility. The list's delegate and the box's own paintEvent both draw
 * through PaintColourSwatch, which outlines a selected or focused swatch in the inverse colour.
 */
#include "dialogs/qt/colorcombo.h"

#include "qtcanvas/qtcanvas.h"

#include <QListView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace {

// Names of the table colours, for tool tips and accessibility only: the items show no text.
constexpr const char* kColourNames[8] = {
    QT_TRANSLATE_NOOP("CColorComboBox", "Black"),   QT_TRANSLATE_NOOP("CColorComboBox", "Blue"),
    QT_TRANSLATE_NOOP("CColorComboBox", "Cyan"),    QT_TRANSLATE_NOOP("CColorComboBox", "Green"),
    QT_TRANSLATE_NOOP("CColorComboBox", "Magenta"), QT_TRANSLATE_NOOP("CColorComboBox", "Red"),
    QT_TRANSLATE_NOOP("CColorComboBox", "Yellow"),  QT_TRANSLATE_NOOP("CColorComboBox", "White")};

} // namespace

Colour InverseColour(Colour colour) {
    // Each channel is mirrored: red (255, 0, 0) becomes cyan (0, 255, 255).
    return Rgb(255 - RedOf(colour), 255 - GreenOf(colour), 255 - BlueOf(colour));
}

void PaintColourSwatch(QPainter& painter, const QRect& rect, Colour colour, bool selected) {
    // save and restore leave the caller's pen and brush as they were.
    painter.save();
    painter.fillRect(rect, ToQColor(colour));
    // An unselected swatch is outlined in its own colour, so the outline blends in; a cosmetic pen
    // stays one pixel wide at any painter scale.
    QPen pen(ToQColor(selected ? InverseColour(colour) : colour));
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Shrinking by one pixel keeps the outline inside rect, since drawRect covers one pixel more
    // than the rectangle's width and height.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void ColorSwatchDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    PaintColourSwatch(*painter, option.rect, CColorComboBox::ItemColour(index.row()),
                      (option.state & QStyle::State_Selected) != 0);
}

QSize ColorSwatchDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    // The row takes the width the view offers, or 60 when it offers none; the height is always
    // kItemHeight.
    return {option.rect.width() > 0 ? option.rect.width() : 60, CColorComboBox::kItemHeight};
}

CColorComboBox::CColorComboBox(QWidget* parent) : QComboBox(parent) {
    setView(new QListView(this));
    setItemDelegate(new ColorSwatchDelegate(this));
    setMinimumWidth(80);
}

void CColorComboBox::FillColours() {
    // A second call returns at once, so the colours are never added twice.
    if (count() > 0)
        return;
    for (int i = 0; i < 8; ++i) {
        addItem(QString(), QVariant::fromValue(static_cast<unsigned>(g_crColorTable[i])));
        setItemData(i, tr(kColourNames[i]), Qt::ToolTipRole);
        setItemData(i, tr(kColourNames[i]), Qt::AccessibleTextRole);
    }
}

void CColorComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Clearing the text makes the style draw only the frame and arrow, and the swatch takes the
    // text's place.
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0)
        return;
    const QRect field =
        style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this)
            .adjusted(1, 1, -1, -1);
    // The edit field is inset by one pixel so the swatch sits inside the frame; focus outlines it
    // in the inverse colour.
    PaintColourSwatch(painter, field, ItemColour(currentIndex()), hasFocus());
}
