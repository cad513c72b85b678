/*
 * Gives the solver's input files a folder. The base WriteWorkFile resolves the folder, records the
 * name and then writes the file. The headless services choose the folder in this order: a fixed
 * folder, then the RunFolder, then an empty path (the current directory).
 */
#include "field/runservices.h"

#include "model/runfolder.h"
#include "model/safefile.h"

#include <thread>

kw::Result<void> RunServices::WriteWorkFile(const std::string& fileName, std::string_view bytes) {
    const kw::Result<std::filesystem::path> folder = WorkFolder();
    if (!folder.ok())
        return kw::Fail(folder.error());
    // Recorded before writing, so a file that fails partway is still removed with the folder.
    RecordWorkFile(fileName);
    return WriteScratchFile(folder.value() / fileName, bytes);
}

HeadlessRunServices::HeadlessRunServices(RunFolder* folder)
    : m_pFolder(folder), m_nThreads(DefaultWorkerThreads()) {}

kw::Result<std::filesystem::path> HeadlessRunServices::WorkFolder() {
    if (!m_fixedFolder.empty())
        return m_fixedFolder;
    if (m_pFolder)
        return m_pFolder->Path();
    return std::filesystem::path();
}

void HeadlessRunServices::RecordWorkFile(const std::string& fileName) {
    // Files in a fixed folder are not recorded, so they are not removed.
    if (m_fixedFolder.empty() && m_pFolder)
        m_pFolder->Record(fileName);
}

kw::Result<void> HeadlessRunServices::WriteWorkFile(const std::string& fileName,
                                                    std::string_view bytes) {
    if (m_fixedFolder.empty() && m_pFolder)
        return m_pFolder->WriteFile(fileName, bytes);
    return RunServices::WriteWorkFile(fileName, bytes);
}

int HeadlessRunServices::DefaultWorkerThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency returns 0 when the count is unknown.
    return cores == 0 ? 1 : static_cast<int>(cores);
}
