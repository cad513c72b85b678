// Field construction against what the machine can do: an experiment whose mesh would not fit
// is refused before meshing with a message that names the object to change; a failure on a
// worker thread (a failed allocation above all) ends the construction with a message; and the
// accuracy level reaches the solver beside the script, so each level has its own mesh density
// at every world scale.

#include "fem/solver.h"
#include "field/construct.h"
#include "field/experiment.h"
#include "field/runservices.h"
#include "field/waverun.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "objects/registry.h"
#include "objects/wavecircle.h"
#include "objects/wavepolygon.h"
#include "objects/wavesphere.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <new>
#include <regex>
#include <stdexcept>
#include <string>

namespace {

// A document with one spherical source (and, when asked, a glass disc) on a Workbench of
// 400 x 300 pixels at the given world scale.
class ConstructLimitsTest : public ::testing::Test {
public:
    void SetUp() override {
        view.SetDocument(&doc);
        view.m_pMessages = &messages;
        doc.SetView(&view);
    }
    void TearDown() override { SetConstructHookForTesting({}); }

    /// The Workbench's corner in metres at the document's world scale.
    CVector2 Extent() const {
        const double pixelsPerMetre = doc.m_dWorldScale * 5000;
        return {400 / pixelsPerMetre, 300 / pixelsPerMetre};
    }
    template <class T> T* Add(std::unique_ptr<T> obj) {
        T* raw = obj.get();
        doc.GetObjects()->AddTail(std::move(obj));
        doc.GetObjects()->SetView(&view);
        return raw;
    }
    CWaveSphere* AddSphere(CVector2 pos, double frequency) {
        auto sphere = std::make_unique<CWaveSphere>();
        sphere->m_strName = "Sphere1";
        sphere->m_vPos = pos;
        sphere->m_dFrequency = frequency;
        return Add(std::move(sphere));
    }
    CWaveCircle* AddDisc(CVector2 centre, double radius, double refraction) {
        auto disc = std::make_unique<CWaveCircle>();
        disc->m_strName = "Circle1";
        disc->m_vPos = centre;
        disc->m_dRadius = radius;
        disc->m_dRefraction = refraction;
        return Add(std::move(disc));
    }
    bool Start() {
        const CVector2 extent = Extent();
        const kw::Result<void> started = run.Start({400, 300, {0, 0}, extent}, services);
        if (!started.ok())
            for (const std::string& message : started.failure().messages())
                messages.ShowMessage(message);
        return started.ok();
    }

    CollectingMessageSink messages;
    CWaveDoc doc{WaveObjectFactory()};
    WaveRun run{doc};
    CViewCore view;
    HeadlessRunServices services{&doc.GetRunFolder()};
};

struct HostileCase {
    const char* what;
    std::function<void(ConstructLimitsTest&)> setUp;
    const char* message; ///< a regular expression the one message must match
};

TEST_F(ConstructLimitsTest, HostileRunsEndWithAMessageAndNoExperiment) {
    const HostileCase cases[] = {
        {"a disc of refraction index 1000",
         [](ConstructLimitsTest& t) {
             t.AddSphere({1, 1.5}, 1);
             t.AddDisc({2.5, 1.5}, 0.5, 1000);
         },
         "'Circle1' \\(refraction index 1000\\) makes the field need about [0-9.]+ million "
         "unknowns \\(about [0-9.]+ "
         "[GM]B\\); lower its refraction index, the frequency or the accuracy"},
        {"a rectangle of refraction index 1000 (its edges written forth and back)",
         [](ConstructLimitsTest& t) {
             t.AddSphere({1, 1.5}, 1);
             auto rect = std::make_unique<CWavePolygon>();
             rect->m_pView = &t.view;
             ASSERT_TRUE(rect->CreateRect(&t.view, t.view.WorldToDevice(CVector2(2.2, 1.0)),
                                          t.view.WorldToDevice(CVector2(3.2, 2.0))));
             rect->m_strName = "Rect1";
             rect->m_dRefraction = 1000;
             t.Add(std::move(rect));
         },
         "'Rect1' \\(refraction index 1000\\) makes the field need about [0-9.]+ million "
         "unknowns \\(about [0-9.]+ [GM]B\\); lower its refraction index, the frequency or the "
         "accuracy"},
        {"a failed allocation on the worker",
         [](ConstructLimitsTest& t) {
             t.AddSphere({2, 1.5}, 1);
             SetConstructHookForTesting([](int) { throw std::bad_alloc(); });
         },
         "The field of 'Sphere1' can't be computed!\nout of memory"},
        {"another failure on the worker",
         [](ConstructLimitsTest& t) {
             t.AddSphere({2, 1.5}, 1);
             SetConstructHookForTesting([](int) { throw std::runtime_error("disk on fire"); });
         },
         "The field of 'Sphere1' can't be computed!\ndisk on fire"},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        doc.GetObjects()->SetSelectedAll(true);
        doc.GetObjects()->DeleteSelected();
        messages.messages.clear();
        SetConstructHookForTesting({});
        c.setUp(*this);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(Start());
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 20) << "refused before anything large was made";
        EXPECT_EQ(run.Experiment(), nullptr);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_TRUE(std::regex_match(messages.messages[0], std::regex(c.message)))
            << messages.messages[0];
    }
}

TEST_F(ConstructLimitsTest, WhatTheMachineCanDoIsAccepted) {
    // A modest disc passes the estimate and is solved.
    AddSphere({1, 1.5}, 1);
    AddDisc({2.5, 1.5}, 0.5, 1.5);
    doc.m_nAccuracy = 1;
    EXPECT_TRUE(Start()) << (messages.messages.empty() ? "" : messages.messages[0]);
    EXPECT_NE(run.Experiment(), nullptr);
}

TEST_F(ConstructLimitsTest, TheEstimateMatchesTheMeshWithinAFewPerCent) {
    // Under a limit of one byte every solve is refused with its estimate; without one the
    // mesh is made: the two counts agree.
    AddSphere({1, 1.5}, 1);
    AddDisc({2.5, 1.5}, 0.6, 3);
    auto exp = MakeRunExperiment(doc, {400, 300, {0, 0}, Extent()});
    const kw::Result<ConstructPlan> plan = PrepareConstruct(*doc.GetObjects(), *exp, services);
    ASSERT_TRUE(plan);
    fem::SolverOptions options = ConstructSolverOptions(*plan, *exp, 1);
    options.memoryLimit = 1;
    const fem::SolverResult refused = fem::RunScript(plan->jobs[0].script, options);
    ASSERT_TRUE(refused.tooLarge);
    EXPECT_EQ(SizeRefusalMessage(plan->jobs[0], 2e6, 3e9, refused.tooLarge->curve),
              "'Circle1' (refraction index 3) makes the field need about 2.0 million unknowns "
              "(about 3.0 GB); lower its refraction index, the frequency or the accuracy");
    options.memoryLimit = 0;
    // Stop at the factorisation: the mesh is what is compared.
    options.progress = [](int, int stage) { return stage == 0; };
    const fem::SolverResult meshed = fem::RunScript(plan->jobs[0].script, options);
    ASSERT_GT(meshed.unknownCount, 0) << meshed.status.error();
    EXPECT_NEAR(refused.tooLarge->unknowns / meshed.unknownCount, 1.0, 0.1);
}

TEST_F(ConstructLimitsTest, WithoutADenseBodyTheSourceIsNamed) {
    AddSphere({2, 1.5}, 1);
    AddDisc({3.5, 1.5}, 0.2, 1); // a body, but no denser than the space around it
    auto exp = MakeRunExperiment(doc, {400, 300, {0, 0}, Extent()});
    const kw::Result<ConstructPlan> plan = PrepareConstruct(*doc.GetObjects(), *exp, services);
    ASSERT_TRUE(plan);
    fem::SolverOptions options = ConstructSolverOptions(*plan, *exp, 1);
    options.memoryLimit = 1;
    const fem::SolverResult refused = fem::RunScript(plan->jobs[0].script, options);
    ASSERT_TRUE(refused.tooLarge);
    EXPECT_EQ(refused.tooLarge->curve, -1);
    EXPECT_EQ(SizeRefusalMessage(plan->jobs[0], 40e6, 60e9, refused.tooLarge->curve),
              "'Sphere1' makes the field need about 40 million unknowns (about 60 GB); lower "
              "its frequency, the Workbench size or the accuracy");
}

TEST_F(ConstructLimitsTest, EachAccuracyLevelHasItsOwnMeshDensityAtEveryWorldScale) {
    for (const double worldScale : {0.005, 0.02, 0.1, 1.0}) {
        SCOPED_TRACE(worldScale);
        doc.GetObjects()->SetSelectedAll(true);
        doc.GetObjects()->DeleteSelected();
        doc.m_dWorldScale = worldScale;
        const CVector2 extent = Extent();
        // Eight wavelengths across the Workbench where the sources' range of wavelengths
        // (0.2 to 10 m) allows it, else the shortest.
        const double wavelength = std::clamp(extent.x / 8, 0.2, 10.0);
        AddSphere({extent.x / 2, extent.y / 2}, doc.m_dWaveSpeed / wavelength);
        int previous = 0;
        for (int level = 1; level <= 3; ++level) {
            doc.m_nAccuracy = level;
            auto exp = MakeRunExperiment(doc, {400, 300, {0, 0}, extent});
            const kw::Result<ConstructPlan> plan =
                PrepareConstruct(*doc.GetObjects(), *exp, services);
            ASSERT_TRUE(plan);
            EXPECT_EQ(plan->accuracyLevel, level);
            fem::SolverOptions options = ConstructSolverOptions(*plan, *exp, 1);
            options.progress = [](int, int stage) { return stage == 0; };
            const fem::SolverResult result = fem::RunScript(plan->jobs[0].script, options);
            EXPECT_EQ(result.accuracyLevel, level);
            ASSERT_GT(result.vertexCount, 0) << result.status.error();
            EXPECT_GT(result.vertexCount, previous * 1.2) << "level " << level;
            previous = result.vertexCount;
            doc.GetObjects()->ResetRunAll();
        }
    }
}

} // namespace
