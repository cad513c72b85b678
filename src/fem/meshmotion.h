#pragma once
// Moving a mesh with its geometry. When an object of the Workbench is dragged a little, its
// curves come back resampled into the same points and segments, only elsewhere. Instead of
// meshing anew, the vertices on the geometry's lines then follow their segments, and the
// others follow a smooth displacement: the harmonic extension of the lines' displacement over
// the mesh (the Laplace equation on it, factorised once for every later move). The connectivity
// stays that of the mesh the motion was made for, and with it the degrees of freedom, the
// system's pattern and the factorisation's analysis.
//
// Every move starts from that mesh, so a long drag does not pile up distortion: it ends when a
// triangle would turn over, lose its shape (its smallest angle below kMovedShapeAngle) or grow
// beyond the size field (kMovedSizeFactor); the caller then meshes anew.

#include "fem/mesh.h"
#include "fem/pslg.h"
#include "fem/sizefield.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fem {

/// The smallest angle a moved triangle may keep, in degrees (a fresh mesh keeps 20.7).
inline constexpr double kMovedShapeAngle = 15;
/// How much longer than the size field asks a moved triangle's longest edge may grow.
inline constexpr double kMovedSizeFactor = 1.25;

/// A mesh and the geometry it was made for, ready to follow that geometry's moves.
class MeshMotion {
public:
    /// The mesh made for pslg (both kept).
    MeshMotion(Mesh mesh, Pslg pslg);
    ~MeshMotion();
    MeshMotion(const MeshMotion&) = delete;
    MeshMotion& operator=(const MeshMotion&) = delete;

    /// The mesh the motion was made for.
    const Mesh& Reference() const { return m_mesh; }
    /// The geometry it was made for.
    const Pslg& Geometry() const { return m_pslg; }

    /// What a move gave: the moved mesh, or why there is none.
    struct Moved {
        std::optional<Mesh> mesh;
        bool unchanged = false; ///< the geometry is the very same: the mesh is the reference
        std::string refusal;    ///< why not (for tests and benchmarks)
    };

    /// The mesh moved to moved, a geometry made for the same curves: nothing when moved has
    /// another structure (other points, segments or lines), when the lines disagree where they
    /// meet, or when a triangle would turn over, lose its shape or outgrow size there.
    Moved MoveTo(const Pslg& moved, const SizeField& size);

private:
    struct Laplace;
    // Anchors the vertices on the lines to their segments and factorises the Laplace
    // equation of the others; false when a vertex lies on no segment of its line.
    bool Prepare();

    Mesh m_mesh;
    Pslg m_pslg;
    bool m_bPrepared = false;
    bool m_bMovable = false;
    /// A vertex on a line: the segment and the parameter along it (0 at its first point).
    struct LineAnchor {
        int vertex = 0;
        int segment = 0;
        double parameter = 0;
    };
    std::vector<LineAnchor> m_anchors;
    std::unique_ptr<Laplace> m_pLaplace;
};

} // namespace fem
