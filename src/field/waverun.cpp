// The run of a document: its start (validation, the experiment, construction), its end and
// the live field's replacement of the experiment.

#include "field/waverun.h"

#include "field/construct.h"
#include "field/experiment.h"
#include "field/runservices.h"
#include "model/wavedoc.h"

#include <exception>

WaveRun::WaveRun(CWaveDoc& doc) : m_pDoc(&doc) {}

WaveRun::~WaveRun() = default;

kw::Result<void> WaveRun::Start(const RunFrame& frame, RunServices& services) {
    kw::Result<std::unique_ptr<ConstructionRun>> begun = Begin(frame, services, {});
    if (!begun.ok())
        return begun.failure();
    ConstructionRun& run = *begun.value();
    ShowProgressUntilFinished(run, services);
    return Complete(run, services);
}

kw::Result<std::unique_ptr<ConstructionRun>>
WaveRun::Begin(const RunFrame& frame, RunServices& services, std::function<void()> changed) {
    // An experiment of an earlier run that was not ended is dropped first.
    if (m_pExperiment)
        End();
    kw::Result<PreparedRun> prepared =
        PrepareRun(*m_pDoc->GetObjects(), MakeRunExperiment(*m_pDoc, frame), services);
    if (!prepared.ok()) {
        End();
        return prepared.failure();
    }
    m_pExperiment = std::move(prepared.value().experiment);
    try {
        return std::make_unique<ConstructionRun>(std::move(prepared.value().plan), *m_pExperiment,
                                                 services.WorkerThreads(), std::move(changed));
    } catch (const std::exception& e) {
        End();
        services.StopLoop();
        return kw::Fail(ConstructFailureMessage(e));
    }
}

kw::Result<void> WaveRun::Complete(ConstructionRun& run, RunServices& services) {
    return EndStart(services, FinishRun(run, *m_pExperiment));
}

kw::Result<void> WaveRun::EndStart(RunServices& services, kw::Result<void> constructed) {
    // The end of a run start, constructed or not: the looping sound stops, then the
    // notification plays; a failed start ends the run first.
    if (!constructed.ok())
        End();
    services.StopLoop();
    if (constructed.ok())
        services.PlayNotification();
    return constructed;
}

void WaveRun::Replace(std::unique_ptr<CWaveExperiment> exp) {
    m_pExperiment = std::move(exp);
}

void WaveRun::End() {
    m_pDoc->GetObjects()->ResetRunAll();
    m_pExperiment.reset();
}
