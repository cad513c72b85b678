/*
 * Runs a script through the parser and an interpreter bound to a finite-element host, and collects
 * the status, phase timings, mesh counts and saved values into a SolverResult. FemSolve wraps
 * RunScript for callers that pass a flat array and an integer progress callback. The file also
 * reckons the memory a solve may use from /proc and the address-space limit, and formats estimates
 * and refusals as text. RunScript turns every exception into a failed status, so callers only look
 * at status.
 */
#include "fem/solver.h"

#include "fem/femhost.h"
#include "fem/script/script_interpreter.h"
#include "fem/script/script_parser.h"

#include <unistd.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <limits>
#include <memory>
#include <new>
#include <string>

namespace fem {

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// A value of /proc/meminfo in bytes, or -1.
double MemInfoBytes(const std::string& key) {
    // Reads three tokens at a time, name, value and unit, and compares the name with the key plus
    // its colon. The value is taken as kB. Returns -1 when the file cannot be read or the key is
    // absent.
    std::ifstream in("/proc/meminfo");
    std::string name;
    double kiB = 0;
    std::string unit;
    while (in >> name >> kiB >> unit) {
        if (name == key + ":") {
            return kiB * 1024;
        }
    }
    return -1;
}

/// The process's address space now, in bytes, or -1.
double AddressSpaceBytes() {
    std::ifstream in("/proc/self/statm");
    double pages = 0;
    // The first field of statm is the total size in pages.
    if (!(in >> pages)) {
        return -1;
    }
    return pages * static_cast<double>(sysconf(_SC_PAGESIZE));
}

std::string BytesText(double bytes) {
    char text[64];
    const double gb = bytes / 1e9;
    // 12.3e9 gives "12 GB", 1.24e9 gives "1.2 GB", and 3e5 gives "1 MB" because megabytes never
    // drop below 1.
    if (gb >= 9.5) {
        std::snprintf(text, sizeof text, "%.0f GB", gb);
    } else if (gb >= 0.95) {
        std::snprintf(text, sizeof text, "%.1f GB", gb);
    } else {
        std::snprintf(text, sizeof text, "%.0f MB", std::max(1.0, bytes / 1e6));
    }
    return text;
}

} // namespace

double MachineMemoryLimit() {
    constexpr double kShare = 0.8;
    double room = MemInfoBytes("MemAvailable");
    struct rlimit limit {};
    // With a finite limit, the headroom is the limit minus the current address space, with an
    // unreadable size counted as 0. For example, 16 GB available, an 8 GB limit and 2 GB in use
    // give 6 GB of room, so the limit is 4.8 GB.
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const double used = AddressSpaceBytes();
        const double headroom = static_cast<double>(limit.rlim_cur) - std::max(0.0, used);
        room = room < 0 ? headroom : std::min(room, headroom);
    }
    // The room is negative when neither source could be read, or when the address space already
    // exceeds the limit.
    if (room < 0) {
        return 4e9;
    }
    return kShare * room;
}

std::string SizeEstimateText(double unknowns, double bytes) {
    char count[64];
    // 3.2e7 gives "32 million", 2.44e6 gives "2.4 million", 4e5 gives "400 thousand", and 200
    // gives "1 thousand".
    if (!std::isfinite(unknowns) || unknowns >= 1e12) {
        std::snprintf(count, sizeof count, "more than a million million");
    } else if (unknowns >= 9.5e6) {
        std::snprintf(count, sizeof count, "%.0f million", unknowns / 1e6);
    } else if (unknowns >= 0.95e6) {
        std::snprintf(count, sizeof count, "%.1f million", unknowns / 1e6);
    } else {
        std::snprintf(count, sizeof count, "%.0f thousand", std::max(1.0, unknowns / 1e3));
    }
    return "about " + std::string(count) + " unknowns (about " + BytesText(bytes) + ")";
}

std::string SizeRefusalText(const SizeRefusal& refusal) {
    return "the field needs " + SizeEstimateText(refusal.unknowns, refusal.bytes) +
           ", more than the " + BytesText(refusal.limitBytes) + " this machine can give";
}

SolverResult RunScript(std::string_view script, const SolverOptions& options) {
    SolverResult result;
    try {
        const auto parseStart = Clock::now();
        script::Script parsed;
        // A parse error becomes a failed status that still carries the parse time. bad_alloc is
        // rethrown so that the outer handler reports it as out of memory.
        try {
            parsed = script::ParseScript(script);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& e) {
            result.timings.parse = SecondsSince(parseStart);
            result.status = kw::Fail(e.what());
            return result;
        }
        result.timings.parse = SecondsSince(parseStart);

        FemHost host;
        host.SetAccuracyLevel(options.accuracyLevel);
        host.SetMemoryLimit(options.memoryLimit);
        host.SetThreads(options.threads);
        host.SetSolveMemory(options.memory);
        script::InterpreterOptions run;
        run.workFolder = options.workFolder;
        run.progress = options.progress;
        run.saveLimit = options.saveLimit;
        // Errors of the script itself come back in outcome.status. Anything thrown instead lands
        // in the outer handlers, and result then keeps only the values set so far.
        script::RunOutcome outcome = script::RunParsedScript(parsed, host, run);

        const PhaseTimings engine = host.Timings();
        result.timings.mesh = engine.mesh;
        result.timings.assemble = engine.assemble;
        result.timings.solve = engine.solve;
        result.timings.sample = outcome.sampleSeconds;
        result.vertexCount = host.VertexCount();
        result.triangleCount = host.TriangleCount();
        result.unknownCount = host.UnknownCount();
        result.accuracyLevel = host.AccuracyLevel();
        result.tooLarge = host.Refusal();
        result.operations = outcome.operations;
        result.pointOperations = outcome.pointOperations;
        result.scriptMemory = outcome.memory;
        // A mesh is kept only when some solve ran, and a field only when the run succeeded.
        if (options.keepMesh && outcome.solveCount > 0)
            result.mesh = std::make_shared<const MeshSnapshot>(host.Snapshot());
        if (options.keepField && outcome.status.ok())
            result.field = host.Field();
        result.status = std::move(outcome.status);
        result.saved = std::move(outcome.saved);
    } catch (const std::bad_alloc&) {
        result.status = kw::Fail("out of memory");
    } catch (const std::exception& e) {
        result.status = kw::Fail(e.what());
    } catch (...) {
        result.status = kw::Fail("the solver failed for an unknown reason");
    }
    return result;
}

int FemSolve(const char* script, double* out, int count, const ProgressCallback& progress,
             void* /*context*/, double pixelsPerMetre, int contourNumber,
             const std::filesystem::path& workFolder, std::string* error) {
    // Stores the message when error is given and returns 0, the failure value.
    auto fail = [error](const std::string& message) {
        if (error)
            *error = message;
        return 0;
    };
    if (!script)
        return fail("no script");
    // out may be null only when count is 0.
    if (count < 0 || (count > 0 && !out))
        return fail("no room for the values");

    SolverOptions options;
    options.workFolder = workFolder;
    options.pixelsPerMetre = pixelsPerMetre;
    options.contourNumber = contourNumber;
    // The caller's count becomes the save limit, so a script that saves more than out can hold
    // fails.
    options.saveLimit = static_cast<std::size_t>(count);
    // A nonzero return continues and 0 cancels. Capturing progress by reference holds because
    // RunScript returns before this function does.
    if (progress)
        options.progress = [&progress](int percent, int stage) {
            return progress(percent, stage) != 0;
        };
    const SolverResult result = RunScript(script, options);
    if (!result.status.ok())
        return fail(result.status.cancelled() ? "cancelled" : result.status.error());
    const std::size_t n = static_cast<std::size_t>(count);
    // Each of the count slots gets a real and an imaginary part. Slots beyond the saved values get
    // zeros, so count 3 with two saved values ends with 0, 0.
    for (std::size_t k = 0; k < n; ++k) {
        const Complex v = k < result.saved.size() ? result.saved[k] : Complex(0, 0);
        out[2 * k] = v.real();
        out[2 * k + 1] = v.imag();
    }
    if (error)
        error->clear();
    return 1;
}

} // namespace fem
