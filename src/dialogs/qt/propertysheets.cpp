#include "dialogs/qt/propertysheets.h"

#include "view/waveview.h"

void InstallPropertySheets(CWaveView& view) {}
