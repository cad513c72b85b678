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
#include <exception>
#include <new>
#include <system_error>
#include <thread>

namespace {

void Show(RunServices& services, const std::string& text) {
    if (MessageSink* sink = services.Messages())
        sink->ShowMessage(text);
}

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

std::unique_ptr<CWaveExperiment> MakeRunExperiment(const CWaveDoc& doc, int nWidth, int nHeight,
                                                   CVector2 vMin, CVector2 vMax) {
    // The settings are copied: changing them affects the next run only.
    auto exp =
        std::make_unique<CWaveExperiment>(nWidth, nHeight, doc.m_dWaveSpeed, doc.m_nDisplayMode,
                                          doc.m_dPhaseLevel, doc.m_nContourNumber);
    exp->Setup(doc.m_nAccuracy, vMin, vMax, doc.m_dZoom);
    exp->m_pictureScale = doc.m_pictureScale;
    return exp;
}

std::string ConstructFailureMessage(const std::exception& e) {
    const char* reason = dynamic_cast<const std::bad_alloc*>(&e) ? "out of memory" : e.what();
    return std::string("The field can't be computed!\n") + reason;
}

fem::SolverOptions ConstructSolverOptions(const ConstructPlan& plan, const CWaveExperiment& exp,
                                          CVector2 vMin, CVector2 vMax, int workers) {
    fem::SolverOptions options;
    options.workFolder = exp.GetWorkFolder();
    options.pixelsPerMetre = exp.m_nWidth / (vMax.x - vMin.x);
    options.contourNumber = exp.m_nContourNumber;
    options.accuracyLevel = plan.accuracyLevel;
    const double total = plan.memoryLimit > 0 ? plan.memoryLimit : fem::MachineMemoryLimit();
    options.memoryLimit = total / std::max(1, workers);
    const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    options.threads = std::max(1, cores / std::max(1, workers));
    return options;
}

ConstructionRun::ConstructionRun(ConstructPlan plan, CWaveExperiment* pExp, CVector2 vMin,
                                 CVector2 vMax, int workerThreads, std::function<void()> changed)
    : m_plan(std::move(plan)), m_pExp(pExp) {
    const int jobCount = SourceCount();
    for (const SourceJob& job : m_plan.jobs)
        m_solutions.push_back(
            pExp->AddSolution(job.wave.dFrequency, job.wave.dAmplitude, job.wave.nWaveColor));
    m_outcomes.resize(static_cast<std::size_t>(jobCount));
    const int workerCount = std::clamp(workerThreads, 1, std::max(1, jobCount));
    m_pOptions = std::make_unique<fem::SolverOptions>(
        ConstructSolverOptions(m_plan, *pExp, vMin, vMax, workerCount));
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

ConstructionRun::Outcome ConstructionRun::SolveOne(int index) {
    const std::size_t slot = static_cast<std::size_t>(index);
    const SourceJob& job = m_plan.jobs[slot];
    Solution& solution = *m_solutions[slot];
    Outcome outcome;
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
                outcome.ok = true;
                return outcome;
            }
        }
        fem::SolverResult result = fem::RunScript(job.script, options);
        outcome.ok = result.ok;
        outcome.cancelled = result.cancelled;
        outcome.error = std::move(result.error);
        if (result.tooLarge) {
            outcome.error = SizeRefusalMessage(job, result.tooLarge->unknowns,
                                               result.tooLarge->bytes, result.tooLarge->curve);
        } else if (!result.ok && !outcome.error.empty()) {
            outcome.error = FailureMessage(job, outcome.error);
        }
        if (!result.ok)
            return outcome;
        // A script that saves fewer values leaves the rest of the grid at 0.
        const std::size_t n = std::min(count, result.saved.size());
        for (std::size_t k = 0; k < n; ++k)
            solution.m_pGrid[k] = CVector2(result.saved[k].real(), result.saved[k].imag());
        if (m_plan.cache)
            m_plan.cache->Store(m_keys[slot], {solution.m_pGrid, result.field});
        solution.SetField(std::move(result.field));
    } catch (const std::bad_alloc&) {
        outcome = Outcome{false, false, FailureMessage(job, "out of memory")};
    } catch (const std::exception& e) {
        outcome = Outcome{false, false, FailureMessage(job, e.what())};
    } catch (...) {
        outcome = Outcome{false, false, FailureMessage(job, "the solver failed")};
    }
    return outcome;
}

void ConstructionRun::Work() {
    // Each worker takes the next unsolved source until none is left, the run is cancelled or
    // a solver has failed (then the others stop as on Cancel).
    const int jobCount = SourceCount();
    for (;;) {
        const int index = m_nNextJob.fetch_add(1);
        if (index >= jobCount || m_pProgress->IsCancelled())
            break;
        Outcome outcome = SolveOne(index);
        const bool ok = outcome.ok;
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
    for (const Outcome& outcome : m_outcomes)
        ok = ok && outcome.ok;
    if (ok)
        return {};
    if (m_bUserCancelled)
        return kw::Fail(std::string());
    // The first source in list order that failed on its own (not stopped by another's
    // failure) names the reason; a failure is never silent.
    const Outcome* shown = nullptr;
    for (const Outcome& outcome : m_outcomes)
        if (!shown && !outcome.ok && !outcome.cancelled && !outcome.error.empty())
            shown = &outcome;
    if (shown)
        return kw::Fail(shown->error);
    for (std::size_t i = 0; i < m_outcomes.size(); ++i)
        if (!m_outcomes[i].ok)
            return kw::Fail(m_outcomes[i].error.empty()
                                ? FailureMessage(m_plan.jobs[i], std::string())
                                : m_outcomes[i].error);
    return kw::Fail(std::string());
}

std::optional<ConstructPlan> PrepareConstruct(CWaveObList& objects, CWaveExperiment* pExp,
                                              CVector2 vMin, CVector2 vMax, RunServices& services) {
    CWaveExperiment& exp = *pExp;
    // A field narrower or lower than one grid step has no grid; refuse it before the objects
    // compute their pieces from its steps.
    const kw::Result<ConstructGrid> grid = MakeConstructGrid(exp, vMin, vMax);
    if (!grid.ok()) {
        Show(services, grid.error());
        return std::nullopt;
    }
    const kw::Result<std::filesystem::path> folder = services.WorkFolder();
    if (!folder.ok()) {
        Show(services, folder.error());
        return std::nullopt;
    }
    exp.SetWorkFolder(folder.value());

    const int firstSphereFile = exp.m_nSphereFileCount;
    bool prepared = true;
    for (const auto& obj : objects.Objects()) {
        if (!obj->PrepareScript(pExp)) {
            prepared = false;
            break;
        }
    }
    // The point files of full spherical sources are named "sphere" + number + ".dta"; they are
    // the folder's to remove, also when an object refused.
    for (int n = firstSphereFile; n < exp.m_nSphereFileCount; ++n)
        services.RecordWorkFile("sphere" + std::to_string(n) + ".dta");
    services.RecordWorkFile("temp.dta");
    if (!prepared)
        return std::nullopt;

    if (exp.m_nSourceCount < 1) {
        Show(services, "There is no valid wave source!");
        return std::nullopt;
    }
    if (const kw::Result<void> fits = CWaveExperiment::CheckMemory(
            exp.m_nWidth, exp.m_nHeight, exp.m_nSourceCount, exp.m_nDisplayMode);
        !fits.ok()) {
        Show(services, fits.error());
        return std::nullopt;
    }

    ConstructPlan plan;
    plan.grid = grid.value();
    plan.accuracyLevel = exp.m_nAccuracy;
    plan.cache = services.Cache();
    for (const auto& obj : objects.Objects()) {
        if (!obj->m_bValid || !IsWaveSource(*obj))
            continue;
        std::optional<SourceWave> wave = obj->GetSourceWave();
        // A source of amplitude exactly 0 is switched off: no solution, no solver call.
        if (!wave || wave->dAmplitude == 0)
            continue;
        plan.jobs.push_back({obj.get(), *wave,
                             AssembleSourceScript(objects, *obj, plan.grid, exp.m_nMeshSize),
                             CurveOwners(objects, *obj)});
    }
    // A counted source that cannot say what it radiates is no source to solve.
    if (plan.jobs.empty()) {
        Show(services, "There is no valid wave source!");
        return std::nullopt;
    }
    return plan;
}

bool SolveConstructPlan(const ConstructPlan& plan, CWaveExperiment* pExp, CVector2 vMin,
                        CVector2 vMax, RunServices& services) {
    const int jobCount = static_cast<int>(plan.jobs.size());
    services.BeginProgress(jobCount);
    ConstructionRun run(plan, pExp, vMin, vMax, services.WorkerThreads());
    // The services are called on this thread only; the workers report through the run.
    while (!run.IsFinished()) {
        run.WaitForChange(std::chrono::milliseconds(RunServices::kProgressPollMs));
        if (!services.UpdateProgress(run.BarPosition()))
            run.Cancel();
    }
    const kw::Result<void> solved = run.Finish();
    if (!solved.ok() && !solved.error().empty())
        Show(services, solved.error());
    services.UpdateProgress(RunProgress::kStepsPerSource * jobCount);
    services.EndProgress();
    return solved.ok();
}

bool Construct(CWaveObList& objects, CWaveExperiment* pExp, CVector2 vMin, CVector2 vMax,
               RunServices& services) {
    // A failed allocation on this thread (the scripts, the grids, the post-processing) ends
    // the construction with a message like one on a worker.
    try {
        std::optional<ConstructPlan> plan = PrepareConstruct(objects, pExp, vMin, vMax, services);
        if (!plan)
            return false;
        if (!SolveConstructPlan(*plan, pExp, vMin, vMax, services))
            return false;
        pExp->FinishConstruct();
        return true;
    } catch (const std::exception& e) {
        Show(services, ConstructFailureMessage(e));
    }
    return false;
}
