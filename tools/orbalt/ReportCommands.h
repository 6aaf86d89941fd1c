#pragma once
// `orbalt report trial-balance|ledger|statement`: the accounting reports of a company-year
// as PDF, CSV or (trial balance) a spreadsheet, with the choices of the report dialogs.

#include "AccountCommands.h"   // CommandSet

namespace orbalt::admin {

CommandSet addReportCommands(CLI::App& app);

} // namespace orbalt::admin
