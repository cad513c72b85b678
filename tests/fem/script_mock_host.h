#pragma once
// A ScriptHost for the interpreter tests: records curves, mesh calls and the solve request,
// reports progress like an engine, and answers u(x,y) with x + i y.

#include "fem/script/script_host.h"
#include "fem/script/script_interpreter.h"

#include <string_view>
#include <vector>

namespace fem::testing {

class MockHost : public ScriptHost {
public:
    void AddCurve(BoundaryCurve curve) override { curves.push_back(std::move(curve)); }
    kw::Result<void> BuildMesh(int budget) override {
        meshBudgets.push_back(budget);
        return {};
    }
    kw::Result<void> Solve(const SolveRequest& r, const Progress& progress) override {
        request = r;
        ++solveCount;
        // Like the engine: evaluate the coefficients at a few points, report both stages.
        if (evaluateAt.size() > 0) {
            std::vector<Complex> values(evaluateAt.size());
            if (request.reaction)
                request.reaction(evaluateAt, values);
            for (const BoundaryCondition& c : request.conditions) {
                if (c.value)
                    c.value(evaluateAt, values);
            }
        }
        for (int stage = 0; stage < 2; ++stage) {
            for (int percent = 0; percent <= 100; percent += 25) {
                if (!progress(percent, stage))
                    return kw::Cancelled();
            }
        }
        return {};
    }
    Complex SolutionAt(double x, double y) const override { return {x, y}; }

    std::vector<BoundaryCurve> curves;
    std::vector<int> meshBudgets;
    SolveRequest request;
    int solveCount = 0;
    std::vector<Point> evaluateAt; ///< where Solve evaluates the coefficients
};

/// Runs text on host with options.
inline script::RunOutcome RunText(std::string_view text, ScriptHost& host,
                                  const script::InterpreterOptions& options = {}) {
    return script::RunScriptText(text, host, options);
}

} // namespace fem::testing
