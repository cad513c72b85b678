// owave run-script: runs a solver script as the Workbench hands it over and reports the saved
// values, the mesh and the phase times.

#include "cli/commands.h"
#include "cli/mesh_svg.h"
#include "cli/usage.h"

#include "fem/solver.h"
#include "model/safefile.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Scripts larger than 256 MiB are refused before they are read.
constexpr std::uintmax_t kMaxScriptBytes = 256ull * 1024 * 1024;

// Exit status 2 marks a bad command line.
int UsageError(const std::string& what) {
    std::fprintf(stderr, "owave run-script: %s\n%s", what.c_str(), UsageLine("run-script").c_str());
    return 2;
}

// Exit status 1 marks a failed read, run or write.
int Failure(const std::string& what) {
    std::fprintf(stderr, "owave run-script: %s\n", what.c_str());
    return 1;
}

kw::Result<std::string> ReadText(const fs::path& path) {
    std::error_code ec;
    // Directories and missing paths fail here, before the size is asked.
    if (!fs::is_regular_file(path, ec))
        return kw::Fail("cannot read " + path.string());
    const auto size = fs::file_size(path, ec);
    // The size is checked before reading, so an oversized script is never loaded.
    if (ec || size > kMaxScriptBytes)
        return kw::Fail(ec ? "cannot read " + path.string() : path.string() + " is too large");
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A stream state other than end of file means the read stopped early.
    if (!in && !in.eof())
        return kw::Fail("cannot read " + path.string());
    return text.str();
}

// Writes text through the safe writer ("-": standard output, unchecked).
kw::Result<void> WriteText(const std::string& path, const std::string& text) {
    if (path == "-") {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return {};
    }
    if (const kw::Result<void> written = WriteFileSafely(path, text); !written.ok())
        return kw::Fail("cannot write " + path + ": " + written.error());
    return {};
}

// Each complex value becomes one line "real imag" in %.17g, enough digits for every double to read
// back exactly: 1+2i gives "1 2". The reserve guesses 48 bytes a line.
std::string ValuesText(const std::vector<fem::Complex>& values) {
    std::string text;
    text.reserve(values.size() * 48);
    char line[80];
    for (const fem::Complex& v : values) {
        std::snprintf(line, sizeof line, "%.17g %.17g\n", v.real(), v.imag());
        text += line;
    }
    return text;
}

} // namespace

int CmdRunScript(const Args& args) {
    std::optional<std::string> scriptPath;
    std::optional<std::string> folder;
    std::optional<std::string> valuesPath;
    std::optional<std::string> meshPath;
    bool timings = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and steps past it; false when the option
        // is the last argument.
        auto value = [&](std::optional<std::string>& target) {
            if (i + 1 >= args.size())
                return false;
            target = args[++i];
            return true;
        };
        if (a == "--folder") {
            // A second --folder replaces the first, and so does a second --mesh; only the values
            // options are checked for repeats.
            if (!value(folder))
                return UsageError("--folder needs a folder");
        } else if (a == "-o" || a == "--out" || a == "--values") {
            if (valuesPath)
                return UsageError(a + " is given twice");
            if (!value(valuesPath))
                return UsageError(a + " needs a file name");
        } else if (a == "--mesh") {
            if (!value(meshPath))
                return UsageError("--mesh needs a file name");
        } else if (a == "--timings") {
            timings = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return UsageError("unknown option " + a);
        } else if (scriptPath) {
            return UsageError("only one script at a time");
        } else {
            scriptPath = a;
        }
    }
    if (!scriptPath)
        return UsageError("no script given");

    const kw::Result<std::string> script = ReadText(*scriptPath);
    if (!script.ok())
        return Failure(script.error());

    fem::SolverOptions options;
    // Without --folder the script's own folder is used; a bare name such as "s.txt" has an empty
    // parent, so "." is used.
    options.workFolder = folder ? fs::path(*folder) : fs::path(*scriptPath).parent_path();
    if (options.workFolder.empty())
        options.workFolder = ".";
    // The solver keeps the mesh only when --mesh asks for it.
    options.keepMesh = meshPath.has_value();
    const fem::SolverResult result = fem::RunScript(script.value(), options);
    // A failed run writes nothing: no values, mesh or timings.
    if (!result.status.ok())
        return Failure(result.status.error());

    if (valuesPath) {
        if (const kw::Result<void> written = WriteText(*valuesPath, ValuesText(result.saved));
            !written.ok())
            return Failure(written.error());
    }
    if (meshPath) {
        // No mesh comes back when the script solves nothing.
        if (!result.mesh)
            return Failure("the script solves nothing, so there is no mesh to draw");
        if (const kw::Result<void> written = WriteText(*meshPath, MeshToSvg(*result.mesh));
            !written.ok())
            return Failure(written.error());
    }
    // The timings go to standard output after any values written there with "-".
    if (timings) {
        const fem::PhaseTimings& t = result.timings;
        // Every line, the last one too, ends with a newline.
        std::printf("parse     %10.4f s\nmesh      %10.4f s\nassemble  %10.4f s\n"
                    "solve     %10.4f s\nsample    %10.4f s\n"
                    "vertices  %10d\ntriangles %10d\nunknowns  %10d\nvalues    %10zu\n"
                    "operations       %14llu\npoint operations %14llu\nscript memory    %14zu "
                    "bytes\n",
                    t.parse, t.mesh, t.assemble, t.solve, t.sample, result.vertexCount,
                    result.triangleCount, result.unknownCount, result.saved.size(),
                    static_cast<unsigned long long>(result.operations),
                    static_cast<unsigned long long>(result.pointOperations), result.scriptMemory);
        // The flush puts the report out before the command returns.
        std::fflush(stdout);
    }
    return 0;
}
