/*
 * Gathers a frequency range and a step count, checks them in StartSweep (numbers, CheckSweep,
 * every object inside the Workbench) and then owns a FrequencySweep whose workers run on other
 * threads. A worker only sets a shared flag and queues one OnChanged onto the dialog's thread, and
 * a 250 ms timer calls OnChanged as well, so progress advances even when no note comes. OnChanged
 * polls the sweep, hands its points to the SweepPlot and, once the sweep is finished, passes on
 * its step messages, destroys it and reports failure or full progress. Running means only that
 * m_pSweep is set, so SyncControls must follow every change of it.
 */
#include "measure/qt/sweepdlg.h"

#include "field/runservices.h"
#include "measure/qt/csvexport.h"
#include "measure/qt/measuredlg.h"
#include "measure/qt/sweepplot.h"
#include "model/wavedoc.h"
#include "model/waveoblist.h"
#include "view/coretext.h"
#include "view/waveview.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The sweep is looked at this often even without a note from its workers, milliseconds.
constexpr int kWatchMs = 250;

// A frequency as the sweep shows it, typed back as a frequency the sources accept.
QString HzText(double value, double waveSpeed) {
    return QString::fromStdString(SweepHzText(value, waveSpeed));
}

// The C locale is tried first, so a dot always works as the decimal point, and then the user's
// locale; surrounding spaces are trimmed, and nullopt comes back when neither accepts the text.
std::optional<double> ParseHz(const QString& text) {
    bool ok = false;
    double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        value = QLocale().toDouble(text.trimmed(), &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// The first valid source's frequency, or 0.
double FirstSourceFrequency(const CWaveDoc& doc) {
    // Objects are visited in list order, and invalid ones and those without a source wave are
    // skipped; the constructor treats the 0 of an empty search as no frequency.
    for (const auto& obj : doc.GetObjects()->Objects())
        if (obj->m_bValid)
            if (const std::optional<SourceWave> wave = obj->GetSourceWave())
                return wave->dFrequency;
    return 0;
}

} // namespace

CSweepDlg::CSweepDlg(CWaveView& view, CWaveObj& observer)
    : QDialog(&view), m_pView(&view), m_pObserver(&observer),
      m_pNoted(std::make_shared<std::atomic<bool>>(false)) {
    setWindowTitle(tr("Frequency Sweep: %1").arg(QString::fromStdString(observer.m_strName)));
    setSizeGripEnabled(true);
    // Readable from the back of a room, as the Measure panels are.
    CMeasureDlg::MakeReadable(*this);

    const CWaveDoc& doc = *view.GetDocument();
    const double low = LowestSourceFrequency(doc.m_dWaveSpeed);
    const double high = HighestSourceFrequency(doc.m_dWaveSpeed);
    double f = FirstSourceFrequency(doc);
    // With no usable source, the geometric middle of the allowed range is used: low 10 and high
    // 1000 give 100, and so a range of 50 to 150.
    if (!(f > 0))
        f = std::sqrt(low * high);
    const double c = doc.m_dWaveSpeed;
    // Each end is clamped on its own: f = 100 with high = 120 gives 50 to 120.
    m_pFrom = new QLineEdit(HzText(std::clamp(0.5 * f, low, high), c), this);
    m_pTo = new QLineEdit(HzText(std::clamp(1.5 * f, low, high), c), this);
    m_pSteps = new QSpinBox(this);
    // At least two steps, so a sweep always has both ends of its range.
    m_pSteps->setRange(2, SweepSettings::kMaxSteps);
    m_pSteps->setValue(SweepSettings::kDefaultSteps);

    auto* form = new QFormLayout;
    form->addRow(tr("&From (Hz):"), m_pFrom);
    form->addRow(tr("&To (Hz):"), m_pTo);
    form->addRow(tr("St&eps:"), m_pSteps);
    auto* range = new QLabel(tr("The sources allow %1 Hz to %2 Hz at this wave speed.")
                                 .arg(HzText(low, c), HzText(high, c)),
                             this);
    range->setWordWrap(true);
    form->addRow(range);

    // Red text, for refusals from StartSweep and for a failed or cancelled sweep.
    m_pMessage = new QLabel(this);
    m_pMessage->setWordWrap(true);
    QPalette warning = m_pMessage->palette();
    warning.setColor(QPalette::WindowText, QColor(170, 0, 0));
    m_pMessage->setPalette(warning);
    m_pProgress = new QProgressBar(this);
    // A range of 0 to 1 at 0 shows an empty bar until StartSweep sets the sweep's real range.
    m_pProgress->setRange(0, 1);
    m_pProgress->setValue(0);
    m_pPlot = new SweepPlot(this);
    m_pPhase = new QCheckBox(tr("&Phase"), this);
    m_pPhase->setChecked(true);
    m_pUnwrap = new QCheckBox(tr("&Unwrapped"), this);
    m_pUnwrap->setChecked(true);
    m_pUnwrap->setToolTip(tr("The phase runs on along the sweep instead of jumping back by "
                             "360\u00b0"));

    m_pStart = new QPushButton(tr("&Start"), this);
    m_pCancel = new QPushButton(tr("&Cancel"), this);
    m_pExport = new QPushButton(tr("E&xport CSV..."), this);
    auto* close = new QPushButton(tr("C&lose"), this);
    // No button takes Enter merely by having focus; Start is the only default, so Enter in a field
    // starts the sweep.
    for (QPushButton* button : {m_pStart, m_pCancel, m_pExport, close})
        button->setAutoDefault(false);
    m_pStart->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pStart);
    buttons->addWidget(m_pCancel);
    buttons->addStretch(1);
    buttons->addWidget(m_pPhase);
    buttons->addWidget(m_pUnwrap);
    buttons->addWidget(m_pExport);
    buttons->addWidget(close);

    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(m_pMessage);
    column->addWidget(m_pProgress);
    column->addWidget(m_pPlot, 1);
    column->addLayout(buttons);

    // Runs only while a sweep exists: started in StartSweep, stopped in OnChanged when the sweep
    // finishes and in reject.
    m_pWatch = new QTimer(this);
    m_pWatch->setInterval(kWatchMs);
    connect(m_pWatch, &QTimer::timeout, this, &CSweepDlg::OnChanged);
    connect(m_pStart, &QPushButton::clicked, this, &CSweepDlg::StartSweep);
    connect(m_pCancel, &QPushButton::clicked, this, &CSweepDlg::CancelSweep);
    connect(m_pExport, &QPushButton::clicked, this, &CSweepDlg::OnExport);
    connect(close, &QPushButton::clicked, this, &CSweepDlg::reject);
    connect(m_pPhase, &QCheckBox::toggled, m_pPlot, &SweepPlot::SetPhaseShown);
    // Unwrapped is meaningful only with the phase shown; both boxes start checked, so the initial
    // states already agree.
    connect(m_pPhase, &QCheckBox::toggled, m_pUnwrap, &QCheckBox::setEnabled);
    connect(m_pUnwrap, &QCheckBox::toggled, m_pPlot, &SweepPlot::SetPhaseUnwrapped);
    // Idle state: Cancel off, and Export off because the plot has no points yet.
    SyncControls();
}

CSweepDlg::~CSweepDlg() {
    // Cancels and joins the workers before the dialog's widgets go.
    m_pSweep.reset();
}

void CSweepDlg::SyncControls() {
    const bool running = IsRunning();
    m_pFrom->setEnabled(!running);
    m_pTo->setEnabled(!running);
    m_pSteps->setEnabled(!running);
    m_pStart->setEnabled(!running);
    m_pCancel->setEnabled(running);
    // Export needs a finished sweep with at least one point.
    m_pExport->setEnabled(!running && !m_pPlot->Points().empty());
}

bool CSweepDlg::StartSweep() {
    if (IsRunning())
        return false;
    CWaveDoc* doc = m_pView->GetDocument();
    SweepSettings settings;
    const std::optional<double> from = ParseHz(m_pFrom->text());
    const std::optional<double> to = ParseHz(m_pTo->text());
    settings.steps = m_pSteps->value();
    // The first refusal found wins, in this order: unparsable text, no document, CheckSweep,
    // Workbench extent.
    std::optional<std::string> refusal;
    if (!from || !to)
        refusal = tr("The frequencies must be numbers of hertz!").toStdString();
    else if (!doc)
        refusal = "There are no objects!";
    if (from && to) {
        settings.fromHz = *from;
        settings.toHz = *to;
    }
    if (!refusal) {
        if (const kw::Result<void> check = CheckSweep(*doc, m_pObserver, settings); !check.ok())
            refusal = check.error();
    }
    if (!refusal) {
        CVector2 vMin, vMax;
        m_pView->Core().GetWorldExtent(vMin, vMax);
        // Every object must lie inside the Workbench, as for a run (the objects say which
        // does not).
        if (const kw::Result<void> inside = doc->GetObjects()->CheckAllInWorkbench(vMin, vMax);
            !inside.ok()) {
            // The view marks the object that lies outside, while the dialog shows a short reason.
            m_pView->ShowFailure(inside.failure());
            refusal = tr("Every object must lie inside the Workbench!").toStdString();
        }
    }
    if (refusal) {
        m_pMessage->setText(CoreText(*refusal));
        return false;
    }
    m_pMessage->clear();
    m_settings = settings;
    // The old curve goes, and the axis takes the new range, so partial results are drawn against
    // it.
    m_pPlot->SetPoints({}, settings.fromHz, settings.toHz);
    // Captured by value: the shared flag outlives the dialog for a late worker, and the QPointer
    // turns null once the dialog is destroyed.
    std::shared_ptr<std::atomic<bool>> noted = m_pNoted;
    QPointer<CSweepDlg> self(this);
    m_pSweep = std::make_unique<FrequencySweep>(
        *doc, m_pView->Core(), *m_pObserver, settings, HeadlessRunServices::DefaultWorkerThreads(),
        [noted, self] {
            // Worker thread: one queued look at a time.
            if (!noted->exchange(true) && self)
                QMetaObject::invokeMethod(self.data(), &CSweepDlg::OnChanged, Qt::QueuedConnection);
        });
    m_pProgress->setRange(0, m_pSweep->ProgressRange());
    m_pProgress->setValue(0);
    m_pWatch->start();
    SyncControls();
    // Shows the first state at once, without waiting for a note or the timer.
    OnChanged();
    return true;
}

void CSweepDlg::OnChanged() {
    // Cleared before polling, so a note that arrives during this look queues another look instead
    // of being dropped by exchange.
    m_pNoted->store(false);
    if (!m_pSweep)
        return;
    m_pSweep->Poll();
    m_pProgress->setValue(m_pSweep->Progress());
    m_pPlot->SetPoints(m_pSweep->Points(), m_settings.fromHz, m_settings.toHz);
    if (!m_pSweep->IsFinished())
        return;
    // Polls once more after the finish is seen, and the points are set again below from that last
    // poll.
    m_pSweep->Poll();
    m_pWatch->stop();
    // Read before the reset below destroys the sweep.
    const bool failed = m_pSweep->Failed();
    const std::string error = m_pSweep->Error();
    for (const std::string& message : m_pSweep->StepMessages())
        m_pView->Core().ShowMessage(message);
    m_pPlot->SetPoints(m_pSweep->Points(), m_settings.fromHz, m_settings.toHz);
    m_pSweep.reset();
    // A failure without an error text is taken as a cancel.
    if (failed)
        m_pMessage->setText(error.empty() ? tr("The sweep was cancelled.") : CoreText(error));
    else
        m_pProgress->setValue(m_pProgress->maximum());
    SyncControls();
}

void CSweepDlg::CancelSweep() {
    if (!m_pSweep)
        return;
    // OnChanged tears the sweep down at once if it has already finished; otherwise a later note or
    // tick does.
    m_pSweep->Cancel();
    OnChanged();
}

void CSweepDlg::reject() {
    // The sweep is destroyed without going through OnChanged, so the plot keeps the points of the
    // last poll.
    if (m_pSweep) {
        m_pSweep->Cancel();
        m_pSweep.reset(); // joins
        m_pWatch->stop();
    }
    QDialog::reject();
}

kw::Result<void> CSweepDlg::ExportCsv(const QString& path) const {
    // Writes the points the plot holds, which after a cancel are those gathered up to that moment.
    return WriteCsvFile(path, SweepCsv(m_pPlot->Points()));
}

void CSweepDlg::OnExport() {
    ExportCsvFromDialog(this,
                        tr("%1 sweep.csv").arg(QString::fromStdString(m_pObserver->m_strName)),
                        [this](const QString& path) { return ExportCsv(path); });
}

bool CanSweepFrequency(const CWaveView& view) {
    const CWaveDoc* doc = view.GetDocument();
    // Only while editing and not starting a run, with exactly one object selected and that object
    // an observer.
    if (!doc || view.RunState() != kEditing || view.IsStarting())
        return false;
    const CWaveObList& objects = *doc->GetObjects();
    const CWaveObj* selected = objects.GetFirstSelected();
    return objects.CountSelected() == 1 && selected && selected->GetType() == kTypeObserver;
}

void OpenFrequencySweep(CWaveView& view) {
    if (!CanSweepFrequency(view))
        return;
    // The dialog lives on the stack, so its destructor, which cancels and joins the workers, runs
    // as soon as exec returns.
    CSweepDlg dialog(view, *view.GetDocument()->GetObjects()->GetFirstSelected());
    dialog.exec();
}
