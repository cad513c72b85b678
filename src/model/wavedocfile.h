#pragma once
// Experiment files on disk: reading with a size limit, and saving through a temporary file
// that replaces the target only once it is complete.

#include "model/wavedoc.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

/// The header string at the start of every experiment file.
inline constexpr const char* kWaveFileHeader = "Kestro Wave Workbench";
/// The only file version this program reads and writes.
inline constexpr std::int32_t kWaveFileVersion = 256;
/// Bytes of the saved window placement (eleven 4-byte integers).
inline constexpr std::int32_t kWindowPlacementBytes = 44;
/// Files larger than this are refused before they are read (64 MiB).
inline constexpr std::uintmax_t kMaxWaveFileBytes = 64u << 20;

inline constexpr const char* kWrongFormatMessage = "Wrong format file!\nCan't open file.";
inline constexpr const char* kWrongVersionMessage = "Wrong version!\nCan't open file.";

/// The message of a damaged file, naming what is wrong ("the file ends early").
std::string DamagedFileMessage(const std::string& detail);

/// Reads the file at path into doc. On failure the document is unchanged and the message for
/// the user is returned (also for files that cannot be read or are larger than 64 MiB).
std::optional<LoadError> LoadWaveDocFile(CWaveDoc& doc, const std::filesystem::path& path);

/// Saves doc to path through a temporary file in the same folder that is renamed over the
/// target, so a failed save leaves the previous file as it was. Returns the message of a
/// failure; on success the document is no longer modified.
std::optional<std::string> SaveWaveDocFile(CWaveDoc& doc, const std::filesystem::path& path);
