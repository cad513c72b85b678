#pragma once
// The private working folder of a document's runs: the solver's input files (the point files
// of full spherical sources) and anything else a run writes go here, never into the current
// directory, so that no file the program did not write is ever touched.

#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>

/// A folder made on first use under the system's temporary directory, with a unique name and
/// access for the owner only (mode 0700). It records the names of the files written into it;
/// on destruction it removes exactly those files and then the folder, if it is empty by then.
/// Not copyable; its member functions may be called from several threads.
class RunFolder {
public:
    RunFolder() = default;
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    /// The folder, made now if it does not exist yet; nothing, with a message for the user in
    /// *error (when not null), if it cannot be made.
    std::optional<std::filesystem::path> Path(std::string* error = nullptr);
    /// Has the folder been made?
    bool Exists() const;
    /// Notes that a file of this plain name (no folder part) has been written into the folder,
    /// so that it is removed with the folder. Names with a folder part are ignored.
    void Record(const std::string& fileName);
    /// The names recorded so far.
    std::set<std::string> RecordedFiles() const;

private:
    mutable std::mutex m_mutex;
    std::filesystem::path m_path; // empty until made
    std::set<std::string> m_files;
};
