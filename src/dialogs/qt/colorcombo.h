#pragma once
// The colour combo of the property pages: a drop-down list of the eight object colours shown
// as swatches, without text; the selected index is the colour index.

#include "model/canvas.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QStyledItemDelegate>

class QPainter;
class QRect;

/// Fills rect with colour; a selected swatch gets a one-pixel frame in the inverse colour
/// (each of red, green and blue replaced by 255 minus itself).
void PaintColourSwatch(QPainter& painter, const QRect& rect, Colour colour, bool selected);

/// The inverse of a colour: 255 minus each of red, green and blue.
Colour InverseColour(Colour colour);

/// Draws the items of a colour combo's list as swatches, 20 pixels high.
class ColorSwatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    /// The swatch of the item's colour, framed when the item is selected.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    /// Every item is 20 pixels high.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

/// The combo of the eight table colours (g_crColorTable), in table order.
class CColorComboBox : public QComboBox {
    Q_DECLARE_TR_FUNCTIONS(CColorComboBox)

public:
    /// The height of every item, pixels.
    static constexpr int kItemHeight = 20;

    /// An empty combo with the swatch list (parent: not owned, may be null).
    explicit CColorComboBox(QWidget* parent = nullptr);
    /// Adds the eight table colours when the combo holds no items yet.
    void FillColours();
    /// The colour of item index (black for an index outside the table).
    static Colour ItemColour(int index) { return TableColour(index); }

protected:
    /// The frame of a drop-down list with the selected swatch in its field.
    void paintEvent(QPaintEvent* event) override;
};
