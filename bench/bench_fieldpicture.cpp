// The field pictures drawn from the finite-element solutions: three point sources of different
// frequencies solved on the default Workbench, shown at zoom 6 (a 2400 x 1800 pixel field) in a
// 1920 x 1080 view. Measured: one animation frame in each display mode (budget 10 ms), the
// evaluation of the whole view's amplitudes (after a zoom or a new field) and the refill after a
// scroll (budget 100 ms).

#include "field/experiment.h"
#include "field/runservices.h"
#include "field/waverun.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "model/waveoblist.h"
#include "objects/registry.h"
#include "objects/wavesphere.h"
#include "qtcanvas/qtcanvas.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;

/// The solved run, made once for every benchmark.
struct SolvedRun {
    CWaveDoc doc{WaveObjectFactory()};
    WaveRun run{doc};
    CViewCore view{&doc};
    CollectingMessageSink messages;

    SolvedRun() {
        view.m_pMessages = &messages;
        doc.m_dZoom = 6;
        doc.m_dWaveSpeed = 1.0;
        struct Source {
            double frequency, x, y;
            int colour;
        };
        const Source sources[] = {{2.0, 1.0, 1.0, 1}, {2.6, 3.0, 2.2, 5}, {1.55, 2.0, 2.8, 3}};
        for (const Source& s : sources) {
            auto sphere = std::make_unique<CWaveSphere>();
            sphere->m_vPos = CVector2(s.x, s.y);
            sphere->m_dFrequency = s.frequency;
            sphere->m_nWaveColor = s.colour;
            doc.GetObjects()->AddTail(std::move(sphere));
        }
        doc.SetView(&view);
        int left = 0, right = 0, top = 0, bottom = 0;
        view.GetWorkbenchExtent(left, right, top, bottom);
        CVector2 vMin, vMax;
        view.GetWorldExtent(vMin, vMax);
        HeadlessRunServices services(&doc.GetRunFolder());
        const kw::Result<void> started =
            run.Start({right - left, bottom - top, vMin, vMax}, services);
        if (!started.ok()) {
            std::fprintf(stderr, "the run did not start: %s\n", started.error().c_str());
            std::exit(1);
        }
    }
    CWaveExperiment& Experiment() { return *run.Experiment(); }
};

SolvedRun& Run() {
    static SolvedRun run;
    return run;
}

const char* ModeName(int mode) {
    static const char* const names[] = {"Greyness", "Cophaseline", "Contour",
                                        "Colour",   "Intensity",   "Phase"};
    return names[mode];
}

void BM_FieldFrame(benchmark::State& state) {
    CWaveExperiment& exp = Run().Experiment();
    exp.Picture()->SetDisplayMode(static_cast<int>(state.range(0)));
    QImage picture(kViewWidth, kViewHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QtCanvas canvas(painter);
    double t = 0;
    // The amplitudes are evaluated once for the area; the animation runs on the later frames.
    exp.Compute(t, 200, 150, kViewWidth, kViewHeight);
    for (auto _ : state) {
        exp.Compute(t, 200, 150, kViewWidth, kViewHeight);
        exp.Draw(&canvas, 0, 0, kViewWidth, kViewHeight - 1);
        benchmark::DoNotOptimize(picture.constBits());
        t += 0.05;
    }
    state.SetLabel(ModeName(exp.Picture()->DisplayMode()));
}
BENCHMARK(BM_FieldFrame)
    ->DenseRange(CWaveExperiment::kGreyness, CWaveExperiment::kPhase)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The whole view's amplitudes of the three solutions evaluated anew.
void BM_FieldEvaluateView(benchmark::State& state) {
    CWaveExperiment& exp = Run().Experiment();
    exp.Picture()->SetDisplayMode(CWaveExperiment::kColour);
    for (auto _ : state) {
        exp.Picture()->ForgetPictureCache();
        exp.Compute(0, 200, 150, kViewWidth, kViewHeight);
    }
    state.counters["pixels"] = static_cast<double>(exp.Picture()->LastEvaluatedPixels());
}
BENCHMARK(BM_FieldEvaluateView)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// A scroll of range(0) pixels right and up, and back, each followed by a frame.
void BM_FieldScroll(benchmark::State& state) {
    CWaveExperiment& exp = Run().Experiment();
    exp.Picture()->SetDisplayMode(CWaveExperiment::kColour);
    const int by = static_cast<int>(state.range(0));
    exp.Compute(0, 200, 150, kViewWidth, kViewHeight);
    bool there = false;
    for (auto _ : state) {
        there = !there;
        exp.Compute(0, there ? 200 + by : 200, there ? 150 + by : 150, kViewWidth, kViewHeight);
    }
    state.counters["pixels"] = static_cast<double>(exp.Picture()->LastEvaluatedPixels());
}
BENCHMARK(BM_FieldScroll)
    ->Arg(20)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
