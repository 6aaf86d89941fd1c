#include "Maintenance.h"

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
    QList<TableDef> missing;
    for (auto const& t : tables) {
        if (db.dialect().tableExists(db, t.name))
            db.dialect().rebuildTable(db, t);
        else
            missing << t;
    }
    if (!missing.isEmpty())
        db.createTables(missing);
    return db.dialect().integrityProblems(db);
}

} // namespace orbalt::db
