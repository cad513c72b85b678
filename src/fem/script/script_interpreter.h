#pragma once
// Runs a parsed solver script against a ScriptHost: scalars are computed at once, functions
// (g, f, temp, ...) are compiled into point-wise programs with the scalars of the moment
// folded in, border and polygon statements become boundary curves, solve(u) becomes a
// SolveRequest, and save(...) collects values.
//
// The FieldFunctions and curve callables handed to the host own what they need (they stay
// valid after the run), may be called from several threads at once, and throw ScriptError,
// naming the statement, where a coefficient or boundary value is not finite.

#include "fem/problem.h"
#include "fem/script/script_ast.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fem::script {

/// How a script is run and the bounds that keep hostile scripts from running away.
struct InterpreterOptions {
    std::filesystem::path workFolder; ///< polygon(L,'file') names resolve against it
    /// Stage 0: mesh and assembly (the host's share); stage 1: the host's factorisation and
    /// solve mapped to 0..90, then the sampling to 90..100. Returning false cancels.
    Progress progress;
    std::size_t saveLimit = 10'000'000;         ///< more save(...) values is an error
    std::uint64_t statementLimit = 100'000'000; ///< statements and loop rounds executed
    std::size_t nodeLimit = 1'000'000;          ///< operations in all functions together
    std::size_t borderPointLimit = 4'000'000;   ///< points of all borders and point files
};

/// What a run produced.
struct RunOutcome {
    bool ok = false;
    bool cancelled = false;
    std::string error;          ///< "line 7: border(2,0,1,1) {...}: a border needs ..."
    std::vector<Complex> saved; ///< the save(...) values in order (also those before a failure)
    double sampleSeconds = 0;   ///< time from the end of the last solve to the end of the run
    int solveCount = 0;
};

/// Runs script on host. Never throws: failures, cancels and exceptions of the host are
/// reported in the outcome.
RunOutcome RunParsedScript(const Script& script, ScriptHost& host,
                           const InterpreterOptions& options);

/// Parses and runs a script text (with or without its enclosing braces).
RunOutcome RunScriptText(std::string_view text, ScriptHost& host,
                         const InterpreterOptions& options);

} // namespace fem::script
