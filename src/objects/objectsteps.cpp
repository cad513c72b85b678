/*
 * Small helpers that each object class calls from its own drawing and Workbench check; they read
 * the object's flags, its view and the view's run state.
 */
#include "objects/objectsteps.h"

#include "model/viewcore.h"

bool IsHiddenNow(const CWaveObj& obj) {
    // With a view, an object is hidden only when the run state is not editing and the object is
    // invalid.
    return !obj.m_pView || (obj.m_pView->m_runState != kEditing && !obj.m_bValid);
}

void DrawNameLabel(Canvas& dc, const CWaveObj& obj) {
    if (!obj.m_bShowName)
        return;
    dc.SetBackgroundTransparent(true);
    dc.SetTextColour(Rgb(0, 0, 0));
    dc.TextOut(obj.m_ptPos, obj.m_strName);
}

bool PointStrictlyInside(CVector2 p, CVector2 vMin, CVector2 vMax) {
    return vMin.x < p.x && p.x < vMax.x && vMin.y < p.y && p.y < vMax.y;
}

kw::Result<void> PassesWorkbenchCheck(CWaveObj& obj, bool bInside) {
    // An invalid object is not checked at all, so it never stops a run.
    if (!obj.m_bValid || bInside)
        return {};
    return obj.ReportOutsideWorkbench();
}
