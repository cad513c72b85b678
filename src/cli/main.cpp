// owave: the headless tool of Kestro Orvendale Waves.
#include "cli/commands.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Command {
    const char* name;
    int (*run)(const Args&);
    const char* usage;
};

const Command kCommands[] = {
    {"dump", CmdDump, "dump FILE.wve                 the experiment as JSON"},
    {"build", CmdBuild, "build FILE.json -o OUT.wve    the experiment file from JSON"},
    {"run-script", CmdRunScript,
     "run-script SCRIPT.txt [--folder DIR] [--values OUT] [--mesh OUT.svg] [--timings]"},
    {"script", CmdScript, "script FILE.wve [--accuracy N] [--folder DIR]"},
    {"solve", CmdSolve, "solve FILE.wve [--accuracy N] [--out FILE.csv]"},
    {"render", CmdRender,
     "render FILE.wve --time T [--mode greyness|cophaseline|contour] [--no-objects] "
     "[--accuracy N] --out OUT.png"},
    {"animate", CmdAnimate,
     "animate FILE.wve --frames N [--mode greyness|cophaseline|contour] [--no-objects] "
     "[--accuracy N] [--out OUT.gif]"},
    {"probe", CmdProbe, "probe FILE.wve --at X,Y --frames N [--accuracy N]"},
};

int Usage() {
    std::fprintf(stderr, "usage: owave COMMAND ARGS...\ncommands:\n");
    for (const auto& c : kCommands)
        std::fprintf(stderr, "  owave %s\n", c.usage);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage();
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        Usage();
        return 0;
    }
    for (const auto& c : kCommands) {
        if (name == c.name)
            return c.run(Args(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "owave: unknown command '%s'\n", name.c_str());
    return Usage();
}
