#pragma once
// The Measure panels of observers and screens: small tool windows beside the main window.

class CWaveView;

/// Lets the detectors shown by view open their Measure panels.
void InstallMeasurePanels(CWaveView& view);
