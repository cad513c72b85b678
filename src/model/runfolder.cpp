#include "model/runfolder.h"

#include <cerrno>
#include <cstring>
#include <stdlib.h>
#include <system_error>
#include <vector>

RunFolder::~RunFolder() {
    std::lock_guard lock(m_mutex);
    if (m_path.empty())
        return;
    std::error_code ec;
    for (const std::string& name : m_files)
        std::filesystem::remove(m_path / name, ec);
    // Removes the folder only when nothing else is left in it.
    if (std::filesystem::is_empty(m_path, ec) && !ec)
        std::filesystem::remove(m_path, ec);
}

std::optional<std::filesystem::path> RunFolder::Path(std::string* error) {
    std::lock_guard lock(m_mutex);
    if (!m_path.empty())
        return m_path;
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec || base.empty())
        base = "/tmp";
    // mkdtemp makes the folder with a unique name and mode 0700 in one step.
    std::string pattern = (base / "kestro-waves-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        if (error)
            *error = "The working folder for the solver can't be made in " + base.string() + ": " +
                     std::strerror(errno);
        return std::nullopt;
    }
    m_path = buffer.data();
    return m_path;
}

bool RunFolder::Exists() const {
    std::lock_guard lock(m_mutex);
    return !m_path.empty();
}

void RunFolder::Record(const std::string& fileName) {
    const std::filesystem::path name(fileName);
    if (fileName.empty() || name.has_parent_path() || name != name.filename() || fileName == "." ||
        fileName == "..")
        return;
    std::lock_guard lock(m_mutex);
    m_files.insert(fileName);
}

std::set<std::string> RunFolder::RecordedFiles() const {
    std::lock_guard lock(m_mutex);
    return m_files;
}
