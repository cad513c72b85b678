// Field construction: the grid and border numbers of a run, the assembly of one script per
// source, the refusals before any solver runs, the progress bar of sources solved at once,
// Cancel, solver failures, and the document's run start and end.

#include "construct_fakes.h"

#include "field/construct.h"
#include "field/experiment.h"
#include "field/rowbands.h"
#include "field/runprogress.h"
#include "field/solution.h"
#include "field/waverun.h"
#include "model/runfolder.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "model/waveoblist.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace construct_test;

namespace {

// The outer border and the sampling loops of the default Workbench (400 x 300 pixels, 4 m by
// 3 m, h = 0.08 m): domain -0.2 .. 4.2 by -0.15 .. 3.15, 27 and 21 border points, a grid of
// 52 by 39 points 0.08 m and 3/37 m apart.
const std::string kDefaultOuterBorder =
    "border(1,0,1,27) { x:=-0.200000+(4.400000)*t; y:=-0.150000 };\n\t"
    "border(1,0,1,21) { x:=4.200000; y:=-0.150000+(3.300000)*t };\n\t"
    "border(1,0,1,27) { x:=4.200000+(-4.400000)*t; y:=3.150000 };\n\t"
    "border(1,0,1,21) { x:=-0.200000; y:=3.150000+(-3.300000)*t };\n\t";
// The sampling loops walk the grid row by row from y0 = 0, x fastest, and save each value to
// temp.dta. The y step 0.081081 is 3/37 printed with six decimals by %f, so any change in number
// format changes this text.
const std::string kDefaultSampling = "y0:=0.000000;\n\t"
                                     "iter(39) begin\n\t"
                                     "x0:=0.000000;\n\t"
                                     "iter(52) begin\n\t"
                                     "pos:=u(x0,y0);\n\t"
                                     "save('temp.dta',pos);\n\t"
                                     "x0:=x0+0.080000;\n\t"
                                     "end;\n\t"
                                     "y0:=y0+0.081081;\n\t"
                                     "end;\n\t";

// The third constructor argument, 0.5, is what the sources' k comes from in these tests:
// FakeSource at 1 Hz writes k = 2π·1/0.5 = 12.566371, as the assembly test expects. Setup then
// fixes accuracy, the origin (0, 0), the far corner vMax and the zoom.
std::unique_ptr<CWaveExperiment> MakeExperiment(int width, int height, int accuracy, CVector2 vMax,
                                                double zoom = 1.0, int displayMode = 0) {
    auto exp = std::make_unique<CWaveExperiment>(width, height, 0.5, displayMode, 0.0, 6);
    exp->Setup(accuracy, CVector2(0, 0), vMax, zoom);
    return exp;
}

/// The messages of a failure go to messages, as the window shows them; the result stays as it
/// was.
template <class T> const T& Shown(const T& result, CollectingMessageSink& messages) {
    // Hands back the very reference it was given. When a temporary is passed in, as Start does,
    // the returned reference must be used within the same full expression.
    if (!result.ok())
        for (const std::string& message : result.failure().messages())
            messages.ShowMessage(message);
    return result;
}

// ---------------------------------------------------------------------------------------------
// The per-frame row bands: a failure on a helper thread reaches the caller.

TEST(RowBands, AFailureOnAnyBandIsThrownToTheCallerAfterEveryBandHasEnded) {
    // With 400 rows, rows 0, 100 and 300 put the failure into different bands, so a throw from any
    // band, not just the first, must reach the caller.
    for (const int failingRow : {0, 100, 300}) {
        std::atomic<int> entered{0};
        std::atomic<int> left{0};
        const auto work = [&](int begin, int end) {
            ++entered;
            // The destructor runs during unwinding too, so a band that throws still counts as
            // having left.
            struct Leave {
                std::atomic<int>& left;
                ~Leave() { ++left; }
            } leave{left};
            // The pause keeps the bands running side by side, so when one throws, others are still
            // at work. The equal counts checked below show that ForRowBands waits for them before
            // it rethrows.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (begin <= failingRow && failingRow < end)
                throw std::bad_alloc();
        };
        EXPECT_THROW(ForRowBands(400, 1 << 16, work), std::bad_alloc) << failingRow;
        EXPECT_EQ(entered.load(), left.load()) << "no band outlives the call";
    }
}

// ---------------------------------------------------------------------------------------------
// The progress bar of several sources.

TEST(RunProgress, BarIsTheSumOfTheSourcesSharesAndNeverGoesBack) {
    struct Step {
        int source;
        int percent; // -1: the source is finished
        int stage;
        int bar;
    };
    // Each source is worth 20 bar points, 10 per stage. Source 0 at 50 % of stage 0 gives 5; at 99
    // % of stage 1, 10 + 9 = 19. Source 1 at 30 % adds 3, giving 22. Finishing source 0 fills its
    // 20, giving 23. Source 1 falling back to 0 % keeps its 3. At 10 % of stage 1 it has 10 + 1,
    // giving 31. At 500 % it is capped at 20, giving 40. Unknown sources 2 and -1 change nothing,
    // and Report still returns true for them.
    const Step steps[] = {
        {0, 50, 0, 5},   {0, 100, 0, 10}, {0, 0, 1, 10},   {0, 99, 1, 19},
        {1, 30, 0, 22},  {0, -1, 0, 23},  {1, 0, 0, 23},   {1, 10, 1, 31},
        {1, 500, 1, 40}, {2, 50, 0, 40},  {-1, 50, 0, 40}, {1, -1, 0, 40},
    };
    RunProgress progress(2);
    for (const Step& s : steps) {
        if (s.percent < 0)
            progress.Finish(s.source);
        else
            EXPECT_TRUE(progress.Report(s.source, s.percent, s.stage));
        EXPECT_EQ(progress.BarPosition(), s.bar)
            << "after source " << s.source << " at " << s.percent << "% of stage " << s.stage;
    }
}

TEST(RunProgress, CancelStopsEveryLaterReport) {
    RunProgress progress(2);
    EXPECT_TRUE(progress.Report(0, 10, 0));
    EXPECT_FALSE(progress.IsCancelled());
    // After Cancel, every later Report returns false, for any source, not only the one that was
    // reporting.
    progress.Cancel();
    EXPECT_TRUE(progress.IsCancelled());
    EXPECT_FALSE(progress.Report(0, 20, 0));
    EXPECT_FALSE(progress.Report(1, 20, 0));
}

// ---------------------------------------------------------------------------------------------
// The grid and the outer border.

struct GridCase {
    const char* name;
    int width, height, accuracy;
    CVector2 vMax;
    double zoom;
    // The expected border point counts along x and y, the grid's columns and rows, and its spacing
    // in metres.
    int borderX, borderY, cols, rows;
    double dx, dy;
};

class ConstructGridTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(ConstructGridTest, NumbersOfTheRun) {
    const GridCase& c = GetParam();
    auto exp = MakeExperiment(c.width, c.height, c.accuracy, c.vMax, c.zoom);
    const kw::Result<ConstructGrid> made = MakeConstructGrid(exp->Parameters());
    ASSERT_TRUE(made.ok()) << made.error();
    const ConstructGrid& grid = made.value();
    EXPECT_EQ(grid.borderPointsX, c.borderX);
    EXPECT_EQ(grid.borderPointsY, c.borderY);
    EXPECT_EQ(grid.cols, c.cols);
    EXPECT_EQ(grid.rows, c.rows);
    EXPECT_DOUBLE_EQ(grid.dx, c.dx);
    EXPECT_DOUBLE_EQ(grid.dy, c.dy);
    // The domain reaches 5 % beyond the Workbench on each side. For vMax (4, 3) that is -0.2 ..
    // 4.2 by -0.15 .. 3.15, the corners of kDefaultOuterBorder.
    EXPECT_DOUBLE_EQ(grid.x0, -0.05 * c.vMax.x);
    EXPECT_DOUBLE_EQ(grid.x1, 1.05 * c.vMax.x);
    EXPECT_DOUBLE_EQ(grid.y0, -0.05 * c.vMax.y);
    EXPECT_DOUBLE_EQ(grid.y1, 1.05 * c.vMax.y);
}

// Accuracy 1 and 2 give the same border. Accuracy 3 halves the border step to 0.08 m: 4.4 / 0.08 =
// 55, and 3.3 / 0.08 = 41.25 gives 41. The grid itself is the same at every accuracy.
INSTANTIATE_TEST_SUITE_P(
    Workbenches, ConstructGridTest,
    ::testing::Values(
        // h = 0.08, border step 0.16: 4.4 / 0.16 = 27.5 and 3.3 / 0.16 = 20.6 raised to 21.
        GridCase{"Default", 400, 300, 2, {4, 3}, 1.0, 27, 21, 52, 39, 0.08, 3.0 / 37},
        GridCase{"Accuracy1", 400, 300, 1, {4, 3}, 1.0, 27, 21, 52, 39, 0.08, 3.0 / 37},
        GridCase{"Accuracy3", 400, 300, 3, {4, 3}, 1.0, 55, 41, 52, 39, 0.08, 3.0 / 37},
        // Zoom doubles the pixels but not the mesh: the same border, a grid twice as fine.
        GridCase{"Zoom2", 800, 600, 2, {4, 3}, 2.0, 27, 21, 102, 77, 0.04, 0.04},
        // 44 m / 0.16 m = 275 points, capped at 101.
        GridCase{"Wide", 4000, 300, 2, {40, 3}, 1.0, 101, 21, 502, 39, 0.08, 3.0 / 37}),
    [](const auto& info) { return std::string(info.param.name); });

// At 100 pixels per metre, 5 and 7 pixels are 0.05 and 0.07 m, less than the 0.08 m grid step of
// the default cases. Either side alone being too small is enough to refuse.
TEST(ConstructGrid, FieldNarrowerOrLowerThanOneGridStepIsRefused) {
    for (const auto& [width, height] : {std::pair{5, 300}, std::pair{400, 7}, std::pair{7, 7}}) {
        auto exp = MakeExperiment(width, height, 2, {width / 100.0, height / 100.0});
        const kw::Result<ConstructGrid> grid = MakeConstructGrid(exp->Parameters());
        ASSERT_FALSE(grid.ok()) << width << " x " << height;
        EXPECT_EQ(grid.error(), "The Workbench is too small at this zoom to compute a field!");
    }
}

TEST(ConstructGrid, DefaultBorderAndSamplingText) {
    auto exp = MakeExperiment(400, 300, 2, {4, 3});
    const kw::Result<ConstructGrid> grid = MakeConstructGrid(exp->Parameters());
    ASSERT_TRUE(grid.ok());
    // The texts are compared character for character, including the tab after each newline.
    EXPECT_EQ(OuterBorderScript(grid.value()), kDefaultOuterBorder);
    EXPECT_EQ(SamplingScript(grid.value()), kDefaultSampling);
}

// ---------------------------------------------------------------------------------------------
// Assembly and the refusals before solving (no solver runs in these).

class PrepareConstructTest : public ::testing::Test {
protected:
    // The object gets the fixture's view, and the list takes ownership. The returned pointer lives
    // only as long as the current list, so it dies when a test replaces list.
    template <class T> T* Add(std::unique_ptr<T> obj) {
        T* raw = obj.get();
        raw->m_pView = &view;
        list->AddTail(std::move(obj));
        return raw;
    }
    kw::Result<ConstructPlan> Prepare() { return PrepareWith(services); }
    // Copies any failure's messages into messages, then returns the plan unchanged so tests can
    // check both.
    kw::Result<ConstructPlan> PrepareWith(RunServices& with) {
        kw::Result<ConstructPlan> plan = PrepareConstruct(*list, *exp, with);
        Shown(plan, messages);
        return plan;
    }

    CollectingMessageSink messages;
    CViewCore view;
    std::unique_ptr<CWaveObList> list = std::make_unique<CWaveObList>();
    std::unique_ptr<CWaveExperiment> exp = MakeExperiment(400, 300, 2, {4, 3});
    // No run folder is given here. Only the point-file test builds services with one.
    RecordingServices services{nullptr};
};

TEST_F(PrepareConstructTest, EachSourceGetsItsOwnScriptWithEveryValidOtherObject) {
    Add(std::make_unique<FakeBody>("A"));
    FakeSource* s1 = Add(std::make_unique<FakeSource>("S1", CVector2(1, 1)));
    Add(std::make_unique<FakeBody>("B"))->m_bValid = false;
    FakeSource* s2 = Add(std::make_unique<FakeSource>("S2", CVector2(3, 2), 2.0));
    Add(std::make_unique<FakeBody>("C", kTypeSlit));

    kw::Result<ConstructPlan> plan = Prepare();
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->jobs.size(), 2u);
    EXPECT_EQ(plan->jobs[0].source, s1);
    EXPECT_EQ(plan->jobs[1].source, s2);
    // The job's wave takes S2's frequency of 2 and FakeSource's default colour 3 from
    // GetSourceWave.
    EXPECT_EQ(plan->jobs[1].wave.dFrequency, 2.0);
    EXPECT_EQ(plan->jobs[1].wave.nWaveColor, 3);

    // S1's script holds, in this order: the outer border, S1's own border, then the borders of the
    // valid bodies A and C in list order, the mesh, S1's coefficients, one g line per valid body,
    // and its boundaries inside solve. B is missing because it is not valid.
    const std::string expected =
        "{nowait;\n\tcomplex;\n\t" + kDefaultOuterBorder +
        "border(2,0,2*pi,16){x:=1.000000+0.05*cos(t); y:=1.000000+0.05*sin(t)};\n\t"
        "<A border><C border>"
        "buildmesh(6000);\n\t"
        "k:=12.566371;\n\tf=1.000000*(cos(0)+I*sin(0));\n\t"
        "g=1;\n\t"
        "<A prelude>g=g<A coef>;\n\t"
        "<C prelude>g=g<C coef>;\n\t"
        "g=g*k;\n\t"
        "solve(u) {\n\t"
        "onbdy(1) id(u)*I*k+dnu(u)=0;\n\t"
        "onbdy(2) u=f;\n\t"
        "<A boundary><C boundary>"
        "pde(u) laplace(u)+id(u)*g*g=0;\n\t};\n\t" +
        kDefaultSampling + "}";
    EXPECT_EQ(plan->jobs[0].script, expected);

    // S2's script has its own border at x = 3 and k = 2π·2/0.5 = 25.132741, and none of S1's
    // pieces. A job holds only its own source, never the other sources.
    const std::string& second = plan->jobs[1].script;
    EXPECT_NE(second.find("x:=3.000000+0.05*cos(t)"), std::string::npos);
    EXPECT_NE(second.find("k:=25.132741;"), std::string::npos);
    EXPECT_EQ(second.find("x:=1.000000+0.05*cos(t)"), std::string::npos) << second;
    EXPECT_EQ(second.find("k:=12.566371;"), std::string::npos) << second;
    EXPECT_EQ(second.find("<B"), std::string::npos);
    EXPECT_TRUE(messages.messages.empty());
}

// FakeSource with amplitude 0 returns before writing any piece or counting itself, so only "On"
// becomes a job and the first position never reaches the script.
TEST_F(PrepareConstructTest, AmplitudeZeroSourceIsSkippedBesideAnother) {
    Add(std::make_unique<FakeSource>("Off", CVector2(1, 1), 1.0, 0.0));
    FakeSource* on = Add(std::make_unique<FakeSource>("On", CVector2(3, 2)));
    kw::Result<ConstructPlan> plan = Prepare();
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->jobs.size(), 1u);
    EXPECT_EQ(plan->jobs[0].source, on);
    EXPECT_EQ(plan->jobs[0].script.find("x:=1.000000"), std::string::npos);
}

TEST_F(PrepareConstructTest, NoValidSourceIsRefused) {
    struct Case {
        const char* name;
        double amplitude;
        bool valid;
        bool withSource;
    };
    // Each case rebuilds the list, the messages and the experiment, but services is shared. Its
    // calls must therefore stay empty through all three refusals.
    for (const Case& c :
         {Case{"amplitude 0", 0.0, true, true}, Case{"source not valid", 1.0, false, true},
          Case{"bodies only", 1.0, true, false}}) {
        SCOPED_TRACE(c.name);
        list = std::make_unique<CWaveObList>();
        messages.messages.clear();
        exp = MakeExperiment(400, 300, 2, {4, 3});
        Add(std::make_unique<FakeBody>("A"));
        if (c.withSource)
            Add(std::make_unique<FakeSource>("S", CVector2(1, 1), 1.0, c.amplitude))->m_bValid =
                c.valid;
        EXPECT_FALSE(Prepare());
        EXPECT_EQ(messages.messages, std::vector<std::string>{"There is no valid wave source!"});
        EXPECT_TRUE(services.calls.empty()) << "no progress window before a refusal";
    }
}

TEST_F(PrepareConstructTest, FirstRefusingObjectEndsPreparation) {
    // The objects are prepared in list order, and the first refusal ends preparation: S2 is never
    // asked, and no message is added beyond S1's own.
    Add(std::make_unique<FakeSource>("S1", CVector2(1, 1)))->refuse = true;
    FakeSource* later = Add(std::make_unique<FakeSource>("S2", CVector2(2, 2)));
    EXPECT_FALSE(Prepare());
    EXPECT_EQ(later->prepareCalls, 0);
    EXPECT_EQ(messages.messages, std::vector<std::string>{"S1 refuses."})
        << "the refusing object's own message, nothing more";
}

// Both refusals come from PrepareConstruct with a valid source present, each as exactly one
// message.
TEST_F(PrepareConstructTest, TooSmallAndTooLargeFieldsAreRefusedWithAMessage) {
    Add(std::make_unique<FakeSource>("S", CVector2(0.02, 0.02)));
    exp = MakeExperiment(5, 3, 2, {0.4, 0.3}, 0.125);
    EXPECT_FALSE(Prepare());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0], "The Workbench is too small at this zoom to compute a field!");

    // 64000 x 48000 pixels (4000 x 3000 at zoom 16) in Contour mode: far beyond the budget.
    messages.messages.clear();
    exp = MakeExperiment(64000, 48000, 1, {40, 30}, 16.0, CWaveExperiment::kContour);
    EXPECT_FALSE(Prepare());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].find("too large"), std::string::npos) << messages.messages[0];
}

// FakeSource names its file from the context's counter before increasing it. The first file is
// therefore sphere1, which means the count starts at 1. temp.dta is recorded too, as the name the
// sampling script saves to, although the fakes never write it.
TEST_F(PrepareConstructTest, PointFilesOfTheRunGoIntoTheRunFolderAndLeaveWithIt) {
    std::filesystem::path folderPath;
    {
        RunFolder folder;
        RecordingServices folderServices{&folder};
        Add(std::make_unique<FakeSource>("S1", CVector2(1, 1)))->writesPointFile = true;
        Add(std::make_unique<FakeSource>("S2", CVector2(2, 1)))->writesPointFile = true;
        const kw::Result<ConstructPlan> plan = PrepareWith(folderServices);
        ASSERT_TRUE(plan);
        ASSERT_TRUE(folder.Exists());
        folderPath = folder.Path().value();
        EXPECT_EQ(plan->workFolder, folderPath);
        EXPECT_TRUE(std::filesystem::exists(folderPath / "sphere1.dta"));
        EXPECT_TRUE(std::filesystem::exists(folderPath / "sphere2.dta"));
        EXPECT_EQ(folder.RecordedFiles(),
                  (std::set<std::string>{"sphere1.dta", "sphere2.dta", "temp.dta"}));
    }
    // The RunFolder has gone out of scope, and its directory with it.
    EXPECT_FALSE(std::filesystem::exists(folderPath));
}

// ---------------------------------------------------------------------------------------------
// Solving (the real solver, on the default Workbench at accuracy 1).

class SolveTest : public ::testing::Test {
protected:
    // The view and the document point at each other, and messages reach this fixture's sink
    // through the view. Accuracy 1 gives the same 27 by 21 border as accuracy 2.
    void SetUp() override {
        view.SetDocument(&doc);
        view.m_pMessages = &messages;
        doc.SetView(&view);
        doc.m_nAccuracy = 1;
    }
    // SetView is applied to the whole list after each addition, so the new source sees the view as
    // well.
    FakeSource* AddSource(const std::string& name, CVector2 pos, double frequency = 1.0) {
        auto source = std::make_unique<FakeSource>(name, pos, frequency);
        FakeSource* raw = source.get();
        doc.GetObjects()->AddTail(std::move(source));
        doc.GetObjects()->SetView(&view);
        return raw;
    }
    bool Start(RunServices& services) {
        // The default Workbench: 400 by 300 pixels, origin (0, 0), far corner at 4 by 3 m.
        return Shown(run.Start({400, 300, {0, 0}, {4, 3}}, services), messages).ok();
    }
    // The grids of every solution of the running experiment.
    std::vector<std::vector<CVector2>> Grids() const {
        // Copies every grid, so they outlive run.End().
        std::vector<std::vector<CVector2>> grids;
        const CWaveExperiment* exp = run.Experiment();
        for (int i = 0; exp && i < exp->GetSize(); ++i)
            grids.push_back(exp->GetAt(i)->m_pGrid);
        return grids;
    }

    CollectingMessageSink messages;
    // A document whose object factory makes nothing. Every object in these tests is added by hand.
    CWaveDoc doc{[](std::string_view) { return std::unique_ptr<CWaveObj>(); }};
    WaveRun run{doc};
    CViewCore view;
};

// With no objects the run is refused before the sound loop starts. There is no progress window
// either, and no experiment is kept.
TEST_F(SolveTest, NoObjectsRefusesTheRunWithoutSound) {
    RecordingServices services(&doc.GetRunFolder());
    EXPECT_FALSE(Start(services));
    EXPECT_EQ(messages.messages, std::vector<std::string>{"There are no objects!"});
    EXPECT_TRUE(services.calls.empty());
    EXPECT_EQ(run.Experiment(), nullptr);
}

TEST_F(SolveTest, ParallelRunEqualsSequentialRunBitForBit) {
    AddSource("S1", {1.2, 1.1});
    // The same frequency: merged into S1 after solving, which adds its grid to S1's.
    AddSource("S2", {2.9, 2.0})->m_nWaveColor = 5;

    std::vector<std::vector<std::vector<CVector2>>> runs;
    for (int threads : {1, 2}) {
        RecordingServices services(&doc.GetRunFolder());
        services.SetWorkerThreads(threads);
        ASSERT_TRUE(Start(services)) << (messages.messages.empty() ? "" : messages.messages[0]);
        // The sound loop starts before the progress window opens and stops after it closes; the
        // notification comes last. The bar ends at 40, 20 points for each of the two sources.
        EXPECT_EQ(services.calls,
                  (std::vector<std::string>{"loop run.wav", "begin 2", "end", "stop", "notify"}));
        ASSERT_FALSE(services.bars.empty());
        for (std::size_t i = 1; i < services.bars.size(); ++i)
            EXPECT_LE(services.bars[i - 1], services.bars[i]) << "the bar never goes back";
        EXPECT_EQ(services.bars.back(), 40);

        const CWaveExperiment* exp = run.Experiment();
        ASSERT_NE(exp, nullptr);
        ASSERT_EQ(exp->GetSize(), 2);
        EXPECT_EQ(exp->GetAt(0)->m_nColor, 3);
        EXPECT_EQ(exp->GetAt(1)->m_nColor, 5);
        EXPECT_FALSE(exp->GetAt(0)->m_bMerged);
        EXPECT_TRUE(exp->GetAt(1)->m_bMerged) << "post-processing ran";
        // S2's amplitude of 1 was added to S1's 1 when S2 was merged into it.
        EXPECT_EQ(exp->GetAt(0)->m_dAmplitude, 2.0);
        runs.push_back(Grids());
        // End drops the experiment, so the next thread count starts from nothing.
        run.End();
        EXPECT_EQ(run.Experiment(), nullptr);
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (std::size_t s = 0; s < runs[0].size(); ++s) {
        ASSERT_EQ(runs[0][s].size(), runs[1][s].size());
        // memcmp compares bits: any difference in rounding, or even -0.0 against 0.0, fails the
        // test.
        EXPECT_EQ(
            std::memcmp(runs[0][s].data(), runs[1][s].data(), runs[0][s].size() * sizeof(CVector2)),
            0)
            << "solution " << s;
    }
}

// The grid is laid out row by row from the bottom, point (i, j) at (i dx, j dy): the field of
// a point source on the grid row through it falls off and turns as the outgoing Hankel wave
// H0(kr) (time factor exp(-i omega t)), the same to the left and to the right.
TEST_F(SolveTest, GridHoldsTheOutgoingWaveOfAPointSource) {
    // The source sits exactly on grid point (25, 18): x = 25·0.08 = 2.0 m and y = 18·3/37 ≈ 1.459
    // m. Offsets of up to 10 steps stay inside the 52 by 39 grid.
    const int si = 25;
    const int sj = 18;
    const double dy = 3.0 / 37;
    AddSource("S", {si * 0.08, sj * dy});
    // Accuracy 2: the mesh resolves the wave well enough to compare with the exact field.
    doc.m_nAccuracy = 2;
    HeadlessRunServices services(&doc.GetRunFolder());
    ASSERT_TRUE(Start(services)) << (messages.messages.empty() ? "" : messages.messages[0]);
    const Solution& sol = *run.Experiment()->GetAt(0);
    ASSERT_EQ(sol.m_nCols, 52);
    ASSERT_EQ(sol.m_nRows, 39);
    auto at = [&sol](int i, int j) {
        // The grid is stored row by row: point (i, j) is at index j·cols + i.
        const CVector2 v = sol.m_pGrid[static_cast<std::size_t>(j * sol.m_nCols + i)];
        return std::complex<double>(v.x, v.y);
    };
    // The same k that FakeSource writes at 1 Hz, 2π/0.5 = 12.566.
    const double k = 2 * kw::kCompatiblePi / 0.5;
    auto hankel = [k](double r) {
        return std::complex<double>(std::cyl_bessel_j(0.0, k * r), std::cyl_neumann(0.0, k * r));
    };
    struct Pair {
        int di1, dj1, di2, dj2;
    };
    for (const Pair& p : {Pair{5, 0, 10, 0}, Pair{-5, 0, -10, 0}, Pair{0, 5, 0, 10}}) {
        const double r1 = std::hypot(p.di1 * 0.08, p.dj1 * dy);
        const double r2 = std::hypot(p.di2 * 0.08, p.dj2 * dy);
        // Comparing ratios of the field at two distances cancels the source's unknown overall
        // factor. The check allows 10 % in modulus and 0.2 rad in phase.
        const std::complex<double> expected = hankel(r2) / hankel(r1);
        const std::complex<double> measured =
            at(si + p.di2, sj + p.dj2) / at(si + p.di1, sj + p.dj1);
        SCOPED_TRACE(testing::Message() << "from (" << p.di1 << "," << p.dj1 << ") to (" << p.di2
                                        << "," << p.dj2 << ")");
        EXPECT_NEAR(std::abs(measured) / std::abs(expected), 1.0, 0.1);
        EXPECT_LT(std::abs(std::arg(measured / expected)), 0.2);
    }
}

TEST_F(SolveTest, CancelDuringTheFirstSourceLeavesNoExperiment) {
    FakeSource* s1 = AddSource("S1", {1.2, 1.1});
    AddSource("S2", {2.9, 2.0}, 1.5);
    RecordingServices services(&doc.GetRunFolder());
    services.SetWorkerThreads(1);
    // Any bar below 20 lies within the first source's share, so Cancel is pressed at the first
    // update.
    services.cancelWhen = [](int bar) { return bar < 20; };
    EXPECT_FALSE(Start(services));
    EXPECT_TRUE(services.cancelled);
    EXPECT_EQ(run.Experiment(), nullptr);
    EXPECT_TRUE(messages.messages.empty()) << "Cancel is not a failure";
    // After Cancel there is no notification, and nothing is shown.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"loop run.wav", "begin 2", "end", "stop"}));
    EXPECT_TRUE(s1->m_strScriptBorder.empty()) << "the objects returned to their state";
}

TEST_F(SolveTest, CancelStopsTheSecondSourceFromBeingSolved) {
    AddSource("S1", {1.2, 1.1});
    AddSource("S2", {2.9, 2.0}, 1.5);
    // Preparing and solving are called directly, without WaveRun, so the experiment with both
    // solutions stays available for inspection after Cancel.
    auto exp = MakeExperiment(400, 300, 1, {4, 3});
    RecordingServices services(nullptr);
    services.SetWorkerThreads(1);
    services.cancelWhen = [](int bar) { return bar < 20; };
    const kw::Result<ConstructPlan> plan = PrepareConstruct(*doc.GetObjects(), *exp, services);
    ASSERT_TRUE(plan);
    EXPECT_TRUE(SolveConstructPlan(*plan, *exp, services).cancelled());
    ASSERT_TRUE(services.cancelled);
    ASSERT_EQ(exp->GetSize(), 2);
    // An all-zero grid means the second source's solution was never filled in.
    for (const CVector2& v : exp->GetAt(1)->m_pGrid)
        ASSERT_TRUE(v.x == 0 && v.y == 0) << "the second source was solved";
}

TEST_F(SolveTest, SolverFailureIsShownAndTheRunDoesNotStart) {
    AddSource("S1", {1.2, 1.1});
    auto broken = std::make_unique<FakeBody>("X");
    // FakeBody's pieces are bracketed tags, not script text, so the solver fails on S1's script.
    doc.GetObjects()->AddTail(std::move(broken));
    // The body's pieces are not valid script text: the solver refuses them.
    RecordingServices services(&doc.GetRunFolder());
    EXPECT_FALSE(Start(services));
    EXPECT_EQ(run.Experiment(), nullptr);
    ASSERT_EQ(messages.messages.size(), 1u);
    // rfind with position 0 tests that the message starts with the heading. The size check then
    // requires further text after it.
    EXPECT_EQ(messages.messages[0].rfind("The field of 'S1' can't be computed!\n", 0), 0u)
        << messages.messages[0];
    EXPECT_GT(messages.messages[0].size(),
              std::string("The field of 'S1' can't be computed!\n").size());
    // On failure the sound loop is still stopped, and no notification follows.
    EXPECT_EQ(services.calls.back(), "stop");
}

} // namespace
