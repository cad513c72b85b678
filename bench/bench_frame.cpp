// One animation frame of the field: Compute and Draw of a 1920 x 1080 visible area with three
// solutions of different frequencies, in each display mode, onto a picture through the Qt canvas
// that the desktop program and printing draw with. The frame budget is 10 ms.

#include "field/experiment.h"
#include "qtcanvas/qtcanvas.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <memory>

namespace {

constexpr int kFieldWidth = 2400;
constexpr int kFieldHeight = 1500;
constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;

// Three point sources of wavelengths about 50, 38 and 64 pixels with their interference.
std::unique_ptr<CWaveExperiment> MakeExperiment(int mode) {
    auto exp = std::make_unique<CWaveExperiment>(kFieldWidth, kFieldHeight, 1.0, mode, 0.5, 6);
    struct Source {
        double frequency, x, y, wavelength;
        int colour;
    };
    const Source sources[] = {
        {2.0, 600, 400, 50, 1}, {2.6, 1800, 1100, 38, 5}, {1.55, 1200, 1450, 64, 3}};
    for (const Source& s : sources) {
        Solution* solution = exp->AddSolution(s.frequency, 1.0, s.colour);
        const double k = 2 * kw::kCompatiblePi / s.wavelength;
        for (int j = 0; j < solution->m_nRows; ++j)
            for (int i = 0; i < solution->m_nCols; ++i) {
                const double r = std::hypot(8.0 * i - s.x, 8.0 * j - s.y);
                const std::complex<double> u = std::polar(1.0 / std::sqrt(1 + r / 30), k * r);
                solution->m_pGrid[static_cast<std::size_t>(j) * solution->m_nCols + i] =
                    CVector2(u.real(), u.imag());
            }
    }
    exp->FinishConstruct();
    return exp;
}

void BM_Frame(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    auto exp = MakeExperiment(mode);
    QImage picture(kViewWidth, kViewHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QtCanvas canvas(painter);
    double t = 0;
    int x0 = 200;
    // The first frame allocates the frame buffers; the animation runs on the later ones.
    exp->Compute(t, x0, 150, kViewWidth, kViewHeight);
    exp->Draw(&canvas, 0, 0, kViewWidth, kViewHeight - 1);
    for (auto _ : state) {
        // The view scrolls now and then; most frames only advance the time.
        exp->Compute(t, x0, 150, kViewWidth, kViewHeight);
        exp->Draw(&canvas, 0, 0, kViewWidth, kViewHeight - 1);
        benchmark::DoNotOptimize(picture.constBits());
        t += 0.1;
        if (static_cast<int>(t * 10) % 50 == 0)
            x0 = x0 == 200 ? 208 : 200;
    }
    state.SetLabel(mode == 0 ? "Greyness" : mode == 1 ? "Cophaseline" : "Contour");
}
BENCHMARK(BM_Frame)
    ->Arg(CWaveExperiment::kGreyness)
    ->Arg(CWaveExperiment::kCophaseline)
    ->Arg(CWaveExperiment::kContour)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_RenderForPrinting(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    auto exp = MakeExperiment(mode);
    QImage picture(kFieldWidth, kFieldHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QtCanvas canvas(painter);
    canvas.SetWindowOrigin(CPoint(0, -(kFieldHeight - 1)));
    double t = 0;
    for (auto _ : state) {
        exp->Render(&canvas, t);
        t += 0.1;
    }
    state.SetLabel(mode == 0 ? "Greyness" : mode == 1 ? "Cophaseline" : "Contour");
}
BENCHMARK(BM_RenderForPrinting)
    ->Arg(CWaveExperiment::kGreyness)
    ->Arg(CWaveExperiment::kCophaseline)
    ->Arg(CWaveExperiment::kContour)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
