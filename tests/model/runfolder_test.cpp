// The run folder: private, made on first use, and on destruction it removes the files it
// recorded and nothing else; an ending signal removes it too, and stale folders of ended
// processes are swept.

#include "model/runfolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Creates the file with a little content; the text itself matters to no check here.
void Touch(const fs::path& path) {
    std::ofstream(path) << "1  2\n";
}

// Path() creates the folder lazily: Exists() is false before the first call and true after it. A
// second call must return the same path instead of making another folder.
TEST(RunFolder, IsMadeOnFirstUseWithAPrivateModeAndAStablePath) {
    RunFolder folder;
    EXPECT_FALSE(folder.Exists());
    const kw::Result<fs::path> path = folder.Path();
    ASSERT_TRUE(path.ok()) << path.error();
    EXPECT_TRUE(folder.Exists());
    EXPECT_TRUE(fs::is_directory(path.value()));
    // Only the owner bits may be set, so group and others get no access at all.
    EXPECT_EQ(fs::status(path.value()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(folder.Path().value(), path.value());

    // Two objects in one process must get distinct paths, so the name carries more than the
    // process id.
    RunFolder other;
    const kw::Result<fs::path> otherPath = other.Path();
    ASSERT_TRUE(otherPath.ok()) << otherPath.error();
    EXPECT_NE(otherPath.value(), path.value()) << "every document has a folder of its own";
}

TEST(RunFolder, RemovesOnlyTheRecordedFiles) {
    fs::path path;
    {
        RunFolder folder;
        path = folder.Path().value();
        Touch(path / "sphere1.dta");
        Touch(path / "sphere2.dta");
        Touch(path / "notes.txt");
        // A name that was never written is still kept in the set; removal on destruction then
        // simply finds nothing for it.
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
    // The recorded files are gone, but the folder stays because notes.txt is still in it, so the
    // test deletes the folder itself.
    EXPECT_FALSE(fs::exists(path / "sphere1.dta"));
    EXPECT_FALSE(fs::exists(path / "sphere2.dta"));
    fs::remove_all(path);
}

TEST(RunFolder, EmptyFolderIsRemovedAndAnUnusedOneNeverMade) {
    fs::path path;
    {
        RunFolder folder;
        path = folder.Path().value();
        Touch(path / "sphere1.dta");
        folder.Record("sphere1.dta");
    }
    // Once every file in it was recorded and removed, the folder itself is deleted. An object
    // whose Path() was never called leaves no folder at all.
    EXPECT_FALSE(fs::exists(path));
    RunFolder unused;
    EXPECT_FALSE(unused.Exists());
}

} // namespace

namespace {

// A temporary directory of the test's own, made the process's TMPDIR while it lives.
class RunFolderOnDisk : public testing::Test {
protected:
    // mkdtemp replaces XXXXXX with a unique suffix and creates the directory. Pointing TMPDIR at
    // it makes RunFolder create its folders there, where the tests can inspect and clear them.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kw-runfolder-XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        m_base = pattern;
        if (const char* tmp = std::getenv("TMPDIR"))
            m_savedTmp = tmp;
        ::setenv("TMPDIR", m_base.c_str(), 1);
    }
    // Restores TMPDIR to its earlier value, or unsets it if it had none, so later tests see the
    // original temporary directory.
    void TearDown() override {
        if (m_savedTmp)
            ::setenv("TMPDIR", m_savedTmp->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        fs::remove_all(m_base);
    }
    // Lists one folder's entries without recursing, so a test can compare the exact set left
    // behind.
    std::set<std::string> Names(const fs::path& folder) const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }
    // The id of a process that has just ended.
    static pid_t EndedProcess() {
        // The child exits at once and waitpid reaps it, so the returned id belongs to no running
        // process.
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }
    fs::path m_base;
    std::optional<std::string> m_savedTmp;
};

TEST_F(RunFolderOnDisk, IsNamedByTheProcessAndAnEndingSignalRemovesIt) {
    {
        RunFolder folder;
        const kw::Result<fs::path> path = folder.Path();
        ASSERT_TRUE(path.ok());
        // The folder sits directly under TMPDIR and is named with the prefix, the process id, a
        // dash and six more characters.
        EXPECT_EQ(path.value().parent_path(), m_base);
        const std::string name = path.value().filename().string();
        const std::string start = "kestro-waves-" + std::to_string(::getpid()) + "-";
        // rfind at position 0 tests the prefix; the length check leaves exactly six characters
        // after it.
        EXPECT_EQ(name.rfind(start, 0), 0u) << name;
        EXPECT_EQ(name.size(), start.size() + 6) << name;
    }
    // The threadsafe style starts the test binary afresh for each death test, which matters once
    // the dying process has a second thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // For each ending signal, the child writes and records two files and raises the signal. It
    // must die by that same signal, and afterwards no run folder may remain anywhere under m_base.
    for (const int signo : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signo);
        EXPECT_EXIT(
            {
                RunFolder folder;
                const kw::Result<fs::path> path = folder.Path();
                Touch(path.value() / "sphere1.dta");
                Touch(path.value() / "temp.dta");
                folder.Record("sphere1.dta");
                folder.Record("temp.dta");
                ::raise(signo);
                for (;;)
                    ::pause();
            },
            testing::KilledBySignal(signo), "");
        // The death test's process runs this fixture again, inside m_base.
        for (const auto& entry : fs::recursive_directory_iterator(m_base))
            EXPECT_EQ(entry.path().filename().string().find("kestro-waves-"), std::string::npos)
                << entry.path();
    }
}

TEST_F(RunFolderOnDisk, AnEndingSignalAmidWritesLeavesNothingAndFailsNoWrite) {
    // A thread writes point files without pause while the process gets SIGTERM at different
    // moments: every write either ends before the folder is removed or never starts, so the
    // folder goes with all its files and no write reports a failure.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Delays from 0 to 3800 microseconds in steps of 200 give 20 runs, each sending SIGTERM at a
    // different point in the writer's loop.
    for (int delayUs = 0; delayUs < 4000; delayUs += 200) {
        SCOPED_TRACE(delayUs);
        EXPECT_EXIT(
            {
                RunFolder folder;
                if (!folder.Path().ok())
                    ::_exit(3);
                std::atomic<bool> writing{false};
                std::thread writer([&] {
                    // Cycling through 40 names makes the loop both create new files and overwrite
                    // existing ones. Any failure goes to stderr, which the death-test matcher
                    // rejects.
                    for (int n = 0;; ++n) {
                        const std::string name = "sphere" + std::to_string(n % 40) + ".dta";
                        const kw::Result<void> written = folder.WriteFile(name, "1  2\n1  2\n");
                        if (!written.ok())
                            std::fprintf(stderr, "write failed: %s\n", written.error().c_str());
                        // Set only after a first write returns, so the signal is sent once writing
                        // is under way.
                        writing = true;
                    }
                });
                while (!writing)
                    std::this_thread::yield();
                std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
                ::kill(::getpid(), SIGTERM);
                for (;;)
                    ::pause();
            },
            testing::KilledBySignal(SIGTERM), testing::Not(testing::HasSubstr("write failed")));
        // After each run, no run folder may be left in m_base or below it.
        for (const auto& entry : fs::recursive_directory_iterator(m_base))
            EXPECT_EQ(entry.path().filename().string().find("kestro-waves-"), std::string::npos)
                << entry.path();
    }
}

TEST(RunFolder, WrittenFilesAreRecordedAndARemovedOneIsForgotten) {
    std::filesystem::path path;
    {
        RunFolder folder;
        // WriteFile makes the folder on demand and records each name it writes, so both files
        // appear without a Record call.
        ASSERT_TRUE(folder.WriteFile("sphere1.dta", "1  2\n").ok());
        ASSERT_TRUE(folder.WriteFile("sphere2.dta", "3  4\n").ok());
        path = folder.Path().value();
        EXPECT_EQ(folder.RecordedFiles(), (std::set<std::string>{"sphere1.dta", "sphere2.dta"}));
        // Remove deletes the file and drops its name from the record, leaving the other file and
        // its entry alone.
        folder.Remove("sphere1.dta");
        EXPECT_FALSE(fs::exists(path / "sphere1.dta"));
        EXPECT_TRUE(fs::exists(path / "sphere2.dta"));
        EXPECT_EQ(folder.RecordedFiles(), std::set<std::string>{"sphere2.dta"});
        // A name with a folder part is refused and nothing is written.
        EXPECT_FALSE(folder.WriteFile("../escape.dta", "x").ok());
        EXPECT_FALSE(fs::exists(path.parent_path() / "escape.dta"));
    }
    // After sphere2.dta is removed on destruction the folder is empty, so the folder goes too.
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(RunFolderOnDisk, StaleFoldersOfEndedProcessesAreRemovedAndNothingElse) {
    // All the folders below use an id whose process has ended, and each varies one condition: file
    // names, a lock, the own id, a short suffix, another prefix, a symlink, another owner.
    const std::string dead = std::to_string(EndedProcess());
    const std::string prefix = "kestro-waves-";
    auto make = [&](const std::string& name, std::initializer_list<const char*> files) {
        fs::create_directory(m_base / name);
        for (const char* file : files)
            Touch(m_base / name / file);
    };
    // Holds only temp.dta and sphereN.dta files, so the whole folder is expected to go.
    make(prefix + dead + "-aB3dE6", {"temp.dta", "sphere1.dta", "sphere12.dta"});
    // temp.dta goes, but notes.txt, sphere.dta (no number) and sphere1.dta.bak stay, and so the
    // folder stays as well.
    make(prefix + dead + "-keepsx", {"temp.dta", "notes.txt", "sphere.dta", "sphere1.dta.bak"});
    make(prefix + dead + "-held00", {"temp.dta"});
    make(prefix + std::to_string(::getpid()) + "-mine00", {"temp.dta"});
    // The suffix has five characters instead of six, so the name does not match and the folder is
    // kept.
    make(prefix + dead + "-short", {"temp.dta"});
    make("other-" + dead + "-abcdef", {"temp.dta"});
    make("target", {"temp.dta"});
    // A link with a stale-looking name must not be followed into target; the link itself stays
    // too.
    fs::create_directory_symlink(m_base / "target", m_base / (prefix + dead + "-link00"));
    // A process elsewhere holds this folder locked.
    const int held = ::open((m_base / (prefix + dead + "-held00")).c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    // The exclusive flock on the folder marks it as in use.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const int heldByChild = [&] {
        // flock locks belong to the open file, so another open of the folder is refused.
        return ::open((m_base / (prefix + dead + "-held00")).c_str(), O_RDONLY | O_DIRECTORY);
    }();
    // A non-blocking lock through a second descriptor fails, which shows that the sweep's own
    // attempt on this folder will fail too.
    ASSERT_NE(::flock(heldByChild, LOCK_EX | LOCK_NB), 0);
    ::close(heldByChild);
    // Only root can chown, so this case runs only then, with an owner other than the test's.
    if (::geteuid() == 0) {
        make(prefix + dead + "-other0", {"temp.dta"});
        ASSERT_EQ(::chown((m_base / (prefix + dead + "-other0")).c_str(), 4321, 4321), 0);
    }

    // Exactly one folder, the -aB3dE6 one, is removed whole. The partly cleared -keepsx folder is
    // not counted.
    EXPECT_EQ(RemoveStaleRunFolders(m_base), 1);
    ::close(held);

    EXPECT_FALSE(fs::exists(m_base / (prefix + dead + "-aB3dE6")));
    EXPECT_EQ(Names(m_base / (prefix + dead + "-keepsx")),
              (std::set<std::string>{"notes.txt", "sphere.dta", "sphere1.dta.bak"}));
    const std::string kept[] = {prefix + dead + "-held00",
                                prefix + std::to_string(::getpid()) + "-mine00",
                                prefix + dead + "-short", "other-" + dead + "-abcdef", "target"};
    for (const std::string& name : kept) {
        EXPECT_EQ(Names(m_base / name), std::set<std::string>{"temp.dta"}) << name;
    }
    // The link survives, and the loop above already checked that target kept temp.dta.
    EXPECT_TRUE(fs::is_symlink(m_base / (prefix + dead + "-link00")));
    if (::geteuid() == 0) {
        EXPECT_TRUE(fs::exists(m_base / (prefix + dead + "-other0") / "temp.dta"));
    }
}

TEST_F(RunFolderOnDisk, ALiveFolderIsNeverTakenForAStaleOne) {
    // The live folder holds its lock on the open directory, not on its name, so the lock survives
    // the rename below.
    RunFolder folder;
    const kw::Result<fs::path> path = folder.Path();
    ASSERT_TRUE(path.ok());
    Touch(path.value() / "temp.dta");
    folder.Record("temp.dta");
    // Renamed to the name an ended process would have given it, it stays locked by us.
    const fs::path renamed =
        m_base / ("kestro-waves-" + std::to_string(EndedProcess()) + "-live00");
    fs::rename(path.value(), renamed);
    // The name looks stale, but the lock makes the sweep skip it and report 0.
    EXPECT_EQ(RemoveStaleRunFolders(m_base), 0);
    EXPECT_TRUE(fs::exists(renamed / "temp.dta"));
    // Renamed back so the destructor finds its own folder and removes it.
    fs::rename(renamed, path.value());
}

} // namespace
