/*
 * Writes a run's solver input files through the installed writer, or else as scratch files.
 */
#include "model/scriptcontext.h"

#include "model/safefile.h"

kw::Result<void> ScriptContext::WriteWorkFile(const std::string& fileName,
                                              std::string_view bytes) const {
    if (m_writeWorkFile)
        return m_writeWorkFile(fileName, bytes);
    // An empty work folder leaves fileName relative to the current directory.
    return WriteScratchFile(
        m_workFolder.empty() ? std::filesystem::path(fileName) : m_workFolder / fileName, bytes);
}
