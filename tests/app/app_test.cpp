// The application frame: first document, opening files, the menu bar's two layouts, the
// command line and the snapshot mode.
#include "app/childframe.h"
#include "app/mainframe.h"
#include "app/waveapp.h"
#include "appstart.h"
#include "model/wavedoc.h"
#include "view/waveview.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QMdiArea>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace {

// With default options there is no file to open, so the application is expected to start with
// exactly one untitled document and report -1, meaning the event loop should run.
TEST(AppStart, WithoutFileGivesOneUntitledDocumentAtFullSize) {
    CWaveApp app;
    QString error;
    // StartStatus gives -1 when InitInstance succeeds and asks for the event loop, and 1 when it
    // fails; the error text is only filled on failure, so it is printed to help explain a wrong
    // status.
    ASSERT_EQ(StartStatus(app, AppOptions{}, &error), -1) << error.toStdString();
    const auto children = app.MainFrame()->Children();
    ASSERT_EQ(children.size(), 1);
    const QString title = children[0]->windowTitle();
    EXPECT_TRUE(title.startsWith("Untitled-1")) << title.toStdString();
    // Fitted to its maximised window, unmodified.
    EXPECT_TRUE(children[0]->isMaximized());
    // The child's caption ends with its zoom, formatted by FormatZoomPercent from the document's
    // m_dZoom, inside "( ... % )", followed by "[*]", the Qt placeholder where the modified marker
    // appears.
    const double zoom = children[0]->GetDocument()->m_dZoom;
    EXPECT_TRUE(title.endsWith(QString::fromStdString("( " + FormatZoomPercent(zoom) + "% )[*]")))
        << title.toStdString();
    EXPECT_FALSE(children[0]->isWindowModified());
    // Only the first 22 characters are compared, the length of the application name, so whatever
    // the main caption adds after the name does not affect this check.
    EXPECT_EQ(app.MainFrame()->windowTitle().left(22), "Kestro Orvendale Waves");
    app.MainFrame()->close();
}

// Two NewDocument calls on a fresh frame: the second caption must begin with Untitled-2, two
// spaces and the opening parenthesis of the zoom part.
TEST(AppStart, NewDocumentsAreNumbered) {
    CMainFrame frame;
    frame.NewDocument();
    CChildFrame* second = frame.NewDocument();
    EXPECT_TRUE(second->windowTitle().startsWith("Untitled-2  ( "));
    frame.close();
}

// Example builds the path under KW_EXAMPLES_DIR; the caption must begin with the bare file name,
// not the full path.
TEST(AppStart, OpensANamedExample) {
    CWaveApp app;
    AppOptions options;
    options.file = Example("double-slit.wve");
    QString error;
    ASSERT_EQ(StartStatus(app, options, &error), -1);
    const auto children = app.MainFrame()->Children();
    ASSERT_EQ(children.size(), 1);
    EXPECT_TRUE(children[0]->windowTitle().startsWith("double-slit.wve"));
    // A non-empty object list shows that the file's content was loaded, and not just that a window
    // was created.
    EXPECT_FALSE(children[0]->GetDocument()->GetObjects()->IsEmpty());
    app.MainFrame()->close();
}

// A file holding text that is not an experiment must make TryOpenFile fail with a non-empty
// message and must leave no child window behind.
TEST(AppFiles, OpenFailureGivesTheLoadersMessage) {
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.wve");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an experiment at all");
    file.close();
    CMainFrame frame;
    // TryOpenFile reports failure through kw::Result; the OpenFile calls in other tests return a
    // pointer, which those tests check against nullptr.
    const kw::Result<CChildFrame*> opened = frame.TryOpenFile(path);
    EXPECT_FALSE(opened.ok());
    EXPECT_FALSE(opened.error().empty());
    EXPECT_TRUE(frame.Children().isEmpty());
}

// The untitled document opened in between becomes the second window, so returning the first child
// again shows that the open call found the existing window; the count staying at 2 shows that no
// third window was made.
TEST(AppFiles, OpeningTheSameFileTwiceActivatesItsWindow) {
    CMainFrame frame;
    CChildFrame* first = frame.OpenFile(Example("double-slit.wve"));
    ASSERT_NE(first, nullptr);
    frame.NewDocument();
    EXPECT_EQ(frame.OpenFile(Example("double-slit.wve")), first);
    EXPECT_EQ(frame.Children().size(), 2);
    frame.close();
}

// The document is marked as modified so that SaveTo has a change to clear; after saving, the
// window must be unmodified and take the new file's name.
TEST(AppFiles, SaveAndReopenKeepsTheObjects) {
    QTemporaryDir dir;
    CMainFrame frame;
    CChildFrame* child = frame.OpenFile(Example("double-slit.wve"));
    ASSERT_NE(child, nullptr);
    const auto objects = child->GetDocument()->GetObjects()->GetCount();
    child->GetDocument()->SetModifiedFlag(true);
    const QString path = dir.filePath("copy.wve");
    ASSERT_TRUE(child->SaveTo(path));
    EXPECT_FALSE(child->isWindowModified());
    EXPECT_TRUE(child->windowTitle().startsWith("copy.wve"));
    frame.close();

    // The copy is reopened in a new frame, so the object count comes from the saved file and not
    // from the window that is still open.
    CMainFrame again;
    CChildFrame* reopened = again.OpenFile(path);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetDocument()->GetObjects()->GetCount(), objects);
    again.close();
}

// The menu bar has two layouts: without a document the document menus and the Run/Pause command
// are hidden; the first document shows them and closing the last one hides them again.
TEST(AppMenus, MenuBarSwitchesWithTheLastDocument) {
    CMainFrame frame;
    frame.show();
    EXPECT_FALSE(frame.DocumentMenusShown());
    EXPECT_FALSE(frame.CommandAction(ViewCommand::RunPause)->isVisible());
    CChildFrame* child = frame.NewDocument();
    // Lets the frame handle the events that follow the new child before the menus are checked.
    QApplication::processEvents();
    EXPECT_TRUE(frame.DocumentMenusShown());
    EXPECT_TRUE(frame.CommandAction(ViewCommand::RunPause)->isVisible());
    child->close();
    // Pending deferred deletions are delivered first, because a closed child may leave Children()
    // only once it is actually deleted.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(frame.Children().isEmpty());
    EXPECT_FALSE(frame.DocumentMenusShown());
    // With no document the view commands are disabled as well as hidden; ZoomIn is checked as one
    // example.
    EXPECT_FALSE(frame.CommandAction(ViewCommand::ZoomIn)->isEnabled());
}

// The Grid action mirrors the active view: its check mark must match GridShown before and after a
// trigger. The test expects the trigger to turn the grid on, so a new document starts with the
// grid off.
TEST(AppMenus, ActionsFollowTheActiveView) {
    CMainFrame frame;
    frame.show();
    CChildFrame* child = frame.NewDocument();
    QApplication::processEvents();
    QAction* grid = frame.CommandAction(ViewCommand::Grid);
    EXPECT_EQ(grid->isChecked(), child->GetView()->GridShown());
    grid->trigger();
    EXPECT_TRUE(child->GetView()->GridShown());
    EXPECT_TRUE(grid->isChecked());
    frame.close();
}

// --size takes WIDTHxHEIGHT, here 640 by 480, and --run-frames takes an integer count.
TEST(AppCommandLine, ParsesGoodLines) {
    AppOptions options;
    QString error;
    ASSERT_TRUE(
        ParseArguments({"a.wve", "--snapshot", "o.png", "--run-frames", "7", "--size", "640x480"},
                       &options, &error))
        << error.toStdString();
    EXPECT_EQ(options.file, "a.wve");
    EXPECT_EQ(options.snapshot, "o.png");
    EXPECT_EQ(options.runFrames, 7);
    EXPECT_EQ(options.size, QSize(640, 480));
}

// The file may come before or after --print, and --print-to-pdf takes its output path either as
// the next argument or after "=".
TEST(AppCommandLine, ParsesHelpVersionAndPrinting) {
    const struct {
        QStringList args;
        bool help;
        bool version;
        bool print;
        const char* pdf;
        const char* file;
    } cases[] = {
        {{"--help"}, true, false, false, "", ""},
        {{"-h"}, true, false, false, "", ""},
        {{"--version"}, false, true, false, "", ""},
        {{"--print", "a.wve"}, false, false, true, "", "a.wve"},
        {{"a.wve", "--print"}, false, false, true, "", "a.wve"},
        {{"--print-to-pdf", "o.pdf", "a.wve"}, false, false, false, "o.pdf", "a.wve"},
        {{"--print-to-pdf=o.pdf", "a.wve"}, false, false, false, "o.pdf", "a.wve"},
    };
    // Each case is parsed into fresh options so that no earlier case leaves values behind.
    for (const auto& c : cases) {
        AppOptions options;
        QString error;
        ASSERT_TRUE(ParseArguments(c.args, &options, &error))
            << c.args.join(' ').toStdString() << ": " << error.toStdString();
        EXPECT_EQ(options.help, c.help);
        EXPECT_EQ(options.version, c.version);
        EXPECT_EQ(options.print, c.print);
        // An empty expected value means that printing to PDF was not requested.
        EXPECT_EQ(options.printToPdf, c.pdf);
        EXPECT_EQ(options.file, c.file);
    }
    // The help text must mention every option, including --step, which the table above does not
    // parse.
    const QString help = CWaveApp::HelpText();
    for (const char* option : {"--snapshot", "--run-frames", "--step", "--size", "--print",
                               "--print-to-pdf", "--help", "--version"})
        EXPECT_TRUE(help.contains(option)) << option;
    // The version text must start with the program name and the application name in parentheses,
    // followed by a space.
    EXPECT_TRUE(CWaveApp::VersionText().startsWith("orvendale-waves (Kestro Orvendale Waves) "));
}

// The first file name goes to file and the rest go to moreFiles, in the order given.
TEST(AppCommandLine, OpensEveryNamedFile) {
    AppOptions options;
    QString error;
    ASSERT_TRUE(ParseArguments({"a.wve", "b.wve", "c.wve"}, &options, &error))
        << error.toStdString();
    EXPECT_EQ(options.file, "a.wve");
    EXPECT_EQ(options.moreFiles, QStringList({"b.wve", "c.wve"}));

    CWaveApp app;
    // The options are reset so that the made-up names parsed above do not reach StartStatus; two
    // real examples are used instead.
    options = AppOptions{};
    options.file = Example("glass-disc.wve");
    options.moreFiles = {Example("double-slit.wve")};
    ASSERT_EQ(StartStatus(app, options, &error), -1) << error.toStdString();
    const auto children = app.MainFrame()->Children();
    ASSERT_EQ(children.size(), 2);
    // Children come in the order they were opened, so index 1 is the file from moreFiles.
    EXPECT_TRUE(children[1]->windowTitle().startsWith("double-slit.wve"));
    // The first window fills the work area; the second joins it so, and so does the first
    // when it comes to the front again.
    EXPECT_TRUE(children[1]->isMaximized());
    // Bringing the first window to the front again must maximise it too.
    app.MainFrame()->MdiArea()->setActiveSubWindow(children[0]);
    EXPECT_TRUE(children[0]->isMaximized());
    app.MainFrame()->close();
}

// Each of these lines must be refused with a message. Among them: --snapshot without a path; a
// frame count of 0 or one that is not a number; --step together with --run-frames, or without
// --snapshot; a size of 10x10 or one with no height; two files with --snapshot or --print; unknown
// options; a print request with no file; and --print combined with --print-to-pdf or with
// --snapshot.
TEST(AppCommandLine, RefusesBadLines) {
    const QList<QStringList> bad = {
        {"--snapshot"},
        {"--snapshot", "o.png", "--run-frames", "0"},
        {"--snapshot", "o.png", "--run-frames", "x"},
        {"--snapshot", "o.png", "--run-frames", "3", "--step"},
        {"--snapshot", "o.png", "--size", "10x10"},
        {"--snapshot", "o.png", "--size", "640"},
        {"--step"},
        {"a.wve", "b.wve", "--snapshot", "o.png"},
        {"--print", "a.wve", "b.wve"},
        {"--frobnicate"},
        {"-x"},
        {"--print"},
        {"--print-to-pdf", "o.pdf"},
        {"--print-to-pdf"},
        {"--print", "--print-to-pdf", "o.pdf", "a.wve"},
        {"--snapshot", "o.png", "--print", "a.wve"},
    };
    for (const QStringList& args : bad) {
        AppOptions options;
        QString error;
        EXPECT_FALSE(ParseArguments(args, &options, &error)) << args.join(' ').toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

// One snapshot mode: file is an example name, or empty for the untitled document; runFrames is the
// number of frames to run first; step asks for a single step.
struct SnapshotCase {
    const char* file;
    int runFrames;
    bool step;
};

class AppSnapshot : public ::testing::TestWithParam<SnapshotCase> {};

TEST_P(AppSnapshot, WritesAPictureOfTheRequestedSize) {
    QTemporaryDir dir;
    AppOptions options;
    // Checks the first character, so an empty name leaves options.file unset and the snapshot is
    // taken of a new untitled document.
    if (*GetParam().file)
        options.file = Example(GetParam().file);
    options.snapshot = dir.filePath("out.png");
    options.runFrames = GetParam().runFrames;
    options.step = GetParam().step;
    options.size = QSize(640, 480);
    CWaveApp app;
    QString error;
    // Status 0 means the picture was written and no event loop is needed.
    ASSERT_EQ(StartStatus(app, options, &error), 0) << error.toStdString();
    QImage picture(options.snapshot);
    ASSERT_FALSE(picture.isNull());
    // The picture must have the size given by --size, whatever the window's size.
    EXPECT_EQ(picture.size(), QSize(640, 480));
}

// The four modes are: an untitled document, the loaded example as it is, after three frames, and
// after one step.
INSTANTIATE_TEST_SUITE_P(Modes, AppSnapshot,
                         ::testing::Values(SnapshotCase{"", 0, false},
                                           SnapshotCase{"double-slit.wve", 0, false},
                                           SnapshotCase{"double-slit.wve", 3, false},
                                           SnapshotCase{"double-slit.wve", 0, true}));

// In snapshot mode a missing file must give status 1 with a message, and no picture may be
// written.
TEST(AppSnapshotFailure, MissingFileExitsWithOne) {
    QTemporaryDir dir;
    AppOptions options;
    options.file = dir.filePath("missing.wve");
    options.snapshot = dir.filePath("out.png");
    CWaveApp app;
    QString error;
    EXPECT_EQ(StartStatus(app, options, &error), 1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(options.snapshot));
}

// Printing to PDF finishes with status 0. The output must start with the PDF header, and being
// larger than 1000 bytes shows that it holds more than a bare header.
TEST(AppPrint, PrintsTheNamedFileIntoAPdfAndEnds) {
    QTemporaryDir dir;
    AppOptions options;
    options.file = Example("double-slit.wve");
    options.printToPdf = dir.filePath("out.pdf");
    CWaveApp app;
    QString error;
    ASSERT_EQ(StartStatus(app, options, &error), 0) << error.toStdString();
    QFile pdf(options.printToPdf);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF")) << bytes.left(16).toStdString();
    EXPECT_GT(bytes.size(), 1000);

    // A copy of the same request with a missing input and a new output path, started in a second
    // application object, must fail with status 1 and create no PDF.
    AppOptions missing = options;
    missing.file = dir.filePath("missing.wve");
    missing.printToPdf = dir.filePath("missing.pdf");
    CWaveApp other;
    EXPECT_EQ(StartStatus(other, missing, &error), 1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(missing.printToPdf));
}

// The program itself: help and version on standard output with status 0, a bad line with a
// hint on standard error and status 2.
TEST(AppCommandLine, TheProgramAnswersHelpVersionAndBadLines) {
    // An empty out or err value means that stream is not checked, because any string contains the
    // empty string.
    const struct {
        QStringList args;
        int exitCode;
        const char* out;
        const char* err;
    } cases[] = {
        {{"--help"}, 0, "--print-to-pdf", ""},
        {{"--version"}, 0, "orvendale-waves (Kestro Orvendale Waves) ", ""},
        {{"--frobnicate"}, 2, "", "usage: orvendale-waves"},
    };
    for (const auto& c : cases) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the program start without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(env);
        program.start(KW_DESKTOP_PROGRAM, c.args);
        // The program has 60 seconds to end; if the wait fails, that case fails.
        ASSERT_TRUE(program.waitForFinished(60000)) << c.args.join(' ').toStdString();
        const QString out = program.readAllStandardOutput();
        const QString err = program.readAllStandardError();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), c.exitCode) << err.toStdString();
        EXPECT_TRUE(out.contains(c.out)) << out.toStdString();
        EXPECT_TRUE(err.contains(c.err)) << err.toStdString();
        // A successful run must not print a usage hint to standard error.
        if (c.exitCode == 0) {
            EXPECT_FALSE(err.contains("usage")) << err.toStdString();
        }
    }
}

// Running frames of the untitled document, which the test's name says has no sources, must fail
// with status 1 and a message.
TEST(AppSnapshotFailure, RunWithoutSourcesExitsWithOne) {
    QTemporaryDir dir;
    AppOptions options;
    options.snapshot = dir.filePath("out.png");
    options.runFrames = 2;
    CWaveApp app;
    QString error;
    EXPECT_EQ(StartStatus(app, options, &error), 1);
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
