/*
 * Saves a source's wave fields and writes its coefficient script, leaving the border to the
 * derived class through PrepareSourceBorder. PrepareSourceScript checks validity, amplitude and
 * wave length before asking for the border, so a failure at any step leaves the coefficient
 * unwritten.
 */
#include "objects/radiatingsource.h"

#include "model/archive.h"
#include "model/scriptcontext.h"
#include "objects/scriptformat.h"

void RadiatingSource::SerializeWave(CArchive& ar) {
    // Loading must read in the same order as storing writes.
    if (ar.IsStoring()) {
        ar.WriteDouble(m_dFrequency);
        ar.WriteDouble(m_dAmplitude);
        ar.WriteDouble(m_dPhase);
        ar.WriteInt(m_nWaveColor);
    } else {
        m_dFrequency = ar.ReadDouble();
        m_dAmplitude = ar.ReadDouble();
        m_dPhase = ar.ReadDouble();
        m_nWaveColor = ar.ReadInt();
    }
}

kw::Result<void> RadiatingSource::PrepareSourceScript(CWaveObj& source, ScriptContext& context) {
    // The test is exact: any nonzero amplitude, however small, still radiates.
    if (!source.m_bValid || m_dAmplitude == 0)
        return {};
    if (!IsSolvableWaveLength(context.m_dWaveSpeed, m_dFrequency))
        return source.Refuse(source.m_strName + "'s wave length is out of range!");
    if (const kw::Result<void> border = PrepareSourceBorder(context); !border.ok())
        return border;
    source.m_strScriptCoef =
        SourceCoefScript(m_dFrequency, m_dAmplitude, m_dPhase, context.m_dWaveSpeed);
    // A source needs no prelude; clearing drops one left from an earlier preparation.
    source.m_strScriptPrelude.clear();
    // Counted only after the border succeeded, so a failed source is not counted.
    ++context.m_nSourceCount;
    return {};
}
