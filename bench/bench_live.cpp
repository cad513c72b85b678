// The live field's "edit to picture": an example runs, one obstacle (or the source) moves by 5
// pixels, and the time is taken from the change to the first frame drawn with the new field:
// copying the document, the scripts, the solve on the workers (one per source), the
// post-processing and the first frame (the amplitudes of every pixel on screen, then the
// picture). Shown as in a maximised 1600 x 1000 window: the Workbench fitted at zoom 2.94, a
// 1176 x 882 field. The solution cache is emptied before each change, so every change solves.
// A second set of runs gives the drag: accuracy 1, one update after another, as fast as they
// come (updates per second).

#include "base/processsettings.h"
#include "field/experiment.h"
#include "field/livefield.h"
#include "field/solutioncache.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "model/wavedocfile.h"
#include "model/waveoblist.h"
#include "objects/registry.h"
#include "qtcanvas/qtcanvas.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kZoom = 2.94;
constexpr int kViewWidth = 1176;
constexpr int kViewHeight = 882;

const char* const kExamples[] = {"point-source", "double-slit", "glass-disc", "two-sources"};
// The object moved in each example: the obstacle, or the source where there is none.
const char* const kMoved[] = {"Spherical Wave1", "Slit1", "Circle1", "Spherical Wave2"};

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// An example shown running with its live field.
struct LiveExample {
    CWaveDoc doc{WaveObjectFactory()};
    CViewCore view{&doc};
    CollectingMessageSink messages;
    LiveField live{WaveObjectFactory(), [] {}};
    LiveFrame frame;
    std::unique_ptr<CWaveExperiment> shown;
    CWaveObj* moved = nullptr;

    LiveExample(int example, int accuracy) {
        const std::filesystem::path file =
            std::filesystem::path(KW_EXAMPLES_DIR) / (std::string(kExamples[example]) + ".wve");
        if (!LoadWaveDocFile(doc, file).ok()) {
            std::fprintf(stderr, "cannot load %s\n", file.c_str());
            std::exit(1);
        }
        view.m_pMessages = &messages;
        doc.m_dZoom = kZoom;
        doc.m_nAccuracy = accuracy;
        doc.SetView(&view);
        for (const auto& obj : doc.GetObjects()->Objects())
            if (obj->m_strName == kMoved[example])
                moved = obj.get();
        if (!moved) {
            std::fprintf(stderr, "no object %s\n", kMoved[example]);
            std::exit(1);
        }
        int l = 0, r = 0, t = 0, b = 0;
        view.GetWorkbenchExtent(l, r, t, b);
        frame.width = r - l;
        frame.height = b - t;
        view.GetWorldExtent(frame.vMin, frame.vMax);
        frame.workbench = view.m_rcWorkbench;
        if (!Update(false, nullptr)) {
            std::fprintf(stderr, "the first field failed\n");
            std::exit(1);
        }
    }

    int movedMeshes = 0; ///< updates in which a solve moved its last mesh's vertices

    /// One change's update to its end; false when it failed.
    bool Update(bool draft, LiveTimings* timings) {
        live.Request(doc, frame, draft);
        for (;;) {
            if (std::optional<LiveResult> result = live.Poll(shown.get())) {
                if (!result->experiment)
                    return false;
                shown = std::move(result->experiment);
                if (timings)
                    *timings = result->timings;
                for (const fem::SolveReuse& reuse : result->reuse)
                    if (reuse.movedMesh) {
                        ++movedMeshes;
                        break;
                    }
                return true;
            }
            if (!live.Busy())
                return false;
            live.WaitForChange(std::chrono::milliseconds(1));
        }
    }

    /// Moves the object by 5 pixels to the right or back.
    void Move(int step) { moved->MoveBy(CSize(step % 2 == 0 ? 5 : -5, 0)); }
};

/// The first frame of a new field: every pixel's amplitudes, then the picture.
double FirstFrame(CWaveExperiment& exp, QImage& image) {
    const auto start = Clock::now();
    exp.Compute(0.3, 0, 0, kViewWidth, kViewHeight);
    QPainter painter(&image);
    QtCanvas canvas(painter);
    exp.Draw(&canvas, 0, 0, kViewWidth, kViewHeight);
    return Seconds(start);
}

void BM_EditToPicture(benchmark::State& state) {
    const int example = static_cast<int>(state.range(0));
    const int accuracy = static_cast<int>(state.range(1));
    LiveExample run(example, accuracy);
    QImage image(kViewWidth, kViewHeight, QImage::Format_RGB32);
    LiveTimings sum;
    double frames = 0;
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        run.live.Cache()->Clear();
        state.ResumeTiming();
        run.Move(step++);
        LiveTimings timings;
        if (!run.Update(false, &timings)) {
            state.SkipWithError("the update failed");
            return;
        }
        frames += FirstFrame(*run.shown, image);
        sum.snapshot += timings.snapshot;
        sum.scripts += timings.scripts;
        sum.solve += timings.solve;
        sum.finish += timings.finish;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["snapshot_ms"] = 1e3 * sum.snapshot / n;
    state.counters["scripts_ms"] = 1e3 * sum.scripts / n;
    state.counters["solve_ms"] = 1e3 * sum.solve / n;
    state.counters["finish_ms"] = 1e3 * sum.finish / n;
    state.counters["frame_ms"] = 1e3 * frames / n;
    state.counters["moved_share"] = run.movedMeshes / n;
    state.SetLabel(std::string(kExamples[example]) + " accuracy " + std::to_string(accuracy));
}

/// A drag of the double slit's wall at accuracy 1: each update follows the last one; the rate
/// is updates shown per second.
void BM_DragDoubleSlit(benchmark::State& state) {
    LiveExample run(1, 2);
    QImage image(kViewWidth, kViewHeight, QImage::Format_RGB32);
    int step = 0;
    for (auto _ : state) {
        run.live.Cache()->Clear();
        run.Move(step++);
        if (!run.Update(true, nullptr)) {
            state.SkipWithError("the update failed");
            return;
        }
        FirstFrame(*run.shown, image);
    }
    state.counters["updates_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_EditToPicture)
    ->ArgNames({"example", "accuracy"})
    ->ArgsProduct({{0, 1, 2, 3}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);
BENCHMARK(BM_DragDoubleSlit)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

int main(int argc, char** argv) {
    // As the programs run: the heap keeps what the solves free.
    kw::ApplyProcessSettings();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
