// The run of a document: its start (validation, the experiment, construction), its end and
// the live field's replacement of the experiment.

#include "field/waverun.h"

#include "field/construct.h"
#include "field/experiment.h"
#include "field/livefield.h"
#include "field/runservices.h"
#include "model/wavedoc.h"

#include <exception>
#include <new>

namespace {

void ShowRunStartMessage(RunServices& services, const std::string& text) {
    if (MessageSink* sink = services.Messages())
        sink->ShowMessage(text);
}

} // namespace

WaveRun::WaveRun(CWaveDoc& doc) : m_pDoc(&doc) {}

WaveRun::~WaveRun() = default;

bool WaveRun::Start(int nWidth, int nHeight, CVector2 vMin, CVector2 vMax, RunServices& services) {
    // An experiment of an earlier run that was not ended is dropped first.
    if (m_pExperiment)
        End();
    if (!m_pDoc->GetObjects()->CheckAllInWorkbench(vMin, vMax))
        return false;

    services.StartLoop("run.wav");
    m_pExperiment = MakeRunExperiment(*m_pDoc, nWidth, nHeight, vMin, vMax);
    return EndStart(services,
                    Construct(*m_pDoc->GetObjects(), m_pExperiment.get(), vMin, vMax, services));
}

std::unique_ptr<ConstructionRun> WaveRun::Begin(int nWidth, int nHeight, CVector2 vMin,
                                                CVector2 vMax, RunServices& services,
                                                std::function<void()> changed) {
    if (m_pExperiment)
        End();
    if (!m_pDoc->GetObjects()->CheckAllInWorkbench(vMin, vMax))
        return nullptr;

    services.StartLoop("run.wav");
    std::unique_ptr<ConstructionRun> run;
    try {
        m_pExperiment = MakeRunExperiment(*m_pDoc, nWidth, nHeight, vMin, vMax);
        std::optional<ConstructPlan> plan =
            PrepareConstruct(*m_pDoc->GetObjects(), m_pExperiment.get(), vMin, vMax, services);
        if (plan)
            run =
                std::make_unique<ConstructionRun>(std::move(*plan), m_pExperiment.get(), vMin, vMax,
                                                  services.WorkerThreads(), std::move(changed));
    } catch (const std::exception& e) {
        ShowRunStartMessage(services, ConstructFailureMessage(e));
    }
    if (!run) {
        End();
        services.StopLoop();
    }
    return run;
}

bool WaveRun::Complete(ConstructionRun& run, RunServices& services) {
    kw::Result<void> solved = run.Finish();
    std::string message = solved.ok() ? std::string() : solved.error();
    bool ok = solved.ok();
    if (ok) {
        try {
            if (!run.SourceKeys().empty())
                m_pExperiment->m_strFieldKey = LiveFieldKey(*m_pExperiment, run.SourceKeys());
            m_pExperiment->FinishConstruct();
        } catch (const std::bad_alloc& e) {
            ok = false;
            message = ConstructFailureMessage(e);
        }
    }
    if (!message.empty())
        ShowRunStartMessage(services, message);
    return EndStart(services, ok);
}

bool WaveRun::EndStart(RunServices& services, bool ok) {
    // The end of a run start, constructed or not: the looping sound stops, then the
    // notification plays; a failed start ends the run first.
    if (!ok)
        End();
    services.StopLoop();
    if (ok)
        services.PlayNotification();
    return ok;
}

void WaveRun::Replace(std::unique_ptr<CWaveExperiment> exp) {
    m_pExperiment = std::move(exp);
}

void WaveRun::End() {
    m_pDoc->GetObjects()->ResetRunAll();
    m_pExperiment.reset();
}
