// The document's run start and end. They are members of CWaveDoc but live in the field
// layer, which makes and deletes the experiment; the model itself never refers to field code.

#include "field/construct.h"
#include "field/experiment.h"
#include "field/livefield.h"
#include "field/runservices.h"
#include "model/wavedoc.h"

#include <exception>
#include <new>

namespace {

void DeleteExperiment(CWaveExperiment* pExp) {
    delete pExp;
}

void Show(RunServices& services, const std::string& text) {
    if (MessageSink* sink = services.Messages())
        sink->ShowMessage(text);
}

// The end of a run start, constructed or not: the looping sound stops, then the notification
// plays; a failed start ends the run first. Returns ok.
bool EndRunStart(CWaveDoc& doc, RunServices& services, bool ok) {
    if (!ok)
        doc.EndExperiment();
    services.StopLoop();
    if (ok)
        services.PlayNotification();
    return ok;
}

} // namespace

std::unique_ptr<CWaveExperiment> MakeRunExperiment(const CWaveDoc& doc, int nWidth, int nHeight,
                                                   CVector2 vMin, CVector2 vMax) {
    // The settings are copied: changing them affects the next run only.
    auto exp =
        std::make_unique<CWaveExperiment>(nWidth, nHeight, doc.m_dWaveSpeed, doc.m_nDisplayMode,
                                          doc.m_dPhaseLevel, doc.m_nContourNumber);
    exp->Setup(doc.m_nAccuracy, vMin, vMax, doc.m_dZoom);
    return exp;
}

bool CWaveDoc::StartExperiment(int nWidth, int nHeight, CVector2 vMin, CVector2 vMax,
                               RunServices& services) {
    // An experiment of an earlier run that was not ended is dropped first.
    if (m_pExperiment)
        EndExperiment();
    if (!m_pObjects->CheckAllInWorkbench(vMin, vMax))
        return false;

    services.StartLoop("run.wav");
    m_pExperiment = std::unique_ptr<CWaveExperiment, ExperimentDeleter>(
        MakeRunExperiment(*this, nWidth, nHeight, vMin, vMax).release(), &DeleteExperiment);

    return EndRunStart(*this, services,
                       Construct(*m_pObjects, m_pExperiment.get(), vMin, vMax, services));
}

std::unique_ptr<ConstructionRun> CWaveDoc::BeginExperiment(int nWidth, int nHeight, CVector2 vMin,
                                                           CVector2 vMax, RunServices& services,
                                                           std::function<void()> changed) {
    if (m_pExperiment)
        EndExperiment();
    if (!m_pObjects->CheckAllInWorkbench(vMin, vMax))
        return nullptr;

    services.StartLoop("run.wav");
    std::unique_ptr<ConstructionRun> run;
    try {
        m_pExperiment = std::unique_ptr<CWaveExperiment, ExperimentDeleter>(
            MakeRunExperiment(*this, nWidth, nHeight, vMin, vMax).release(), &DeleteExperiment);
        std::optional<ConstructPlan> plan =
            PrepareConstruct(*m_pObjects, m_pExperiment.get(), vMin, vMax, services);
        if (plan)
            run =
                std::make_unique<ConstructionRun>(std::move(*plan), m_pExperiment.get(), vMin, vMax,
                                                  services.WorkerThreads(), std::move(changed));
    } catch (const std::bad_alloc&) {
        Show(services, "The field can't be computed!\nout of memory");
    } catch (const std::exception& e) {
        Show(services, std::string("The field can't be computed!\n") + e.what());
    }
    if (!run) {
        EndExperiment();
        services.StopLoop();
    }
    return run;
}

bool CWaveDoc::CompleteExperiment(ConstructionRun& run, RunServices& services) {
    std::string message;
    bool ok = run.Finish(&message);
    if (ok) {
        try {
            if (!run.SourceKeys().empty())
                m_pExperiment->m_strFieldKey = LiveFieldKey(*m_pExperiment, run.SourceKeys());
            m_pExperiment->FinishConstruct();
        } catch (const std::bad_alloc&) {
            ok = false;
            message = "The field can't be computed!\nout of memory";
        }
    }
    if (!message.empty())
        Show(services, message);
    return EndRunStart(*this, services, ok);
}

void ReplaceExperiment(CWaveDoc& doc, std::unique_ptr<CWaveExperiment> exp) {
    doc.m_pExperiment = std::unique_ptr<CWaveExperiment, CWaveDoc::ExperimentDeleter>(
        exp.release(), &DeleteExperiment);
}

void CWaveDoc::EndExperiment() {
    m_pObjects->ResetRunAll();
    m_pExperiment.reset();
}
