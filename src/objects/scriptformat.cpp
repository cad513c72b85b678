/*
 * Numeric limits shared by the script writers, and the one script piece every source writes alike.
 */
#include "objects/scriptformat.h"

int BorderPointCount(double ratio, int minimum) {
    // Written as a negation so that NaN, which fails every comparison, also takes the minimum.
    if (!(ratio >= minimum))
        return minimum;
    constexpr double kLargest = 2147483647.0;
    // Capping before the cast avoids converting an out-of-range double; ratio 37.9 gives 37.
    return static_cast<int>(ratio < kLargest ? ratio : kLargest);
}

bool IsSolvableWaveLength(double dWaveSpeed, double dFrequency) {
    const double waveLength = dWaveSpeed / dFrequency;
    // Example: c = 1 m/s and f = 0.5 Hz give 2 m, accepted; f = 20 Hz gives 0.05 m, refused.
    return waveLength >= kShortestSourceWave && waveLength <= kLongestSourceWave;
}

std::string SourceCoefScript(double dFrequency, double dAmplitude, double dPhase,
                             double dWaveSpeed) {
    // The phase enters with a minus sign in both places.
    return FormatScript("k:=%f;\n\tf=%f*(cos(%f)+I*sin(%f));\n\t",
                        dFrequency * 2 * kw::kCompatiblePi / dWaveSpeed, dAmplitude, -dPhase,
                        -dPhase);
}
