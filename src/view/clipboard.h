#pragma once
// Workbench objects on the clipboard: the selected objects written as an object list in the
// encoding of the experiment file (the list part only, without the file header), under the
// MIME type of experiment files.

#include "base/result.h"
#include "model/archive.h"
#include "model/wavedocfile.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CWaveObList;

/// The name under which earlier versions put Workbench objects on the clipboard; still read,
/// and still written beside kWaveMimeType so that they can paste what this one copies.
inline constexpr const char* kOldWaveMimeType = "application/x-kestro-wave";

/// The message shown when the clipboard holds our type but the bytes cannot be read.
inline constexpr const char* kDamagedClipboardMessage = QT_TRANSLATE_NOOP(
    "CWaveView", "The Clipboard holds damaged Workbench objects.\nNothing was pasted.");

/// The selected objects of list, in list order, as an object list in the archive encoding;
/// each keeps its fields, its name and its selected flag. Throws ArchiveError when an object
/// cannot be written.
std::vector<std::uint8_t> EncodeSelectedObjects(const CWaveObList& list,
                                                const ObjectFactory& factory);

/// Reads an object list written by EncodeSelectedObjects with the checks of the file loader
/// (size limit, counts, classes, type codes, no bytes after the last object). Returns the
/// objects (owned by the caller, without a view), or a failure describing the damage.
kw::Result<std::unique_ptr<CWaveObList>> DecodeObjects(std::span<const std::uint8_t> bytes,
                                                       const ObjectFactory& factory);

/// Replaces the system clipboard's contents by bytes under kWaveMimeType (and
/// kOldWaveMimeType).
void PutObjectsOnClipboard(const std::vector<std::uint8_t>& bytes);
/// Does the system clipboard hold data under kWaveMimeType or kOldWaveMimeType?
bool ClipboardHoldsObjects();
/// The bytes under kWaveMimeType on the system clipboard, else those under kOldWaveMimeType
/// (empty when there are none).
QByteArray ClipboardObjectBytes();
