// The Edit menu of the Workbench: Undo, Cut, Copy, Paste, Delete and Select All.

#include "view/waveview.h"

CommandState CWaveView::EditCommandState(ViewCommand command) const {
    return {false, false, false};
}

void CWaveView::ExecuteEdit(ViewCommand command) {}
