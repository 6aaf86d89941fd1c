#pragma once
// The profit and loss, trading and balance-sheet figures as spreadsheets (.xlsx), laid out
// like the trial balance's export.

#include "BalanceSheet.h"
#include "ProfitLoss.h"
#include "SheetExport.h"

namespace orbalt::accounts::reports {

// Every account of the statement with its six balances, and each amount column's largest value.
void exportProfitLoss(ProfitLoss const& pl, SpreadsheetTarget const& target);

// Group name, account and ending balance of every account (the retained-earnings account with
// its own balance), and a sum line after each group. Throws report::ReportError.
void exportBalanceSheet(BalanceSheet const& bs, SpreadsheetTarget const& target);

} // namespace orbalt::accounts::reports
