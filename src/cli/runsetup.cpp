/*
 * Setup shared by the run commands. ParseRunCommandLine splits the arguments into one file, value
 * options and flags. ParseInteger and ParseReal check option values. HeadlessRun owns the
 * document, its run, a headless view and the terminal services, and links the view and the
 * document to each other. Open loads the file and then applies option overrides; Start begins the
 * run; the destructor ends a run that is still going. WriteOutputFile sends the result to standard
 * output or to a file through the safe writer.
 */
#include "cli/runsetup.h"

#include "field/construct.h"
#include "field/experiment.h"
#include "model/safefile.h"
#include "model/wavedocfile.h"
#include "model/waveoblist.h"
#include "objects/registry.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

kw::Result<RunCommandLine> ParseRunCommandLine(const Args& args,
                                               const std::set<std::string>& valueOptions,
                                               const std::set<std::string>& flagOptions,
                                               const std::vector<std::string>& requiredOptions) {
    RunCommandLine out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // -o is the short name of --out in every command.
        const std::string arg = args[i] == "-o" && valueOptions.count("--out") ? "--out" : args[i];
        // Needs more than two characters, so a bare "--" is not taken as an option. It reaches the
        // single-dash branch and fails as "unknown option --".
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            // Has checks both values and flags, so "-o a --out b" fails with "--out is given
            // twice".
            if (out.Has(arg))
                return kw::Fail(arg + " is given twice");
            if (flagOptions.count(arg)) {
                out.flags.insert(arg);
            } else if (valueOptions.count(arg)) {
                if (i + 1 >= args.size())
                    return kw::Fail(arg + " needs a value");
                // The value is taken as it stands, even when it starts with a dash, as in "--out
                // -" for standard output.
                out.values[arg] = args[++i];
            } else {
                return kw::Fail("unknown option " + arg);
            }
        } else if (!arg.empty() && arg[0] == '-') {
            return kw::Fail("unknown option " + arg);
        } else if (out.file.empty() && !arg.empty()) {
            out.file = arg;
        } else {
            return kw::Fail(arg.empty() ? std::string("an empty file name")
                                        : "unexpected argument " + arg);
        }
    }
    if (out.file.empty())
        return kw::Fail("no experiment file given");
    // Checked in the given order, so the message names the first missing option.
    for (const std::string& required : requiredOptions)
        if (!out.values.count(required))
            return kw::Fail(required + " is required");
    return out;
}

std::optional<long long> ParseInteger(const std::string& text, long long low, long long high) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars takes a leading '-' but no '+' or whitespace, and the whole text must be read.
    // "2x" fails, "3" passes in [1, 3], and a value that overflows long long fails through ec.
    if (text.empty() || ec != std::errc() || ptr != end || value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<double> ParseReal(const std::string& text) {
    double value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // The '+' is skipped because from_chars refuses it, so "+1.5" reads as 1.5. A lone "+" leaves
    // the text empty and fails.
    if (begin != end && *begin == '+')
        ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // from_chars accepts "inf" and "nan", so isfinite is what rejects them.
    if (begin == end || ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void CliMessageSink::ShowMessage(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
}

// Members are built in declaration order, so m_doc exists before m_run and m_services take it or
// its run folder. The view is linked to the messages and the document in the body.
HeadlessRun::HeadlessRun(std::string command, std::string usage)
    : m_command(std::move(command)), m_usage(std::move(usage)), m_doc(WaveObjectFactory()),
      m_services(m_command, &m_doc.GetRunFolder()) {
    m_view.m_pMessages = &m_messages;
    m_view.SetDocument(&m_doc);
    m_doc.SetView(&m_view);
    UpdateExtent();
}

HeadlessRun::~HeadlessRun() {
    // Ends only a run that has an experiment, that is one started and not yet ended.
    if (m_run.Experiment())
        End();
}

int HeadlessRun::Open(const RunCommandLine& line) {
    std::optional<long long> accuracy;
    if (const auto it = line.values.find("--accuracy"); it != line.values.end()) {
        // Option values are checked before the file is loaded. A bad value gives status 2 with the
        // usage printed and the file unread.
        accuracy = ParseInteger(it->second, 1, 3);
        if (!accuracy) {
            Fail("--accuracy must be 1, 2 or 3");
            std::fputs(m_usage.c_str(), stderr);
            return 2;
        }
    }
    std::optional<int> mode;
    if (const auto it = line.values.find("--mode"); it != line.values.end()) {
        const std::map<std::string, int> modes = {{"greyness", CWaveExperiment::kGreyness},
                                                  {"cophaseline", CWaveExperiment::kCophaseline},
                                                  {"contour", CWaveExperiment::kContour},
                                                  {"colour", CWaveExperiment::kColour},
                                                  {"intensity", CWaveExperiment::kIntensity},
                                                  {"phase", CWaveExperiment::kPhase}};
        const auto found = modes.find(it->second);
        if (found == modes.end()) {
            Fail("--mode must be greyness, cophaseline, contour, colour, intensity or phase");
            std::fputs(m_usage.c_str(), stderr);
            return 2;
        }
        mode = found->second;
    }
    if (const kw::Result<void> loaded = LoadWaveDocFile(m_doc, line.file); !loaded.ok()) {
        Fail(line.file + ": " + loaded.error());
        return 1;
    }
    // Applied after loading, so these options override the values read from the file.
    if (accuracy)
        m_doc.m_nAccuracy = static_cast<int>(*accuracy);
    if (mode)
        m_doc.m_nDisplayMode = *mode;
    // Links the view and the document again and recomputes the extent, so that Width, Height, Min
    // and Max follow the loaded document.
    m_view.SetDocument(&m_doc);
    m_doc.SetView(&m_view);
    UpdateExtent();
    return 0;
}

void HeadlessRun::UpdateExtent() {
    int left = 0, right = 0, top = 0, bottom = 0;
    m_view.GetWorkbenchExtent(left, right, top, bottom);
    // Pixel size from the view's Workbench extent: left 0 and right 800 give a width of 800.
    m_nWidth = right - left;
    m_nHeight = bottom - top;
    m_view.GetWorldExtent(m_vMin, m_vMax);
    m_view.m_rcWorkbench = CRect(0, 0, m_nWidth, m_nHeight);
}

bool HeadlessRun::Start() {
    // The frame is the extent from the last UpdateExtent, so Open must come first to use the
    // file's Workbench.
    if (const kw::Result<void> started = m_run.Start(Frame(), m_services); !started.ok()) {
        Show(started.failure());
        return false;
    }
    // The view is marked running only after a successful start.
    m_view.m_runState = kRunning;
    return true;
}

void HeadlessRun::Show(const kw::Failure& failure) {
    for (const std::string& message : failure.messages())
        m_messages.ShowMessage(message);
}

void HeadlessRun::End() {
    m_run.End();
    m_view.m_runState = kEditing;
}

void HeadlessRun::Fail(const std::string& text) const {
    std::fprintf(stderr, "%s: %s\n", m_command.c_str(), text.c_str());
}

int HeadlessRun::WriteOutput(const RunCommandLine& line, const std::string& bytes) const {
    const auto out = line.values.find("--out");
    if (const kw::Result<void> written =
            WriteOutputFile(out == line.values.end() ? "-" : out->second, bytes);
        !written.ok()) {
        Fail(written.error());
        return 1;
    }
    return 0;
}

CWaveObj* FindObserver(CWaveDoc& doc, const std::string& name) {
    // Walks the objects in list order, so of two observers with the same name the first one is
    // returned.
    for (const auto& obj : doc.GetObjects()->Objects())
        if (obj->GetType() == kTypeObserver && obj->m_strName == name)
            return obj.get();
    return nullptr;
}

kw::Result<void> WriteOutputFile(const std::string& path, const std::string& bytes) {
    if (path == "-") {
        // A short write or a failed flush are both reported as failures.
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
            std::fflush(stdout) != 0)
            return kw::Fail("cannot write to standard output");
        return {};
    }
    if (const kw::Result<void> written = WriteFileSafely(path, bytes); !written.ok())
        return kw::Fail("cannot write " + path + ": " + written.error());
    return {};
}
