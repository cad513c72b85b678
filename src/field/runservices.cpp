#include "field/runservices.h"

#include "model/runfolder.h"

#include <thread>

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
    if (m_fixedFolder.empty() && m_pFolder)
        m_pFolder->Record(fileName);
}

int HeadlessRunServices::DefaultWorkerThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(cores);
}
