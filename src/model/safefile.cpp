#include "model/safefile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Temporary names carry this many random letters and digits (62^8, about 2^47 names).
constexpr std::size_t kRandomChars = 8;
// How often a name that happens to exist already is replaced by another.
constexpr int kNameAttempts = 100;

std::string Reason(int error) {
    return std::strerror(error);
}

fs::path FolderOf(const fs::path& path) {
    const fs::path folder = path.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// The longest file name the folder takes.
std::size_t NameMax(const fs::path& folder) {
    const long max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return max > 0 ? static_cast<std::size_t>(max) : NAME_MAX;
}

// A symbolic link in a folder that everybody may write to and that has the sticky bit (/tmp)
// is followed only when it belongs to us or to the folder's owner, as the kernel does for
// opens when fs.protected_symlinks is on: anybody else's link there may have been planted.
bool IsForeignLinkInSharedFolder(const fs::path& link, const struct stat& linkStat) {
    struct stat folder {};
    if (::stat(FolderOf(link).c_str(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return shared && linkStat.st_uid != ::geteuid() && linkStat.st_uid != folder.st_uid;
}

// Is what now stands at path something a write may replace (nothing, or a regular file)?
kw::Result<void> CheckReplaceable(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return {};
        return kw::Fail(Reason(errno));
    }
    if (S_ISDIR(st.st_mode))
        return kw::Fail("it is a folder");
    if (!S_ISREG(st.st_mode))
        return kw::Fail("it is not a regular file");
    return {};
}

} // namespace

kw::Result<fs::path> ResolveWriteTarget(const fs::path& path) {
    if (path.empty())
        return kw::Fail("the file name is empty");
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        // Nothing there yet: a new file (a missing folder shows when the file is made).
        if (errno == ENOENT)
            return path;
        return kw::Fail(Reason(errno));
    }
    if (!S_ISLNK(st.st_mode)) {
        if (const kw::Result<void> replaceable = CheckReplaceable(path); !replaceable.ok())
            return kw::Fail(replaceable.error());
        return path;
    }
    if (IsForeignLinkInSharedFolder(path, st))
        return kw::Fail("it is a link that another user made in a shared folder");
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) {
        if (errno == ENOENT)
            return kw::Fail("it is a link to a file that does not exist");
        return kw::Fail(Reason(errno));
    }
    const fs::path target(resolved);
    std::free(resolved);
    if (const kw::Result<void> replaceable = CheckReplaceable(target); !replaceable.ok())
        return kw::Fail(replaceable.error());
    return target;
}

std::string TemporaryFileName(const std::string& targetName, std::size_t maxBytes) {
    static constexpr char kAlphabet[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const std::size_t limit = std::min(maxBytes, kMaxTemporaryNameBytes);
    // "." + the start of the name + ".~" + the random part.
    const std::size_t fixed = 3 + kRandomChars;
    std::size_t keep = limit > fixed ? std::min(targetName.size(), limit - fixed) : 0;
    // The kept start never ends inside a UTF-8 sequence.
    while (keep > 0 && keep < targetName.size() &&
           (static_cast<unsigned char>(targetName[keep]) & 0xC0) == 0x80)
        --keep;
    std::string name = "." + targetName.substr(0, keep) + ".~";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
    for (std::size_t i = 0; i < kRandomChars; ++i)
        name += kAlphabet[pick(random)];
    return name;
}

SafeFileWriter::~SafeFileWriter() {
    Discard();
}

kw::Result<void> SafeFileWriter::Open(const fs::path& path) {
    Discard();
    const kw::Result<fs::path> target = ResolveWriteTarget(path);
    if (!target.ok())
        return kw::Fail(target.error());
    const fs::path folder = FolderOf(target.value());
    const std::size_t nameMax = NameMax(folder);
    const std::string targetName = target.value().filename().string();
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const fs::path temp = folder / TemporaryFileName(targetName, nameMax);
        // O_EXCL: the name is made here and now, never opened through anything that exists.
        const int fd = ::open(
            temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return kw::Fail(Reason(errno));
        }
        m_fd = fd;
        m_temp = temp;
        m_target = target.value();
        m_writeError = 0;
        // A file that is replaced keeps its owner, group and permissions where it can.
        struct stat old {};
        if (::stat(m_target.c_str(), &old) == 0) {
            if (::fchown(m_fd, old.st_uid, old.st_gid) != 0 &&
                ::fchown(m_fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
                // Neither the owner nor the group can be kept: the file is the writer's.
            }
            (void)::fchmod(m_fd, old.st_mode & 07777);
        }
        return {};
    }
    return kw::Fail("no free name for a temporary file");
}

bool SafeFileWriter::Write(const void* data, std::size_t size) {
    if (m_fd < 0)
        return false;
    if (m_writeError != 0)
        return false;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd, bytes + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            m_writeError = errno;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

kw::Result<void> SafeFileWriter::Commit() {
    if (m_fd < 0)
        return kw::Fail("the file is not open");
    int error = m_writeError;
    if (error == 0 && !m_bScratch && ::fsync(m_fd) != 0)
        error = errno;
    if (::close(m_fd) != 0 && error == 0)
        error = errno;
    m_fd = -1;
    // What stands at the target may have changed since Open.
    kw::Result<void> replaced = error ? kw::Fail(Reason(error)) : CheckReplaceable(m_target);
    if (replaced.ok() && ::rename(m_temp.c_str(), m_target.c_str()) != 0)
        replaced = kw::Fail(Reason(errno));
    if (!replaced.ok()) {
        Discard();
        return replaced;
    }
    m_temp.clear();
    if (m_bScratch)
        return {};
    // The new name reaches the disk too.
    const int folder = ::open(FolderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
    return {};
}

void SafeFileWriter::Discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
}

namespace {

kw::Result<void> WriteWhole(const fs::path& path, std::span<const std::uint8_t> bytes,
                            bool scratch) {
    SafeFileWriter writer;
    writer.SetScratch(scratch);
    if (kw::Result<void> opened = writer.Open(path); !opened.ok())
        return opened;
    writer.Write(bytes.data(), bytes.size());
    return writer.Commit();
}

std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace

kw::Result<void> WriteFileSafely(const fs::path& path, std::span<const std::uint8_t> bytes) {
    return WriteWhole(path, bytes, false);
}

kw::Result<void> WriteFileSafely(const fs::path& path, std::string_view bytes) {
    return WriteWhole(path, Bytes(bytes), false);
}

kw::Result<void> WriteScratchFile(const fs::path& path, std::string_view bytes) {
    return WriteWhole(path, Bytes(bytes), true);
}
