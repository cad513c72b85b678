// The field where the detectors are and the pictures drawn from the finite-element solutions:
// real runs of plane waves and of the double-slit example, checked against the analytic plane
// wave and against the solver's own point evaluation.

#include "fem/sampler.h"

#include "base/numbers.h"
#include "field/colourmaps.h"
#include "field/experiment.h"
#include "field/pixelcanvas.h"
#include "field/runservices.h"
#include "field/waverun.h"
#include "measure/screentheory.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "model/wavedocfile.h"
#include "model/waveoblist.h"
#include "objects/registry.h"
#include "objects/waveplane.h"
#include "objects/wavescreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

/// A document with a view core at 100 pixels per metre on the default 4 m by 3 m Workbench,
/// and its run.
class RunFixture : public ::testing::Test {
protected:
    CWaveDoc doc{WaveObjectFactory()};
    WaveRun run{doc};
    CViewCore view{&doc};
    CollectingMessageSink messages;

    void SetUp() override { view.m_pMessages = &messages; }
    void TearDown() override { run.End(); }

    /// A plane wave source from end2 to end1 (the wave leaves to the right of that walk).
    void AddPlane(CVector2 end1, CVector2 end2, double frequency) {
        auto plane = std::make_unique<CWavePlane>();
        plane->m_vEnd1 = end1;
        plane->m_vEnd2 = end2;
        plane->m_vPos = (end1 + end2) * 0.5;
        plane->m_dFrequency = frequency;
        plane->m_strName = "Plane Wave1";
        doc.GetObjects()->AddTail(std::move(plane));
    }

    /// Starts the run; the experiment, or a failure with the first message.
    CWaveExperiment* Run() {
        doc.SetView(&view);
        int left = 0, right = 0, top = 0, bottom = 0;
        view.GetWorkbenchExtent(left, right, top, bottom);
        CVector2 vMin, vMax;
        view.GetWorldExtent(vMin, vMax);
        HeadlessRunServices services(&doc.GetRunFolder());
        const kw::Result<void> constructed =
            run.Start({right - left, bottom - top, vMin, vMax}, services);
        if (!constructed.ok()) {
            ADD_FAILURE() << (constructed.cancelled() ? std::string("no message")
                                                      : constructed.failure().messages().front());
            return nullptr;
        }
        return run.Experiment();
    }

    /// The complex amplitude of the single solution at a world point.
    std::complex<double> AmplitudeAt(const CWaveExperiment& exp, double x, double y) {
        const auto amplitudes = exp.Field()->AmplitudesAt(x, y, &view);
        return amplitudes.size() == 1 ? amplitudes[0].second : std::complex<double>(0, 0);
    }
};

// A plane wave at the shortest wave length (0.2 m, 20 pixels, two and a half grid steps):
// an observer between grid points must see the same amplitude as one on a grid point, and
// the phase must advance by k d along the way, wherever the points lie. Interpolating the
// grid gave about a third of the amplitude halfway between grid points.
TEST_F(RunFixture, DetectorsSeeAPlaneWaveAtItsExactPlace) {
    struct Case {
        const char* name;
        CVector2 end1, end2; // the wave travels to the right of end2 -> end1
        CVector2 along;      // unit vector of travel
        CVector2 start;      // first probe point
    };
    const Case cases[] = {
        {"along x", {0.3, 2.9}, {0.3, 0.1}, {1, 0}, {1.0, 1.53}},
        {"along y", {0.1, 0.3}, {3.9, 0.3}, {0, 1}, {2.03, 0.8}},
    };
    doc.m_dWaveSpeed = 1.0;
    const double frequency = 5.0; // wave length 0.2 m
    const double k = 2 * kw::kFullPi * frequency / doc.m_dWaveSpeed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run.End();
        doc.GetObjects()->SetSelectedAll(true);
        doc.GetObjects()->DeleteSelected();
        AddPlane(c.end1, c.end2, frequency);
        CWaveExperiment* exp = Run();
        ASSERT_NE(exp, nullptr);
        ASSERT_TRUE(exp->Field()->DrawsFromFields());
        // 61 points 0.0123 m apart: every place between grid points (0.08 m) is met.
        const std::complex<double> first = AmplitudeAt(*exp, c.start.x, c.start.y);
        double lowest = 1e9, highest = 0, worstPhase = 0;
        for (int i = 0; i <= 60; ++i) {
            const double d = 0.0123 * i;
            const CVector2 p = c.start + c.along * d;
            const std::complex<double> a = AmplitudeAt(*exp, p.x, p.y);
            lowest = std::min(lowest, std::abs(a));
            highest = std::max(highest, std::abs(a));
            // The phase grows by k d in the direction of travel.
            const double phase = std::arg(a / first * std::polar(1.0, -k * d));
            worstPhase = std::max(worstPhase, std::abs(phase));
        }
        // The absorbing border reflects a little: ripples of a few per cent, and the elements'
        // dispersion: about a degree per wave length.
        EXPECT_NEAR(highest, 1.0, 0.1);
        EXPECT_GT(lowest, 0.8 * highest);
        EXPECT_LT(worstPhase, 8 * kw::kFullPi / 180);
    }
}

// Two observers 1.5 m apart vertically at 2 Hz (wave length 0.5 m): the phase difference of
// the recorded fields is k 1.5, to the elements' dispersion (about a degree per wave length).
// Grid rows taken 8 pixels apart put it 30 degrees off (the grid's rows are 3 m / 37 apart).
TEST_F(RunFixture, ObserversAboveEachOtherSeeThePhaseDifferenceOfTheirDistance) {
    doc.m_dWaveSpeed = 1.0;
    AddPlane({0.1, 0.3}, {3.9, 0.3}, 2.0);
    CWaveExperiment* exp = Run();
    ASSERT_NE(exp, nullptr);
    const double k = 2 * kw::kFullPi * 2.0;
    const std::complex<double> low = AmplitudeAt(*exp, 2.0, 1.0);
    const std::complex<double> high = AmplitudeAt(*exp, 2.0, 2.5);
    const double error = std::arg(high / low * std::polar(1.0, -k * 1.5));
    EXPECT_LT(std::abs(error), 6 * kw::kFullPi / 180) << error * 180 / kw::kFullPi << " degrees";
    // The real field the detectors record is Re(a e^(-i omega t)).
    for (const double t : {0.0, 0.1, 0.37}) {
        const double omega = 2 * kw::kFullPi * 2.0;
        EXPECT_NEAR(exp->ValueAt(2.0, 2.5, &view, t), std::real(high * std::polar(1.0, -omega * t)),
                    1e-6);
    }
}

// The picture's amplitudes are the finite-element solution itself: the fast row evaluation
// equals the solver's point evaluation, and at the grid points it gives the grid's values.
TEST_F(RunFixture, PictureAmplitudesAreTheSolversOwnEvaluation) {
    doc.m_dWaveSpeed = 1.0;
    AddPlane({0.3, 2.9}, {0.3, 0.1}, 3.0);
    CWaveExperiment* exp = Run();
    ASSERT_NE(exp, nullptr);
    const Solution& solution = *exp->GetAt(0);
    ASSERT_EQ(solution.Fields().size(), 1u);
    const fem::Sampler& field = *solution.Fields()[0];

    // An odd lattice: off the pixels, steps of no simple ratio, over holes and borders.
    const fem::PointLattice lattice{-0.11, 0.037, 0.0131, 0.0173, 330, 190};
    std::vector<std::complex<double>> values(static_cast<std::size_t>(lattice.columns) *
                                             lattice.rows);
    field.EvaluateRows(lattice, 0, lattice.rows, values.data(),
                       static_cast<std::size_t>(lattice.columns));
    double worst = 0;
    for (int r = 0; r < lattice.rows; ++r)
        for (int c = 0; c < lattice.columns; ++c) {
            const std::complex<double> exact =
                field.At(lattice.x0 + c * lattice.dx, lattice.y0 + r * lattice.dy);
            worst = std::max(
                worst, std::abs(values[static_cast<std::size_t>(r) * lattice.columns + c] - exact));
        }
    EXPECT_LT(worst, 1e-9);

    // Grid point (i, j) lies at the Workbench corner plus (i 4 m / 50, j 3 m / 37), to the
    // micrometres the script writes its steps in.
    const int steps[2] = {solution.m_nCols - 2, solution.m_nRows - 2};
    double worstGrid = 0;
    for (int j = 0; j <= steps[1]; j += 3)
        for (int i = 0; i <= steps[0]; i += 3) {
            const CVector2 u = solution.m_pGrid[static_cast<std::size_t>(j) * solution.m_nCols + i];
            const CVector2 p =
                exp->Parameters().PixelToWorld(i * 400.0 / steps[0], j * 300.0 / steps[1]);
            worstGrid =
                std::max(worstGrid, std::abs(solution.FieldAt(p.x, p.y) - std::complex(u.x, u.y)));
        }
    EXPECT_LT(worstGrid, 1e-4);
}

/// The index of colour in table, or -1.
int IndexIn(const std::array<Colour, 256>& table, Colour colour) {
    const auto at = std::find(table.begin(), table.end(), colour);
    return at == table.end() ? -1 : static_cast<int>(at - table.begin());
}

// The double slit in every colour mode: each picture is made of its scale's colours, the
// intensity picture is the time average of the squared field, and its bright fringes on the
// screen line lie where the field's intensity has its maxima.
TEST_F(RunFixture, DoubleSlitPicturesInTheColourModes) {
    ASSERT_TRUE(LoadWaveDocFile(doc, KW_EXAMPLES_DIR "/double-slit.wve").ok());
    CWaveExperiment* exp = Run();
    ASSERT_NE(exp, nullptr);
    ASSERT_TRUE(exp->Field()->DrawsFromFields());
    const int width = exp->Parameters().m_nWidth, height = exp->Parameters().m_nHeight;
    const double t = 0.3;

    std::map<int, Image> pictures;
    for (const int mode : {CWaveExperiment::kGreyness, CWaveExperiment::kColour,
                           CWaveExperiment::kIntensity, CWaveExperiment::kPhase}) {
        exp->Picture()->SetDisplayMode(mode);
        FieldPixelCanvas canvas(width, height, Rgb(1, 2, 3));
        exp->Compute(t, 0, 0, width, height);
        exp->Draw(&canvas, 0, 0, width, height - 1);
        pictures[mode] = canvas.GetImage();
    }
    // Every pixel comes from its scale (the picture covers the whole field).
    const Image& colour = pictures[CWaveExperiment::kColour];
    const Image& intensity = pictures[CWaveExperiment::kIntensity];
    for (int y = 0; y < height; y += 7)
        for (int x = 0; x < width; x += 7) {
            ASSERT_GE(IndexIn(DivergingTable(DivergingScale::BlueWhiteRed), colour.At(x, y)), 0);
            ASSERT_GE(IndexIn(IntensityTable(), intensity.At(x, y)), 0);
        }

    // The intensity of a point is the mean square of its field over a period (64 frames).
    const double period = 1 / exp->GetAt(0)->m_dFrequency;
    for (const CVector2 p : {CVector2(2.5, 1.2), CVector2(3.1, 1.9), CVector2(0.7, 0.4)}) {
        double mean = 0;
        for (int n = 0; n < 64; ++n) {
            const double v = exp->ValueAt(p.x, p.y, &view, t + n * period / 64);
            mean += v * v / 64;
        }
        double exact = 0;
        for (const auto& [frequency, a] : exp->Field()->AmplitudesAt(p.x, p.y, &view))
            exact += 0.5 * std::norm(a);
        EXPECT_NEAR(exact, mean, 0.01 * mean + 1e-12);
    }

    // Along the screen, the picture's brightest fringes are the field's intensity maxima.
    const CWaveScreen* screen = nullptr;
    for (const auto& obj : doc.GetObjects()->Objects())
        if (!screen)
            screen = dynamic_cast<const CWaveScreen*>(obj.get());
    ASSERT_NE(screen, nullptr);
    const CVector2 a = screen->m_vEnd1, b = screen->m_vEnd2;
    const int samples = 200;
    std::vector<double> exact(samples), shown(samples);
    for (int i = 0; i < samples; ++i) {
        const CVector2 p = a + (b - a) * ((i + 0.5) / samples);
        for (const auto& [frequency, amp] : exp->Field()->AmplitudesAt(p.x, p.y, &view))
            exact[static_cast<std::size_t>(i)] += 0.5 * std::norm(amp);
        const int px = static_cast<int>(p.x * 100), py = static_cast<int>(p.y * 100);
        shown[static_cast<std::size_t>(i)] =
            IndexIn(IntensityTable(), intensity.At(px, height - 1 - py));
    }
    const auto peak = [&](const std::vector<double>& v) {
        return static_cast<int>(std::max_element(v.begin(), v.end()) - v.begin());
    };
    EXPECT_NEAR(peak(shown), peak(exact), 3);
}

// The double slit as shipped scales its colour pictures over the region behind its wall: in the
// Intensity picture the fringe maxima on the screen's line sit in the upper half of the scale,
// where the whole field's scale (set by the standing wave in front of the wall) left them dim.
TEST_F(RunFixture, TheDoubleSlitsIntensityPictureIsScaledBehindItsWall) {
    ASSERT_TRUE(LoadWaveDocFile(doc, KW_EXAMPLES_DIR "/double-slit.wve").ok());
    ASSERT_EQ(doc.m_pictureScale.kind, PictureScale::Kind::Region);
    EXPECT_GT(doc.m_pictureScale.regionMin.x, 1.5) << "behind the wall";
    const CWaveScreen* screen = nullptr;
    for (const auto& obj : doc.GetObjects()->Objects())
        if (!screen)
            screen = dynamic_cast<const CWaveScreen*>(obj.get());
    ASSERT_NE(screen, nullptr);

    // The mean place on the scale (0 bottom, 1 top) of the picture at the screen's maxima.
    const auto fringeLevel = [&](CWaveExperiment& exp) {
        exp.Picture()->SetDisplayMode(CWaveExperiment::kIntensity);
        const int width = exp.Picture()->Width(), height = exp.Picture()->Height();
        FieldPixelCanvas canvas(width, height, Rgb(1, 2, 3));
        exp.Compute(0, 0, 0, width, height);
        exp.Draw(&canvas, 0, 0, width, height - 1);
        const Image picture = canvas.GetImage();
        const CVector2 a = screen->m_vEnd1, b = screen->m_vEnd2;
        constexpr int kSamples = 400;
        std::vector<double> positions(kSamples), intensity(kSamples);
        for (int i = 0; i < kSamples; ++i) {
            const CVector2 p = a + (b - a) * ((i + 0.5) / kSamples);
            positions[static_cast<std::size_t>(i)] = i;
            for (const auto& [frequency, amp] : exp.Field()->AmplitudesAt(p.x, p.y, &view))
                intensity[static_cast<std::size_t>(i)] += 0.5 * std::norm(amp);
        }
        const std::vector<CurveMaximum> maxima = FindMaxima(positions, intensity, 0.25);
        EXPECT_GE(maxima.size(), 3u) << "the fringes";
        double sum = 0;
        for (const CurveMaximum& m : maxima) {
            const CVector2 p = a + (b - a) * ((m.position + 0.5) / kSamples);
            const int px = static_cast<int>(p.x * 100), py = static_cast<int>(p.y * 100);
            sum += IndexIn(IntensityTable(), picture.At(px, height - 1 - py)) / 255.0;
        }
        return maxima.empty() ? 0.0 : sum / static_cast<double>(maxima.size());
    };

    CWaveExperiment* exp = Run();
    ASSERT_NE(exp, nullptr);
    EXPECT_TRUE(exp->Field()->ScaleFromRegion());
    const double behind = fringeLevel(*exp);
    EXPECT_GE(behind, 0.5);
    run.End();

    doc.m_pictureScale = PictureScale{};
    exp = Run();
    ASSERT_NE(exp, nullptr);
    EXPECT_FALSE(exp->Field()->ScaleFromRegion());
    EXPECT_LT(fringeLevel(*exp), behind) << "the whole field's scale is set by the standing wave";
}

// A view scrolled by a few pixels keeps what it had and adds the strip that came into view:
// each field pixel shows the colour it showed before.
TEST_F(RunFixture, AScrolledViewShowsTheSameField) {
    doc.m_dWaveSpeed = 1.0;
    AddPlane({0.3, 2.9}, {0.3, 0.1}, 2.0);
    CWaveExperiment* exp = Run();
    ASSERT_NE(exp, nullptr);
    exp->Picture()->SetDisplayMode(CWaveExperiment::kColour);
    exp->Compute(0, 0, 0, 200, 150);
    FieldPixelCanvas before(200, 150, Rgb(1, 2, 3));
    exp->Draw(&before, 0, 0, 200, 149);
    exp->Compute(0, 10, 4, 200, 150);
    FieldPixelCanvas after(200, 150, Rgb(1, 2, 3));
    exp->Draw(&after, 0, 0, 200, 149);
    // The same field pixel shows the same colour (rows upwards: image row 149 - py).
    for (int y = 4; y < 150; y += 5)
        for (int x = 10; x < 200; x += 5)
            ASSERT_EQ(before.GetImage().At(x, 149 - y), after.GetImage().At(x - 10, 149 - (y - 4)))
                << x << "," << y;
}

} // namespace

namespace {

/// Keeps the last fine block drawn.
class FineCanvas : public FieldPixelCanvas {
public:
    using FieldPixelCanvas::FieldPixelCanvas;
    void DrawFinePixels(CPoint bottomLeft, int width, int height, int ratio,
                        std::span<const Colour> rowsBottomUp) override {
        fineWidth = width;
        fineHeight = height;
        fineRatio = ratio;
        fine.assign(rowsBottomUp.begin(), rowsBottomUp.end());
        FieldPixelCanvas::DrawFinePixels(bottomLeft, width, height, ratio, rowsBottomUp);
    }
    int fineWidth = 0, fineHeight = 0, fineRatio = 0;
    std::vector<Colour> fine;
};

// On a screen of twice the density the picture is computed at every device pixel: its even
// pixels are the ordinary picture, the others lie between them (the field, not a copy).
TEST_F(RunFixture, AHighDensityScreenGetsAPictureOfItsOwnPixels) {
    doc.m_dWaveSpeed = 1.0;
    AddPlane({0.3, 2.9}, {0.3, 0.1}, 5.0);
    CWaveExperiment* exp = Run();
    ASSERT_NE(exp, nullptr);
    exp->Picture()->SetDisplayMode(CWaveExperiment::kColour);
    std::vector<Colour> pictures[2];
    for (const int ratio : {1, 2}) {
        exp->Picture()->SetPixelRatio(ratio);
        exp->Compute(0.2, 40, 30, 120, 90);
        FineCanvas canvas(120, 90, Rgb(1, 2, 3));
        exp->Draw(&canvas, 0, 0, 120, 89);
        ASSERT_EQ(canvas.fineRatio, ratio);
        ASSERT_EQ(canvas.fineWidth, 120 * ratio);
        ASSERT_EQ(canvas.fineHeight, 90 * ratio);
        pictures[ratio - 1] = canvas.fine;
    }
    int between = 0;
    for (int r = 0; r < 90; ++r)
        for (int c = 0; c < 120; ++c) {
            const Colour coarse = pictures[0][static_cast<std::size_t>(r) * 120 + c];
            const std::size_t at = static_cast<std::size_t>(2 * r) * 240 + 2 * c;
            ASSERT_EQ(pictures[1][at], coarse) << c << "," << r;
            const Colour right =
                pictures[0][static_cast<std::size_t>(r) * 120 + std::min(c + 1, 119)];
            between += pictures[1][at + 1] != coarse && pictures[1][at + 1] != right ? 1 : 0;
        }
    // A wave of 20 field pixels changes colour between most neighbouring pixels.
    EXPECT_GT(between, 120 * 90 / 4);
}

} // namespace
