#pragma once
// The full-precision constants of the computations that no file or script depends on (the
// solver's geometry, the pictures' colours, the measured signals). The shortened pi of the
// files, the scripts and the run's time factors is kw::kCompatiblePi (model/geometry.h).

#include <numbers>

namespace kw {

inline constexpr double kFullPi = std::numbers::pi;
inline constexpr double kFullTwoPi = 2 * std::numbers::pi;

} // namespace kw
