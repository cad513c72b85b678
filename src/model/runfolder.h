#pragma once
// The private working folder of a document's runs: the solver's input files (the point files
// of full spherical sources) and anything else a run writes go here, never into the current
// directory, so that no file the program did not write is ever touched.

#include "base/result.h"

#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

/// A folder made on first use under the system's temporary directory, named
/// "kestro-waves-PID-XXXXXX" (the process id and six random characters), with access for the
/// owner only (mode 0700). It records the names of the files written into it; on destruction
/// it removes exactly those files and then the folder, if it is empty by then. The process
/// keeps the folder locked (flock) while it lives, which tells other processes that it is in
/// use.
///
/// When the process is ended by SIGINT, SIGTERM or SIGHUP (whose disposition was the default
/// when the first folder was made), the live folders are removed the same way before the
/// process ends by that signal. The signal handler only writes the signal's number to a
/// pipe; a thread of its own reads it and removes the folders with the ordinary locks, which
/// it then keeps until the process has ended: a write through WriteFile either ends before
/// the removal or waits for the end of the process, so no file is left behind and no write
/// fails for want of the folder.
///
/// The first folder a process makes also removes the stale folders that earlier processes
/// of the same user left in the same place (RemoveStaleRunFolders).
///
/// Not copyable; its member functions may be called from several threads.
class RunFolder {
public:
    RunFolder() = default;
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    /// The folder, made now if it does not exist yet; fails with a message for the user if it
    /// cannot be made.
    kw::Result<std::filesystem::path> Path();
    /// Has the folder been made?
    bool Exists() const;
    /// Notes that a file of this plain name (no folder part) has been written into the folder,
    /// so that it is removed with the folder. Names with a folder part are ignored.
    void Record(const std::string& fileName);
    /// Writes a file of this plain name into the folder (made first if need be) as a scratch
    /// file of the safe writer, recorded for removal before it is written, while holding the
    /// folder (see the signal path above). Fails with the reason for the user.
    kw::Result<void> WriteFile(const std::string& fileName, std::string_view bytes);
    /// Removes a recorded file now, when its run no longer needs it, and forgets it.
    void Remove(const std::string& fileName);
    /// The names recorded so far.
    std::set<std::string> RecordedFiles() const;

private:
    friend void RemoveLiveRunFolders();
    friend class RunFolderSignalPath;
    /// Removes the recorded files and the folder (if empty); m_mutex must be held.
    void RemoveFilesLocked();

    mutable std::mutex m_mutex;
    std::filesystem::path m_path; // empty until made
    int m_lockFd = -1;            // the folder, open and locked while it exists
    std::set<std::string> m_files;
};

/// The start of every run folder's name.
inline constexpr const char* kRunFolderPrefix = "kestro-waves-";

/// Removes the run folders in base that earlier processes left behind: folders (not links)
/// owned by this user, named "kestro-waves-PID-XXXXXX", that no process holds locked and
/// whose process no longer exists. From each, only the files a run writes ("temp.dta" and
/// "sphere" + number + ".dta") are removed, then the folder if nothing else is left in it.
/// Returns the number of folders removed.
int RemoveStaleRunFolders(const std::filesystem::path& base);

/// Removes every live run folder of this process as its destructor would (the signal path;
/// exposed for tests).
void RemoveLiveRunFolders();
