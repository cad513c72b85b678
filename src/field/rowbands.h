#pragma once
// Splitting a picture's rows over the processor's cores for the per-frame field work.

#include <functional>

/// Calls work(rowBegin, rowEnd) for consecutive bands covering rows [0, rows): one band per
/// core, the calling thread taking the first, when rows * pixelsPerRow is large enough to pay
/// for the threads; otherwise once for all rows on the calling thread. Returns when all bands
/// are done. The bands must not write to shared data outside their own rows. An exception of
/// a band (on any thread) is thrown from here after every band has ended.
void ForRowBands(int rows, long long pixelsPerRow, const std::function<void(int, int)>& work);
