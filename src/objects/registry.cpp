/*
 * Maps each saved class name to a default-constructed object of that class, and hands the mapping
 * out as the ObjectFactory that archives load through. Names must match exactly; an unknown name
 * yields null for the caller to handle.
 */
#include "objects/registry.h"

#include "objects/wavecircle.h"
#include "objects/waveobserver.h"
#include "objects/waveplane.h"
#include "objects/wavepolygon.h"
#include "objects/wavescreen.h"
#include "objects/waveslit.h"
#include "objects/wavesphere.h"
#include "objects/wavetext.h"

// The comparison is exact and case-sensitive, and the names here must stay in step with
// kWaveObjectClassNames so every listed name can be loaded.
std::unique_ptr<CWaveObj> CreateWaveObject(std::string_view className) {
    if (className == "CWavePlane")
        return std::make_unique<CWavePlane>();
    if (className == "CWaveSphere")
        return std::make_unique<CWaveSphere>();
    if (className == "CWaveSlit")
        return std::make_unique<CWaveSlit>();
    if (className == "CWavePolygon")
        return std::make_unique<CWavePolygon>();
    if (className == "CWaveCircle")
        return std::make_unique<CWaveCircle>();
    if (className == "CWaveObserver")
        return std::make_unique<CWaveObserver>();
    if (className == "CWaveScreen")
        return std::make_unique<CWaveScreen>();
    if (className == "CWaveText")
        return std::make_unique<CWaveText>();
    return nullptr;
}

ObjectFactory WaveObjectFactory() {
    // A plain function converts to ObjectFactory, so the factory carries no state.
    return CreateWaveObject;
}
