#include "fem/script/point_file.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <string>
#include <system_error>

namespace fem::script {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

[[noreturn]] void Fail(std::string_view name, const std::string& what) {
    throw ScriptError("point file '" + std::string(name) + "': " + what);
}

} // namespace

std::vector<Point> ParsePointFile(std::string_view text, std::string_view name) {
    std::vector<Point> points;
    std::size_t lineStart = 0;
    int lineNumber = 0;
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
            while (i < line.size() && IsBlank(line[i]))
                ++i;
            if (i >= line.size())
                break;
            std::size_t j = i;
            while (j < line.size() && !IsBlank(line[j]))
                ++j;
            const std::string_view word = line.substr(i, j - i);
            i = j;
            if (found == 2)
                Fail(name, "line " + std::to_string(lineNumber) + " holds more than two numbers");
            const char* first = word.data();
            const char* last = word.data() + word.size();
            if (*first == '+')
                ++first;
            double v = 0;
            const auto [end, error] = std::from_chars(first, last, v);
            if (error != std::errc() || end != last || !std::isfinite(v) || first == last)
                Fail(name, "'" + std::string(word.substr(0, 40)) + "' on line " +
                               std::to_string(lineNumber) + " is not a finite number");
            values[found++] = v;
        }
        if (found == 0)
            continue;
        if (found == 1)
            Fail(name, "line " + std::to_string(lineNumber) + " holds x without y");
        if (points.size() >= kMaxPointFilePoints)
            Fail(name, "more than " + std::to_string(kMaxPointFilePoints) + " points");
        points.push_back({values[0], values[1]});
    }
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
    for (const fs::path& part : relative) {
        if (part == "..")
            Fail(name, "the name must not leave the work folder");
    }
    const fs::path path = folder / relative;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        Fail(name, "cannot be read (no such file in " +
                       (folder.empty() ? std::string("the current folder") : folder.string()) +
                       ")");
    const auto size = fs::file_size(path, ec);
    if (ec)
        Fail(name, "cannot be read");
    if (size > kMaxPointFileBytes)
        Fail(name, "larger than " + std::to_string(kMaxPointFileBytes) + " bytes");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail(name, "cannot be opened");
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return ParsePointFile(text, name);
}

} // namespace fem::script
