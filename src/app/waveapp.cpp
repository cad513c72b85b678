/*
 * Starts the desktop program from its command line and carries out the two modes that end without
 * a user: a snapshot of the main window into a PNG file, and a print of one file either to the
 * default printer or into a PDF. ParseCommandLine turns the arguments into AppOptions and rejects
 * combinations that conflict. InitInstance then makes the main window and either hands the work to
 * Snapshot or Print, or opens the named files and shows the window, after the splash if asked.
 * Snapshot and Print both call SetPersistent(false) on the main frame and write their output file
 * through WriteFileSafely. During a snapshot the view reports to a StderrMessageSink, whose last
 * message becomes the failure when a run does not start.
 */
#include "app/waveapp.h"

#include "app/childframe.h"
#include "app/mainframe.h"
#include "app/splash.h"
#include "field/runservices.h"
#include "model/safefile.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "view/printing.h"
#include "view/waveview.h"

#include "kw_version.h"

#include <QApplication>
#include <QBuffer>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <iostream>

/// Snapshot mode has no message boxes: messages go to standard error and are kept for the
/// exit status.
class StderrMessageSink : public MessageSink {
public:
    // Prints each message on its own line and keeps only the latest one. Snapshot returns that
    // message as the failure when the view is still editing after Run or Step.
    void ShowMessage(const std::string& text) override {
        std::cerr << text << '\n';
        last = text;
    }
    std::string last;
};

const char* const CWaveApp::kUsage =
    "usage: orvendale-waves [FILE.wve...] [--snapshot OUT.png [--run-frames N | --step] "
    "[--size WxH]] [--print | --print-to-pdf OUT.pdf] (--help lists the options)";

namespace {

const char* const kProgramName = "orvendale-waves";

// The options of the command line, by name.
struct CommandLine {
    QCommandLineParser parser;
    // The parser is declared first because members are initialised in declaration order. The help
    // and version options come from the parser itself, so it must exist before them.
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();
    QCommandLineOption snapshot{"snapshot",
                                "Render the document's window into OUT.png without a user and "
                                "end.",
                                "OUT.png"};
    QCommandLineOption runFrames{"run-frames",
                                 "With --snapshot: run the experiment for N frames first.", "N"};
    QCommandLineOption step{"step", "With --snapshot: one Step of the experiment first."};
    QCommandLineOption size{"size",
                            "With --snapshot: the main window's size, WxH pixels (100 to 8192 "
                            "each; default 1024x768).",
                            "WxH"};
    QCommandLineOption print{"print", "Print FILE on the default printer and end."};
    QCommandLineOption printToPdf{"print-to-pdf", "Print FILE into the PDF file OUT.pdf and end.",
                                  "OUT.pdf"};

    CommandLine() {
        parser.setApplicationDescription(
            "Kestro Orvendale Waves: lay out a two-dimensional wave experiment and watch its "
            "field.");
        // The options are registered here but stay members, so that isSet and value can later look
        // them up by the same objects.
        parser.addOptions({snapshot, runFrames, step, size, print, printToPdf});
        parser.addPositionalArgument(
            "FILE", "The experiment files (.wve) to open, or the one to print.", "[FILE.wve...]");
    }
};

} // namespace

kw::Result<AppOptions> CWaveApp::ParseCommandLine(const QStringList& args) {
    CommandLine line;
    QCommandLineParser& parser = line.parser;
    // QCommandLineParser::parse treats the first element as the program's name, so one is put in
    // front of the caller's arguments. Unlike process, parse never exits the program: errors come
    // back as a failure.
    if (!parser.parse(QStringList{kProgramName} + args))
        return kw::Fail(parser.errorText().toStdString());
    AppOptions result;
    // "help-all" is a separate option that addHelpOption adds. Help wins when both help and
    // version are given, and nothing else is checked in that case.
    if (parser.isSet(line.help) || parser.isSet("help-all") || parser.isSet(line.version)) {
        result.help = parser.isSet(line.help) || parser.isSet("help-all");
        result.version = !result.help;
        return result;
    }
    const QStringList files = parser.positionalArguments();
    if (!files.isEmpty())
        result.file = files[0];
    // mid(1) of an empty or one-element list is empty, so moreFiles is empty unless at least two
    // files are named.
    result.moreFiles = files.mid(1);
    result.snapshot = parser.value(line.snapshot);
    if (parser.isSet(line.snapshot) && result.snapshot.isEmpty())
        return kw::Fail("--snapshot needs a file name");
    if (parser.isSet(line.runFrames)) {
        const QString text = parser.value(line.runFrames);
        bool ok = false;
        result.runFrames = text.toInt(&ok);
        // Any value that is not a plain integer, or that falls outside 1 to 100000, is refused.
        // Because a valid count is always at least 1, runFrames > 0 below means the option was
        // given.
        if (!ok || result.runFrames < 1 || result.runFrames > 100000)
            return kw::Fail(QString("bad frame count: %1").arg(text).toStdString());
    }
    result.step = parser.isSet(line.step);
    const bool sizeGiven = parser.isSet(line.size);
    if (sizeGiven) {
        const QString text = parser.value(line.size);
        // With at most five digits per side, toInt cannot overflow. For example, "1920x1080" gives
        // 1920 and 1080. "99x500" fails the range check, and "1024X768" does not match at all, so
        // w and h stay 0 and fail the check.
        const auto match = QRegularExpression("^(\\d{1,5})x(\\d{1,5})$").match(text);
        const int w = match.hasMatch() ? match.captured(1).toInt() : 0;
        const int h = match.hasMatch() ? match.captured(2).toInt() : 0;
        if (w < 100 || h < 100 || w > 8192 || h > 8192)
            return kw::Fail(
                QString("bad size: %1 (WxH, 100 to 8192 pixels each)").arg(text).toStdString());
        result.size = QSize(w, h);
    }
    result.print = parser.isSet(line.print);
    result.printToPdf = parser.value(line.printToPdf);
    if (parser.isSet(line.printToPdf) && result.printToPdf.isEmpty())
        return kw::Fail("--print-to-pdf needs a file name");
    const bool printing = result.print || !result.printToPdf.isEmpty();
    // The combination checks run in this order, so the first conflict found is the one reported.
    // For example, "--print --print-to-pdf a.pdf" passes the two checks above and fails on
    // exclusivity.
    if (result.snapshot.isEmpty() && (result.runFrames > 0 || result.step || sizeGiven))
        return kw::Fail("--run-frames, --step and --size need --snapshot");
    if (result.runFrames > 0 && result.step)
        return kw::Fail("--run-frames and --step exclude each other");
    if (printing && (!result.snapshot.isEmpty() || (result.print && !result.printToPdf.isEmpty())))
        return kw::Fail("--print, --print-to-pdf and --snapshot exclude each other");
    // Snapshot and print modes handle a single document, so a second file name is an error there;
    // only the interactive program opens several files.
    if ((printing || !result.snapshot.isEmpty()) && !result.moreFiles.isEmpty())
        return kw::Fail(
            QString("only one file may be named: %1").arg(result.moreFiles[0]).toStdString());
    if (printing && result.file.isEmpty())
        return kw::Fail("--print and --print-to-pdf need the experiment file to print");
    return result;
}

QString CWaveApp::HelpText() {
    CommandLine line;
    // Parsing only the program's name gives the parser the name it shows in the usage line of
    // helpText.
    line.parser.parse({kProgramName});
    return line.parser.helpText();
}

QString CWaveApp::VersionText() {
    return QString("%1 (Kestro Orvendale Waves) %2\n").arg(kProgramName, KW_VERSION);
}

CWaveApp::CWaveApp() = default;
CWaveApp::~CWaveApp() = default;

kw::Result<bool> CWaveApp::InitInstance(const AppOptions& options) {
    QApplication::setApplicationName("Kestro Orvendale Waves");
    QApplication::setOrganizationName("Kestro");
    QApplication::setWindowIcon(AppIcon());
    m_pMainFrame = std::make_unique<CMainFrame>();
    // ParseCommandLine never lets a snapshot and a print both be set, so at most one of the two
    // modes runs. Returning false tells the caller to skip the event loop.
    if (!options.snapshot.isEmpty() || options.print || !options.printToPdf.isEmpty()) {
        const kw::Result<void> done =
            options.snapshot.isEmpty() ? Print(options) : Snapshot(options);
        if (!done.ok())
            return done.failure();
        return false;
    }

    // With no file named, the window starts with a new document.
    if (options.file.isEmpty()) {
        m_pMainFrame->NewDocument();
    } else {
        // A file that cannot be opened has said why in a message box; the program goes on
        // with the others (or an empty window).
        for (const QString& file : QStringList(options.file) + options.moreFiles)
            m_pMainFrame->OpenFile(file);
    }
    if (options.splash) {
        // The splash shows for a second while the event loop runs (the window system stays
        // served); then the main window appears.
        auto* splash = new CSplashDialog;
        // The dialog deletes itself when closed, and the user may close it before the timer fires.
        // m_pSplash is a QPointer, so it becomes null in that case, which is why the lambda checks
        // it.
        splash->setAttribute(Qt::WA_DeleteOnClose);
        splash->CentreOverOwner();
        splash->show();
        m_pSplash = splash;
        // Computed now and captured by value, so the lambda does not need options, which is gone
        // by the time the timer fires.
        const bool examples = options.examplesAtFirstStart && options.file.isEmpty();
        // Because the main frame is the timer's context, Qt drops the call if the frame is
        // destroyed before the timeout.
        QTimer::singleShot(CSplashDialog::kSplashMs, m_pMainFrame.get(), [this, examples] {
            if (m_pSplash)
                m_pSplash->close();
            m_pMainFrame->ShowAtStart();
            if (examples)
                m_pMainFrame->ShowExamplesOnFirstStart();
        });
    } else {
        m_pMainFrame->ShowAtStart();
        if (options.examplesAtFirstStart && options.file.isEmpty())
            m_pMainFrame->ShowExamplesOnFirstStart();
    }
    return true;
}

kw::Result<void> CWaveApp::Snapshot(const AppOptions& options) {
    CMainFrame& frame = *m_pMainFrame;
    frame.SetPersistent(false);
    // The size is 1024x768 unless --size was given; it fixes the pixel size of the grabbed
    // picture.
    frame.resize(options.size);
    CChildFrame* child = nullptr;
    if (options.file.isEmpty()) {
        child = frame.NewDocument();
    } else {
        // Unlike OpenFile, TryOpenFile returns the reason as a result, which becomes the program's
        // failure here instead of a message box.
        const kw::Result<CChildFrame*> opened = frame.TryOpenFile(options.file);
        if (!opened.ok())
            return opened.failure();
        child = opened.value();
    }
    CWaveView* view = child->GetView();
    m_pSnapshotMessages = std::make_unique<StderrMessageSink>();
    StderrMessageSink& messages = *m_pSnapshotMessages;
    view->SetMessageSink(&messages);
    // Runs started from this view use services without a user interface, working in the document's
    // run folder.
    view->SetRunServices(
        std::make_unique<HeadlessRunServices>(&child->GetDocument()->GetRunFolder()));
    frame.show();
    child->showMaximized();
    // Lets the window lay itself out and paint once before any run or grab.
    QApplication::processEvents();

    if (options.runFrames > 0 || options.step) {
        view->Execute(options.step ? ViewCommand::Step : ViewCommand::Run);
        // A view still in editing state after Run or Step means the run never started. The sink's
        // last message says why, if any message was sent.
        if (view->RunState() == kEditing)
            return kw::Fail(messages.last.empty() ? std::string("the run did not start")
                                                  : messages.last);
        if (options.runFrames > 0) {
            // Hold the animation and advance exactly the frames asked for.
            view->Execute(ViewCommand::Pause);
            view->AdvanceFrames(options.runFrames);
        }
        // Renders the current field off screen, then asks for a repaint; the processEvents call
        // below delivers that paint before the grab.
        view->RenderOffscreen();
        view->update();
    }
    QApplication::processEvents();

    // grab paints the main frame with all its child windows into one pixmap, the size set above.
    const QImage picture = frame.grab().toImage();
    QByteArray png;
    QBuffer buffer(&png);
    // The PNG is encoded into memory first, so the file is written in one call only if encoding
    // succeeded. If the buffer cannot be opened, save is not attempted.
    const bool encoded = buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG");
    const kw::Result<void> written =
        encoded ? WriteFileSafely(QFile::encodeName(options.snapshot).toStdString(),
                                  std::string_view(png.constData(), png.size()))
                : kw::Fail("the picture could not be encoded");
    // A started run is stopped whether or not the file was written.
    if (view->RunState() != kEditing)
        view->Execute(ViewCommand::Stop);
    if (!written.ok())
        return kw::Fail(QString("cannot write %1: %2")
                            .arg(options.snapshot, QString::fromStdString(written.error()))
                            .toStdString());
    frame.close();
    return {};
}

kw::Result<void> CWaveApp::Print(const AppOptions& options) {
    CMainFrame& frame = *m_pMainFrame;
    frame.SetPersistent(false);
    // The page shows the file's own zoom, whatever the size of a window that never shows.
    frame.SetFitNewWindows(false);
    const kw::Result<CChildFrame*> opened = frame.TryOpenFile(options.file);
    if (!opened.ok())
        return opened.failure();
    CChildFrame* child = opened.value();
    // HighResolution prints at the printer's own resolution instead of the screen's.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QFileInfo(options.file).fileName());
    // The PDF is printed into a private folder first and reaches its name through the safe
    // writer, as every other file the program writes.
    QTemporaryDir scratch;
    const QString scratchPdf = scratch.filePath("page.pdf");
    if (!options.printToPdf.isEmpty()) {
        if (!scratch.isValid())
            return kw::Fail(QString("cannot write %1: no temporary folder")
                                .arg(options.printToPdf)
                                .toStdString());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(scratchPdf);
    } else if (QPrinterInfo::defaultPrinter().isNull()) {
        return kw::Fail("there is no default printer (--print-to-pdf OUT.pdf prints into a file)");
    }
    const bool printed = PrintWorkbench(*child->GetView(), printer);
    // The window is closed whether or not printing succeeded.
    frame.close();
    if (!printed)
        return kw::Fail((options.printToPdf.isEmpty()
                             ? QString("the printer %1 cannot print").arg(printer.printerName())
                             : QString("cannot write %1").arg(options.printToPdf))
                            .toStdString());
    if (!options.printToPdf.isEmpty()) {
        QFile pdf(scratchPdf);
        // The scratch PDF is read whole and handed to WriteFileSafely under the name the user
        // gave. If it cannot be read, the same "cannot write" message as a failed print is
        // returned.
        if (!pdf.open(QIODevice::ReadOnly))
            return kw::Fail(QString("cannot write %1").arg(options.printToPdf).toStdString());
        const QByteArray bytes = pdf.readAll();
        if (const kw::Result<void> written =
                WriteFileSafely(QFile::encodeName(options.printToPdf).toStdString(),
                                std::string_view(bytes.constData(), std::size_t(bytes.size())));
            !written.ok())
            return kw::Fail(QString("cannot write %1: %2")
                                .arg(options.printToPdf, QString::fromStdString(written.error()))
                                .toStdString());
    }
    return {};
}
