#include "cli/commands.h"

#include <cstdio>

int CmdDump(const Args&) {
    std::fprintf(stderr, "owave: not available yet\n");
    return 1;
}
