#pragma once
// The program's start as its main() reads it, for the tests of the application frame: the
// exit status of InitInstance, the parsed command line with its message, the examples, and
// the menus a started frame shows.

#include "app/waveapp.h"

#include <QAction>
#include <QMenuBar>
#include <QString>
#include <QStringList>

/// The file name of an example of res/examples.
inline QString Example(const char* name) {
    return QString(KW_EXAMPLES_DIR) + "/" + name;
}

/// -1 when the event loop is to run, 0 when the program has done its work, 1 after a failure
/// (its message in *error).
inline int StartStatus(CWaveApp& app, const AppOptions& options, QString* error) {
    const kw::Result<bool> started = app.InitInstance(options);
    if (!started.ok()) {
        *error = QString::fromStdString(started.error());
        return 1;
    }
    return started.value() ? -1 : 0;
}

/// The command line args into *options; false with the message in *error.
inline bool ParseArguments(const QStringList& args, AppOptions* options, QString* error) {
    const kw::Result<AppOptions> parsed = CWaveApp::ParseCommandLine(args);
    if (!parsed.ok()) {
        *error = QString::fromStdString(parsed.error());
        return false;
    }
    *options = parsed.value();
    return true;
}

/// The titles of the menus that bar shows.
inline QStringList VisibleMenuTitles(const QMenuBar& bar) {
    QStringList titles;
    for (QAction* action : bar.actions())
        if (action->isVisible())
            titles << action->text();
    return titles;
}
