#pragma once
// Field construction: every object writes its share of the solver script, one script per
// valid wave source is assembled, and the sources are solved at once on worker threads, each
// into its own Solution of the experiment, kept in source order.

#include "base/result.h"
#include "field/sourcescript.h"
#include "model/geometry.h"
#include "model/waveobj.h"

#include <atomic>
#include <chrono>
#include <exception>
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

/// The experiment of a run of doc on a zoomed Workbench of nWidth by nHeight pixels with
/// corners vMin, vMax (metres): the document's wave speed, display mode, phase level and
/// contour number, set up for its accuracy and zoom.
std::unique_ptr<CWaveExperiment> MakeRunExperiment(const CWaveDoc& doc, int nWidth, int nHeight,
                                                   CVector2 vMin, CVector2 vMax);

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
                                          CVector2 vMin, CVector2 vMax, int workers);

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
    /// Starts solving plan (kept by the run) into new solutions appended to pExp (not owned,
    /// must outlive the run) with up to workerThreads workers.
    ConstructionRun(ConstructPlan plan, CWaveExperiment* pExp, CVector2 vMin, CVector2 vMax,
                    int workerThreads, std::function<void()> changed = {});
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
    /// Joins the workers and tells how the run went:
    /// success when every source was solved; else a failure with the message for the user
    /// (an empty one after the user's Cancel).
    kw::Result<void> Finish();

private:
    struct Outcome {
        bool ok = false;
        bool cancelled = false;
        std::string error;
    };
    void Work();
    Outcome SolveOne(int index);

    ConstructPlan m_plan;
    CWaveExperiment* m_pExp; // not owned
    std::unique_ptr<fem::SolverOptions> m_pOptions;
    std::unique_ptr<RunProgress> m_pProgress;
    std::vector<Solution*> m_solutions; // owned by the experiment
    std::vector<Outcome> m_outcomes;
    std::vector<std::string> m_keys;
    std::atomic<int> m_nNextJob{0};
    std::atomic<int> m_nRunningWorkers{0};
    std::atomic<bool> m_bFailed{false};
    std::atomic<bool> m_bUserCancelled{false};
    std::vector<std::jthread> m_workers;
    bool m_bJoined = false;
};

/// For tests: called on the worker thread before each source (by its 0-based index) is
/// solved; it may throw, as a failed allocation would. Empty to remove it.
void SetConstructHookForTesting(std::function<void(int source)> hook);

/// The scripts of a run without solving them: the work folder is given to the experiment,
/// every object prepares its script pieces (head to tail; the first refusal ends here after
/// its message), "There is no valid wave source!" when none was counted, the memory check of
/// the grids, then one script per valid source of non-zero amplitude. Nothing, after the
/// message, when the run cannot go on.
std::optional<ConstructPlan> PrepareConstruct(CWaveObList& objects, CWaveExperiment* pExp,
                                              CVector2 vMin, CVector2 vMax, RunServices& services);

/// Solves the jobs of a plan on services.WorkerThreads() threads, each into a new solution of
/// the experiment (appended in job order, whatever order the solvers finish in), while the
/// progress bar runs and Cancel stops every solver. False when cancelled or when a solver
/// failed (its message shown); the solutions made so far then stay in the experiment, which
/// the caller discards.
bool SolveConstructPlan(const ConstructPlan& plan, CWaveExperiment* pExp, CVector2 vMin,
                        CVector2 vMax, RunServices& services);

/// CWaveObList::Construct: PrepareConstruct, SolveConstructPlan and, when every source was
/// solved, the experiment's post-processing (FinishConstruct). True when the run may start.
bool Construct(CWaveObList& objects, CWaveExperiment* pExp, CVector2 vMin, CVector2 vMax,
               RunServices& services);
