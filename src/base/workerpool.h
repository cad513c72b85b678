#pragma once
// Threads that share out the items of a loop with the thread that asks for it (as deal.II's
// WorkStream does): the caller always works on its own loop too, so a loop never waits for a
// helper that has not started, nested loops cannot dead-lock, and a pool whose helpers are all
// busy elsewhere still finishes every loop on the caller alone.
//
// The picture's per-frame work uses the one pool of the process (Shared()), made on first use
// and kept until the process ends, so that no frame starts threads. A computation that must
// leave no thread behind when it returns (the factorisation, which a cancel ends at once)
// makes a pool of its own for its duration.
//
// Threading: ForEach may be called from any thread, also from several at once and from inside
// an item; the destructor must not run while a ForEach of the pool is under way.

#include <functional>
#include <memory>

namespace kw {

class WorkerPool {
public:
    /// A pool with this many helper threads (0: every loop runs on its caller alone).
    explicit WorkerPool(int helpers);
    /// Joins the helpers.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    /// The process's pool: one helper for every core beyond the first (at most 7), made on the
    /// first call.
    static WorkerPool& Shared();

    /// The number of helper threads.
    int Helpers() const;

    /// Calls work(i) for every i in [0, count), on the calling thread and on the helpers that
    /// are free, each i once, in no fixed order; returns when every call has returned. While
    /// the caller waits for items that helpers are running it calls waiting() (when given)
    /// about every millisecond. When calls throw, the first exception is thrown from here
    /// after every item has ended.
    void ForEach(int count, const std::function<void(int)>& work,
                 const std::function<void()>& waiting = {});

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace kw
