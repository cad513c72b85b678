#include "objects/radiatingsource.h"

#include "model/archive.h"
#include "model/scriptcontext.h"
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

void RadiatingSource::SerializeSettings(CArchive& ar, const std::string& name) {
    if (ar.ObjectSchema() < 1)
        return;
    if (ar.IsStoring()) {
        WriteExtension(ar, [&](CArchive& block) { block.WriteInt(m_bTransparent ? 1 : 0); });
        return;
    }
    ReadExtension(ar, name, [&](CArchive& block) {
        if (block.Remaining() < 4)
            return;
        const std::int32_t transparent = block.ReadInt();
        if (transparent != 0 && transparent != 1)
            throw ArchiveError("a source is held (0) or transparent (1), not " +
                               std::to_string(transparent));
        m_bTransparent = transparent == 1;
    });
}

kw::Result<void> RadiatingSource::PrepareSourceScript(CWaveObj& source, ScriptContext& context) {
    if (!source.m_bValid || m_dAmplitude == 0)
        return {};
    if (!IsSolvableWaveLength(context.m_dWaveSpeed, m_dFrequency))
        return source.Refuse(source.m_strName + "'s wave length is out of range!");
    // k and f first: a transparent source line adds the definition of its wave after them.
    source.m_strScriptCoef =
        SourceCoefScript(m_dFrequency, m_dAmplitude, m_dPhase, context.m_dWaveSpeed);
    if (const kw::Result<void> border = PrepareSourceBorder(context); !border.ok())
        return border;
    source.m_strScriptPrelude.clear();
    ++context.m_nSourceCount;
    return {};
}
