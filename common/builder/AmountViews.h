#pragma once
// What users' SQL reads and writes instead of the stored tables: a view of the same name per
// table, where every money column (whole 1/10000 units in storage) is its decimal amount. A
// write through a view is mapped back to exact units; a value that is no amount, or beyond the
// largest amount, is refused.
// - SQLite: TEMP views, which the connection finds before the stored tables. A trigger inside
//   the TEMP schema cannot name a stored table, so the views' INSTEAD OF triggers queue the
//   converted rows in TEMP tables and the builder applies them afterwards (applySql()).
// - PostgreSQL: a schema of views beside the books' schema (`<schema>_sql`), owned by the
//   program's login; their INSTEAD OF triggers write the stored tables with the owner's rights.

#include "db/Dialect.h"

#include <QStringList>

namespace orbalt::builder {

struct ShownTable {
    QString name;           // as the database names it
    QStringList columns;    // physical order, as the database names them
    QList<bool> amount;     // per column: a money field
    QStringList defaults;   // per column: the stored default as SQL, or empty
    QStringList key;        // the primary key's columns
    bool writable = false;  // has a key and is not kept by the engine itself
};

// The tables of a database as users' SQL sees them, from each table's columns as the database
// has them (pairs of table name and columns) and the data model's definitions. The password
// and record-lock tables are left out.
QList<ShownTable> shownTables(db::Dialect const& dialect, QList<std::pair<QString, QStringList>> const& tableColumns);

// The view schema beside a PostgreSQL schema.
QString viewSchema(QString const& schema);

// SQLite: statements creating the TEMP views, queues and triggers.
QStringList sqliteViewsSql(QList<ShownTable> const& tables);
// SQLite: the TEMP table that holds a view's pending writes.
QString sqliteQueue(QString const& table);
// SQLite: statements applying a table's queued writes to the stored table, then emptying the
// queue; the rows each changes add up to the rows the user's statement changed.
QStringList sqliteApplySql(ShownTable const& table);

// PostgreSQL: statements creating the view schema for `schema` (the schema itself included);
// the caller grants the builder's role what it may use.
QStringList postgresViewsSql(QString const& schema, QList<ShownTable> const& tables);

} // namespace orbalt::builder
