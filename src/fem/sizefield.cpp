/*
 * Turns corner values of a background grid into one size per cell, lowers that size near added
 * features, and estimates how many triangles a mesh of these sizes would have. The constructor
 * reduces each cell to the smallest of its four corner values. Scale multiplies cell and feature
 * sizes alike. At finds the cell holding the point, clamped to the grid, then takes the smallest
 * of that cell's size and each feature's linear bound. EstimateTriangles samples At at every cell
 * centre, so features added or scaling applied before it count.
 */
#include "fem/sizefield.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace fem {

SizeField::SizeField(Rect bounds, int columns, int rows, const std::vector<double>& sizes)
    : m_bounds(bounds), m_columns(columns), m_rows(rows),
      m_cell(static_cast<std::size_t>(columns) * rows) {
    assert(columns > 0 && rows > 0);
    assert(sizes.size() == static_cast<std::size_t>(columns + 1) * (rows + 1));
    // The node grid has columns + 1 values per row, so with columns = 2, node(1, 1) is sizes[4].
    const auto node = [&](int i, int j) {
        return sizes[static_cast<std::size_t>(j) * (columns + 1) + i];
    };
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            // Cells use columns per row, one fewer than the node grid.
            m_cell[static_cast<std::size_t>(j) * columns + i] =
                std::min({node(i, j), node(i + 1, j), node(i, j + 1), node(i + 1, j + 1)});
        }
    }
}

void SizeField::AddFeature(Point centre, double radius, double size, double growth) {
    m_features.push_back({centre, radius, size, growth});
}

void SizeField::Scale(double factor) {
    for (double& size : m_cell) {
        size *= factor;
    }
    for (Feature& feature : m_features) {
        feature.size *= factor;
    }
}

double SizeField::At(Point p) const {
    // A point maps to a column by its share of the width: columns = 4 over x in [0, 2] sends x =
    // 1.3 to 2.6, so column 2. x at the right edge gives 4 and clamps to 3, and points left of the
    // bounds clamp to 0.
    const int i = std::clamp(static_cast<int>((p.x - m_bounds.x0) / m_bounds.Width() * m_columns),
                             0, m_columns - 1);
    const int j = std::clamp(static_cast<int>((p.y - m_bounds.y0) / m_bounds.Height() * m_rows), 0,
                             m_rows - 1);
    double size = m_cell[static_cast<std::size_t>(j) * m_columns + i];
    for (const Feature& feature : m_features) {
        // Inside the feature's circle the distance is zero, so the feature's own size applies.
        // With radius 0.1, size 0.01 and growth 0.5, a point 0.3 from the centre is 0.2 away,
        // giving a bound of 0.11.
        const double distance = std::max(
            0.0, std::hypot(p.x - feature.centre.x, p.y - feature.centre.y) - feature.radius);
        // Taking the minimum means a feature can only make the size smaller, never larger.
        size = std::min(size, feature.size + feature.growth * distance);
    }
    return size;
}

double SizeField::EstimateTriangles() const {
    // CGAL's refinement with a bound s on the longest edge leaves about 5 / s^2 triangles per
    // unit area (measured on the Workbench meshes).
    const double cellArea = m_bounds.Width() * m_bounds.Height() / (m_columns * m_rows);
    double count = 0;
    for (int j = 0; j < m_rows; ++j) {
        for (int i = 0; i < m_columns; ++i) {
            const Point centre{m_bounds.x0 + (i + 0.5) * m_bounds.Width() / m_columns,
                               m_bounds.y0 + (j + 0.5) * m_bounds.Height() / m_rows};
            const double size = At(centre);
            // Each cell counts as if its centre's size held over its whole area.
            count += 5.0 * cellArea / (size * size);
        }
    }
    return count;
}

} // namespace fem
