#pragma once
// The view core: what the objects and the experiment need of the Workbench view without a
// window system. The Qt widget owns one and keeps it current; objects hold a non-owning
// pointer to it.

#include "model/canvas.h"
#include "model/geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CWaveDoc;
class CWaveObj;
class MeasurePanel;

/// Makes the Measure panel of a detector (installed by the panel layer; empty headless).
using MeasurePanelFactory = std::function<std::unique_ptr<MeasurePanel>(CWaveObj& detector)>;

/// Opens the modal property sheet of an object (installed by the dialogs layer): true when
/// the user closed it with OK and the object took the new values.
using PropertySheetOpener = std::function<bool(CWaveObj& object)>;

/// Where messages for the user go (message boxes in the GUI, standard error in owave).
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void ShowMessage(const std::string& text) = 0;
};

/// Keeps every message; used headless and in tests.
class CollectingMessageSink : public MessageSink {
public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

/// Measures text without a window system (used when no measuring canvas is attached):
/// a fixed-width approximation derived from the font height.
CSize ApproximateTextExtent(const std::string& line, const LogFont& font);

/// The state of the view's run (the numbers are those the classic state machine used).
enum ViewRunState : int { kEditing = 0, kRunning = 1, kPaused = 2 };

/// What Undo undoes: nothing, the last change of the document (its object list) or of the
/// view (zoom and scroll positions).
enum UndoKind : int { kUndoNothing = 0, kUndoDocument = 1, kUndoView = 2 };

/// World-to-pixel mapping of the Workbench and the view states the model reads or writes.
/// World: metres, y up, origin at the Workbench's lower-left corner. Device: logical pixels,
/// y down; the Workbench rectangle's top is 0 and its left edge 32 with rulers, 0 without.
class CViewCore {
public:
    /// The document supplies zoom, world scale and Workbench size (not owned, may be null:
    /// then the defaults of a new document apply).
    explicit CViewCore(const CWaveDoc* doc = nullptr) : m_pDoc(doc) {}

    void SetDocument(const CWaveDoc* doc) { m_pDoc = doc; }
    const CWaveDoc* GetDocument() const { return m_pDoc; }

    /// Pixels per metre: zoom * world scale * 5000.
    double PixelsPerMetre() const;
    double PixelsToMetres(int px) const;
    /// Rounded half away from zero.
    int MetresToPixels(double m) const;
    CPoint WorldToDevice(CVector2 v) const;
    CVector2 DeviceToWorld(CPoint p) const;
    /// The Workbench corners in metres: (0, 0) and the zoomed pixel extent over k.
    void GetWorldExtent(CVector2& vMin, CVector2& vMax) const;
    /// The Workbench in logical pixels: 0, trunc(w * zoom), trunc(-zoom * h), 0.
    void GetWorkbenchExtent(int& l, int& r, int& t, int& b) const;

    double GetZoom() const;

    /// The Workbench rectangle in device pixels (top always 0).
    CRect m_rcWorkbench{0, 0, 400, 300};
    ViewRunState m_runState = kEditing;
    UndoKind m_undoKind = kUndoNothing;
    /// Editing goes on while a run is shown (the live field): the objects keep their handles.
    bool m_bLiveEditing = false;
    bool m_bPrinting = false;

    /// Measures one line of text in a font (zoomed height already applied by the caller).
    CSize MeasureText(const std::string& line, const LogFont& font) const;
    /// A canvas to measure text with (not owned); null measures approximately.
    Canvas* m_pMeasureCanvas = nullptr;

    /// Shows a message to the user (not owned; null drops it).
    void ShowMessage(const std::string& text) const;
    MessageSink* m_pMessages = nullptr;

    /// Opens Measure panels for detectors; empty when there is no panel layer.
    MeasurePanelFactory m_panelFactory;
    /// Opens property sheets; empty when there is no dialogs layer (Properties then does
    /// nothing).
    PropertySheetOpener m_propertySheet;

private:
    const CWaveDoc* m_pDoc; // not owned
};
