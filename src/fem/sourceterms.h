#pragma once
// The right-hand sides of the transparent sources, added to an assembled system. Neither kind
// changes the matrix, so a factor of the same matrix serves any of them.
//
// A transparent line (onbdy(L) jump(u)=w) splits the field along itself: the solve holds the
// total field on its left (the wave side, the side a counter-clockwise contour would enclose) and
// on the line, the field without w on its right. A row of the system reads its neighbours as its
// own side sees them, so only the triangles that touch the line, where the two sides meet, add
// to the right-hand side: b_i = sum_j A_ij (s_j - s_i) w_j, s = 1 on the left and on the line,
// 0 on the right. Where w is a wave of the medium, the line sends w out to its left, nothing to
// its right, and every other wave crosses it as if it were not there.
//
// A transparent point (onbdy(L) source(u)=f) is the source term of laplace(u) + k^2 u = -s delta:
// its field is s (i/4) H0(k r), so s = -4 i f / H0(k r0) gives the value f at the reference
// radius r0 (that of a held point source's circle) with the outgoing wave of e^(-i omega t).

#include "base/result.h"
#include "fem/assembly.h"
#include "fem/mesh.h"
#include "fem/p2space.h"
#include "fem/pslg.h"
#include "fem/stages.h"

#include <vector>

namespace fem {

/// A node of a triangle whose value in the picture differs from the solved one: a triangle on
/// the right of a transparent line reads, at the line's nodes, the solved value plus shift (less
/// the wave the line sends out), so that the picture does not blend the two sides.
struct SampleShift {
    int triangle = 0;
    int node = 0; ///< local node, 0 .. 5
    Complex shift;
};

/// What the source terms leave for the sample stage.
struct SourceTerms {
    std::vector<SampleShift> shifts;
};

/// Adds the right-hand sides of the jump(u)=w lines and source(u)=f points of the request to
/// system (assembled from mesh, space and input). The reference radii are those of sizes, in
/// the order of outline.pointSources. Fails for a point source outside the meshed region or a
/// value that is not finite.
kw::Result<SourceTerms> AddSourceTerms(const Mesh& mesh, const P2Space& space, const Pslg& pslg,
                                       const Outline& outline, const ElementSizes& sizes,
                                       const SolveRequest& request,
                                       const ConditionsByLabel& conditions,
                                       const AssemblyInput& input, LinearSystem& system);

/// Gives every shifted node of shifts a degree of freedom of its own in space (the sampler's
/// copy) with the solved value plus its shift.
void ApplySampleShifts(const std::vector<SampleShift>& shifts, P2Space& space,
                       std::vector<Complex>& values);

} // namespace fem
