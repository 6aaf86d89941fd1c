#pragma once
// Monthly-sums tables (TableDef::sums): the triggers that keep them, their refill from the
// source, and the check that they equal it.

#include "Database.h"

namespace orbalt::db {

// Puts the triggers in place (again) and refills the table from its source, in one transaction.
void installMonthlySums(Database& db, TableDef const& sums);

// What keeps the table from being a faithful sum of its source: missing triggers, rows that
// differ. Empty: sound.
QStringList monthlySumsProblems(Database& db, TableDef const& sums);

// The statements a trigger runs for one source row taken away (`row` is OLD) or added (NEW).
QStringList removedRowSql(Dialect const& dialect, TableDef const& sums, QString const& row);
QStringList addedRowSql(Dialect const& dialect, TableDef const& sums, QString const& row);

// The same for every row of a statement at once, `rows` naming the statement's old or new rows
// (a trigger's transition table): one write per key and month, not one per row.
QStringList removedRowsSql(Dialect const& dialect, TableDef const& sums, QString const& rows);
QStringList addedRowsSql(Dialect const& dialect, TableDef const& sums, QString const& rows);

} // namespace orbalt::db
