#pragma once
// The ordered list of Workbench objects a document owns, with the group operations the view
// and the document apply to all objects at once.

#include "base/result.h"
#include "model/archive.h"
#include "model/waveobj.h"

#include <memory>
#include <vector>

/// Owns its objects; head first. Drawing goes bodies, then sources and slits, then detectors
/// and text; hit testing goes the other way round, each group from the tail.
/// Construct (build and solve the scripts of a run) lives in the field layer
/// (field/construct.h: PrepareConstruct, ConstructionRun, FinishRun), since it needs the
/// solver.
class CWaveObList {
public:
    CWaveObList() = default;
    CWaveObList(const CWaveObList&) = delete;
    CWaveObList& operator=(const CWaveObList&) = delete;

    using Items = std::vector<std::unique_ptr<CWaveObj>>;
    const Items& Objects() const { return m_items; }
    std::size_t GetCount() const { return m_items.size(); }
    bool IsEmpty() const { return m_items.empty(); }
    CWaveObj* GetAt(std::size_t i) const { return m_items[i].get(); }
    /// Appends at the tail and takes ownership.
    CWaveObj* AddTail(std::unique_ptr<CWaveObj> obj);
    /// Removes obj without deleting it; null when it is not in the list.
    std::unique_ptr<CWaveObj> Remove(CWaveObj* obj);

    void SetView(CViewCore* pView);
    CViewCore* GetView() const { return m_pView; }
    void SetSelectedAll(bool b);
    void SelectInRect(const CRect& rc);
    int CountSelected() const;
    CWaveObj* GetFirstSelected() const;
    /// Moves every selected object head to tail; stops at the first refusal (false).
    bool MoveSelectedBy(CSize delta);
    void DeleteSelected();
    CWaveObj* HitTestAll(CPoint point) const;
    void DrawAll(Canvas& dc) const;
    /// The validation before a run: fails with "There are no objects!" on an empty list; every
    /// object is checked, all must pass, and the failure holds the message of each that did not
    /// (in list order).
    kw::Result<void> CheckAllInWorkbench(CVector2 vMin, CVector2 vMax);
    void ResetRunAll();
    void PauseAll();
    void ResumeAll();
    void AdvanceTimeAll(double t);
    /// RefreshForField of every object.
    void RefreshForFieldAll(double t);
    void ShowMeasureWindows(bool bShow);

    /// Saves or loads the list as a count and object references.
    void Serialize(CArchive& ar);
    /// A deep copy through the archive encoding (same objects, fields and selection), given
    /// pView.
    std::unique_ptr<CWaveObList> Clone(CViewCore* pView, const ObjectFactory& factory) const;

private:
    Items m_items;
    CViewCore* m_pView = nullptr; // not owned
};
