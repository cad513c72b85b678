// The frequency sweep at an observer: which sweeps are refused, the frequencies and the CSV,
// Cancel, the resonances of a closed cavity of smooth walls, fed through a narrow opening by a
// source outside, which must show at f = (c / 2) sqrt((m / a)^2 + (n / b)^2), and the cut-offs
// m c / (2 d) of the modes between two parallel smooth walls.

#include "measure/frequencysweep.h"

#include "field/runservices.h"
#include "model/geometry.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "objects/registry.h"
#include "objects/scriptformat.h"
#include "objects/waveobserver.h"
#include "objects/waveslit.h"
#include "objects/wavesphere.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double kSweepWaveSpeed = 0.5; // m/s: sources may radiate 0.05 .. 2.5 Hz

/// A document of 4 m by 3 m at accuracy 1 with a view core, messages collected.
class SweepTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.m_pMessages = &messages;
        doc.m_nAccuracy = 1;
        doc.m_dWaveSpeed = kSweepWaveSpeed;
        doc.SetView(&view);
    }

    CWaveSphere* AddSource(CVector2 pos, double frequency) {
        auto sphere = std::make_unique<CWaveSphere>();
        sphere->m_vPos = pos;
        sphere->m_dFrequency = frequency;
        sphere->m_strName = "Spherical Wave1";
        return static_cast<CWaveSphere*>(doc.GetObjects()->AddTail(std::move(sphere)));
    }

    /// A smooth wall from a to b (one opening of width gap in its middle, 0 for none).
    void AddWall(CVector2 a, CVector2 b, double gap = 0) {
        auto slit = std::make_unique<CWaveSlit>();
        const CVector2 d = b - a;
        ASSERT_TRUE(slit->SetGeometry((a + b) / 2, d.Length(), 1, gap, 0, std::atan2(d.y, d.x)));
        slit->m_strName = "Wall";
        doc.GetObjects()->AddTail(std::move(slit));
    }

    CWaveObserver* AddObserver(CVector2 pos) {
        auto observer = std::make_unique<CWaveObserver>();
        observer->m_vPos = pos;
        observer->m_strName = "Observer1";
        return static_cast<CWaveObserver*>(doc.GetObjects()->AddTail(std::move(observer)));
    }

    /// Runs a sweep to its end on two workers, as owave does.
    std::vector<SweepPoint> Sweep(const CWaveObj& observer, SweepSettings settings,
                                  bool* failed = nullptr) {
        doc.SetView(&view);
        FrequencySweep sweep(doc, view, observer, settings, 2);
        sweep.Poll();
        while (!sweep.IsFinished())
            sweep.WaitAndPoll(std::chrono::milliseconds(100));
        sweep.Poll();
        if (failed)
            *failed = sweep.Failed();
        EXPECT_TRUE(sweep.Error().empty()) << sweep.Error();
        return sweep.Points();
    }

    CWaveDoc doc{WaveObjectFactory()};
    CViewCore view{&doc};
    CollectingMessageSink messages;
};

namespace {

/// The refusal of CheckSweep, empty when the sweep may start.
std::string Refusal(const kw::Result<void>& check) {
    return check.ok() ? std::string() : check.error();
}

} // namespace

TEST_F(SweepTest, RefusesWhatCannotBeSwept) {
    CWaveObserver* observer = AddObserver(CVector2(2, 1.5));
    // No source yet.
    EXPECT_EQ(Refusal(CheckSweep(doc, observer, {0.5, 1.0, 40})), "There is no valid wave source!");
    CWaveSphere* source = AddSource(CVector2(1, 1.5), 1.0);
    struct Case {
        const char* name;
        SweepSettings settings;
        const char* message; // a part of the refusal, or null when the sweep may go
    };
    const Case cases[] = {
        {"in range", {0.5, 1.0, 40}, nullptr},
        {"the allowed ends themselves", {0.05, 2.5, 2}, nullptr},
        {"one step", {0.5, 1.0, 1}, "number of steps"},
        {"too many steps", {0.5, 1.0, SweepSettings::kMaxSteps + 1}, "number of steps"},
        {"downwards", {1.0, 0.5, 40}, "higher frequency"},
        {"empty range", {1.0, 1.0, 40}, "higher frequency"},
        {"wave length above 10 m", {0.04, 1.0, 40}, "between 0.05 Hz and 2.5 Hz"},
        {"wave length below 0.2 m", {0.5, 2.6, 40}, "between 0.05 Hz and 2.5 Hz"},
        {"not a number", {std::nan(""), 1.0, 40}, "between 0.05 Hz and 2.5 Hz"},
        // Within a relative slack of the ends, but outside what the sources accept.
        {"a hair below the lowest", {0.0499999999999, 1.0, 40}, "between 0.05 Hz and 2.5 Hz"},
        {"a hair above the highest", {0.5, 2.5000000001, 2}, "between 0.05 Hz and 2.5 Hz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string refusal = Refusal(CheckSweep(doc, observer, c.settings));
        if (!c.message)
            EXPECT_EQ(refusal, "");
        else
            EXPECT_NE(refusal.find(c.message), std::string::npos) << refusal;
    }
    EXPECT_FALSE(CheckSweep(doc, nullptr, {0.5, 1.0, 40}).ok());
    EXPECT_FALSE(CheckSweep(doc, source, {0.5, 1.0, 40}).ok()) << "a source is no observer";
    observer->m_bValid = false;
    EXPECT_FALSE(CheckSweep(doc, observer, {0.5, 1.0, 40}).ok());
    observer->m_bValid = true;
    // A silent source is no source.
    source->m_dAmplitude = 0;
    EXPECT_EQ(Refusal(CheckSweep(doc, observer, {0.5, 1.0, 40})), "There is no valid wave source!");
}

TEST(SweepFrequencies, EvenlySpacedWithExactEnds) {
    const std::vector<double> f = SweepFrequencies({0.1, 0.7, 7});
    ASSERT_EQ(f.size(), 7u);
    EXPECT_EQ(f.front(), 0.1);
    EXPECT_EQ(f.back(), 0.7);
    for (std::size_t i = 0; i < f.size(); ++i)
        EXPECT_NEAR(f[i], 0.1 + 0.1 * static_cast<double>(i), 1e-12);
}

TEST(SourceFrequencies, TheEndsAreExactlyThoseTheSourcesAcceptAndReadBackInside) {
    // c / 10 and c / 0.2 may round a step outside what a source accepts; the ends, and the
    // texts the sweep shows for them, lie inside (3.5 Hz at 0.7 m/s is a wave length a
    // rounding step below 0.2 m).
    const struct {
        double waveSpeed;
        const char* low;
        const char* high;
    } cases[] = {{0.5, "0.05", "2.5"},   {0.7, "0.07", "3.499"},  {0.3, "0.03", "1.499"},
                 {3.3, "0.33", "16.49"}, {123.4, "12.34", "617"}, {1000, "100", "5000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.waveSpeed);
        const double low = LowestSourceFrequency(c.waveSpeed);
        const double high = HighestSourceFrequency(c.waveSpeed);
        EXPECT_TRUE(IsSolvableWaveLength(c.waveSpeed, low));
        EXPECT_FALSE(IsSolvableWaveLength(c.waveSpeed, std::nextafter(low, 0.0)));
        EXPECT_TRUE(IsSolvableWaveLength(c.waveSpeed, high));
        EXPECT_FALSE(IsSolvableWaveLength(c.waveSpeed, std::nextafter(high, HUGE_VAL)));
        EXPECT_EQ(SweepHzText(low, c.waveSpeed), c.low);
        EXPECT_EQ(SweepHzText(high, c.waveSpeed), c.high);
        EXPECT_TRUE(IsSolvableWaveLength(c.waveSpeed, std::stod(c.low)));
        EXPECT_TRUE(IsSolvableWaveLength(c.waveSpeed, std::stod(c.high)));
    }
    // Inside the range four digits as they are; outside, too.
    EXPECT_EQ(SweepHzText(1.23456, 0.5), "1.235");
    EXPECT_EQ(SweepHzText(3.0, 0.5), "3");
}

TEST(SweepCsv, HeaderAndOneLinePerPoint) {
    SweepPoint p;
    p.frequency = 0.5;
    p.amplitude = CVector2(0, -2);
    EXPECT_EQ(SweepCsv({p}), "f (Hz),amplitude,phase (rad),re,im\n"
                             "0.5,2,-1.5707963267948966,0,-2\n");
    EXPECT_EQ(SweepCsv({}), "f (Hz),amplitude,phase (rad),re,im\n");
}

TEST_F(SweepTest, EveryStepRadiatesItsFrequencyAndTheDocumentIsLeftAlone) {
    // In free space the amplitude at a distance r from the source goes as exp(i k r) (outgoing
    // waves, exp(-i w t) in time), so its phase grows with k r:
    // between two frequencies by 2 pi (f2 - f1) r / c, far from the source.
    CWaveSphere* source = AddSource(CVector2(1, 1.5), 1.0);
    CWaveObserver* observer = AddObserver(CVector2(3, 1.5));
    const std::vector<std::uint8_t> before = doc.SaveToBytes();
    const std::vector<SweepPoint> points = Sweep(*observer, {0.9, 1.1, 3});
    ASSERT_EQ(points.size(), 3u);
    EXPECT_DOUBLE_EQ(points[0].frequency, 0.9);
    EXPECT_DOUBLE_EQ(points[2].frequency, 1.1);
    for (const SweepPoint& p : points)
        EXPECT_GT(p.Magnitude(), 0.01);
    const double r = 2.0;
    for (int i = 0; i < 2; ++i) {
        const double expected =
            std::remainder(2 * kw::kCompatiblePi * (points[i + 1].frequency - points[i].frequency) *
                               r / kSweepWaveSpeed,
                           2 * kw::kCompatiblePi);
        const double turned =
            std::remainder(points[i + 1].Phase() - points[i].Phase(), 2 * kw::kCompatiblePi);
        EXPECT_NEAR(turned, expected, 0.35) << "between step " << i << " and " << i + 1;
    }
    EXPECT_EQ(source->m_dFrequency, 1.0);
    EXPECT_EQ(doc.SaveToBytes(), before);
}

TEST_F(SweepTest, CancelStopsTheSweep) {
    AddSource(CVector2(1, 1.5), 1.0);
    CWaveObserver* observer = AddObserver(CVector2(3, 1.5));
    FrequencySweep sweep(doc, view, *observer, {0.5, 2.0, 200}, 2);
    EXPECT_EQ(sweep.ProgressRange(), 200 * 20);
    sweep.Poll();
    sweep.Cancel();
    const auto start = std::chrono::steady_clock::now();
    while (!sweep.IsFinished())
        sweep.WaitAndPoll(std::chrono::milliseconds(50));
    sweep.Poll();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(sweep.Failed());
    EXPECT_TRUE(sweep.Error().empty()) << "a Cancel is no failure to report";
    EXPECT_LT(sweep.Points().size(), 200u);
}

/// The point files of full spherical sources in this process's run folders under the
/// temporary folder (other test programs may run at the same time).
int PointFilesLeft() {
    const std::string ours = "kestro-waves-" + std::to_string(::getpid()) + "-";
    int count = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(fs::temp_directory_path(), ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::string folder = it->path().parent_path().filename().string();
        count += folder.rfind(ours, 0) == 0 && name.rfind("sphere", 0) == 0 &&
                         it->path().extension() == ".dta"
                     ? 1
                     : 0;
    }
    return count;
}

TEST_F(SweepTest, FinishedAndCancelledStepsRemoveTheirPointFilesAtOnce) {
    AddSource(CVector2(1, 1.5), 1.0); // a full source: a point file per step
    CWaveObserver* observer = AddObserver(CVector2(3, 1.5));
    {
        FrequencySweep sweep(doc, view, *observer, {0.9, 1.1, 3}, 2);
        sweep.Poll();
        EXPECT_GT(PointFilesLeft(), 0) << "the running steps' files";
        while (!sweep.IsFinished())
            sweep.WaitAndPoll(std::chrono::milliseconds(50));
        sweep.Poll();
        EXPECT_FALSE(sweep.Failed()) << sweep.Error();
        EXPECT_EQ(PointFilesLeft(), 0);
    }
    {
        FrequencySweep sweep(doc, view, *observer, {0.5, 2.0, 200}, 2);
        sweep.Poll();
        sweep.Cancel();
        while (!sweep.IsFinished())
            sweep.WaitAndPoll(std::chrono::milliseconds(50));
        sweep.Poll();
        EXPECT_EQ(PointFilesLeft(), 0);
    }
    // The steps wrote into a folder of their own, not the document's.
    EXPECT_TRUE(doc.GetRunFolder().RecordedFiles().empty());
}

TEST_F(SweepTest, ClosedCavityShowsItsResonances) {
    // A box of smooth walls 1.0 m by 0.8 m; its left wall has an opening of 8 cm a quarter of
    // the height up, through which a source outside feeds it.
    constexpr double a = 1.0;
    constexpr double b = 0.8;
    const CVector2 corner(1.0, 1.0);
    AddSource(CVector2(0.5, 1.2), 0.5);
    AddWall(corner, corner + CVector2(a, 0));
    AddWall(corner + CVector2(0, b), corner + CVector2(a, b));
    AddWall(corner + CVector2(a, 0), corner + CVector2(a, b));
    AddWall(corner, corner + CVector2(0, b / 2), 0.08);
    AddWall(corner + CVector2(0, b / 2), corner + CVector2(0, b));
    CWaveObserver* observer = AddObserver(CVector2(1.77, 1.57));

    // The modes (1, 1), (2, 1) and (1, 2) lie in the range; (2, 2) and (3, 1) above it.
    const auto mode = [&](int m, int n) {
        return kSweepWaveSpeed / 2 * std::sqrt((m / a) * (m / a) + (n / b) * (n / b));
    };
    const std::vector<double> theory = {mode(1, 1), mode(2, 1), mode(1, 2)};
    const std::vector<SweepPoint> points = Sweep(*observer, {0.3, 0.75, 91});
    ASSERT_EQ(points.size(), 91u);

    std::vector<double> peaks;
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
        if (points[i].Magnitude() > points[i - 1].Magnitude() &&
            points[i].Magnitude() > points[i + 1].Magnitude())
            peaks.push_back(points[i].frequency);
    std::string found;
    for (double f : peaks)
        found += std::to_string(f) + " ";
    ASSERT_EQ(peaks.size(), theory.size()) << "peaks at " << found;
    for (std::size_t k = 0; k < theory.size(); ++k)
        EXPECT_NEAR(peaks[k], theory[k], 0.03 * theory[k]) << "peaks at " << found;
}

TEST_F(SweepTest, WaveguideModesSetInAtTheirCutOffs) {
    // Two smooth walls d = 0.5 m apart along an 8 m Workbench: the guide's mode m carries waves
    // only above its cut-off m c / (2 d). A source and an observer 3 m apart inside it, a
    // quarter of d above the lower wall (where modes 1 and 2 are strong): below a cut-off the
    // mode dies out on the way, above it arrives, so the amplitude jumps there.
    doc.m_sizeWorkbench = CSize(800, 300);
    constexpr double d = 0.5;
    AddWall(CVector2(0.1, 1.25), CVector2(7.9, 1.25));
    AddWall(CVector2(0.1, 1.25 + d), CVector2(7.9, 1.25 + d));
    AddSource(CVector2(2.0, 1.25 + d / 4), 0.5);
    CWaveObserver* observer = AddObserver(CVector2(5.0, 1.25 + d / 4));
    const struct {
        int mode;
        SweepSettings settings;
    } cases[] = {{1, {0.45, 0.6, 31}}, {2, {0.92, 1.12, 31}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const double cutOff = c.mode * kSweepWaveSpeed / (2 * d);
        const std::vector<SweepPoint> points = Sweep(*observer, c.settings);
        ASSERT_EQ(points.size(), 31u);
        // The steepest rise from one step to the next.
        std::size_t jump = 0;
        double rise = 0;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const double ratio = points[i + 1].Magnitude() / points[i].Magnitude();
            if (ratio > rise) {
                rise = ratio;
                jump = i;
            }
        }
        const double at = (points[jump].frequency + points[jump + 1].frequency) / 2;
        EXPECT_NEAR(at, cutOff, 0.03 * cutOff);
        EXPECT_GT(rise, 3) << "a jump, not a wobble, at " << at << " Hz";
    }
}

} // namespace
