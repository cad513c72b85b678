#pragma once
// Formatting of solver-script text: printf formats ("%f" with six decimals, "%i", "%.4g") whose
// output never depends on the process locale, so a script is byte for byte the same wherever
// the program runs.

#include <string>

/// printf-style formatting into a string of exactly the needed size, always with the C
/// locale's decimal point (a GUI toolkit may switch the process to the user's locale).
[[gnu::format(printf, 1, 2)]] std::string FormatScript(const char* format, ...);
