#pragma once
// The triangle mesh of a domain: a constrained Delaunay triangulation of the geometry's segments,
// refined until every triangle is well shaped and no longer than the size field asks. Every
// segment of the geometry is a union of mesh edges, so no triangle straddles a body's edge.

#include "fem/pslg.h"
#include "fem/sizefield.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace fem {

/// Triangles of the domain (absorbing layer included), counter-clockwise, and the mesh edges
/// that lie on the geometry's lines.
struct Mesh {
    std::vector<Point> vertices;
    std::vector<std::array<int, 3>> triangles;
    /// A mesh edge on a line of the geometry (the mesher splits the input segments, so these are
    /// found on the finished mesh).
    struct LineEdge {
        int a = 0;
        int b = 0;
        int line = 0; ///< index into Pslg::lines
    };
    std::vector<LineEdge> lineEdges;
};

/// Meshes the domain of pslg. keepGoing(fraction done) is asked now and then; when it returns
/// false meshing stops, cancelled. Fails when the geometry encloses no domain.
kw::Result<Mesh> TriangulateDomain(const Pslg& pslg, const SizeField& size,
                                   const std::function<bool(double)>& keepGoing);

} // namespace fem
