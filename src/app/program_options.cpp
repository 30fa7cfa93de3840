/*
 * Answers the informational options before any GUI starts. It scans the arguments after the
 * program name for a help or version flag, prints the matching text to `out` and returns an exit
 * status, so the caller can stop at once.
 */
#include "program_options.h"

#include <string_view>

#include "core_version.h"

namespace vantorel {

namespace {

constexpr const char* kHelp =
    "Usage: vantorel [OPTION]... [FILE]...\n"
    "The control centre of cutting machines and marker plotters: opens HPGL and packed\n"
    "plot files, shows and edits the cutting paths, queues jobs and drives the machine\n"
    "attached over USB or TCP.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Qt's own options (-platform, -style, ...) are accepted as well.\n"
    "\n"
    "The program folder (VantorelPara.ini, the plot queue, history and logs) is\n"
    "$VANTOREL_HOME when set; otherwise $XDG_DATA_HOME/vantorel (~/.local/share/vantorel)\n"
    "for an installed program, or the executable's folder in a build tree.\n";

}  // namespace

std::optional<int> AnswerInfoOptions(int argc, const char* const* argv, std::FILE* out) {
    // Starts at 1 to skip argv[0]. Only the first flag found is answered, so "-V -h" prints just
    // the version.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") {
            // Arguments after "--" are never inspected, so a file named "--help" placed after it
            // is not taken as the option.
            break;
        }
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, out);
            return 0;
        }
        if (arg == "--version" || arg == "-V") {
            std::fprintf(out, "vantorel %s\n", coreVersion());
            return 0;
        }
    }
    return std::nullopt;
}

}  // namespace vantorel
