#pragma once
// The General page of an observer.

#include "dialogs/generalpage.h"

class CWaveObserver;

/// Control ids of the observer page.
enum ObserverControl { kCtlVelocity = 1033 };

/// Position, velocity and direction of motion of an observer.
class CObserverPropertyPage : public GeneralPage {
public:
    /// Builds the texts from observer (not owned; it must outlive the page).
    explicit CObserverPropertyPage(CWaveObserver& observer);

    std::string GetTitle() const override { return "Observer Properties"; }
    /// Position and direction, the velocity, then the common values. Never refuses.
    bool StoreValues(MessageSink& messages) override;

protected:
    void PageChecks() override;
    std::unique_ptr<CWaveObj> MakePreviewObject(CViewCore& view) const override;
    /// The distance travelled in ten seconds spans a third of the preview's height.
    double PreviewFitFactor(const CViewCore& view, CSize size) const override;
};
