// owave dump FILE.wve: the experiment as JSON on standard output.
#include "cli/commands.h"
#include "cli/docjson.h"
#include "model/wavedocfile.h"
#include "objects/registry.h"

#include <cstdio>
#include <iostream>
#include <string>

int CmdDump(const Args& args) {
    if (args.size() != 1 || args[0].empty() || (args[0][0] == '-' && args[0] != "-")) {
        std::fprintf(stderr, "usage: owave dump FILE.wve\n");
        return 2;
    }
    CWaveDoc doc(WaveObjectFactory());
    if (auto error = LoadWaveDocFile(doc, args[0])) {
        std::fprintf(stderr, "owave: %s: %s\n", args[0].c_str(), error->message.c_str());
        return 1;
    }
    std::cout << FormatJson(DocumentToJson(doc));
    std::cout.flush();
    if (!std::cout) {
        std::fprintf(stderr, "owave: could not write the JSON\n");
        return 1;
    }
    return 0;
}
