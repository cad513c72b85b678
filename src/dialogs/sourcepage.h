#pragma once
// What the pages of the two wave sources share: the wave block, whose Frequency, Time Period
// and Wave Length are three views of one quantity coupled through the document's wave speed,
// with Amplitude, Phase and the wave colour beside them.

#include "dialogs/generalpage.h"

/// Control ids of the wave block.
enum SourceControl {
    kCtlFrequency = 1004,
    kCtlPeriod = 1006,
    kCtlAmplitude = 1007,
    kCtlPhase = 1008,
    kCtlWaveColor = 1018,
    kCtlWaveLength = 1052,
};

/// Base of the plane and sphere pages.
class SourcePage : public GeneralPage {
public:
    /// Source colour, wave colour and the wave block from the object's frequency (hertz),
    /// amplitude (metres) and phase (radians); the wave speed is the document's (m/s).
    SourcePage(CWaveObj& object, double frequency, double amplitude, double phase, int waveColor);

    /// Rewrites the two texts of the wave block that were not edited from the edited one,
    /// when the edited one is a number.
    void Couple(int id) override;

    int m_nWaveColor = 1;
    /// The document's wave speed when the page was built (m/s); the page never changes it.
    double m_dWaveSpeed = 0.5;

protected:
    /// Adds the colour combos and the wave block, in the order the pages show them.
    void AddWaveBlock(double frequency, double amplitude, double phase);
    /// Stores name, flags, both colours, position, amplitude, frequency and phase into the
    /// source whose wave fields are given.
    void StoreWave(double& frequency, double& amplitude, double& phase, int& waveColor) const;
};
