/*
 * Builds the help and usage texts from one constant table of commands, which holds each command's
 * name, synopsis, summary and option lines. UsageLine gives a command's one-line synopsis, or a
 * generic line for a name the table lacks. CommandHelp adds the summary, the options and the help
 * flag. ProgramHelp lists every command with its summary indented beneath it. VersionText joins
 * the tool's name with the version macro of the build.
 */
#include "cli/usage.h"

#include "kw_version.h"

#include <string_view>

namespace {

// One command's help text. Every view points into string literals, so the table needs no storage
// at run time.
struct CommandText {
    std::string_view name;
    std::string_view synopsis;
    std::string_view summary;
    // Each option line ends in a newline, and a wrapped description continues on a line indented
    // to the description column.
    std::string_view options; ///< one option a line, "  OPTION  what it does"
};

// constexpr: the commands' own files make their usage lines while the program starts, before
// a table made at run time would exist.
constexpr CommandText kCommands[] = {
    {"dump", "FILE.wve [-o|--out OUT.json]", "Writes the experiment as JSON.",
     "  -o, --out OUT      write to OUT instead of standard output ('-')\n"},
    {"build", "FILE.json -o|--out OUT.wve",
     "Writes the experiment file of a JSON experiment (the form dump writes).",
     "  -o, --out OUT      the experiment file to write\n"},
    {"run-script", "SCRIPT.txt [--folder DIR] [-o|--out VALUES.txt] [--mesh OUT.svg] [--timings]",
     "Runs a solver script and writes its saved values, one \"re im\" line each.",
     "  --folder DIR       point files are read from DIR (default: the script's folder)\n"
     "  -o, --out OUT      write the values to OUT ('-': standard output); --values is the\n"
     "                     older name\n"
     "  --mesh OUT.svg     draw the finished mesh\n"
     "  --timings          print the time of each phase and the mesh's size\n"},
    {"script", "FILE.wve [--accuracy N] [--folder DIR] [-o|--out OUT.txt]",
     "Writes the solver scripts of an experiment, one per source, as they are solved.",
     "  --accuracy N       the accuracy level 1 (coarse) to 3 (fine) instead of the file's\n"
     "  --folder DIR       write the point files into DIR and keep them\n"
     "  -o, --out OUT      write to OUT instead of standard output ('-')\n"},
    {"solve", "FILE.wve [--accuracy N] [-o|--out FILE.csv]",
     "Computes the field of an experiment and writes every solution's grid as CSV.",
     "  --accuracy N       the accuracy level 1 (coarse) to 3 (fine) instead of the file's\n"
     "  -o, --out OUT      write to OUT instead of standard output ('-')\n"},
    {"render",
     "FILE.wve --time T [--mode MODE] [--no-objects] [--accuracy N] "
     "-o|--out OUT.png",
     "Draws the running experiment's Workbench at time T (seconds) as a PNG picture.",
     "  --time T           the time of the picture in seconds\n"
     "  --mode MODE        the display mode: greyness, cophaseline, contour, colour,\n"
     "                     intensity or phase\n"
     "  --no-objects       draw the field without the objects\n"
     "  --accuracy N       the accuracy level 1 (coarse) to 3 (fine) instead of the file's\n"
     "  -o, --out OUT      the picture to write\n"},
    {"animate",
     "FILE.wve --frames N [--mode MODE] [--no-objects] [--accuracy N] "
     "[-o|--out OUT.gif]",
     "Draws N frames of the running experiment, one per time step, as an animated GIF.",
     "  --frames N         the number of frames\n"
     "  --mode MODE        the display mode: greyness, cophaseline, contour, colour,\n"
     "                     intensity or phase\n"
     "  --no-objects       draw the field without the objects\n"
     "  --accuracy N       the accuracy level 1 (coarse) to 3 (fine) instead of the file's\n"
     "  -o, --out OUT      the animation to write (default: FILE.gif)\n"},
    {"probe",
     "FILE.wve --at X,Y|--observer NAME --frames N [--frequency] [--accuracy N] "
     "[-o|--out OUT.txt]",
     "Writes the field at the point X,Y (metres) frame by frame, \"t value\" lines, or what\n"
     "the file's observer NAME records as its Measure panel does, moving if it moves,\n"
     "\"t value x y\" lines. With --frequency the frequency, amplitude and phase measured\n"
     "from those frames instead (for an observer as its panel measures them, and the\n"
     "frequency each source is expected to have there: the Doppler shift).",
     "  --at X,Y           the point in metres\n"
     "  --observer NAME    the observer, by its name (at most 4096 frames, as its panel)\n"
     "  --frames N         the number of frames\n"
     "  --frequency        print the measured frequency (Hz), amplitude and phase (degrees)\n"
     "  --accuracy N       the accuracy level 1 (coarse) to 3 (fine) instead of the file's\n"
     "  -o, --out OUT      write to OUT instead of standard output ('-')\n"},
    {"sweep",
     "FILE.wve --observer NAME --from F1 --to F2 --steps N [--accuracy N] [-o|--out FILE.csv]",
     "Solves the experiment for N frequencies from F1 to F2 (hertz), every source radiating each "
     "in turn, and writes the complex amplitude at the observer as CSV.",
     "  --observer NAME    the observer, by its name\n"
     "  --from F1          the first frequency in hertz\n"
     "  --to F2            the last frequency in hertz\n"
     "  --steps N          the number of frequencies, 2 to 1000 (the program offers 40)\n"
     "  --accuracy N       the accuracy level 1 (coarse) to 3 (fine) instead of the file's\n"
     "  -o, --out OUT      write to OUT instead of standard output ('-')\n"},
};

// Linear search by exact name. An unknown or empty name gives null.
const CommandText* Find(const std::string& name) {
    for (const CommandText& c : kCommands) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

} // namespace

std::string UsageLine(const std::string& command) {
    const CommandText* c = Find(command);
    // The null case is reached on purpose by UsageError, which passes an empty name to get this
    // line.
    if (!c)
        return "usage: owave COMMAND [OPTION]... (owave --help lists the commands)\n";
    return "usage: owave " + std::string(c->name) + " " + std::string(c->synopsis) + "\n";
}

std::string CommandHelp(const std::string& command) {
    const CommandText* c = Find(command);
    // An unknown command falls back to the whole program's help.
    if (!c)
        return ProgramHelp();
    // For dump this gives its usage line, "Writes the experiment as JSON.", an options heading,
    // the -o line and finally the help line.
    return UsageLine(command) + std::string(c->summary) + "\n\noptions:\n" +
           std::string(c->options) + "  -h, --help         print this help and exit\n";
}

std::string ProgramHelp() {
    std::string text = "usage: owave COMMAND [OPTION]...\n"
                       "The headless tool of Kestro Orvendale Waves: experiment files, solver "
                       "scripts, fields and pictures.\n\ncommands:\n";
    for (const CommandText& c : kCommands) {
        text += "  owave " + std::string(c.name) + " " + std::string(c.synopsis) + "\n";
        std::string summary(c.summary);
        // Six spaces follow each newline inside a summary, so probe's and sweep's multi-line
        // summaries stay aligned under their first line. The inserted spaces hold no newline, so
        // the search moves on past them. The summary's last line has no newline of its own; one is
        // added after it.
        for (std::size_t at = summary.find('\n'); at != std::string::npos;
             at = summary.find('\n', at + 1))
            summary.insert(at + 1, "      ");
        text += "      " + summary + "\n";
    }
    // The statuses listed here are the ones the code returns: UsageError gives 2, and RunCommand
    // gives 1 for a thrown failure.
    text += "\noptions:\n"
            "  -h, --help         print this help (after a command: the command's help) and "
            "exit\n"
            "  -V, --version      print the version and exit\n"
            "\nExit status: 0 success, 1 a refused input or failed run (message on standard "
            "error), 2 a usage error.\n";
    return text;
}

std::string VersionText() {
    // KW_VERSION comes from the generated header kw_version.h.
    return std::string("owave (Kestro Orvendale Waves) ") + KW_VERSION + "\n";
}
