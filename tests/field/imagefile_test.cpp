// Picture files: PNG stills and animated GIFs, read back with the libraries themselves.

#include "field/imagefile.h"

#include "devicenode.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder of its own for each test, removed afterwards.
class PictureFiles : public ::testing::Test {
protected:
    // Each test gets its own folder, named from the test's name and the process id. Two processes
    // running the same test therefore never share a folder, and TearDown removes the folder with
    // everything in it.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 (std::string("kw_imagefile_") + info->name() + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

// The channels grow with x, y and x + y, so a swapped axis or a misplaced row changes the pixels.
// For example, (3, 2) is Rgb(21, 22, 15). At 37 x 23 the largest values are 252, 242 and 174, so
// no channel passes 255.
Image Sample(int width, int height) {
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.Set(x, y, Rgb(x * 7, y * 11, (x + y) * 3));
    return image;
}

TEST_F(PictureFiles, PngKeepsEveryPixel) {
    const Image image = Sample(37, 23);
    const auto path = folder / "field.png";
    ASSERT_TRUE(WritePng(path, image).ok());
    // After a successful write, no file named field.png.part is left beside the picture.
    EXPECT_FALSE(std::filesystem::exists(folder / "field.png.part"));
    const kw::Result<Image> read = ReadPng(path);
    ASSERT_TRUE(read.ok()) << read.error();
    const Image& back = read.value();
    EXPECT_EQ(back.width, 37);
    EXPECT_EQ(back.height, 23);
    // Comparing the whole pixel vector checks both the order of the rows and every colour.
    EXPECT_EQ(back.pixels, image.pixels);
}

TEST_F(PictureFiles, PngFailuresAreReportedAndLeaveNoFile) {
    // The parent folders do not exist, so the write must fail, and its error text must contain the
    // file's name.
    const auto missingFolder = folder / "no" / "such" / "folder" / "field.png";
    const auto written = WritePng(missingFolder, Sample(4, 4));
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().find("field.png"), std::string::npos);
    // A default Image has no pixels, and writing it is refused.
    EXPECT_FALSE(WritePng(folder / "empty.png", Image()).ok());

    // The temporary ofstream writes and closes at the end of the statement, so the file is
    // complete before ReadPng opens it.
    std::ofstream(folder / "broken.png") << "not a picture";
    EXPECT_FALSE(ReadPng(folder / "broken.png").ok());
    EXPECT_FALSE(ReadPng(folder / "missing.png").ok());
}

// PaletteIndex and PaletteColour are used as a pair. Each of the first eight entries of
// g_crColorTable must come back unchanged from the palette.
TEST(GifPalette, TableColoursAndGreysAreExactOthersNearest) {
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(GifAnimation::PaletteColour(GifAnimation::PaletteIndex(g_crColorTable[i])),
                  g_crColorTable[i]);
    // The greys cover both ends and both sides of the middle. Each must come back as a grey (red,
    // green and blue equal) at most one step away from g.
    for (const int g : {0, 1, 127, 128, 200, 255}) {
        const Colour c = GifAnimation::PaletteColour(GifAnimation::PaletteIndex(Rgb(g, g, g)));
        EXPECT_EQ(RedOf(c), GreenOf(c));
        EXPECT_EQ(GreenOf(c), BlueOf(c));
        EXPECT_LE(std::abs(RedOf(c) - g), 1) << g;
    }
    // A dark blue (a blue contour line over grey) is closest to a grey or blue, not to red.
    const Colour darkBlue = GifAnimation::PaletteColour(GifAnimation::PaletteIndex(Rgb(0, 0, 128)));
    // The dark blue must map to a colour with equal red and green, and with red no higher than 64.
    EXPECT_EQ(RedOf(darkBlue), GreenOf(darkBlue));
    EXPECT_LE(RedOf(darkBlue), 64);
}

TEST_F(PictureFiles, AnimatedGifHoldsEveryFrameAndLoops) {
    const auto path = folder / "run.gif";
    GifAnimation gif;
    // Open takes the file, the width 6, the height 4 and the delay 10. The delay is read back
    // below as the frame's DelayTime.
    ASSERT_TRUE(gif.Open(path, 6, 4, 10).ok());
    Image first(6, 4, Rgb(128, 128, 128));
    first.Set(2, 1, g_crColorTable[5]);
    Image second(6, 4, Rgb(255, 255, 255));
    second.Set(0, 3, g_crColorTable[1]);
    ASSERT_TRUE(gif.AddFrame(first).ok());
    ASSERT_TRUE(gif.AddFrame(second).ok());
    EXPECT_FALSE(gif.AddFrame(Image(5, 4)).ok()); // a frame of another size is refused
    EXPECT_FALSE(std::filesystem::exists(path));  // not there until closed
    ASSERT_TRUE(gif.Close().ok());

    int error = 0;
    // The file is read back with giflib itself, so the check does not depend on the writer's code.
    GifFileType* file = DGifOpenFileName(path.string().c_str(), &error);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(DGifSlurp(file), GIF_OK);
    EXPECT_EQ(file->SWidth, 6);
    EXPECT_EQ(file->SHeight, 4);
    ASSERT_EQ(file->ImageCount, 2);
    // RasterBits is row-major with width 6, so (2, 1) is index 1 * 6 + 2 = 8. Colours are looked
    // up in the screen colour map, so the test expects the palette to be written there.
    auto pixel = [&](int frame, int x, int y) {
        const GifByteType index = file->SavedImages[frame].RasterBits[y * 6 + x];
        const GifColorType c = file->SColorMap->Colors[index];
        return Rgb(c.Red, c.Green, c.Blue);
    };
    EXPECT_EQ(pixel(0, 2, 1), g_crColorTable[5]);
    EXPECT_EQ(pixel(0, 0, 0), Rgb(128, 128, 128));
    EXPECT_EQ(pixel(1, 0, 3), g_crColorTable[1]);
    EXPECT_EQ(pixel(1, 5, 0), Rgb(255, 255, 255));
    GraphicsControlBlock control;
    // DGifSavedExtensionToGCB reads frame 1's graphics control block. In GIF, DelayTime counts
    // hundredths of a second.
    ASSERT_EQ(DGifSavedExtensionToGCB(file, 1, &control), GIF_OK);
    EXPECT_EQ(control.DelayTime, 10);
    // The looping block comes before the first frame, so giflib files it with that frame.
    bool loops = false;
    const SavedImage& opening = file->SavedImages[0];
    for (int k = 0; k < opening.ExtensionBlockCount; ++k)
        if (opening.ExtensionBlocks[k].Function == APPLICATION_EXT_FUNC_CODE &&
            opening.ExtensionBlocks[k].ByteCount == 11 &&
            std::string(reinterpret_cast<char*>(opening.ExtensionBlocks[k].Bytes), 11) ==
                "NETSCAPE2.0")
            loops = true;
    EXPECT_TRUE(loops);
    // DGifCloseFile releases the file and everything DGifSlurp read.
    DGifCloseFile(file, &error);
}

TEST_F(PictureFiles, UnclosedGifIsDiscarded) {
    const auto path = folder / "dropped.gif";
    {
        GifAnimation gif;
        ASSERT_TRUE(gif.Open(path, 3, 3, 5).ok());
        ASSERT_TRUE(gif.AddFrame(Image(3, 3)).ok());
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    // A GifAnimation that is destroyed after Open and AddFrame but without Close leaves neither
    // the GIF nor any other file behind.
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "no temporary file is left";
    GifAnimation unopened;
    // Without Open, both AddFrame and Close report failure.
    EXPECT_FALSE(unopened.AddFrame(Image(3, 3)).ok());
    EXPECT_FALSE(unopened.Close().ok());
}

TEST_F(PictureFiles, WritesCannotBeRedirectedAndOnlyRegularFilesAreReplaced) {
    namespace fs = std::filesystem;
    // Links at the names the writers once used point at a file that must stay as it is.
    std::ofstream(folder / "victim") << "keep";
    for (const char* name : {"field.png.part", "run.gif.part"})
        fs::create_symlink(folder / "victim", folder / name);
    // The .part names are links to victim. Both writers must still succeed, and victim must keep
    // its text.
    ASSERT_TRUE(WritePng(folder / "field.png", Sample(5, 5)).ok());
    GifAnimation gif;
    ASSERT_TRUE(gif.Open(folder / "run.gif", 3, 3, 5).ok());
    ASSERT_TRUE(gif.AddFrame(Image(3, 3)).ok());
    ASSERT_TRUE(gif.Close().ok());
    std::ifstream victim(folder / "victim");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "keep");

    // A FIFO, a device and a link to one are refused, for stills and animations alike.
    ASSERT_EQ(::mkfifo((folder / "fifo.png").c_str(), 0600), 0);
    // TestDeviceNode gives the path of a character device that the refusals are checked against.
    const fs::path device = TestDeviceNode(folder);
    fs::create_symlink(device, folder / "null.gif");
    for (const fs::path& path : {folder / "fifo.png", folder / "null.gif", device}) {
        const auto still = WritePng(path, Sample(2, 2));
        ASSERT_FALSE(still.ok()) << path;
        EXPECT_EQ(still.error(),
                  "Can't write file " + path.string() + ": it is not a regular file");
        GifAnimation refused;
        EXPECT_FALSE(refused.Open(path, 2, 2, 5).ok()) << path;
    }
    // The refused writes left the FIFO and the device as they were; status follows the path to the
    // node itself.
    EXPECT_EQ(fs::status(folder / "fifo.png").type(), fs::file_type::fifo);
    EXPECT_EQ(fs::status(device).type(), fs::file_type::character);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    // The erase does nothing if there is no entry of that name, so the comparison holds either
    // way.
    names.erase("null-device");
    // The links, the written pictures and the special files all remain, and no other file was left
    // by the writers or by the refused attempts.
    EXPECT_EQ(names, (std::set<std::string>{"victim", "field.png.part", "run.gif.part", "field.png",
                                            "run.gif", "fifo.png", "null.gif"}));
}

} // namespace
