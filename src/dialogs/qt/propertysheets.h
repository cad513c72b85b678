#pragma once
// The property sheets of the Workbench objects, opened by Properties and by a double click.

class CWaveView;

/// Lets the objects shown by view open their property sheets (modal, over the view).
void InstallPropertySheets(CWaveView& view);
