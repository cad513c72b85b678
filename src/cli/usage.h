#pragma once
// The command lines of owave in one place: each command's synopsis and help, the program's
// usage and version texts.

#include <string>

/// "usage: owave NAME SYNOPSIS\n" for a command of owave (the program's usage for another
/// name).
std::string UsageLine(const std::string& command);

/// The help of one command (synopsis, what it does and its options), for COMMAND --help.
std::string CommandHelp(const std::string& command);

/// The help of the program: the usage line, every command's synopsis and the common options.
std::string ProgramHelp();

/// "owave (Kestro Orvendale Waves) VERSION\n".
std::string VersionText();
