// The colour combo: the eight table colours as swatches of 20 pixels, the selected one framed
// in the inverse colour.

#include "dialogs/qt/colorcombo.h"
#include "qtcanvas/qtcanvas.h"

#include <QAbstractItemView>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <gtest/gtest.h>

namespace {

// FillColours runs twice, yet exactly eight items must remain, so a second fill replaces the list
// instead of appending a duplicate set.
TEST(ColorCombo, HoldsTheEightTableColoursOnce) {
    CColorComboBox combo;
    combo.FillColours();
    combo.FillColours();
    ASSERT_EQ(combo.count(), 8);
    for (int i = 0; i < 8; ++i) {
        // Each item carries its table colour as unsigned item data, in table order, and has no
        // text, so only the swatch shows.
        EXPECT_EQ(combo.itemData(i).toUInt(), g_crColorTable[i]) << i;
        EXPECT_TRUE(combo.itemText(i).isEmpty()) << i;
    }
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 90, 14);
    // The option rectangle is only 14 pixels high, but the delegate still asks for 20, so the row
    // height comes from the swatch and not from the rectangle passed in.
    EXPECT_EQ(combo.itemDelegate()->sizeHint(option, combo.model()->index(3, 0)).height(), 20);
}

// Corners (0,0) and (29,19) and the top middle (15,0) lie on the border and must show the frame
// colour when selected and the swatch colour when not; the centre (15,10) shows the swatch colour
// in both states.
TEST(ColorCombo, SwatchesAreFramedInTheInverseColourWhenSelected) {
    const struct {
        Colour colour;
        Colour frame;
    } cases[] = {
        {g_crColorTable[0], Rgb(255, 255, 255)}, // black in white
        {g_crColorTable[7], Rgb(0, 0, 0)},       // white in black
        {g_crColorTable[5], Rgb(0, 255, 255)},   // red in cyan
        {g_crColorTable[1], InverseColour(g_crColorTable[1])},
    };
    for (const auto& c : cases) {
        for (const bool selected : {true, false}) {
            QImage image(30, 20, QImage::Format_RGB32);
            image.fill(Qt::gray);
            {
                // The painter lives in its own block, so it is destroyed and painting has finished
                // before the pixels are read.
                QPainter painter(&image);
                PaintColourSwatch(painter, QRect(0, 0, 30, 20), c.colour, selected);
            }
            const QColor frame = ToQColor(selected ? c.frame : c.colour);
            EXPECT_EQ(image.pixelColor(0, 0), frame) << c.colour << selected;
            EXPECT_EQ(image.pixelColor(29, 19), frame) << c.colour << selected;
            EXPECT_EQ(image.pixelColor(15, 0), frame) << c.colour << selected;
            EXPECT_EQ(image.pixelColor(15, 10), ToQColor(c.colour)) << c.colour << selected;
        }
    }
}

} // namespace
