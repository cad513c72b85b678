#pragma once
// What the objects read and advance while they write their pieces of a run's solver scripts:
// the steps of the mesh, the wave speed, the folder of the point files and how they are
// written, and the counters of sources, border labels and point files. Field construction
// makes one for each run and hands it to every object's PrepareScript, head to tail.

#include "base/result.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

/// The context of one run's PrepareScript calls.
struct ScriptContext {
    /// Writes a solver input file of a plain name into the work folder; fails with the reason.
    using WorkFileWriter =
        std::function<kw::Result<void>(const std::string& fileName, std::string_view bytes)>;

    double m_dMeshStep = 0;  ///< h, metres
    double m_dGridStep = 0;  ///< plane-source box depth and slit wall thickness, metres
    double m_dWaveSpeed = 0; ///< metres per second
    /// The folder the point files are written into; the scripts name them relative to it
    /// (empty: the current directory).
    std::filesystem::path m_workFolder;
    /// How the point files are written: construction records each file for removal before it
    /// is written, so that an end by a signal in between leaves nothing behind (empty: the
    /// file is written into m_workFolder as it is).
    WorkFileWriter m_writeWorkFile;
    int m_nSphereFileCount = 1; ///< the number of the next point file ("sphere<N>.dta")
    int m_nNextBorderLabel = 3; ///< the next free border label
    int m_nSourceCount = 0;     ///< the valid sources counted so far

    /// Writes a solver input file of this plain name into the work folder (through
    /// m_writeWorkFile when set); fails with the reason for the user.
    kw::Result<void> WriteWorkFile(const std::string& fileName, std::string_view bytes) const;
};
