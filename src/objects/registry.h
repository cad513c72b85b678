#pragma once
// The saved class names of the Workbench objects and the factory that makes an empty object
// of each, as loading the experiment file and the clipboard needs.

#include "model/archive.h"
#include "model/waveobj.h"

#include <array>
#include <memory>
#include <string_view>

/// The class names an experiment file may carry, in the order of the type codes' groups.
inline constexpr std::array<std::string_view, 8> kWaveObjectClassNames = {
    "CWavePlane",  "CWaveSphere",   "CWaveSlit",   "CWavePolygon",
    "CWaveCircle", "CWaveObserver", "CWaveScreen", "CWaveText"};

/// A default-constructed object of a saved class name; null for any other name. The caller
/// owns the object.
std::unique_ptr<CWaveObj> CreateWaveObject(std::string_view className);

/// CreateWaveObject as the factory that documents, lists and archives load through.
ObjectFactory WaveObjectFactory();
