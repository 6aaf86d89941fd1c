#pragma once
// Moving a whole data tree between backends: SQLite files <-> a PostgreSQL server.

#include "Settings.h"

#include <QStringList>

namespace orbalt::store {

struct MigrationResult {
    int databases = 0;
    qint64 rows = 0;
    QStringList checked;   // one line per table: name, rows and money sums, as compared
};

// Copies the master database, the year template and every year of `from` into the empty
// backend of `to` (same data root), table by table in one transaction per database, keeping
// the password hashes as they are; then compares row counts and money sums per table and
// registers the target's aliases. Throws StoreError when the target already holds data or a
// comparison fails (the target is then removed again).
MigrationResult migrate(Settings const& from, Settings const& to);

// Inserts every row of a table into the same table of another database (the engines may
// differ); the target's own rows stay. Returns the number of rows copied.
qint64 copyTable(db::Database& src, db::Database& dst, db::TableDef const& t);

} // namespace orbalt::store
