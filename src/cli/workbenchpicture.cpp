#include "cli/workbenchpicture.h"

#include "cli/runsetup.h"
#include "field/experiment.h"
#include "field/imagecanvas.h"

std::optional<std::string> CheckPictureSize(const HeadlessRun& run) {
    const long long pixels = static_cast<long long>(run.Width()) * run.Height();
    if (pixels <= kMaxPicturePixels)
        return std::nullopt;
    return "the picture of " + std::to_string(run.Width()) + " x " + std::to_string(run.Height()) +
           " pixels is too large; reduce the zoom or the Workbench size";
}

int StartPictureRun(HeadlessRun& run, const RunCommandLine& line) {
    if (const int status = run.Open(line))
        return status;
    if (auto tooLarge = CheckPictureSize(run)) {
        run.Fail(*tooLarge);
        return 1;
    }
    return run.Start() ? 0 : 1;
}

Image WorkbenchPicture(HeadlessRun& run, double t, bool withObjects) {
    CViewCore& view = run.View();
    CWaveDoc& doc = run.Doc();
    // Observers move with the run's time as they do frame by frame in the view.
    doc.GetObjects()->AdvanceTimeAll(t);

    ImageCanvas canvas(run.Width(), run.Height());
    // Printing draws with y up from the bottom row at logical y = 0; that row is the image's
    // last one.
    canvas.SetWindowOrigin(CPoint(0, -(run.Height() - 1)));
    view.m_bPrinting = true;
    if (CWaveExperiment* exp = doc.GetExperiment())
        exp->Render(&canvas, t);
    if (withObjects)
        doc.GetObjects()->DrawAll(canvas);
    view.m_bPrinting = false;
    return std::move(canvas.GetImage());
}
