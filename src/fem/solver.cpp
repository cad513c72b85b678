#include "fem/solver.h"

#include "fem/femhost.h"
#include "fem/script/script_interpreter.h"
#include "fem/script/script_parser.h"

#include <chrono>
#include <exception>
#include <memory>
#include <new>
#include <string>

namespace fem {

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

SolverResult RunScript(std::string_view script, const SolverOptions& options) {
    SolverResult result;
    try {
        const auto parseStart = Clock::now();
        script::Script parsed;
        try {
            parsed = script::ParseScript(script);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& e) {
            result.timings.parse = SecondsSince(parseStart);
            result.error = e.what();
            return result;
        }
        result.timings.parse = SecondsSince(parseStart);

        FemHost host;
        script::InterpreterOptions run;
        run.workFolder = options.workFolder;
        run.progress = options.progress;
        run.saveLimit = options.saveLimit;
        script::RunOutcome outcome = script::RunParsedScript(parsed, host, run);

        const PhaseTimings engine = host.Timings();
        result.timings.mesh = engine.mesh;
        result.timings.assemble = engine.assemble;
        result.timings.solve = engine.solve;
        result.timings.sample = outcome.sampleSeconds;
        result.vertexCount = host.VertexCount();
        result.triangleCount = host.TriangleCount();
        result.unknownCount = host.UnknownCount();
        result.operations = outcome.operations;
        result.pointOperations = outcome.pointOperations;
        result.scriptMemory = outcome.memory;
        if (options.keepMesh && outcome.solveCount > 0)
            result.mesh = std::make_shared<const MeshSnapshot>(host.Snapshot());
        result.ok = outcome.ok;
        result.cancelled = outcome.cancelled;
        result.error = std::move(outcome.error);
        result.saved = std::move(outcome.saved);
    } catch (const std::bad_alloc&) {
        result.ok = false;
        result.error = "out of memory";
    } catch (const std::exception& e) {
        result.ok = false;
        result.error = e.what();
    } catch (...) {
        result.ok = false;
        result.error = "the solver failed for an unknown reason";
    }
    return result;
}

int FemSolve(const char* script, double* out, int count, const ProgressCallback& progress,
             void* /*context*/, double pixelsPerMetre, int contourNumber,
             const std::filesystem::path& workFolder, std::string* error) {
    auto fail = [error](const std::string& message) {
        if (error)
            *error = message;
        return 0;
    };
    if (!script)
        return fail("no script");
    if (count < 0 || (count > 0 && !out))
        return fail("no room for the values");

    SolverOptions options;
    options.workFolder = workFolder;
    options.pixelsPerMetre = pixelsPerMetre;
    options.contourNumber = contourNumber;
    options.saveLimit = static_cast<std::size_t>(count);
    if (progress)
        options.progress = [&progress](int percent, int stage) {
            return progress(percent, stage) != 0;
        };
    const SolverResult result = RunScript(script, options);
    if (!result.ok)
        return fail(result.error);
    const std::size_t n = static_cast<std::size_t>(count);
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
