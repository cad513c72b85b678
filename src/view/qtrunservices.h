#pragma once
// The desktop program's side of a run: the modal progress window with Cancel, the sounds of a
// run, the document's private run folder and one worker thread per core.
//
// Threading: every member runs on the user-interface thread. The run start returns to the
// event loop while the solvers work (RunsInBackground), and the view hands their progress to
// UpdateProgress; no member runs an event loop of its own, so nothing re-enters the program in
// the middle of a construction.

#include "field/runservices.h"

#include <QPointer>

#include <memory>

class CCalcProgressDialog;
class CWaveDoc;
class QObject;
class QWidget;

/// RunServices for the desktop program.
class QtRunServices : public RunServices {
public:
    /// doc (not owned) must outlive the services; parent (not owned) is the progress window's
    /// parent. Without sounds the run is silent (as in tests).
    QtRunServices(CWaveDoc& doc, QWidget* parent, bool sounds = true);
    ~QtRunServices() override;

    void BeginProgress(int sources) override;
    bool UpdateProgress(int barPosition) override;
    void EndProgress() override;
    /// Loops the program's own sound of that name ("run.wav", Sounds); silent when sounds are
    /// off or cannot play. Never blocks.
    void StartLoop(const std::string& soundFile) override;
    void StopLoop() override;
    /// The program's chime ("chime.wav"), when sounds are on; never blocks.
    void PlayNotification() override;
    kw::Result<std::filesystem::path> WorkFolder() override;
    void RecordWorkFile(const std::string& fileName) override;
    kw::Result<void> WriteWorkFile(const std::string& fileName, std::string_view bytes) override;
    int WorkerThreads() const override;
    bool RunsInBackground() const override { return true; }

    /// The progress window while construction runs (owned), else null.
    CCalcProgressDialog* ProgressWindow() const;

private:
    CWaveDoc& m_doc;
    QPointer<QWidget> m_pParent; // not owned
    bool m_bSounds;
    QPointer<CCalcProgressDialog> m_pProgress; // owned while construction runs
    std::unique_ptr<QObject> m_pLoop;          // the looping sound, when one plays
};
