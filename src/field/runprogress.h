#pragma once
// The progress of a run whose sources are solved at once on several worker threads, gathered
// into the one progress bar of the run (20 steps per source) and the one Cancel of the run.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

/// Thread-safe: the solvers report from their worker threads; the thread that shows the bar
/// reads it (BarPosition, WaitForChange) and cancels. Each source's share is
/// percent * 10 / 100 + 10 * stage (0 .. 20), 20 once it is solved; the bar is the sum of the
/// shares and never goes back.
class RunProgress {
public:
    /// Steps of the bar per source.
    static constexpr int kStepsPerSource = 20;

    /// A bar for this many sources (0 .. 20 * sources), all at 0. changed (may be empty) is
    /// called after every change (a report that moves the bar, a cancel, a wake), on the
    /// thread that made it and with no lock held.
    explicit RunProgress(int sources, std::function<void()> changed = {});

    /// The solver of source (0-based) is at percent (0 .. 100) of stage (0 or 1). Returns
    /// false once the run is cancelled: the solver is then to stop.
    bool Report(int source, int percent, int stage);
    /// Source is solved: its share becomes full.
    void Finish(int source);
    /// Cancels the run: every later Report returns false.
    void Cancel();
    bool IsCancelled() const;

    /// The bar position, at least the last position returned.
    int BarPosition();
    /// Wakes a waiting WaitForChange (a worker has ended).
    void Wake();
    /// Waits until a source reports or finishes, Wake is called, or timeout has passed.
    void WaitForChange(std::chrono::milliseconds timeout);

private:
    void Raise(int source, int share);

    void Changed();

    std::function<void()> m_changedCallback;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_shares;
    int m_nLastBar = 0;
    bool m_bChanged = false;
    bool m_bCancelled = false;
};
