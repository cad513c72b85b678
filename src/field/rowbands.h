#pragma once
// Splitting a picture's rows over the processor's cores for the per-frame field work.

#include <functional>

/// Calls work(rowBegin, rowEnd) for consecutive bands covering rows [0, rows), shared between
/// the calling thread and the process's worker pool (kw::WorkerPool::Shared(), no thread is
/// started per call) when rows * pixelsPerRow is large enough to pay for it; otherwise once for
/// all rows on the calling thread. Returns when all bands are done. The bands must not write to
/// shared data outside their own rows. An exception of a band (on any thread) is thrown from
/// here after every band has ended.
void ForRowBands(int rows, long long pixelsPerRow, const std::function<void(int, int)>& work);
