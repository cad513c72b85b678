/*
 * Keeps the document's Workbench objects in one owning vector, head first, and applies each group
 * operation by walking it: selection, moving and deleting for the view, ordered drawing and hit
 * testing, the Workbench check before a run, and the run steps passed on to every object.
 * TypeGroup splits the type codes into three inclusive ranges; their order fixes drawing (bodies,
 * sources and slits, detectors and text), and hit testing walks them in reverse. SetView gives
 * m_pView and every listed object's m_pView the same view; an object added later with AddTail
 * keeps whatever view it already holds.
 */
#include "model/waveoblist.h"

#include "model/viewcore.h"

#include <algorithm>
#include <optional>

namespace {

// The three groups of type codes that fix drawing and hit-testing order.
struct TypeGroup {
    // A group is every code from first to last inclusive, so the order of the type code constants
    // decides which objects fall in it.
    int first;
    int last;
    bool Holds(const CWaveObj& obj) const {
        return obj.GetType() >= first && obj.GetType() <= last;
    }
};

constexpr TypeGroup kSourcesAndSlits{kTypePlane, kTypeSlit};
constexpr TypeGroup kBodies{kTypeRect, kTypePolygon};
constexpr TypeGroup kDetectorsAndText{kTypeObserver, kTypeText};

} // namespace

CWaveObj* CWaveObList::AddTail(std::unique_ptr<CWaveObj> obj) {
    // A null pointer is not stored; the caller gets null back and the list is unchanged.
    if (!obj)
        return nullptr;
    m_items.push_back(std::move(obj));
    // The returned pointer stays owned by the list and stays valid while the vector grows, since
    // only the owning pointers move.
    return m_items.back().get();
}

std::unique_ptr<CWaveObj> CWaveObList::Remove(CWaveObj* obj) {
    // Matches by address; only the first match is taken out.
    const auto it = std::find_if(m_items.begin(), m_items.end(),
                                 [obj](const auto& p) { return p.get() == obj; });
    if (it == m_items.end())
        return nullptr;
    // Ownership moves out before the erase, so the object survives and goes to the caller; erase
    // then closes the gap and keeps the order of the rest.
    std::unique_ptr<CWaveObj> removed = std::move(*it);
    m_items.erase(it);
    return removed;
}

void CWaveObList::SetView(CViewCore* pView) {
    m_pView = pView;
    for (const auto& obj : m_items)
        obj->m_pView = pView;
}

void CWaveObList::SetSelectedAll(bool b) {
    for (const auto& obj : m_items)
        obj->m_bSelected = b;
}

// Only adds to the selection: objects outside rc keep whatever selected flag they had.
void CWaveObList::SelectInRect(const CRect& rc) {
    for (const auto& obj : m_items)
        if (obj->IntersectsRect(rc))
            obj->m_bSelected = true;
}

int CWaveObList::CountSelected() const {
    return static_cast<int>(std::count_if(m_items.begin(), m_items.end(),
                                          [](const auto& p) { return p->m_bSelected; }));
}

// The selected object nearest the head, or null when none is selected.
CWaveObj* CWaveObList::GetFirstSelected() const {
    for (const auto& obj : m_items)
        if (obj->m_bSelected)
            return obj.get();
    return nullptr;
}

bool CWaveObList::MoveSelectedBy(CSize delta) {
    // The objects ahead of a refusing one keep their move; the ones after it are not tried.
    for (const auto& obj : m_items)
        if (obj->m_bSelected && !obj->MoveBy(delta))
            return false;
    return true;
}

void CWaveObList::DeleteSelected() {
    // Destroys every selected object, so pointers to them handed out by AddTail or
    // GetFirstSelected become invalid.
    std::erase_if(m_items, [](const auto& p) { return p->m_bSelected; });
}

CWaveObj* CWaveObList::HitTestAll(CPoint point) const {
    // The object drawn last is found first: groups in reverse drawing order, each from the tail.
    for (const TypeGroup& group : {kDetectorsAndText, kSourcesAndSlits, kBodies})
        for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
            if (group.Holds(**it) && (*it)->HitTest(point, false) != 0)
                return it->get();
    return nullptr;
}

void CWaveObList::DrawAll(Canvas& dc) const {
    // With bodies A then B and a text T, this draws A, B, T, while HitTestAll tries T, then B,
    // then A; an object outside all three groups is not drawn.
    for (const TypeGroup& group : {kBodies, kSourcesAndSlits, kDetectorsAndText})
        for (const auto& obj : m_items)
            if (group.Holds(*obj))
                obj->Draw(dc);
}

kw::Result<void> CWaveObList::CheckAllInWorkbench(CVector2 vMin, CVector2 vMax) {
    if (m_items.empty())
        return kw::Fail("There are no objects!");
    // Every object is checked, so that each offending one says why.
    std::optional<kw::Failure> failure;
    for (const auto& obj : m_items) {
        const kw::Result<void> inside = obj->CheckInWorkbench(vMin, vMax);
        if (inside.ok())
            continue;
        // The first failure starts the result and each later one is added to it.
        if (failure)
            failure->Add(inside.failure());
        else
            failure = inside.failure();
    }
    if (failure)
        return *failure;
    // An empty result means every object passed.
    return {};
}

void CWaveObList::ResetRunAll() {
    for (const auto& obj : m_items)
        obj->ResetRun();
}

void CWaveObList::PauseAll() {
    for (const auto& obj : m_items)
        obj->OnRunPaused();
}

void CWaveObList::ResumeAll() {
    for (const auto& obj : m_items)
        obj->OnRunResumed();
}

// The same time t goes to every object, head first.
void CWaveObList::RefreshForFieldAll(double t) {
    for (const auto& obj : m_items)
        obj->RefreshForField(t);
}

void CWaveObList::AdvanceTimeAll(double t) {
    for (const auto& obj : m_items)
        obj->AdvanceTime(t);
}

void CWaveObList::ShowMeasureWindows(bool bShow) {
    for (const auto& obj : m_items)
        if (obj->GetType() == kTypeObserver || obj->GetType() == kTypeScreen)
            obj->ShowMeasureWindow(bShow);
}
