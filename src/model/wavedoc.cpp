#include "model/wavedoc.h"

#include "model/viewcore.h"

#include <cmath>
#include <exception>
#include <utility>

std::string FormatZoomPercent(double zoom) {
    const double percent = zoom * 100;
    // "%.4g" as ever below 100 % (12.5, 33.33); whole percents above, where four digits would
    // show a fitted zoom's noise (287.3): the powers of two read as they always have.
    return CUnitSystem::FormatNumber(percent >= 100 ? std::round(percent) : percent);
}

CWaveDoc::CWaveDoc(ObjectFactory factory)
    : m_pObjects(std::make_unique<CWaveObList>()), m_factory(std::move(factory)) {}

// The lists delete their objects. Solver working files live in the run's own folder, which
// the run removes; nothing is deleted from the current directory.
CWaveDoc::~CWaveDoc() = default;

void CWaveDoc::SetView(CViewCore* view) {
    m_pView = view;
    m_pObjects->SetView(view);
    // The snapshot becomes the current list on Undo, so its objects must not keep an old view.
    if (m_pUndoObjects)
        m_pUndoObjects->SetView(view);
}

void CWaveDoc::AddObject(std::unique_ptr<CWaveObj> p) {
    if (!p)
        return;
    SaveUndoSnapshot();
    p->m_bSelected = true;
    m_pObjects->SetSelectedAll(false);
    m_pObjects->AddTail(std::move(p));
    SetModifiedFlag(true);
}

void CWaveDoc::DeleteSelectedObjects() {
    SaveUndoSnapshot();
    m_pObjects->DeleteSelected();
    SetModifiedFlag(true);
}

void CWaveDoc::SetModifiedFlag(bool modified) {
    m_bModified = modified;
    NotifyChange();
}

void CWaveDoc::NotifyChange() const {
    if (m_changeListener)
        m_changeListener();
}

void CWaveDoc::SaveUndoSnapshot() {
    m_pUndoObjects.reset();
    try {
        m_pUndoObjects = m_pObjects->Clone(m_pView, m_factory);
    } catch (const std::exception&) {
        // An object that cannot be copied costs the undo step, never the edit itself.
        m_pUndoObjects.reset();
        if (m_pView)
            m_pView->m_undoKind = kUndoNothing;
        NotifyChange();
        return;
    }
    if (m_pView)
        m_pView->m_undoKind = kUndoDocument;
    NotifyChange();
}

void CWaveDoc::Undo() {
    if (!m_pUndoObjects)
        return;
    // Measure panels belong to the detectors of the list in effect: the outgoing list's panels
    // hide (they would no longer be fed), those of the list coming back show again.
    m_pObjects->ShowMeasureWindows(false);
    std::swap(m_pObjects, m_pUndoObjects);
    m_pObjects->ShowMeasureWindows(true);
    NotifyChange();
}

void CWaveDoc::SetTitle(const std::string& title) {
    std::string base = title;
    const std::size_t zoomPart = base.find("  ( ");
    if (zoomPart != std::string::npos)
        base.erase(zoomPart);
    m_strTitle = base + "  ( " + FormatZoomPercent(m_dZoom) + "% )";
}
