#pragma once
// The width and height rows of the size dialogs (Workbench Size, Print Size): an edit and a
// read-out of the length in the document's distance unit on each row.

#include <QString>

class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

/// The two rows' controls and their grid, made on a parent widget.
struct SizeFields {
    /// Makes the controls on parent with the rows' labels (mnemonics lead to the edits) and
    /// lays them out in a grid that the caller puts into its layout (or onto gridParent).
    SizeFields(QWidget* parent, const QString& widthLabel, const QString& heightLabel,
               QWidget* gridParent = nullptr);

    QLineEdit* width;      // owned by the widget tree
    QLineEdit* height;     // owned by the widget tree
    QLabel* widthReadout;  // owned by the widget tree
    QLabel* heightReadout; // owned by the widget tree
    QGridLayout* grid;     // owned by the layout tree (or gridParent)
};
