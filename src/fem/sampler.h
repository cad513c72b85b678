#pragma once
// Point evaluation of a P2 solution: the triangle under a point is found through a bucket grid
// (each bucket lists the triangles whose bounding box meets it) and the six quadratic shape
// functions are summed there. Points outside the sampled triangles (holes, beyond the border,
// the absorbing layer) give 0.

#include "fem/p2space.h"

#include <complex>
#include <cstddef>
#include <vector>

namespace fem {

/// A regular lattice of points: column c of row r lies at (x0 + c dx, y0 + r dy).
struct PointLattice {
    double x0 = 0;
    double y0 = 0;
    double dx = 1;
    double dy = 1;
    int columns = 0;
    int rows = 0;
};

/// Evaluates a solution at points; keeps copies of what it needs. Immutable once made, so one
/// sampler may be shared by several threads.
class Sampler {
public:
    Sampler() = default;
    /// include[t] tells whether triangle t may be sampled (empty: every triangle).
    Sampler(const Mesh& mesh, const P2Space& space, std::vector<Complex> values,
            const std::vector<char>& include);

    /// The solution at (x, y), 0 outside.
    Complex At(double x, double y) const;
    /// The same, trying first the triangle hint (from the last call; -1 for none), which is
    /// then the triangle of (x, y): points that follow one another along a line are found
    /// without a search. The value is the one At(x, y) gives.
    Complex At(double x, double y, int& hint) const;

    /// The solution at the points of rows [rowBegin, rowEnd) of lattice: the value of column c
    /// of row r goes to out[(r - rowBegin) * stride + c]; points outside get 0. Triangle by
    /// triangle and row by row, the quadratic along a row is stepped by forward differences,
    /// so a point costs a few additions instead of a search: whole pictures are filled at once.
    void EvaluateRows(const PointLattice& lattice, int rowBegin, int rowEnd,
                      std::complex<float>* out, std::size_t stride) const;
    /// The same in double precision.
    void EvaluateRows(const PointLattice& lattice, int rowBegin, int rowEnd, Complex* out,
                      std::size_t stride) const;

    /// Does the sampler hold any triangle?
    bool IsEmpty() const { return m_kept.empty(); }

private:
    template <class T>
    void EvaluateRowsAs(const PointLattice& lattice, int rowBegin, int rowEnd, std::complex<T>* out,
                        std::size_t stride) const;

    /// The triangle under p and its barycentric coordinates, or -1.
    int Locate(Point p, double& l0, double& l1, double& l2) const;
    /// The barycentric coordinates of p in triangle t.
    void Barycentric(int t, Point p, double& s1, double& s2, double& s3) const;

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
    std::vector<int> m_kept; ///< the triangles that may be sampled
};

} // namespace fem
