#include "field/construct.h"

#include "fem/solver.h"
#include "field/experiment.h"
#include "field/runprogress.h"
#include "field/runservices.h"
#include "field/solution.h"
#include "model/waveoblist.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <system_error>
#include <thread>

namespace {

void Show(RunServices& services, const std::string& text) {
    if (MessageSink* sink = services.Messages())
        sink->ShowMessage(text);
}

// The outcome of one solver call.
struct JobOutcome {
    bool ok = false;
    bool cancelled = false;
    std::string error;
};

// Solves one job into its solution's grid. Runs on a worker thread; touches nothing shared
// but the progress and its own solution.
JobOutcome SolveJob(const SourceJob& job, int index, Solution& solution,
                    const fem::SolverOptions& common, RunProgress& progress) {
    fem::SolverOptions options = common;
    options.progress = [&progress, index](int percent, int stage) {
        return progress.Report(index, percent, stage);
    };
    const std::size_t count = solution.m_pGrid.size();
    // Saving more values than the grid holds is an error of the script.
    options.saveLimit = count;
    fem::SolverResult result = fem::RunScript(job.script, options);
    JobOutcome outcome;
    outcome.ok = result.ok;
    outcome.cancelled = result.cancelled;
    outcome.error = std::move(result.error);
    if (!result.ok)
        return outcome;
    // A script that saves fewer values leaves the rest of the grid at 0.
    const std::size_t n = std::min(count, result.saved.size());
    for (std::size_t k = 0; k < n; ++k)
        solution.m_pGrid[k] = CVector2(result.saved[k].real(), result.saved[k].imag());
    return outcome;
}

std::string FailureMessage(const SourceJob& job, const std::string& error) {
    const std::string name = job.source ? job.source->m_strName : std::string();
    std::string text = "The field of '" + name + "' can't be computed!";
    if (!error.empty())
        text += "\n" + error;
    return text;
}

} // namespace

std::optional<ConstructPlan> PrepareConstruct(CWaveObList& objects, CWaveExperiment* pExp,
                                              CVector2 vMin, CVector2 vMax, RunServices& services) {
    CWaveExperiment& exp = *pExp;
    std::string error;
    // A field narrower or lower than one grid step has no grid; refuse it before the objects
    // compute their pieces from its steps.
    std::optional<ConstructGrid> grid = MakeConstructGrid(exp, vMin, vMax, &error);
    if (!grid) {
        Show(services, error);
        return std::nullopt;
    }
    std::optional<std::filesystem::path> folder = services.WorkFolder(&error);
    if (!folder) {
        Show(services, error);
        return std::nullopt;
    }
    exp.SetWorkFolder(*folder);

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
    if (std::optional<std::string> refusal = CWaveExperiment::CheckMemory(
            exp.m_nWidth, exp.m_nHeight, exp.m_nSourceCount, exp.m_nDisplayMode)) {
        Show(services, *refusal);
        return std::nullopt;
    }

    ConstructPlan plan;
    plan.grid = *grid;
    for (const auto& obj : objects.Objects()) {
        if (!obj->m_bValid || !IsWaveSource(*obj))
            continue;
        std::optional<SourceWave> wave = obj->GetSourceWave();
        // A source of amplitude exactly 0 is switched off: no solution, no solver call.
        if (!wave || wave->dAmplitude == 0)
            continue;
        plan.jobs.push_back(
            {obj.get(), *wave, AssembleSourceScript(objects, *obj, plan.grid, exp.m_nMeshSize)});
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
    CWaveExperiment& exp = *pExp;
    const int jobCount = static_cast<int>(plan.jobs.size());
    std::vector<Solution*> solutions;
    for (const SourceJob& job : plan.jobs)
        solutions.push_back(
            exp.AddSolution(job.wave.dFrequency, job.wave.dAmplitude, job.wave.nWaveColor));

    fem::SolverOptions common;
    common.workFolder = exp.GetWorkFolder();
    common.pixelsPerMetre = exp.m_nWidth / (vMax.x - vMin.x);
    common.contourNumber = exp.m_nContourNumber;

    RunProgress progress(jobCount);
    std::vector<JobOutcome> outcomes(static_cast<std::size_t>(jobCount));
    std::atomic<int> nextJob{0};
    std::atomic<int> runningWorkers{0};
    std::atomic<bool> failed{false};

    // Each worker takes the next unsolved source until none is left, the run is cancelled or
    // a solver has failed (then the others stop as on Cancel).
    auto work = [&] {
        for (;;) {
            const int index = nextJob.fetch_add(1);
            if (index >= jobCount || progress.IsCancelled())
                break;
            const std::size_t slot = static_cast<std::size_t>(index);
            outcomes[slot] = SolveJob(plan.jobs[slot], index, *solutions[slot], common, progress);
            if (outcomes[slot].ok) {
                progress.Finish(index);
            } else {
                failed = true;
                progress.Cancel();
            }
        }
        --runningWorkers;
        progress.Wake();
    };

    const int workerCount = std::clamp(services.WorkerThreads(), 1, std::max(1, jobCount));
    services.BeginProgress(jobCount);
    bool userCancelled = false;
    {
        std::vector<std::jthread> workers;
        // Should this thread leave early (an exception from the services), the solvers are
        // stopped before the workers are joined.
        struct StopOnUnwind {
            RunProgress& progress;
            ~StopOnUnwind() {
                if (std::uncaught_exceptions() > 0)
                    progress.Cancel();
            }
        } stopOnUnwind{progress};
        for (int w = 0; w < workerCount; ++w) {
            ++runningWorkers;
            try {
                workers.emplace_back(work);
            } catch (const std::system_error&) {
                // No more threads to be had: go on with those that started.
                --runningWorkers;
                break;
            }
        }
        if (workers.empty()) {
            ++runningWorkers;
            work();
        }
        // The services are called on this thread only; the workers report through progress.
        while (runningWorkers.load() > 0) {
            progress.WaitForChange(std::chrono::milliseconds(RunServices::kProgressPollMs));
            if (!services.UpdateProgress(progress.BarPosition()) && !failed) {
                userCancelled = true;
                progress.Cancel();
            }
        }
    }

    bool ok = !userCancelled && !failed;
    for (const JobOutcome& outcome : outcomes)
        ok = ok && outcome.ok;
    if (failed && !userCancelled) {
        // The first source in list order that failed on its own (not stopped by another's
        // failure) names the reason; a failure is never silent.
        int shown = -1;
        for (int i = 0; i < jobCount && shown < 0; ++i) {
            const JobOutcome& outcome = outcomes[static_cast<std::size_t>(i)];
            if (!outcome.ok && !outcome.cancelled && !outcome.error.empty())
                shown = i;
        }
        for (int i = 0; i < jobCount && shown < 0; ++i)
            if (!outcomes[static_cast<std::size_t>(i)].ok)
                shown = i;
        if (shown >= 0) {
            const auto slot = static_cast<std::size_t>(shown);
            Show(services, FailureMessage(plan.jobs[slot], outcomes[slot].error));
        }
    }
    services.UpdateProgress(RunProgress::kStepsPerSource * jobCount);
    services.EndProgress();
    return ok;
}

bool Construct(CWaveObList& objects, CWaveExperiment* pExp, CVector2 vMin, CVector2 vMax,
               RunServices& services) {
    std::optional<ConstructPlan> plan = PrepareConstruct(objects, pExp, vMin, vMax, services);
    if (!plan)
        return false;
    if (!SolveConstructPlan(*plan, pExp, vMin, vMax, services))
        return false;
    pExp->FinishConstruct();
    return true;
}
