#pragma once
// Printing the Workbench on one page: the picture of the Workbench (the field of a running or
// paused run under the objects) at screen resolution, stretched onto the page with a margin
// of a tenth of the printable area.

class CWaveView;
class QPrinter;
class QWidget;

/// Renders the view's Workbench onto one page of printer (already set up and not yet
/// painting).
void PrintWorkbench(CWaveView& view, QPrinter& printer);
/// The Print command: the print dialog, then one page; false when the user cancelled.
bool PrintWithDialog(CWaveView& view, QPrinter& printer, QWidget* parent);
/// The Print Preview command: a preview window over the same page.
void PrintPreview(CWaveView& view, QPrinter& printer, QWidget* parent);
