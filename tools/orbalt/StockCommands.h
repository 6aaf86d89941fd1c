#pragma once
// `orbalt stock …`: the master data and the transactions of the stock program from CSV files,
// invoices, postings to the journal and their unlocking, and the stock rows as CSV; every
// change goes through the stock data module's datasets and rules, as the windows' do.

#include "AccountCommands.h"   // CommandSet

namespace orbalt::admin {

CommandSet addStockCommands(CLI::App& app);

} // namespace orbalt::admin
