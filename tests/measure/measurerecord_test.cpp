// The panel record: what an observer and a screen record during a run, the plot ranges and
// their growth, the mapping to plot rows, the history scrolling, the time cursor and the
// read-outs in the document's units.

#include "measurefixture.h"

#include <string>
#include <vector>

namespace {

using ObserverRecord = MeasureFixture;

TEST_F(ObserverRecord, RecordsTheFieldAtItsMovingPositionWithTimeAndPlace) {
    auto observer = MakeObserver(CVector2(1.0, 1.5), 0.4);
    EXPECT_TRUE(observer->PrepareScript(context).ok());
    MeasureRecord& record = RecordOf(*observer);

    // Half seconds turn the field over (f = 1 Hz): P alternates in sign.
    const struct {
        double t;
        double x;
        double sign;
    } frames[] = {{0.5, 1.2, -1}, {1.0, 1.4, 1}, {1.5, 1.6, -1}, {2.0, 1.8, 1}};
    for (const auto& frame : frames)
        observer->AdvanceTime(frame.t);

    ASSERT_EQ(record.SampleCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(record.Time(i), frames[i].t);
        EXPECT_NEAR(record.Value(MeasureRecord::kChannelX, i), frames[i].x, 1e-12);
        EXPECT_NEAR(record.Value(MeasureRecord::kChannelY, i), 1.5, 1e-12);
        EXPECT_NEAR(record.Value(MeasureRecord::kChannelP, i),
                    frames[i].sign * FieldAt(frames[i].x), 1e-6);
    }
    // P uses the experiment's amplitude bound, symmetric about 0.
    EXPECT_EQ(record.Min(0), -kTotalMax);
    EXPECT_EQ(record.Max(0), kTotalMax);

    EXPECT_EQ(record.Label(0), "P =");
    EXPECT_EQ(record.Label(1), "x =");
    EXPECT_EQ(record.Label(2), "y =");
    EXPECT_EQ(record.TimeLabel(), "t =");
    EXPECT_EQ(record.ValueText(0), "0.46");
    EXPECT_EQ(record.ValueText(1), "1.8m");
    EXPECT_EQ(record.ValueText(2), "1.5m");
    EXPECT_EQ(record.TimeText(), "2s");

    // A new run starts an empty record.
    observer->ResetRun();
    EXPECT_TRUE(observer->PrepareScript(context).ok());
    EXPECT_EQ(record.SampleCount(), 0);
    EXPECT_FALSE(record.HasSamples());
}

TEST_F(ObserverRecord, FitSpansThePRangeOverTheRecordedValues) {
    auto observer = MakeObserver(CVector2(1.0, 1.5), 0.4);
    EXPECT_TRUE(observer->PrepareScript(context).ok());
    MeasureRecord& record = RecordOf(*observer);
    record.SetValueFit(true);
    observer->AdvanceTime(1.0); // P = FieldAt(1.4)
    observer->AdvanceTime(1.5); // P = -FieldAt(1.6)
    EXPECT_DOUBLE_EQ(record.Max(0), FieldAt(1.6));
    EXPECT_DOUBLE_EQ(record.Min(0), -FieldAt(1.6));
    EXPECT_EQ(record.PlotY(0, FieldAt(1.6)), record.PlotHeight() / 6);
    // Back to the experiment's bound at once.
    record.SetValueFit(false);
    EXPECT_EQ(record.Max(0), kTotalMax);
    EXPECT_EQ(record.Min(0), -kTotalMax);
}

TEST_F(ObserverRecord, ReadOutsUseTheDocumentUnitsButPStaysANumber) {
    doc.m_units.m_nUnit[kQuantityDistance] = 2; // cm
    doc.m_units.m_nUnit[kQuantityTime] = 1;     // minutes
    auto observer = MakeObserver(CVector2(2.5, 0.75));
    EXPECT_TRUE(observer->PrepareScript(context).ok());
    observer->AdvanceTime(3.0);
    const MeasureRecord& record = RecordOf(*observer);
    EXPECT_EQ(record.ValueText(1), "250cm");
    EXPECT_EQ(record.ValueText(2), "75cm");
    EXPECT_EQ(record.TimeText(), "0.05m");
    // The wave value has no unit: a change of the distance unit must not scale it.
    EXPECT_EQ(record.ValueText(0), "0.6");
}

// Rows of the plot: min lies at 5/6 of the height, max at 1/6, the middle half way.
TEST_F(ObserverRecord, PlotRowsLeaveASixthFreeAboveAndBelow) {
    const struct {
        int height;
        int minRow;
        int middleRow;
        int maxRow;
    } cases[] = {{60, 50, 30, 10}, {81, 67, 40, 13}, {7, 5, 3, 1}};
    auto observer = MakeObserver(CVector2(2, 1));
    EXPECT_TRUE(observer->PrepareScript(context).ok());
    observer->AdvanceTime(1);
    observer->AdvanceTime(2); // the second sample sets x to [1, 3]
    MeasureRecord& record = RecordOf(*observer);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        record.SetPlotSize(100, c.height);
        EXPECT_EQ(record.PlotY(1, 1.0), c.minRow);
        EXPECT_EQ(record.PlotY(1, 2.0), c.middleRow);
        EXPECT_EQ(record.PlotY(1, 3.0), c.maxRow);
    }
    // A channel without a range (no run bound) puts every value on the middle row.
    auto silent = std::make_unique<CWaveExperiment>(400, 300, 0.5, 0, 0.0, 6);
    silent->AddSolution(1.0, 0.0, 1); // amplitude 0: a field whose maxima sum to 0
    silent->FinishConstruct();
    run.Replace(std::move(silent));
    observer->AdvanceTime(3);
    EXPECT_EQ(record.PlotY(0, 0.5), 7 / 2);
    EXPECT_EQ(record.PlotY(0, -1e300), 7 / 2);
}

// The position ranges start at value +- 1 m with the second sample and grow only when a value
// leaves the plot entirely (plot height 60: rows 0 to 60 count as inside).
struct RangeCase {
    const char* name;
    std::vector<double> xs;
    double min;
    double max;
};

class ObserverRanges : public MeasureFixture, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(ObserverRanges, GrowOnlyWhenAValueLeavesThePlot) {
    const RangeCase& c = GetParam();
    auto observer = MakeObserver(CVector2(c.xs.front(), 1.5));
    EXPECT_TRUE(observer->PrepareScript(context).ok());
    MeasureRecord& record = RecordOf(*observer);
    record.SetPlotSize(100, 60);
    double t = 0;
    for (double x : c.xs) {
        observer->m_vPos = CVector2(x, 1.5);
        record.AddSample(t += 0.1);
    }
    EXPECT_DOUBLE_EQ(record.Min(1), c.min);
    EXPECT_DOUBLE_EQ(record.Max(1), c.max);
    // y never moved: centred on it.
    EXPECT_DOUBLE_EQ(record.Min(2), 0.5);
    EXPECT_DOUBLE_EQ(record.Max(2), 2.5);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, ObserverRanges,
    ::testing::Values(RangeCase{"Still", {2, 2, 2, 2}, 1, 3},
                      RangeCase{"OnTheEdgesStaysInside", {2, 2, 3.5, 0.5}, 1, 3},
                      RangeCase{"AboveRaisesMax", {2, 2, 3.6}, 1, 3.6},
                      RangeCase{"BelowLowersMin", {2, 2, 0.4}, 0.4, 3},
                      RangeCase{"CentredOnTheSecondSample", {0.5, 2.5}, 1.5, 3.5},
                      RangeCase{"GrowsAgain", {2, 2, 3.6, 5}, 1, 5}),
    [](const auto& info) { return std::string(info.param.name); });

/// A still observer at x = 2 m with a plot 10 columns by 60 rows and 15 samples every half
/// second: P is +0.5 at even samples and -0.5 at odd ones (rows 19 and 42).
class ObserverHistory : public MeasureFixture {
protected:
    void SetUp() override {
        MeasureFixture::SetUp();
        observer = MakeObserver(CVector2(2, 1.5));
        EXPECT_TRUE(observer->PrepareScript(context).ok());
        record = &RecordOf(*observer);
        record->SetPlotSize(10, 60);
        for (int k = 0; k < 15; ++k) {
            observer->AdvanceTime(0.5 * k);
            if (k == 9) {
                EXPECT_FALSE(record->ScrollBarShown()) << "ten samples fit the plot";
            }
        }
    }

    static constexpr int kRowPlus = 19;
    static constexpr int kRowMinus = 42;
    std::unique_ptr<CWaveObserver> observer;
    MeasureRecord* record = nullptr;
};

TEST_F(ObserverHistory, PlotFollowsTheNewestSampleAndScrollsBack) {
    EXPECT_TRUE(record->ScrollBarShown());
    EXPECT_EQ(record->ScrollMaximum(), 5);
    EXPECT_EQ(record->ScrollPosition(), 5);
    EXPECT_EQ(record->PageStep(), 7);

    std::vector<PlotSegment> segments = record->VisibleSegments(0);
    ASSERT_EQ(segments.size(), 9u);
    // Column 0 shows sample 5 (odd), column 9 sample 14 (even).
    EXPECT_EQ(segments.front(), (PlotSegment{{0, kRowMinus}, {1, kRowPlus}}));
    EXPECT_EQ(segments.back(), (PlotSegment{{8, kRowMinus}, {9, kRowPlus}}));

    record->SetScrollPosition(0);
    segments = record->VisibleSegments(0);
    ASSERT_EQ(segments.size(), 9u);
    EXPECT_EQ(segments.front(), (PlotSegment{{0, kRowPlus}, {1, kRowMinus}}));

    record->SetScrollPosition(99);
    EXPECT_EQ(record->ScrollPosition(), 5);
    record->SetScrollPosition(-3);
    EXPECT_EQ(record->ScrollPosition(), 0);

    // Hidden channels are still recorded: x is a flat line in the middle of [1, 3].
    segments = record->VisibleSegments(1);
    ASSERT_EQ(segments.size(), 9u);
    EXPECT_EQ(segments.front().from.y, 30);
    EXPECT_EQ(segments.front().to.y, 30);
}

TEST_F(ObserverHistory, CursorReadsTheSampleUnderItAndNothingPastTheEnd) {
    observer->OnRunPaused();
    ASSERT_TRUE(record->CursorShown());
    EXPECT_EQ(record->CursorPosition(), 10); // the newest sample
    EXPECT_EQ(record->CursorIndex(), 14);
    EXPECT_EQ(record->TimeText(), "7s");
    EXPECT_EQ(record->ValueText(0), "0.5");

    record->SetScrollPosition(0);
    EXPECT_EQ(record->CursorIndex(), 9);
    EXPECT_EQ(record->TimeText(), "4.5s");
    EXPECT_EQ(record->ValueText(0), "-0.5");
    EXPECT_EQ(record->ValueText(1), "2m");

    record->SetCursorPosition(1);
    EXPECT_EQ(record->TimeText(), "0s");
    record->SetCursorPosition(99);
    EXPECT_EQ(record->CursorPosition(), 10);

    // A wider plot shows everything; a cursor beyond the last sample reads nothing.
    record->SetPlotSize(30, 60);
    EXPECT_FALSE(record->ScrollBarShown());
    record->SetCursorPosition(20);
    EXPECT_EQ(record->CursorIndex(), 19);
    EXPECT_EQ(record->TimeText(), "");
    for (int c = 0; c < MeasureRecord::kChannels; ++c)
        EXPECT_EQ(record->ValueText(c), "") << c;

    // A step while paused moves the cursor to the new sample.
    observer->AdvanceTime(7.5);
    EXPECT_EQ(record->CursorIndex(), 15);
    EXPECT_EQ(record->TimeText(), "7.5s");

    observer->OnRunResumed();
    EXPECT_FALSE(record->CursorShown());
}

TEST_F(ObserverRecord, AFullRecordStopsRecordingUntilTheNextRun) {
    auto observer = MakeObserver(CVector2(2, 1.5));
    EXPECT_TRUE(observer->PrepareScript(context).ok());
    MeasureRecord& record = RecordOf(*observer);
    for (int k = 0; k < MeasureRecord::kCapacity + 4; ++k)
        observer->AdvanceTime(0.1 * k);
    EXPECT_EQ(record.SampleCount(), MeasureRecord::kCapacity);
    EXPECT_DOUBLE_EQ(record.Time(MeasureRecord::kCapacity - 1), 0.1 * 4095);
    EXPECT_EQ(record.TimeText(), "409.5s");
    EXPECT_EQ(record.ScrollPosition(), MeasureRecord::kCapacity - record.PlotWidth());

    observer->ResetRun();
    EXPECT_TRUE(observer->PrepareScript(context).ok());
    observer->AdvanceTime(0.5);
    EXPECT_EQ(record.SampleCount(), 1);
    EXPECT_EQ(record.TimeText(), "0.5s");
}

using ScreenRecord = MeasureFixture;

TEST_F(ScreenRecord, SamplesTheFieldAtEveryPixelAlongTheScreen) {
    auto screen = MakeScreen(CVector2(1, 1), CVector2(2, 1));
    MeasureRecord& record = RecordOf(*screen);
    ASSERT_EQ(record.Kind(), kMeasureScreen);
    ASSERT_EQ(record.SampleCount(), 100);
    EXPECT_FALSE(record.HasSamples());
    EXPECT_TRUE(record.VisibleSegments(0).empty()) << "nothing to draw before a run";

    EXPECT_TRUE(screen->PrepareScript(context).ok());
    screen->AdvanceTime(1.0);
    const struct {
        int i;
        double x;
    } points[] = {{0, 1.0}, {50, 1.5}, {99, 1.99}};
    for (const auto& p : points) {
        SCOPED_TRACE(p.i);
        EXPECT_NEAR(record.Value(1, p.i), p.x, 1e-12);
        EXPECT_DOUBLE_EQ(record.Value(2, p.i), 1.0);
        EXPECT_NEAR(record.Value(0, p.i), FieldAt(p.x), 1e-6);
        EXPECT_DOUBLE_EQ(record.Time(p.i), 1.0);
    }
    EXPECT_EQ(record.TimeText(), "1s");
    // Labels and values appear only with the cursor.
    for (int c = 0; c < MeasureRecord::kChannels; ++c) {
        EXPECT_EQ(record.Label(c), "") << c;
        EXPECT_EQ(record.ValueText(c), "") << c;
    }
    // The field rises along the screen: the curve climbs (rows go down).
    const std::vector<PlotSegment> segments = record.VisibleSegments(0);
    ASSERT_EQ(segments.size(), 99u);
    EXPECT_GT(segments.front().from.y, segments.back().to.y);
}

// A screen is always shown whole: longer than the plot is wide, it is compressed into it
// instead of scrolling, and the cursor still reaches its last point.
TEST_F(ScreenRecord, AScreenLongerThanThePlotIsCompressedIntoItWithoutAScrollBar) {
    auto screen = MakeScreen(CVector2(1, 1), CVector2(2, 1));
    MeasureRecord& record = RecordOf(*screen);
    record.SetPlotSize(147, 81);
    EXPECT_FALSE(record.ScrollBarShown());
    record.SetPlotSize(60, 81);
    EXPECT_FALSE(record.ScrollBarShown());
    EXPECT_EQ(record.ScrollMaximum(), 0);
    EXPECT_DOUBLE_EQ(record.ColumnScale(), 0.6);
    EXPECT_EQ(record.ScreenColumn(record.ScreenLength()), 60);
    EXPECT_TRUE(screen->PrepareScript(context).ok());
    screen->AdvanceTime(1.0);
    // The curve runs over all 100 points.
    const std::vector<PlotSegment> segments = record.VisibleSegments(MeasureRecord::kChannelP);
    ASSERT_FALSE(segments.empty());
    EXPECT_EQ(segments.back().to.x, 99);
    screen->OnRunPaused();
    record.SetCursorPosition(60);
    EXPECT_EQ(record.CursorIndex(), 98);
}

TEST_F(ScreenRecord, CursorStartsAtTheFirstPointAndReadsAnyPoint) {
    auto screen = MakeScreen(CVector2(1, 1), CVector2(2, 1));
    MeasureRecord& record = RecordOf(*screen);
    EXPECT_TRUE(screen->PrepareScript(context).ok());
    screen->AdvanceTime(1.0);
    screen->OnRunPaused();
    EXPECT_EQ(record.CursorPosition(), 1);
    EXPECT_EQ(record.Label(0), "P =");
    EXPECT_EQ(record.Label(1), "x =");
    EXPECT_EQ(record.ValueText(1), "1m");
    EXPECT_EQ(record.ValueText(0), CUnitSystem::FormatNumber(record.Value(0, 0)));
    // The 100 points are stretched over the plot's 147 columns: column 75 shows point 50.
    EXPECT_DOUBLE_EQ(record.ColumnScale(), 1.47);
    record.SetCursorPosition(75);
    EXPECT_EQ(record.CursorIndex(), 50);
    EXPECT_EQ(record.ValueText(1), "1.5m");
    EXPECT_EQ(record.ValueText(2), "1m");

    // A step while paused refreshes the read-outs of the point under the cursor.
    screen->AdvanceTime(1.5);
    EXPECT_EQ(record.ValueText(0), CUnitSystem::FormatNumber(record.Value(0, 50)));
    EXPECT_LT(record.Value(0, 50), 0);
    EXPECT_EQ(record.TimeText(), "1.5s");

    screen->ResetRun();
    EXPECT_FALSE(record.CursorShown());
    for (int c = 0; c < MeasureRecord::kChannels; ++c) {
        EXPECT_EQ(record.Label(c), "") << c;
        EXPECT_EQ(record.ValueText(c), "") << c;
    }
}

TEST_F(ScreenRecord, ARunAtAnotherZoomTakesAnotherNumberOfPoints) {
    auto screen = MakeScreen(CVector2(1, 1), CVector2(2, 1));
    MeasureRecord& record = RecordOf(*screen);
    doc.m_dZoom = 2;
    EXPECT_TRUE(screen->PrepareScript(context).ok());
    EXPECT_EQ(record.SampleCount(), 200);
    EXPECT_NEAR(record.Value(1, 100), 1.5, 1e-12);
}

// A screen of 4096 pixels or more is sampled more coarsely: the record stays within its
// capacity, the points still reach from one end to the other, and every frame is recorded.
struct LongScreenCase {
    double length; // metres at 100 pixels per metre
    int points;
};

class LongScreen : public MeasureFixture, public ::testing::WithParamInterface<LongScreenCase> {};

TEST_P(LongScreen, IsHeldToTheCapacityAndStillSpansItsLength) {
    const LongScreenCase& c = GetParam();
    auto screen = MakeScreen(CVector2(-1, 1), CVector2(-1 + c.length, 1));
    EXPECT_TRUE(screen->PrepareScript(context).ok());
    MeasureRecord& record = RecordOf(*screen);
    ASSERT_EQ(record.SampleCount(), c.points);
    const double spacing = c.length / c.points;
    EXPECT_DOUBLE_EQ(record.Value(1, 0), -1);
    EXPECT_NEAR(record.Value(1, c.points - 1), -1 + c.length - spacing, 1e-9);
    EXPECT_NEAR(record.Value(1, c.points / 2) - record.Value(1, c.points / 2 - 1), spacing, 1e-9);

    screen->AdvanceTime(2.5);
    EXPECT_TRUE(record.HasSamples());
    EXPECT_DOUBLE_EQ(record.Time(c.points - 1), 2.5);
    EXPECT_EQ(record.TimeText(), "2.5s");
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongScreen,
                         ::testing::Values(LongScreenCase{40.95, 4095}, LongScreenCase{40.96, 4096},
                                           LongScreenCase{50.0, 4096},
                                           LongScreenCase{200.0, 4096}));

TEST_F(ScreenRecord, AScreenShorterThanHalfAPixelHasNoPoints) {
    auto screen = MakeScreen(CVector2(1, 1), CVector2(1.004, 1));
    MeasureRecord& record = RecordOf(*screen);
    EXPECT_TRUE(screen->PrepareScript(context).ok());
    screen->AdvanceTime(1);
    EXPECT_EQ(record.SampleCount(), 0);
    EXPECT_FALSE(record.ScrollBarShown());
    screen->OnRunPaused();
    EXPECT_EQ(record.ValueText(0), "");
}

TEST_F(ObserverRecord, ADetachedRecordKeepsItsSamplesAndReadsNothingMore) {
    auto observer = MakeObserver(CVector2(2, 1.5));
    EXPECT_TRUE(observer->PrepareScript(context).ok());
    observer->AdvanceTime(1);
    MeasureRecord record(*observer, &run);
    record.AddSample(1);
    record.Detach();
    observer.reset();
    record.AddSample(2);
    EXPECT_EQ(record.SampleCount(), 1);
    EXPECT_EQ(record.Detector(), nullptr);
}

} // namespace
