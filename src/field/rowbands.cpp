#include "field/rowbands.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Below this many pixels a thread costs more than it saves.
constexpr long long kPixelsPerThread = 1 << 16;
constexpr unsigned kMostThreads = 8;

} // namespace

void ForRowBands(int rows, long long pixelsPerRow, const std::function<void(int, int)>& work) {
    if (rows <= 0)
        return;
    const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
    const long long pixels = static_cast<long long>(rows) * std::max(1LL, pixelsPerRow);
    const long long affordable = std::max(1LL, pixels / kPixelsPerThread);
    const int bands = static_cast<int>(std::min<long long>({cores, affordable, rows}));
    if (bands <= 1) {
        work(0, rows);
        return;
    }
    // An exception of a band (a failed allocation) never leaves its thread: the first one is
    // kept and thrown on the calling thread once every helper has been joined.
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto guarded = [&](int begin, int end) {
        try {
            work(begin, end);
        } catch (...) {
            const std::lock_guard lock(failureMutex);
            if (!failure)
                failure = std::current_exception();
        }
    };
    std::vector<std::jthread> helpers;
    helpers.reserve(bands - 1);
    for (int b = 1; b < bands; ++b) {
        const int begin = static_cast<int>(static_cast<long long>(rows) * b / bands);
        const int end = static_cast<int>(static_cast<long long>(rows) * (b + 1) / bands);
        try {
            helpers.emplace_back(guarded, begin, end);
        } catch (const std::system_error&) {
            // No thread to be had: this band runs here instead.
            guarded(begin, end);
        }
    }
    guarded(0, static_cast<int>(static_cast<long long>(rows) / bands));
    helpers.clear(); // joins
    if (failure)
        std::rethrow_exception(failure);
}
