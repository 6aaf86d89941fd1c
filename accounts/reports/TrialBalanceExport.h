#pragma once
// The trial balance as a spreadsheet (.xlsx): title lines from row 2, column titles on row 5,
// one row per account (Masters and hidden Branches too) from row 8, and under the amount
// columns a line with each column's largest value.

#include "SheetExport.h"
#include "TrialBalance.h"

namespace orbalt::accounts::reports {

// The heading lines of a balance export: the title, "From Date …", "To Date …".
QStringList sheetHeading(QString const& title, QDate from, QDate to);

// The exported amounts of a row: opening, movement and ending, debit then credit; blank
// where the query's field would be empty (no movement, the other side of a balance).
std::vector<SheetCell> exportedAmounts(TrialBalanceRow const& r);

// Writes the workbook; throws report::ReportError when it cannot be read or written (the file
// is then left as it was).
void exportTrialBalance(TrialBalance const& tb, SpreadsheetTarget const& target);

} // namespace orbalt::accounts::reports
