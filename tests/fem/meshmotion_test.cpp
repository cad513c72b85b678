// A solve that keeps what it made for the next solve of the same source: after a small drag the
// last mesh's vertices move with the geometry, and the field is as close to a fresh
// construction of the moved experiment as the accuracy level itself gets to a finer one; a
// drag that would spoil a triangle meshes anew; the same script reuses mesh and factor.
#include "fem/solvememory.h"
#include "fem/solver.h"
#include "physics_scripts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fem {
namespace {

using testing::Bench;
using testing::ScriptBuilder;

std::filesystem::path Folder() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "kw_meshmotion_test";
    std::filesystem::create_directories(folder);
    return folder;
}

/// The field's values on the Workbench grid of an experiment with its moving object shifted
/// right by offset metres.
using Experiment = std::function<std::string(int accuracy, double offset)>;

/// The wall stands an odd number of quarter wavelengths from the source's line: at a whole
/// number of half wavelengths the two would make a resonator whose field changes by tens of
/// percent with a millimetre of the wall's place.
std::string DoubleSlit(int accuracy, double offset) {
    Bench bench;
    bench.accuracy = accuracy;
    ScriptBuilder script(bench);
    script.PlaneSource(0.5, 2.8, 0.5, 0.2);
    script.Slit(1.625 + offset, 2.9, 1.625 + offset, 0.1, 2, 0.1, 0.4);
    script.SampleWorkbenchGrid();
    return script.Text();
}

std::string GlassDisc(int accuracy, double offset) {
    Bench bench;
    bench.accuracy = accuracy;
    ScriptBuilder script(bench);
    script.PlaneSource(0.4, 2.8, 0.4, 0.2);
    script.Disc(1.6 + offset, 1.5, 0.7, 1.5);
    script.SampleWorkbenchGrid();
    return script.Text();
}

std::string PointSource(int accuracy, double offset) {
    Bench bench;
    bench.accuracy = accuracy;
    ScriptBuilder script(bench);
    script.SphereSource(2 + offset, 1.5, Folder());
    script.SampleWorkbenchGrid();
    return script.Text();
}

std::vector<Complex> Solve(const std::string& script, int accuracy,
                           std::shared_ptr<SolveMemory> memory = nullptr) {
    SolverOptions options;
    options.workFolder = Folder();
    options.accuracyLevel = accuracy;
    options.memory = std::move(memory);
    const SolverResult result = RunScript(script, options);
    EXPECT_TRUE(result.status.ok()) << result.status.error();
    return result.saved;
}

double RelativeDistance(const std::vector<Complex>& a, const std::vector<Complex>& b) {
    double difference = 0;
    double size = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        difference += std::norm(a[i] - b[i]);
        size += std::norm(b[i]);
    }
    return std::sqrt(difference / size);
}

struct DragCase {
    const char* what;
    Experiment experiment;
};

const DragCase kDrags[] = {
    {"a double slit's wall", DoubleSlit},
    {"a glass disc", GlassDisc},
    {"a point source", PointSource},
};

// A drag of 5 pixels at the zoom that fits the Workbench into a maximised window.
constexpr double kSmallDrag = 0.017;

TEST(MeshMotion, AfterASmallDragTheFieldIsAsGoodAsAFreshConstruction) {
    for (const DragCase& c : kDrags) {
        auto memory = std::make_shared<SolveMemory>();
        Solve(c.experiment(1, 0), 1, memory);
        const std::vector<Complex> moved = Solve(c.experiment(1, kSmallDrag), 1, memory);
        EXPECT_TRUE(memory->last.movedMesh) << c.what << ": " << memory->last.meshRefusal;
        EXPECT_TRUE(memory->last.analysis) << c.what;
        const std::vector<Complex> fresh = Solve(c.experiment(1, kSmallDrag), 1);
        const std::vector<Complex> finer = Solve(c.experiment(3, kSmallDrag), 3);
        const double freshError = RelativeDistance(fresh, finer);
        const double movedError = RelativeDistance(moved, finer);
        const double apart = RelativeDistance(moved, fresh);
        std::cout << c.what << ": accuracy 1 against accuracy 3: fresh " << freshError
                  << ", moved vertices " << movedError << "; moved against fresh " << apart << "\n";
        // Two meshes of one accuracy level differ by about that level's error.
        EXPECT_LT(movedError, 1.25 * freshError) << c.what;
        EXPECT_LT(apart, 1.5 * freshError) << c.what;
        // Not the unmoved field: the drag shows.
        const std::vector<Complex> unmoved = Solve(c.experiment(1, 0), 1);
        EXPECT_GT(RelativeDistance(unmoved, fresh), apart) << c.what;
    }
}

TEST(MeshMotion, ADragThatWouldSpoilATriangleMeshesAnew) {
    auto memory = std::make_shared<SolveMemory>();
    Solve(DoubleSlit(1, 0), 1, memory);
    // Half a metre: the triangles between the wall and the source's line would be crushed.
    const std::vector<Complex> far = Solve(DoubleSlit(1, -0.5), 1, memory);
    EXPECT_FALSE(memory->last.movedMesh);
    EXPECT_FALSE(memory->last.meshRefusal.empty());
    EXPECT_FALSE(memory->last.analysis);
    // A new mesh is made as without the memory, so the field is the fresh one.
    EXPECT_LT(RelativeDistance(far, Solve(DoubleSlit(1, -0.5), 1)), 1e-12);
}

TEST(MeshMotion, TheSameScriptTakesMeshAndFactorAsTheyWere) {
    auto memory = std::make_shared<SolveMemory>();
    const std::vector<Complex> first = Solve(DoubleSlit(1, 0), 1, memory);
    const std::vector<Complex> again = Solve(DoubleSlit(1, 0), 1, memory);
    EXPECT_TRUE(memory->last.sameMesh);
    EXPECT_TRUE(memory->last.pattern);
    EXPECT_TRUE(memory->last.factor);
    EXPECT_EQ(again, first);
}

} // namespace
} // namespace fem
