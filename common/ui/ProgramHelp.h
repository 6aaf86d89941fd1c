#pragma once
// --help and --version of the windowed programs, answered on standard output before any
// window is made (the manual pages are written from them at build time).

#include <optional>

namespace orbalt::ui {

struct ProgramHelp {
    char const* program;   // "accounts"
    char const* summary;   // one line: what the program is
};

// The exit status when the arguments ask for help or the version, else nullopt.
std::optional<int> answerHelp(int argc, char** argv, ProgramHelp const& help);

} // namespace orbalt::ui
