#pragma once
// Point evaluation of a P2 solution: the triangle under a point is found through a bucket grid
// (each bucket lists the triangles whose bounding box meets it) and the six quadratic shape
// functions are summed there. Points outside the sampled triangles (holes, beyond the border,
// the absorbing layer) give 0.

#include "fem/p2space.h"

#include <vector>

namespace fem {

/// Evaluates a solution at points; keeps copies of what it needs.
class Sampler {
public:
    Sampler() = default;
    /// include[t] tells whether triangle t may be sampled (empty: every triangle).
    Sampler(const Mesh& mesh, const P2Space& space, std::vector<Complex> values,
            const std::vector<char>& include);

    /// The solution at (x, y), 0 outside.
    Complex At(double x, double y) const;

private:
    /// The triangle under p and its barycentric coordinates, or -1.
    int Locate(Point p, double& l0, double& l1, double& l2) const;

    std::vector<Point> m_vertices;
    std::vector<std::array<int, 3>> m_triangles;
    std::vector<std::array<int, 6>> m_dofs;
    std::vector<Complex> m_values;
    double m_x0 = 0;
    double m_y0 = 0;
    double m_cell = 1;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<int> m_bucketStart; ///< m_columns * m_rows + 1 offsets into m_bucketTriangles
    std::vector<int> m_bucketTriangles;
};

} // namespace fem
