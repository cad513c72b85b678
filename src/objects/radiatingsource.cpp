#include "objects/radiatingsource.h"

#include "field/experiment.h"
#include "model/archive.h"
#include "model/viewcore.h"
#include "objects/scriptformat.h"

void RadiatingSource::SerializeWave(CArchive& ar) {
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

bool RadiatingSource::PrepareSourceScript(CWaveObj& source, CWaveExperiment& exp) {
    if (!source.m_bValid || m_dAmplitude == 0)
        return true;
    if (!IsSolvableWaveLength(exp.m_dWaveSpeed, m_dFrequency)) {
        if (source.m_pView)
            source.m_pView->ShowMessage(source.m_strName + "'s wave length is out of range!");
        source.m_bShowName = true;
        return false;
    }
    if (!PrepareSourceBorder(exp))
        return false;
    source.m_strScriptCoef =
        SourceCoefScript(m_dFrequency, m_dAmplitude, m_dPhase, exp.m_dWaveSpeed);
    source.m_strScriptPrelude.clear();
    ++exp.m_nSourceCount;
    return true;
}
