#include "fem/femhost.h"

#include "fem/assembly.h"
#include "fem/directsolver.h"
#include "fem/mesh.h"
#include "fem/meshdensity.h"
#include "fem/p2space.h"
#include "fem/pml.h"
#include "fem/pslg.h"
#include "fem/sampler.h"
#include "fem/sizefield.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <utility>

namespace fem {

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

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

/// The memory model of EstimateBytes: bytes per unknown = kBytesPerUnknown + kBytesPerDoubling
/// * log2(unknowns).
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

/// Reports progress per stage, never backwards, and remembers a cancel.
class ProgressGate {
public:
    explicit ProgressGate(const Progress& progress) : m_progress(progress) {}
    bool Report(int stage, double fraction) {
        if (m_cancelled) {
            return false;
        }
        const int percent = std::clamp(static_cast<int>(fraction * 100), 0, 100);
        if (stage != m_stage) {
            m_stage = stage;
            m_percent = -1;
        }
        if (percent < m_percent) {
            return true;
        }
        m_percent = percent;
        if (m_progress && !m_progress(percent, stage)) {
            m_cancelled = true;
        }
        return !m_cancelled;
    }
    bool Cancelled() const { return m_cancelled; }

private:
    const Progress& m_progress;
    int m_stage = -1;
    int m_percent = -1;
    bool m_cancelled = false;
};

/// c at many points in one call.
std::vector<Complex> Evaluate(const FieldFunction& function, const std::vector<Point>& points) {
    std::vector<Complex> values(points.size(), Complex(0, 0));
    if (function && !points.empty()) {
        function(points, values);
    }
    return values;
}

/// Is p inside the closed polygon (even-odd rule)?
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

double WavelengthOf(Complex reaction) {
    const double magnitude = std::abs(reaction);
    return magnitude > 0 ? 2 * std::numbers::pi / std::sqrt(magnitude)
                         : std::numeric_limits<double>::infinity();
}

} // namespace

struct FemHost::Impl {
    std::vector<BoundaryCurve> curves;
    int budget = 6000;
    std::optional<Outline> outline;
    FemTuning tuning;
    int requestedLevel = 0;
    double memoryLimit = 0;
    std::optional<SizeRefusal> refusal;

    Mesh mesh;
    P2Space space;
    Pslg pslg;
    std::shared_ptr<const Sampler> sampler;
    bool solved = false;
    int unknowns = 0;
    int level = 0;
    PhaseTimings timings;

    const Outline& Analysed() {
        if (!outline) {
            outline = AnalyseCurves(curves);
        }
        return *outline;
    }
};

namespace {

/// A point source whose circle no element borders lies outside the meshed region: its value
/// would reach no point, and the field would silently be 0. Throws ScriptError naming it.
void CheckPointSourcesInside(const Pslg& pslg, const Outline& outline, const P2Space& space) {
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
        throw ScriptError(line.statement + ": the point source at " + at +
                          " lies outside the region enclosed by the borders");
    }
}

} // namespace

FemHost::FemHost() : m_impl(std::make_unique<Impl>()) {}
FemHost::~FemHost() = default;

void FemHost::AddCurve(BoundaryCurve curve) {
    m_impl->curves.push_back(std::move(curve));
    m_impl->outline.reset();
}

void FemHost::BuildMesh(int budget) {
    m_impl->budget = budget;
    m_impl->outline.reset();
    m_impl->Analysed();
}

void FemHost::SetTuning(const FemTuning& tuning) {
    m_impl->tuning = tuning;
}

void FemHost::SetAccuracyLevel(int level) {
    m_impl->requestedLevel = level;
}

void FemHost::SetMemoryLimit(double bytes) {
    m_impl->memoryLimit = bytes;
}

const std::optional<SizeRefusal>& FemHost::Refusal() const {
    return m_impl->refusal;
}

double FemHost::EstimateBytes(double unknowns) {
    // Measured peaks of whole solves (mesh, quadratic space, assembly, the L D L^T fill): the
    // fill of a nested-dissection-like order grows as n log n.
    const double n = std::max(unknowns, 1.0);
    return n * (kBytesPerUnknown + kBytesPerDoubling * std::log2(n));
}

bool FemHost::Solve(const SolveRequest& request, const Progress& progress) {
    Impl& impl = *m_impl;
    impl.solved = false;
    impl.sampler.reset();
    impl.timings = PhaseTimings{};
    impl.refusal.reset();
    ProgressGate gate(progress);
    const auto meshStart = Clock::now();
    if (!gate.Report(0, 0)) {
        return false;
    }

    const Outline& outline = impl.Analysed();
    const int budget = request.meshBudget > 0 ? request.meshBudget : impl.budget;

    // Conditions by label; a later condition on the same label replaces an earlier one.
    std::map<int, const BoundaryCondition*> conditionOf;
    for (const BoundaryCondition& condition : request.conditions) {
        conditionOf[condition.label] = &condition;
    }
    const auto conditionFor = [&](int label) -> const BoundaryCondition* {
        const auto it = conditionOf.find(label);
        return it == conditionOf.end() ? nullptr : it->second;
    };

    // The outer border's wavenumber, from its absorbing condition (a = i k).
    const BoundaryCondition* outer = conditionFor(1);
    double borderWavenumber = 0;
    if (outer != nullptr && outer->kind == BoundaryCondition::Kind::Absorbing) {
        borderWavenumber = std::abs(outer->coefficient);
    }
    const Rect bounds = outline.bounds;
    const double extent = std::max(bounds.Width(), bounds.Height());
    if (!(borderWavenumber > 0)) {
        // No absorbing border to read it from: the largest wavenumber on a coarse grid.
        std::vector<Point> probe;
        for (int j = 0; j <= 32; ++j) {
            for (int i = 0; i <= 32; ++i) {
                probe.push_back(
                    {bounds.x0 + bounds.Width() * i / 32, bounds.y0 + bounds.Height() * j / 32});
            }
        }
        for (const Complex& c : Evaluate(request.reaction, probe)) {
            borderWavenumber = std::max(borderWavenumber, std::sqrt(std::abs(c)));
        }
        if (!(borderWavenumber > 0) || !std::isfinite(borderWavenumber)) {
            borderWavenumber = 2 * std::numbers::pi / extent;
        }
    }
    const double borderWavelength = 2 * std::numbers::pi / borderWavenumber;

    const bool layer = impl.tuning.absorbingLayer && outline.outerRectangle.has_value() &&
                       outer != nullptr && outer->kind == BoundaryCondition::Kind::Absorbing;
    const double layerThickness = layer ? kLayerWavelengths * borderWavelength : 0;

    // The local wavelength on a background grid over the domain and the layer. In the layer the
    // medium continues that of the border, so c is read at the nearest border point.
    const Rect gridBounds{bounds.x0 - layerThickness, bounds.y0 - layerThickness,
                          bounds.x1 + layerThickness, bounds.y1 + layerThickness};
    double cell = borderWavelength / 4;
    const double gridArea = gridBounds.Width() * gridBounds.Height();
    cell = std::max(cell, std::sqrt(gridArea / 2e5));
    const int columns = std::max(4, static_cast<int>(std::ceil(gridBounds.Width() / cell)));
    const int rows = std::max(4, static_cast<int>(std::ceil(gridBounds.Height() / cell)));
    std::vector<Point> gridPoints;
    gridPoints.reserve(static_cast<std::size_t>(columns + 1) * (rows + 1));
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= columns; ++i) {
            const Point p{gridBounds.x0 + gridBounds.Width() * i / columns,
                          gridBounds.y0 + gridBounds.Height() * j / rows};
            gridPoints.push_back(
                {std::clamp(p.x, bounds.x0, bounds.x1), std::clamp(p.y, bounds.y0, bounds.y1)});
        }
    }
    const std::vector<Complex> gridReaction = Evaluate(request.reaction, gridPoints);

    impl.level = impl.requestedLevel >= 1 && impl.requestedLevel <= 3
                     ? impl.requestedLevel
                     : fem::AccuracyLevel(budget, outline.outerBorderSpacing);
    MeshDensity density = ChooseMeshDensity(
        impl.level, std::hypot(bounds.Width(), bounds.Height()) / borderWavelength);
    if (impl.tuning.elementsPerWavelength > 0) {
        density.elementsPerWavelength = impl.tuning.elementsPerWavelength;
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
    SizeField size(gridBounds, columns, rows, gridSize);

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
                wavelength = borderWavelength;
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
    if (impl.tuning.sizeFactor > 0 && impl.tuning.sizeFactor != 1) {
        size.Scale(impl.tuning.sizeFactor);
    }
    // Before anything large is made: would the mesh and its factorisation fit?
    const double unknowns = std::min(1e15, kUnknownsPerTriangle * size.EstimateTriangles());
    const double bytes = EstimateBytes(unknowns);
    const double limit = impl.memoryLimit > 0 ? impl.memoryLimit : MachineMemoryLimit();
    if (!(bytes <= limit) || !(unknowns <= kMaxUnknowns)) {
        // Name the contour around the shortest wavelength, where the mesh is finest: the one
        // that holds most of the grid points of the densest medium (a point near a curved edge
        // may fall outside the script's polygon of it).
        double densest = 0;
        for (const Complex& c : gridReaction) {
            densest = std::max(densest, std::abs(c));
        }
        SizeRefusal refusal;
        refusal.unknowns = unknowns;
        refusal.bytes = bytes;
        refusal.limitBytes = limit;
        // Only a medium denser than that at the border (a refracting body) is to blame;
        // otherwise the wavelength itself is too short for the domain.
        const double borderReaction = borderWavenumber * borderWavenumber;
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
                const int curve = ContourAround(outline, impl.curves, gridPoints[finest[i]]);
                if (curve >= 0) {
                    ++votes[curve];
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
        impl.refusal = refusal;
        throw ScriptError(SizeRefusalText(refusal));
    }

    PslgOptions pslgOptions;
    pslgOptions.size = [&size](Point p) { return size.At(p); };
    pslgOptions.sourceRadius = sourceRadius;
    pslgOptions.sourceSegments = kSourceSegments;
    pslgOptions.layerThickness = layerThickness;
    impl.pslg = BuildPslg(outline, impl.curves, pslgOptions);
    const Pslg& pslg = impl.pslg;

    std::optional<Mesh> mesh = TriangulateDomain(
        pslg, size, [&](double fraction) { return gate.Report(0, 0.6 * fraction); });
    if (!mesh) {
        return false;
    }
    impl.mesh = std::move(*mesh);
    impl.timings.mesh = Seconds(meshStart);
    if (!gate.Report(0, 0.6)) {
        return false;
    }

    // Degrees of freedom, the reaction at the quadrature points, the conditions.
    const auto assembleStart = Clock::now();
    std::vector<bool> lineIsCut(pslg.lines.size());
    for (std::size_t l = 0; l < pslg.lines.size(); ++l) {
        lineIsCut[l] = pslg.lines[l].kind == LineKind::Cut;
    }
    impl.space = BuildP2Space(impl.mesh, lineIsCut);
    const P2Space& space = impl.space;
    CheckPointSourcesInside(pslg, outline, space);

    std::optional<PmlLayer> pml;
    if (layer) {
        pml = PmlLayer::ForReflection(*pslg.layerInner, layerThickness, borderWavenumber,
                                      kLayerReflection);
    }
    std::vector<Point> quadrature = QuadraturePoints(impl.mesh);
    if (pml) {
        for (Point& p : quadrature) {
            p.x = std::clamp(p.x, pml->inner.x0, pml->inner.x1);
            p.y = std::clamp(p.y, pml->inner.y0, pml->inner.y1);
        }
    }
    const std::vector<Complex> reaction = Evaluate(request.reaction, quadrature);
    quadrature = {};
    if (!gate.Report(0, 0.75)) {
        return false;
    }

    AssemblyInput input;
    input.reaction = reaction;
    input.layer = pml ? &*pml : nullptr;
    input.fixed.assign(space.dofCount, 0);
    input.fixedValue.assign(space.dofCount, Complex(0, 0));
    std::map<const BoundaryCondition*, std::vector<int>> dirichletDofs;
    for (const P2Space::LineFace& face : space.lineFaces) {
        const GeometryLine& line = pslg.lines[face.line];
        const auto& dofs = space.triangleDofs[face.triangle];
        const std::array<int, 3> sideDofs{dofs[face.side], dofs[3 + face.side],
                                          dofs[(face.side + 1) % 3]};
        if (line.kind == LineKind::LayerOutside) {
            for (const int dof : sideDofs) {
                input.fixed[dof] = 1;
            }
            continue;
        }
        if (line.kind == LineKind::LayerBorder) {
            continue; // the layer does the absorbing
        }
        const BoundaryCondition* condition = conditionFor(line.label);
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
            const auto& dofs = space.triangleDofs[face.triangle];
            for (const int dof :
                 {dofs[face.side], dofs[3 + face.side], dofs[(face.side + 1) % 3]}) {
                input.fixedValue[dof] = Complex(0, 0);
            }
        }
    }

    LinearSystem system = AssembleHelmholtz(impl.mesh, space, input);
    impl.unknowns = system.matrix.size;
    if (impl.tuning.inspectSystem) {
        impl.tuning.inspectSystem(system);
    }
    impl.timings.assemble = Seconds(assembleStart);
    if (!gate.Report(0, 1.0)) {
        return false;
    }

    const auto solveStart = Clock::now();
    if (!gate.Report(1, 0)) {
        return false;
    }
    std::optional<std::vector<Complex>> solution =
        SolveDirect(std::move(system.matrix), std::move(system.rhs),
                    [&](double fraction) { return gate.Report(1, fraction); });
    if (!solution) {
        return false;
    }
    std::vector<Complex> values = std::move(input.fixedValue);
    for (int dof = 0; dof < space.dofCount; ++dof) {
        if (system.freeIndex[dof] >= 0) {
            values[dof] = (*solution)[system.freeIndex[dof]];
        }
    }
    std::vector<char> sampled(impl.mesh.triangles.size(), 1);
    if (pml) {
        for (std::size_t t = 0; t < impl.mesh.triangles.size(); ++t) {
            const auto& tri = impl.mesh.triangles[t];
            const Point centroid{(impl.mesh.vertices[tri[0]].x + impl.mesh.vertices[tri[1]].x +
                                  impl.mesh.vertices[tri[2]].x) /
                                     3,
                                 (impl.mesh.vertices[tri[0]].y + impl.mesh.vertices[tri[1]].y +
                                  impl.mesh.vertices[tri[2]].y) /
                                     3};
            sampled[t] = pml->InLayer(centroid) ? 0 : 1;
        }
    }
    impl.sampler = std::make_shared<const Sampler>(impl.mesh, space, std::move(values), sampled);
    impl.timings.solve = Seconds(solveStart);
    impl.solved = true;
    gate.Report(1, 1.0);
    return true;
}

Complex FemHost::SolutionAt(double x, double y) const {
    return m_impl->solved && m_impl->sampler ? m_impl->sampler->At(x, y) : Complex(0, 0);
}

std::shared_ptr<const Sampler> FemHost::Field() const {
    return m_impl->solved ? m_impl->sampler : nullptr;
}

MeshSnapshot FemHost::Snapshot() const {
    MeshSnapshot snapshot;
    snapshot.vertices = m_impl->mesh.vertices;
    snapshot.triangles = m_impl->mesh.triangles;
    for (const Mesh::LineEdge& edge : m_impl->mesh.lineEdges) {
        const GeometryLine& line = m_impl->pslg.lines[edge.line];
        // The layer's outer edge is no border of the script: label -1.
        const int label = line.kind == LineKind::LayerOutside ? -1 : line.label;
        snapshot.boundaryEdges.push_back({edge.a, edge.b, label});
    }
    return snapshot;
}

PhaseTimings FemHost::Timings() const {
    return m_impl->timings;
}
int FemHost::VertexCount() const {
    return static_cast<int>(m_impl->mesh.vertices.size());
}
int FemHost::TriangleCount() const {
    return static_cast<int>(m_impl->mesh.triangles.size());
}
int FemHost::UnknownCount() const {
    return m_impl->unknowns;
}
int FemHost::AccuracyLevel() const {
    return m_impl->level;
}

} // namespace fem
