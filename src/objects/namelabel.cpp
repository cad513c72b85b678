/*
 * Draws an object's name label, or nothing when its name is turned off.
 */
#include "objects/namelabel.h"

void DrawNameLabel(Canvas& dc, const CWaveObj& obj) {
    if (!obj.m_bShowName)
        return;
    dc.SetBackgroundTransparent(true);
    dc.SetTextColour(Rgb(0, 0, 0));
    dc.TextOut(obj.m_ptPos, obj.m_strName);
}
