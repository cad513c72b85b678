/*
 * Holds a run's parameters and collects one Solution per source during construction. It then moves
 * them into a shared const WaveField and builds a FieldPicture over that field. Calls must come in
 * order: Setup, then AddSolution for each source, then FinishConstruct. Before FinishConstruct,
 * size and lookups read the local vector, drawing does nothing and ValueAt gives 0. Afterwards
 * every query goes to the field or the picture.
 */
#include "field/experiment.h"

CWaveExperiment::CWaveExperiment(int nWidth, int nHeight, double dWaveSpeed, int nDisplayMode,
                                 double dPhaseLevel, int nContourNumber)
    : m_parameters(nWidth, nHeight, dWaveSpeed, nDisplayMode, dPhaseLevel, nContourNumber) {}

CWaveExperiment::~CWaveExperiment() = default;

void CWaveExperiment::Setup(int nAccuracy, CVector2 vMin, CVector2 vMax, double dZoom) {
    m_parameters.Setup(nAccuracy, vMin, vMax, dZoom);
}

Solution* CWaveExperiment::AddSolution(double dFrequency, double dAmplitude, int nColor) {
    auto solution = std::make_unique<Solution>();
    solution->Init(m_parameters.m_nWidth, m_parameters.m_nHeight, dFrequency, dAmplitude, nColor);
    m_solutions.push_back(std::move(solution));
    // The returned pointer stays valid while the vector owns the Solution, because later
    // push_backs move only the unique_ptrs and not the objects.
    return m_solutions.back().get();
}

void CWaveExperiment::FinishConstruct(std::string key) {
    m_pField =
        std::make_shared<const WaveField>(m_parameters, std::move(m_solutions), std::move(key));
    // A moved-from vector is valid but unspecified. Clearing it makes it empty, so it can never be
    // read after the field exists.
    m_solutions.clear();
    m_pPicture = std::make_unique<FieldPicture>(m_pField);
}

int CWaveExperiment::GetSize() const {
    return m_pField ? m_pField->GetSize() : static_cast<int>(m_solutions.size());
}

const Solution* CWaveExperiment::GetAt(int i) const {
    // Nothing checks the range: i must lie in [0, GetSize()).
    return m_pField ? m_pField->GetAt(i) : m_solutions[static_cast<std::size_t>(i)].get();
}

const std::string& CWaveExperiment::FieldKey() const {
    // A function-local static lets the method return a reference that outlives the call when there
    // is no field yet.
    static const std::string kNone;
    return m_pField ? m_pField->Key() : kNone;
}

void CWaveExperiment::Compute(double t, int x0, int y0, int cx, int cy) {
    if (m_pPicture)
        m_pPicture->Compute(t, x0, y0, cx, cy);
}

void CWaveExperiment::Draw(Canvas* pDC, int left, int top, int right, int bottom) {
    if (m_pPicture)
        m_pPicture->Draw(pDC, left, top, right, bottom);
}

void CWaveExperiment::Render(Canvas* pDC, double t) const {
    if (m_pPicture)
        m_pPicture->Render(pDC, t);
}

bool CWaveExperiment::CanResizePicture() const {
    return m_pPicture && m_pPicture->CanResizePicture();
}

bool CWaveExperiment::ResizePicture(int width, int height) {
    return m_pPicture && m_pPicture->ResizePicture(width, height);
}

double CWaveExperiment::PixelValueAt(int px, int py, double t) const {
    double value = 0;
    // Goes through GetSize and GetAt, so the sum uses the local solutions before FinishConstruct
    // and the field's afterwards.
    for (int i = 0; i < GetSize(); ++i)
        value += GetAt(i)->ValueAt(px, py, t);
    return value;
}

double CWaveExperiment::ValueAt(double x, double y, const CViewCore* pView, double t) const {
    return m_pField ? m_pField->ValueAt(x, y, pView, t) : 0.0;
}
