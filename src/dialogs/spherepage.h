#pragma once
// The General page of a spherical wave source.

#include "dialogs/sourcepage.h"

class CWaveSphere;

/// Control ids of the sphere page beyond the wave block.
enum SphereControl { kCtlStartAngle = 1023, kCtlEndAngle = 1024 };

/// The sphere's wave block, position and the sector between a start and an end angle.
class CSpherePropertyPage : public SourcePage {
public:
    /// Builds the texts from sphere (not owned; it must outlive the page).
    explicit CSpherePropertyPage(CWaveSphere& sphere);

    std::string GetTitle() const override { return "Spherical Wave Properties"; }
    /// Stores the common values and the wave, then the sector. Never refuses.
    bool StoreValues(MessageSink& messages) override;

protected:
    void PageChecks() override;
    std::unique_ptr<CWaveObj> MakePreviewObject(CViewCore& view) const override;
    /// 0.6 metres span a third of the preview's height.
    double PreviewFitFactor(const CViewCore& view, CSize size) const override;
};
