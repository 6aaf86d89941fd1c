// SQLite: one file per database, WAL on local disks, the rollback journal on network shares.

#include "Database.h"
#include "Dialect.h"
#include "FileSystemKind.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

namespace orbalt::db {

namespace {

// Provides the SQLite side of Dialect: SQL text, type mapping, error mapping, connection setup and
// table maintenance for one database file.
class SqliteDialect final : public Dialect {
public:
    Backend backend() const override { return Backend::Sqlite; }

    QString quote(QStringView identifier) const override
    {
        // Every statement a dataset runs quotes each of its columns: one allocation each.
        QString quoted;
        quoted.reserve(identifier.size() + 2);
        quoted.append(u'"');
        // Embedded quotes are doubled; for example, a"b becomes "a""b".
        if (identifier.contains(u'"'))
            quoted.append(identifier.toString().replace(u'"', QStringLiteral("\"\"")));
        else
            quoted.append(identifier);
        return quoted.append(u'"');
    }

    // Money is stored as a whole number (BIGINT), Number as REAL, and text, dates and timestamps
    // as TEXT.
    QString columnType(FieldDef const& field) const override
    {
        switch (field.type) {
        case FieldType::Text:
        case FieldType::Date:
        case FieldType::Timestamp:
            return QStringLiteral("TEXT");
        case FieldType::Number:
            return QStringLiteral("REAL");
        case FieldType::Money:
            return QStringLiteral("BIGINT");
        // Not "INTEGER": a single INTEGER key would become the rowid and number a missing
        // key itself instead of refusing it.
        case FieldType::Integer:
        case FieldType::AutoInc:
            return QStringLiteral("INT");
        case FieldType::Logical:
            return QStringLiteral("INTEGER");
        }
        // The fallback for any value outside the listed types.
        return QStringLiteral("TEXT");
    }

    QString caseInsensitive(QString const& quotedColumn) const override
    {
        return quotedColumn + QStringLiteral(" COLLATE NOCASE");
    }

    QString moneySum(QString const& term) const override { return QStringLiteral("SUM(%1)").arg(term); }
    QString monthOf(QString const& dateTerm) const override
    {
        // Takes year and month from the date text "YYYY-MM-DD" as the integer YYYYMM. A NULL date
        // makes substr and the cast NULL, and COALESCE turns that into 0.
        return QStringLiteral("COALESCE(CAST(substr(%1, 1, 4) || substr(%1, 6, 2) AS INTEGER), 0)").arg(dateTerm);
    }

    // Makes three triggers on the source table. The insert trigger runs the added statements and
    // then the overflow check. The delete trigger runs the removed statements. The update trigger
    // fires only when the key, date or amount columns change, and runs removed, then added, then
    // the check.
    QStringList sumsTriggerSql(TableDef const& sums, QStringList const& removed, QStringList const& added) const override
    {
        MonthlySums const& s = *sums.sums;
        // Integer addition here turns to a real number on overflow instead of failing, as
        // sum() does: the changed row is checked.
        QStringList wrongType;
        // A sum that overflowed is stored as a real number, so any amount whose type is not
        // integer shows the overflow.
        for (auto const& a : s.amountFields)
            wrongType << QStringLiteral("typeof(%1) <> 'integer'").arg(quote(a));
        // The changed row of the added line, checked.
        QString overflow = QStringLiteral("SELECT RAISE(ABORT, 'integer overflow') FROM %1 WHERE %2 = NEW.%2 AND %3 = %4 AND (%5)")
                               .arg(quote(sums.name), quote(s.keyField), quote(MonthField),
                                    monthOf(QStringLiteral("NEW.") + quote(s.dateField)), wrongType.join(QStringLiteral(" OR ")));
        QStringList watched{quote(s.keyField), quote(s.dateField)};
        for (auto const& a : s.amountFields)
            watched << quote(a);
        auto trigger = [&](QString const& suffix, QString const& event, QStringList const& statements) {
            // Trigger names are the sums table's name plus a suffix, which is how
            // sumsTriggersPresent and dropSumsTriggerSql find them.
            return QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 BEGIN %4; END")
                .arg(quote(sums.name + suffix), event, quote(s.source), statements.join(QStringLiteral("; ")));
        };
        return {
            trigger(QStringLiteral("_ins"), QStringLiteral("INSERT"), added + QStringList{overflow}),
            trigger(QStringLiteral("_del"), QStringLiteral("DELETE"), removed),
            trigger(QStringLiteral("_upd"), QStringLiteral("UPDATE OF ") + watched.join(QStringLiteral(", ")),
                    removed + added + QStringList{overflow}),
        };
    }

    QStringList dropSumsTriggerSql(TableDef const& sums) const override
    {
        QStringList sql;
        // IF EXISTS lets the drops run even when some triggers are missing.
        for (auto suffix : {u"_ins", u"_del", u"_upd"})
            sql << QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(quote(sums.name + QString::fromUtf16(suffix)));
        return sql;
    }

    bool sumsTriggersPresent(Database& db, TableDef const& sums) const override
    {
        // The triggers count as present only when all three names exist on the source table,
        // compared without letter case.
        return db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? "
                                        "COLLATE NOCASE AND name IN (?, ?, ?)"),
                         {sums.sums->source, sums.name + QStringLiteral("_ins"), sums.name + QStringLiteral("_del"),
                          sums.name + QStringLiteral("_upd")})
                   .toInt() == 3;
    }

    // IMMEDIATE takes the write lock as the transaction begins, so a busy database fails at BEGIN
    // rather than at a later write.
    QString beginSql() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    // No statement is needed to lock numbering here.
    QString numberingLockSql() const override { return {}; }
    QString boolLiteral(bool value) const override { return value ? QStringLiteral("1") : QStringLiteral("0"); }

    EngineError mapError(QSqlError const& error, Op op) const override
    {
        // The driver's own message is preferred when there is one; the first pattern that matches
        // picks the code.
        QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
        if (text.contains(u"UNIQUE constraint failed") || text.contains(u"PRIMARY KEY must be unique"))
            return EngineError(ErrorCode::KeyViolation, QStringLiteral("Key violation. ") + text);
        if (text.contains(u"NOT NULL constraint failed"))
            return EngineError(ErrorCode::RequiredMissing, QStringLiteral("Field value required. ") + text);
        if (text.contains(u"FOREIGN KEY constraint failed")) {
            // A foreign key failure during a delete means detail rows still point at the row;
            // during any other operation the row's master is missing.
            if (op == Op::Delete)
                return EngineError(ErrorCode::DetailsExist,
                                   QStringLiteral("Master has detail records. Cannot delete or modify."));
            return EngineError(ErrorCode::MasterMissing, QStringLiteral("Master record missing."));
        }
        // Every failed CHECK is reported as a lower-bound violation.
        if (text.contains(u"CHECK constraint failed"))
            return EngineError(ErrorCode::MinimumViolation, QStringLiteral("Field value out of lower bound. ") + text);
        if (text.contains(u"readonly database") || text.contains(u"read-only"))
            return EngineError(ErrorCode::ReadOnly, QStringLiteral("Insufficient table rights for operation."));
        if (text.contains(u"database is locked") || text.contains(u"database table is locked"))
            return EngineError(ErrorCode::TableBusy, QStringLiteral("Table is busy: ") + text);
        if (text.contains(u"integer overflow"))   // sum() of amounts
            return EngineError(ErrorCode::AmountOutOfRange, QStringLiteral("Amount out of range: ") + text);
        return EngineError(ErrorCode::General, text.isEmpty() ? QStringLiteral("Database error") : text);
    }

    // Always false: a connection to a file is never reported as lost.
    bool connectionLost(QSqlDatabase&, QSqlError const&) const override { return false; }

    QString driverName() const override { return QStringLiteral("QSQLITE"); }

    void setConnectionParameters(QSqlDatabase& connection, DbLocation const& location) const override
    {
        connection.setDatabaseName(location.path);
        // The wait for another connection's write lock; without a limit, a day.
        int const seconds = timeouts().lockSeconds;
        // For example, a limit of 30 seconds gives 30000 ms, and a limit of 0 or less gives
        // 86400000 ms.
        connection.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(qint64(seconds > 0 ? seconds : 86400) * 1000));
    }

    // Always true, and createDatabase does nothing.
    bool databaseExists(Database&) const override { return true; }

    bool claimUse(Database& db, bool exclusive) const override
    {
        // Shared use needs no claim.
        if (!exclusive)
            return true;
        // Holds the file lock until the connection closes; others wait or fail as busy.
        try {
            // With the exclusive locking mode, the lock taken by the short exclusive transaction
            // is kept after COMMIT. The 200 ms busy timeout makes a held file fail quickly, and
            // any error returns false.
            db.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
            db.exec(QStringLiteral("PRAGMA busy_timeout=200"));
            db.exec(QStringLiteral("BEGIN EXCLUSIVE"));
            db.exec(QStringLiteral("COMMIT"));
        } catch (EngineError const&) {
            return false;
        }
        return true;
    }
    void createDatabase(Database&) const override {}

    void configure(QSqlDatabase& connection, DbLocation const&, bool readOnly) const override
    {
        QSqlQuery q(connection);
        q.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
        q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
        // On a network share the rollback journal is used, because WAL needs shared memory that
        // network file systems do not provide.
        if (fileSystemOf(QFileInfo(connection.databaseName()).absolutePath()).network)
            q.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        else
            q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        // A read-only open refuses writes on this connection.
        q.exec(readOnly ? QStringLiteral("PRAGMA query_only=1") : QStringLiteral("PRAGMA query_only=0"));
    }

    QStringList tableNames(Database& db) const override
    {
        QStringList names;
        QSqlQuery q = db.exec(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
        while (nextRow(q))
            names << q.value(0).toString();
        return names;
    }

    bool tableExists(Database& db, QString const& table) const override
    {
        // The name is compared without letter case.
        return db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name = ? COLLATE NOCASE"),
                         {table}).toInt() > 0;
    }

    void pack(Database& db) const override
    {
        // VACUUM rewrites the file, and the TRUNCATE checkpoint then empties the WAL file.
        db.exec(QStringLiteral("VACUUM"));
        db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }

    void rebuildTable(Database& db, TableDef const& table) const override
    {
        // The standard SQLite way to change constraints: new table, copy, drop, rename.
        // Links are checked afterwards, so foreign keys are off while the tables swap.
        QStringList existing;
        {
            // WHERE 0 returns no rows but still gives the current column names.
            QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1 WHERE 0").arg(quote(table.name)));
            QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i)
                existing << r.fieldName(i);
        }
        QStringList common;
        // Only columns in both the new definition and the current table are copied; new columns
        // take their defaults and removed columns are lost.
        for (auto const& f : table.fields)
            if (existing.contains(f.name, Qt::CaseInsensitive))
                common << quote(f.name);
        QString tmpName = table.name + QStringLiteral("__rebuild");
        // Triggers go with the dropped table; they are made again on the new one.
        QStringList triggers;
        {
            QSqlQuery q = db.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? COLLATE NOCASE"),
                                  {table.name}, Op::Read);
            while (nextRow(q))
                triggers << q.value(0).toString();
        }

        // foreign_keys cannot be changed inside a transaction, so it is switched off before the
        // transaction starts.
        db.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
        try {
            Transaction tx(db);   // the write lock: no other program writes meanwhile
            refuseWhileEdited(db, table);
            // Removes any table left under the temporary name before it is created again.
            db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quote(tmpName)));
            db.exec(createTableSql(table, tmpName));
            QString cols = common.join(QStringLiteral(", "));
            db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(quote(tmpName), cols, quote(table.name)));
            db.exec(QStringLiteral("DROP TABLE %1").arg(quote(table.name)));
            db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quote(tmpName), quote(table.name)));
            for (auto const& sql : createIndexSql(table))
                db.exec(sql);
            for (auto const& sql : triggers)
                db.exec(sql);
            // Checks the rebuilt table's links; any row without its master throws before the
            // commit.
            QSqlQuery fk = db.exec(QStringLiteral("PRAGMA foreign_key_check(%1)").arg(quote(table.name)));
            if (nextRow(fk))
                throw EngineError(ErrorCode::MasterMissing,
                                  QStringLiteral("Table %1 has rows whose master record is missing").arg(table.name));
            tx.commit();
        } catch (...) {
            db.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
            throw;
        }
        db.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    }

    QStringList integrityProblems(Database& db) const override
    {
        QStringList problems;
        // integrity_check returns a single "ok" row when it finds nothing, so only other rows are
        // problems.
        QSqlQuery q = db.exec(QStringLiteral("PRAGMA integrity_check"));
        while (nextRow(q))
            if (q.value(0).toString() != u"ok")
                problems << q.value(0).toString();
        QSqlQuery fk = db.exec(QStringLiteral("PRAGMA foreign_key_check"));
        // Each row names the table, the row id and the master table it lacks.
        while (nextRow(fk))
            problems << QStringLiteral("%1: row %2 has no master in %3")
                            .arg(fk.value(0).toString(), fk.value(1).toString(), fk.value(2).toString());
        return problems;
    }
};

} // namespace

// The only way to obtain the dialect; the class itself stays private to this file.
std::unique_ptr<Dialect> makeSqliteDialect()
{
    return std::make_unique<SqliteDialect>();
}

} // namespace orbalt::db
