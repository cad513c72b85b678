#include "base/workerpool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace kw {

namespace {

/// A helper that runs out of work looks for more this long before it sleeps: the loops of a
/// frame or of a factorisation follow one another within microseconds, and waking a sleeping
/// thread costs tens of them.
constexpr std::chrono::microseconds kHelperSpin{100};
/// The caller waiting for the helpers' last items looks this long before it sleeps.
constexpr std::chrono::microseconds kCallerSpin{50};
/// How often a waiting caller calls its waiting function.
constexpr std::chrono::milliseconds kWaitingInterval{1};

constexpr int kMostSharedHelpers = 7;

} // namespace

/// One loop: its items are claimed by counting up next.
struct Job {
    const std::function<void(int)>* work = nullptr; // not owned
    int count = 0;
    std::atomic<int> next{0};
    /// Helpers that took the job from the queue and have not let go of it.
    std::atomic<int> users{0};
    std::mutex mutex; // guards failure and the wake-up of the caller
    std::condition_variable released;
    std::exception_ptr failure;

    /// Runs items until none is left.
    void RunItems() {
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            try {
                (*work)(i);
            } catch (...) {
                const std::lock_guard lock(mutex);
                if (!failure)
                    failure = std::current_exception();
            }
        }
    }
};

struct WorkerPool::Impl {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job*> jobs;      // loops with items left to claim; not owned
    std::atomic<int> queued{0}; // jobs.size(), for looking without the lock
    bool stopping = false;
    std::vector<std::thread> helpers;

    /// Takes a job with items left, counted as used; null when there is none.
    Job* TakeLocked() {
        while (!jobs.empty()) {
            Job* job = jobs.front();
            if (job->next.load(std::memory_order_relaxed) < job->count) {
                job->users.fetch_add(1);
                return job;
            }
            jobs.pop_front();
            queued.store(static_cast<int>(jobs.size()));
        }
        return nullptr;
    }

    void Remove(Job* job) {
        const std::lock_guard lock(mutex);
        const auto it = std::find(jobs.begin(), jobs.end(), job);
        if (it != jobs.end())
            jobs.erase(it);
        queued.store(static_cast<int>(jobs.size()));
    }

    void HelperLoop() {
        for (;;) {
            Job* job = nullptr;
            {
                std::unique_lock lock(mutex);
                job = TakeLocked();
                if (!job) {
                    lock.unlock();
                    const auto until = std::chrono::steady_clock::now() + kHelperSpin;
                    while (queued.load() == 0 && std::chrono::steady_clock::now() < until)
                        std::this_thread::yield();
                    lock.lock();
                    wake.wait(lock, [&] { return stopping || !jobs.empty(); });
                    if (stopping && jobs.empty())
                        return;
                    job = TakeLocked();
                    if (!job)
                        continue;
                }
            }
            job->RunItems();
            // The last helper to let go wakes the caller; the job may be gone right after.
            const std::lock_guard lock(job->mutex);
            if (job->users.fetch_sub(1) == 1)
                job->released.notify_all();
        }
    }
};

WorkerPool::WorkerPool(int helpers) : m_impl(std::make_unique<Impl>()) {
    for (int i = 0; i < helpers; ++i) {
        try {
            m_impl->helpers.emplace_back([impl = m_impl.get()] { impl->HelperLoop(); });
        } catch (const std::system_error&) {
            break; // fewer helpers: the callers do more themselves
        }
    }
}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard lock(m_impl->mutex);
        m_impl->stopping = true;
    }
    m_impl->wake.notify_all();
    for (std::thread& helper : m_impl->helpers)
        helper.join();
}

WorkerPool& WorkerPool::Shared() {
    static WorkerPool pool(std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 0,
                                      kMostSharedHelpers));
    return pool;
}

int WorkerPool::Helpers() const {
    return static_cast<int>(m_impl->helpers.size());
}

void WorkerPool::ForEach(int count, const std::function<void(int)>& work,
                         const std::function<void()>& waiting) {
    if (count <= 0)
        return;
    Job job;
    job.work = &work;
    job.count = count;
    const bool shared = count > 1 && !m_impl->helpers.empty();
    if (shared) {
        {
            const std::lock_guard lock(m_impl->mutex);
            m_impl->jobs.push_back(&job);
            m_impl->queued.store(static_cast<int>(m_impl->jobs.size()));
        }
        if (count == 2)
            m_impl->wake.notify_one();
        else
            m_impl->wake.notify_all();
    }
    job.RunItems();
    if (shared) {
        // No helper takes the job from now on; those that took it finish their items.
        m_impl->Remove(&job);
        const auto spinUntil = std::chrono::steady_clock::now() + kCallerSpin;
        while (job.users.load() > 0 && std::chrono::steady_clock::now() < spinUntil)
            std::this_thread::yield();
        std::unique_lock lock(job.mutex);
        while (job.users.load() > 0) {
            if (waiting) {
                lock.unlock();
                waiting();
                lock.lock();
                if (job.users.load() == 0)
                    break;
            }
            job.released.wait_for(lock, kWaitingInterval);
        }
    }
    if (job.failure)
        std::rethrow_exception(job.failure);
}

} // namespace kw
