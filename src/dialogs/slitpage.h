#pragma once
// The General page of a slit barrier.

#include "dialogs/generalpage.h"

class CWaveSlit;

/// Control ids of the slit page.
enum SlitControl {
    kCtlTexture = 1004,
    kCtlSlitLength = 1017,
    kCtlSlitCount = 1028,
    kCtlSlitWidth = 1029,
    kCtlSlitDistance = 1031,
};

/// Texture, number, width and spacing of the openings, mid-point, length and orientation.
class CSlitPropertyPage : public GeneralPage {
public:
    /// Builds the texts from slit (not owned; it must outlive the page).
    explicit CSlitPropertyPage(CWaveSlit& slit);

    std::string GetTitle() const override { return "Slit Properties"; }
    /// The distance between openings takes input only when there is more than one opening.
    bool IsEditEnabled(int id) const override;
    /// The geometry through the slit's setter; after it accepts, the common values and the
    /// texture. A refusal shows "Invalid slit parameter!" and stores nothing.
    bool StoreValues(MessageSink& messages) override;

    int m_nTexture = 0;

protected:
    void PageChecks() override;
    /// "Centre to centre:" under Distance: the spacing d of d sin(theta) = m lambda, the slit
    /// width plus the wall between two openings (empty for one opening).
    void UpdateInfos() override;
    std::unique_ptr<CWaveObj> MakePreviewObject(CViewCore& view) const override;
    /// The barrier's length spans half the preview's height.
    double PreviewFitFactor(const CViewCore& view, CSize size) const override;

private:
    int SlitCount() const { return ParseCount(GetText(kCtlSlitCount)); }
};
