/*
 * Keeps one progress line on standard error, but only when standard error is a terminal, and
 * rewrites it at most once per interval. TerminalRunServices forwards the run's progress callbacks
 * to that line as a percentage. The full range is kStepsPerSource times the number of sources.
 */
#include "cli/progress.h"

#include "field/runprogress.h"

#include <cstdio>
#include <unistd.h>

namespace {

// 100 ms allows at most ten rewrites a second.
constexpr auto kRewriteInterval = std::chrono::milliseconds(100);

} // namespace

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

TerminalProgress::TerminalProgress(std::string command)
    : m_command(std::move(command)), m_bTerminal(StandardErrorIsTerminal()) {}

TerminalProgress::~TerminalProgress() {
    Clear();
}

void TerminalProgress::Show(const std::string& text) {
    if (!m_bTerminal)
        return;
    const auto now = std::chrono::steady_clock::now();
    // The first Show always draws, because m_bShown is still false. Later calls within the
    // interval are dropped, so the last positions before the end may never appear.
    if (m_bShown && now - m_last < kRewriteInterval)
        return;
    m_last = now;
    m_bShown = true;
    // Back to the start of the line, the text, and the rest of the old line erased.
    std::fprintf(stderr, "\r%s: %s\033[K", m_command.c_str(), text.c_str());
    std::fflush(stderr);
}

void TerminalProgress::ShowCount(const char* what, long long done, long long total) {
    Show(std::string(what) + " " + std::to_string(done) + " of " + std::to_string(total));
}

void TerminalProgress::ShowPercent(const char* what, long long done, long long total) {
    // A total of zero or less shows 0%. For example, 45 of 100 gives 45.
    const long long percent = total > 0 ? done * 100 / total : 0;
    Show(std::string(what) + " " + std::to_string(percent) + "%");
}

void TerminalProgress::Clear() {
    if (!m_bShown)
        return;
    // Writes only when a line is shown, so a pipe or file never receives the erase codes.
    m_bShown = false;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
}

TerminalRunServices::TerminalRunServices(std::string command, RunFolder* folder)
    : HeadlessRunServices(folder), m_progress(std::move(command)) {}

void TerminalRunServices::BeginProgress(int sources) {
    m_nRange = RunProgress::kStepsPerSource * sources;
    m_progress.ShowPercent("constructing the field", 0, m_nRange);
}

bool TerminalRunServices::UpdateProgress(int barPosition) {
    m_progress.ShowPercent("constructing the field", barPosition, m_nRange);
    // Returns true for every position.
    return true;
}

void TerminalRunServices::EndProgress() {
    m_progress.Clear();
}
