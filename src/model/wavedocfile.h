#pragma once
// Experiment files on disk: reading with a size limit, and saving through the safe writer, so
// that the target is replaced only once the new file is complete.

#include "base/result.h"
#include "model/wavedoc.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

/// The header string at the start of every experiment file.
inline constexpr const char* kWaveFileHeader = "Kestro Wave Workbench";
/// The only file version this program reads and writes.
inline constexpr std::int32_t kWaveFileVersion = 256;
/// The MIME type of experiment files and of Workbench objects on the clipboard. Files are
/// told by their first 22 bytes: the length byte 21 and the header string.
inline constexpr const char* kWaveMimeType = "application/x-kestro-orvendale-wave";
/// Bytes of the saved window placement (eleven 4-byte integers).
inline constexpr std::int32_t kWindowPlacementBytes = 44;
/// Files larger than this are refused before they are read (64 MiB).
inline constexpr std::uintmax_t kMaxWaveFileBytes = 64u << 20;

/// The zoom factors a file may hold: the view keeps its zoom in [0.125, 16].
inline constexpr double kMinZoom = 0.125;
inline constexpr double kMaxZoom = 16;
/// The world scales a file may hold (the view draws world scale * 5000 pixels per metre at
/// zoom 1). Every document the program makes has 0.02. Below 0.005 a Workbench spans
/// kilometres, thousands of the shortest waves; above 1 the sample step of the field, at the
/// largest zoom, comes near the micrometre resolution of the solver scripts' numbers (at 1 it
/// is 100 micrometres, written to 0.5 %), so the field would no longer be computed faithfully.
inline constexpr double kMinWorldScale = 0.005;
inline constexpr double kMaxWorldScale = 1;
/// The time steps a file may hold, seconds. A run's time is its frame number times the step.
/// The top is the Running Display dialog's 1000 s. The bottom, 1 ns, is the smallest step
/// its eleven characters hold without an exponent (0.000000001): 200,000 frames to a period
/// of the fastest wave a source can radiate (200 microseconds at 1000 m/s). It keeps every
/// division by the step finite (a denormal step makes 1 / step infinite).
inline constexpr double kMinTimeStep = 1e-9;
inline constexpr double kMaxTimeStep = 1000;
/// The most frames a step of the animation may advance. No command sets the frames per step
/// (a new document has 0, and values below 1 count as 1). A step comes at most every 100 ms,
/// so 1000 is 10,000 frames per second of watching, more than any animation shows; at that
/// pace a run's frame count, a 64-bit number, would take 29 million years to overflow.
inline constexpr int kMaxFramesPerStep = 1000;

inline constexpr const char* kWrongFormatMessage = "Wrong format file!\nCan't open file.";
inline constexpr const char* kWrongVersionMessage = "Wrong version!\nCan't open file.";

/// The message of a damaged file, naming what is wrong ("the file ends early").
std::string DamagedFileMessage(const std::string& detail);

/// Reads the file at path into doc. On failure the document is unchanged and the message for
/// the user is returned (also for files that cannot be read or are larger than 64 MiB).
kw::Result<void> LoadWaveDocFile(CWaveDoc& doc, const std::filesystem::path& path);

/// Saves doc to path through the safe writer (model/safefile.h): a failed save leaves the
/// previous file as it was; a folder, a device, a FIFO or a link to one is refused; a link to
/// a regular file is saved through. A document the loader would refuse (settings out of
/// range, more than 64 MiB) is not written. Fails with the message for the user; on success
/// the document is no longer modified.
kw::Result<void> SaveWaveDocFile(CWaveDoc& doc, const std::filesystem::path& path);
