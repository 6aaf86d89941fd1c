#pragma once
// The trial balance as a spreadsheet (.xlsx): title lines from row 2, column titles on row 5,
// one row per account (Masters and hidden Branches too) from row 8, and under the amount
// columns a line with each column's largest value.

#include "TrialBalance.h"

namespace orbalt::accounts::reports {

struct SpreadsheetTarget {
    QString fileName;                       // ".xlsx" is added when it has no extension
    bool addToExisting = false;             // keep the workbook's other sheets and cells
    QString sheetName;                      // with addToExisting: the sheet to add to or create
    int rowNo = 8;                          // with addToExisting: first data row (1-based)
};

// The workbook's path for a file name as typed.
QString workbookPath(QString const& fileName);

// Writes the workbook; throws report::ReportError when it cannot be read or written (the file
// is then left as it was).
void exportTrialBalance(TrialBalance const& tb, SpreadsheetTarget const& target);

} // namespace orbalt::accounts::reports
