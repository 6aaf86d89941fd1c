#pragma once
// `orbalt report profit-loss|trading|balance-sheet`: the statements of a company-year as PDF,
// CSV or a spreadsheet, with the choices of their dialogs.

#include "AccountCommands.h"   // CommandSet

namespace orbalt::admin {

// Adds to the `report` subcommand, which must exist.
CommandSet addFinancialReportCommands(CLI::App& app);

} // namespace orbalt::admin
