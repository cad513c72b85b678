/*
 * FemHost carries one wave solve from boundary curves to a sampled field. Solve analyses the
 * curves into an outline, which is kept until the curves change. It then plans element sizes,
 * refuses early when the work would not fit in memory, and meshes, reusing a moved mesh from the
 * shared SolveMemory when it can. Last it builds the P2 space, assembles the Helmholtz system,
 * solves it and keeps a sampler. The setters only store values, which the next Solve reads.
 * Progress passes through a ProgressGate in two stages: 0 for meshing and assembly, 1 for the
 * solve.
 */
#include "fem/femhost.h"

#include "base/workerpool.h"
#include "fem/meshdensity.h"
#include "fem/solvememory.h"
#include "fem/stages.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace fem {

namespace {

using Clock = std::chrono::steady_clock;

// Wall time on the steady clock from since until now, in seconds.
double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

/// At most this many threads for one solve.
constexpr int kMostSolveThreads = 8;

/// Reports progress per stage, never backwards, and remembers a cancel.
class ProgressGate {
public:
    explicit ProgressGate(const Progress& progress) : m_progress(progress) {}
    // The fraction is truncated to a percent and clamped, so 0.755 reports 75. A new stage
    // restarts the floor at -1, so stage 1 may report 0 after stage 0 reached 100. A lower percent
    // within a stage is dropped without calling the callback but still returns true. Once
    // cancelled, every later call returns false without calling it.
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
    // A reference, so the gate must not outlive the Progress it was given.
    const Progress& m_progress;
    int m_stage = -1;
    int m_percent = -1;
    bool m_cancelled = false;
};

} // namespace

// Settings from the setters, plus the results of the last Solve; an empty outline means the curves
// must be analysed again.
struct FemHost::Impl {
    std::vector<BoundaryCurve> curves;
    int budget = 6000;
    std::optional<Outline> outline;
    FemTuning tuning;
    int requestedLevel = 0;
    double memoryLimit = 0;
    int threads = 0;
    std::shared_ptr<SolveMemory> memory;
    std::optional<SizeRefusal> refusal;

    Mesh mesh;
    P2Space space;
    Pslg pslg;
    std::shared_ptr<const Sampler> sampler;
    int lastTriangle = -1; ///< of the sampler's last point, for the next
    bool solved = false;
    int unknowns = 0;
    int level = 0;
    PhaseTimings timings;

    // Analyses the curves once after they changed.
    kw::Result<void> Analyse() {
        // AddCurve and BuildMesh reset outline, so only the first call after a change does the
        // analysis.
        if (outline) {
            return {};
        }
        kw::Result<Outline> analysed = AnalyseCurves(curves);
        if (!analysed.ok()) {
            return analysed.failure();
        }
        outline = std::move(analysed).value();
        return {};
    }
};

FemHost::FemHost() : m_impl(std::make_unique<Impl>()) {}
FemHost::~FemHost() = default;

void FemHost::AddCurve(BoundaryCurve curve) {
    m_impl->curves.push_back(std::move(curve));
    m_impl->outline.reset();
}

// Nothing is triangulated here; the budget is stored and the curves analysed, and the mesh itself
// is made by Solve.
kw::Result<void> FemHost::BuildMesh(int budget) {
    m_impl->budget = budget;
    m_impl->outline.reset();
    return m_impl->Analyse();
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

void FemHost::SetThreads(int threads) {
    m_impl->threads = threads;
}

void FemHost::SetSolveMemory(std::shared_ptr<SolveMemory> memory) {
    m_impl->memory = std::move(memory);
}

const std::optional<SizeRefusal>& FemHost::Refusal() const {
    return m_impl->refusal;
}

double FemHost::EstimateBytes(double unknowns) {
    return EstimateSolveBytes(unknowns);
}

kw::Result<void> FemHost::Solve(const SolveRequest& request, const Progress& progress) {
    Impl& impl = *m_impl;
    // The results are cleared first, so after a failed or cancelled solve Field gives null and
    // SolutionAt gives zero.
    impl.solved = false;
    impl.sampler.reset();
    impl.lastTriangle = -1;
    impl.timings = PhaseTimings{};
    impl.refusal.reset();
    ProgressGate gate(progress);
    const auto meshStart = Clock::now();
    if (!gate.Report(0, 0)) {
        return kw::Cancelled();
    }

    // Geometry: the contours, holes, cuts and point sources of the curves.
    if (const kw::Result<void> analysed = impl.Analyse(); !analysed.ok()) {
        return analysed;
    }
    const Outline& outline = *impl.outline;
    // A positive budget in the request overrides the stored one for this solve only.
    const int budget = request.meshBudget > 0 ? request.meshBudget : impl.budget;
    const ConditionsByLabel conditions(request.conditions);

    // Wave and sizes: the wavelength sets the layer and the element sizes.
    const BorderWave wave =
        ReadBorderWave(outline, request, conditions, impl.tuning.absorbingLayer);
    const ReactionGrid grid = SampleReactionGrid(outline, request, wave);
    // A requested level from 1 to 3 is used as it is; any other value lets the level follow from
    // the budget and the border spacing.
    impl.level = impl.requestedLevel >= 1 && impl.requestedLevel <= 3
                     ? impl.requestedLevel
                     : fem::AccuracyLevel(budget, outline.outerBorderSpacing);
    const ElementSizes sizes =
        PlanElementSizes(outline, request, wave, grid, impl.level, impl.tuning);
    // Before anything large is made: would the mesh and its factorisation fit?
    const double limit = impl.memoryLimit > 0 ? impl.memoryLimit : MachineMemoryLimit();
    // The refusal stays readable through Refusal() after Solve has failed with its text.
    impl.refusal = CheckSolveFits(sizes, grid, outline, impl.curves, wave, limit);
    if (impl.refusal) {
        return kw::Fail(SizeRefusalText(*impl.refusal));
    }

    // Mesh: the last mesh of the memory with its vertices moved when it can follow the
    // geometry, else a new one (which the memory then keeps).
    kw::Result<Pslg> pslg = BuildGeometry(outline, impl.curves, sizes, wave);
    if (!pslg.ok()) {
        return pslg.failure();
    }
    impl.pslg = std::move(pslg).value();
    SolveMemory* const memory = impl.memory.get();
    // The lock is held until Solve returns by any path. This gives the memory's motion, space,
    // pattern and factors to one solve at a time.
    std::unique_lock<std::mutex> memoryLock;
    SolveReuse reuse;
    std::optional<Mesh> moved;
    if (memory != nullptr) {
        memoryLock = std::unique_lock(memory->mutex);
        if (memory->motion) {
            MeshMotion::Moved motion = memory->motion->MoveTo(impl.pslg, sizes.size);
            reuse.sameMesh = motion.unchanged;
            // A motion that yields a mesh identical to the last one counts as sameMesh, not
            // movedMesh.
            reuse.movedMesh = motion.mesh && !motion.unchanged;
            reuse.meshRefusal = std::move(motion.refusal);
            moved = std::move(motion.mesh);
        }
    }
    // moved is only set when a memory exists, so the memory->space access below is reached only
    // with a non-null memory.
    const bool keptConnectivity = moved.has_value();
    if (moved) {
        impl.mesh = std::move(*moved);
    } else {
        kw::Result<Mesh> mesh = TriangulateDomain(
            impl.pslg, sizes.size, [&](double fraction) { return gate.Report(0, 0.6 * fraction); });
        if (!mesh.ok()) {
            return mesh.failure();
        }
        impl.mesh = std::move(mesh).value();
        if (memory != nullptr) {
            // A new mesh replaces the motion and drops the kept space, whose degrees of freedom
            // belonged to the old triangles.
            memory->motion = std::make_unique<MeshMotion>(impl.mesh, impl.pslg);
            memory->space.reset();
        }
    }
    impl.timings.mesh = Seconds(meshStart);
    if (!gate.Report(0, 0.6)) {
        return kw::Cancelled();
    }

    // Space and forms: degrees of freedom, the reaction at the quadrature points, the layer,
    // the conditions.
    const auto assembleStart = Clock::now();
    if (keptConnectivity && memory->space) {
        impl.space = *memory->space;
        // The kept space is copied and PlaceDofs is given the moved mesh, so BuildSpace is
        // skipped.
        PlaceDofs(impl.space, impl.mesh);
    } else {
        kw::Result<P2Space> space = BuildSpace(impl.mesh, impl.pslg, outline);
        if (!space.ok()) {
            return space.failure();
        }
        impl.space = std::move(space).value();
        if (memory != nullptr) {
            memory->space = impl.space;
        }
    }
    const std::optional<PmlLayer> layer = MakeLayer(impl.pslg, wave);
    const PmlLayer* const layerOrNull = layer ? &*layer : nullptr;
    AssemblyInput forms =
        BuildFormInput(impl.mesh, impl.space, impl.pslg, request, conditions, layerOrNull);
    if (!gate.Report(0, 0.75)) {
        return kw::Cancelled();
    }

    // System, on the threads the solve may use (which the factorisation shares too).
    const int threads = std::clamp(
        impl.threads > 0 ? impl.threads : static_cast<int>(std::thread::hardware_concurrency()), 1,
        kMostSolveThreads);
    kw::WorkerPool team(threads - 1);
    AssemblyPattern freshPattern;
    AssemblyOptions assembly;
    assembly.team = &team;
    assembly.pattern = memory != nullptr ? &memory->pattern : &freshPattern;
    // This is read before AssembleHelmholtz, which may remake the pattern. It counts as reuse only
    // when the pattern was filled for exactly these triangle degrees of freedom.
    reuse.pattern = memory != nullptr && !memory->pattern.entryAt.empty() &&
                    memory->pattern.triangleDofs == impl.space.triangleDofs;
    LinearSystem system = AssembleHelmholtz(impl.mesh, impl.space, forms, assembly);
    // Only the free degrees of freedom are unknowns, since prescribed ones are eliminated in
    // assembly.
    impl.unknowns = system.matrix.size;
    if (impl.tuning.inspectSystem) {
        impl.tuning.inspectSystem(system);
    }
    impl.timings.assemble = Seconds(assembleStart);
    if (!gate.Report(0, 1.0)) {
        return kw::Cancelled();
    }

    // Solve and sample.
    const auto solveStart = Clock::now();
    if (!gate.Report(1, 0)) {
        return kw::Cancelled();
    }
    DirectSolveOptions direct;
    direct.team = &team;
    direct.memory = memory != nullptr ? &memory->factors : nullptr;
    // The solve reports as stage 1, and its cancel comes back through the gate.
    kw::Result<std::vector<Complex>> values = SolveSystem(
        std::move(system), std::move(forms.fixedValue),
        [&](double fraction) { return gate.Report(1, fraction); }, direct);
    // The reuse record is stored even when the solve failed, so memory->last describes the
    // attempt.
    if (memory != nullptr) {
        reuse.analysis = memory->factors.reusedAnalysis;
        reuse.factor = memory->factors.reusedFactor;
        memory->last = reuse;
    }
    if (!values.ok()) {
        return values.failure();
    }
    impl.sampler = std::make_shared<const Sampler>(
        SampleSolution(impl.mesh, impl.space, std::move(values).value(), layerOrNull));
    impl.timings.solve = Seconds(solveStart);
    impl.solved = true;
    // The last report's answer is ignored, because the solution is already kept.
    gate.Report(1, 1.0);
    return {};
}

Complex FemHost::SolutionAt(double x, double y) const {
    // The script's points come in rows: each is looked for first where the last one was.
    return m_impl->solved && m_impl->sampler ? m_impl->sampler->At(x, y, m_impl->lastTriangle)
                                             : Complex(0, 0);
}

std::shared_ptr<const Sampler> FemHost::Field() const {
    return m_impl->solved ? m_impl->sampler : nullptr;
}

MeshSnapshot FemHost::Snapshot() const {
    MeshSnapshot snapshot;
    snapshot.vertices = m_impl->mesh.vertices;
    snapshot.triangles = m_impl->mesh.triangles;
    // Each boundary edge takes the label of its geometry line.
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
