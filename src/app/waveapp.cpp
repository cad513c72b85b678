#include "app/waveapp.h"

#include "app/childframe.h"
#include "app/mainframe.h"
#include "app/splash.h"
#include "field/runservices.h"
#include "model/safefile.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "view/waveview.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QTimer>

#include <iostream>

/// Snapshot mode has no message boxes: messages go to standard error and are kept for the
/// exit status.
class StderrMessageSink : public MessageSink {
public:
    void ShowMessage(const std::string& text) override {
        std::cerr << text << '\n';
        last = text;
    }
    std::string last;
};

const char* const CWaveApp::kUsage =
    "usage: orvendale-waves [FILE.wve] [--snapshot OUT.png [--run-frames N | --step] "
    "[--size WxH]]";

bool CWaveApp::ParseCommandLine(const QStringList& args, AppOptions* options, QString* error) {
    AppOptions result;
    bool sizeGiven = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        auto value = [&](QString* out) {
            if (i + 1 >= args.size()) {
                *error = QString("%1 needs a value").arg(arg);
                return false;
            }
            *out = args[++i];
            return true;
        };
        QString text;
        if (arg == "--snapshot") {
            if (!value(&result.snapshot))
                return false;
        } else if (arg == "--run-frames") {
            if (!value(&text))
                return false;
            bool ok = false;
            result.runFrames = text.toInt(&ok);
            if (!ok || result.runFrames < 1 || result.runFrames > 100000) {
                *error = QString("bad frame count: %1").arg(text);
                return false;
            }
        } else if (arg == "--step") {
            result.step = true;
        } else if (arg == "--size") {
            if (!value(&text))
                return false;
            const auto match = QRegularExpression("^(\\d{1,5})x(\\d{1,5})$").match(text);
            const int w = match.hasMatch() ? match.captured(1).toInt() : 0;
            const int h = match.hasMatch() ? match.captured(2).toInt() : 0;
            if (w < 100 || h < 100 || w > 8192 || h > 8192) {
                *error = QString("bad size: %1 (WxH, 100 to 8192 pixels each)").arg(text);
                return false;
            }
            result.size = QSize(w, h);
            sizeGiven = true;
        } else if (arg.startsWith("-")) {
            *error = QString("unknown option: %1").arg(arg);
            return false;
        } else if (result.file.isEmpty()) {
            result.file = arg;
        } else {
            *error = QString("only one file may be named: %1").arg(arg);
            return false;
        }
    }
    if (result.snapshot.isEmpty() && (result.runFrames > 0 || result.step || sizeGiven)) {
        *error = "--run-frames, --step and --size need --snapshot";
        return false;
    }
    if (result.runFrames > 0 && result.step) {
        *error = "--run-frames and --step exclude each other";
        return false;
    }
    *options = result;
    return true;
}

CWaveApp::CWaveApp() = default;
CWaveApp::~CWaveApp() = default;

int CWaveApp::InitInstance(const AppOptions& options, QString* error) {
    QApplication::setApplicationName("Kestro Orvendale Waves");
    QApplication::setOrganizationName("Kestro");
    QApplication::setWindowIcon(AppIcon());
    m_pMainFrame = std::make_unique<CMainFrame>();
    if (!options.snapshot.isEmpty())
        return Snapshot(options, error);

    if (options.file.isEmpty()) {
        m_pMainFrame->NewDocument();
    } else if (!m_pMainFrame->OpenFile(options.file)) {
        // The message box has told why; the program goes on with an empty window.
    }
    if (options.splash) {
        // The splash shows for a second while the event loop runs (the window system stays
        // served); then the main window appears.
        auto* splash = new CSplashDialog;
        splash->setAttribute(Qt::WA_DeleteOnClose);
        splash->CentreOverOwner();
        splash->show();
        m_pSplash = splash;
        QTimer::singleShot(CSplashDialog::kSplashMs, m_pMainFrame.get(), [this] {
            if (m_pSplash)
                m_pSplash->close();
            m_pMainFrame->ShowAtStart();
        });
    } else {
        m_pMainFrame->ShowAtStart();
    }
    return -1;
}

int CWaveApp::Snapshot(const AppOptions& options, QString* error) {
    CMainFrame& frame = *m_pMainFrame;
    frame.SetPersistent(false);
    frame.resize(options.size);
    CChildFrame* child = nullptr;
    if (options.file.isEmpty()) {
        child = frame.NewDocument();
    } else {
        child = frame.OpenFile(options.file, error);
        if (!child)
            return 1;
    }
    CWaveView* view = child->GetView();
    m_pSnapshotMessages = std::make_unique<StderrMessageSink>();
    StderrMessageSink& messages = *m_pSnapshotMessages;
    view->SetMessageSink(&messages);
    view->SetRunServices(
        std::make_unique<HeadlessRunServices>(&child->GetDocument()->GetRunFolder(), &messages));
    frame.show();
    child->showMaximized();
    QApplication::processEvents();

    if (options.runFrames > 0 || options.step) {
        view->Execute(options.step ? ViewCommand::Step : ViewCommand::Run);
        if (view->RunState() == 0) {
            *error = messages.last.empty() ? QString("the run did not start")
                                           : QString::fromStdString(messages.last);
            return 1;
        }
        if (options.runFrames > 0) {
            // Hold the animation and advance exactly the frames asked for.
            view->Execute(ViewCommand::Pause);
            view->AdvanceFrames(options.runFrames);
        }
        view->RenderOffscreen();
        view->update();
    }
    QApplication::processEvents();

    const QImage picture = frame.grab().toImage();
    QByteArray png;
    QBuffer buffer(&png);
    const bool encoded = buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG");
    const auto failure = encoded
                             ? WriteFileSafely(QFile::encodeName(options.snapshot).toStdString(),
                                               std::string_view(png.constData(), png.size()))
                             : std::optional<std::string>("the picture could not be encoded");
    if (view->RunState() != 0)
        view->Execute(ViewCommand::Stop);
    if (failure) {
        *error =
            QString("cannot write %1: %2").arg(options.snapshot, QString::fromStdString(*failure));
        return 1;
    }
    frame.close();
    return 0;
}
