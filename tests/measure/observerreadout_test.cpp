// The observer panel's read-outs on solved runs of the doppler example: the measured frequency
// of an observer at rest is the source's, and a moving observer's is f (1 - v cos(theta) / c)
// for motion towards, away from and across the source; amplitude and phase follow the field.

#include "measure/signalanalysis.h"
#include "objects/waveobserver.h"
#include "objects/wavesphere.h"
#include "runfixture.h"

#include <cmath>
#include <numbers>

namespace {

class ObserverReadOut : public SolvedRun {};

// The example's source: 1.5 Hz at (0.8, 1.5) with c = 0.5 m/s; time step 0.1 s.
constexpr double kSourceFrequency = 1.5;
constexpr double kWaveSpeed = 0.5;
const CVector2 kSource(0.8, 1.5);

TEST_F(ObserverReadOut, AnObserverAtRestMeasuresTheSourceFrequency) {
    LoadExample("doppler.wve");
    Start({"Observer2"});
    Advance(80);
    const MeasureRecord& record = RecordOf("Observer2");
    const SignalEstimate& e = record.Estimate();
    ASSERT_TRUE(e.valid);
    EXPECT_NEAR(e.frequency, kSourceFrequency, 0.001 * kSourceFrequency);
    // The amplitude is what the record's samples swing through.
    double peak = 0;
    for (int i = e.first; i <= e.last; ++i)
        peak = std::max(peak, std::abs(record.Value(MeasureRecord::kChannelP, i)));
    EXPECT_GT(e.amplitude, 0.9 * peak);
    EXPECT_LT(e.amplitude, 1.15 * peak);
    // The fitted sine reproduces the newest sample.
    const double t = record.Time(e.last);
    EXPECT_NEAR(e.offset + e.amplitude * std::cos(2 * std::numbers::pi * e.frequency * t + e.phase),
                record.Value(MeasureRecord::kChannelP, e.last), 0.05 * e.amplitude);
    // At rest: no Doppler lines, the frequency and phase read-outs name the source.
    EXPECT_FALSE(record.Moving());
    EXPECT_TRUE(record.DopplerTexts().empty());
    ASSERT_EQ(record.ExpectedFrequencies().size(), 1u);
    EXPECT_DOUBLE_EQ(record.ExpectedFrequencies()[0].frequency, kSourceFrequency);
    EXPECT_EQ(record.FrequencyText().rfind("f = 1.5", 0), 0u) << record.FrequencyText();
    EXPECT_NE(record.PhaseText().find("Spherical Wave1"), std::string::npos);
}

TEST_F(ObserverReadOut, ATimeStepTooLongForTheFrequencyShowsNoFalseFrequency) {
    // 0.5 s frames see a 1.5 Hz wave at a false 0.5 Hz.
    LoadExample("doppler.wve");
    doc.m_dTimeStep = 0.5;
    Start({"Observer2"});
    Advance(40);
    const MeasureRecord& record = RecordOf("Observer2");
    EXPECT_FALSE(record.Estimate().valid);
    EXPECT_EQ(record.FrequencyText(), kTimeStepTooLong);
    EXPECT_EQ(record.AmplitudeText(), "");
    // The samples themselves would have given the false frequency.
    std::vector<double> t, v;
    for (int i = 0; i < record.SampleCount(); ++i) {
        t.push_back(record.Time(i));
        v.push_back(record.Value(MeasureRecord::kChannelP, i));
    }
    const SignalEstimate aliased = AnalyseSignal(t, v);
    ASSERT_TRUE(aliased.valid);
    EXPECT_NEAR(aliased.frequency, 0.5, 0.01);
}

TEST_F(ObserverReadOut, ThePhaseIsTheLagOfTheTravelledDistance) {
    // Two observers at rest a quarter of a wave length apart on one ray from the source: the
    // farther one lags by 90 degrees more.
    LoadExample("doppler.wve");
    auto* near = dynamic_cast<CWaveObserver*>(Named("Observer1"));
    auto* far = dynamic_cast<CWaveObserver*>(Named("Observer2"));
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    const double wavelength = kWaveSpeed / kSourceFrequency;
    near->m_vPos = kSource + CVector2(1.6, 0);
    near->m_dVelocity = 0;
    far->m_vPos = kSource + CVector2(1.6 + wavelength / 4, 0);
    Start({"Observer1", "Observer2"});
    Advance(60);
    const MeasureRecord& a = RecordOf("Observer1");
    const MeasureRecord& b = RecordOf("Observer2");
    ASSERT_TRUE(a.Estimate().valid);
    ASSERT_TRUE(b.Estimate().valid);
    const double difference = WrapPhase(b.RelativePhase() - a.RelativePhase());
    EXPECT_NEAR(difference, -std::numbers::pi / 2, 0.15);
}

// The example as shipped: Observer1 passes the source at t = 13 s and leaves the Workbench at
// t = 17 s. Receding, its read-out is f (1 - v cos(theta) / c) where it was in the middle of the
// time measured, which is short (the numerical field's own ripple, some 0.4 %, is what is left);
// the expected value it shows is too. Once it has left, the read-outs say so and show no number.
TEST_F(ObserverReadOut, TheDopplerExampleReadsTheRecedingShiftAndGoesBlankOffTheWorkbench) {
    LoadExample("doppler.wve");
    Start({"Observer1"});
    const auto expectedAt = [&](const MeasureRecord& record, int sample) {
        const CVector2 at(record.Value(MeasureRecord::kChannelX, sample),
                          record.Value(MeasureRecord::kChannelY, sample));
        const double cosTheta = CVector2::Dot(CVector2(-1, 0), (at - kSource).Normalized());
        return kSourceFrequency * (1 - 0.2 * cosTheta / kWaveSpeed);
    };
    Advance(60); // approaching, 6 s
    {
        const MeasureRecord& record = RecordOf("Observer1");
        const SignalEstimate& e = record.Estimate();
        ASSERT_TRUE(e.valid);
        const double expected = expectedAt(record, (e.first + e.last) / 2);
        EXPECT_NEAR(e.frequency, expected, 0.005 * expected) << "approaching";
    }
    for (int frame = 61; frame <= 168; ++frame) {
        doc.GetObjects()->AdvanceTimeAll(frame * doc.m_dTimeStep);
        const MeasureRecord& record = RecordOf("Observer1");
        const SignalEstimate& e = record.Estimate();
        // Receding, two seconds after the pass on (closer to it, the shift changes too fast
        // along the path for a one-second measurement to stand for one moment).
        if (frame < 155)
            continue;
        SCOPED_TRACE(frame);
        ASSERT_TRUE(e.valid);
        EXPECT_LE(record.Time(e.last) - record.Time(e.first), kPhaseWindow + 1e-9);
        const double expected = expectedAt(record, (e.first + e.last) / 2);
        ASSERT_EQ(record.ExpectedFrequencies().size(), 1u);
        const double reported = record.ExpectedFrequencies()[0].frequency;
        EXPECT_LT(expected, kSourceFrequency) << "receding";
        EXPECT_NEAR(e.frequency, expected, 0.005 * expected);
        EXPECT_NEAR(reported, expected, 0.005 * expected);
        EXPECT_NE(record.FrequencyText().find("over the last 1 s"), std::string::npos)
            << record.FrequencyText();
    }
    // Off the Workbench (x < 0 after 17 s): no field, no numbers.
    for (int frame = 169; frame <= 175; ++frame)
        doc.GetObjects()->AdvanceTimeAll(frame * doc.m_dTimeStep);
    const MeasureRecord& record = RecordOf("Observer1");
    EXPECT_LT(record.Value(MeasureRecord::kChannelX, record.SampleCount() - 1), 0);
    EXPECT_EQ(record.FrequencyText(), kOffWorkbench);
    EXPECT_EQ(record.AmplitudeText(), "");
    EXPECT_EQ(record.PhaseText(), "");
    EXPECT_TRUE(record.DopplerTexts().empty());
    EXPECT_EQ(record.ValueText(MeasureRecord::kChannelP), kOffWorkbench);
}

struct Motion {
    const char* name;
    CVector2 start;
    double angle; // direction of motion
};

class MovingObserver : public SolvedRun, public ::testing::WithParamInterface<Motion> {};

TEST_P(MovingObserver, MeasuresTheDopplerShiftedFrequency) {
    constexpr double kVelocity = 0.2;
    const Motion& motion = GetParam();
    {
        LoadExample("doppler.wve");
        auto* observer = dynamic_cast<CWaveObserver*>(Named("Observer1"));
        ASSERT_NE(observer, nullptr);
        observer->m_vPos = motion.start;
        observer->m_dVelocity = kVelocity;
        observer->m_dAngle = motion.angle;
        Start({"Observer1"});
        Advance(60);
        const MeasureRecord& record = RecordOf("Observer1");
        const SignalEstimate& e = record.Estimate();
        ASSERT_TRUE(e.valid);
        // Theory at the middle of the analysed window.
        const int middle = (e.first + e.last) / 2;
        const CVector2 at(record.Value(MeasureRecord::kChannelX, middle),
                          record.Value(MeasureRecord::kChannelY, middle));
        const CVector2 velocity = CVector2(kVelocity, 0).Rotate(motion.angle);
        const double cosTheta = CVector2::Dot(velocity.Normalized(), (at - kSource).Normalized());
        const double expected = kSourceFrequency * (1 - kVelocity * cosTheta / kWaveSpeed);
        EXPECT_NEAR(e.frequency, expected, 0.01 * expected)
            << "measured " << e.frequency << " Hz, expected " << expected << " Hz";
        ASSERT_EQ(record.ExpectedFrequencies().size(), 1u);
        // The expected value is taken along the path over the time measured, which is short:
        // the value in its middle within a few hundredths of a per cent.
        EXPECT_NEAR(record.ExpectedFrequencies()[0].frequency, expected, 1e-4 * expected);
        EXPECT_TRUE(record.Moving());
        ASSERT_EQ(record.DopplerTexts().size(), 1u);
        EXPECT_NE(record.DopplerTexts()[0].find("expected"), std::string::npos);
        if (std::abs(cosTheta) > 0.5) {
            EXPECT_GT(std::abs(e.frequency - kSourceFrequency), 0.1 * kSourceFrequency);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DopplerExample, MovingObserver,
                         ::testing::Values(Motion{"Towards", CVector2(3.4, 1.8), std::numbers::pi},
                                           Motion{"Away", CVector2(1.8, 1.6), 0},
                                           Motion{"Across", CVector2(2.8, 0.5),
                                                  std::numbers::pi / 2}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
