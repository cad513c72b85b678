// The grey levels of owave render hold at the ends of their scale: where the exact field
// exceeds the grid's maximum that set the scale, a crest stays white and a trough black,
// never wrapped round to the opposite end.

#include "cli/owave_runner.h"
#include "field/imagefile.h"
#include "model/wavedoc.h"
#include "model/wavedocfile.h"
#include "objects/registry.h"
#include "objects/waveslit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace owave_runner;

namespace {

/// The pixels at one end of the grey scale between two neighbours (left and right, or above
/// and below) near the other end: a level wrapped round, as "x,y" texts.
std::vector<std::string> WrappedPixels(const Image& image) {
    std::vector<std::string> found;
    const auto opposite = [&](int grey, int x, int y) {
        const int neighbour = RedOf(image.At(x, y));
        return grey == 255 ? neighbour < 64 : neighbour > 191;
    };
    for (int y = 1; y + 1 < image.height; ++y)
        for (int x = 1; x + 1 < image.width; ++x) {
            const int grey = RedOf(image.At(x, y));
            if (grey != 0 && grey != 255)
                continue;
            if ((opposite(grey, x - 1, y) && opposite(grey, x + 1, y)) ||
                (opposite(grey, x, y - 1) && opposite(grey, x, y + 1)))
                found.push_back(std::to_string(x) + "," + std::to_string(y));
        }
    return found;
}

Image Render(const fs::path& wve, const ScratchDir& scratch) {
    const fs::path png = scratch / (wve.stem().string() + ".png");
    const Result r = RunOwave({"render", wve.string(), "--time", "0", "--mode", "greyness",
                               "--no-objects", "--out", png.string()},
                              scratch.Path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    kw::Result<Image> read = ReadPng(png);
    EXPECT_TRUE(read.ok()) << (read.ok() ? "" : read.error());
    return read.ok() ? std::move(read.value()) : Image();
}

} // namespace

TEST(OwaveGreyscale, TheExactFieldBeyondTheGridsMaximumStaysAtTheEndOfTheScale) {
    ScratchDir scratch("greyscale");
    // The glass disc: two pixels beyond the scale, in a trough and on a crest.
    const Image disc = Render(kExamples / "glass-disc.wve", scratch);
    ASSERT_EQ(disc.width, 400);
    EXPECT_EQ(WrappedPixels(disc), std::vector<std::string>{});
    EXPECT_LE(RedOf(disc.At(233, 151)), 3) << "a trough among troughs";
    EXPECT_GE(RedOf(disc.At(247, 153)), 253) << "a crest among crests";

    // The double slit with its wall at x = 1.413 m had 22 such pixels.
    CWaveDoc doc(WaveObjectFactory());
    ASSERT_TRUE(LoadWaveDocFile(doc, kExamples / "double-slit.wve").ok());
    for (const auto& obj : doc.GetObjects()->Objects())
        if (auto* slit = dynamic_cast<CWaveSlit*>(obj.get())) {
            slit->m_vPos.x = slit->m_vEnd1.x = slit->m_vEnd2.x = 1.413;
        }
    const fs::path moved = scratch / "double-slit-1413.wve";
    ASSERT_TRUE(SaveWaveDocFile(doc, moved).ok());
    const Image slit = Render(moved, scratch);
    ASSERT_EQ(slit.width, 400);
    EXPECT_EQ(WrappedPixels(slit), std::vector<std::string>{});
}
