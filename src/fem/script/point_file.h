#pragma once
// The point files of polygon(L,'file') statements: text lines "x  y", in metres.

#include "fem/script/script_host.h"

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

namespace fem::script {

/// Bounds on a point file: it comes from outside the solver.
inline constexpr std::size_t kMaxPointFileBytes = 16 * 1024 * 1024;
inline constexpr std::size_t kMaxPointFilePoints = 1'000'000;

/// The points of a point file's text; name is the file's name for messages. Every non-blank
/// line holds two finite numbers. Throws ScriptError naming the file and the line otherwise,
/// or when there are fewer than 2 or more than kMaxPointFilePoints points.
std::vector<Point> ParsePointFile(std::string_view text, std::string_view name);

/// Reads and parses the file name inside folder. The name must be relative and stay inside
/// the folder (no ".."), no part of it may be a symbolic link, and the file must be a regular
/// file of at most kMaxPointFileBytes. Messages never quote the file's contents.
std::vector<Point> ReadPointFile(const std::filesystem::path& folder, std::string_view name);

} // namespace fem::script
