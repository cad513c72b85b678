// Test main for the layers below the toolkit line: every test process works in folders of
// its own.
#include "processfolders.h"

#include "base/processsettings.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The tests run under the programs' process settings.
    kw::ApplyProcessSettings();
    const TestProcessFolders folders;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
