#pragma once
// The run of a document: the experiment that a run start makes from the document's objects,
// holds while the run goes on and deletes at its end. The document itself knows nothing of
// runs; whoever runs it (the desktop view, the command-line tool, a test) owns a WaveRun.

#include "model/geometry.h"

#include <functional>
#include <memory>

class ConstructionRun;
class CWaveDoc;
class CWaveExperiment;
class RunServices;

class WaveRun {
public:
    /// A run of doc (not owned; it must outlive the run), not yet started.
    explicit WaveRun(CWaveDoc& doc);
    /// Deletes a held experiment without touching the objects: the owner calls End first when
    /// the objects are to return to their editing state.
    ~WaveRun();
    WaveRun(const WaveRun&) = delete;
    WaveRun& operator=(const WaveRun&) = delete;

    CWaveDoc& Doc() const { return *m_pDoc; }

    /// The run start: validates every object, makes the experiment for the zoomed Workbench of
    /// nWidth by nHeight pixels with corners vMin, vMax (metres) and constructs its field.
    /// False, after the messages, when the run cannot start (then no experiment is kept).
    bool Start(int nWidth, int nHeight, CVector2 vMin, CVector2 vMax, RunServices& services);
    /// The run start for a caller whose thread must stay free (the desktop program): as Start,
    /// but the sources are solved on worker threads after it returns (changed: see
    /// ConstructionRun). The caller shows the progress, then calls Complete. Null, after the
    /// messages, when the run cannot start (then no experiment is kept).
    std::unique_ptr<ConstructionRun> Begin(int nWidth, int nHeight, CVector2 vMin, CVector2 vMax,
                                           RunServices& services, std::function<void()> changed);
    /// Ends a run start of Begin: waits for the solvers (at once after they have finished),
    /// shows a failure's message and post-processes the field. True when the run may start;
    /// false after a failure or Cancel, with the experiment deleted.
    bool Complete(ConstructionRun& run, RunServices& services);
    /// The run end: every object returns to its state before the run and the experiment is
    /// deleted.
    void End();
    /// Makes exp the running experiment in place of the one held (deleted); the objects keep
    /// their run state (observers go on recording). The live field's new field.
    void Replace(std::unique_ptr<CWaveExperiment> exp);

    /// The running experiment, or null while editing.
    CWaveExperiment* Experiment() const { return m_pExperiment.get(); }

private:
    /// The end of a run start, constructed (ok) or not; returns ok.
    bool EndStart(RunServices& services, bool ok);

    CWaveDoc* m_pDoc; // not owned
    std::unique_ptr<CWaveExperiment> m_pExperiment;
};
