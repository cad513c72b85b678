#include "fem/femhost.h"

#include "fem/meshdensity.h"
#include "fem/sourceterms.h"
#include "fem/stages.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

namespace fem {

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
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
    return EstimateSolveBytes(unknowns);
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

    // Geometry: the contours, holes, cuts and point sources of the curves.
    const Outline& outline = impl.Analysed();
    const int budget = request.meshBudget > 0 ? request.meshBudget : impl.budget;
    const ConditionsByLabel conditions(request.conditions);
    CheckSourceConditions(outline, impl.curves, conditions);

    // Wave and sizes: the wavelength sets the layer and the element sizes.
    const BorderWave wave =
        ReadBorderWave(outline, request, conditions, impl.tuning.absorbingLayer);
    const ReactionGrid grid = SampleReactionGrid(outline, request, wave);
    impl.level = impl.requestedLevel >= 1 && impl.requestedLevel <= 3
                     ? impl.requestedLevel
                     : fem::AccuracyLevel(budget, outline.outerBorderSpacing);
    const ElementSizes sizes =
        PlanElementSizes(outline, request, wave, grid, impl.level, impl.tuning);
    // Before anything large is made: would the mesh and its factorisation fit?
    const double limit = impl.memoryLimit > 0 ? impl.memoryLimit : MachineMemoryLimit();
    impl.refusal = CheckSolveFits(sizes, grid, outline, impl.curves, wave, limit);
    if (impl.refusal) {
        throw ScriptError(SizeRefusalText(*impl.refusal));
    }

    // Mesh.
    impl.pslg = BuildGeometry(outline, impl.curves, sizes, wave, conditions);
    std::optional<Mesh> mesh = TriangulateDomain(
        impl.pslg, sizes.size, [&](double fraction) { return gate.Report(0, 0.6 * fraction); });
    if (!mesh) {
        return false;
    }
    impl.mesh = std::move(*mesh);
    impl.timings.mesh = Seconds(meshStart);
    if (!gate.Report(0, 0.6)) {
        return false;
    }

    // Space and forms: degrees of freedom, the reaction at the quadrature points, the layer,
    // the conditions.
    const auto assembleStart = Clock::now();
    impl.space = BuildSpace(impl.mesh, impl.pslg, outline);
    const std::optional<PmlLayer> layer = MakeLayer(impl.pslg, wave);
    const PmlLayer* const layerOrNull = layer ? &*layer : nullptr;
    FormInput forms =
        BuildFormInput(impl.mesh, impl.space, impl.pslg, request, conditions, layerOrNull);
    if (!gate.Report(0, 0.75)) {
        return false;
    }

    // System.
    LinearSystem system = AssembleHelmholtz(impl.mesh, impl.space, forms.assembly);
    // The transparent sources add to the right-hand side only.
    const SourceTerms sourceTerms = AddSourceTerms(impl.mesh, impl.space, impl.pslg, outline, sizes,
                                                   request, conditions, forms.assembly, system);
    impl.unknowns = system.matrix.size;
    if (impl.tuning.inspectSystem) {
        impl.tuning.inspectSystem(system);
    }
    impl.timings.assemble = Seconds(assembleStart);
    if (!gate.Report(0, 1.0)) {
        return false;
    }

    // Solve and sample.
    const auto solveStart = Clock::now();
    if (!gate.Report(1, 0)) {
        return false;
    }
    std::optional<std::vector<Complex>> values =
        SolveSystem(std::move(system), std::move(forms.assembly.fixedValue),
                    [&](double fraction) { return gate.Report(1, fraction); });
    if (!values) {
        return false;
    }
    if (sourceTerms.shifts.empty()) {
        impl.sampler = std::make_shared<const Sampler>(
            SampleSolution(impl.mesh, impl.space, std::move(*values), layerOrNull));
    } else {
        // Behind a transparent line the picture reads the field without the line's wave.
        P2Space shifted = impl.space;
        ApplySampleShifts(sourceTerms.shifts, shifted, *values);
        impl.sampler = std::make_shared<const Sampler>(
            SampleSolution(impl.mesh, shifted, std::move(*values), layerOrNull));
    }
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
