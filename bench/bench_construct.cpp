// Field construction of the two-sources example (two point sources, a screen and a text on
// the default Workbench): the whole run start, with the sources solved on one worker thread
// or on two at once.

#include "field/runservices.h"
#include "field/waverun.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "model/wavedocfile.h"
#include "objects/registry.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

void BM_ConstructTwoSources(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    const int accuracy = static_cast<int>(state.range(1));
    CWaveDoc doc(WaveObjectFactory());
    WaveRun run(doc);
    const std::filesystem::path file = std::filesystem::path(KW_EXAMPLES_DIR) / "two-sources.wve";
    if (!LoadWaveDocFile(doc, file).ok()) {
        state.SkipWithError("cannot load the example");
        return;
    }
    CViewCore view(&doc);
    CollectingMessageSink messages;
    view.m_pMessages = &messages;
    doc.SetView(&view);
    doc.m_nAccuracy = accuracy;
    HeadlessRunServices services(&doc.GetRunFolder());
    services.SetWorkerThreads(threads);
    for (auto _ : state) {
        if (!run.Start({400, 300, {0, 0}, {4, 3}}, services).ok()) {
            state.SkipWithError("the run did not start");
            return;
        }
        run.End();
    }
}

} // namespace

BENCHMARK(BM_ConstructTwoSources)
    ->ArgNames({"threads", "accuracy"})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({1, 2})
    ->Args({2, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
