#include "view/printing.h"

#include "view/waveview.h"

#include <QPrinter>

void PrintWorkbench(CWaveView& view, QPrinter& printer) {}

bool PrintWithDialog(CWaveView& view, QPrinter& printer, QWidget* parent) {
    return false;
}

void PrintPreview(CWaveView& view, QPrinter& printer, QWidget* parent) {}
