#pragma once
// The detectors' side of the Measure panel, the same for observers and screens: the detector
// owns its panel, makes it on the first Plot through the view's panel factory, and passes the
// steps of a run on to it.

#include "model/viewcore.h"
#include "model/waveobj.h"

#include <memory>

/// A detector object on top of Base (CWaveObj for the observer, CWaveLine for the screen),
/// with the Measure panel it owns. A detector that does more in a hook calls this one's too.
template <class Base> class CWaveDetector : public Base {
public:
    using Base::Base;

    /// Destroys the Measure panel with the detector.
    ~CWaveDetector() override {
        // reset() forgets the panel before destroying it, so a panel that reports its closing
        // while it is destroyed finds no panel to destroy a second time.
        m_pMeasureWnd.reset();
    }

    /// Clears the panel at the start of a run; no script text.
    kw::Result<void> PrepareScript(ScriptContext& context) override {
        if (m_pMeasureWnd)
            m_pMeasureWnd->Reset();
        return {};
    }
    /// The panel hides its time cursor; the script pieces are emptied.
    void ResetRun() override {
        if (m_pMeasureWnd)
            m_pMeasureWnd->HideCursor();
        Base::ResetRun();
    }
    /// The panel shows its time cursor.
    void OnRunPaused() override {
        if (m_pMeasureWnd)
            m_pMeasureWnd->ShowCursor();
    }
    /// The panel hides its time cursor.
    void OnRunResumed() override {
        if (m_pMeasureWnd)
            m_pMeasureWnd->HideCursor();
    }
    /// A valid detector's panel records the field at time t (seconds).
    void AdvanceTime(double t) override {
        if (this->m_bValid && m_pMeasureWnd)
            m_pMeasureWnd->AddSample(t);
    }
    /// A valid detector's panel shows the new field at time t.
    void RefreshForField(double t) override {
        if (this->m_bValid && m_pMeasureWnd)
            m_pMeasureWnd->RefreshForField(t);
    }
    /// Shows the Measure panel, making it first through the view's panel factory.
    void OpenMeasureWindow() override {
        if (!m_pMeasureWnd && this->m_pView && this->m_pView->m_panelFactory)
            m_pMeasureWnd = this->m_pView->m_panelFactory(*this);
        if (m_pMeasureWnd)
            m_pMeasureWnd->Show(true);
    }
    /// The panel is going away: the detector destroys and forgets it. A panel that calls this
    /// must not touch itself afterwards.
    void MeasureWindowClosed() override { m_pMeasureWnd.reset(); }
    /// Shows or hides the panel, if there is one.
    void ShowMeasureWindow(bool bShow) override {
        if (m_pMeasureWnd)
            m_pMeasureWnd->Show(bShow);
    }

    std::unique_ptr<MeasurePanel> m_pMeasureWnd; ///< the Measure panel, or null
};
