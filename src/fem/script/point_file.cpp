/*
 * Reads the point file of a polygon statement and turns its text into points. ReadPointFile checks
 * the name, opens each component below the work folder with openat and O_NOFOLLOW, checks that the
 * result is a regular file within kMaxPointFileBytes, reads it whole and passes the text to
 * ParsePointFile. ParsePointFile splits the text at line breaks and each line into blank-separated
 * words, which it parses with from_chars. Every failure throws ScriptError through Fail, with the
 * file's name and, where there is one, the line number.
 */
#include "fem/script/point_file.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fem::script {

namespace {

// A blank between the numbers of a line (a line break ends the line instead).
bool IsSpaceInLine(char c) {
    // '\n' is left out because the parser has already cut the text at line breaks; '\r' counts as
    // a blank, so a CRLF line ending leaves no stray word.
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// An open file descriptor, closed with the object.
struct Descriptor {
    explicit Descriptor(int f) : fd(f) {}
    // The moved-from object is left holding -1, so only one of the two closes the descriptor.
    Descriptor(Descriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            // The descriptor already held is closed before the new one is taken. The self-move
            // guard keeps an object from closing the descriptor it keeps.
            if (fd >= 0)
                ::close(fd);
            fd = std::exchange(other.fd, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    explicit operator bool() const { return fd >= 0; }
    int fd;
};

[[noreturn]] void Fail(std::string_view name, const std::string& what) {
    throw ScriptError("point file '" + std::string(name) + "': " + what);
}

} // namespace

std::vector<Point> ParsePointFile(std::string_view text, std::string_view name) {
    std::vector<Point> points;
    std::size_t lineStart = 0;
    int lineNumber = 0;
    // A last line without '\n' ends at text.size(). A trailing '\n' sets lineStart to text.size()
    // and ends the loop, so it adds no empty line.
    while (lineStart < text.size()) {
        ++lineNumber;
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = text.size();
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;

        double values[2] = {0, 0};
        int found = 0;
        std::size_t i = 0;
        while (true) {
            while (i < line.size() && IsSpaceInLine(line[i]))
                ++i;
            if (i >= line.size())
                break;
            std::size_t j = i;
            while (j < line.size() && !IsSpaceInLine(line[j]))
                ++j;
            const std::string_view word = line.substr(i, j - i);
            i = j;
            // A third word fails before it is parsed, so "1 2 x" is reported as too many numbers
            // rather than as a bad value.
            if (found == 2)
                Fail(name, "line " + std::to_string(lineNumber) + " holds more than two numbers");
            const char* first = word.data();
            const char* last = word.data() + word.size();
            // from_chars accepts no leading '+', so one is skipped: "+1.5" reads 1.5. A lone "+"
            // leaves first == last and fails, and "++1" still fails.
            if (*first == '+')
                ++first;
            double v = 0;
            const auto [end, error] = std::from_chars(first, last, v);
            // The file's text is not quoted: the name may lead to a file the user never
            // meant to show.
            if (error != std::errc() || end != last || !std::isfinite(v) || first == last)
                Fail(name, "line " + std::to_string(lineNumber) +
                               " holds a value that is not a finite number");
            values[found++] = v;
        }
        // Blank or whitespace-only lines are skipped but still counted, so later line numbers
        // match the file.
        if (found == 0)
            continue;
        if (found == 1)
            Fail(name, "line " + std::to_string(lineNumber) + " holds x without y");
        // The bound is checked before the push, so at most kMaxPointFilePoints points are kept.
        if (points.size() >= kMaxPointFilePoints)
            Fail(name, "more than " + std::to_string(kMaxPointFilePoints) + " points");
        points.push_back({values[0], values[1]});
    }
    // This also covers an empty file or one that holds only blank lines.
    if (points.size() < 2)
        Fail(name,
             "a polygon needs at least 2 points, the file holds " + std::to_string(points.size()));
    return points;
}

std::vector<Point> ReadPointFile(const std::filesystem::path& folder, std::string_view name) {
    namespace fs = std::filesystem;
    const fs::path relative(std::string{name});
    if (name.empty() || relative.is_absolute() || relative.has_root_name() ||
        relative.has_root_directory())
        Fail(name, "the name must be relative to the work folder");
    std::vector<std::string> parts;
    // Empty components (from a trailing "/") and "." are dropped. ".." is rejected anywhere in the
    // name, even where it would stay inside, as in "a/../b".
    for (const fs::path& part : relative) {
        if (part == "..")
            Fail(name, "the name must not leave the work folder");
        if (!part.empty() && part != ".")
            parts.push_back(part.string());
    }
    const std::string missing =
        "cannot be read (no such file in " +
        (folder.empty() ? std::string("the current folder") : folder.string()) + ")";
    // Reached for names such as "." or "./" that name no file.
    if (parts.empty())
        Fail(name, missing);

    // Walked one name at a time without following symbolic links, so that only a regular file
    // inside the folder is opened, whatever links lie in it.
    Descriptor dir(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir)
        Fail(name, missing);
    // Every component but the last must be a directory. O_NOFOLLOW turns a symbolic link into
    // ELOOP, and a plain file gives ENOTDIR. The move assignment closes the previous directory.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        Descriptor next(
            ::openat(dir.fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next)
            Fail(name, errno == ELOOP || errno == ENOTDIR
                           ? "'" + parts[i] + "' is not a folder inside the work folder"
                           : missing);
        dir = std::move(next);
    }
    // O_NONBLOCK keeps the open from waiting when the name is a FIFO; fstat then rejects anything
    // that is not a regular file.
    Descriptor file(::openat(dir.fd, parts.back().c_str(),
                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file)
        Fail(name, errno == ELOOP ? std::string("is a symbolic link; only files inside the work "
                                                "folder are read")
                                  : missing);
    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode))
        Fail(name, "is not a regular file");
    // The size is checked before the buffer is allocated, so a large file costs no memory.
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxPointFileBytes)
        Fail(name, "larger than " + std::to_string(kMaxPointFileBytes) + " bytes");
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    // Short reads continue and EINTR retries. If the file shrank since fstat, n == 0 ends the loop
    // and resize keeps only the bytes read.
    while (done < text.size()) {
        const ssize_t n = ::read(file.fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Fail(name, "cannot be read");
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    text.resize(done);
    return ParsePointFile(text, name);
}

} // namespace fem::script
