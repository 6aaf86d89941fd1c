/*
 * Runs whole-database repair through the dialect. pack refuses a transaction or a read-only
 * connection. rebuild takes the monthly-sums triggers down and puts them back around the rebuild,
 * and checkMonthlySums checks each sums table.
 */
#include "Maintenance.h"

#include "MonthlySums.h"


namespace orbalt::db {

void pack(Database& db)
{
    if (db.inTransaction())
        throw EngineError(ErrorCode::General, QStringLiteral("Cannot pack inside a transaction"));
    if (db.isReadOnly())
        throw EngineError(ErrorCode::ReadOnly, QStringLiteral("Insufficient table rights for operation."));
    db.dialect().pack(db);
}

QStringList rebuild(Database& db, QList<TableDef> const& tables)
{
    if (db.isReadOnly())
        throw EngineError(ErrorCode::ReadOnly, QStringLiteral("Insufficient table rights for operation."));
    Dialect const& dl = db.dialect();
    QList<TableDef> sums, missing;
    // Only sums tables that already exist have triggers to drop and restore.
    for (auto const& t : tables)
        if (t.sums && dl.tableExists(db, t.name))
            sums << t;
    // The triggers name the sums table, which SQLite swaps for a new one while rebuilding it.
    for (auto const& t : sums)
        for (auto const& sql : dl.dropSumsTriggerSql(t))
            db.exec(sql);
    try {
        for (auto const& t : tables) {
            if (dl.tableExists(db, t.name))
                dl.rebuildTable(db, t);
            else
                missing << t;
        }
        if (!missing.isEmpty())
            db.createTables(missing);
    } catch (...) {
        // Whatever failed, the sums are kept again.
        for (auto const& t : sums)
            installMonthlySums(db, t);
        // Rethrown after the sums are reinstalled, so the caller still sees the original failure.
        throw;
    }
    for (auto const& t : sums)
        installMonthlySums(db, t);
    // The integrity check covers the whole database, not only the listed tables.
    return dl.integrityProblems(db);
}

QStringList checkMonthlySums(Database& db, QList<TableDef> const& tables)
{
    QStringList problems;
    for (auto const& t : tables)
        if (t.sums)
            problems << monthlySumsProblems(db, t);
    return problems;
}

} // namespace orbalt::db
