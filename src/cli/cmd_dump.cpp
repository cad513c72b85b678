// owave dump FILE.wve: the experiment as JSON on standard output or in a file.
#include "cli/commands.h"
#include "cli/docjson.h"
#include "cli/runsetup.h"
#include "cli/usage.h"
#include "model/wavedocfile.h"
#include "objects/registry.h"

#include <cstdio>
#include <optional>
#include <string>

int CmdDump(const Args& args) {
    // Usage errors end with status 2; load and write failures with 1.
    const auto usage = [](const std::string& what) {
        std::fprintf(stderr, "owave dump: %s\n%s", what.c_str(), UsageLine("dump").c_str());
        return 2;
    };
    std::optional<std::string> input;
    std::optional<std::string> output;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-o" || a == "--out") {
            if (output)
                return usage("--out is given twice");
            if (i + 1 == args.size())
                return usage("--out needs a file name");
            output = args[++i];
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            return usage("unknown option " + a);
        } else if (input || a.empty()) {
            return usage(a.empty() ? std::string("an empty file name")
                                   : "unexpected argument " + a);
        } else {
            input = a;
        }
    }
    if (!input)
        return usage("no experiment file given");
    CWaveDoc doc(WaveObjectFactory());
    if (const kw::Result<void> loaded = LoadWaveDocFile(doc, *input); !loaded.ok()) {
        std::fprintf(stderr, "owave: %s: %s\n", input->c_str(), loaded.error().c_str());
        return 1;
    }
    // With -o naming a file, the whole JSON is gathered in memory and written in one call; no -o,
    // or "-o -", streams it to standard output instead.
    if (output && *output != "-") {
        std::string text;
        WriteDocumentJson(doc, [&text](const std::string& piece) { text += piece; });
        if (const kw::Result<void> written = WriteOutputFile(*output, text); !written.ok()) {
            std::fprintf(stderr, "owave dump: %s\n", written.error().c_str());
            return 1;
        }
        return 0;
    }
    // Piece by piece: a document of a million objects never stands whole as JSON.
    bool written = true;
    WriteDocumentJson(doc, [&written](const std::string& piece) {
        // Once one write comes up short, written stays false and the && skips every later write.
        written = written && std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size();
    });
    // The flush reports errors in output still held in the stdout buffer, which the writes alone
    // would miss.
    if (!written || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "owave: could not write the JSON\n");
        return 1;
    }
    return 0;
}
