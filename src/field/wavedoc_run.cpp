// The document's run start and end. They are members of CWaveDoc but live in the field
// layer, which makes and deletes the experiment; the model itself never refers to field code.

#include "field/construct.h"
#include "field/experiment.h"
#include "field/runservices.h"
#include "model/wavedoc.h"

namespace {

void DeleteExperiment(CWaveExperiment* pExp) {
    delete pExp;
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

    if (Construct(*m_pObjects, m_pExperiment.get(), vMin, vMax, services)) {
        services.StopLoop();
        services.PlayNotification();
        return true;
    }
    EndExperiment();
    services.StopLoop();
    return false;
}

void CWaveDoc::EndExperiment() {
    m_pObjects->ResetRunAll();
    m_pExperiment.reset();
}
