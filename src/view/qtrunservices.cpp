/*
 * Supplies the desktop side of a run by passing calls on to the progress window, the sound
 * functions and the document's run folder. BeginProgress, UpdateProgress and EndProgress bracket
 * one construction. The window is held through a QPointer, so it reads null once the window is
 * gone, and deleting its null data() does nothing.
 */
#include "view/qtrunservices.h"

#include "model/wavedoc.h"
#include "view/progressdialog.h"
#include "view/sounds.h"

#include <QApplication>
#include <QCoreApplication>
#include <QThread>

QtRunServices::QtRunServices(CWaveDoc& doc, QWidget* parent, bool sounds)
    : m_doc(doc), m_pParent(parent), m_bSounds(sounds) {}

QtRunServices::~QtRunServices() {
    StopLoop();
    delete m_pProgress.data();
}

CCalcProgressDialog* QtRunServices::ProgressWindow() const {
    return m_pProgress.data();
}

void QtRunServices::BeginProgress(int sources) {
    // Any window left from an earlier construction is deleted first, so at most one progress
    // window exists at a time.
    delete m_pProgress.data();
    m_pProgress = new CCalcProgressDialog(sources, m_pParent.data());
    // Centred over the parent by the window system; painted by the event loop, which runs on
    // while the solvers work.
    m_pProgress->show();
}

bool QtRunServices::UpdateProgress(int barPosition) {
    // With no window, before BeginProgress or after EndProgress, the run is told to go on.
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
    // Stopping first means a second StartLoop replaces the playing loop instead of adding another.
    StopLoop();
    if (m_bSounds)
        m_pLoop = StartSoundLoop(soundFile);
}

void QtRunServices::StopLoop() {
    // The loop stops with its player.
    m_pLoop.reset();
}

void QtRunServices::PlayNotification() {
    if (m_bSounds)
        PlaySoundOnce("chime.wav");
}

kw::Result<std::filesystem::path> QtRunServices::WorkFolder() {
    return m_doc.GetRunFolder().Path();
}

void QtRunServices::RecordWorkFile(const std::string& fileName) {
    m_doc.GetRunFolder().Record(fileName);
}

kw::Result<void> QtRunServices::WriteWorkFile(const std::string& fileName, std::string_view bytes) {
    return m_doc.GetRunFolder().WriteFile(fileName, bytes);
}

int QtRunServices::WorkerThreads() const {
    // The max keeps at least one worker whatever core count Qt reports.
    return std::max(1, QThread::idealThreadCount());
}
