// The run folder: private, made on first use, and on destruction it removes the files it
// recorded and nothing else.

#include "model/runfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& path) {
    std::ofstream(path) << "1  2\n";
}

TEST(RunFolder, IsMadeOnFirstUseWithAPrivateModeAndAStablePath) {
    RunFolder folder;
    EXPECT_FALSE(folder.Exists());
    std::string error;
    const std::optional<fs::path> path = folder.Path(&error);
    ASSERT_TRUE(path) << error;
    EXPECT_TRUE(folder.Exists());
    EXPECT_TRUE(fs::is_directory(*path));
    EXPECT_EQ(fs::status(*path).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(folder.Path(), path);

    RunFolder other;
    EXPECT_NE(other.Path(), path) << "every document has a folder of its own";
}

TEST(RunFolder, RemovesOnlyTheRecordedFiles) {
    fs::path path;
    {
        RunFolder folder;
        path = *folder.Path();
        Touch(path / "sphere1.dta");
        Touch(path / "sphere2.dta");
        Touch(path / "notes.txt");
        folder.Record("sphere1.dta");
        folder.Record("sphere2.dta");
        folder.Record("never-written.dta");
        // Names that reach outside the folder are never recorded.
        folder.Record("../sphere1.dta");
        folder.Record("sub/x.dta");
        folder.Record("..");
        folder.Record("");
        EXPECT_EQ(folder.RecordedFiles(),
                  (std::set<std::string>{"never-written.dta", "sphere1.dta", "sphere2.dta"}));
    }
    // A file the program did not write keeps the folder.
    EXPECT_TRUE(fs::exists(path / "notes.txt"));
    EXPECT_FALSE(fs::exists(path / "sphere1.dta"));
    EXPECT_FALSE(fs::exists(path / "sphere2.dta"));
    fs::remove_all(path);
}

TEST(RunFolder, EmptyFolderIsRemovedAndAnUnusedOneNeverMade) {
    fs::path path;
    {
        RunFolder folder;
        path = *folder.Path();
        Touch(path / "sphere1.dta");
        folder.Record("sphere1.dta");
    }
    EXPECT_FALSE(fs::exists(path));
    RunFolder unused;
    EXPECT_FALSE(unused.Exists());
}

} // namespace
