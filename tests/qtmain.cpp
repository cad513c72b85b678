// Test main for the Qt layers: a QApplication on the offscreen platform, so the tests run
// without a display.
#include "processfolders.h"

#include "base/processsettings.h"

#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The tests run under the programs' process settings.
    kw::ApplyProcessSettings();
    // Settings, temporary files and other per-user files go to folders of this process,
    // never the user's own nor another test's.
    const TestProcessFolders folders;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    int status = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    return status;
}
