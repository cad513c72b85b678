// The solver scripts that construction assembles from the real Workbench objects: byte for
// byte for one spherical source on the default Workbench, and each source's script free of
// the other sources' pieces.

#include "field/construct.h"
#include "field/experiment.h"
#include "field/runservices.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "objects/registry.h"
#include "objects/waveslit.h"
#include "objects/wavesphere.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes; binary mode keeps line endings untranslated. A file that
// cannot be opened yields an empty string, so a comparison against it fails instead of throwing.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A new document (400 x 300 pixels, zoom 1, accuracy 2, c = 0.5 m/s) with its view.
class ConstructScriptTest : public ::testing::Test {
protected:
    // The view and document are wired both ways, and messages go to the collecting sink so tests
    // can check that nothing was reported.
    void SetUp() override {
        view.SetDocument(&doc);
        view.m_pMessages = &messages;
        doc.SetView(&view);
    }
    // The document's object list takes ownership, and the raw pointer stays usable while the
    // document keeps the object. SetView is repeated after each add so the newly added object also
    // gets the view.
    template <class T> T* Add(std::unique_ptr<T> obj) {
        T* raw = obj.get();
        doc.GetObjects()->AddTail(std::move(obj));
        doc.GetObjects()->SetView(&view);
        return raw;
    }
    CWaveSphere* AddSphere(CVector2 pos, double frequency = 1.0) {
        auto sphere = std::make_unique<CWaveSphere>();
        sphere->m_vPos = pos;
        sphere->m_dFrequency = frequency;
        return Add(std::move(sphere));
    }
    // The experiment covers 400 x 300 pixels with world corner (4, 3) and is stored in the
    // fixture, so it lives on after this returns. On failure each message is passed to the sink,
    // so a test that checks for an empty sink also shows why the preparation failed.
    kw::Result<ConstructPlan> Prepare() {
        exp = MakeRunExperiment(doc, {400, 300, {0, 0}, {4, 3}});
        kw::Result<ConstructPlan> plan = PrepareConstruct(*doc.GetObjects(), *exp, services);
        if (!plan.ok())
            for (const std::string& message : plan.failure().messages())
                messages.ShowMessage(message);
        return plan;
    }

    CollectingMessageSink messages;
    CWaveDoc doc{WaveObjectFactory()};
    CViewCore view;
    HeadlessRunServices services{&doc.GetRunFolder()};
    std::unique_ptr<CWaveExperiment> exp;
};

TEST_F(ConstructScriptTest, OneSphericalSourceOnTheDefaultWorkbenchByteForByte) {
    AddSphere({2, 1.5});
    kw::Result<ConstructPlan> plan = Prepare();
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->jobs.size(), 1u);
    // The outer border lies 0.2 beyond the field in x and 0.15 in y, so it spans -0.2 to 4.2 (4.4
    // wide) and -0.15 to 3.15 (3.3 high). k is 2π·f/c = 2π·1/0.5 = 12.566371. Sampling steps are
    // 4/50 = 0.08 over 52 columns and 3/37 = 0.081081 over 39 rows.
    const char* expected = "{nowait;\n\t"
                           "complex;\n\t"
                           "border(1,0,1,27) { x:=-0.200000+(4.400000)*t; y:=-0.150000 };\n\t"
                           "border(1,0,1,21) { x:=4.200000; y:=-0.150000+(3.300000)*t };\n\t"
                           "border(1,0,1,27) { x:=4.200000+(-4.400000)*t; y:=3.150000 };\n\t"
                           "border(1,0,1,21) { x:=-0.200000; y:=3.150000+(-3.300000)*t };\n\t"
                           "polygon(2,'sphere1.dta');\n\t"
                           "buildmesh(6000);\n\t"
                           "k:=12.566371;\n\t"
                           "f=1.000000*(cos(-0.000000)+I*sin(-0.000000));\n\t"
                           "g=1;\n\t"
                           "g=g*k;\n\t"
                           "solve(u) {\n\t"
                           "onbdy(1) id(u)*I*k+dnu(u)=0;\n\t"
                           "onbdy(2) u=f;\n\t"
                           "pde(u) laplace(u)+id(u)*g*g=0;\n\t"
                           "};\n\t"
                           "y0:=0.000000;\n\t"
                           "iter(39) begin\n\t"
                           "x0:=0.000000;\n\t"
                           "iter(52) begin\n\t"
                           "pos:=u(x0,y0);\n\t"
                           "save('temp.dta',pos);\n\t"
                           "x0:=x0+0.080000;\n\t"
                           "end;\n\t"
                           "y0:=y0+0.081081;\n\t"
                           "end;\n\t"
                           "}";
    EXPECT_EQ(plan->jobs[0].script, expected);
    // The polygon file that the script names holds the sphere's position written twice.
    EXPECT_EQ(ReadFile(plan->workFolder / "sphere1.dta"), "2  1.5\n2  1.5\n");
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ConstructScriptTest, EachSourcesScriptHoldsOnlyItsOwnSourcePieces) {
    AddSphere({1, 1});
    // Frequency 2 doubles the wave number to 25.132741, so that value identifies this source's
    // script.
    CWaveSphere* sector = AddSphere({3, 2}, 2.0);
    sector->m_dAperture = kw::kCompatiblePi; // a sector: its radii take border label 3
    auto slit = std::make_unique<CWaveSlit>();
    ASSERT_TRUE(slit->SetGeometry({2, 1.5}, 2.0, 2, 0.2, 0.3, 0.0));
    Add(std::move(slit)); // the next label, 4

    kw::Result<ConstructPlan> plan = Prepare();
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->jobs.size(), 2u);
    // jobs[0] belongs to the first sphere and jobs[1] to the sector, as the checks below require;
    // each must carry only its own label and wave number.
    const std::string& full = plan->jobs[0].script;
    const std::string& partial = plan->jobs[1].script;
    auto has = [](const std::string& script, const std::string& piece) {
        return script.find(piece) != std::string::npos;
    };
    EXPECT_TRUE(has(full, "polygon(2,'sphere1.dta');"));
    EXPECT_TRUE(has(full, "k:=12.566371;"));
    EXPECT_FALSE(has(full, "onbdy(3)")) << full;
    EXPECT_FALSE(has(full, "k:=25.132741;")) << full;
    EXPECT_FALSE(has(full, "border(2,")) << "the sector's arc belongs to its own script";

    EXPECT_TRUE(has(partial, "border(2,"));
    EXPECT_TRUE(has(partial, "onbdy(3) id(u)*I*k+dnu(u)=0;"));
    EXPECT_TRUE(has(partial, "k:=25.132741;"));
    EXPECT_FALSE(has(partial, "sphere1.dta")) << partial;
    EXPECT_FALSE(has(partial, "k:=12.566371;")) << partial;

    // If "border(4," were missing, find would return npos, the largest value, so the ordering
    // check would also fail unless buildmesh were missing as well.
    for (const std::string* script : {&full, &partial}) {
        EXPECT_TRUE(has(*script, "onbdy(4) u=0;")) << "the slit is in every script";
        EXPECT_LT(script->find("border(4,"), script->find("buildmesh("));
    }
}

} // namespace
