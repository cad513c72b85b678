#pragma once
// Field construction: every object writes its share of the solver script, one script per
// valid wave source is assembled, and the sources are solved at once on worker threads, each
// into its own Solution of the experiment, kept in source order.

#include "base/result.h"
#include "field/sourcescript.h"
#include "model/geometry.h"
#include "model/scriptcontext.h"
#include "model/waveobj.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class CWaveDoc;
class CWaveExperiment;
class CWaveObList;
class RunProgress;
class Solution;
class SolutionCache;
class RunServices;

namespace fem {
struct SolverOptions;
struct SolveMemory;
} // namespace fem

/// The zoomed Workbench a run is made for: its size in pixels and its corners in metres.
struct RunFrame {
    int width = 0;
    int height = 0;
    CVector2 vMin;
    CVector2 vMax;
};

/// The experiment of a run of doc on frame: the document's wave speed, display mode, phase
/// level, contour number and picture scale, set up for its accuracy and zoom.
std::unique_ptr<CWaveExperiment> MakeRunExperiment(const CWaveDoc& doc, const RunFrame& frame);

/// One source to solve: the source (not owned), what it radiates and its script from "{" to
/// "}".
struct SourceJob {
    const CWaveObj* source = nullptr; // not owned
    SourceWave wave;
    std::string script;
    /// The object that wrote each boundary curve of the script, in statement order (null for
    /// the outer border); not owned. Names the object behind a refusal of the solver.
    std::vector<const CWaveObj*> curveOwners;
};

/// What construction solves: the grid of the run and one job per source, in list order.
struct ConstructPlan {
    ConstructGrid grid;
    std::vector<SourceJob> jobs;
    /// The folder of the point files, which the scripts name relative to it (empty: the
    /// current directory).
    std::filesystem::path workFolder;
    /// What the objects advanced while they wrote their pieces (the next point file's number
    /// above all).
    ScriptContext context;
    int accuracyLevel = 2; ///< handed to the solver beside each script
    /// Bytes all solves together may use (0: what the machine has, read when solving starts);
    /// shared out among the solves that run at once.
    double memoryLimit = 0;
    /// Solved sources to take instead of solving again, and to keep the new ones in (may be
    /// null).
    std::shared_ptr<SolutionCache> cache;
    /// What the last solve of each job's source left (fem/solvememory.h), by job; a job beyond
    /// the end, or with null, keeps nothing.
    std::vector<std::shared_ptr<fem::SolveMemory>> memories;
};

/// The solver's options for the jobs of plan in the experiment (work folder, scale, contour
/// number, the accuracy level, and a memory limit and a share of the cores for each of workers
/// solves at once).
fem::SolverOptions ConstructSolverOptions(const ConstructPlan& plan, const CWaveExperiment& exp,
                                          int workers);

/// "The field can't be computed!" with the reason of an exception thrown while a field was
/// being constructed ("out of memory" for a failed allocation).
std::string ConstructFailureMessage(const std::exception& e);

/// The message for a solve refused for its size: the object whose contour surrounds the
/// finest mesh, or the source, with the estimate and what to change.
std::string SizeRefusalMessage(const SourceJob& job, double unknowns, double bytes, int curve);

/// The solving of a plan on worker threads, so that the caller's thread stays free (the
/// desktop program's event loop runs on while the progress window shows the bar).
///
/// Threading: the constructor starts the workers; every member is called from the thread that
/// made the run. The workers touch only their own solutions, the progress and the outcomes;
/// `changed` is called on a worker thread (or the caller's, for Cancel) after each change of
/// the bar and when a worker ends, and must only hand a note to the owner's thread. The
/// destructor cancels the solvers and joins the workers: no thread outlives the run.
class ConstructionRun {
public:
    /// Starts solving plan (kept by the run) into new solutions appended to exp (not owned,
    /// must outlive the run) with up to workerThreads workers.
    ConstructionRun(ConstructPlan plan, CWaveExperiment& exp, int workerThreads,
                    std::function<void()> changed = {});
    ~ConstructionRun();
    ConstructionRun(const ConstructionRun&) = delete;
    ConstructionRun& operator=(const ConstructionRun&) = delete;

    /// The number of sources being solved.
    int SourceCount() const { return static_cast<int>(m_plan.jobs.size()); }
    /// The cache key of each source's solve (SolutionCache::KeyOf), in job order; empty
    /// without a cache.
    const std::vector<std::string>& SourceKeys() const { return m_keys; }
    /// The progress bar's position (0 .. 20 * SourceCount()), never backwards.
    int BarPosition();
    /// The user's Cancel: every solver stops as soon as it can.
    void Cancel();
    /// True once every worker has ended (Finish then returns without waiting).
    bool IsFinished() const { return m_nRunningWorkers.load() == 0; }
    /// Waits until the bar moves, a worker ends or timeout passes.
    void WaitForChange(std::chrono::milliseconds timeout);
    /// Joins the workers, waiting for them when not finished (after Cancel: as soon as they
    /// have stopped).
    void Join();
    /// Joins the workers and tells how the run went: success when every source was solved,
    /// cancelled after the user's Cancel, else the failure of the first source (in list order)
    /// that failed on its own.
    kw::Result<void> Finish();

private:
    void Work();
    kw::Result<void> SolveOne(int index);

    ConstructPlan m_plan;
    std::unique_ptr<fem::SolverOptions> m_pOptions;
    std::unique_ptr<RunProgress> m_pProgress;
    std::vector<Solution*> m_solutions; // owned by the experiment
    /// How each job went; cancelled until its worker has solved it.
    std::vector<kw::Result<void>> m_outcomes;
    std::vector<std::string> m_keys;
    std::atomic<int> m_nNextJob{0};
    std::atomic<int> m_nRunningWorkers{0};
    std::atomic<bool> m_bFailed{false};
    std::atomic<bool> m_bUserCancelled{false};
    std::vector<std::jthread> m_workers;
    bool m_bJoined = false;
};

/// The field key of an experiment: its sources' cache keys (SolutionCache::KeyOf) with every
/// setting that shapes its picture; two experiments of equal keys show the same field.
std::string LiveFieldKey(const CWaveExperiment& exp, const std::vector<std::string>& sourceKeys);

/// For tests: called on the worker thread before each source (by its 0-based index) is
/// solved; it may throw, as a failed allocation would. Empty to remove it.
void SetConstructHookForTesting(std::function<void(int source)> hook);

/// The scripts of a run of exp without solving them: the work folder comes from the services,
/// every object prepares its script pieces in a context that starts at context (head to tail;
/// the first refusal ends here), "There is no valid wave source!" when none was counted, the
/// memory check of the grids, then one script per valid source of non-zero amplitude. Fails
/// when the run cannot go on, naming the refusing object.
kw::Result<ConstructPlan> PrepareConstruct(CWaveObList& objects, const CWaveExperiment& exp,
                                           RunServices& services, ScriptContext context = {});

/// A run start up to the solving: the experiment and the scripts of its sources.
struct PreparedRun {
    std::unique_ptr<CWaveExperiment> experiment;
    ConstructPlan plan;
};

/// The run start of the window, the live field, the frequency sweep and owave, up to the
/// solving: validates every object against the experiment's Workbench (each one outside it
/// says so and shows its name), starts the run's looping sound, and writes the scripts of
/// exp's sources (PrepareConstruct, with context as the start of its context). Fails without
/// sound when the validation fails, and stops the sound when the scripts fail; a failed
/// allocation is a failure too. On success the caller solves the plan and stops the sound.
kw::Result<PreparedRun> PrepareRun(CWaveObList& objects, std::unique_ptr<CWaveExperiment> exp,
                                   RunServices& services, ScriptContext context = {});

/// The end of a construction of exp that ran: joins the workers (ConstructionRun::Finish) and,
/// when every source was solved, post-processes the field (FinishConstruct) under its field
/// key. A failed allocation is a failure.
kw::Result<void> FinishRun(ConstructionRun& run, CWaveExperiment& exp);

/// The progress of run on the calling thread until its workers have ended, for a caller that
/// waits (owave, the snapshot mode): the window appears, the bar moves at least every
/// RunServices::kProgressPollMs, Cancel stops every solver, and the window goes.
void ShowProgressUntilFinished(ConstructionRun& run, RunServices& services);

/// Solves the jobs of a plan on services.WorkerThreads() threads, each into a new solution of
/// the experiment (appended in job order, whatever order the solvers finish in), while the
/// progress bar runs and Cancel stops every solver. Cancelled, or the failure of a solver; the
/// solutions made so far then stay in the experiment, which the caller discards.
kw::Result<void> SolveConstructPlan(const ConstructPlan& plan, CWaveExperiment& exp,
                                    RunServices& services);
