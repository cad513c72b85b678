#pragma once
// The result of a run: the numerical parameters of field construction, the counters that the
// objects advance while they write their script pieces, and (once solved) one Solution per
// source with the superposed field and the display settings of the run.

#include "model/geometry.h"

#include <filesystem>
#include <memory>
#include <vector>

class Solution;

/// A run's parameters and result. Made at the start of a run, filled by construction, read
/// every frame, deleted at the end of the run.
class CWaveExperiment {
public:
    /// nWidth, nHeight: the zoomed Workbench size in pixels at the start of the run.
    CWaveExperiment(int nWidth, int nHeight, double dWaveSpeed, int nDisplayMode,
                    double dPhaseLevel, int nContourNumber);
    ~CWaveExperiment();
    CWaveExperiment(const CWaveExperiment&) = delete;
    CWaveExperiment& operator=(const CWaveExperiment&) = delete;

    /// Mesh size and steps for accuracy 1, 2 or 3 (h = 0.08 m at the default 100 px/m for
    /// accuracy 1 and 2, half of it for 3, whatever the zoom).
    void Setup(int nAccuracy, CVector2 vMin, CVector2 vMax, double dZoom);

    /// The folder where objects write solver input files (the point files of full spherical
    /// sources); the script names them relative to it.
    void SetWorkFolder(const std::filesystem::path& folder) { m_workFolder = folder; }
    const std::filesystem::path& GetWorkFolder() const { return m_workFolder; }

    int m_nWidth;
    int m_nHeight;
    double m_dWaveSpeed;
    int m_nDisplayMode;
    double m_dPhaseLevel;
    int m_nContourNumber;

    int m_nSphereFileCount = 1;
    int m_nNextBorderLabel = 3;
    int m_nSourceCount = 0;
    double m_dMeshStep = 0;   ///< h, metres
    double m_dBorderStep = 0; ///< 2h, the step of the outer border
    double m_dGridStep = 0;   ///< plane-source box depth and slit wall thickness, metres
    int m_nMeshSize = 0;      ///< the buildmesh argument

private:
    std::filesystem::path m_workFolder;
};
