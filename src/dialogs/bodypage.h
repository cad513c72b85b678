#pragma once
// What the pages of the two refracting bodies share: the substance combo and the refractive
// index it fills in.

#include "dialogs/generalpage.h"

/// Control ids of the body pages.
enum BodyControl {
    kCtlSubstance = 1006,
    kCtlShape = 1007,
    kCtlRefraction = 1010,
    kCtlBodyHeight = 1025,
    kCtlBodyWidth = 1037,
    kCtlRadius = 1038,
};

/// Base of the polygon and circle pages.
class BodyPage : public GeneralPage {
public:
    /// Keeps the body's substance (object: not owned; it must outlive the page).
    BodyPage(CWaveObj& object, int substance);

    /// The Refraction text becomes the refractive index of the chosen substance.
    void ApplySubstance() override;

    int m_nSubstance = 0;

protected:
    /// Adds the substance combo and the Refraction edit.
    void AddSubstanceControls(double refraction);
    /// The Refraction text as a plain number.
    double Refraction() const { return Value(kCtlRefraction); }
    /// The refraction check that ends both pages' checks.
    void CheckRefraction();
};

/// A copy of body made through the archive, attached to view; null if it cannot be copied.
std::unique_ptr<CWaveObj> CopyThroughArchive(const CWaveObj& body, CViewCore& view);
