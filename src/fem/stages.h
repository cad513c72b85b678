#pragma once
// The stages of a solve, in the order FemHost::Solve runs them, each with its inputs and
// outputs in the open so that a stage's result can be kept and reused:
//   wave      the wavenumber at the outer border and the absorbing layer it sets (BorderWave)
//   sizes     the medium on a background grid (ReactionGrid), the element size field from the
//             local wavelength and the small features (ElementSizes), and the memory check
//             before anything large is made (CheckSolveFits)
//   geometry  the curves resampled into a planar straight-line graph (BuildGeometry; the
//             contours, holes and cuts themselves come from AnalyseCurves in pslg.h)
//   mesh      the CGAL triangulation (TriangulateDomain in mesh.h), or the last mesh with its
//             vertices moved (MeshMotion in meshmotion.h; the kept results in solvememory.h)
//   space     the P2 numbering (BuildSpace; PlaceDofs for a moved mesh)
//   forms     the reaction at the quadrature points, the layer and the boundary conditions as
//             the assembly's input (AssemblyInput); the integrators live in assembly.cpp
//   system    pattern and values (AssembleHelmholtz in assembly.h)
//   solve     L D L^T, else KLU or UMFPACK (SolveSystem; directsolver.h)
//   sample    the solution as a Sampler (SampleSolution)

#include "base/result.h"
#include "fem/assembly.h"
#include "fem/directsolver.h"
#include "fem/femtuning.h"
#include "fem/mesh.h"
#include "fem/p2space.h"
#include "fem/pml.h"
#include "fem/pslg.h"
#include "fem/sampler.h"
#include "fem/sizefield.h"
#include "fem/solver.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace fem {

/// The solve's conditions by label; a later condition on the same label replaces an earlier
/// one.
class ConditionsByLabel {
public:
    explicit ConditionsByLabel(const std::vector<BoundaryCondition>& conditions);
    /// The condition on label, or null.
    const BoundaryCondition* For(int label) const;

private:
    std::map<int, const BoundaryCondition*> m_byLabel; // not owned
};

/// The wave stage's result.
struct BorderWave {
    double wavenumber = 0; ///< at the outer border, 1/m
    double wavelength = 0; ///< 2 pi / wavenumber
    bool layer = false;    ///< an absorbing layer surrounds the outer border
    double layerThickness = 0;
};

/// The outer border's wavenumber from its absorbing condition (a = i k), else the largest
/// wavenumber of the reaction on a coarse grid; the layer when one is wanted and the border is
/// an absorbing rectangle.
BorderWave ReadBorderWave(const Outline& outline, const SolveRequest& request,
                          const ConditionsByLabel& conditions, bool layerWanted);

/// The medium on a background grid over the domain and the layer: the reaction c at its nodes
/// (in the layer c is read at the nearest border point).
struct ReactionGrid {
    Rect bounds;
    int columns = 0;
    int rows = 0;
    std::vector<Point> points; ///< (columns + 1) x (rows + 1), row by row, clamped into the domain
    std::vector<Complex> reaction;
};

/// The grid, with cells of a quarter of the border's wavelength (at most 2e5 of them).
ReactionGrid SampleReactionGrid(const Outline& outline, const SolveRequest& request,
                                const BorderWave& wave);

/// The sizes stage's result.
struct ElementSizes {
    SizeField size;
    std::vector<double> sourceRadius; ///< of each point source's circle, in outline order
};

/// The element sizes: a fraction of the local wavelength at the accuracy level, finer round
/// point sources and the ends of cuts, scaled by the tuning.
ElementSizes PlanElementSizes(const Outline& outline, const SolveRequest& request,
                              const BorderWave& wave, const ReactionGrid& grid, int level,
                              const FemTuning& tuning);

/// The estimated memory of a solve with this many unknowns (see FemHost::EstimateBytes).
double EstimateSolveBytes(double unknowns);

/// Would the mesh and its factorisation fit in limitBytes? Returns the refusal when not, naming
/// the contour around the finest mesh when a dense body is to blame.
std::optional<SizeRefusal> CheckSolveFits(const ElementSizes& sizes, const ReactionGrid& grid,
                                          const Outline& outline,
                                          const std::vector<BoundaryCurve>& curves,
                                          const BorderWave& wave, double limitBytes);

/// The geometry stage: the curves resampled to the sizes, point sources as circles, the layer's
/// rectangle. Fails where a curve has no finite value.
kw::Result<Pslg> BuildGeometry(const Outline& outline, const std::vector<BoundaryCurve>& curves,
                               const ElementSizes& sizes, const BorderWave& wave);

/// The space stage: P2 degrees of freedom with the faces of cuts kept apart. Fails for a point
/// source outside the meshed region.
kw::Result<P2Space> BuildSpace(const Mesh& mesh, const Pslg& pslg, const Outline& outline);

/// The absorbing layer of the geometry, when it has one.
std::optional<PmlLayer> MakeLayer(const Pslg& pslg, const BorderWave& wave);

/// The forms stage: c at the quadrature points (read at the nearest border point in the layer),
/// the boundary conditions as absorbing sides and prescribed values, u = 0 on the layer's outer
/// edge, as the assembly's input. layer must outlive the result.
AssemblyInput BuildFormInput(const Mesh& mesh, const P2Space& space, const Pslg& pslg,
                             const SolveRequest& request, const ConditionsByLabel& conditions,
                             const PmlLayer* layer);

/// The solve stage: every degree of freedom's value, the free ones from the direct solve of
/// system, the prescribed ones from fixedValue; cancelled when keepGoing stopped it, a failure
/// when the factorisation failed.
kw::Result<std::vector<Complex>> SolveSystem(LinearSystem system, std::vector<Complex> fixedValue,
                                             const std::function<bool(double)>& keepGoing,
                                             const DirectSolveOptions& options = {});

/// The sample stage: the solution for point evaluation, the layer's triangles left out.
Sampler SampleSolution(const Mesh& mesh, const P2Space& space, std::vector<Complex> values,
                       const PmlLayer* layer);

} // namespace fem
