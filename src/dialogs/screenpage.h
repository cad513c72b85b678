#pragma once
// The General page of a screen.

#include "dialogs/generalpage.h"

class CWaveScreen;

/// Control ids of the screen page.
enum ScreenControl { kCtlScreenLength = 1017 };

/// Mid-point, length and orientation of a screen.
class CScreenPropertyPage : public GeneralPage {
public:
    /// Builds the texts from screen (not owned; it must outlive the page).
    explicit CScreenPropertyPage(CWaveScreen& screen);

    std::string GetTitle() const override { return "Screen Properties"; }
    /// The geometry through the screen's setter; after it accepts, the common values. A
    /// refusal shows "Invalid screen parameter!" and stores nothing.
    bool StoreValues(MessageSink& messages) override;

protected:
    void PageChecks() override;
    std::unique_ptr<CWaveObj> MakePreviewObject(CViewCore& view) const override;
    /// The screen's length spans half the preview's height.
    double PreviewFitFactor(const CViewCore& view, CSize size) const override;
};
