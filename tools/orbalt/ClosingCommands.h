#pragma once
// `orbalt year close` runs the next closing step of a company-year (Create New Year, then
// Close This Year) and `orbalt year reopen` steps a closed year back once; the supervisor
// password comes from ORBALT_SUPERVISOR_PASSWORD or a hidden prompt.

#include "AccountCommands.h"   // CommandSet

namespace orbalt::admin {

CommandSet addClosingCommands(CLI::App& app);

} // namespace orbalt::admin
