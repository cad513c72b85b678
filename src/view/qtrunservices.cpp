#include "view/qtrunservices.h"

#include "model/wavedoc.h"
#include "view/progressdialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#ifdef KW_HAVE_MULTIMEDIA
#include <QSoundEffect>
#endif

QtRunServices::QtRunServices(CWaveDoc& doc, QWidget* parent, MessageSink* messages, bool sounds)
    : m_doc(doc), m_pParent(parent), m_pMessages(messages), m_bSounds(sounds) {}

QtRunServices::~QtRunServices() {
    StopLoop();
    delete m_pProgress.data();
}

CCalcProgressDialog* QtRunServices::ProgressWindow() const {
    return m_pProgress.data();
}

void QtRunServices::BeginProgress(int sources) {
    delete m_pProgress.data();
    m_pProgress = new CCalcProgressDialog(sources, m_pParent.data());
    // Centred over the parent by the window system; painted by the event loop, which runs on
    // while the solvers work.
    m_pProgress->show();
}

bool QtRunServices::UpdateProgress(int barPosition) {
    if (!m_pProgress)
        return true;
    m_pProgress->SetPosition(barPosition);
    return m_pProgress->Continue();
}

void QtRunServices::EndProgress() {
    delete m_pProgress.data();
    m_pProgress = nullptr;
}

void QtRunServices::StartLoop(const std::string& soundFile) {
    StopLoop();
    if (!m_bSounds)
        return;
#ifdef KW_HAVE_MULTIMEDIA
    const QFileInfo file(QDir::current(), QString::fromStdString(soundFile));
    if (!file.isFile())
        return;
    auto effect = std::make_unique<QSoundEffect>();
    effect->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
    effect->setLoopCount(QSoundEffect::Infinite);
    effect->play();
    m_pLoop = std::move(effect);
#endif
}

void QtRunServices::StopLoop() {
#ifdef KW_HAVE_MULTIMEDIA
    if (auto* effect = static_cast<QSoundEffect*>(m_pLoop.get()))
        effect->stop();
#endif
    m_pLoop.reset();
}

void QtRunServices::PlayNotification() {
    if (m_bSounds)
        QApplication::beep();
}

std::optional<std::filesystem::path> QtRunServices::WorkFolder(std::string* error) {
    return m_doc.GetRunFolder().Path(error);
}

void QtRunServices::RecordWorkFile(const std::string& fileName) {
    m_doc.GetRunFolder().Record(fileName);
}

int QtRunServices::WorkerThreads() const {
    return std::max(1, QThread::idealThreadCount());
}
