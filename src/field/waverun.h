#pragma once
// The run of a document: the experiment that a run start makes from the document's objects,
// holds while the run goes on and deletes at its end. The document itself knows nothing of
// runs; whoever runs it (the desktop view, the command-line tool, a test) owns a WaveRun and
// shows the messages of a failed start.

#include "base/result.h"
#include "field/construct.h"

#include <functional>
#include <memory>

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

    /// The run start: validates every object, makes the experiment for frame and constructs
    /// its field, waiting for the solvers. Fails (with the messages for the user) or is
    /// cancelled when the run cannot start; then no experiment is kept.
    kw::Result<void> Start(const RunFrame& frame, RunServices& services);
    /// The run start for a caller whose thread must stay free (the desktop program): as Start,
    /// but the sources are solved on worker threads after it returns (changed: see
    /// ConstructionRun). The caller shows the progress, then calls Complete. Fails when the
    /// run cannot start (then no experiment is kept).
    kw::Result<std::unique_ptr<ConstructionRun>> Begin(const RunFrame& frame, RunServices& services,
                                                       std::function<void()> changed);
    /// Ends a run start of Begin: waits for the solvers (at once after they have finished) and
    /// post-processes the field. Success when the run may start; a failure or Cancel deletes
    /// the experiment.
    kw::Result<void> Complete(ConstructionRun& run, RunServices& services);
    /// The run end: every object returns to its state before the run and the experiment is
    /// deleted.
    void End();
    /// Makes exp the running experiment in place of the one held (deleted); the objects keep
    /// their run state (observers go on recording). The live field's new field.
    void Replace(std::unique_ptr<CWaveExperiment> exp);

    /// The running experiment, or null while editing.
    const CWaveExperiment* Experiment() const { return m_pExperiment.get(); }
    CWaveExperiment* Experiment() { return m_pExperiment.get(); }

private:
    /// The end of a run start, constructed or not; returns how it went.
    kw::Result<void> EndStart(RunServices& services, kw::Result<void> constructed);

    CWaveDoc* m_pDoc; // not owned
    std::unique_ptr<CWaveExperiment> m_pExperiment;
};
