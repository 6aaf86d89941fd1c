#pragma once
// Repair work on one database, opened exclusively (Database::setExclusive before open).

#include "Database.h"

namespace orbalt::db {

// Reclaims the space of deleted rows in the whole database.
void pack(Database& db);

// Re-creates every listed table's key, link, checks and secondary indexes from its definition,
// keeping its rows; then checks the whole database. Returns the problems found (empty: sound).
// Tables missing from the database are created. Monthly-sums tables among them get their
// triggers again and are refilled from their sources.
QStringList rebuild(Database& db, QList<TableDef> const& tables);

// Whether each monthly-sums table among `tables` is kept and equals the sums of its source.
// Returns the problems found (empty: sound).
QStringList checkMonthlySums(Database& db, QList<TableDef> const& tables);

} // namespace orbalt::db
