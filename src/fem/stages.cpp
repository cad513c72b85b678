#include "fem/stages.h"

#include "fem/meshdensity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <utility>

namespace fem {

namespace {

/// The absorbing layer: one wavelength thick, with a continuous reflection of 1e-6 at normal
/// incidence (1e-3 at 60 degrees); what the mesh leaves of it is measured in the benchmarks.
constexpr double kLayerWavelengths = 1.0;
constexpr double kLayerReflection = 1e-6;

/// Segments on a point source's circle: enough that the polygon's field matches the circle's.
constexpr int kSourceSegments = 12;

/// How fast elements may grow away from a small feature (metres of size per metre of distance).
constexpr double kFeatureGrowth = 0.4;

/// Quadratic elements have about two degrees of freedom per triangle (a vertex is shared by
/// six triangles, an edge by two: 1/2 + 3/2).
constexpr double kUnknownsPerTriangle = 2;

/// Beyond this many unknowns the assembly's 32-bit positions would overflow, whatever the
/// memory.
constexpr double kMaxUnknowns = 60e6;

/// The memory model of EstimateSolveBytes: bytes per unknown = kBytesPerUnknown +
/// kBytesPerDoubling * log2(unknowns).
/// Peak resident memory of whole solves of a point source and a glass disc at accuracy 2:
/// 1.52 kB per unknown at 17,000 unknowns, 1.51 kB at 35,000, 1.54 kB at 79,000 and 1.66 kB at
/// 171,000 (the estimate of the unknowns was within 3 % of the mesh made each time).
constexpr double kBytesPerUnknown = 550;
constexpr double kBytesPerDoubling = 65;

/// The radius of the circle that stands for a point source, for a local wavelength. It is a
/// tenth of the wavelength, so that k r0 and with it the source's strength is the same at every
/// wavelength, but at most 5 cm, so that a long-wave source stays a point on the Workbench
/// (smaller than a cell of the display grid). It never depends on the accuracy level, so the
/// field does not change with that setting.
double PointSourceRadius(double wavelength) {
    return std::min(wavelength / 10, 0.05);
}

/// c at many points in one call.
std::vector<Complex> Evaluate(const FieldFunction& function, const std::vector<Point>& points) {
    std::vector<Complex> values(points.size(), Complex(0, 0));
    if (function && !points.empty()) {
        function(points, values);
    }
    return values;
}

/// Is p inside the closed polygon (even-odd rule)? (PolygonContains divides in another order;
/// this one is kept so that the refusal names the same contour as before.)
bool Inside(const std::vector<Point>& polygon, Point p) {
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point a = polygon[i];
        const Point b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x)) {
            inside = !inside;
        }
    }
    return inside;
}

double Area(const std::vector<Point>& polygon) {
    double twice = 0;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        twice += polygon[j].x * polygon[i].y - polygon[i].x * polygon[j].y;
    }
    return std::abs(twice) / 2;
}

/// The first curve of the innermost closed contour around p that is not the outer border;
/// -1 when there is none.
int ContourAround(const Outline& outline, const std::vector<BoundaryCurve>& curves, Point p) {
    int found = -1;
    double foundArea = std::numeric_limits<double>::infinity();
    for (const Outline::Chain& chain : outline.chains) {
        if (!chain.closed || chain.polygon.size() < 3 || chain.curves.empty()) {
            continue;
        }
        const int first = *std::min_element(chain.curves.begin(), chain.curves.end());
        if (curves[static_cast<std::size_t>(first)].label == 1 || !Inside(chain.polygon, p)) {
            continue;
        }
        const double area = Area(chain.polygon);
        if (area < foundArea) {
            foundArea = area;
            found = first;
        }
    }
    return found;
}

/// The two-way line nearest p (a body drawn as lines written forth and back, which bound no
/// closed contour); -1 when there is none.
int NearestTwoWayLine(const Outline& outline, Point p) {
    int nearest = -1;
    double best = std::numeric_limits<double>::infinity();
    for (const Outline::TwoWayLine& line : outline.twoWay) {
        const double dx = line.end.x - line.start.x;
        const double dy = line.end.y - line.start.y;
        const double length2 = dx * dx + dy * dy;
        double t =
            length2 > 0 ? ((p.x - line.start.x) * dx + (p.y - line.start.y) * dy) / length2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double ex = line.start.x + t * dx - p.x;
        const double ey = line.start.y + t * dy - p.y;
        const double distance = ex * ex + ey * ey;
        if (distance < best) {
            best = distance;
            nearest = line.curve;
        }
    }
    return nearest;
}

double WavelengthOf(Complex reaction) {
    const double magnitude = std::abs(reaction);
    return magnitude > 0 ? 2 * std::numbers::pi / std::sqrt(magnitude)
                         : std::numeric_limits<double>::infinity();
}

/// A point source whose circle no element borders lies outside the meshed region: its value
/// would reach no point, and the field would silently be 0. Fails naming it.
kw::Result<void> CheckPointSourcesInside(const Pslg& pslg, const Outline& outline,
                                         const P2Space& space) {
    std::vector<char> bordered(pslg.lines.size(), 0);
    for (const P2Space::LineFace& face : space.lineFaces) {
        bordered[static_cast<std::size_t>(face.line)] = 1;
    }
    for (std::size_t l = 0; l < pslg.lines.size(); ++l) {
        const GeometryLine& line = pslg.lines[l];
        if (line.kind != LineKind::PointSource || bordered[l]) {
            continue;
        }
        Point centre{0, 0};
        for (const PointSourceSite& site : outline.pointSources) {
            if (site.curve == line.curve) {
                centre = site.centre;
            }
        }
        char at[96];
        std::snprintf(at, sizeof at, "(%g, %g)", centre.x, centre.y);
        return kw::Fail(line.statement + ": the point source at " + at +
                        " lies outside the region enclosed by the borders");
    }
    return {};
}

} // namespace

ConditionsByLabel::ConditionsByLabel(const std::vector<BoundaryCondition>& conditions) {
    for (const BoundaryCondition& condition : conditions) {
        m_byLabel[condition.label] = &condition;
    }
}

const BoundaryCondition* ConditionsByLabel::For(int label) const {
    const auto it = m_byLabel.find(label);
    return it == m_byLabel.end() ? nullptr : it->second;
}

BorderWave ReadBorderWave(const Outline& outline, const SolveRequest& request,
                          const ConditionsByLabel& conditions, bool layerWanted) {
    // The outer border's wavenumber, from its absorbing condition (a = i k).
    const BoundaryCondition* outer = conditions.For(1);
    const bool absorbingBorder =
        outer != nullptr && outer->kind == BoundaryCondition::Kind::Absorbing;
    BorderWave wave;
    if (absorbingBorder) {
        wave.wavenumber = std::abs(outer->coefficient);
    }
    const Rect bounds = outline.bounds;
    if (!(wave.wavenumber > 0)) {
        // No absorbing border to read it from: the largest wavenumber on a coarse grid.
        std::vector<Point> probe;
        for (int j = 0; j <= 32; ++j) {
            for (int i = 0; i <= 32; ++i) {
                probe.push_back(
                    {bounds.x0 + bounds.Width() * i / 32, bounds.y0 + bounds.Height() * j / 32});
            }
        }
        for (const Complex& c : Evaluate(request.reaction, probe)) {
            wave.wavenumber = std::max(wave.wavenumber, std::sqrt(std::abs(c)));
        }
        if (!(wave.wavenumber > 0) || !std::isfinite(wave.wavenumber)) {
            const double extent = std::max(bounds.Width(), bounds.Height());
            wave.wavenumber = 2 * std::numbers::pi / extent;
        }
    }
    wave.wavelength = 2 * std::numbers::pi / wave.wavenumber;
    wave.layer = layerWanted && outline.outerRectangle.has_value() && absorbingBorder;
    wave.layerThickness = wave.layer ? kLayerWavelengths * wave.wavelength : 0;
    return wave;
}

ReactionGrid SampleReactionGrid(const Outline& outline, const SolveRequest& request,
                                const BorderWave& wave) {
    // The local wavelength on a background grid over the domain and the layer. In the layer the
    // medium continues that of the border, so c is read at the nearest border point.
    const Rect bounds = outline.bounds;
    const double layerThickness = wave.layerThickness;
    ReactionGrid grid;
    grid.bounds = {bounds.x0 - layerThickness, bounds.y0 - layerThickness,
                   bounds.x1 + layerThickness, bounds.y1 + layerThickness};
    const Rect& gridBounds = grid.bounds;
    double cell = wave.wavelength / 4;
    const double gridArea = gridBounds.Width() * gridBounds.Height();
    cell = std::max(cell, std::sqrt(gridArea / 2e5));
    const int columns = std::max(4, static_cast<int>(std::ceil(gridBounds.Width() / cell)));
    const int rows = std::max(4, static_cast<int>(std::ceil(gridBounds.Height() / cell)));
    grid.columns = columns;
    grid.rows = rows;
    grid.points.reserve(static_cast<std::size_t>(columns + 1) * (rows + 1));
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= columns; ++i) {
            const Point p{gridBounds.x0 + gridBounds.Width() * i / columns,
                          gridBounds.y0 + gridBounds.Height() * j / rows};
            grid.points.push_back(
                {std::clamp(p.x, bounds.x0, bounds.x1), std::clamp(p.y, bounds.y0, bounds.y1)});
        }
    }
    grid.reaction = Evaluate(request.reaction, grid.points);
    return grid;
}

ElementSizes PlanElementSizes(const Outline& outline, const SolveRequest& request,
                              const BorderWave& wave, const ReactionGrid& grid, int level,
                              const FemTuning& tuning) {
    const Rect bounds = outline.bounds;
    const double extent = std::max(bounds.Width(), bounds.Height());
    const std::vector<Complex>& gridReaction = grid.reaction;
    MeshDensity density =
        ChooseMeshDensity(level, std::hypot(bounds.Width(), bounds.Height()) / wave.wavelength);
    if (tuning.elementsPerWavelength > 0) {
        density.elementsPerWavelength = tuning.elementsPerWavelength;
    }
    // On a domain shorter than a few wavelengths (a Workbench at a large world scale) the
    // domain, not the wavelength, bounds the elements; the bound follows the level too, so
    // that each level keeps its own density there.
    const double largest = extent / (2 * density.elementsPerWavelength);
    std::vector<double> gridSize(gridReaction.size());
    for (std::size_t k = 0; k < gridReaction.size(); ++k) {
        const double wavelength = WavelengthOf(gridReaction[k]);
        gridSize[k] = std::isfinite(wavelength)
                          ? std::min(largest, wavelength / density.elementsPerWavelength)
                          : largest;
    }
    SizeField size(grid.bounds, grid.columns, grid.rows, gridSize);

    // Point sources: a circle of radius r0 with kSourceSegments sides, and elements that grow
    // from the side length away from it.
    std::vector<double> sourceRadius;
    if (!outline.pointSources.empty()) {
        std::vector<Point> centres;
        for (const PointSourceSite& site : outline.pointSources) {
            centres.push_back(site.centre);
        }
        const std::vector<Complex> at = Evaluate(request.reaction, centres);
        for (std::size_t s = 0; s < centres.size(); ++s) {
            double wavelength = WavelengthOf(at[s]);
            if (!std::isfinite(wavelength)) {
                wavelength = wave.wavelength;
            }
            const double radius = PointSourceRadius(wavelength);
            sourceRadius.push_back(radius);
            size.AddFeature(centres[s], radius, 2 * std::numbers::pi * radius / kSourceSegments,
                            kFeatureGrowth);
        }
    }
    // The ends of cuts (slit walls): the field bends sharply round them.
    for (const Outline::Chain& chain : outline.chains) {
        if (chain.closed) {
            continue;
        }
        for (const Point tip : {chain.joints.front(), chain.joints.back()}) {
            size.AddFeature(tip, 0, size.At(tip) / 3, kFeatureGrowth);
        }
    }
    if (tuning.sizeFactor > 0 && tuning.sizeFactor != 1) {
        size.Scale(tuning.sizeFactor);
    }
    return ElementSizes{std::move(size), std::move(sourceRadius)};
}

double EstimateSolveBytes(double unknowns) {
    // Measured peaks of whole solves (mesh, quadratic space, assembly, the L D L^T fill): the
    // fill of a nested-dissection-like order grows as n log n.
    const double n = std::max(unknowns, 1.0);
    return n * (kBytesPerUnknown + kBytesPerDoubling * std::log2(n));
}

std::optional<SizeRefusal> CheckSolveFits(const ElementSizes& sizes, const ReactionGrid& grid,
                                          const Outline& outline,
                                          const std::vector<BoundaryCurve>& curves,
                                          const BorderWave& wave, double limitBytes) {
    const double unknowns = std::min(1e15, kUnknownsPerTriangle * sizes.size.EstimateTriangles());
    const double bytes = EstimateSolveBytes(unknowns);
    if (bytes <= limitBytes && unknowns <= kMaxUnknowns) {
        return std::nullopt;
    }
    // Name the contour around the shortest wavelength, where the mesh is finest: the one that
    // holds most of the grid points of the densest medium (a point near a curved edge may fall
    // outside the script's polygon of it).
    const std::vector<Complex>& gridReaction = grid.reaction;
    double densest = 0;
    for (const Complex& c : gridReaction) {
        densest = std::max(densest, std::abs(c));
    }
    SizeRefusal refusal;
    refusal.unknowns = unknowns;
    refusal.bytes = bytes;
    refusal.limitBytes = limitBytes;
    // Only a medium denser than that at the border (a refracting body) is to blame; otherwise
    // the wavelength itself is too short for the domain.
    const double borderReaction = wave.wavenumber * wave.wavenumber;
    if (densest > 1.01 * borderReaction) {
        std::vector<std::size_t> finest;
        for (std::size_t k = 0; k < gridReaction.size(); ++k) {
            if (std::abs(gridReaction[k]) >= 0.99 * densest) {
                finest.push_back(k);
            }
        }
        const std::size_t stride = std::max<std::size_t>(1, finest.size() / 2000);
        std::map<int, int> votes;
        for (std::size_t i = 0; i < finest.size(); i += stride) {
            const int curve = ContourAround(outline, curves, grid.points[finest[i]]);
            if (curve >= 0) {
                ++votes[curve];
            }
        }
        // A body written as two-way lines (a polygon's edges forth and back) bounds no closed
        // contour: the line nearest its dense points names it.
        if (votes.empty()) {
            for (std::size_t i = 0; i < finest.size(); i += stride) {
                const int curve = NearestTwoWayLine(outline, grid.points[finest[i]]);
                if (curve >= 0) {
                    ++votes[curve];
                }
            }
        }
        int most = 0;
        for (const auto& [curve, count] : votes) {
            if (count > most) {
                most = count;
                refusal.curve = curve;
            }
        }
    }
    return refusal;
}

kw::Result<Pslg> BuildGeometry(const Outline& outline, const std::vector<BoundaryCurve>& curves,
                               const ElementSizes& sizes, const BorderWave& wave) {
    PslgOptions options;
    options.size = [&sizes](Point p) { return sizes.size.At(p); };
    options.sourceRadius = sizes.sourceRadius;
    options.sourceSegments = kSourceSegments;
    options.layerThickness = wave.layerThickness;
    return BuildPslg(outline, curves, options);
}

kw::Result<P2Space> BuildSpace(const Mesh& mesh, const Pslg& pslg, const Outline& outline) {
    std::vector<bool> lineIsCut(pslg.lines.size());
    for (std::size_t l = 0; l < pslg.lines.size(); ++l) {
        lineIsCut[l] = pslg.lines[l].kind == LineKind::Cut;
    }
    P2Space space = BuildP2Space(mesh, lineIsCut);
    if (const kw::Result<void> inside = CheckPointSourcesInside(pslg, outline, space);
        !inside.ok()) {
        return inside.failure();
    }
    return space;
}

std::optional<PmlLayer> MakeLayer(const Pslg& pslg, const BorderWave& wave) {
    if (!wave.layer) {
        return std::nullopt;
    }
    return PmlLayer::ForReflection(*pslg.layerInner, wave.layerThickness, wave.wavenumber,
                                   kLayerReflection);
}

AssemblyInput BuildFormInput(const Mesh& mesh, const P2Space& space, const Pslg& pslg,
                             const SolveRequest& request, const ConditionsByLabel& conditions,
                             const PmlLayer* layer) {
    AssemblyInput input;
    {
        std::vector<Point> quadrature = QuadraturePoints(mesh);
        if (layer != nullptr) {
            for (Point& p : quadrature) {
                p.x = std::clamp(p.x, layer->inner.x0, layer->inner.x1);
                p.y = std::clamp(p.y, layer->inner.y0, layer->inner.y1);
            }
        }
        input.reaction = Evaluate(request.reaction, quadrature);
    }
    input.layer = layer;
    input.fixed.assign(space.dofCount, 0);
    input.fixedValue.assign(space.dofCount, Complex(0, 0));
    std::map<const BoundaryCondition*, std::vector<int>> dirichletDofs;
    for (const P2Space::LineFace& face : space.lineFaces) {
        const GeometryLine& line = pslg.lines[face.line];
        const std::array<int, 3> sideDofs =
            p2::SideDofs(space.triangleDofs[face.triangle], face.side);
        if (line.kind == LineKind::LayerOutside) {
            for (const int dof : sideDofs) {
                input.fixed[dof] = 1;
            }
            continue;
        }
        if (line.kind == LineKind::LayerBorder) {
            continue; // the layer does the absorbing
        }
        const BoundaryCondition* condition = conditions.For(line.label);
        if (condition == nullptr) {
            continue; // no condition: du/dn = 0 on a border, nothing on an inner line
        }
        if (condition->kind == BoundaryCondition::Kind::Dirichlet) {
            auto& list = dirichletDofs[condition];
            list.insert(list.end(), sideDofs.begin(), sideDofs.end());
        } else {
            // The script writes id(u)*a + dnu(u) = 0 with a = I*k. Taken literally with the
            // outward normal that is du/dn = -i k u, which lets waves come IN from infinity
            // (the field shown is Re(u e^(-i omega t))). The condition meant is the outgoing
            // one, du/dn = +a u = i k u; its sign cannot be seen in the residual, only in the
            // comparison with the exact field.
            input.absorbing.push_back({face.triangle, face.side, condition->coefficient});
        }
    }
    for (auto& [condition, dofs] : dirichletDofs) {
        std::sort(dofs.begin(), dofs.end());
        dofs.erase(std::unique(dofs.begin(), dofs.end()), dofs.end());
        std::vector<Point> at;
        at.reserve(dofs.size());
        for (const int dof : dofs) {
            at.push_back(space.dofPositions[dof]);
        }
        const std::vector<Complex> values = Evaluate(condition->value, at);
        for (std::size_t k = 0; k < dofs.size(); ++k) {
            input.fixed[dofs[k]] = 1;
            input.fixedValue[dofs[k]] = values[k];
        }
    }
    // The layer's outer edge is u = 0 even where a border condition touched it.
    for (const P2Space::LineFace& face : space.lineFaces) {
        if (pslg.lines[face.line].kind == LineKind::LayerOutside) {
            for (const int dof : p2::SideDofs(space.triangleDofs[face.triangle], face.side)) {
                input.fixedValue[dof] = Complex(0, 0);
            }
        }
    }
    return input;
}

kw::Result<std::vector<Complex>> SolveSystem(LinearSystem system, std::vector<Complex> fixedValue,
                                             const std::function<bool(double)>& keepGoing,
                                             const DirectSolveOptions& options) {
    const kw::Result<std::vector<Complex>> solution =
        SolveDirect(std::move(system.matrix), std::move(system.rhs), keepGoing, options);
    if (!solution.ok()) {
        return solution.failure();
    }
    std::vector<Complex> values = std::move(fixedValue);
    for (std::size_t dof = 0; dof < values.size(); ++dof) {
        if (system.freeIndex[dof] >= 0) {
            values[dof] = solution.value()[system.freeIndex[dof]];
        }
    }
    return values;
}

Sampler SampleSolution(const Mesh& mesh, const P2Space& space, std::vector<Complex> values,
                       const PmlLayer* layer) {
    std::vector<char> sampled(mesh.triangles.size(), 1);
    if (layer != nullptr) {
        for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
            const auto& tri = mesh.triangles[t];
            const Point centroid{
                (mesh.vertices[tri[0]].x + mesh.vertices[tri[1]].x + mesh.vertices[tri[2]].x) / 3,
                (mesh.vertices[tri[0]].y + mesh.vertices[tri[1]].y + mesh.vertices[tri[2]].y) / 3};
            sampled[t] = layer->InLayer(centroid) ? 0 : 1;
        }
    }
    return Sampler(mesh, space, std::move(values), sampled);
}

} // namespace fem
