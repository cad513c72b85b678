#pragma once
// The experiment document: the object list, its one-level undo snapshot, the settings saved
// in the experiment file, and the experiment record of the file format.

#include "base/result.h"
#include "model/archive.h"
#include "model/geometry.h"
#include "model/picturescale.h"
#include "model/runfolder.h"
#include "model/units.h"
#include "model/waveoblist.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

/// The saved placement of the document's window: eleven 4-byte integers (length, flags,
/// showCmd, min position x y, max position x y, normal rectangle left top right bottom).
using WindowPlacement = std::array<std::int32_t, 11>;

/// The placement a new document saves before a window has given it its own: a normal window
/// (showCmd 1) of the child frame's initial size, 462 x 376 pixels, at the origin.
inline constexpr WindowPlacement kDefaultWindowPlacement = {44, 0, 1, -1,  -1, -1,
                                                            -1, 0, 0, 462, 376};

/// The zoom as the title shows it, in percent without the sign: whole percents from 100 % up
/// ("137", "287"), four significant digits below ("12.5", "33.33"), in the "C" locale.
std::string FormatZoomPercent(double zoom);

/// One experiment: objects, undo snapshot and settings.
class CWaveDoc {
public:
    /// factory makes empty objects of a saved class name (the object layer supplies it).
    explicit CWaveDoc(ObjectFactory factory);
    ~CWaveDoc();
    CWaveDoc(const CWaveDoc&) = delete;
    CWaveDoc& operator=(const CWaveDoc&) = delete;

    CWaveObList* GetObjects() const { return m_pObjects.get(); }
    const ObjectFactory& GetFactory() const { return m_factory; }

    /// The view core that shows this document (not owned); given to every object.
    void SetView(CViewCore* view);
    CViewCore* GetView() const { return m_pView; }

    /// Snapshot for undo, select p alone, append it, mark modified.
    void AddObject(std::unique_ptr<CWaveObj> p);
    void DeleteSelectedObjects();
    /// Replaces the undo snapshot by a clone of the current list; the view's undo kind := 1.
    void SaveUndoSnapshot();
    /// Exchanges the list and the snapshot (a second Undo redoes).
    void Undo();
    bool CanUndo() const { return m_pUndoObjects != nullptr; }

    /// "name  ( 100% )": cuts an earlier zoom part, then appends the zoom (FormatZoomPercent).
    void SetTitle(const std::string& title);
    const std::string& GetTitle() const { return m_strTitle; }
    bool IsModified() const { return m_bModified; }
    /// Sets the modified flag and tells the change listener.
    void SetModifiedFlag(bool modified = true);

    /// Called after every change of the modified flag or of the undo snapshot (an edit, an
    /// undo, a save): whoever shows the document's commands refreshes them there, so that no
    /// path of change can leave Save or Undo stale. One listener; an empty one removes it.
    using ChangeListener = std::function<void()>;
    void SetChangeListener(ChangeListener listener) { m_changeListener = std::move(listener); }

    /// The experiment record of the file (storing or loading). Loading throws ArchiveError
    /// for damaged data and fails with the message for the user for a wrong header or version.
    kw::Result<void> Serialize(CArchive& ar);
    /// The whole file as bytes.
    std::vector<std::uint8_t> SaveToBytes();
    /// Loads a whole file; on failure the document is unchanged and the message is returned.
    kw::Result<void> LoadFromBytes(std::span<const std::uint8_t> bytes);

    /// The private folder of the solver's working files; it lives as long as the document.
    RunFolder& GetRunFolder() { return m_runFolder; }

    std::unique_ptr<CWaveObList> m_pObjects;
    std::unique_ptr<CWaveObList> m_pUndoObjects;
    /// The zoom of the view (and, unless m_storedZoom holds one, of the file).
    double m_dZoom = 1.0;
    /// The zoom the file keeps while the view shows one the program chose by itself (the fit
    /// to the window on opening and on New): that fit is a matter of the view, so saving writes
    /// this zoom, and a file opened and saved unchanged stays byte-exact. Empty once the user
    /// has chosen a zoom (zoom tool, Reset, Fit Workbench); then m_dZoom is saved.
    std::optional<double> m_storedZoom;
    /// The zoom a save writes: m_storedZoom when it holds one, else m_dZoom.
    double SavedZoom() const { return m_storedZoom.value_or(m_dZoom); }
    double m_dWorldScale = 0.02;
    double m_dPrintScale = 1.0;
    CSize m_sizePrint{400, 300};
    CUnitSystem m_units;
    CSize m_sizeWorkbench{400, 300};
    double m_dTimeStep = 0.1;
    int m_nAccuracy = 2;
    int m_nReserved = 8;
    int m_nFramesPerStep = 0;
    double m_dWaveSpeed = 0.5;
    int m_nDisplayMode = 0;
    double m_dPhaseLevel = 0.0;
    int m_nContourNumber = 6;
    int m_nNextCircle = 1;
    int m_nNextPolygon = 1;
    int m_nNextRect = 1;
    int m_nNextPlane = 1;
    int m_nNextSphere = 1;
    int m_nNextSlit = 1;
    int m_nNextScreen = 1;
    int m_nNextObserver = 1;
    /// The placement block: absent (length 0) or the eleven integers.
    std::optional<WindowPlacement> m_wp = kDefaultWindowPlacement;
    /// The scale of the colour pictures. Saved only when not automatic, so that a file of the
    /// classic settings keeps its bytes (wavedoc_file.cpp).
    PictureScale m_pictureScale;

private:
    ObjectFactory m_factory;
    RunFolder m_runFolder;
    CViewCore* m_pView = nullptr; // not owned
    std::string m_strTitle;
    bool m_bModified = false;
    ChangeListener m_changeListener;

    void NotifyChange() const;
};
