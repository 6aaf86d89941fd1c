/*
 * Scans the arguments in order and answers the first help or version switch it meets, printing to
 * standard output; every other argument is passed over.
 */
#include "ProgramHelp.h"


#include <cstdio>
#include <cstring>

namespace orbalt::ui {

std::optional<int> answerHelp(int argc, char** argv, ProgramHelp const& help)
{
    for (int i = 1; i < argc; ++i) {
        // A version switch that comes before a help switch wins, e.g. "-v --help" prints only the
        // version.
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
            std::printf("%s (Orbalt) %s\n", help.program, ORBALT_VERSION);
            return 0;
        }
        // Any argument that is neither switch is skipped, so an unknown option does not stop the
        // scan.
        if (std::strcmp(argv[i], "--help") != 0 && std::strcmp(argv[i], "-h") != 0)
            continue;
        std::printf("Usage: %s [OPTION]\n"
                    "%s\n"
                    "\n"
                    "It starts with its login window; a data root without books yet opens the first-start\n"
                    "window, which makes the first company and year or the demo books.\n"
                    "\n"
                    "Options:\n"
                    "  -h, --help       show this help and exit\n"
                    "  -v, --version    show the version and exit\n"
                    "\n"
                    "Environment:\n"
                    "  ORBALT_CONFIG_DIR  folder of orbalt.ini and aliases.ini (default ~/.config/orbalt)\n"
                    "  ORBALT_DATA_ROOT   the data root, over the DataRoot setting (default\n"
                    "                     ~/.local/share/orbalt/Data)\n"
                    "  ORBALT_BACKEND     sqlite or postgresql, over the Backend setting\n"
                    "  ORBALT_PG          the PostgreSQL connection string, over PgConnection\n"
                    "  ORBALT_SHARE_DIR   help pages, pictures and skins (default ../share/orbalt beside\n"
                    "                     the program)\n"
                    "\n"
                    "See also: orbalt(1), the administration tool.\n",
                    help.program, help.summary);
        // Both answers give exit status 0; nullopt tells the caller to go on and start the
        // windows.
        return 0;
    }
    return std::nullopt;
}

} // namespace orbalt::ui
