#pragma once
// Steps that every Workbench object class takes alike: whether it is drawn at all, its name
// label, and the end of its Workbench check.

#include "model/canvas.h"
#include "model/geometry.h"
#include "model/waveobj.h"

/// Is obj left out of the picture? Without a view there is nothing to draw on, and while a
/// run is going or paused an invalid object is not drawn.
bool IsHiddenNow(const CWaveObj& obj);

/// When obj's name is turned on, writes it at obj's device position m_ptPos in black on a
/// transparent background; otherwise draws nothing.
void DrawNameLabel(Canvas& dc, const CWaveObj& obj);

/// Is the world point p strictly inside the rectangle vMin..vMax (metres)?
bool PointStrictlyInside(CVector2 p, CVector2 vMin, CVector2 vMax);

/// The verdict of obj's Workbench check: an invalid object, or one found inside, passes;
/// otherwise it fails with obj's ReportOutsideWorkbench (name turned on).
kw::Result<void> PassesWorkbenchCheck(CWaveObj& obj, bool bInside);
