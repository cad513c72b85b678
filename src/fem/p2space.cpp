/*
 * Numbers the P2 degrees of freedom of a mesh in two passes. First, corners of triangles that meet
 * across an edge not on a cut are merged with a union-find, and each merged class becomes one
 * vertex degree of freedom. Then each run of sides sharing an edge gets one middle degree of
 * freedom, or one per side when the edge lies on a cut line. Sides are matched by sorting packed
 * edge keys, and line edges are found by binary search in a sorted list. PlaceDofs only rewrites
 * positions, for the connectivity BuildP2Space numbered.
 */
#include "fem/p2space.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace fem {

namespace {

// Packs the two vertex indices with the smaller in the high 32 bits, so both orientations of a
// side give one key; e.g. (7, 3) and (3, 7) both give (3 << 32) | 7.
std::uint64_t EdgeKey(int a, int b) {
    const auto low = static_cast<std::uint64_t>(std::min(a, b));
    const auto high = static_cast<std::uint64_t>(std::max(a, b));
    return (low << 32) | high;
}

/// Union-find over the corners of the triangles.
class Corners {
public:
    // Every corner starts as its own root; corner 3 * t + k is corner k of triangle t.
    explicit Corners(int count) : m_parent(count) {
        std::iota(m_parent.begin(), m_parent.end(), 0);
    }
    // Path halving: each step points the corner at its grandparent, which shortens later searches.
    int Root(int corner) {
        while (m_parent[corner] != corner) {
            m_parent[corner] = m_parent[m_parent[corner]];
            corner = m_parent[corner];
        }
        return corner;
    }
    // The smaller root becomes the parent, so the root of a class is always its smallest corner
    // index.
    void Join(int a, int b) {
        a = Root(a);
        b = Root(b);
        if (a != b) {
            m_parent[std::max(a, b)] = std::min(a, b);
        }
    }

private:
    // m_parent[c] == c marks a root.
    std::vector<int> m_parent;
};

} // namespace

// Side 3 * t + k joins triangles[t][k] and triangles[t][(k + 1) % 3]; this index is decoded with /
// 3 and % 3 throughout.
P2Space BuildP2Space(const Mesh& mesh, const std::vector<bool>& lineIsCut) {
    const int triangleCount = static_cast<int>(mesh.triangles.size());

    // Sides sorted by their edge, so that the two sides of an edge are neighbours.
    std::vector<std::pair<std::uint64_t, int>> sides;
    sides.reserve(static_cast<std::size_t>(3) * triangleCount);
    for (int t = 0; t < triangleCount; ++t) {
        for (int k = 0; k < 3; ++k) {
            sides.push_back(
                {EdgeKey(mesh.triangles[t][k], mesh.triangles[t][(k + 1) % 3]), 3 * t + k});
        }
    }
    // Sorting by key, then by side index, puts all sides of one edge in one contiguous run; a run
    // of one side is an edge with no neighbour.
    std::sort(sides.begin(), sides.end());

    std::vector<std::pair<std::uint64_t, int>> lineOfEdge;
    lineOfEdge.reserve(mesh.lineEdges.size());
    for (const Mesh::LineEdge& edge : mesh.lineEdges) {
        lineOfEdge.push_back({EdgeKey(edge.a, edge.b), edge.line});
    }
    // Sorted so that lineOf can binary-search. The -1 in the probe sorts before every line index,
    // so lower_bound lands on the first entry with that key.
    std::sort(lineOfEdge.begin(), lineOfEdge.end());
    const auto lineOf = [&](std::uint64_t key) {
        const auto it = std::lower_bound(lineOfEdge.begin(), lineOfEdge.end(),
                                         std::pair<std::uint64_t, int>{key, -1});
        return it != lineOfEdge.end() && it->first == key ? it->second : -1;
    };

    P2Space space;
    space.triangleDofs.resize(triangleCount);
    Corners corners(3 * triangleCount);
    struct EdgeRun {
        std::size_t begin;
        std::size_t end;
        int line;
    };
    std::vector<EdgeRun> runs;
    // Each pass takes one run [i, j) of equal keys and records it for the middle-node pass below.
    for (std::size_t i = 0; i < sides.size();) {
        std::size_t j = i + 1;
        while (j < sides.size() && sides[j].first == sides[i].first) {
            ++j;
        }
        const int line = lineOf(sides[i].first);
        runs.push_back({i, j, line});
        // On a cut line the corners are not joined, so each face keeps its own vertex dofs and the
        // field may jump across it.
        const bool cut = line >= 0 && lineIsCut[line];
        if (!cut) {
            // The corners at both ends of a shared edge are one vertex degree of freedom.
            for (std::size_t s = i + 1; s < j; ++s) {
                const int t0 = sides[i].second / 3, k0 = sides[i].second % 3;
                const int t1 = sides[s].second / 3, k1 = sides[s].second % 3;
                const int a0 = mesh.triangles[t0][k0];
                const int a1 = mesh.triangles[t1][k1];
                const int first0 = 3 * t0 + k0, second0 = 3 * t0 + (k0 + 1) % 3;
                const int first1 = 3 * t1 + k1, second1 = 3 * t1 + (k1 + 1) % 3;
                // When the first vertex is the same, the two sides run the same way and corners
                // pair first-with-first. Otherwise they run opposite ways, and the first corner of
                // one side is the second corner of the other.
                if (a0 == a1) {
                    corners.Join(first0, first1);
                    corners.Join(second0, second1);
                } else {
                    corners.Join(first0, second1);
                    corners.Join(second0, first1);
                }
            }
        }
        i = j;
    }

    // Vertex dofs are numbered first, in order of first appearance over triangles and corners, and
    // all middle dofs follow them.
    std::vector<int> dofOfRoot(static_cast<std::size_t>(3) * triangleCount, -1);
    for (int t = 0; t < triangleCount; ++t) {
        for (int k = 0; k < 3; ++k) {
            const int root = corners.Root(3 * t + k);
            if (dofOfRoot[root] < 0) {
                // The position is the mesh vertex of this corner. Joins only pair corners at equal
                // vertices, so every corner of a class has that vertex.
                dofOfRoot[root] = space.dofCount++;
                space.dofPositions.push_back(mesh.vertices[mesh.triangles[t][k]]);
            }
            space.triangleDofs[t][k] = dofOfRoot[root];
        }
    }
    for (const EdgeRun& run : runs) {
        const bool cut = run.line >= 0 && lineIsCut[run.line];
        int shared = -1;
        for (std::size_t s = run.begin; s < run.end; ++s) {
            const int t = sides[s].second / 3;
            const int k = sides[s].second % 3;
            // An uncut run shares one middle dof, made at its first side. A cut run makes one per
            // side; e.g. a cut edge with two sides gets two middle dofs at the same point.
            if (cut || shared < 0) {
                const Point a = mesh.vertices[mesh.triangles[t][k]];
                const Point b = mesh.vertices[mesh.triangles[t][(k + 1) % 3]];
                shared = space.dofCount++;
                space.dofPositions.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2});
            }
            space.triangleDofs[t][3 + k] = shared;
            // Every side on a line is listed, both faces of a cut included, so each face can carry
            // the line's condition.
            if (run.line >= 0) {
                space.lineFaces.push_back({t, k, run.line});
            }
        }
    }
    return space;
}

// Only positions change, so the numbering stays valid while mesh keeps the triangles space was
// built for. Shared dofs are written once per triangle, each time with the same value.
void PlaceDofs(P2Space& space, const Mesh& mesh) {
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        const auto& triangle = mesh.triangles[t];
        for (int k = 0; k < 3; ++k) {
            const Point a = mesh.vertices[triangle[k]];
            const Point b = mesh.vertices[triangle[(k + 1) % 3]];
            space.dofPositions[space.triangleDofs[t][k]] = a;
            space.dofPositions[space.triangleDofs[t][3 + k]] = {(a.x + b.x) / 2, (a.y + b.y) / 2};
        }
    }
}

} // namespace fem
