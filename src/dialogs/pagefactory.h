#pragma once
// The General page that edits a given Workbench object.

#include "dialogs/generalpage.h"

#include <memory>

class CWaveObj;

/// The page for object (plane, sphere, slit, polygon or rectangle, circle, observer, screen),
/// built from its current values; null for a text label, which has a page of its own, and for
/// any other class.
std::unique_ptr<GeneralPage> MakeGeneralPage(CWaveObj& object);
