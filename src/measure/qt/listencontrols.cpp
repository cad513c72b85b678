/*
 * Plays the field at an observer as a sound. The controls own a shared ListenTone that OnSample
 * feeds one run frame at a time. While listening, a ToneDevice pulls samples from that tone into a
 * QAudioSink. When listening stops, the tone is silenced and the sink passes to a FadingOutput,
 * which keeps it playing until the tone has been quiet for a whole buffer; so the output can
 * outlive the controls, and FinishFades pumps events at exit until no fade remains. A timer
 * silences the tone when frames stop arriving.
 */
#include "measure/qt/listencontrols.h"

#include "field/experiment.h"
#include "field/pointamplitude.h"
#include "model/wavedoc.h"
#include "view/sounds.h"
#include "view/waveview.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QThread>
#include <QTimer>
#include <utility>

#ifdef KW_HAVE_MULTIMEDIA
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#endif

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace {

// The run is taken as paused when no frame came for this long, milliseconds.
constexpr int kQuietAfterMs = 300;

} // namespace

#ifdef KW_HAVE_MULTIMEDIA
namespace {

/// The sound output's source: it renders the tone on demand (pull mode), as floats or 16-bit
/// integers, whichever the device takes.
class ToneDevice : public QIODevice {
public:
    ToneDevice(std::shared_ptr<ListenTone> tone, QAudioFormat format)
        : m_pTone(std::move(tone)), m_format(format) {}

    void SetVolume(double volume) { m_dVolume = volume; }
    bool isSequential() const override { return true; }
    // The tone can be rendered without end, so the device always reports data, and the sink reads
    // as much as it wants.
    qint64 bytesAvailable() const override { return 1 << 16; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // Renders as many whole frames as fit in maxSize, one mono sample per frame, and copies
        // that sample into every channel. For example, stereo Int16 has 4 bytes a frame; with
        // maxSize 1002 it renders 250 frames, returns 1000 and leaves the last 2 bytes unwritten.
        const int frameBytes = m_format.bytesPerFrame();
        const int channels = std::max(1, m_format.channelCount());
        // A request smaller than one frame gets nothing, so the sink never receives a partial
        // frame.
        if (frameBytes <= 0 || maxSize < frameBytes)
            return 0;
        const auto frames = static_cast<std::size_t>(maxSize / frameBytes);
        m_buffer.resize(frames);
        m_pTone->Render(m_buffer.data(), frames, m_dVolume.load());
        for (std::size_t n = 0; n < frames; ++n) {
            for (int ch = 0; ch < channels; ++ch) {
                char* at = data + n * static_cast<std::size_t>(frameBytes) +
                           static_cast<std::size_t>(ch * m_format.bytesPerSample());
                if (m_format.sampleFormat() == QAudioFormat::Float) {
                    const float v = m_buffer[n];
                    std::memcpy(at, &v, sizeof v);
                } else {
                    // The float sample is scaled to the 16-bit range: 1.0 becomes 32767 and -0.5
                    // becomes -16383.
                    const auto v = static_cast<qint16>(m_buffer[n] * 32767.0f);
                    std::memcpy(at, &v, sizeof v);
                }
            }
        }
        return static_cast<qint64>(frames) * frameBytes;
    }
    // The device is read-only, so writes fail.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::shared_ptr<ListenTone> m_pTone;
    QAudioFormat m_format;
    // Atomic, so the slider's writes and readData's reads need no lock.
    std::atomic<double> m_dVolume{0.5};
    std::vector<float> m_buffer;
};

} // namespace

struct ListenControls::Output {
    std::unique_ptr<ToneDevice> device;
    std::unique_ptr<QAudioSink> sink;
    std::shared_ptr<ListenTone> tone;
    // The sink's buffer size in frames; FadingOutput waits for this many quiet samples plus a
    // margin.
    qsizetype bufferFrames = 0;
};

namespace {

// The outputs fading out, for FinishFades.
int g_fading = 0;

// An output whose tone was silenced: it plays on until its whole buffer is quiet (or a
// timeout), then stops and deletes itself.
class FadingOutput : public QObject {
public:
    explicit FadingOutput(std::unique_ptr<ListenControls::Output> output)
        : m_pOutput(std::move(output)) {
        // Counted so that FinishFades knows fades are still pending; the destructor takes this
        // count back.
        ++g_fading;
        m_clock.start();
        // Checks every 10 ms whether the tone has gone quiet.
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &FadingOutput::Check);
        m_timer.start();
    }
    ~FadingOutput() override { --g_fading; }

private:
    void Check() {
        constexpr int kTimeoutMs = 500;
        const auto quiet = static_cast<qsizetype>(m_pOutput->tone->QuietSamples());
        // Keeps playing until the tone has produced a buffer's worth of quiet samples plus 64, or
        // until 500 ms have passed. For example, an 80 ms buffer at 48000 Hz holds 3840 frames, so
        // the output stops after 3904 quiet samples.
        if (quiet < m_pOutput->bufferFrames + 64 && m_clock.elapsed() < kTimeoutMs)
            return;
        m_timer.stop();
        m_pOutput->sink->stop();
        // The deferred delete frees the sink and the device through m_pOutput. At exit,
        // FinishFades is what delivers these deletes.
        deleteLater();
    }

    std::unique_ptr<ListenControls::Output> m_pOutput;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

} // namespace
#else
// Without the sound library there is nothing to hold, and m_pOutput stays null.
struct ListenControls::Output {};
#endif

void ListenControls::FinishFades(int timeoutMs) {
#ifdef KW_HAVE_MULTIMEDIA
    QElapsedTimer clock;
    clock.start();
    // Runs the event loop by hand so that the fade timers fire. It stops once no fade remains or
    // the time is up.
    while (g_fading > 0 && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Deferred deletions are sent explicitly, so each finished FadingOutput is destroyed and
        // leaves the count.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(2);
    }
#else
    (void)timeoutMs;
#endif
}

ListenControls::ListenControls(CWaveView& view, CWaveObj& observer, QWidget* parent)
    : QWidget(parent), m_pView(&view), m_pObserver(&observer) {
    // In SetListening the tone's rate becomes the output format's rate, so it starts from the
    // device's preferred rate. The fallback is 48000 when sounds are unavailable or the device
    // reports a rate that is not positive.
    double rate = 48000;
#ifdef KW_HAVE_MULTIMEDIA
    if (Available())
        rate = QMediaDevices::defaultAudioOutput().preferredFormat().sampleRate();
#endif
    m_pTone = std::make_shared<ListenTone>(rate > 0 ? rate : 48000);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_pButton = new QPushButton(tr("&Listen"), this);
    m_pButton->setCheckable(true);
    m_pButton->setAutoDefault(false);
    m_pButton->setToolTip(tr("Play the field at the observer, its frequency shifted into the "
                             "audible range"));
    auto* label = new QLabel(tr("Volume:"), this);
    m_pVolume = new QSlider(Qt::Horizontal, this);
    m_pVolume->setRange(0, 100);
    m_pVolume->setValue(50);
    m_pVolume->setAccessibleName(tr("Volume"));
    label->setBuddy(m_pVolume);
    row->addWidget(m_pButton);
    row->addWidget(label);
    row->addWidget(m_pVolume, 1);

    m_pQuiet = new QTimer(this);
    // The check runs three times per quiet period, so a pause is noticed between 300 and about 400
    // ms after the last frame.
    m_pQuiet->setInterval(kQuietAfterMs / 3);
    connect(m_pQuiet, &QTimer::timeout, this, &ListenControls::OnQuietCheck);
    connect(m_pButton, &QPushButton::toggled, this, &ListenControls::SetListening);
    // The volume reaches a running output at once; a new output takes the slider's value in
    // SetListening.
    connect(m_pVolume, &QSlider::valueChanged, this, [this](int value) {
#ifdef KW_HAVE_MULTIMEDIA
        if (m_pOutput && m_pOutput->device)
            m_pOutput->device->SetVolume(value / 100.0);
#else
        (void)value;
#endif
    });
    // Where no sound can be played, the controls are hidden, but the tone still exists, so
    // OnSample and Tone() keep working.
    setVisible(Available());
}

ListenControls::~ListenControls() {
    // Turning listening off hands any running output to a FadingOutput, so the sound fades out
    // instead of being cut off with the widget.
    SetListening(false);
}

bool ListenControls::Available() {
    return SoundsAvailable();
}

bool ListenControls::IsListening() const {
    return m_pOutput != nullptr;
}

void ListenControls::SetListening(bool on) {
    // A detached observer or a machine without sound also takes this branch: the quiet timer
    // stops, the tone is silenced and any output fades.
    if (!on || !m_pObserver || !Available()) {
        m_pQuiet->stop();
        m_pTone->Silence();
#ifdef KW_HAVE_MULTIMEDIA
        // The tone fades out in the output, which outlives these controls until it is quiet.
        if (m_pOutput)
            new FadingOutput(std::move(m_pOutput));
#endif
        // After the move this only clears the pointer; without the sound library it is already
        // null.
        m_pOutput.reset();
        return;
    }
#ifdef KW_HAVE_MULTIMEDIA
    // A second toggle while already listening does nothing.
    if (m_pOutput)
        return;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format = device.preferredFormat();
    format.setSampleRate(static_cast<int>(m_pTone->SampleRate()));
    // Float is tried first; a device that does not support it gets 16-bit integers, which
    // ToneDevice also writes.
    format.setSampleFormat(QAudioFormat::Float);
    if (!device.isFormatSupported(format))
        format.setSampleFormat(QAudioFormat::Int16);
    auto output = std::make_unique<Output>();
    output->tone = m_pTone;
    output->device = std::make_unique<ToneDevice>(m_pTone, format);
    output->device->SetVolume(m_pVolume->value() / 100.0);
    // The device must be open before the sink starts to pull from it.
    output->device->open(QIODevice::ReadOnly);
    output->sink = std::make_unique<QAudioSink>(device, format);
    // A short buffer keeps the sound close to the run.
    output->sink->setBufferSize(format.bytesForDuration(80000));
    output->sink->start(output->device.get());
    // Uses the buffer size the sink actually chose, converted to frames, for the fade's quiet
    // check; the result is never negative.
    output->bufferFrames = std::max<qsizetype>(
        format.framesForBytes(static_cast<qint32>(output->sink->bufferSize())), 0);
    m_pOutput = std::move(output);
    m_pQuiet->start();
#endif
}

void ListenControls::OnSample(double t) {
    if (!m_pObserver)
        return;
    const CWaveExperiment* experiment = std::as_const(*m_pView).GetExperiment();
    const WaveField* field = experiment ? experiment->Field() : nullptr;
    if (!field)
        return;
    // A time before the last frame's is a new run.
    if (t < m_dLastTime)
        m_pTone->Reset();
    m_dLastTime = t;
    // The quiet clock restarts even while not listening, so the pause check is current when Listen
    // is pressed.
    m_sinceFrame.start();
    if (!IsListening())
        return;
    const CWaveDoc* doc = m_pView->GetDocument();
    // The document's time step is passed on, or 0 when there is no document.
    AddObserverFrame(*m_pTone, *field, *m_pObserver, &m_pView->Core(), t,
                     doc ? doc->m_dTimeStep : 0.0);
}

void ListenControls::OnQuietCheck() {
    // Before any frame has arrived, or more than 300 ms after the last one, the tone is silenced
    // on every check.
    if (!m_sinceFrame.isValid() || m_sinceFrame.elapsed() > kQuietAfterMs)
        m_pTone->Silence();
}

void ListenControls::Detach() {
    // The observer is cleared first, so SetListening takes its stop branch and OnSample reads
    // nothing more.
    m_pObserver = nullptr;
    SetListening(false);
}
