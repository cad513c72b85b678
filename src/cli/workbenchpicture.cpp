#include "cli/workbenchpicture.h"

#include "cli/runsetup.h"
#include "picture/workbenchpicture.h"
#include "qtcanvas/qtcanvas.h"

#include <QGuiApplication>
#include <QPainter>

#include <clocale>
#include <cstdio>

namespace {

// owave's standard error carries its own messages only: the toolkit's warnings (no
// XDG_RUNTIME_DIR, a runtime folder of the wrong mode, fonts) are no concern of a script, so
// they are dropped; a fatal one is said as owave's before the toolkit ends the program.
void ToolkitMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg)
        std::fprintf(stderr, "owave: the toolkit failed: %s\n", qPrintable(text));
}

} // namespace

PictureToolkit::PictureToolkit()
    : m_argv{const_cast<char*>("owave"), const_cast<char*>("-platform"),
             const_cast<char*>("offscreen"), nullptr} {
    if (!QGuiApplication::instance()) {
        qInstallMessageHandler(ToolkitMessage);
        // Pictures need no display: the offscreen platform draws the same pixels everywhere,
        // whatever display or platform the environment names.
        m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
        // The toolkit took the user's locale for the C library; owave is a tool for scripts,
        // whose messages (also the system's, strerror) are English and whose numbers have a
        // decimal point in every locale.
        std::setlocale(LC_MESSAGES, "C");
        std::setlocale(LC_NUMERIC, "C");
    }
    m_measureImage = QImage(8, 8, QImage::Format_RGB32);
    m_measurePainter = std::make_unique<QPainter>(&m_measureImage);
    m_measureCanvas = std::make_unique<QtCanvas>(*m_measurePainter);
}

PictureToolkit::~PictureToolkit() {
    m_measureCanvas.reset();
    m_measurePainter.reset();
}

Canvas& PictureToolkit::MeasureCanvas() {
    return *m_measureCanvas;
}

kw::Result<void> CheckPictureSize(const HeadlessRun& run) {
    const long long pixels = static_cast<long long>(run.Width()) * run.Height();
    if (pixels <= kMaxPicturePixels)
        return {};
    return kw::Fail("the picture of " + std::to_string(run.Width()) + " x " +
                    std::to_string(run.Height()) +
                    " pixels is too large; reduce the zoom or the Workbench size");
}

int StartPictureRun(HeadlessRun& run, const RunCommandLine& line, PictureToolkit& toolkit) {
    // Text is measured with the fonts that pictures are drawn with, as the desktop program does.
    run.View().m_pMeasureCanvas = &toolkit.MeasureCanvas();
    if (const int status = run.Open(line))
        return status;
    if (const kw::Result<void> fits = CheckPictureSize(run); !fits.ok()) {
        run.Fail(fits.error());
        return 1;
    }
    return run.Start() ? 0 : 1;
}

QImage WorkbenchPicture(HeadlessRun& run, double t, bool withObjects) {
    CWaveDoc& doc = run.Doc();
    // Observers move with the run's time as they do frame by frame in the view.
    doc.GetObjects()->AdvanceTimeAll(t);
    WorkbenchPictureRequest request;
    request.range = QSize(run.Width(), run.Height());
    request.experiment = run.Experiment();
    request.fieldTime = t;
    request.objects = withObjects;
    return DrawWorkbenchPicture(doc, run.View(), request);
}
