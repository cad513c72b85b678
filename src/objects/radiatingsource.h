#pragma once
// What the two wave sources (plane and spherical) add to a Workbench object: the wave they
// radiate (frequency, amplitude, phase, wave colour) and the frame of their share of the
// solver script.

#include "model/waveobj.h"

class CArchive;
struct ScriptContext;

/// The wave of a source object, as its property page edits it and the file keeps it, and the
/// steps of PrepareScript that every source takes alike. A source class derives from
/// CWaveObj (or CWaveLine) first and from this second, and supplies its border.
class RadiatingSource {
public:
    /// Sources are destroyed through CWaveObj; this base holds no resources of its own.
    virtual ~RadiatingSource() = default;

    double m_dFrequency = 1.0; ///< hertz
    double m_dAmplitude = 1.0; ///< 0 switches the source off for a run
    double m_dPhase = 0.0;     ///< radians
    int m_nWaveColor = 1;      ///< colour index of the wave this source produces

protected:
    /// Saves or loads frequency, amplitude, phase and wave colour, in this order.
    void SerializeWave(CArchive& ar);
    /// Frequency, amplitude and wave colour, for the solution of this source.
    SourceWave GetWave() const { return SourceWave{m_dFrequency, m_dAmplitude, m_nWaveColor}; }
    /// PrepareScript of the source object `source` (this same object): an invalid or silent
    /// (amplitude exactly 0) source adds nothing and succeeds; a wave length outside
    /// [0.2, 10] m fails with "<name>'s wave length is out of range!" and the name turned on;
    /// otherwise PrepareSourceBorder fills the border and boundary pieces, then the k and f
    /// definitions follow and the context counts one more source.
    kw::Result<void> PrepareSourceScript(CWaveObj& source, ScriptContext& context);
    /// The source's border and boundary script pieces; a failure stops the run.
    virtual kw::Result<void> PrepareSourceBorder(ScriptContext& context) = 0;
};
