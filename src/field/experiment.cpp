#include "field/experiment.h"

CWaveExperiment::CWaveExperiment(int nWidth, int nHeight, double dWaveSpeed, int nDisplayMode,
                                 double dPhaseLevel, int nContourNumber)
    : m_nWidth(nWidth), m_nHeight(nHeight), m_dWaveSpeed(dWaveSpeed), m_nDisplayMode(nDisplayMode),
      m_dPhaseLevel(dPhaseLevel), m_nContourNumber(nContourNumber) {}

CWaveExperiment::~CWaveExperiment() = default;

void CWaveExperiment::Setup(int nAccuracy, CVector2 vMin, CVector2 vMax, double dZoom) {
    // Accuracy 1 and 2 share the mesh step and differ in the mesh budget; 3 halves the step.
    const int refinement = nAccuracy >= 3 ? 2 : 1;
    m_nMeshSize = nAccuracy <= 1 ? 3000 : 6000;
    const double worldHeight = vMax.y - vMin.y;
    const double unzoomedHeight = m_nHeight / dZoom;
    m_dMeshStep = worldHeight / (unzoomedHeight / 8) / refinement;
    m_dBorderStep = worldHeight / (unzoomedHeight / 16) / refinement;
    m_dGridStep = worldHeight / (m_nHeight / 8) / refinement;
}
