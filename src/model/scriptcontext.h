#pragma once
// What the objects read and advance while they write their pieces of a run's solver scripts:
// the steps of the mesh, the wave speed, the folder of the point files, and the counters of
// sources, border labels and point files. Field construction makes one for each run and hands
// it to every object's PrepareScript, head to tail.

#include <filesystem>

/// The context of one run's PrepareScript calls.
struct ScriptContext {
    double m_dMeshStep = 0;  ///< h, metres
    double m_dGridStep = 0;  ///< plane-source box depth and slit wall thickness, metres
    double m_dWaveSpeed = 0; ///< metres per second
    /// The folder the point files are written into; the scripts name them relative to it
    /// (empty: the current directory).
    std::filesystem::path m_workFolder;
    int m_nSphereFileCount = 1; ///< the number of the next point file ("sphere<N>.dta")
    int m_nNextBorderLabel = 3; ///< the next free border label
    int m_nSourceCount = 0;     ///< the valid sources counted so far
};
