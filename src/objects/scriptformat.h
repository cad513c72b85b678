#pragma once
// Formatting of solver-script text and solver input files: printf formats ("%f" with six
// decimals, "%i", "%.4g") whose output never depends on the process locale, so the script is
// byte for byte the same wherever the program runs.

#include "model/geometry.h"
#include "model/scripttext.h"

#include <string>

/// The point count of a border piece: ratio truncated to an integer, but minimum when ratio
/// is below it (or not a number); capped so that an absurd ratio cannot overflow.
int BorderPointCount(double ratio, int minimum);

/// The wave lengths a source may have, metres.
inline constexpr double kShortestSourceWave = 0.2;
inline constexpr double kLongestSourceWave = 10.0;

/// Can a source of this frequency be solved at wave speed c (m/s)? Its wave length c / f must
/// lie in [kShortestSourceWave, kLongestSourceWave]; a wave length that is not a number is
/// refused as well.
bool IsSolvableWaveLength(double dWaveSpeed, double dFrequency);

/// A source's definitions of the wave number k = 2 pi f / c and the source value
/// f = A (cos(-phase) + i sin(-phase)), as the script's coefficient piece.
std::string SourceCoefScript(double dFrequency, double dAmplitude, double dPhase,
                             double dWaveSpeed);
