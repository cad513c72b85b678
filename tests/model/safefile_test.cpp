// The safe writer: what it replaces, what it refuses, the temporary file it leaves nowhere,
// and names it can write however long the target's name is.
#include "model/safefile.h"

#include "devicenode.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh mkdtemp directory. TearDown restores owner access before deleting it, so
// remove_all can enter the folder whatever mode it was left with.
class SafeFileTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kw-safefile-XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        m_dir = pattern;
    }
    void TearDown() override {
        ::chmod(m_dir.c_str(), 0700);
        fs::remove_all(m_dir);
    }
    // Reads the whole file as bytes; a missing file gives an empty string.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Put(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // The names in the folder, so that a test sees any temporary file left behind.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir))
            names.insert(entry.path().filename().string());
        return names;
    }
    fs::path m_dir;
};

TEST_F(SafeFileTest, WritesNewFilesAndReplacesRegularOnesKeepingTheirPermissions) {
    const fs::path fresh = m_dir / "new.csv";
    ASSERT_TRUE(WriteFileSafely(fresh, std::string_view("1,2\n")).ok());
    EXPECT_EQ(Read(fresh), "1,2\n");

    const fs::path old = m_dir / "old.csv";
    // The old content is longer than the new one, so any leftover tail would show in the
    // read-back.
    Put(old, "a much longer old content");
    ::chmod(old.c_str(), 0604);
    // The file was given mode 0604, and the replaced file must keep it rather than take a new
    // file's default.
    ASSERT_TRUE(WriteFileSafely(old, std::string_view("new")).ok());
    EXPECT_EQ(Read(old), "new");
    struct stat st {};
    ASSERT_EQ(::stat(old.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    // No temporary file is left next to the two targets.
    EXPECT_EQ(Names(), (std::set<std::string>{"new.csv", "old.csv"}));
}

TEST_F(SafeFileTest, ALinkToARegularFileIsWrittenThroughAndStaysALink) {
    fs::create_directory(m_dir / "real");
    Put(m_dir / "real" / "data.wve", "old");
    // The link is relative, so it resolves against its own folder to real/data.wve.
    fs::create_symlink("real/data.wve", m_dir / "link.wve");
    ASSERT_TRUE(WriteFileSafely(m_dir / "link.wve", std::string_view("new")).ok());
    EXPECT_TRUE(fs::is_symlink(m_dir / "link.wve"));
    EXPECT_EQ(Read(m_dir / "real" / "data.wve"), "new");
    EXPECT_EQ(Names(), (std::set<std::string>{"link.wve", "real"}));
    // ResolveWriteTarget gives the canonical path of the final file, the one that actually gets
    // replaced.
    const kw::Result<fs::path> target = ResolveWriteTarget(m_dir / "link.wve");
    ASSERT_TRUE(target.ok()) << target.error();
    EXPECT_EQ(target.value(), fs::canonical(m_dir / "real" / "data.wve"));
}

TEST_F(SafeFileTest, RefusesWhatIsNotARegularFileWithAReasonAndTouchesNothing) {
    ASSERT_EQ(::mkfifo((m_dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(m_dir / "folder");
    // TestDeviceNode supplies a path whose type is checked as a character device at the end.
    const fs::path device = TestDeviceNode(m_dir);
    fs::create_symlink(device, m_dir / "to-null");
    fs::create_symlink("fifo", m_dir / "to-fifo");
    fs::create_symlink("missing", m_dir / "dangling");
    fs::create_symlink("loop2", m_dir / "loop1");
    fs::create_symlink("loop1", m_dir / "loop2");
    // Taken before the attempts, so any temporary file or replacement left by a refused write
    // shows up as a difference.
    const std::set<std::string> before = Names();
    const struct {
        fs::path path;
        const char* reason; // part of the reason
    } cases[] = {
        {device, "not a regular file"},
        {m_dir / "fifo", "not a regular file"},
        {m_dir / "folder", "folder"},
        {m_dir / "to-null", "not a regular file"},
        {m_dir / "to-fifo", "not a regular file"},
        {m_dir / "dangling", "link to a file that does not exist"},
        {m_dir / "loop1", "symbolic links"},
        {m_dir / "missing" / "a.csv", "No such file"},
        {"", "empty"},
    };
    // Each path must be refused with a message containing its fragment. For a missing parent
    // folder the fragment is the system's own error text.
    for (const auto& c : cases) {
        const kw::Result<void> refused = WriteFileSafely(c.path, std::string_view("x"));
        ASSERT_FALSE(refused.ok()) << c.path;
        EXPECT_NE(refused.error().find(c.reason), std::string::npos)
            << c.path << ": " << refused.error();
    }
    // Nothing was created or replaced: the fifo and the device keep their types, and the folder
    // stays empty.
    EXPECT_EQ(Names(), before);
    EXPECT_EQ(fs::status(m_dir / "fifo").type(), fs::file_type::fifo);
    EXPECT_EQ(fs::status(device).type(), fs::file_type::character);
    EXPECT_TRUE(fs::is_empty(m_dir / "folder"));
}

TEST_F(SafeFileTest, ForeignLinksInASharedStickyFolderAreRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a link to another user needs root";
    // Mode 01777 makes a world-writable sticky folder, in which another user could plant a link. A
    // link owned by someone else in it must not be followed.
    const fs::path shared = m_dir / "shared";
    fs::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    Put(m_dir / "victim", "keep");
    fs::create_symlink(m_dir / "victim", shared / "out.png");
    ASSERT_EQ(::lchown((shared / "out.png").c_str(), 4321, 4321), 0);
    const kw::Result<void> refused = WriteFileSafely(shared / "out.png", std::string_view("x"));
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("another user"), std::string::npos) << refused.error();
    EXPECT_EQ(Read(m_dir / "victim"), "keep");

    // Our own link there is followed.
    fs::create_symlink(m_dir / "victim", shared / "mine.png");
    EXPECT_TRUE(WriteFileSafely(shared / "mine.png", std::string_view("new")).ok());
    EXPECT_EQ(Read(m_dir / "victim"), "new");
}

TEST_F(SafeFileTest, TheTemporaryFileIsNewShortPrivateToTheFolderAndGoneAfterwards) {
    // Links at the names that a predictable scheme would use redirect nothing.
    Put(m_dir / "victim", "keep");
    // Links at guessable temporary names all point at victim, so if the writer used any of them,
    // victim would change.
    for (const char* name : {"out.png.part", "out.png.tmp", ".out.png.tmp"})
        fs::create_symlink(m_dir / "victim", m_dir / name);

    // Open creates the temporary file, Write appends to it, and Commit moves it over the target.
    // Before Commit, the target does not exist.
    SafeFileWriter writer;
    ASSERT_TRUE(writer.Open(m_dir / "out.png").ok());
    const fs::path temp = writer.TemporaryPath();
    EXPECT_EQ(temp.parent_path(), m_dir);
    // The temporary name fits within kMaxTemporaryNameBytes and starts with a dot, the target's
    // name and .~.
    EXPECT_LE(temp.filename().string().size(), kMaxTemporaryNameBytes);
    EXPECT_EQ(temp.filename().string().rfind(".out.png.~", 0), 0u) << temp;
    // symlink_status does not follow links, so this shows the temporary file is a new regular file
    // and not one of the planted links.
    EXPECT_EQ(fs::symlink_status(temp).type(), fs::file_type::regular);
    EXPECT_TRUE(writer.Write("ab", 2));
    EXPECT_TRUE(writer.Write("cd", 2));
    EXPECT_FALSE(fs::exists(m_dir / "out.png")) << "nothing is visible before Commit";
    ASSERT_TRUE(writer.Commit().ok());
    EXPECT_EQ(Read(m_dir / "out.png"), "abcd");
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_EQ(Read(m_dir / "victim"), "keep");

    // An abandoned write leaves the old file and no temporary file.
    {
        // Destroying a writer without calling Commit deletes its temporary file and leaves the
        // target as it was.
        SafeFileWriter abandoned;
        ASSERT_TRUE(abandoned.Open(m_dir / "out.png").ok());
        abandoned.Write("zz", 2);
    }
    EXPECT_EQ(Read(m_dir / "out.png"), "abcd");
    EXPECT_EQ(Names(), (std::set<std::string>{"out.png", "out.png.part", "out.png.tmp",
                                              ".out.png.tmp", "victim"}));
}

TEST_F(SafeFileTest, ATargetThatBecomesAFolderBeforeCommitIsNotReplaced) {
    SafeFileWriter writer;
    ASSERT_TRUE(writer.Open(m_dir / "out.gif").ok());
    // The target becomes a folder between Open and Commit. Commit must refuse to replace it and
    // still delete its temporary file, leaving only the folder.
    fs::create_directory(m_dir / "out.gif");
    const kw::Result<void> committed = writer.Commit();
    ASSERT_FALSE(committed.ok());
    EXPECT_NE(committed.error().find("folder"), std::string::npos) << committed.error();
    EXPECT_EQ(Names(), std::set<std::string>{"out.gif"});
}

TEST_F(SafeFileTest, FileNamesUpToTheLongestLegalOneCanBeWritten) {
    // NAME_MAX is the longest name the system allows; the temporary name derived from it must
    // still fit.
    for (const std::size_t length : {std::size_t{200}, std::size_t{250}, std::size_t{NAME_MAX}}) {
        // Each name is length bytes long: length - 4 letters followed by .wve.
        const std::string name = std::string(length - 4, 'w') + ".wve";
        ASSERT_TRUE(WriteFileSafely(m_dir / name, std::string_view("x")).ok()) << length;
        EXPECT_EQ(Read(m_dir / name), "x");
        fs::remove(m_dir / name);
    }
    // Multi-byte characters are never cut in the temporary name.
    const std::string accented = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                                 "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
    ASSERT_TRUE(WriteFileSafely(m_dir / accented, std::string_view("x")).ok());
    EXPECT_EQ(Read(m_dir / accented), "x");
}

TEST(TemporaryFileName, IsBoundedStartsWithTheTargetAndDiffersEachTime) {
    std::set<std::string> names;
    // 200 names for the same target must all differ, so each call adds a part that changes.
    for (int i = 0; i < 200; ++i) {
        // A 250-byte target is cut so that the whole temporary name fits.
        const std::string name = TemporaryFileName(std::string(250, 'n'), NAME_MAX);
        EXPECT_LE(name.size(), kMaxTemporaryNameBytes);
        EXPECT_EQ(name.rfind(".nnnn", 0), 0u) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 200u);
    // A folder that takes only short names still gets one that fits.
    EXPECT_LE(TemporaryFileName("picture.png", 14).size(), 14u);
    // A short target is kept whole, followed directly by the .~ marker.
    EXPECT_EQ(TemporaryFileName("a", NAME_MAX).substr(0, 4), ".a.~");
    // A name is cut between characters, never inside one.
    const std::string cut = TemporaryFileName(std::string(28, 'a') + "\xC3\xA9", NAME_MAX);
    EXPECT_EQ(cut.find('\xC3'), std::string::npos) << cut;
}

} // namespace
