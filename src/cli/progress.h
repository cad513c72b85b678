#pragma once
// Progress of owave's long work on standard error, shown only when standard error is a
// terminal (as curl and ffmpeg do): never in a pipe or a file, so that a script sees nothing
// there but the program's messages.

#include "field/runservices.h"

#include <chrono>
#include <string>

/// Is standard error a terminal?
bool StandardErrorIsTerminal();

/// One line of progress, "owave animate: frame 12 of 100", rewritten in place at most ten
/// times a second and erased when the work ends (Clear or the destructor). Does nothing when
/// standard error is no terminal.
class TerminalProgress {
public:
    /// command begins the line ("owave animate").
    explicit TerminalProgress(std::string command);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    /// Shows text after the command, unless the line was rewritten less than 100 ms ago.
    void Show(const std::string& text);
    /// Shows "done of total" after what: "frame 12 of 100".
    void ShowCount(const char* what, long long done, long long total);
    /// Shows a percentage after what: "constructing the field 45%".
    void ShowPercent(const char* what, long long done, long long total);
    /// Erases the line, so that a message that follows starts on a clean line.
    void Clear();

private:
    std::string m_command;
    bool m_bTerminal;
    bool m_bShown = false;
    std::chrono::steady_clock::time_point m_last;
};

/// The headless services of owave's runs with the field's construction shown as progress on a
/// terminal ("owave solve: constructing the field 45%").
class TerminalRunServices : public HeadlessRunServices {
public:
    /// command begins the progress line; folder as HeadlessRunServices.
    TerminalRunServices(std::string command, RunFolder* folder);

    void BeginProgress(int sources) override;
    bool UpdateProgress(int barPosition) override;
    void EndProgress() override;

private:
    TerminalProgress m_progress;
    int m_nRange = 0;
};
