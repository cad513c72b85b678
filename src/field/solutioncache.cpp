/*
 * Builds cache keys from a solve's script, the solver options that shape it and the contents of
 * the files the script quotes, and keeps solved grids and fields in one mutex-guarded list ordered
 * by recent use. Find moves a hit to the front and returns a copy, whose field pointer is shared
 * with the entry. Store removes any entry with the same key, puts the new one first and drops
 * entries from the back beyond the limit. KeyOf is static and touches no shared state.
 */
#include "field/solutioncache.h"

#include "fem/solver.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

// A point file larger than this is no point file of ours; its key part is its size alone.
constexpr std::uintmax_t kMaxKeyFileBytes = 1 << 20;

// The contents of a work file the script names, or a mark that it has none.
std::string FileKeyPart(const std::filesystem::path& folder, const std::string& name) {
    // The error_code overloads turn a missing or unreadable file into a mark instead of an
    // exception.
    std::error_code error;
    const std::filesystem::path path = folder.empty() ? std::filesystem::path(name) : folder / name;
    if (!std::filesystem::is_regular_file(path, error))
        return "-";
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // A failed size query yields the largest uintmax_t, so it also lands here.
    if (error || size > kMaxKeyFileBytes)
        return "size " + std::to_string(size);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

SolutionCache::SolutionCache(std::size_t maxEntries) : m_nMaxEntries(maxEntries) {}

std::string SolutionCache::KeyOf(const std::string& script, const fem::SolverOptions& options) {
    char head[160];
    std::snprintf(head, sizeof head, "accuracy %d save %zu ppm %.17g contours %d\n",
                  options.accuracyLevel, options.saveLimit, options.pixelsPerMetre,
                  options.contourNumber);
    std::string key = head + script;
    // Every quoted name of the script: the point files of polygon statements.
    for (std::size_t open = script.find('\''); open != std::string::npos;) {
        const std::size_t close = script.find('\'', open + 1);
        if (close == std::string::npos)
            break;
        const std::string name = script.substr(open + 1, close - open - 1);
        key += "\nfile " + name + "\n" + FileKeyPart(options.workFolder, name);
        // The search resumes after the closing quote, so text between two names is never read as a
        // name.
        open = script.find('\'', close + 1);
    }
    return key;
}

std::optional<CachedSolution> SolutionCache::Find(const std::string& key) {
    std::lock_guard lock(m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->key == key) {
            // Splice relinks the node without copying, so the hit becomes the most recently used.
            m_entries.splice(m_entries.begin(), m_entries, it);
            return m_entries.front().solution;
        }
    }
    return std::nullopt;
}

void SolutionCache::Store(const std::string& key, CachedSolution solution) {
    std::lock_guard lock(m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->key == key) {
            // Removing the old entry keeps each key in the list at most once.
            m_entries.erase(it);
            break;
        }
    }
    m_entries.push_front({key, std::move(solution)});
    // With maxEntries 0 nothing stays stored.
    while (m_entries.size() > m_nMaxEntries)
        m_entries.pop_back();
}

void SolutionCache::Clear() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}
