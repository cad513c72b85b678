#pragma once
// Runs a parsed solver script against a ScriptHost: scalars are computed at once, functions
// (g, f, temp, ...) are compiled into point-wise programs with the scalars of the moment
// folded in, border and polygon statements become boundary curves, solve(u) becomes a
// SolveRequest, and save(...) collects values.
//
// The FieldFunctions and curve callables handed to the host own what they need (they stay
// valid after the run), may be called from several threads at once, and throw ScriptError,
// naming the statement, where a coefficient or boundary value is not finite.

#include "fem/script/script_ast.h"
#include "fem/script/script_host.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fem::script {

/// The default bounds of a run. The scripts the program writes stay far below them: the
/// largest example takes about a thousandth of each (see bench/ and the script tests).
inline constexpr std::uint64_t kDefaultOperationLimit = 200'000'000;
inline constexpr std::uint64_t kDefaultPointOperationLimit = 20'000'000'000;
inline constexpr std::size_t kDefaultMemoryLimit = std::size_t{384} << 20;

/// How a script is run and the bounds that keep hostile scripts from running away.
struct InterpreterOptions {
    std::filesystem::path workFolder; ///< polygon(L,'file') names resolve against it
    /// Stage 0: mesh and assembly (the host's share); stage 1: the host's factorisation and
    /// solve mapped to 0..90, then the sampling to 90..100. Returning false cancels.
    Progress progress;
    std::size_t saveLimit = 10'000'000; ///< more save(...) values is an error
    /// Operations the statements evaluate: every expression node once each time a statement
    /// or loop round computes it, every statement and loop round, u(x0,y0) as a point search.
    /// Each value saved so far adds operationsPerSavedValue to the limit, so that the sampling
    /// loops of a large grid (about 80 operations a value) never run short.
    std::uint64_t operationLimit = kDefaultOperationLimit;
    std::uint64_t operationsPerSavedValue = 128;
    /// Element operations of the functions over points: a border's points, and every point at
    /// which the host evaluates a coefficient or boundary value, times the function's length.
    std::uint64_t pointOperationLimit = kDefaultPointOperationLimit;
    /// Bytes of the run's own data: the functions' graph and programs, the borders' points,
    /// the variables and the saved values.
    std::size_t memoryLimit = kDefaultMemoryLimit;
    std::size_t nodeLimit = 1'000'000;        ///< operations in all functions together
    std::size_t borderPointLimit = 4'000'000; ///< points of all borders and point files
};

/// What a run produced.
struct RunOutcome {
    /// Success, the Cancel of the progress callback, or the failure ("line 7: border(2,0,1,1)
    /// {...}: a border needs ...").
    kw::Result<void> status;
    std::vector<Complex> saved; ///< the save(...) values in order (also those before a failure)
    double sampleSeconds = 0;   ///< time from the end of the last solve to the end of the run
    int solveCount = 0;
    std::uint64_t operations = 0;      ///< counted against InterpreterOptions::operationLimit
    std::uint64_t pointOperations = 0; ///< against pointOperationLimit, by the end of the run
    std::size_t memory = 0;            ///< estimated bytes of the run's data at its end
};

/// Runs script on host. Never throws: failures, cancels and exceptions of the host are
/// reported in the outcome.
RunOutcome RunParsedScript(const Script& script, ScriptHost& host,
                           const InterpreterOptions& options);

/// Parses and runs a script text (with or without its enclosing braces).
RunOutcome RunScriptText(std::string_view text, ScriptHost& host,
                         const InterpreterOptions& options);

} // namespace fem::script
