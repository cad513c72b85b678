#pragma once
// What a run needs of the program around it while the field is constructed: a progress window
// with Cancel, the sounds of a run, the working folder of the solver and the number of worker
// threads. A failed run start returns its messages; whoever started it shows them.
// The desktop program implements these with its windows; headless code uses
// HeadlessRunServices, which is silent.
//
// Threading contract: field construction calls every member of RunServices from the thread
// that called it (the user-interface thread in the desktop program), never from a worker
// thread. The solver's progress on the workers is gathered by construction itself (thread-safe)
// and handed to UpdateProgress on the calling thread: at least every kProgressPollMs while a
// waiting run start solves, or whenever the workers note a change to a run start that solves
// in the background (RunsInBackground), whose caller's event loop stays free.

#include "base/result.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

class RunFolder;
class SolutionCache;

/// The program's side of a run. All members are called on the thread that started the run.
class RunServices {
public:
    /// How often construction reports progress while solvers run, in milliseconds.
    static constexpr int kProgressPollMs = 50;

    virtual ~RunServices() = default;

    /// The progress window appears for the given number of sources; the bar runs from 0 to
    /// 20 * sources.
    virtual void BeginProgress(int sources) = 0;
    /// Moves the bar to barPosition (never backwards during one run); false once the user has
    /// pressed Cancel.
    virtual bool UpdateProgress(int barPosition) = 0;
    /// The progress window goes away.
    virtual void EndProgress() = 0;

    /// Starts a sound file playing in a loop ("run.wav" while the field is constructed).
    virtual void StartLoop(const std::string& soundFile) = 0;
    /// Stops the looping sound.
    virtual void StopLoop() = 0;
    /// The system's notification sound, played when a run has been constructed.
    virtual void PlayNotification() = 0;

    /// The folder for the solver's input files, made on first use; fails with a message for the
    /// user when it cannot be made.
    virtual kw::Result<std::filesystem::path> WorkFolder() = 0;
    /// Notes a file of this plain name written into the work folder, to be removed with it.
    virtual void RecordWorkFile(const std::string& fileName) = 0;
    /// Writes a solver input file of this plain name into the work folder, recorded before it
    /// is written (by default through WorkFolder and RecordWorkFile). Fails with the reason.
    virtual kw::Result<void> WriteWorkFile(const std::string& fileName, std::string_view bytes);

    /// The number of sources solved at once (at least 1).
    virtual int WorkerThreads() const = 0;

    /// True when the caller's thread must stay free while the field is constructed: the run
    /// start then returns at once and the construction's progress reaches the services from
    /// the caller's event loop (WaveRun::Begin). False (the default): the run start
    /// waits, calling UpdateProgress every kProgressPollMs.
    virtual bool RunsInBackground() const { return false; }

    /// The solved sources that construction may take instead of solving again (shared with
    /// the live field); none by default: every source is solved.
    const std::shared_ptr<SolutionCache>& Cache() const { return m_pCache; }
    void SetCache(std::shared_ptr<SolutionCache> cache) { m_pCache = std::move(cache); }

private:
    std::shared_ptr<SolutionCache> m_pCache;
};

/// Silent services for headless runs and tests: no window, no sound, files in a RunFolder (not
/// owned) or a given folder, one worker per core unless told otherwise.
class HeadlessRunServices : public RunServices {
public:
    /// folder is not owned and must outlive the services; it may be null (files then go into
    /// the current directory).
    explicit HeadlessRunServices(RunFolder* folder = nullptr);

    void BeginProgress(int sources) override {}
    bool UpdateProgress(int barPosition) override { return true; }
    void EndProgress() override {}
    void StartLoop(const std::string& soundFile) override {}
    void StopLoop() override {}
    void PlayNotification() override {}
    kw::Result<std::filesystem::path> WorkFolder() override;
    void RecordWorkFile(const std::string& fileName) override;
    /// Through the RunFolder, which holds itself while it writes (model/runfolder.h).
    kw::Result<void> WriteWorkFile(const std::string& fileName, std::string_view bytes) override;
    int WorkerThreads() const override { return m_nThreads; }

    /// Sets the number of worker threads; values below 1 count as 1.
    void SetWorkerThreads(int threads) { m_nThreads = threads < 1 ? 1 : threads; }
    /// Uses a fixed folder instead of the RunFolder (files written there are not removed).
    void SetFixedFolder(const std::filesystem::path& folder) { m_fixedFolder = folder; }

    /// The number of hardware threads, at least 1.
    static int DefaultWorkerThreads();

private:
    RunFolder* m_pFolder; // not owned
    std::filesystem::path m_fixedFolder;
    int m_nThreads;
};
