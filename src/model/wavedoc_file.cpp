// The experiment record of the file: header, version, window placement, the document's
// settings and the object list.
//
// A picture scale that is not automatic is saved as a record of its own after the settings,
// announced by kPictureScaleFollows in the display mode's integer, as the colour display modes
// were added to that integer before it: a file without one keeps the classic bytes, and a
// reader that does not know the record refuses the file at the display mode ("the setting
// m_nDisplayMode is out of range") instead of misreading it.
#include "model/wavedoc.h"

#include "model/wavedocfile.h"

#include <cmath>
#include <string>
#include <utility>

namespace {

/// The flag in the saved display mode that says a picture scale record follows the settings.
constexpr std::int32_t kPictureScaleFollows = 0x100;

/// The saved settings of a document, in file order.
struct SavedSettings {
    std::optional<WindowPlacement> wp;
    CSize sizeWorkbench;
    double zoom = 0;
    double worldScale = 0;
    CUnitSystem units;
    double timeStep = 0;
    int accuracy = 0;
    int reserved = 0;
    int framesPerStep = 0;
    double waveSpeed = 0;
    int displayMode = 0;
    double phaseLevel = 0;
    int contourNumber = 0;
    int nextCircle = 0;
    int nextPolygon = 0;
    int nextRect = 0;
    int nextPlane = 0;
    int nextSphere = 0;
    int nextSlit = 0;
    int nextScreen = 0;
    int nextObserver = 0;
    PictureScale pictureScale;
};

SavedSettings SettingsOf(const CWaveDoc& doc) {
    return {doc.m_wp,
            doc.m_sizeWorkbench,
            doc.SavedZoom(),
            doc.m_dWorldScale,
            doc.m_units,
            doc.m_dTimeStep,
            doc.m_nAccuracy,
            doc.m_nReserved,
            doc.m_nFramesPerStep,
            doc.m_dWaveSpeed,
            doc.m_nDisplayMode,
            doc.m_dPhaseLevel,
            doc.m_nContourNumber,
            doc.m_nNextCircle,
            doc.m_nNextPolygon,
            doc.m_nNextRect,
            doc.m_nNextPlane,
            doc.m_nNextSphere,
            doc.m_nNextSlit,
            doc.m_nNextScreen,
            doc.m_nNextObserver,
            doc.m_pictureScale};
}

void ApplySettings(CWaveDoc& doc, const SavedSettings& s) {
    doc.m_wp = s.wp;
    doc.m_sizeWorkbench = s.sizeWorkbench;
    doc.m_dZoom = s.zoom;
    doc.m_storedZoom.reset();
    doc.m_dWorldScale = s.worldScale;
    doc.m_units = s.units;
    doc.m_dTimeStep = s.timeStep;
    doc.m_nAccuracy = s.accuracy;
    doc.m_nReserved = s.reserved;
    doc.m_nFramesPerStep = s.framesPerStep;
    doc.m_dWaveSpeed = s.waveSpeed;
    doc.m_nDisplayMode = s.displayMode;
    doc.m_dPhaseLevel = s.phaseLevel;
    doc.m_nContourNumber = s.contourNumber;
    doc.m_nNextCircle = s.nextCircle;
    doc.m_nNextPolygon = s.nextPolygon;
    doc.m_nNextRect = s.nextRect;
    doc.m_nNextPlane = s.nextPlane;
    doc.m_nNextSphere = s.nextSphere;
    doc.m_nNextSlit = s.nextSlit;
    doc.m_nNextScreen = s.nextScreen;
    doc.m_nNextObserver = s.nextObserver;
    doc.m_pictureScale = s.pictureScale;
}

void WriteSettings(CArchive& ar, const SavedSettings& s) {
    if (s.wp) {
        ar.WriteInt(kWindowPlacementBytes);
        for (std::int32_t v : *s.wp)
            ar.WriteInt(v);
    } else {
        ar.WriteInt(0);
    }
    ar.WriteInt(s.sizeWorkbench.cx);
    ar.WriteInt(s.sizeWorkbench.cy);
    ar.WriteDouble(s.zoom);
    ar.WriteDouble(s.worldScale);
    ar.WriteDouble(s.units.m_dScale);
    ar.WriteInt(s.units.m_nSystem);
    for (int unit : s.units.m_nUnit)
        ar.WriteInt(unit);
    ar.WriteDouble(s.timeStep);
    ar.WriteInt(s.accuracy);
    ar.WriteInt(s.reserved);
    ar.WriteInt(s.framesPerStep);
    ar.WriteDouble(s.waveSpeed);
    const bool scale = !s.pictureScale.IsAutomatic();
    ar.WriteInt(s.displayMode | (scale ? kPictureScaleFollows : 0));
    ar.WriteDouble(s.phaseLevel);
    ar.WriteInt(s.contourNumber);
    ar.WriteInt(0); // reserved
    for (int n : {s.nextCircle, s.nextPolygon, s.nextRect, s.nextPlane, s.nextSphere, s.nextSlit,
                  s.nextScreen, s.nextObserver})
        ar.WriteInt(n);
    if (scale) {
        ar.WriteInt(static_cast<std::int32_t>(s.pictureScale.kind));
        ar.WriteDouble(s.pictureScale.value);
        ar.WriteDouble(s.pictureScale.regionMin.x);
        ar.WriteDouble(s.pictureScale.regionMin.y);
        ar.WriteDouble(s.pictureScale.regionMax.x);
        ar.WriteDouble(s.pictureScale.regionMax.y);
    }
}

// The window placement block. Its length L is 0 (none) or the 44 bytes of the structure. A
// longer block comes from a larger structure: its first 44 bytes are the placement and the
// rest is skipped. Any other length cannot come from a saved window and makes the file
// damaged.
std::optional<WindowPlacement> ReadPlacement(CArchive& ar) {
    const std::int32_t length = ar.ReadInt();
    if (length == 0)
        return std::nullopt;
    if (length < kWindowPlacementBytes) {
        throw ArchiveError("the window placement has the length " + std::to_string(length));
    }
    ar.RequireRemaining(static_cast<std::uint32_t>(length), 1);
    WindowPlacement wp{};
    for (auto& v : wp)
        v = ar.ReadInt();
    std::vector<std::uint8_t> skipped(static_cast<std::size_t>(length - kWindowPlacementBytes));
    ar.ReadBytes(skipped);
    return wp;
}

void RequireSetting(bool ok, const char* what) {
    if (!ok)
        throw ArchiveError(std::string("the setting ") + what + " is out of range");
}

// Settings the program can never have produced, and which would break the views and the
// unit conversions, make the file damaged.
void CheckSettings(const SavedSettings& s) {
    RequireSetting(s.sizeWorkbench.cx >= 1 && s.sizeWorkbench.cx <= 4000 &&
                       s.sizeWorkbench.cy >= 1 && s.sizeWorkbench.cy <= 3000,
                   "m_sizeWorkbench");
    RequireSetting(s.zoom >= kMinZoom && s.zoom <= kMaxZoom, "m_dZoom");
    RequireSetting(s.worldScale >= kMinWorldScale && s.worldScale <= kMaxWorldScale,
                   "m_dWorldScale");
    RequireSetting(std::isfinite(s.units.m_dScale) && s.units.m_dScale >= 0 &&
                       s.units.m_dScale <= 1e100,
                   "m_units.m_dScale");
    RequireSetting(s.units.m_nSystem >= 0 && s.units.m_nSystem <= 2, "m_units.m_nSystem");
    // Distance has four units, frequency and time three, rotation two.
    constexpr int kUnitCounts[4] = {4, 3, 3, 2};
    for (int q = 0; q < 4; ++q) {
        RequireSetting(s.units.m_nUnit[q] >= 0 && s.units.m_nUnit[q] < kUnitCounts[q],
                       "m_units.m_nUnit");
    }
    // The run counts frames and divides by the time step: a step of 0 or below makes time
    // stand still or run backwards, a denormal one overflows every division by it.
    RequireSetting(s.timeStep >= kMinTimeStep && s.timeStep <= kMaxTimeStep, "m_dTimeStep");
    RequireSetting(s.accuracy >= 1 && s.accuracy <= 3, "m_nAccuracy");
    RequireSetting(s.framesPerStep <= kMaxFramesPerStep, "m_nFramesPerStep");
    RequireSetting(std::isfinite(s.waveSpeed), "m_dWaveSpeed");
    // Modes 3 to 5 are the colour pictures (Colour, Intensity, Phase).
    RequireSetting(s.displayMode >= 0 && s.displayMode <= 5, "m_nDisplayMode");
    RequireSetting(std::isfinite(s.phaseLevel), "m_dPhaseLevel");
    RequireSetting(s.contourNumber >= 1 && s.contourNumber <= 50, "m_nContourNumber");
}

SavedSettings ReadSettings(CArchive& ar) {
    SavedSettings s;
    s.wp = ReadPlacement(ar);
    s.sizeWorkbench.cx = ar.ReadInt();
    s.sizeWorkbench.cy = ar.ReadInt();
    s.zoom = ar.ReadDouble();
    s.worldScale = ar.ReadDouble();
    s.units.m_dScale = ar.ReadDouble();
    s.units.m_nSystem = ar.ReadInt();
    for (int& unit : s.units.m_nUnit)
        unit = ar.ReadInt();
    s.timeStep = ar.ReadDouble();
    s.accuracy = ar.ReadInt();
    s.reserved = ar.ReadInt();
    s.framesPerStep = ar.ReadInt();
    s.waveSpeed = ar.ReadDouble();
    s.displayMode = ar.ReadInt();
    // The flag alone above the mode's byte; any other value is left for the mode's check.
    const bool scale = (s.displayMode & ~0xFF) == kPictureScaleFollows;
    if (scale)
        s.displayMode &= 0xFF;
    s.phaseLevel = ar.ReadDouble();
    s.contourNumber = ar.ReadInt();
    ar.ReadInt(); // reserved, ignored
    for (int* n : {&s.nextCircle, &s.nextPolygon, &s.nextRect, &s.nextPlane, &s.nextSphere,
                   &s.nextSlit, &s.nextScreen, &s.nextObserver})
        *n = ar.ReadInt();
    if (scale) {
        const std::int32_t kind = ar.ReadInt();
        RequireSetting(kind == static_cast<std::int32_t>(PictureScale::Kind::Fixed) ||
                           kind == static_cast<std::int32_t>(PictureScale::Kind::Region),
                       "m_pictureScale");
        s.pictureScale.kind = static_cast<PictureScale::Kind>(kind);
        s.pictureScale.value = ar.ReadDouble();
        s.pictureScale.regionMin.x = ar.ReadDouble();
        s.pictureScale.regionMin.y = ar.ReadDouble();
        s.pictureScale.regionMax.x = ar.ReadDouble();
        s.pictureScale.regionMax.y = ar.ReadDouble();
        RequireSetting(s.pictureScale.IsValid(), "m_pictureScale");
    }
    CheckSettings(s);
    return s;
}

} // namespace

std::string DamagedFileMessage(const std::string& detail) {
    return "Damaged file: " + detail + ".\nCan't open file.";
}

kw::Result<void> CWaveDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteString(kWaveFileHeader);
        ar.WriteInt(kWaveFileVersion);
        WriteSettings(ar, SettingsOf(*this));
        m_pObjects->Serialize(ar);
        return {};
    }

    // Anything that does not even hold the header string is not an experiment file.
    std::string header;
    try {
        header = ar.ReadString();
    } catch (const ArchiveError&) {
        return kw::Fail(kWrongFormatMessage);
    }
    if (header != kWaveFileHeader)
        return kw::Fail(kWrongFormatMessage);
    if (ar.ReadInt() != kWaveFileVersion)
        return kw::Fail(kWrongVersionMessage);

    // Everything is read into temporaries; the document changes only when all of it is good.
    const SavedSettings settings = ReadSettings(ar);
    auto objects = std::make_unique<CWaveObList>();
    objects->Serialize(ar);
    if (ar.Remaining() != 0) {
        throw ArchiveError(std::to_string(ar.Remaining()) +
                           " unexpected bytes follow the last object");
    }

    ApplySettings(*this, settings);
    m_sizePrint = m_sizeWorkbench;
    m_pObjects = std::move(objects);
    // The snapshot belongs to the replaced content; undoing into it would bring that back.
    m_pUndoObjects.reset();
    m_pObjects->SetSelectedAll(false);
    m_pObjects->SetView(m_pView);
    return {};
}

std::vector<std::uint8_t> CWaveDoc::SaveToBytes() {
    std::vector<std::uint8_t> bytes;
    CArchive ar(bytes);
    // Storing cannot fail.
    (void)Serialize(ar);
    return bytes;
}

kw::Result<void> CWaveDoc::LoadFromBytes(std::span<const std::uint8_t> bytes) {
    CArchive ar(bytes, m_factory);
    try {
        if (kw::Result<void> loaded = Serialize(ar); !loaded.ok())
            return loaded;
    } catch (const ArchiveError& e) {
        return kw::Fail(DamagedFileMessage(e.what()));
    }
    SetModifiedFlag(false);
    return {};
}
