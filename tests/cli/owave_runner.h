#pragma once
// Runs the owave program for the command-line tests and collects what it printed.

#include <gtest/gtest.h>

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

/// The examples folder, and the file name of an example in it.
inline const std::filesystem::path kExamples = KW_EXAMPLES_DIR;
inline std::string ExampleFile(const char* name) {
    return std::string(KW_EXAMPLES_DIR) + "/" + name;
}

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

/// How owave is run: the environment changed for it and a limit of its address space.
struct RunOptions {
    /// Put before the program as the arguments of env(1): "-u XDG_RUNTIME_DIR DISPLAY=:99".
    std::string environment;
    /// With a value above 0, the program runs under that limit (ulimit -v, KiB), but not in a
    /// sanitizer build (kSanitizerShadow), where it runs without the limit.
    long addressSpaceKiB = 0;
};

/// The command line that runs owave with args in a shell, after the options' environment and
/// limit.
inline std::string OwaveCommand(const std::vector<std::string>& args, const RunOptions& options) {
    std::string command = options.addressSpaceKiB > 0 && !kSanitizerShadow
                              ? "ulimit -v " + std::to_string(options.addressSpaceKiB) + "; "
                              : "";
    if (!options.environment.empty())
        command += "env " + options.environment + " ";
    command += Quote(KW_OWAVE);
    for (const auto& a : args)
        command += " " + Quote(a);
    return command;
}

/// Runs owave with args; standard output and error go through files in scratch. A run that
/// succeeds has said nothing on standard error: scripts take anything there for a failure.
inline Result RunOwave(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                       const RunOptions& options = {}) {
    const auto outPath = scratch / "owave.out";
    const auto errPath = scratch / "owave.err";
    const std::string command = OwaveCommand(args, options) + " >" + Quote(outPath.string()) +
                                " 2>" + Quote(errPath.string());
    const int status = std::system(command.c_str());
    Result r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadText(outPath);
    r.err = ReadText(errPath);
    if (r.exitCode == 0 && !r.err.empty())
        ADD_FAILURE() << command << "\nsucceeded with standard error:\n" << r.err;
    return r;
}

/// Runs owave with args under a limit of its address space (ulimit -v, KiB).
inline Result RunOwave(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                       long addressSpaceKiB) {
    return RunOwave(args, scratch, RunOptions{{}, addressSpaceKiB});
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
