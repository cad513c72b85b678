// owave: the headless tool of Kestro Orvendale Waves.
#include "base/processsettings.h"
#include "cli/commands.h"
#include "cli/usage.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>

namespace {

// One entry of the command table: the exact name typed after the program name, and the handler
// whose return value becomes the exit status.
struct Command {
    const char* name;
    int (*run)(const Args&);
};

const Command kCommands[] = {
    {"dump", CmdDump},       {"build", CmdBuild}, {"run-script", CmdRunScript},
    {"script", CmdScript},   {"solve", CmdSolve}, {"render", CmdRender},
    {"animate", CmdAnimate}, {"probe", CmdProbe}, {"sweep", CmdSweep},
};

bool IsHelp(const std::string& arg) {
    return arg == "--help" || arg == "-h";
}

// Passes an empty name to UsageLine, which finds no command and so gives the generic usage line.
// Returns 2, the exit status for usage errors.
int UsageError(const std::string& what) {
    std::fprintf(stderr, "owave: %s\n%sTry 'owave --help' for more information.\n", what.c_str(),
                 UsageLine("").c_str());
    return 2;
}

int Print(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    // A failed flush of standard output gives exit status 1, so a lost write shows in the status.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// Runs one command; whatever it throws ends it with a message and exit status 1, so that no
// input can abort the program.
int RunCommand(const Command& command, const Args& args) {
    const std::string prefix = std::string("owave ") + command.name + ": ";
    try {
        return command.run(args);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%sout of memory\n", prefix.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s%s\n", prefix.c_str(), e.what());
    } catch (...) {
        std::fprintf(stderr, "%sfailed for an unknown reason\n", prefix.c_str());
    }
    return 1;
}

int Main(int argc, char** argv) {
    if (argc < 2)
        return UsageError("no command given");
    const std::string name = argv[1];
    if (IsHelp(name) || name == "help")
        return Print(ProgramHelp());
    if (name == "--version" || name == "-V")
        return Print(VersionText());
    // Holds the arguments after the program name and the command name.
    const Args args(argv + 2, argv + argc);
    for (const auto& c : kCommands) {
        if (name != c.name)
            continue;
        // COMMAND --help (or -h) wherever it stands.
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (IsHelp(args[i]))
                return Print(CommandHelp(name));
        }
        return RunCommand(c, args);
    }
    // A name starting with a dash is reported as an option: "-x" gives "unknown option -x".
    if (!name.empty() && name[0] == '-')
        return UsageError("unknown option " + name);
    return UsageError("unknown command '" + name + "'");
}

} // namespace

int main(int argc, char** argv) {
    kw::ApplyProcessSettings();
    // Catches failures in Main that happen outside RunCommand, such as allocating args, and ends
    // them with status 1.
    try {
        return Main(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("owave: out of memory\n", stderr);
    } catch (...) {
        std::fputs("owave: failed for an unknown reason\n", stderr);
    }
    return 1;
}
