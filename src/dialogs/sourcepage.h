#pragma once
// What the pages of the two wave sources share: the wave block, whose Frequency, Time Period
// and Wave Length are three views of one quantity coupled through the document's wave speed,
// with Amplitude, Phase and the wave colour beside them.

#include "dialogs/generalpage.h"

class RadiatingSource;

/// Control ids of the wave block.
enum SourceControl {
    kCtlFrequency = 1004,
    kCtlPeriod = 1006,
    kCtlAmplitude = 1007,
    kCtlPhase = 1008,
    kCtlWaveColor = 1018,
    kCtlWaveLength = 1052,
    kCtlTransparent = 1060, ///< held or transparent
};

/// Base of the plane and sphere pages.
class SourcePage : public GeneralPage {
public:
    /// Source colour, wave colour and the wave block from the source's frequency (hertz),
    /// amplitude (metres) and phase (radians), and whether it is held or transparent; object is
    /// the source (not owned; it must outlive the page). The wave speed is the document's (m/s).
    SourcePage(CWaveObj& object, const RadiatingSource& source);

    /// Rewrites the two texts of the wave block that were not edited from the edited one,
    /// when the edited one is a number.
    void Couple(int id) override;

    int m_nWaveColor = 1;
    /// The source's kind as its combo shows it: kHeldSource or kTransparentSource.
    int m_nTransparent = 0;
    /// The document's wave speed when the page was built (m/s); the page never changes it.
    double m_dWaveSpeed = 0.5;

protected:
    /// Adds the colour combos, the wave block and the held or transparent choice, in the order
    /// the pages show them.
    void AddWaveBlock(double frequency, double amplitude, double phase);
    /// Stores name, flags, both colours, position, amplitude, frequency, phase and the held or
    /// transparent choice into source (the edited object).
    void StoreWave(RadiatingSource& source) const;
};

/// The items of the held or transparent combo, in index order.
inline constexpr int kHeldSource = 0;
inline constexpr int kTransparentSource = 1;
