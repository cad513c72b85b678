// The two caches of the field layer without the toolkit: the solution cache (what makes two
// solves the same, the least recently used going first, one solved field shared by every
// taker) and the amplitude cache (a scroll evaluates only the strip that comes into view, a
// filler that throws leaves nothing to reuse).

#include "fem/solver.h"
#include "field/amplitudecache.h"
#include "field/solutioncache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// ---- the solution cache ----

class SolutionCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("kw-cache-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(folder);
        options.workFolder = folder;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    void WritePoints(const std::string& name, const std::string& text) {
        std::ofstream(folder / name) << text;
    }
    static CachedSolution Solved(double value) { return {{CVector2(value, 0)}, nullptr}; }

    std::filesystem::path folder;
    fem::SolverOptions options;
};

TEST_F(SolutionCacheTest, AKeyHoldsTheScriptTheOptionsThatShapeTheSolveAndThePointFiles) {
    const std::string script = "{ polygon(2,'sphere1.dta'); buildmesh(3000); }";
    WritePoints("sphere1.dta", "1  1\n1  1\n");
    const std::string key = SolutionCache::KeyOf(script, options);
    EXPECT_EQ(SolutionCache::KeyOf(script, options), key) << "the same solve, the same key";

    // Each of these changes the solve, so the key.
    EXPECT_NE(SolutionCache::KeyOf(script + " ", options), key);
    fem::SolverOptions other = options;
    other.accuracyLevel = 3;
    EXPECT_NE(SolutionCache::KeyOf(script, other), key);
    other = options;
    other.saveLimit = 17;
    EXPECT_NE(SolutionCache::KeyOf(script, other), key);
    WritePoints("sphere1.dta", "2  1\n2  1\n"); // the source moved: same script, other file
    EXPECT_NE(SolutionCache::KeyOf(script, options), key);

    // Progress and memory do not shape the result.
    WritePoints("sphere1.dta", "1  1\n1  1\n");
    other = options;
    other.progress = [](int, int) { return true; };
    other.memoryLimit = 12345;
    EXPECT_EQ(SolutionCache::KeyOf(script, other), key);
}

TEST_F(SolutionCacheTest, TheLeastRecentlyUsedGoesFirstAndAStoreReplaces) {
    SolutionCache cache(2);
    cache.Store("a", Solved(1));
    cache.Store("b", Solved(2));
    ASSERT_TRUE(cache.Find("a")); // a is now the most recent
    cache.Store("c", Solved(3));  // b goes
    EXPECT_FALSE(cache.Find("b"));
    ASSERT_TRUE(cache.Find("a"));
    ASSERT_TRUE(cache.Find("c"));
    cache.Store("c", Solved(4));
    EXPECT_EQ(cache.Find("c")->grid[0].x, 4.0);
    EXPECT_TRUE(cache.Find("a")) << "replacing c made no room by dropping a";
    cache.Clear();
    EXPECT_FALSE(cache.Find("a"));
}

TEST_F(SolutionCacheTest, EveryTakerSharesTheOneSolvedField) {
    SolutionCache cache;
    auto field = std::make_shared<const int>(7); // stands for the solved sampler
    const auto sampler = std::reinterpret_pointer_cast<const fem::Sampler>(field);
    cache.Store("k", {{CVector2(1, 2)}, sampler});
    const std::optional<CachedSolution> first = cache.Find("k");
    const std::optional<CachedSolution> second = cache.Find("k");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->field.get(), sampler.get());
    EXPECT_EQ(second->field.get(), sampler.get()) << "shared, not copied";
    EXPECT_EQ(first->grid, second->grid);
}

// ---- the amplitude cache ----

/// A filler that counts the pixels it is asked for and writes each pixel's place.
struct CountingFiller {
    std::shared_ptr<std::atomic<long long>> pixels = std::make_shared<std::atomic<long long>>(0);
    AmplitudeFiller Filler() const {
        return [counted = pixels](const PictureLattice& lattice, int rowBegin, int rowEnd,
                                  std::complex<float>* out, std::size_t stride) {
            for (int r = rowBegin; r < rowEnd; ++r)
                for (int c = 0; c < lattice.area.width; ++c)
                    out[static_cast<std::size_t>(r - rowBegin) * stride + c] = {
                        static_cast<float>(lattice.area.left + c),
                        static_cast<float>(lattice.area.bottom + r)};
            *counted += static_cast<long long>(rowEnd - rowBegin) * lattice.area.width;
        };
    }
};

/// Every pixel of the cache holds its own field pixel's place.
void ExpectPlaces(const AmplitudeCache& cache) {
    const PixelArea& area = cache.Lattice().area;
    for (int r = 0; r < area.height; ++r)
        for (int c = 0; c < area.width; ++c)
            ASSERT_EQ(cache.Layer(0)[static_cast<std::size_t>(r) * area.width + c],
                      std::complex<float>(static_cast<float>(area.left + c),
                                          static_cast<float>(area.bottom + r)))
                << c << "," << r;
}

TEST(AmplitudeCache, AScrollEvaluatesOnlyTheStripThatComesIntoView) {
    CountingFiller counting;
    const std::vector<AmplitudeFiller> groups{counting.Filler()};
    AmplitudeCache cache;
    cache.Fill(groups, {{0, 0, 100, 60}, 1}, 1);
    EXPECT_EQ(*counting.pixels, 100 * 60);
    ExpectPlaces(cache);

    struct Scroll {
        PixelArea to;
        long long evaluated;
    };
    const Scroll scrolls[] = {
        {{0, 0, 100, 60}, 0},                // the same area: nothing
        {{7, 0, 100, 60}, 7 * 60},           // right by 7 columns
        {{7, 5, 100, 60}, 5 * 100},          // up by 5 rows
        {{4, 3, 100, 60}, 2 * 100 + 3 * 58}, // back left and down
        {{500, 500, 100, 60}, 100 * 60},     // far away: all of it
    };
    for (const Scroll& s : scrolls) {
        *counting.pixels = 0;
        cache.Fill(groups, {s.to, 1}, 1);
        EXPECT_EQ(*counting.pixels, s.evaluated) << s.to.left << "," << s.to.bottom;
        EXPECT_EQ(cache.LastEvaluated(), s.evaluated);
        ExpectPlaces(cache);
    }
    // A new generation (new solutions) or another step evaluates all again.
    *counting.pixels = 0;
    cache.Fill(groups, {{500, 500, 100, 60}, 1}, 2);
    EXPECT_EQ(*counting.pixels, 100 * 60);
}

TEST(AmplitudeCache, AFillerThatThrowsLeavesNothingToReuse) {
    CountingFiller counting;
    bool fail = true;
    const std::vector<AmplitudeFiller> failing{
        [&fail, inner = counting.Filler()](const PictureLattice& lattice, int rowBegin, int rowEnd,
                                           std::complex<float>* out, std::size_t stride) {
            if (fail)
                throw std::runtime_error("no field here");
            inner(lattice, rowBegin, rowEnd, out, stride);
        }};
    AmplitudeCache cache;
    EXPECT_THROW(cache.Fill(failing, {{0, 0, 40, 30}, 1}, 1), std::runtime_error);
    EXPECT_EQ(cache.GroupCount(), 0);

    // The same area again: evaluated, not taken from the failed fill.
    fail = false;
    cache.Fill(failing, {{0, 0, 40, 30}, 1}, 1);
    EXPECT_EQ(*counting.pixels, 40 * 30);
    ExpectPlaces(cache);
}

} // namespace
