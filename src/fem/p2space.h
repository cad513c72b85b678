#pragma once
// Degrees of freedom of continuous quadratic Lagrange elements (P2) on a triangle mesh: one at
// every vertex and one at the middle of every edge. Across a cut (an open line inside the domain)
// the two faces get degrees of freedom of their own, so the field may jump there and each face
// carries the line's condition.

#include "fem/mesh.h"

#include <array>
#include <vector>

namespace fem {

/// Local numbering of a P2 triangle: vertices 0, 1, 2, then the middles of sides 0-1, 1-2, 2-0.
struct P2Space {
    int dofCount = 0;
    std::vector<std::array<int, 6>> triangleDofs;
    std::vector<Point> dofPositions;
    /// A triangle side on a line of the geometry; side k joins local vertices k and (k + 1) % 3.
    struct LineFace {
        int triangle = 0;
        int side = 0;
        int line = 0;
    };
    std::vector<LineFace> lineFaces;
};

/// Numbers the degrees of freedom of mesh. lineIsCut[l] tells whether line l of the geometry is
/// a cut whose faces are kept apart.
P2Space BuildP2Space(const Mesh& mesh, const std::vector<bool>& lineIsCut);

/// Places the degrees of freedom of space anew on mesh, whose connectivity is the one space
/// was numbered for but whose vertices moved: at the vertices and the middles of the edges.
void PlaceDofs(P2Space& space, const Mesh& mesh);

} // namespace fem
