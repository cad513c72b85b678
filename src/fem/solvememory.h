#pragma once
// What a solve leaves for the next solve of the same source, so that a live field's updates
// while an object is dragged do only what the change asks for: the mesh and the geometry it
// was made for (the next geometry of the same structure moves its vertices instead of meshing
// anew, see meshmotion.h), the degrees of freedom, the system's pattern, the factorisation's
// analysis and the factor of the last matrix (the very same matrix, as when only a source's
// amplitude or phase changed, is not factorised again).
//
// Every reuse is decided by comparison, never by trust: a memory may be handed any script, and
// what does not fit is made anew.
//
// Threading: one solve at a time uses a memory; the solve holds `mutex` while it does.

#include "fem/assembly.h"
#include "fem/directsolver.h"
#include "fem/meshmotion.h"
#include "fem/p2space.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace fem {

/// Which results of the solve before the last solve with a memory took.
struct SolveReuse {
    bool sameMesh = false;   ///< the geometry was the same: its mesh as it was
    bool movedMesh = false;  ///< the mesh with its vertices moved with the geometry
    std::string meshRefusal; ///< why a kept mesh could not follow the geometry
    bool pattern = false;    ///< the system's pattern
    bool analysis = false;   ///< the factorisation's analysis
    bool factor = false;     ///< the factor itself (the very same matrix)
};

struct SolveMemory {
    std::mutex mutex;
    std::unique_ptr<MeshMotion> motion; ///< the last mesh made anew and its geometry
    std::optional<P2Space> space;       ///< the degrees of freedom of that mesh
    AssemblyPattern pattern;
    FactorMemory factors;
    SolveReuse last; ///< of the last solve
};

} // namespace fem
