#pragma once
// The General page of a full, half or quarter disc body.

#include "dialogs/bodypage.h"

class CWaveCircle;

/// Shape, substance, refraction, centre, radius and orientation.
class CCirclePropertyPage : public BodyPage {
public:
    /// Builds the texts from circle (not owned; it must outlive the page).
    explicit CCirclePropertyPage(CWaveCircle& circle);

    std::string GetTitle() const override { return "Circle Properties"; }
    /// The geometry and shape through the circle's setter; after it accepts, the common
    /// values, the refraction and the substance. A refusal shows "Invalid circle parameter!"
    /// and stores nothing.
    bool StoreValues(MessageSink& messages) override;

    int m_nShape = 0;

protected:
    void PageChecks() override;
    std::unique_ptr<CWaveObj> MakePreviewObject(CViewCore& view) const override;
    /// The radius spans a third of the preview's height.
    double PreviewFitFactor(const CViewCore& view, CSize size) const override;
};
