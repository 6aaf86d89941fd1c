#pragma once
// `orbalt year close` runs the next closing step of a company-year (Create New Year, then
// Close This Year) and `orbalt year reopen` steps a closed year back once; the supervisor
// password comes from ORBALT_SUPERVISOR_PASSWORD or a hidden prompt.

#include "AccountCommands.h"   // CommandSet
#include "Admin.h"

namespace orbalt::admin {

CommandSet addClosingCommands(CLI::App& app);

// Tests stop a closing at a named point (the environment variable names it) to kill the process
// there; without the variable nothing waits.
void pauseIfAsked(char const* variable, QString const& point, Io const& io);

} // namespace orbalt::admin
