#include "field/rowbands.h"

#include "base/workerpool.h"

#include <algorithm>

namespace {

// Below this many pixels a band costs more in hand-over than it saves.
constexpr long long kPixelsPerBand = 1 << 15;
// Bands per thread: the thread that finishes first takes more.
constexpr int kBandsPerThread = 4;

} // namespace

void ForRowBands(int rows, long long pixelsPerRow, const std::function<void(int, int)>& work) {
    if (rows <= 0)
        return;
    kw::WorkerPool& pool = kw::WorkerPool::Shared();
    const long long pixels = static_cast<long long>(rows) * std::max(1LL, pixelsPerRow);
    const long long affordable = std::max(1LL, pixels / kPixelsPerBand);
    const int bands = static_cast<int>(
        std::min<long long>({kBandsPerThread * (pool.Helpers() + 1LL), affordable, rows}));
    if (bands <= 1 || pool.Helpers() == 0) {
        work(0, rows);
        return;
    }
    pool.ForEach(bands, [&](int band) {
        work(static_cast<int>(static_cast<long long>(rows) * band / bands),
             static_cast<int>(static_cast<long long>(rows) * (band + 1) / bands));
    });
}
