#pragma once
// The boundary curves and coefficient functions the engine's tests build their problems from.

#include "fem/script/script_host.h"

#include <algorithm>
#include <string>
#include <utility>

namespace fem::testing {

/// The straight border statement from a to b with count points.
inline BoundaryCurve Line(int label, Point a, Point b, int count = 5) {
    BoundaryCurve curve;
    curve.label = label;
    curve.curve = [a, b](double t) { return Point{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; };
    for (int i = 0; i < count; ++i)
        curve.points.push_back(curve.curve(static_cast<double>(i) / (count - 1)));
    curve.statement = "border(" + std::to_string(label) + ",...)";
    return curve;
}

/// The same value at every point.
inline FieldFunction Constant(Complex value) {
    return [value](std::span<const Point>, std::span<Complex> out) {
        std::fill(out.begin(), out.end(), value);
    };
}

/// u = value on the curves of label.
inline BoundaryCondition Dirichlet(int label, FieldFunction value) {
    BoundaryCondition condition;
    condition.label = label;
    condition.kind = BoundaryCondition::Kind::Dirichlet;
    condition.value = std::move(value);
    return condition;
}

/// The outgoing condition du/dn = i k u on the curves of label.
inline BoundaryCondition Absorbing(int label, double k) {
    BoundaryCondition condition;
    condition.label = label;
    condition.kind = BoundaryCondition::Kind::Absorbing;
    condition.coefficient = Complex(0, k);
    return condition;
}

} // namespace fem::testing
