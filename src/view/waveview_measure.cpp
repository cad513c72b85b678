// The Measure menu: Plot opens the Measure panel of the selected observer or screen.

#include "view/waveview.h"

CommandState CWaveView::MeasureCommandState(ViewCommand command) const {
    return {false, false, false};
}

void CWaveView::ExecuteMeasure(ViewCommand command) {}
