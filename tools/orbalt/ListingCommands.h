#pragma once
// `orbalt report accounts|cost-centres|companies|vouchers|receipts`: the master data lists and
// the voucher listings as PDF, CSV or a spreadsheet, with the choices of the listing dialogs.
// They join the `report` command that addReportCommands made.

#include "AccountCommands.h"   // CommandSet

namespace orbalt::admin {

// Returns the report commands' set widened by the listings.
CommandSet addListingCommands(CLI::App& app, CommandSet reports);

} // namespace orbalt::admin
