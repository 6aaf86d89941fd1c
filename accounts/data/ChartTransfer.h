#pragma once
// The chart of accounts and the cost centres to and from files (CSV or a workbook sheet, a
// header row of field names). An import passes every row through the rules the windows apply, refuses the
// whole file at the first bad row, and otherwise writes it in one transaction, which a stop
// (db::Cancelled from the progress) rolls back.

#include "import/CsvRows.h"

#include "db/Progress.h"

namespace orbalt::accounts {

using import::ImportResult;
using import::TransferError;

// Columns written by the exports, in this order; an import accepts any subset that holds the
// key (missing columns take the table's defaults).
QStringList const& accountColumns();
QStringList const& costCentreColumns();

// Adds the accounts of the file to the chart. Opening balances are taken for Branch accounts;
// every Master's, new or already in the chart, grows by its new branches' balances, as the
// chart window keeps it. A number already in the chart is refused (nothing is overwritten).
ImportResult importAccounts(db::Database& db, import::RowSource& rows, db::Progress& progress = db::noProgress());
ImportResult importAccounts(db::Database& db, QString const& csvText, db::Progress& progress = db::noProgress());
QString exportAccounts(db::Database& db);

ImportResult importCostCentres(db::Database& db, import::RowSource& rows, db::Progress& progress = db::noProgress());
ImportResult importCostCentres(db::Database& db, QString const& csvText, db::Progress& progress = db::noProgress());
QString exportCostCentres(db::Database& db);

} // namespace orbalt::accounts
