#include "dialogs/qt/settingsdialogs.h"

#include "view/waveview.h"

void InstallSettingsDialogs(CWaveView& view) {}
