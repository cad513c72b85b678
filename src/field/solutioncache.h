#pragma once
// The solved fields of recent constructions, one per source script: a construction that meets
// a script it has solved before takes the grid and the finite-element field from here instead
// of solving again. The live field keeps one, so that moving an observer solves nothing and
// changing one source's frequency solves that source alone.

#include "model/geometry.h"

#include <cstddef>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace fem {
class Sampler;
struct SolverOptions;
} // namespace fem

/// What a source's solve produced: its grid values and its finite-element field (shared,
/// read-only).
struct CachedSolution {
    std::vector<CVector2> grid;
    std::shared_ptr<const fem::Sampler> field;
};

/// A bounded store of solved sources, keyed by everything that shapes a solve: the script, the
/// solver options that reach it and the contents of the point files it reads. Thread-safe:
/// construction workers look up and store concurrently.
class SolutionCache {
public:
    /// Keeps at most maxEntries solutions, the least recently used going first.
    explicit SolutionCache(std::size_t maxEntries = kDefaultEntries);

    static constexpr std::size_t kDefaultEntries = 24;

    /// The key of a solve: the script with the options that change its result and the
    /// contents of every work file the script names (a full source's point file holds its
    /// position, which its script does not).
    static std::string KeyOf(const std::string& script, const fem::SolverOptions& options);

    /// The solution stored under key, or nothing.
    std::optional<CachedSolution> Find(const std::string& key);
    /// Stores a solution under key (replacing one there).
    void Store(const std::string& key, CachedSolution solution);

    void Clear();

private:
    struct Entry {
        std::string key;
        CachedSolution solution;
    };
    mutable std::mutex m_mutex;
    std::list<Entry> m_entries; // most recently used first
    std::size_t m_nMaxEntries;
};
