#pragma once
// `orbalt report custom`: users' saved SQL reports without the window — list them, run one as
// CSV, PDF or a workbook, or save a new one from a .sql file.

#include "AccountCommands.h"   // CommandSet

namespace orbalt::admin {

// Adds `custom` to the `report` group; returns `reports` together with it.
CommandSet addCustomReportCommands(CLI::App& app, CommandSet reports);

} // namespace orbalt::admin
