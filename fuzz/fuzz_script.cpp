// Fuzzes the solver script language: arbitrary text is parsed and run against a host that
// records curves and answers without meshing, and parsed as a point file as well. Any crash,
// hang, sanitizer report or unbounded allocation is a fault.

#include "fem/script/point_file.h"
#include "fem/script/script_host.h"
#include "fem/script/script_interpreter.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

class CheapHost : public fem::ScriptHost {
public:
    void AddCurve(fem::BoundaryCurve curve) override {
        if (curve.curve)
            curve.curve(0.5 * (curve.t0 + curve.t1));
        ++m_curves;
    }
    kw::Result<void> BuildMesh(int) override {
        if (m_curves == 0)
            return kw::Fail("buildmesh: no border");
        return {};
    }
    kw::Result<void> Solve(const fem::SolveRequest& request,
                           const fem::Progress& progress) override {
        // evaluate the coefficients where an engine would, and report progress
        static const fem::Point kPoints[] = {{0, 0}, {1, 0.5}, {-2, 3}, {0.25, 1e6}};
        std::vector<fem::Complex> values(std::size(kPoints));
        if (request.reaction)
            request.reaction(kPoints, values);
        for (const fem::BoundaryCondition& c : request.conditions) {
            if (c.value)
                c.value(kPoints, values);
        }
        if (progress(100, 0) && progress(100, 1))
            return {};
        return kw::Cancelled();
    }
    fem::Complex SolutionAt(double x, double y) const override { return {x, y}; }

private:
    int m_curves = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheapHost host;
    fem::script::InterpreterOptions options;
    options.workFolder = "/nonexistent/kw-fuzz"; // point files are fuzzed below, not read
    options.saveLimit = 10000;
    options.operationLimit = 2000000;
    options.nodeLimit = 20000;
    options.borderPointLimit = 100000;
    int reports = 0;
    options.progress = [&reports](int, int) { return ++reports < 1000; };
    const auto outcome = fem::script::RunScriptText(text, host, options);
    if (!outcome.status.ok() && outcome.status.error().empty() && !outcome.status.cancelled())
        __builtin_trap(); // a failure must say why
    try {
        fem::script::ParsePointFile(text, "fuzz.dta");
    } catch (const fem::ScriptError&) {
    }
    return 0;
}
