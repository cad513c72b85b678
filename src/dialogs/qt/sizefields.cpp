/*
 * Makes the width and height rows of a size dialog. Each row has a label whose mnemonic leads to
 * the edit, the edit, and a read-out label, in columns 0, 1 and 2 of a grid. The grid is installed
 * on gridParent when one is given; otherwise it is left unparented for the caller to add to its
 * layout.
 */
#include "dialogs/qt/sizefields.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

SizeFields::SizeFields(QWidget* parent, const QString& widthLabel, const QString& heightLabel,
                       QWidget* gridParent)
    : width(new QLineEdit(parent)), height(new QLineEdit(parent)), widthReadout(new QLabel(parent)),
      heightReadout(new QLabel(parent)),
      grid(gridParent ? new QGridLayout(gridParent) : new QGridLayout) {
    // Room for a long read-out, so that the dialog keeps its size while the user types.
    const int readoutWidth =
        parent->fontMetrics().horizontalAdvance(QStringLiteral("pixels = 8.888e+88km"));
    // Both read-outs get the width of a long sample text in the parent's font.
    widthReadout->setMinimumWidth(readoutWidth);
    heightReadout->setMinimumWidth(readoutWidth);
    const struct {
        const QString& label;
        QLineEdit* edit;
        QLabel* readout;
    } rows[] = {{widthLabel, width, widthReadout}, {heightLabel, height, heightReadout}};
    for (int row = 0; row < 2; ++row) {
        auto* label = new QLabel(rows[row].label, parent);
        label->setBuddy(rows[row].edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(rows[row].edit, row, 1);
        grid->addWidget(rows[row].readout, row, 2);
    }
}
