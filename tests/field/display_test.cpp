// The run's field on screen and on paper: Greyness, Cophaseline and Contour, the visible area
// against the whole field, and the field at world points.

#include "field/experiment.h"
#include "model/recordingcanvas.h"
#include "model/viewcore.h"
#include "pixelcanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

namespace {

constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr double kBand = 0.06283185307;

void FillConstant(Solution& s, CVector2 value) {
    for (CVector2& u : s.m_pGrid)
        u = value;
}

// A point source at pixel (cx, cy) with wave number k per pixel plus a weaker plane wave:
// phases that turn everywhere and amplitudes that vary, including near-zero places.
void FillWaves(Solution& s, double cx, double cy, double k, double planeK, double planeAmplitude) {
    for (int j = 0; j < s.m_nRows; ++j)
        for (int i = 0; i < s.m_nCols; ++i) {
            const double x = 8.0 * i;
            const double y = 8.0 * j;
            const double r = std::hypot(x - cx, y - cy);
            const std::complex<double> u = std::polar(1.0 / std::sqrt(1 + r / 40), k * r) +
                                           std::polar(planeAmplitude, planeK * (0.6 * x + 0.8 * y));
            s.m_pGrid[static_cast<std::size_t>(j) * s.m_nCols + i] = CVector2(u.real(), u.imag());
        }
}

// Renders the whole field of exp into a picture whose row H - 1 - py is field row py.
Image RenderField(CWaveExperiment& exp, double t, Colour background = kWhite) {
    const RunParameters& parameters = exp.Parameters();
    FieldPixelCanvas canvas(parameters.m_nWidth, parameters.m_nHeight, background);
    canvas.SetWindowOrigin(CPoint(0, -(parameters.m_nHeight - 1)));
    exp.Render(&canvas, t);
    return canvas.GetImage();
}

TEST(Greyness, ZeroIsMidGreyAndTheSumOfTheMaximaIsWhite) {
    CWaveExperiment exp(16, 16, 1.0, CWaveExperiment::kGreyness, 0.0, 6);
    Solution* crest = exp.AddSolution(1.0, 1.0, 1);
    FillConstant(*crest, CVector2(127, 0));
    exp.FinishConstruct();
    ASSERT_DOUBLE_EQ(exp.Field()->TotalMax(), 127.0);
    EXPECT_EQ(exp.Picture()->GreyOf(0.0), Rgb(128, 128, 128));
    EXPECT_EQ(exp.Picture()->GreyOf(127.0), Rgb(255, 255, 255));
    EXPECT_EQ(exp.Picture()->GreyOf(-127.0), Rgb(1, 1, 1));
    EXPECT_EQ(exp.Picture()->GreyOf(-0.5), Rgb(128, 128, 128)); // truncation towards zero
    EXPECT_EQ(exp.Picture()->GreyOf(63.9), Rgb(191, 191, 191));

    FieldPixelCanvas canvas(16, 16, Rgb(9, 9, 9));
    exp.Compute(0.0, 0, 0, 16, 16);
    exp.Draw(&canvas, 0, 0, 16, 15);
    for (const Colour c : canvas.GetImage().pixels)
        EXPECT_EQ(c, Rgb(255, 255, 255));
}

TEST(Greyness, ValuesBeyondTheScaleStayAtItsEnds) {
    // The exact field may exceed the grids' maxima that set the scale: the level then holds
    // at the end it passed instead of wrapping round to the other.
    CWaveExperiment exp(16, 16, 1.0, CWaveExperiment::kGreyness, 0.0, 6);
    FillConstant(*exp.AddSolution(1.0, 1.0, 1), CVector2(127, 0));
    exp.FinishConstruct();
    const struct {
        double value;
        int grey;
    } cases[] = {{127.9, 255},    {128.5, 255},   {200, 255},         {1e300, 255},
                 {INFINITY, 255}, {-127.5, 1},    {-128.5, 0},        {-129.5, 0},
                 {-1e9, 0},       {-INFINITY, 0}, {std::nan(""), 128}};
    for (const auto& c : cases)
        EXPECT_EQ(exp.Picture()->GreyOf(c.value), Rgb(c.grey, c.grey, c.grey)) << c.value;
}

TEST(ColourScales, ValuesBeyondTheEndsStayAtThem) {
    // The colour modes' scales end at the 99th percentile: the rest shows at the ends.
    EXPECT_EQ(DivergingIndex(-1), 0);
    EXPECT_EQ(DivergingIndex(-1e300), 0);
    EXPECT_EQ(DivergingIndex(0), 128);
    EXPECT_EQ(DivergingIndex(1), 255);
    EXPECT_EQ(DivergingIndex(1e300), 255);
    EXPECT_EQ(DivergingIndex(std::nan("")), 128);
    EXPECT_EQ(SequentialIndex(-1), 0);
    EXPECT_EQ(SequentialIndex(1), 255);
    EXPECT_EQ(SequentialIndex(INFINITY), 255);
    EXPECT_EQ(SequentialIndex(std::nan("")), 0);
}

TEST(Greyness, AllZeroGridDrawsMidGreyWithoutDividingByZero) {
    CWaveExperiment exp(16, 8, 1.0, CWaveExperiment::kGreyness, 0.0, 6);
    exp.AddSolution(3.0, 2.0, 1);
    exp.FinishConstruct();
    EXPECT_DOUBLE_EQ(exp.Field()->TotalMax(), 0.01);
    FieldPixelCanvas canvas(16, 8, Rgb(9, 9, 9));
    exp.Compute(0.4, 0, 0, 16, 8);
    exp.Draw(&canvas, 0, 0, 16, 7);
    for (const Colour c : canvas.GetImage().pixels)
        EXPECT_EQ(c, Rgb(128, 128, 128));
}

TEST(Greyness, AreaIsClippedToTheFieldAndPixelsLeftOfItAreZero) {
    CWaveExperiment exp(40, 24, 1.0, CWaveExperiment::kGreyness, 0.0, 6);
    FillConstant(*exp.AddSolution(1.0, 1.0, 1), CVector2(127, 0));
    exp.FinishConstruct();
    exp.Compute(0.0, 30, 20, 50, 50);
    EXPECT_EQ(exp.Picture()->AreaSize(), CSize(10, 4));
    EXPECT_EQ(exp.Picture()->AreaOrigin(), CPoint(30, 20));

    // An area that starts left of and below the field: those pixels hold no field.
    exp.Compute(0.0, -2, -1, 6, 3);
    ASSERT_EQ(exp.Picture()->AreaSize(), CSize(6, 3));
    FieldPixelCanvas canvas(6, 3, Rgb(9, 9, 9));
    exp.Draw(&canvas, 0, 0, 6, 2);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) {
            const int r = 2 - y;
            const bool onField = x >= 2 && r >= 1;
            EXPECT_EQ(canvas.GetImage().At(x, y), onField ? kWhite : Rgb(128, 128, 128))
                << x << "," << y;
        }
}

TEST(FieldValue, WorldPointsGoThroughTheViewsPixelMapping) {
    CWaveExperiment exp(64, 48, 1.0, CWaveExperiment::kGreyness, 0.0, 6);
    Solution* a = exp.AddSolution(1.0, 1.0, 1);
    Solution* b = exp.AddSolution(1.7, 1.0, 2);
    FillWaves(*a, 20, 10, 0.3, 0.1, 0.2);
    FillWaves(*b, 50, 40, 0.2, 0.25, 0.5);
    exp.FinishConstruct();
    const CViewCore view; // a new document: 100 pixels per metre
    const double t = 0.61;
    EXPECT_NEAR(exp.ValueAt(0.08, 0.16, &view, t), a->ValueAt(8, 16, t) + b->ValueAt(8, 16, t),
                1e-12);
    // 0.125 m is 12.5 pixels: the field there, not at a pixel next to it (the grid is
    // linear along a row between its points, so it is the mean of pixels 12 and 13).
    EXPECT_NEAR(exp.ValueAt(0.125, 0.3, &view, t),
                (exp.PixelValueAt(12, 30, t) + exp.PixelValueAt(13, 30, t)) / 2, 1e-12);
    EXPECT_EQ(exp.ValueAt(-0.125, 0.3, &view, t), 0.0);
    EXPECT_EQ(exp.ValueAt(0.1, 0.1, nullptr, t), 0.0);
}

TEST(FieldMemory, RunsBeyondTheGridBudgetOrBelowOneGridStepAreRefused) {
    struct Case {
        int width, height, sources, mode;
        bool refused;
    };
    const Case cases[] = {
        {400, 300, 1, 0, false},     {4000, 3000, 8, 1, false},   {64000, 48000, 1, 0, true},
        {16000, 12000, 3, 0, false}, {16000, 12000, 12, 0, true}, {7, 300, 1, 0, true},
        {400, 7, 1, 0, true},        {8, 8, 1, 2, false},         {4000, 3000, 3000, 0, true},
    };
    for (const Case& c : cases) {
        const kw::Result<void> fits =
            CWaveExperiment::CheckMemory(c.width, c.height, c.sources, c.mode);
        EXPECT_EQ(!fits.ok(), c.refused) << c.width << "x" << c.height << " " << c.sources;
        if (!fits.ok()) {
            EXPECT_FALSE(fits.error().empty());
        }
    }
    const kw::Result<void> tooLarge = CWaveExperiment::CheckMemory(64000, 48000, 1, 0);
    ASSERT_FALSE(tooLarge.ok());
    EXPECT_NE(tooLarge.error().find("512 MiB"), std::string::npos);
}

// One solution whose amplitude is the same complex number everywhere.
class ConstantPhase : public ::testing::Test {
protected:
    void Make(CVector2 value, double phaseLevel = 0.0, int colour = 5) {
        exp = std::make_unique<CWaveExperiment>(24, 16, 1.0, CWaveExperiment::kCophaseline,
                                                phaseLevel, 6);
        FillConstant(*exp->AddSolution(1.0, 1.0, colour), value);
        exp->FinishConstruct();
    }
    // How many of the field's pixels Draw marks at time t, and in which colour.
    int Marks(double t, Colour* colour = nullptr) {
        FieldPixelCanvas canvas(24, 16, kWhite);
        exp->Compute(t, 0, 0, 24, 16);
        exp->Draw(&canvas, 0, 0, 24, 15);
        int count = 0;
        for (const Colour c : canvas.GetImage().pixels)
            if (c != kWhite) {
                ++count;
                if (colour)
                    *colour = c;
            }
        return count;
    }
    std::unique_ptr<CWaveExperiment> exp;
};

TEST_F(ConstantPhase, MarksAppearWhenTheTargetPhaseReachesThePixelsPhase) {
    // u = -i has the phase pi / 2; the target phase 0 - 2 pi f t meets it at f t = 0.75.
    Make(CVector2(0, -1));
    struct Case {
        double t;
        bool marked;
    };
    for (const Case c : {Case{0.75, true}, Case{0.755, true}, Case{0.745, true}, Case{0.72, false},
                         Case{0.78, false}, Case{0.25, false}, Case{1.75, true}})
        EXPECT_EQ(Marks(c.t), c.marked ? 24 * 16 : 0) << "t " << c.t;
}

TEST_F(ConstantPhase, OnScreenInTheWaveColourAndBlackWhenPrinted) {
    Make(CVector2(0, -1), 0.0, 5);
    Colour colour = 0;
    ASSERT_EQ(Marks(0.75, &colour), 24 * 16);
    EXPECT_EQ(colour, g_crColorTable[5]);

    const Image printed = RenderField(*exp, 0.75, Rgb(200, 10, 10));
    for (const Colour c : printed.pixels)
        EXPECT_EQ(c, Rgb(0, 0, 0));
    const Image unmarked = RenderField(*exp, 0.5, Rgb(200, 10, 10));
    for (const Colour c : unmarked.pixels)
        EXPECT_EQ(c, Rgb(200, 10, 10));
}

TEST_F(ConstantPhase, PrintingAtAnotherTimeLeavesTheScreensFrameAsItWas) {
    Make(CVector2(0, -1), 0.0, 5);
    exp->Compute(0.75, 0, 0, 24, 16); // the screen's frame: every pixel marked
    const SolutionFrame& solution = exp->Picture()->Frame(0);
    const double target = solution.m_dTargetPhase;
    const PixelArea area = solution.m_rcArea;

    const Image printed = RenderField(*exp, 0.5); // no marks at this time
    EXPECT_EQ(printed.pixels[0], kWhite);
    EXPECT_EQ(solution.m_dTargetPhase, target);
    EXPECT_EQ(solution.m_rcArea, area);
    FieldPixelCanvas canvas(24, 16, kWhite);
    exp->Draw(&canvas, 0, 0, 24, 15);
    for (const Colour c : canvas.GetImage().pixels)
        EXPECT_EQ(c, g_crColorTable[5]);
}

TEST_F(ConstantPhase, PhaseJustBelowTwoPiDoesNotMatchATargetJustAboveZero) {
    // u = 1 has phase 0. A small positive t puts the target just below two pi: no wrap.
    Make(CVector2(1, 0));
    EXPECT_EQ(Marks(0.0), 24 * 16);
    EXPECT_EQ(Marks(0.005), 0);
    EXPECT_EQ(Marks(-0.005), 24 * 16);
    // With a phase just below two pi (u slightly above the real axis) and target 0.
    Make(CVector2(1, 0.01));
    EXPECT_EQ(Marks(0.0), 0);
    EXPECT_EQ(Marks(0.001), 24 * 16);
}

TEST(CophaseFloor, NoMarksWhereTheAmplitudeIsBelowItsFloors) {
    struct Case {
        const char* name;
        double weak;      // modulus of every grid point but one
        double amplitude; // of the source
    };
    // Below 1 % of the maximum (1.0); or above it but below 0.05 % of the source amplitude.
    for (const Case c : {Case{"one percent of the maximum", 0.009, 1.0},
                         Case{"the source amplitude", 0.03, 100.0}}) {
        CWaveExperiment exp(40, 32, 1.0, CWaveExperiment::kCophaseline, 0.0, 6);
        Solution* s = exp.AddSolution(1.0, c.amplitude, 1);
        FillConstant(*s, CVector2(c.weak, 0));
        // One strong point at grid (5, 4): only its neighbouring cells may show marks.
        s->m_pGrid[static_cast<std::size_t>(4) * s->m_nCols + 5] = CVector2(1, 0);
        exp.FinishConstruct();
        FieldPixelCanvas canvas(40, 32, kWhite);
        exp.Compute(0.0, 0, 0, 40, 32);
        exp.Draw(&canvas, 0, 0, 40, 31);
        int marksNearTheStrongPoint = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 40; ++x) {
                const int py = 31 - y;
                const bool nearStrong = x > 32 && x < 48 && py > 24 && py < 40;
                const bool marked = canvas.GetImage().At(x, y) != kWhite;
                if (nearStrong)
                    marksNearTheStrongPoint += marked;
                else
                    EXPECT_FALSE(marked) << c.name << " at " << x << "," << py;
            }
        EXPECT_GT(marksNearTheStrongPoint, 0) << c.name;
    }
}

// An interference field of two sources of different frequencies, 200 x 120 pixels.
class TwoSources : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        exp = std::make_unique<CWaveExperiment>(200, 120, 1.0, GetParam(), 1.3, 5);
        Solution* a = exp->AddSolution(1.0, 1.0, 1);
        Solution* b = exp->AddSolution(1.37, 1.0, 5);
        FillWaves(*a, 40, 30, 0.21, 0.09, 0.35);
        FillWaves(*b, 170, 100, 0.13, 0.17, 0.6);
        exp->FinishConstruct();
    }
    std::unique_ptr<CWaveExperiment> exp;
};

TEST_P(TwoSources, DrawOfAVisibleAreaEqualsTheSameAreaOfTheWholeRender) {
    struct Area {
        int x0, y0, cx, cy;
    };
    for (const double t : {0.0, 0.43, 2.71})
        for (const Area a : {Area{0, 0, 200, 120}, Area{37, 11, 90, 64}, Area{150, 90, 80, 80}}) {
            const Image whole = RenderField(*exp, t);
            exp->Compute(t, a.x0, a.y0, a.cx, a.cy);
            const CSize size = exp->Picture()->AreaSize();
            const int left = 3;
            const int bottom = size.cy + 1;
            FieldPixelCanvas screen(size.cx + 6, size.cy + 4, kWhite);
            exp->Draw(&screen, left, 0, 0, bottom);
            for (int r = 0; r < size.cy; ++r)
                for (int k = 0; k < size.cx; ++k) {
                    const Colour drawn = screen.GetImage().At(left + k, bottom - r);
                    const Colour printed = whole.At(a.x0 + k, 119 - (a.y0 + r));
                    if (GetParam() == CWaveExperiment::kCophaseline) {
                        // The screen shows the wave colours, the print black.
                        ASSERT_EQ(drawn != kWhite, printed != kWhite)
                            << "t " << t << " pixel " << a.x0 + k << "," << a.y0 + r;
                    } else {
                        ASSERT_EQ(drawn, printed)
                            << "t " << t << " pixel " << a.x0 + k << "," << a.y0 + r;
                    }
                }
            // Nothing outside the area.
            for (int y = 0; y < screen.GetImage().height; ++y)
                for (int x = 0; x < screen.GetImage().width; ++x)
                    if (x < left || x >= left + size.cx || y > bottom || y <= bottom - size.cy) {
                        ASSERT_EQ(screen.GetImage().At(x, y), kWhite) << x << "," << y;
                    }
        }
}

TEST_P(TwoSources, DrawShowsTheSameFieldEveryTimeItIsAsked) {
    // The frame's scratch buffers are reused: a second frame of another size and then the
    // first again must give the first picture again.
    auto frame = [&](int x0, int cx) {
        exp->Compute(0.37, x0, 5, cx, 70);
        FieldPixelCanvas canvas(cx, 70, kWhite);
        exp->Draw(&canvas, 0, 0, 0, 69);
        return canvas.GetImage().pixels;
    };
    const auto first = frame(10, 120);
    frame(0, 64);
    EXPECT_EQ(frame(10, 120), first);
}

std::string ModeName(const ::testing::TestParamInfo<int>& info) {
    static const char* const names[] = {"Greyness", "Cophaseline", "Contour"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Modes, TwoSources,
                         ::testing::Values(CWaveExperiment::kGreyness,
                                           CWaveExperiment::kCophaseline,
                                           CWaveExperiment::kContour),
                         ModeName);

TEST(Cophaseline, MarksAreExactlyThePixelsWhosePhaseLiesInTheBand) {
    CWaveExperiment exp(160, 96, 1.0, CWaveExperiment::kCophaseline, 0.4, 6);
    Solution* a = exp.AddSolution(1.0, 1.0, 1);
    Solution* b = exp.AddSolution(2.2, 1.0, 3);
    FillWaves(*a, 30, 20, 0.35, 0.2, 0.9); // strong interference: zeros and quick turns
    FillWaves(*b, 120, 90, 0.05, 0.02, 0.1);
    exp.FinishConstruct();
    int checked = 0;
    int marked = 0;
    for (int step = 0; step < 40; ++step) {
        const double t = 0.0173 + step * 0.0391;
        exp.Compute(t, 0, 0, 160, 96);
        FieldPixelCanvas canvas(160, 96, kWhite);
        exp.Draw(&canvas, 0, 0, 160, 95);
        for (int py = 0; py < 96; ++py)
            for (int px = 0; px < 160; ++px) {
                const Colour drawn = canvas.GetImage().At(px, 95 - py);
                // Later solutions paint over earlier ones.
                Colour expected = kWhite;
                bool borderline = false;
                for (int i = 0; i < 2; ++i) {
                    const Solution* s = i == 0 ? a : b;
                    // The phase written out independently: minus the argument, in [0, 2 pi).
                    const CVector2 u = s->AmplitudeAt(px, py);
                    if (u.Length() < 0.01 * s->m_dMax || u.Length() < 0.0005 * s->m_dAmplitude)
                        continue;
                    double p = -std::atan2(u.y, u.x);
                    if (p < 0)
                        p += 6.283185307;
                    const double distance = std::abs(p - exp.Picture()->Frame(i).m_dTargetPhase);
                    // Too close to the band's edge to call independently.
                    borderline = borderline || std::abs(distance - kBand) < 1e-7;
                    if (distance < kBand)
                        expected = g_crColorTable[s->m_nColor];
                }
                if (borderline)
                    continue;
                ++checked;
                marked += expected != kWhite;
                ASSERT_EQ(drawn, expected) << "t " << t << " pixel " << px << "," << py;
            }
    }
    EXPECT_GT(checked, 40 * 160 * 96 * 99 / 100);
    EXPECT_GT(marked, 1000);
}

TEST(Contour, TwoSourcesGiveTwoColoursAndTheLaterIsOnTop) {
    // Solution a grows along x, b along y (up to 5): one vertical and one horizontal line.
    CWaveExperiment exp(48, 40, 1.0, CWaveExperiment::kContour, 0.0, 1);
    Solution* a = exp.AddSolution(1.0, 1.0, 1);
    Solution* b = exp.AddSolution(2.0, 1.0, 5);
    for (int j = 0; j < a->m_nRows; ++j)
        for (int i = 0; i < a->m_nCols; ++i) {
            a->m_pGrid[static_cast<std::size_t>(j) * a->m_nCols + i] = CVector2(i, 0);
            b->m_pGrid[static_cast<std::size_t>(j) * b->m_nCols + i] = CVector2(0, std::min(j, 5));
        }
    exp.FinishConstruct();
    // a: moduli 0 .. 7, one level at 3.5 steps (pixel column 28); b: 0 .. 5, at 2.5 (row 20).
    ASSERT_GT(a->GetContours().size(), 0u);
    for (const ContourLine& line : a->GetContours()) {
        EXPECT_EQ(line.from.x, 28);
        EXPECT_EQ(line.to.x, 28);
    }
    ASSERT_GT(b->GetContours().size(), 0u);
    for (const ContourLine& line : b->GetContours()) {
        EXPECT_EQ(line.from.y, 20);
        EXPECT_EQ(line.to.y, 20);
    }

    exp.Compute(0.0, 0, 0, 48, 40);
    FieldPixelCanvas canvas(48, 40, Rgb(200, 200, 200));
    exp.Draw(&canvas, 0, 0, 48, 39);
    const Image& img = canvas.GetImage();
    const Colour blueOnGrey = Rgb(200, 200, 200) & g_crColorTable[1];
    const Colour redOnGrey = Rgb(200, 200, 200) & g_crColorTable[5];
    EXPECT_EQ(img.At(28, 39 - 5), blueOnGrey);
    EXPECT_EQ(img.At(10, 39 - 20), redOnGrey);
    EXPECT_EQ(img.At(28, 39 - 20), redOnGrey); // the crossing: the later solution on top
    EXPECT_EQ(img.At(10, 39 - 5), Rgb(200, 200, 200));
}

TEST(Render, LargeFieldsAreComputedAtABoundedResolution) {
    // 8200 x 2100 pixels is above the render limit: every second pixel is computed and the
    // picture is stretched. A recording canvas shows the stretch without drawing it.
    CWaveExperiment exp(8200, 2100, 1.0, CWaveExperiment::kGreyness, 0.0, 6);
    FillConstant(*exp.AddSolution(1.0, 1.0, 1), CVector2(1, 0));
    exp.FinishConstruct();
    RecordingCanvas recorder;
    exp.Render(&recorder, 0.0);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0], "StretchImage(0,0,8200x-2100,Copy)");
}

} // namespace
