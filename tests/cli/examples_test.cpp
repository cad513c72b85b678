// The example experiments: each JSON source builds its committed .wve byte for byte, dumps
// back to the same text, survives a load and save, and describes a sensible experiment (every
// object on the Workbench, consistent line geometry, wave lengths a slit can work with).
#include "cli/owave_runner.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "objects/registry.h"
#include "objects/waveobserver.h"
#include "objects/waveplane.h"
#include "objects/wavepolygon.h"
#include "objects/wavescreen.h"
#include "objects/waveslit.h"
#include "objects/wavesphere.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace owave_runner;

namespace {

// Collects the stems of the .json files in the examples folder and sorts them, so parameter order
// and test names do not depend on directory order. The matching .wve files are checked by each
// test itself.
std::vector<std::string> ExampleNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kExamples)) {
        if (entry.path().extension() == ".json")
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The angle a line-shaped object keeps from its end 1, measured from the axis ref.
double LineAngle(CVector2 end1, CVector2 pos, CVector2 ref, bool flip) {
    // When flip is set, the angle is returned as its complement to a full turn, so ends on either
    // side of the reference axis get distinct angles.
    const double angle = CVector2::AngleBetween(end1 - pos, ref);
    return flip ? kw::kCompatibleTwoPi - angle : angle;
}

} // namespace

// The parameter is an example's stem; Json and Wve join it to the examples folder.
class Example : public testing::TestWithParam<std::string> {
protected:
    fs::path Json() const { return kExamples / (GetParam() + ".json"); }
    fs::path Wve() const { return kExamples / (GetParam() + ".wve"); }
};

// Every listed example must have both its JSON source and its committed .wve.
TEST(Examples, TheDocumentedSetIsPresent) {
    const auto names = ExampleNames();
    for (const char* required :
         {"point-source", "two-sources", "double-slit", "single-slit", "glass-block", "glass-disc",
          "half-and-quarter-discs", "doppler", "sector-source", "smooth-and-coarse-slits"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), required), names.end()) << required;
        EXPECT_TRUE(fs::exists(kExamples / (std::string(required) + ".wve"))) << required;
    }
}

// Three round trips: building the JSON must reproduce the committed bytes; dumping the committed
// file must reproduce the JSON text; and rebuilding from that dump must give the same bytes again,
// which shows the dump output is itself valid build input.
TEST_P(Example, BuildsTheCommittedFileAndDumpsBackToItsSource) {
    ScratchDir scratch("example-" + GetParam());
    const auto built = scratch / "built.wve";
    const Result build = RunOwave({"build", Json().string(), "-o", built.string()}, scratch.Path());
    ASSERT_EQ(build.exitCode, 0) << build.err;
    EXPECT_EQ(ReadBytes(built), ReadBytes(Wve()));

    const Result dump = RunOwave({"dump", Wve().string()}, scratch.Path());
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_EQ(dump.out, ReadText(Json()));

    const auto dumped = scratch / "dumped.json";
    WriteText(dumped, dump.out);
    const auto rebuilt = scratch / "rebuilt.wve";
    ASSERT_EQ(RunOwave({"build", dumped.string(), "-o", rebuilt.string()}, scratch.Path()).exitCode,
              0);
    EXPECT_EQ(ReadBytes(rebuilt), ReadBytes(Wve()));
}

// Loading and saving with no change in between must reproduce every byte of the file.
TEST_P(Example, LoadsAndSavesTheSameBytes) {
    const auto bytes = ReadBytes(Wve());
    CWaveDoc doc(WaveObjectFactory());
    const kw::Result<void> loaded = doc.LoadFromBytes(bytes);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(doc.SaveToBytes(), bytes);
}

TEST_P(Example, IsASensibleExperiment) {
    CWaveDoc doc(WaveObjectFactory());
    ASSERT_TRUE(doc.LoadFromBytes(ReadBytes(Wve())).ok());
    CViewCore view(&doc);
    CollectingMessageSink messages;
    view.m_pMessages = &messages;
    doc.SetView(&view);
    CVector2 vMin, vMax;
    // The view's world extent gives the bounds that CheckAllInWorkbench tests each object against.
    view.GetWorldExtent(vMin, vMax);
    EXPECT_EQ(doc.m_sizeWorkbench, CSize(400, 300));
    EXPECT_EQ(doc.m_dWaveSpeed, 0.5);
    const kw::Result<void> inside = doc.GetObjects()->CheckAllInWorkbench(vMin, vMax);
    EXPECT_TRUE(inside.ok()) << inside.error();
    // The streamed front() is evaluated only when the check fails, which is when the list is
    // non-empty.
    EXPECT_TRUE(messages.messages.empty()) << messages.messages.front();

    int sources = 0;
    std::map<std::string, int> highestNumber; // kind word -> highest number used in a name
    for (const auto& obj : doc.GetObjects()->Objects()) {
        const std::string& name = obj->m_strName;
        // For "Observer2", the last non-digit is at index 7, so the kind is "Observer" and the
        // number is 2. A name with no trailing digits has digits + 1 equal to its size and is
        // skipped. Text objects are never counted.
        const auto digits = name.find_last_not_of("0123456789");
        if (obj->GetType() != kTypeText && digits + 1 < name.size()) {
            const std::string kind = name.substr(0, digits + 1);
            highestNumber[kind] = std::max(highestNumber[kind], std::stoi(name.substr(digits + 1)));
        }
        EXPECT_FALSE(obj->m_bSelected) << name;
        EXPECT_TRUE(obj->m_bValid) << name;

        // Frequency stays 0 for objects that are not sources, so only planes and spheres with a
        // nonzero frequency are counted below.
        double frequency = 0;
        if (auto* plane = dynamic_cast<CWavePlane*>(obj.get())) {
            frequency = plane->m_dFrequency;
            EXPECT_EQ(plane->m_vPos, (plane->m_vEnd1 + plane->m_vEnd2) / 2) << name;
            const CVector2 up = plane->m_vEnd1 - plane->m_vPos;
            // Planes measure from the y axis and flip when end 1 lies to the right of the centre.
            // Slits and screens measure from the x axis and flip when end 1 lies below it.
            EXPECT_DOUBLE_EQ(plane->m_dAngle,
                             LineAngle(plane->m_vEnd1, plane->m_vPos, {0, 1}, up.x > 0))
                << name;
        } else if (auto* sphere = dynamic_cast<CWaveSphere*>(obj.get())) {
            frequency = sphere->m_dFrequency;
        } else if (auto* slit = dynamic_cast<CWaveSlit*>(obj.get())) {
            EXPECT_EQ(slit->m_vPos, (slit->m_vEnd1 + slit->m_vEnd2) / 2) << name;
            const CVector2 half = slit->m_vEnd1 - slit->m_vPos;
            EXPECT_DOUBLE_EQ(slit->m_dAngle,
                             LineAngle(slit->m_vEnd1, slit->m_vPos, {1, 0}, half.y < 0))
                << name;
            // The solid wall left at each end: for example, length 3 with two openings of 0.2 set
            // 0.3 apart gives (3 - 0.4 - 0.3) / 2 = 1.15.
            const double length = (slit->m_vEnd1 - slit->m_vEnd2).Length();
            const double endWall = (length - slit->m_nSlits * slit->m_dSlitWidth -
                                    (slit->m_nSlits - 1) * slit->m_dSlitDistance) /
                                   2;
            EXPECT_GE(endWall, 0.3) << name << ": the openings must lie well inside the barrier";
        } else if (auto* screen = dynamic_cast<CWaveScreen*>(obj.get())) {
            EXPECT_EQ(screen->m_vPos, (screen->m_vEnd1 + screen->m_vEnd2) / 2) << name;
            const CVector2 half = screen->m_vEnd1 - screen->m_vPos;
            EXPECT_DOUBLE_EQ(screen->m_dAngle,
                             LineAngle(screen->m_vEnd1, screen->m_vPos, {1, 0}, half.y < 0))
                << name;
        } else if (auto* body = dynamic_cast<CWavePolygon*>(obj.get())) {
            // An ASSERT here ends the whole test, so a non-rectangle polygon stops all later
            // checks for this example.
            ASSERT_EQ(body->m_nType, kTypeRect) << name;
            ASSERT_EQ(body->m_pVertices.size(), 4u);
            const auto& v = body->m_pVertices;
            // Corners from (min x, min y) counter-clockwise, centred on m_vPos.
            EXPECT_EQ(v[0], -v[2]) << name;
            EXPECT_EQ(v[1], -v[3]) << name;
            EXPECT_TRUE(v[0].x < v[1].x && v[1].y < v[2].y && v[2].x > v[3].x) << name;
            EXPECT_EQ(body->m_pTriangles,
                      (std::vector<CWavePolygon::Triangle>{{0, 1, 2}, {0, 2, 3}}))
                << name;
        }
        if (frequency != 0) {
            ++sources;
            // The wavelength is c/f. At c = 0.5, frequencies from 1 to 2 give wavelengths from 0.5
            // down to 0.25, which are exactly the allowed bounds.
            const double waveLength = doc.m_dWaveSpeed / frequency;
            EXPECT_GE(waveLength, 0.25) << name;
            EXPECT_LE(waveLength, 0.5) << name;
        }
    }
    EXPECT_GE(sources, 1);

    // Every counter lies past the numbers its kind already uses.
    const std::map<std::string, int> counters = {{"Circle", doc.m_nNextCircle},
                                                 {"Polygon", doc.m_nNextPolygon},
                                                 {"Rect", doc.m_nNextRect},
                                                 {"Plane Wave", doc.m_nNextPlane},
                                                 {"Spherical Wave", doc.m_nNextSphere},
                                                 {"Slit", doc.m_nNextSlit},
                                                 {"Screen", doc.m_nNextScreen},
                                                 {"Observer", doc.m_nNextObserver}};
    for (const auto& [kind, highest] : highestNumber) {
        // A kind taken from a name that has no counter in the map stops the test instead of being
        // ignored.
        ASSERT_TRUE(counters.count(kind)) << "unknown name kind " << kind;
        EXPECT_GT(counters.at(kind), highest) << kind;
    }
}

// Parameters are read from the folder when tests are registered. Hyphens become underscores
// because GoogleTest parameter names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(All, Example, testing::ValuesIn(ExampleNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
