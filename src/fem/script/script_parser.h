#pragma once
// Reads a solver script into its syntax tree.

#include "fem/script/script_ast.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace fem::script {

/// The memory that a script's syntax tree may take by default.
inline constexpr std::size_t kDefaultSyntaxMemoryLimit = std::size_t{256} << 20;

/// Parses a script, with or without the enclosing "{" and "}". Throws ScriptError with the
/// line and the statement on a syntax error. The nesting of parentheses and of iter blocks is
/// bounded, so hostile input cannot exhaust the stack, and the tree's estimated size is
/// bounded by memoryLimit bytes (ScriptError beyond it).
Script ParseScript(std::string_view text, std::size_t memoryLimit = kDefaultSyntaxMemoryLimit);

/// A statement's text for messages: blanks and line ends collapsed to one blank, and shortened
/// with "..." beyond 120 characters.
std::string Summarize(std::string_view text);

} // namespace fem::script
