#pragma once
// The name label that every Workbench object shows beside itself when its name is turned on.

#include "model/canvas.h"
#include "model/waveobj.h"

/// When obj's name is turned on, writes it at obj's device position m_ptPos in black on a
/// transparent background; otherwise draws nothing.
void DrawNameLabel(Canvas& dc, const CWaveObj& obj);
