#pragma once
// Folders of its own for every test process. ctest runs the tests in parallel, one process
// per test; tests that shared the user's settings store or temporary folder would see each
// other's files. The process gets a fresh folder under the temporary directory with a home
// (so Qt's test-mode settings under ~/.qttest and the XDG locations are its own) and a
// temporary folder (TMPDIR); all of it is removed when the process ends normally. A child
// of a test process (a death test, a program the test starts) shares its parent's folders.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>

class TestProcessFolders {
public:
    TestProcessFolders() {
        if (std::getenv("KW_TEST_PROCESS_FOLDER"))
            return;
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "kw-test-XXXXXX").string();
        if (ec || !::mkdtemp(pattern.data()))
            return;
        m_root = pattern;
        const std::filesystem::path home = m_root / "home";
        const std::filesystem::path tmp = m_root / "tmp";
        std::filesystem::create_directories(home, ec);
        std::filesystem::create_directories(tmp, ec);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (home / ".local/state").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
        ::setenv("TMPDIR", tmp.c_str(), 1);
        ::setenv("KW_TEST_PROCESS_FOLDER", m_root.c_str(), 1);
    }
    ~TestProcessFolders() {
        std::error_code ec;
        if (!m_root.empty())
            std::filesystem::remove_all(m_root, ec);
    }
    TestProcessFolders(const TestProcessFolders&) = delete;
    TestProcessFolders& operator=(const TestProcessFolders&) = delete;

private:
    std::filesystem::path m_root;
};
