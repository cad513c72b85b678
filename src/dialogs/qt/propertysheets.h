#pragma once
// The property sheets of the Workbench objects, opened by Properties and by a double click.

#include <memory>

class CWaveObj;
class CWaveView;
class QDialog;
class QWidget;

/// Lets the objects shown by view open their property sheets (modal, over the view).
void InstallPropertySheets(CWaveView& view);

/// The sheet of object, built but not shown (a PropertySheetDialog, or a TextSheetDialog for
/// a text label); OK stores the values into the object. Null for an unknown class. parent is
/// not owned and may be null.
std::unique_ptr<QDialog> CreatePropertySheet(CWaveObj& object, QWidget* parent);

/// Runs the sheet of object modally: true when it was closed with OK.
bool OpenPropertySheet(CWaveObj& object, QWidget* parent);
