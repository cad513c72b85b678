#pragma once
// The General page of a plane wave source.

#include "dialogs/sourcepage.h"

class CWavePlane;

/// Control ids of the plane page beyond the wave block.
enum PlaneControl { kCtlLength = 1017 };

/// The plane's wave block, mid-point, length and orientation.
class CPlanePropertyPage : public SourcePage {
public:
    /// Builds the texts from plane (not owned; it must outlive the page).
    explicit CPlanePropertyPage(CWavePlane& plane);

    std::string GetTitle() const override { return "Plane Wave Properties"; }
    /// Stores the common values and the wave, then orientation and length about the new
    /// mid-point. Nothing is stored for a negative length.
    bool StoreValues(MessageSink& messages) override;

protected:
    void PageChecks() override;
    std::unique_ptr<CWaveObj> MakePreviewObject(CViewCore& view) const override;
    /// The plane's length spans half the preview's height.
    double PreviewFitFactor(const CViewCore& view, CSize size) const override;
};
