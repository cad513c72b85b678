#include "cli/workbenchpicture.h"

#include "cli/runsetup.h"
#include "picture/workbenchpicture.h"
#include "qtcanvas/qtcanvas.h"

#include <QGuiApplication>
#include <QPainter>

PictureToolkit::PictureToolkit() : m_argv{const_cast<char*>("owave"), nullptr} {
    if (!QGuiApplication::instance()) {
        // Pictures need no display: the offscreen platform draws the same pixels everywhere.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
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
