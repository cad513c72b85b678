#pragma once
// The commands of owave. Each takes the arguments after the command name and returns the exit
// status: 0 success, 1 a refused input or failed run (message on standard error), 2 a usage
// error.

#include <string>
#include <vector>

using Args = std::vector<std::string>;

int CmdDump(const Args& args);
int CmdBuild(const Args& args);
int CmdRunScript(const Args& args);
int CmdScript(const Args& args);
int CmdSolve(const Args& args);
int CmdRender(const Args& args);
int CmdAnimate(const Args& args);
int CmdProbe(const Args& args);
int CmdSweep(const Args& args);
