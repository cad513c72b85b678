#pragma once
// The knobs of a solve that tests and benchmarks turn; the defaults are what the program uses.

#include <functional>

namespace fem {

struct LinearSystem;

/// Knobs for tests and benchmarks; the defaults are what the product uses.
struct FemTuning {
    double sizeFactor = 1;            ///< multiplies every element size (below 1 refines)
    double elementsPerWavelength = 0; ///< 0: chosen from the accuracy level
    bool absorbingLayer = true;       ///< false: first-order condition on the outer border
    /// Called with the assembled system just before it is solved (to compare solvers on it).
    std::function<void(const LinearSystem&)> inspectSystem;
};

} // namespace fem
