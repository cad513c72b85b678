#include "field/runprogress.h"

#include <algorithm>
#include <numeric>
#include <utility>

RunProgress::RunProgress(int sources, std::function<void()> changed)
    : m_changedCallback(std::move(changed)),
      m_shares(static_cast<std::size_t>(std::max(0, sources))) {}

void RunProgress::Changed() {
    m_changed.notify_all();
    // The callback runs on a worker thread: nothing it throws (a failed allocation of its note)
    // may leave it; the waiting side also looks on its own.
    try {
        if (m_changedCallback)
            m_changedCallback();
    } catch (...) {
    }
}

bool RunProgress::Report(int source, int percent, int stage) {
    // Integer arithmetic as the bar has always had it: 10 steps per stage.
    Raise(source, percent * 10 / 100 + 10 * stage);
    std::lock_guard lock(m_mutex);
    return !m_bCancelled;
}

void RunProgress::Finish(int source) {
    Raise(source, kStepsPerSource);
}

void RunProgress::Raise(int source, int share) {
    share = std::clamp(share, 0, kStepsPerSource);
    {
        std::lock_guard lock(m_mutex);
        if (source < 0 || static_cast<std::size_t>(source) >= m_shares.size())
            return;
        int& current = m_shares[static_cast<std::size_t>(source)];
        // A solver that starts a new phase at a lower percent does not move the bar back.
        if (share <= current)
            return;
        current = share;
        m_bChanged = true;
    }
    Changed();
}

void RunProgress::Cancel() {
    {
        std::lock_guard lock(m_mutex);
        m_bCancelled = true;
        m_bChanged = true;
    }
    Changed();
}

void RunProgress::Wake() {
    {
        std::lock_guard lock(m_mutex);
        m_bChanged = true;
    }
    Changed();
}

bool RunProgress::IsCancelled() const {
    std::lock_guard lock(m_mutex);
    return m_bCancelled;
}

int RunProgress::BarPosition() {
    std::lock_guard lock(m_mutex);
    const int sum = std::accumulate(m_shares.begin(), m_shares.end(), 0);
    m_nLastBar = std::max(m_nLastBar, sum);
    return m_nLastBar;
}

void RunProgress::WaitForChange(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, timeout, [this] { return m_bChanged; });
    m_bChanged = false;
}
