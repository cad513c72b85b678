#pragma once
// Program start: the command line, the main window with its first document, and the
// snapshot mode that renders a document into a picture without user interaction.

#include "app/splash.h"
#include "base/result.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

class CMainFrame;
class StderrMessageSink;

/// What the command line asks for.
struct AppOptions {
    /// The experiment file to open (the first named); empty for a new document.
    QString file;
    /// Further files to open, each in its own window (the interactive program only).
    QStringList moreFiles;
    /// The picture to write in snapshot mode; empty for the interactive program.
    QString snapshot;
    /// Frames to run before the snapshot (0: no run).
    int runFrames = 0;
    /// One Step before the snapshot.
    bool step = false;
    /// The main window's size in snapshot mode.
    QSize size{1024, 768};
    /// Show the splash for a second before the main window (the program's start).
    bool splash = false;
    /// Show the examples' gallery when no file is named and it was never shown (the
    /// interactive program's start; never in tests, snapshots or printing).
    bool examplesAtFirstStart = false;
    /// Print the file on the default printer and end.
    bool print = false;
    /// Print the file into this PDF file and end; empty otherwise.
    QString printToPdf;
    /// Print the help (--help) or the version (--version) on standard output and end.
    bool help = false;
    bool version = false;
};

/// The application: parses the command line, makes the main window and its first document.
class CWaveApp {
public:
    /// The usage line printed after a bad command line.
    static const char* const kUsage;

    /// Parses the arguments after the program name; fails with the reason on a bad command
    /// line.
    static kw::Result<AppOptions> ParseCommandLine(const QStringList& args);
    /// The text of --help: usage, options and arguments.
    static QString HelpText();
    /// The text of --version: the program's name and version.
    static QString VersionText();

    CWaveApp();
    ~CWaveApp();

    /// Makes the main window and opens the file of options (or a new document). In snapshot
    /// mode also runs, grabs and writes the picture; in print mode prints the file. True when
    /// the event loop is to run, false when the program has done its work (a snapshot or a
    /// print); a failure ends the program with its message.
    kw::Result<bool> InitInstance(const AppOptions& options);

    /// The main window (owned).
    CMainFrame* MainFrame() const { return m_pMainFrame.get(); }

private:
    kw::Result<void> Snapshot(const AppOptions& options);
    kw::Result<void> Print(const AppOptions& options);

    // Declared first: the snapshot's view reports here until the main window is gone.
    std::unique_ptr<StderrMessageSink> m_pSnapshotMessages;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    QPointer<CSplashDialog> m_pSplash;
};
