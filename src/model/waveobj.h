#pragma once
// The base of every Workbench object: name, validity, position, orientation, colour, type
// code, selection, the four solver-script pieces, and the virtual interface through which the
// view edits objects, the document validates and runs them and Construct collects the script.

#include "base/result.h"
#include "model/canvas.h"
#include "model/geometry.h"

#include <optional>
#include <string>

class CArchive;
class CViewCore;
struct ScriptContext;

/// Type codes; they also fix the drawing and hit-testing groups (1-3, 4-6, 7-9).
enum WaveObjType {
    kTypePlane = 1,
    kTypeSphere = 2,
    kTypeSlit = 3,
    kTypeRect = 4,
    kTypeCircle = 5,
    kTypePolygon = 6,
    kTypeObserver = 7,
    kTypeScreen = 8,
    kTypeText = 9,
};

/// What a wave source radiates, as field construction reads it.
struct SourceWave {
    double dFrequency = 0; ///< hertz
    double dAmplitude = 0; ///< 0 switches the source off for a run
    int nWaveColor = 1;    ///< colour index of the wave
};

/// The cursor shown over a handle; the view maps it to a real cursor.
enum class HandleCursor { Arrow, SizeNS, SizeWE, SizeNWSE, SizeNESW, SizeAll, Cross };

/// The Measure panel as seen by a detector (observers and screens). The panel layer
/// implements it; until a panel is open the detector has none.
class MeasurePanel {
public:
    virtual ~MeasurePanel() = default;
    virtual void Reset() = 0;
    virtual void AddSample(double t) = 0;
    virtual void ShowCursor() = 0;
    virtual void HideCursor() = 0;
    virtual void Show(bool show) = 0;
    /// The field or the detector changed while a run is shown (the live field): a screen lays
    /// out its points again and samples the field at time t; an observer goes on recording.
    virtual void RefreshForField(double t) {}
};

/// Base of the eight object classes. Objects are handled only through this interface.
class CWaveObj {
public:
    CWaveObj() = default;
    virtual ~CWaveObj() = default;
    CWaveObj(const CWaveObj&) = delete;
    CWaveObj& operator=(const CWaveObj&) = delete;

    /// The class name in the file ("CWaveSphere", ...).
    virtual const char* GetClassName() const = 0;
    /// Saves or loads the base record, then the class's own fields.
    virtual void Serialize(CArchive& ar);

    /// Draws the object; every concrete Draw ends by calling the base, which inverts the
    /// selection handles while editing.
    virtual void Draw(Canvas& dc);
    /// Opens the property sheet through the view's installed opener; false when cancelled
    /// or when no opener is installed.
    virtual bool EditProperties();
    // The queries below (handles, hit tests, IntersectsRect) compute device points on demand
    // from the view's mapping and change nothing; the cached device points of drawing are
    // refreshed only by UpdateDevicePoints.
    virtual int GetHandleCount() const { return 0; }
    /// Device position of handle n (1-based).
    virtual CPoint GetHandle(int nHandle) const { return {}; }
    virtual HandleCursor GetHandleCursor(int nHandle) const { return HandleCursor::Arrow; }
    /// With bSelected: the number of the handle under point (0 none); else non-zero on the body.
    virtual int HitTest(CPoint point, bool bSelected) const;
    virtual bool MoveHandleTo(int nHandle, CPoint point);
    virtual bool MoveHandleToConstrained(int nHandle, CPoint point) {
        return MoveHandleTo(nHandle, point);
    }
    virtual bool MoveBy(const CSize& delta);
    virtual bool IntersectsRect(const CRect& rc) const { return false; }
    /// Fills the four script pieces for Construct, reading and advancing the run's context;
    /// fails (see Refuse) when the object's parameters cannot be solved.
    virtual kw::Result<void> PrepareScript(ScriptContext& context) { return {}; }
    /// For a wave source (types 1 and 2): its frequency, amplitude and wave colour; nothing
    /// for every other object.
    virtual std::optional<SourceWave> GetSourceWave() const { return std::nullopt; }
    /// For a refracting body (types 4, 5 and 6): its refraction index; nothing for every other
    /// object.
    virtual std::optional<double> GetRefraction() const { return std::nullopt; }
    /// Validation before a run: does the valid object lie inside the Workbench (metres)? Fails
    /// with ReportOutsideWorkbench when not.
    virtual kw::Result<void> CheckInWorkbench(CVector2 vMin, CVector2 vMax) { return {}; }
    virtual void ResetRun();
    virtual void OnRunPaused() {}
    virtual void OnRunResumed() {}
    /// One animation step at time t (seconds since the start of the run).
    virtual void AdvanceTime(double t) {}
    /// The run's field was replaced, or the object edited, while the run is shown (the live
    /// field): a detector's panel shows the field as it is now at time t.
    virtual void RefreshForField(double t) {}
    /// Refreshes the cached device points (m_ptPos and each class's own) from the view's
    /// mapping; nothing without a view.
    virtual void UpdateDevicePoints() {}
    virtual void OpenMeasureWindow() {}
    virtual void MeasureWindowClosed() {}
    virtual void ShowMeasureWindow(bool bShow) {}

    int GetType() const { return m_nType; }
    CVector2 LocalToWorld(CVector2 v) const { return m_vPos + v.Rotate(m_dAngle); }
    /// Brings m_dAngle into [0, two pi) with the shortened constants.
    void NormalizeAngle();
    /// A check of this object failed: its name label turns on, and the failure with message
    /// names it.
    kw::Failure Refuse(std::string message);
    /// The failure of the Workbench check: "'name' is outside the Workbench!" (see Refuse).
    kw::Failure ReportOutsideWorkbench();

    CViewCore* m_pView = nullptr; // not owned
    bool m_bSelected = false;
    std::string m_strName;
    bool m_bShowName = false;
    bool m_bValid = true;
    CVector2 m_vPos;
    double m_dAngle = 0;
    int m_nColor = 0;
    int m_nType = 0;
    CPoint m_ptPos; ///< cached device point of m_vPos (see UpdateDevicePoints)
    std::string m_strScriptBorder;
    std::string m_strScriptBoundary;
    std::string m_strScriptCoef;
    std::string m_strScriptPrelude;

protected:
    /// The base handle test: the 7 x 7 square around each handle.
    int HitTestHandles(CPoint point) const;
    /// The device point of m_vPos as UpdateDevicePoints caches it: from the view's mapping, or
    /// the cached m_ptPos without a view.
    CPoint DevicePosition() const;
    /// Is the world point strictly inside the Workbench?
    bool IsStrictlyInsideWorkbench(CVector2 v) const;
};

/// Normalises an angle into [0, two pi) as CWaveObj::NormalizeAngle does.
double NormalizedAngle(double angle);
