#pragma once
// What the run commands of owave (script, solve, render, animate, probe) share: their
// command-line options, an experiment file loaded with a headless view of its Workbench, and
// the run's start with silent services.

#include "base/result.h"
#include "cli/commands.h"
#include "cli/progress.h"
#include "field/runservices.h"
#include "field/waverun.h"
#include "model/geometry.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

/// The parsed arguments of a run command: one experiment file and its options.
struct RunCommandLine {
    std::string file;
    std::map<std::string, std::string> values; ///< options with a value ("--out" -> "x.png")
    std::set<std::string> flags;               ///< options without one ("--no-objects")

    /// Was the option given (with or without a value)?
    bool Has(const std::string& option) const {
        return values.count(option) != 0 || flags.count(option) != 0;
    }
};

/// Parses args of the form FILE [--option VALUE | --flag]... Options named in valueOptions
/// take the next argument as value, those in flagOptions none; each may appear once; -o stands
/// for --out where that is an option; the value options in requiredOptions must be given
/// ("--time is required" names the first missing one, in that order). Fails with the message
/// of a usage error.
kw::Result<RunCommandLine>
ParseRunCommandLine(const Args& args, const std::set<std::string>& valueOptions,
                    const std::set<std::string>& flagOptions,
                    const std::vector<std::string>& requiredOptions = {});

/// A whole number in [low, high] from text (nothing for anything else).
std::optional<long long> ParseInteger(const std::string& text, long long low, long long high);
/// A finite real number from text, read with the "C" locale (nothing for anything else).
std::optional<double> ParseReal(const std::string& text);

/// Prints messages for the user on standard error, one per line.
class CliMessageSink : public MessageSink {
public:
    void ShowMessage(const std::string& text) override;
};

/// An experiment file with a headless view of its Workbench at the document's zoom, ready to
/// run. Messages of the objects and of the run go to standard error, and so does the field's
/// construction as progress when standard error is a terminal.
class HeadlessRun {
public:
    /// command names the command in messages ("owave solve"); usage is printed after a bad
    /// option value.
    HeadlessRun(std::string command, std::string usage);
    ~HeadlessRun();
    HeadlessRun(const HeadlessRun&) = delete;
    HeadlessRun& operator=(const HeadlessRun&) = delete;

    /// Loads the experiment file of line and applies its options --accuracy N (1 to 3) and
    /// --mode greyness|cophaseline|contour, when given. The exit status: 0 when ready, 1 when
    /// the file is refused, 2 for a bad option value (after printing why).
    int Open(const RunCommandLine& line);

    /// The zoomed Workbench size in pixels and its corners in metres, as the view's run start
    /// hands them over.
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    CVector2 Min() const { return m_vMin; }
    CVector2 Max() const { return m_vMax; }

    /// The zoomed Workbench as a run frame.
    RunFrame Frame() const { return {m_nWidth, m_nHeight, m_vMin, m_vMax}; }

    /// Validates and constructs the run (WaveRun::Start); false after the messages. The run state
    /// of the view becomes running.
    bool Start();
    /// Ends a started run.
    void End();

    /// Prints "owave COMMAND: text" on standard error.
    void Fail(const std::string& text) const;
    /// Prints each message of a failure on standard error, one per line (nothing for a Cancel).
    void Show(const kw::Failure& failure);
    /// Writes bytes to the file that line's --out names, or to standard output without one
    /// ("-" names it too). The exit status: 0, or 1 after the message.
    int WriteOutput(const RunCommandLine& line, const std::string& bytes) const;

    CWaveDoc& Doc() { return m_doc; }
    /// The document's run, which a Measure record reads its field from.
    const WaveRun& Run() const { return m_run; }
    /// The running experiment, or null before Start and after End.
    const CWaveExperiment* Experiment() const { return m_run.Experiment(); }
    CViewCore& View() { return m_view; }
    HeadlessRunServices& Services() { return m_services; }
    CliMessageSink& Messages() { return m_messages; }

private:
    void UpdateExtent();

    std::string m_command;
    std::string m_usage;
    CliMessageSink m_messages;
    CWaveDoc m_doc;
    WaveRun m_run{m_doc};
    CViewCore m_view;
    TerminalRunServices m_services;
    int m_nWidth = 0;
    int m_nHeight = 0;
    CVector2 m_vMin;
    CVector2 m_vMax;
};

/// The first observer of doc named name (not owned), or null.
CWaveObj* FindObserver(CWaveDoc& doc, const std::string& name);

/// Writes bytes to path through the safe writer (model/safefile.h); "-" is standard output.
/// Fails with a message for the user.
kw::Result<void> WriteOutputFile(const std::string& path, const std::string& bytes);
