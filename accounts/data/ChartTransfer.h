#pragma once
// The chart of accounts and the cost centres to and from CSV files (UTF-8, a header row of
// field names). An import passes every row through the rules the windows apply, refuses the
// whole file at the first bad row, and otherwise writes it in one transaction.

#include "db/Database.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace orbalt::accounts {

// A refused file: the line of the bad row (1 is the header; 0 the file as a whole) and why.
class TransferError : public std::runtime_error {
public:
    TransferError(int line, QString const& reason);
    int line() const { return m_line; }
    QString reason() const { return m_reason; }
    QString message() const;      // "line 4: …"

private:
    int m_line;
    QString m_reason;
};

struct ImportResult {
    int rows = 0;
    QStringList notes;            // what was taken differently from the file, by line
};

// Columns written by the exports, in this order; an import accepts any subset that holds the
// key (missing columns take the table's defaults).
QStringList const& accountColumns();
QStringList const& costCentreColumns();

// Adds the accounts of the file to the chart. Opening balances are taken for Branch accounts;
// every Master's, new or already in the chart, grows by its new branches' balances, as the
// chart window keeps it. A number already in the chart is refused (nothing is overwritten).
ImportResult importAccounts(db::Database& db, QString const& csvText);
QString exportAccounts(db::Database& db);

ImportResult importCostCentres(db::Database& db, QString const& csvText);
QString exportCostCentres(db::Database& db);

} // namespace orbalt::accounts
