#include "field/construct.h"

#include "fem/solver.h"
#include "field/experiment.h"
#include "field/runprogress.h"
#include "field/runservices.h"
#include "field/solution.h"
#include "field/solutioncache.h"
#include "model/wavedoc.h"
#include "model/waveoblist.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <new>
#include <system_error>
#include <thread>

namespace {

std::function<void(int)>& TestHook() {
    static std::function<void(int)> hook;
    return hook;
}

std::string FailureMessage(const SourceJob& job, const std::string& error) {
    const std::string name = job.source ? job.source->m_strName : std::string();
    std::string text = "The field of '" + name + "' can't be computed!";
    if (!error.empty())
        text += "\n" + error;
    return text;
}

/// How many boundary curves a script piece adds: one per border or polygon statement (the
/// objects write each curve as one statement, never in a loop).
int CurveCount(const std::string& piece) {
    int count = 0;
    for (const char* word : {"border(", "polygon("}) {
        for (std::size_t at = piece.find(word); at != std::string::npos;
             at = piece.find(word, at + 1))
            ++count;
    }
    return count;
}

/// The owners of the curves of a source's script, in the order AssembleSourceScript writes
/// them: the outer border's four edges, the source, then the other valid objects.
std::vector<const CWaveObj*> CurveOwners(const CWaveObList& objects, const CWaveObj& source) {
    std::vector<const CWaveObj*> owners(4, nullptr);
    owners.insert(owners.end(), CurveCount(source.m_strScriptBorder), &source);
    for (const auto& obj : objects.Objects())
        if (obj->m_bValid && !IsWaveSource(*obj))
            owners.insert(owners.end(), CurveCount(obj->m_strScriptBorder), obj.get());
    return owners;
}

} // namespace

void SetConstructHookForTesting(std::function<void(int source)> hook) {
    TestHook() = std::move(hook);
}

std::string SizeRefusalMessage(const SourceJob& job, double unknowns, double bytes, int curve) {
    const CWaveObj* owner = nullptr;
    if (curve >= 0 && static_cast<std::size_t>(curve) < job.curveOwners.size())
        owner = job.curveOwners[static_cast<std::size_t>(curve)];
    const std::string estimate = fem::SizeEstimateText(unknowns, bytes);
    if (owner && owner != job.source) {
        // A body is to blame through its refraction index: the message names it.
        std::string cause = "'" + owner->m_strName + "'";
        if (const std::optional<double> refraction = owner->GetRefraction()) {
            char index[64];
            std::snprintf(index, sizeof index, " (refraction index %g)", *refraction);
            cause += index;
        }
        return cause + " makes the field need " + estimate +
               "; lower its refraction index, the frequency or the accuracy";
    }
    const std::string name = job.source ? job.source->m_strName : std::string();
    return "'" + name + "' makes the field need " + estimate +
           "; lower its frequency, the Workbench size or the accuracy";
}

std::unique_ptr<CWaveExperiment> MakeRunExperiment(const CWaveDoc& doc, const RunFrame& frame) {
    // The settings are copied: changing them affects the next run only.
    auto exp = std::make_unique<CWaveExperiment>(frame.width, frame.height, doc.m_dWaveSpeed,
                                                 doc.m_nDisplayMode, doc.m_dPhaseLevel,
                                                 doc.m_nContourNumber);
    exp->Setup(doc.m_nAccuracy, frame.vMin, frame.vMax, doc.m_dZoom);
    exp->SetPictureScale(doc.m_pictureScale);
    return exp;
}

std::string ConstructFailureMessage(const std::exception& e) {
    const char* reason = dynamic_cast<const std::bad_alloc*>(&e) ? "out of memory" : e.what();
    return std::string("The field can't be computed!\n") + reason;
}

fem::SolverOptions ConstructSolverOptions(const ConstructPlan& plan, const CWaveExperiment& exp,
                                          int workers) {
    fem::SolverOptions options;
    const RunParameters& parameters = exp.Parameters();
    options.workFolder = plan.workFolder;
    options.pixelsPerMetre =
        parameters.m_nWidth / (parameters.WorldMax().x - parameters.WorldMin().x);
    options.contourNumber = parameters.m_nContourNumber;
    options.accuracyLevel = plan.accuracyLevel;
    const double total = plan.memoryLimit > 0 ? plan.memoryLimit : fem::MachineMemoryLimit();
    options.memoryLimit = total / std::max(1, workers);
    const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    options.threads = std::max(1, cores / std::max(1, workers));
    return options;
}

ConstructionRun::ConstructionRun(ConstructPlan plan, CWaveExperiment& exp, int workerThreads,
                                 std::function<void()> changed)
    : m_plan(std::move(plan)) {
    const int jobCount = SourceCount();
    for (const SourceJob& job : m_plan.jobs)
        m_solutions.push_back(
            exp.AddSolution(job.wave.dFrequency, job.wave.dAmplitude, job.wave.nWaveColor));
    m_outcomes.assign(static_cast<std::size_t>(jobCount), kw::Cancelled());
    const int workerCount = std::clamp(workerThreads, 1, std::max(1, jobCount));
    m_pOptions =
        std::make_unique<fem::SolverOptions>(ConstructSolverOptions(m_plan, exp, workerCount));
    if (m_plan.cache) {
        m_pOptions->saveLimit = m_solutions.empty() ? 0 : m_solutions.front()->m_pGrid.size();
        for (const SourceJob& job : m_plan.jobs)
            m_keys.push_back(SolutionCache::KeyOf(job.script, *m_pOptions));
    }
    m_pProgress = std::make_unique<RunProgress>(jobCount, std::move(changed));
    try {
        m_workers.reserve(static_cast<std::size_t>(workerCount));
        for (int w = 0; w < workerCount; ++w) {
            ++m_nRunningWorkers;
            try {
                m_workers.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                // No more threads to be had: go on with those that started.
                --m_nRunningWorkers;
                break;
            }
        }
    } catch (...) {
        // No memory to start the rest: those that started stop and are joined first.
        m_pProgress->Cancel();
        m_workers.clear();
        throw;
    }
    if (m_workers.empty()) {
        // Not even one thread: solve here (the caller waits, as a headless run does).
        ++m_nRunningWorkers;
        Work();
    }
}

ConstructionRun::~ConstructionRun() {
    if (!m_bJoined) {
        m_pProgress->Cancel();
        m_workers.clear(); // joins
    }
}

int ConstructionRun::BarPosition() {
    return m_pProgress->BarPosition();
}

void ConstructionRun::Cancel() {
    if (!m_bFailed)
        m_bUserCancelled = true;
    m_pProgress->Cancel();
}

void ConstructionRun::WaitForChange(std::chrono::milliseconds timeout) {
    if (!IsFinished())
        m_pProgress->WaitForChange(timeout);
}

kw::Result<void> ConstructionRun::SolveOne(int index) {
    const std::size_t slot = static_cast<std::size_t>(index);
    const SourceJob& job = m_plan.jobs[slot];
    Solution& solution = *m_solutions[slot];
    // Whatever goes wrong here (a failed allocation above all) ends this source with a
    // message; nothing leaves the worker thread.
    try {
        if (const auto& hook = TestHook())
            hook(index);
        fem::SolverOptions options = *m_pOptions;
        if (slot < m_plan.memories.size())
            options.memory = m_plan.memories[slot];
        RunProgress& progress = *m_pProgress;
        options.progress = [&progress, index](int percent, int stage) {
            return progress.Report(index, percent, stage);
        };
        const std::size_t count = solution.m_pGrid.size();
        // Saving more values than the grid holds is an error of the script.
        options.saveLimit = count;
        options.keepField = true;
        if (m_plan.cache) {
            if (std::optional<CachedSolution> cached = m_plan.cache->Find(m_keys[slot])) {
                std::copy_n(cached->grid.begin(), std::min(count, cached->grid.size()),
                            solution.m_pGrid.begin());
                solution.SetField(std::move(cached->field));
                return {};
            }
        }
        fem::SolverResult result = fem::RunScript(job.script, options);
        if (result.status.cancelled())
            return result.status;
        if (result.tooLarge)
            return kw::Fail(SizeRefusalMessage(job, result.tooLarge->unknowns,
                                               result.tooLarge->bytes, result.tooLarge->curve));
        if (!result.status.ok())
            return kw::Fail(FailureMessage(job, result.status.error()));
        // A script that saves fewer values leaves the rest of the grid at 0.
        const std::size_t n = std::min(count, result.saved.size());
        for (std::size_t k = 0; k < n; ++k)
            solution.m_pGrid[k] = CVector2(result.saved[k].real(), result.saved[k].imag());
        if (m_plan.cache)
            m_plan.cache->Store(m_keys[slot], {solution.m_pGrid, result.field});
        solution.SetField(std::move(result.field));
        return {};
    } catch (const std::bad_alloc&) {
        return kw::Fail(FailureMessage(job, "out of memory"));
    } catch (const std::exception& e) {
        return kw::Fail(FailureMessage(job, e.what()));
    } catch (...) {
        return kw::Fail(FailureMessage(job, "the solver failed"));
    }
}

void ConstructionRun::Work() {
    // Each worker takes the next unsolved source until none is left, the run is cancelled or
    // a solver has failed (then the others stop as on Cancel).
    const int jobCount = SourceCount();
    for (;;) {
        const int index = m_nNextJob.fetch_add(1);
        if (index >= jobCount || m_pProgress->IsCancelled())
            break;
        kw::Result<void> outcome = SolveOne(index);
        const bool ok = outcome.ok();
        m_outcomes[static_cast<std::size_t>(index)] = std::move(outcome);
        if (ok) {
            m_pProgress->Finish(index);
        } else {
            if (!m_bUserCancelled)
                m_bFailed = true;
            m_pProgress->Cancel();
        }
    }
    --m_nRunningWorkers;
    m_pProgress->Wake();
}

void ConstructionRun::Join() {
    if (!m_bJoined) {
        m_workers.clear(); // joins
        m_bJoined = true;
    }
}

kw::Result<void> ConstructionRun::Finish() {
    Join();
    bool ok = !m_bUserCancelled && !m_bFailed;
    for (const kw::Result<void>& outcome : m_outcomes)
        ok = ok && outcome.ok();
    if (ok)
        return {};
    if (m_bUserCancelled)
        return kw::Cancelled();
    // The first source in list order that failed on its own (not stopped by another's
    // failure) names the reason; a failure is never silent.
    for (const kw::Result<void>& outcome : m_outcomes)
        if (!outcome.ok() && !outcome.cancelled())
            return outcome;
    for (std::size_t i = 0; i < m_outcomes.size(); ++i)
        if (!m_outcomes[i].ok())
            return kw::Fail(FailureMessage(m_plan.jobs[i], std::string()));
    return kw::Fail("The field can't be computed!");
}

kw::Result<ConstructPlan> PrepareConstruct(CWaveObList& objects, const CWaveExperiment& exp,
                                           RunServices& services, ScriptContext context) {
    const RunParameters& parameters = exp.Parameters();
    // A field narrower or lower than one grid step has no grid; refuse it before the objects
    // compute their pieces from its steps.
    kw::Result<ConstructGrid> grid = MakeConstructGrid(parameters);
    if (!grid.ok())
        return grid.failure();
    kw::Result<std::filesystem::path> folder = services.WorkFolder();
    if (!folder.ok())
        return folder.failure();

    ConstructPlan plan;
    plan.workFolder = std::move(folder).value();
    context.m_dMeshStep = parameters.m_dMeshStep;
    context.m_dGridStep = parameters.m_dGridStep;
    context.m_dWaveSpeed = parameters.m_dWaveSpeed;
    context.m_workFolder = plan.workFolder;
    // The objects' point files go through the services, which record each file before they
    // write it: an end by a signal in between leaves nothing behind.
    context.m_writeWorkFile = [&services](const std::string& name, std::string_view bytes) {
        return services.WriteWorkFile(name, bytes);
    };
    kw::Result<void> prepared;
    for (const auto& obj : objects.Objects()) {
        prepared = obj->PrepareScript(context);
        if (!prepared.ok())
            break;
    }
    // The plan outlives this call; the services' writer must not.
    context.m_writeWorkFile = nullptr;
    services.RecordWorkFile("temp.dta");
    plan.context = context;
    if (!prepared.ok())
        return prepared.failure();

    if (context.m_nSourceCount < 1)
        return kw::Fail("There is no valid wave source!");
    if (const kw::Result<void> fits =
            RunParameters::CheckMemory(parameters.m_nWidth, parameters.m_nHeight,
                                       context.m_nSourceCount, parameters.m_nDisplayMode);
        !fits.ok())
        return fits.failure();

    plan.grid = grid.value();
    plan.accuracyLevel = parameters.m_nAccuracy;
    plan.cache = services.Cache();
    for (const auto& obj : objects.Objects()) {
        if (!obj->m_bValid || !IsWaveSource(*obj))
            continue;
        std::optional<SourceWave> wave = obj->GetSourceWave();
        // A source of amplitude exactly 0 is switched off: no solution, no solver call.
        if (!wave || wave->dAmplitude == 0)
            continue;
        plan.jobs.push_back({obj.get(), *wave,
                             AssembleSourceScript(objects, *obj, plan.grid, parameters.m_nMeshSize),
                             CurveOwners(objects, *obj)});
    }
    // A counted source that cannot say what it radiates is no source to solve.
    if (plan.jobs.empty())
        return kw::Fail("There is no valid wave source!");
    return plan;
}

kw::Result<PreparedRun> PrepareRun(CWaveObList& objects, std::unique_ptr<CWaveExperiment> exp,
                                   RunServices& services, ScriptContext context) {
    if (const kw::Result<void> inside =
            objects.CheckAllInWorkbench(exp->Parameters().WorldMin(), exp->Parameters().WorldMax());
        !inside.ok())
        return inside.failure();
    services.StartLoop("run.wav");
    // A failed allocation here (the scripts, the grids) ends the start with a message like one
    // on a worker.
    try {
        kw::Result<ConstructPlan> plan = PrepareConstruct(objects, *exp, services, context);
        if (plan.ok())
            return PreparedRun{std::move(exp), std::move(plan).value()};
        services.StopLoop();
        return plan.failure();
    } catch (const std::exception& e) {
        services.StopLoop();
        return kw::Fail(ConstructFailureMessage(e));
    }
}

kw::Result<void> FinishRun(ConstructionRun& run, CWaveExperiment& exp) {
    if (kw::Result<void> solved = run.Finish(); !solved.ok())
        return solved;
    try {
        exp.FinishConstruct(run.SourceKeys().empty() ? std::string()
                                                     : LiveFieldKey(exp, run.SourceKeys()));
    } catch (const std::bad_alloc& e) {
        return kw::Fail(ConstructFailureMessage(e));
    }
    return {};
}

void ShowProgressUntilFinished(ConstructionRun& run, RunServices& services) {
    services.BeginProgress(run.SourceCount());
    // The services are called on this thread only; the workers report through the run.
    while (!run.IsFinished()) {
        run.WaitForChange(std::chrono::milliseconds(RunServices::kProgressPollMs));
        if (!services.UpdateProgress(run.BarPosition()))
            run.Cancel();
    }
    run.Join();
    services.UpdateProgress(RunProgress::kStepsPerSource * run.SourceCount());
    services.EndProgress();
}

kw::Result<void> SolveConstructPlan(const ConstructPlan& plan, CWaveExperiment& exp,
                                    RunServices& services) {
    ConstructionRun run(plan, exp, services.WorkerThreads());
    ShowProgressUntilFinished(run, services);
    return run.Finish();
}

std::string LiveFieldKey(const CWaveExperiment& exp, const std::vector<std::string>& sourceKeys) {
    const RunParameters& parameters = exp.Parameters();
    char head[256];
    std::snprintf(head, sizeof head, "%d x %d speed %.17g mode %d phase %.17g contours %d\n",
                  parameters.m_nWidth, parameters.m_nHeight, parameters.m_dWaveSpeed,
                  parameters.m_nDisplayMode, parameters.m_dPhaseLevel, parameters.m_nContourNumber);
    std::string key = head;
    const CVector2 a = parameters.PixelToWorld(0, 0);
    const CVector2 b = parameters.PixelToWorld(parameters.m_nWidth, parameters.m_nHeight);
    char corners[128];
    std::snprintf(corners, sizeof corners, "%.17g %.17g %.17g %.17g\n", a.x, a.y, b.x, b.y);
    key += corners;
    const PictureScale& scale = parameters.m_pictureScale;
    char scaleText[160];
    std::snprintf(scaleText, sizeof scaleText, "scale %d %.17g %.17g %.17g %.17g %.17g\n",
                  static_cast<int>(scale.kind), scale.value, scale.regionMin.x, scale.regionMin.y,
                  scale.regionMax.x, scale.regionMax.y);
    key += scaleText;
    for (const std::string& source : sourceKeys)
        key += std::to_string(source.size()) + ":" + source;
    return key;
}
