#pragma once
// Field construction: every object writes its share of the solver script, one script per
// valid wave source is assembled, and the sources are solved at once on worker threads, each
// into its own Solution of the experiment, kept in source order.

#include "field/sourcescript.h"
#include "model/geometry.h"
#include "model/waveobj.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CWaveDoc;
class CWaveExperiment;
class CWaveObList;
class RunServices;

/// The experiment of a run of doc on a zoomed Workbench of nWidth by nHeight pixels with
/// corners vMin, vMax (metres): the document's wave speed, display mode, phase level and
/// contour number, set up for its accuracy and zoom. Defined with the document's run start.
std::unique_ptr<CWaveExperiment> MakeRunExperiment(const CWaveDoc& doc, int nWidth, int nHeight,
                                                   CVector2 vMin, CVector2 vMax);

/// One source to solve: the source (not owned), what it radiates and its script from "{" to
/// "}".
struct SourceJob {
    const CWaveObj* source = nullptr; // not owned
    SourceWave wave;
    std::string script;
};

/// What construction solves: the grid of the run and one job per source, in list order.
struct ConstructPlan {
    ConstructGrid grid;
    std::vector<SourceJob> jobs;
};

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
