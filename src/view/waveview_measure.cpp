// The Measure menu: Plot opens the Measure panel of the selected observer or screen.

#include "model/wavedoc.h"
#include "model/waveobj.h"
#include "model/waveoblist.h"
#include "view/waveview.h"

CommandState CWaveView::MeasureCommandState(ViewCommand command) const {
    if (command != ViewCommand::Plot || !m_pDoc)
        return {false, false, false};
    // Only while editing (or over a live run), with exactly one observer or screen selected.
    const CWaveObList* objects = m_pDoc->GetObjects();
    const bool editing = CanEdit();
    if (!editing || objects->CountSelected() != 1)
        return {false, false, false};
    const int type = objects->GetFirstSelected()->GetType();
    return {type == kTypeObserver || type == kTypeScreen, false, false};
}

void CWaveView::ExecuteMeasure(ViewCommand command) {
    if (!MeasureCommandState(command).enabled)
        return;
    // A detector that already has a panel shows it instead of opening a second.
    m_pDoc->GetObjects()->GetFirstSelected()->OpenMeasureWindow();
}
