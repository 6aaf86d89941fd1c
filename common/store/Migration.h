#pragma once
// Moving a whole data tree between backends: SQLite files <-> a PostgreSQL server.

#include "db/Progress.h"
#include "Settings.h"

#include <QStringList>
#include <functional>

namespace orbalt::store {

struct MigrationResult {
    int databases = 0;
    qint64 rows = 0;
    QStringList checked;     // one line per table: name, rows and money sums, as compared
    bool restarted = false;  // an interrupted migration was found on the target and removed first
};

// Copies the master database, the year template and every year of `from` into the empty
// backend of `to` (same data root), table by table in one transaction per database, keeping
// the password hashes as they are; then compares row counts and money sums per table and
// registers the target's aliases. Throws StoreError when the target already holds data or a
// comparison fails (the target is then removed again).
//
// The master is put in place whole, carrying a `Migration` row that says the copy is not
// finished; that row is marked done as the very last step, and until then no program opens
// the target (Store::master refuses it, see requireFinishedMigration). Nothing of the source
// is changed. A migration killed at any moment is simply run again: the unfinished target is
// removed and copied anew. `reached` is told each named step as it is reached (tests stop
// the program there). `progress` counts the tables copied; stopped, it throws db::Cancelled
// after the target is removed again.
MigrationResult migrate(Settings const& from, Settings const& to,
                        std::function<void(QString const& step)> const& reached = {},
                        db::Progress& progress = db::noProgress());

// Refuses (StoreError) a master database into which a migration has not finished.
void requireFinishedMigration(db::Database& master);

// Inserts every row of a table into the same table of another database (the engines may
// differ); the target's own rows stay. Returns the number of rows copied.
qint64 copyTable(db::Database& src, db::Database& dst, db::TableDef const& t);

} // namespace orbalt::store
