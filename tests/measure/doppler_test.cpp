// A solved run with observers moving radially in front of a point source: the frequency of
// the recorded signal is the Doppler-shifted f (1 - v cos(theta) / c), theta being the angle
// between the observer's velocity and the direction in which the wave travels.

#include "model/geometry.h"
#include "objects/waveobserver.h"
#include "objects/wavesphere.h"
#include "runfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

/// The mean frequency of a sampled signal from its zero crossings (linearly interpolated):
/// half the number of half periods between the first and the last crossing over that time.
double ZeroCrossingFrequency(const MeasureRecord& record) {
    std::vector<double> crossings;
    for (int i = 0; i + 1 < record.SampleCount(); ++i) {
        const double a = record.Value(MeasureRecord::kChannelP, i);
        const double b = record.Value(MeasureRecord::kChannelP, i + 1);
        if ((a < 0) != (b < 0)) {
            const double t0 = record.Time(i);
            const double t1 = record.Time(i + 1);
            crossings.push_back(t0 + (t1 - t0) * a / (a - b));
        }
    }
    if (crossings.size() < 3)
        return 0;
    return (static_cast<double>(crossings.size()) - 1) / 2 / (crossings.back() - crossings.front());
}

struct MovingProbe {
    const char* name;
    CVector2 start;
    double velocity; // m/s
    double angle;    // direction of motion, radians
    double cosTheta; // between the motion and the wave's direction of travel
};

class DopplerShift : public SolvedRun {};

TEST_F(DopplerShift, MovingObserversRecordTheShiftedFrequency) {
    constexpr double kFrequency = 1.0; // Hz
    constexpr double kWaveSpeed = 0.5; // m/s: a wave length of 0.5 m
    constexpr double kVelocity = 0.1;  // m/s: a shift of 20 %
    constexpr double kTimeStep = 0.05; // s
    constexpr int kFrames = 300;       // 15 s: 1.5 m of travel, about 15 periods
    const CVector2 source(0.5, 1.5);

    const MovingProbe observers[] = {
        {"Towards", CVector2(3.5, 1.5), kVelocity, kw::kCompatiblePi, -1},
        {"Away", CVector2(1.6, 1.5), kVelocity, 0, 1},
        {"Still", CVector2(2.5, 0.6), 0, 0, 0},
    };

    doc.m_nAccuracy = 1;
    doc.m_dWaveSpeed = kWaveSpeed;
    doc.m_dTimeStep = kTimeStep;

    auto sphere = std::make_unique<CWaveSphere>();
    sphere->m_vPos = source;
    sphere->m_dFrequency = kFrequency;
    sphere->m_strName = "Spherical Wave1";
    doc.GetObjects()->AddTail(std::move(sphere));
    std::vector<CWaveObserver*> detectors;
    for (const MovingProbe& o : observers) {
        auto observer = std::make_unique<CWaveObserver>();
        observer->m_vPos = o.start;
        observer->m_dVelocity = o.velocity;
        observer->m_dAngle = o.angle;
        observer->NormalizeAngle();
        observer->m_strName = o.name;
        detectors.push_back(
            static_cast<CWaveObserver*>(doc.GetObjects()->AddTail(std::move(observer))));
    }
    Start({"Towards", "Away", "Still"});
    Advance(kFrames);

    for (std::size_t k = 0; k < std::size(observers); ++k) {
        const MovingProbe& o = observers[k];
        SCOPED_TRACE(o.name);
        const auto* record = dynamic_cast<const MeasureRecord*>(detectors[k]->m_pMeasureWnd.get());
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(record->SampleCount(), kFrames);
        // The record holds the observer's path and the field there.
        const int last = kFrames - 1;
        const CVector2 end =
            o.start + CVector2(o.velocity * kFrames * kTimeStep, 0).Rotate(o.angle);
        EXPECT_NEAR(record->Value(MeasureRecord::kChannelX, last), end.x, 1e-9);
        EXPECT_NEAR(record->Value(MeasureRecord::kChannelY, last), end.y, 1e-9);
        EXPECT_DOUBLE_EQ(record->Value(MeasureRecord::kChannelP, last),
                         run.Experiment()->ValueAt(end.x, end.y, &view, kFrames * kTimeStep));

        const double expected = kFrequency * (1 - o.velocity * o.cosTheta / kWaveSpeed);
        const double measured = ZeroCrossingFrequency(*record);
        EXPECT_NEAR(measured, expected, 0.03 * expected)
            << "measured " << measured << " Hz, expected " << expected << " Hz";
        if (o.velocity > 0) {
            EXPECT_GT(std::abs(measured - kFrequency), 0.03 * kFrequency)
                << "the unshifted frequency must fail the check";
        }
    }

    run.End();
    started = false;
    view.m_runState = kEditing;
    // After the run every observer stands where it started.
    for (std::size_t k = 0; k < std::size(observers); ++k)
        EXPECT_EQ(detectors[k]->m_vPos, observers[k].start) << observers[k].name;
}

} // namespace
