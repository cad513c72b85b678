#include "model/wavedocfile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string CantOpen(const fs::path& path, const std::string& why) {
    return "Can't open file \"" + path.string() + "\": " + why + ".";
}

std::string CantSave(const fs::path& path, const std::string& why) {
    return "Can't save file \"" + path.string() + "\": " + why + ".";
}

// A name for the temporary file beside the target that no other save uses at the same time.
fs::path TemporaryPathFor(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    const std::string name = "." + target.filename().string() + ".tmp-" +
                             std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                             std::to_string(random());
    return target.parent_path() / name;
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::optional<LoadError> LoadWaveDocFile(CWaveDoc& doc, const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return LoadError{CantOpen(path, ec ? ec.message() : "not a regular file")};
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec)
        return LoadError{CantOpen(path, ec.message())};
    if (size > kMaxWaveFileBytes)
        return LoadError{CantOpen(path, "the file is larger than 64 MiB")};

    std::ifstream in(path, std::ios::binary);
    if (!in)
        return LoadError{CantOpen(path, std::strerror(errno))};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<std::uintmax_t>(in.gcount()) != size)
        return LoadError{CantOpen(path, "the file could not be read")};
    return doc.LoadFromBytes(bytes);
}

std::optional<std::string> SaveWaveDocFile(CWaveDoc& doc, const fs::path& path) {
    const std::vector<std::uint8_t> bytes = doc.SaveToBytes();

    // Saving through a link replaces the file it points to, not the link.
    std::error_code ec;
    fs::path target = path;
    if (fs::is_symlink(path, ec)) {
        target = fs::weakly_canonical(path, ec);
        if (ec)
            return CantSave(path, ec.message());
    }
    if (fs::is_directory(target, ec))
        return CantSave(path, "it is a folder");

    const fs::path temp = TemporaryPathFor(target);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return CantSave(path, std::strerror(errno));
    // A file that already exists keeps its permissions.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);

    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        const int error = written ? errno : writeError;
        ::unlink(temp.c_str());
        return CantSave(path, std::strerror(error));
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return CantSave(path, std::strerror(error));
    }
    doc.SetModifiedFlag(false);
    return std::nullopt;
}
