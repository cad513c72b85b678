#include "measure/qt/measurepanels.h"

#include "view/waveview.h"

void InstallMeasurePanels(CWaveView& view) {}
