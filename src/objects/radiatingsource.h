#pragma once
// What the two wave sources (plane and spherical) add to a Workbench object: the wave they
// radiate (frequency, amplitude, phase, wave colour) and the frame of their share of the
// solver script.

#include "model/waveobj.h"

#include <cstdint>
#include <string>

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
    /// false: held, the source holds the field at its own value on its border, which mirrors
    /// every wave that comes back to it. true: transparent, the plane sends its wave out to its
    /// wave side and the point is a source term of the equation, and waves that come back pass
    /// through them.
    bool m_bTransparent = false;

protected:
    /// Saves or loads frequency, amplitude, phase and wave colour, in this order.
    void SerializeWave(CArchive& ar);
    /// The settings beyond the specified record, in its extension block when the record has
    /// schema 1 (see SourceSchema): whether the source is transparent (int, 0 or 1). name names
    /// the source in the message of a file from a newer version.
    void SerializeSettings(CArchive& ar, const std::string& name);
    /// The schema the source's record needs: 1 while a setting differs from the specified
    /// source's (a transparent source), else 0, so such files keep their classic bytes.
    std::uint16_t SourceSchema() const { return m_bTransparent ? 1 : 0; }
    /// Frequency, amplitude and wave colour, for the solution of this source.
    SourceWave GetWave() const { return SourceWave{m_dFrequency, m_dAmplitude, m_nWaveColor}; }
    /// PrepareScript of the source object `source` (this same object): an invalid or silent
    /// (amplitude exactly 0) source adds nothing and succeeds; a wave length outside
    /// [0.2, 10] m fails with "<name>'s wave length is out of range!" and the name turned on;
    /// otherwise the k and f definitions become the coefficient piece, PrepareSourceBorder fills
    /// the border and boundary pieces, and the context counts one more source.
    kw::Result<void> PrepareSourceScript(CWaveObj& source, ScriptContext& context);
    /// The source's border and boundary script pieces (a transparent source line appends the
    /// definition of its wave w to the coefficient piece); a failure stops the run.
    virtual kw::Result<void> PrepareSourceBorder(ScriptContext& context) = 0;
};
