// The theory of a screen behind a slit: the geometry found among the objects, the far-field
// intensity law and its orders at any angle of incidence, the near-field law for a screen too
// close for the far field, the maxima of a sampled curve, and a solved double slit whose
// measured first-order maxima lie where the theory puts them.

#include "huygens_oracle.h"
#include "measure/measurecsv.h"
#include "measure/screentheory.h"
#include "objects/waveplane.h"
#include "objects/wavescreen.h"
#include "objects/waveslit.h"
#include "objects/wavesphere.h"
#include "runfixture.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <sstream>

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;

/// A plane wave at x = 0.4 heading +x (turned by `incidence` radians), a vertical slit of n
/// openings of width a and centre spacing d at x = 1.2, and a vertical screen at x = 1.2 + L,
/// all centred on y = 2.5; f = 2 Hz and c = 0.5 m/s make lambda = 0.25 m. The plane wave is
/// 2 m wide and the barrier 4.8 m long, so that no wave passes around the barrier's ends.
void BuildSlitScene(CWaveDoc& doc, int n, double a, double d, double distance,
                    double incidence = 0) {
    doc.m_sizeWorkbench = CSize(150 + static_cast<int>(100 * (1.2 + distance)), 500);
    doc.m_dWaveSpeed = 0.5;
    doc.m_dTimeStep = 0.05;
    doc.m_nAccuracy = 2;
    auto plane = std::make_unique<CWavePlane>();
    plane->m_vPos = CVector2(0.4, 2.5);
    plane->SetAngleLength(incidence, 2.0);
    plane->m_dFrequency = 2.0;
    plane->m_strName = "Plane Wave1";
    doc.GetObjects()->AddTail(std::move(plane));
    auto slit = std::make_unique<CWaveSlit>();
    ASSERT_TRUE(slit->SetGeometry(CVector2(1.2, 2.5), 4.8, n, a, n > 1 ? d - a : 0, kHalfPi));
    slit->m_strName = "Slit1";
    doc.GetObjects()->AddTail(std::move(slit));
    auto screen = std::make_unique<CWaveScreen>();
    ASSERT_TRUE(screen->SetGeometry(CVector2(1.2 + distance, 2.5), 4.6, kHalfPi));
    screen->m_strName = "Screen1";
    doc.GetObjects()->AddTail(std::move(screen));
}

void ClearObjects(CWaveDoc& doc) {
    while (!doc.GetObjects()->IsEmpty())
        doc.GetObjects()->Remove(doc.GetObjects()->GetAt(0));
}

class ScreenTheoryScene : public SolvedRun {
protected:
    const CWaveScreen& Screen() const { return *dynamic_cast<CWaveScreen*>(Named("Screen1")); }
    TheoryResult Theory() const { return ScreenTheory(*doc.GetObjects(), Screen(), 0.5); }
};

TEST_F(ScreenTheoryScene, FindsTheSlitGeometryInFrontOfTheScreen) {
    BuildSlitScene(doc, 2, 0.1, 0.5, 3.0);
    const TheoryResult result = Theory();
    ASSERT_TRUE(result.ok) << result.message;
    const SlitTheory& t = result.theory;
    EXPECT_EQ(t.slits, 2);
    EXPECT_NEAR(t.width, 0.1, 1e-12);
    EXPECT_NEAR(t.spacing, 0.5, 1e-12);
    EXPECT_NEAR(t.wavelength, 0.25, 1e-12);
    EXPECT_NEAR(t.distance, 3.0, 1e-9);
    EXPECT_NEAR(t.sinIncidence, 0, 1e-9);
    EXPECT_NEAR(t.fresnel, 0.6 * 0.6 / (0.25 * 3.0), 1e-9);
    EXPECT_NEAR(t.normal.x, 1, 1e-12);

    // Orders at d sin(theta) = m lambda: sin = 0, +-0.5 reach the screen at 2.5 +- 3 tan 30deg.
    const std::vector<OrderMark> orders = TheoryOrders(t);
    ASSERT_EQ(orders.size(), 3u);
    const double offset = 3.0 * std::tan(std::numbers::pi / 6);
    // The screen's end 1 is its top end (y = 4.8): position s runs downwards.
    EXPECT_EQ(orders[1].order, 0);
    EXPECT_NEAR(orders[1].position, 2.3, 1e-9);
    EXPECT_NEAR(orders[0].position, 2.3 - offset, 1e-9);
    EXPECT_NEAR(orders[2].position, 2.3 + offset, 1e-9);
    EXPECT_NEAR(std::abs(orders[0].sinAngle), 0.5, 1e-12);
}

TEST_F(ScreenTheoryScene, TheIntensityLawHasItsMaximaAndZerosAtAnyIncidence) {
    for (const double incidence : {0.0, 0.2, -0.35}) {
        SCOPED_TRACE(incidence);
        ClearObjects(doc);
        BuildSlitScene(doc, 3, 0.08, 0.35, 3.0, incidence);
        const TheoryResult result = Theory();
        ASSERT_TRUE(result.ok) << result.message;
        const SlitTheory& t = result.theory;
        EXPECT_NEAR(t.sinIncidence, std::sin(incidence), 1e-9) << "a turned plane wave";
        for (const OrderMark& mark : TheoryOrders(t)) {
            SCOPED_TRACE(mark.order);
            const CVector2 p = t.ScreenPoint(mark.position);
            EXPECT_NEAR(t.SinAngleAt(p), mark.sinAngle, 1e-9);
            // A principal maximum: the array factor is 1, the opening's envelope below it.
            const double u = mark.sinAngle - t.sinIncidence;
            const double beta = std::numbers::pi * t.width * u / t.wavelength;
            const double envelope = beta == 0 ? 1 : std::pow(std::sin(beta) / beta, 2);
            EXPECT_NEAR(t.IntensityAt(p), envelope * t.distance / (p - t.centre).Length(), 1e-9);
        }
        // Three openings: zeros where n d u = lambda.
        double s = 0;
        ASSERT_TRUE(t.ScreenPosition(t.sinIncidence + t.wavelength / (3 * t.spacing), s));
        EXPECT_NEAR(t.IntensityAt(t.ScreenPoint(s)), 0, 1e-12);
    }
}

TEST_F(ScreenTheoryScene, ASingleSlitMarksItsMinima) {
    BuildSlitScene(doc, 1, 0.5, 0, 3.0);
    const TheoryResult result = Theory();
    ASSERT_TRUE(result.ok) << result.message;
    const std::vector<OrderMark> marks = TheoryOrders(result.theory);
    ASSERT_EQ(marks.size(), 3u) << "m = 0 and the minima at sin = +-0.5";
    int minima = 0;
    for (const OrderMark& mark : marks) {
        minima += mark.minimum ? 1 : 0;
        if (mark.minimum) {
            EXPECT_NEAR(result.theory.IntensityAt(result.theory.ScreenPoint(mark.position)), 0,
                        1e-12);
        }
    }
    EXPECT_EQ(minima, 2);
}

TEST_F(ScreenTheoryScene, ATooCloseScreenGetsTheNearFieldLawAndSaysWhy) {
    BuildSlitScene(doc, 2, 0.1, 0.5, 0.3);
    TheoryResult result = Theory();
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_NEAR(result.theory.fresnel, 0.36 / (0.25 * 0.3), 1e-9);
    EXPECT_EQ(result.theory.law, TheoryLaw::NearField);
    EXPECT_EQ(result.lawText,
              "Near field (Huygens\u2013Fresnel sum over the openings at the screen's distance): "
              "the Fresnel number a\u00b2/(\u03bbL) is 4.80, above 1, too close for the far-field "
              "law.");
    // Far enough, the far-field law, and the text says so.
    ClearObjects(doc);
    BuildSlitScene(doc, 2, 0.1, 0.5, 3.0);
    const TheoryResult far = Theory();
    ASSERT_TRUE(far.ok);
    EXPECT_EQ(far.theory.law, TheoryLaw::FarField);
    EXPECT_EQ(far.lawText,
              "Far field (Fraunhofer): the Fresnel number a\u00b2/(\u03bbL) is 0.48, at most 1.");

    // The panel names the geometry as the law uses it and the law, before the orders.
    ClearObjects(doc);
    BuildSlitScene(doc, 2, 0.1, 0.5, 0.3);
    doc.SetView(&view);
    CWaveObj* screen = Named("Screen1");
    screen->OpenMeasureWindow();
    auto& record = const_cast<MeasureRecord&>(RecordOf("Screen1"));
    record.SetTheoryShown(true);
    ASSERT_GE(record.TheoryTexts().size(), 3u);
    EXPECT_EQ(record.TheoryTexts()[0],
              "2 openings, a = 0.1 m, d = 0.5 m (centre to centre), \u03bb = 0.25 m, L = 0.3 m");
    EXPECT_EQ(record.TheoryTexts()[1], result.lawText);
    EXPECT_FALSE(record.Orders().empty());
    // Nothing measured yet: no curve to scale.
    EXPECT_TRUE(record.TheoryCurve().empty());
}

TEST_F(ScreenTheoryScene, IsRefusedForOtherExperiments) {
    struct Case {
        const char* name;
        void (*change)(CWaveDoc&);
        const char* message;
    } cases[] = {
        {"a point source added",
         [](CWaveDoc& d) {
             auto sphere = std::make_unique<CWaveSphere>();
             sphere->m_vPos = CVector2(0.2, 0.2);
             d.GetObjects()->AddTail(std::move(sphere));
         },
         "The theory needs one plane wave as the only source."},
        {"a second slit",
         [](CWaveDoc& d) {
             auto slit = std::make_unique<CWaveSlit>();
             slit->SetGeometry(CVector2(2.5, 2.5), 1, 1, 0.1, 0, kHalfPi);
             d.GetObjects()->AddTail(std::move(slit));
         },
         "The theory needs one slit and no other obstacle."},
        {"the wave turned back",
         [](CWaveDoc& d) {
             for (const auto& obj : d.GetObjects()->Objects())
                 if (auto* plane = dynamic_cast<CWavePlane*>(obj.get()))
                     plane->SetAngleLength(std::numbers::pi, 4.6);
         },
         "The plane wave must come to the slit from the side away from the screen."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearObjects(doc);
        BuildSlitScene(doc, 2, 0.1, 0.5, 3.0);
        c.change(doc);
        const TheoryResult result = Theory();
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.message);
    }
}

TEST(FindMaxima, RefinesPeaksAndSkipsSmallOnesAndTheEnds) {
    std::vector<double> s;
    std::vector<double> v;
    for (int i = 0; i <= 200; ++i) {
        const double x = i * 0.01;
        s.push_back(x);
        // Peaks of 1 at 0.503 and 0.5 at 1.4567, a bump of 0.01 at 1.8, rising at the end.
        v.push_back(std::exp(-std::pow((x - 0.503) / 0.1, 2)) +
                    0.5 * std::exp(-std::pow((x - 1.4567) / 0.1, 2)) +
                    0.01 * std::exp(-std::pow((x - 1.8) / 0.03, 2)) + (x > 1.95 ? x - 1.95 : 0));
    }
    const std::vector<CurveMaximum> maxima = FindMaxima(s, v);
    ASSERT_EQ(maxima.size(), 2u);
    EXPECT_NEAR(maxima[0].position, 0.503, 5e-4);
    EXPECT_NEAR(maxima[0].value, 1, 1e-3);
    EXPECT_NEAR(maxima[1].position, 1.4567, 5e-4);
    EXPECT_EQ(NearestMaximum(maxima, 1.3, 0.2), &maxima[1]);
    EXPECT_EQ(NearestMaximum(maxima, 1.0, 0.2), nullptr);
}

// The first orders measured on the screen lie where the Huygens-Fresnel sum of the openings puts
// the maxima at the screen's distance, and near the far-field orders the overlay marks: at 3 m
// the far-field law still puts them about 5 % too far out (the intensity falls off across the
// screen and pulls each fringe's peak inwards).
TEST_F(ScreenTheoryScene, ASolvedDoubleSlitShowsItsFirstOrdersWhereTheTheoryPutsThem) {
    // d = 0.5 m, lambda = 0.25 m, screen 3 m behind the slit, plane wave head-on.
    BuildSlitScene(doc, 2, 0.1, 0.5, 3.0);
    Start({"Screen1"});
    Advance(1);
    auto& record = const_cast<MeasureRecord&>(RecordOf("Screen1"));
    record.SetTheoryShown(true);
    ASSERT_TRUE(record.Theory().ok) << record.Theory().message;
    ASSERT_GT(record.IntensityMax(), 0);

    const std::vector<OrderMark>& orders = record.Orders();
    ASSERT_EQ(orders.size(), 3u);
    for (const OrderMark& mark : orders) {
        SCOPED_TRACE(mark.order);
        // Distances from the central order, measured against predicted.
        const double predicted = mark.position - orders[1].position;
        const CurveMaximum* found = NearestMaximum(record.MeasuredMaxima(), mark.position, 0.5);
        ASSERT_NE(found, nullptr);
        const double measured = found->position - orders[1].position;
        if (mark.order == 0) {
            EXPECT_NEAR(measured, 0, 0.05);
            continue;
        }
        EXPECT_NEAR(measured, predicted, 0.07 * std::abs(predicted))
            << "measured " << measured << " m, far-field order at " << predicted << " m";
        // The maximum of the finite-distance sum near the order, sampled every millimetre.
        const SlitTheory& t = record.Theory().theory;
        double best = mark.position, bestValue = -1;
        for (double s = mark.position - 0.4; s <= mark.position + 0.4; s += 0.001) {
            const double v = HuygensIntensity(t, t.ScreenPoint(s));
            if (v > bestValue) {
                bestValue = v;
                best = s;
            }
        }
        const double huygens = best - orders[1].position;
        EXPECT_NEAR(measured, huygens, 0.03 * std::abs(huygens))
            << "measured " << measured << " m, Huygens-Fresnel maximum at " << huygens << " m";
    }
    // The overlay is scaled to the measured maximum and the read-out lists each order.
    double largest = 0;
    for (double v : record.TheoryCurve())
        largest = std::max(largest, v);
    EXPECT_NEAR(largest, record.IntensityMax(), 1e-9 * largest);
    ASSERT_EQ(record.TheoryTexts().size(), 5u);
    EXPECT_NE(record.TheoryTexts()[2].find("measured"), std::string::npos)
        << record.TheoryTexts()[2];
}

TEST_F(ScreenTheoryScene, TheCsvHoldsTheIntensityAndTheTheoryThatArePlotted) {
    BuildSlitScene(doc, 2, 0.1, 0.5, 3.0);
    Start({"Screen1"});
    Advance(1);
    auto& record = const_cast<MeasureRecord&>(RecordOf("Screen1"));
    record.SetTheoryShown(true);
    ASSERT_FALSE(record.TheoryCurve().empty());
    const std::string csv = MeasureCsv(record);
    std::istringstream lines(csv);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "s (m),P,x (m),y (m),intensity (P^2),far-field theory (P^2)");
    for (int i = 0; std::getline(lines, line); ++i) {
        SCOPED_TRACE(i);
        std::vector<double> numbers;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, ',');)
            numbers.push_back(std::stod(field));
        ASSERT_EQ(numbers.size(), 6u);
        EXPECT_EQ(numbers[4], record.Intensity(i));
        EXPECT_EQ(numbers[5], record.TheoryCurve()[static_cast<std::size_t>(i)]);
    }
}

TEST_F(ScreenTheoryScene, ScreenIntensityIsTheTimeAverageOfTheSquare) {
    BuildSlitScene(doc, 2, 0.1, 0.5, 3.0);
    Start({"Screen1"});
    Advance(1);
    const MeasureRecord& record = RecordOf("Screen1");
    const CWaveExperiment* experiment = run.Experiment();
    // 40 instants over one 0.5 s period.
    for (int i : {10, 120, 230, 400}) {
        SCOPED_TRACE(i);
        const double x = record.Value(MeasureRecord::kChannelX, i);
        const double y = record.Value(MeasureRecord::kChannelY, i);
        double sum = 0;
        for (int k = 0; k < 40; ++k) {
            const double v = experiment->ValueAt(x, y, &view, 0.3 + k * 0.5 / 40);
            sum += v * v;
        }
        EXPECT_NEAR(record.Intensity(i), sum / 40, 1e-9 + 1e-6 * sum / 40);
    }
}

} // namespace
