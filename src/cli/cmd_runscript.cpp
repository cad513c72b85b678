#include "cli/commands.h"

#include <cstdio>

int CmdRunScript(const Args&) {
    std::fprintf(stderr, "owave: not available yet\n");
    return 1;
}
