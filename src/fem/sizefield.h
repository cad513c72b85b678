#pragma once
// The element size the mesher should aim for at each point: a fraction of the local wavelength
// (read from a background grid, so it is shorter inside glass), and finer towards small features
// such as the circle of a point source or the tip of a slit wall, where the field changes fast.

#include "fem/pslg.h"

#include <vector>

namespace fem {

/// Wanted longest-edge length of the triangles, in metres, as a function of position.
class SizeField {
public:
    /// sizes holds one value per node of a (columns + 1) x (rows + 1) grid over bounds, row by
    /// row from the bottom; a cell takes the smallest value of its four corners, so that a fine
    /// region (inside a body) is never missed by a cell that straddles its edge.
    SizeField(Rect bounds, int columns, int rows, const std::vector<double>& sizes);

    /// Near a feature the size is at most size + growth * (distance from the circle of the given
    /// radius around centre); growth is the allowed increase per metre of distance.
    void AddFeature(Point centre, double radius, double size, double growth);

    /// Multiplies every size (wave and feature sizes alike) by factor.
    void Scale(double factor);

    /// The wanted size at p (points outside the grid take the nearest cell).
    double At(Point p) const;

    /// Roughly how many triangles a mesh of these sizes has over the grid's area.
    double EstimateTriangles() const;

private:
    struct Feature {
        Point centre;
        double radius;
        double size;
        double growth;
    };
    Rect m_bounds;
    int m_columns;
    int m_rows;
    std::vector<double> m_cell;
    std::vector<Feature> m_features;
};

} // namespace fem
