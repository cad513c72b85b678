#pragma once
// A large sparse system for the factorisation tests and benchmarks: the five-point matrix of a
// side x side grid, complex symmetric like the Helmholtz matrices (diagonal 4 + 0.1 i, -1 to
// each neighbour). At side 700 (490,000 unknowns) it takes seconds to factorise.

#include "fem/assembly.h"

namespace fem::testing {

inline CscMatrix GridMatrix(int side) {
    CscMatrix m;
    m.size = side * side;
    m.columnStart.push_back(0);
    for (int j = 0; j < m.size; ++j) {
        const int x = j % side;
        const int y = j / side;
        const auto add = [&](int row, Complex value) {
            m.rowIndex.push_back(row);
            m.values.push_back(value);
        };
        if (y > 0)
            add(j - side, {-1, 0});
        if (x > 0)
            add(j - 1, {-1, 0});
        add(j, {4, 0.1});
        if (x + 1 < side)
            add(j + 1, {-1, 0});
        if (y + 1 < side)
            add(j + side, {-1, 0});
        m.columnStart.push_back(static_cast<int>(m.rowIndex.size()));
    }
    return m;
}

} // namespace fem::testing
