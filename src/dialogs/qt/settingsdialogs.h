#pragma once
// The document's settings dialogs: Workbench Size, Units, Running Display, Wave Speed and
// Print Size.

class CWaveView;

/// Installs the five settings dialogs on view (CWaveView::SetSettingsDialog).
void InstallSettingsDialogs(CWaveView& view);
