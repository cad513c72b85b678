/*
 * Builds the wave block shared by radiating sources: colours, frequency, period, wave length,
 * amplitude, phase and whether returning waves pass through. Frequency, period and wave length are
 * tied by the document's wave speed c, and editing one of them rewrites the other two through
 * Couple. StoreWave copies the common values, the position and the wave values into a source.
 */
#include "dialogs/sourcepage.h"

#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "model/waveobj.h"
#include "objects/radiatingsource.h"

SourcePage::SourcePage(CWaveObj& object, const RadiatingSource& source)
    : GeneralPage(object), m_nWaveColor(source.m_nWaveColor),
      m_nTransparent(source.m_bTransparent ? kTransparentSource : kHeldSource) {
    // Only a view with a document supplies the wave speed; otherwise m_dWaveSpeed keeps its
    // initial value.
    if (object.m_pView && object.m_pView->GetDocument())
        m_dWaveSpeed = object.m_pView->GetDocument()->m_dWaveSpeed;
    // This runs after the wave speed is read, because the wave length edit starts at speed divided
    // by frequency.
    AddWaveBlock(source.m_dFrequency, source.m_dAmplitude, source.m_dPhase);
}

void SourcePage::AddWaveBlock(double frequency, double amplitude, double phase) {
    AddCombo(kCtlColor, "Source Color:", &m_nColor, PageReaction::Preview);
    AddCombo(kCtlWaveColor, "Wave Color:", &m_nWaveColor, PageReaction::Preview);
    AddValueEdit(kCtlFrequency, "Frequency:", kQuantityFrequency, frequency,
                 PageReaction::Coupling);
    // For f = 2 and c = 10 the period starts at 0.5 and the wave length at 5, before conversion to
    // display units.
    AddValueEdit(kCtlPeriod, "Time Period:", kQuantityTime, 1 / frequency, PageReaction::Coupling);
    AddValueEdit(kCtlWaveLength, "Wave Length:", kQuantityDistance, m_dWaveSpeed / frequency,
                 PageReaction::Coupling);
    AddValueEdit(kCtlAmplitude, "Amplitude:", kQuantityDistance, amplitude, PageReaction::Check);
    AddValueEdit(kCtlPhase, "Phase:", kQuantityRotation, phase, PageReaction::Check);
    AddCombo(kCtlTransparent, "Returning Waves:", &m_nTransparent, PageReaction::None,
             {"Held: the source reflects them", "Transparent: they pass through"});
}

void SourcePage::Couple(int id) {
    // A text that is not a number has nothing to say about the other two: they keep theirs
    // while the page asks for a number.
    if (!IsNumberText(id))
        return;
    std::string unit;
    const double c = m_dWaveSpeed;
    if (id == kCtlFrequency) {
        // From a frequency f: period 1/f and wave length c/f.
        const double f = Value(kCtlFrequency);
        SetText(kCtlPeriod, m_units.FormatValue(kQuantityTime, 1 / f, unit));
        SetText(kCtlWaveLength, m_units.FormatValue(kQuantityDistance, c / f, unit));
    } else if (id == kCtlPeriod) {
        // From a period t: frequency 1/t and wave length c*t; for t = 0.5 and c = 10 these are 2
        // and 5.
        const double t = Value(kCtlPeriod);
        SetText(kCtlFrequency, m_units.FormatValue(kQuantityFrequency, 1 / t, unit));
        SetText(kCtlWaveLength, m_units.FormatValue(kQuantityDistance, c * t, unit));
    } else if (id == kCtlWaveLength) {
        // From a wave length w: frequency c/w and period w/c.
        const double w = Value(kCtlWaveLength);
        SetText(kCtlFrequency, m_units.FormatValue(kQuantityFrequency, c / w, unit));
        SetText(kCtlPeriod, m_units.FormatValue(kQuantityTime, w / c, unit));
    }
}

void SourcePage::StoreWave(RadiatingSource& source) const {
    StoreCommon();
    source.m_nWaveColor = m_nWaveColor;
    m_pObject->m_vPos = Position();
    source.m_dAmplitude = Value(kCtlAmplitude);
    source.m_dFrequency = Value(kCtlFrequency);
    source.m_dPhase = Value(kCtlPhase);
    // The combo index is turned back into the flag; any index other than the transparent one
    // stores false.
    source.m_bTransparent = m_nTransparent == kTransparentSource;
}
