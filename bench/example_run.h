#pragma once
// The run start of an example experiment for the benchmarks: its first source's script as the
// window's run start writes it, with the solver options the run hands over.

#include "fem/solver.h"
#include "field/construct.h"
#include "field/experiment.h"
#include "field/runservices.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "model/wavedocfile.h"
#include "model/waveoblist.h"
#include "objects/registry.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

struct ExampleRun {
    std::string script;
    fem::SolverOptions options;
};

/// The example res/examples/<name>.wve at an accuracy level, its point files written into
/// folder; nothing when it does not load or has no source to solve.
inline std::optional<ExampleRun> PrepareExampleRun(const std::string& name, int accuracy,
                                                   const std::filesystem::path& folder) {
    CWaveDoc doc(WaveObjectFactory());
    const std::filesystem::path file = std::filesystem::path(KW_EXAMPLES_DIR) / (name + ".wve");
    if (!LoadWaveDocFile(doc, file).ok())
        return std::nullopt;
    doc.m_nAccuracy = accuracy;
    CViewCore view(&doc);
    CollectingMessageSink messages;
    view.m_pMessages = &messages;
    doc.SetView(&view);
    int left = 0, right = 0, top = 0, bottom = 0;
    view.GetWorkbenchExtent(left, right, top, bottom);
    CVector2 vMin;
    CVector2 vMax;
    view.GetWorldExtent(vMin, vMax);
    view.m_rcWorkbench = CRect(0, 0, right - left, bottom - top);
    HeadlessRunServices services(nullptr);
    services.SetFixedFolder(folder);
    std::unique_ptr<CWaveExperiment> exp =
        MakeRunExperiment(doc, {right - left, bottom - top, vMin, vMax});
    const kw::Result<ConstructPlan> plan = PrepareConstruct(*doc.GetObjects(), *exp, services);
    std::optional<ExampleRun> run;
    if (plan && !plan->jobs.empty())
        run = ExampleRun{plan->jobs.front().script, ConstructSolverOptions(*plan, *exp, 1)};
    doc.GetObjects()->ResetRunAll();
    return run;
}
