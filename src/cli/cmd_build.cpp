#include "cli/commands.h"

#include <cstdio>

int CmdBuild(const Args&) {
    std::fprintf(stderr, "owave: not available yet\n");
    return 1;
}
