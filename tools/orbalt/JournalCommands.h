#pragma once
// `orbalt voucher import` and `orbalt journal export`: general vouchers of a company-year from
// a CSV file, and the whole journal as CSV or as a ledger-cli/hledger journal.

#include "AccountCommands.h"   // CommandSet

namespace orbalt::admin {

CommandSet addJournalCommands(CLI::App& app);

} // namespace orbalt::admin
