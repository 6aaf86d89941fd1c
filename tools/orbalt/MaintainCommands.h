#pragma once
// `orbalt maintain pack|rebuild|check --company N --year Y`: the maintenance tool's work on one
// company-year from the command line. `check` and a rebuild that could not make the year whole
// print what is wrong and end with status 1.

#include "AccountCommands.h"   // CommandSet
#include "Admin.h"

namespace orbalt::admin {

CommandSet addMaintainCommands(CLI::App& app);

} // namespace orbalt::admin
