#include "model/runfolder.h"

#include "model/safefile.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The live folders of this process, for the signal path. Never destroyed, so that it outlives
// every folder and the cleanup thread.
struct LiveFolders {
    std::mutex mutex; // taken before a folder's own mutex, never after it
    std::set<RunFolder*> folders;
};

LiveFolders& TheLiveFolders() {
    static auto* live = new LiveFolders;
    return *live;
}

// The pipe from the signal handler to the cleanup thread, and the process that made it.
int g_signalPipe[2] = {-1, -1};
pid_t g_signalOwner = 0;

extern "C" void OnEndingSignal(int signo) {
    const int savedErrno = errno;
    if (::getpid() != g_signalOwner) {
        // A child made by fork shares the pipe; it ends as it would have without us.
        ::signal(signo, SIG_DFL);
        ::raise(signo);
        errno = savedErrno;
        return;
    }
    const unsigned char byte = static_cast<unsigned char>(signo);
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

/// The signal path's access to the folders.
class RunFolderSignalPath {
public:
    // Removes every live folder and keeps the locks (never unlocked: the process ends), so
    // that no write starts in a folder after its removal.
    static void RemoveAndHold() {
        LiveFolders& live = TheLiveFolders();
        live.mutex.lock();
        for (RunFolder* folder : live.folders) {
            folder->m_mutex.lock();
            folder->RemoveFilesLocked();
        }
    }
};

namespace {

// Waits for a signal's number, removes the live folders and ends the process by that signal.
void CleanupOnSignal() {
    unsigned char signo = 0;
    for (;;) {
        const ssize_t n = ::read(g_signalPipe[0], &signo, 1);
        if (n == 1)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        return;
    }
    RunFolderSignalPath::RemoveAndHold();
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signo, &byDefault, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signo);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signo);
    ::_exit(128 + signo); // not reached: the signal ends the process
}

// Installs the handlers of the ending signals that still have their default disposition
// (a signal that is ignored, as under nohup, or handled by the program stays so).
void InstallSignalCleanup() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (::pipe2(g_signalPipe, O_CLOEXEC) != 0)
            return;
        ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
        g_signalOwner = ::getpid();
        try {
            std::thread(CleanupOnSignal).detach();
        } catch (const std::system_error&) {
            return;
        }
        for (const int signo : {SIGINT, SIGTERM, SIGHUP}) {
            struct sigaction old {};
            if (::sigaction(signo, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) ||
                old.sa_handler != SIG_DFL)
                continue;
            struct sigaction action {};
            action.sa_handler = OnEndingSignal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            ::sigaction(signo, &action, nullptr);
        }
    });
}

fs::path TemporaryBase() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec || base.empty())
        base = "/tmp";
    return base;
}

// "kestro-waves-" + decimal process id + "-" + six letters or digits; the process id, or 0
// when the name does not match.
pid_t RunFolderProcess(const std::string& name) {
    const std::string prefix = kRunFolderPrefix;
    if (name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    std::size_t i = prefix.size();
    pid_t pid = 0;
    const std::size_t digitsStart = i;
    while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])) &&
           i - digitsStart < 10) {
        pid = pid * 10 + (name[i] - '0');
        ++i;
    }
    if (i == digitsStart || pid <= 0 || i >= name.size() || name[i] != '-' || name.size() != i + 7)
        return 0;
    for (std::size_t k = i + 1; k < name.size(); ++k)
        if (!std::isalnum(static_cast<unsigned char>(name[k])))
            return 0;
    return pid;
}

// The names of the files a run writes: "temp.dta" and "sphere" + number + ".dta".
bool IsRunFileName(const std::string& name) {
    if (name == "temp.dta")
        return true;
    const std::string prefix = "sphere";
    const std::string suffix = ".dta";
    if (name.size() <= prefix.size() + suffix.size() ||
        name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < name.size() - suffix.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

bool ProcessIsGone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Removes one stale folder (already open as fd, locked by us); true when it is gone.
bool RemoveStaleFolder(int fd, const fs::path& path) {
    const int listFd = ::dup(fd);
    if (listFd < 0)
        return false;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return false;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
        if (IsRunFileName(entry->d_name))
            names.emplace_back(entry->d_name);
    ::closedir(dir);
    for (const std::string& name : names) {
        struct stat st {};
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(fd, name.c_str(), 0);
    }
    return ::rmdir(path.c_str()) == 0;
}

} // namespace

RunFolder::~RunFolder() {
    LiveFolders& live = TheLiveFolders();
    std::lock_guard liveLock(live.mutex);
    live.folders.erase(this);
    std::lock_guard lock(m_mutex);
    RemoveFilesLocked();
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

void RunFolder::RemoveFilesLocked() {
    if (m_path.empty())
        return;
    for (const std::string& name : m_files)
        ::unlink((m_path / name).c_str());
    // Removes the folder only when nothing else is left in it.
    ::rmdir(m_path.c_str());
}

kw::Result<fs::path> RunFolder::Path() {
    LiveFolders& live = TheLiveFolders();
    std::lock_guard liveLock(live.mutex);
    std::lock_guard lock(m_mutex);
    if (!m_path.empty())
        return m_path;
    InstallSignalCleanup();
    const fs::path base = TemporaryBase();
    static std::once_flag swept;
    std::call_once(swept, [&base] { RemoveStaleRunFolders(base); });

    // mkdtemp makes the folder with a unique name and mode 0700 in one step.
    std::string pattern =
        (base / (kRunFolderPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        return kw::Fail("The working folder for the solver can't be made in " + base.string() +
                        ": " + std::strerror(errno));
    m_path = buffer.data();
    // The lock shows other processes that the folder is in use (it ends with the process).
    m_lockFd = ::open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_lockFd >= 0)
        ::flock(m_lockFd, LOCK_EX | LOCK_NB);
    live.folders.insert(this);
    return m_path;
}

bool RunFolder::Exists() const {
    std::lock_guard lock(m_mutex);
    return !m_path.empty();
}

namespace {

// A name of a file in the folder itself: no folder part, not "." or "..".
bool IsPlainFileName(const std::string& fileName) {
    const fs::path name(fileName);
    return !fileName.empty() && !name.has_parent_path() && name == name.filename() &&
           fileName != "." && fileName != "..";
}

} // namespace

void RunFolder::Record(const std::string& fileName) {
    if (!IsPlainFileName(fileName))
        return;
    std::lock_guard lock(m_mutex);
    m_files.insert(fileName);
}

kw::Result<void> RunFolder::WriteFile(const std::string& fileName, std::string_view bytes) {
    if (!IsPlainFileName(fileName))
        return kw::Fail("'" + fileName + "' is no plain file name");
    const kw::Result<fs::path> folder = Path();
    if (!folder.ok())
        return kw::Fail(folder.error());
    std::lock_guard lock(m_mutex);
    m_files.insert(fileName);
    return WriteScratchFile(folder.value() / fileName, bytes);
}

void RunFolder::Remove(const std::string& fileName) {
    std::lock_guard lock(m_mutex);
    if (m_path.empty() || m_files.erase(fileName) == 0)
        return;
    ::unlink((m_path / fileName).c_str());
}

std::set<std::string> RunFolder::RecordedFiles() const {
    std::lock_guard lock(m_mutex);
    return m_files;
}

void RemoveLiveRunFolders() {
    LiveFolders& live = TheLiveFolders();
    std::lock_guard liveLock(live.mutex);
    for (RunFolder* folder : live.folders) {
        std::lock_guard lock(folder->m_mutex);
        folder->RemoveFilesLocked();
    }
}

int RemoveStaleRunFolders(const fs::path& base) {
    DIR* dir = ::opendir(base.c_str());
    if (!dir)
        return 0;
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(dir))
        if (RunFolderProcess(entry->d_name) > 0)
            candidates.emplace_back(entry->d_name);
    ::closedir(dir);

    int removed = 0;
    for (const std::string& name : candidates) {
        const fs::path path = base / name;
        const pid_t pid = RunFolderProcess(name);
        if (pid == ::getpid() || !ProcessIsGone(pid))
            continue;
        // O_NOFOLLOW: a link with our name is not ours to follow.
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        // A folder that a live process holds keeps its lock, wherever that process runs.
        if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && RemoveStaleFolder(fd, path))
            ++removed;
        ::close(fd);
    }
    return removed;
}
