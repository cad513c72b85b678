#pragma once
// Runs the owave program for the command-line tests and collects what it printed.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace owave_runner {

/// Exit status and output of one run.
struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string Quote(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    const std::string text = ReadText(path);
    return {text.begin(), text.end()};
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

/// Is this test program, and so the owave of its build, built with a sanitizer that reserves
/// terabytes of address space for its shadow memory (AddressSanitizer, ThreadSanitizer)? No
/// limit of the address space leaves it room to start.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitizerShadow = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kSanitizerShadow = true;
#else
inline constexpr bool kSanitizerShadow = false;
#endif
#else
inline constexpr bool kSanitizerShadow = false;
#endif

/// Runs owave with args; standard output and error go through files in scratch. With
/// addressSpaceKiB, the program runs under that limit of its address space (ulimit -v), but
/// not in a sanitizer build (kSanitizerShadow), where it runs without the limit.
inline Result RunOwave(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                       long addressSpaceKiB = 0) {
    const auto outPath = scratch / "owave.out";
    const auto errPath = scratch / "owave.err";
    std::string command = addressSpaceKiB > 0 && !kSanitizerShadow
                              ? "ulimit -v " + std::to_string(addressSpaceKiB) + "; "
                              : "";
    command += Quote(KW_OWAVE);
    for (const auto& a : args)
        command += " " + Quote(a);
    command += " >" + Quote(outPath.string()) + " 2>" + Quote(errPath.string());
    const int status = std::system(command.c_str());
    Result r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadText(outPath);
    r.err = ReadText(errPath);
    return r;
}

/// A fresh folder for one test, removed with the object.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& name)
        : m_path(std::filesystem::temp_directory_path() /
                 ("kw-cli-" + std::to_string(::getpid()) + "-" + name)) {
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~ScratchDir() { std::filesystem::remove_all(m_path); }
    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

} // namespace owave_runner
