// PostgreSQL: one database for the whole data tree, a schema per company-year (and one for
// the master tables). Identifiers are folded to lower case so hand-written SQL still matches.

#include "Database.h"
#include "Dialect.h"
#include "MonthlySums.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>
#include <array>
#include <libpq-fe.h>

namespace orbalt::db {

namespace {

// Splits a libpq connection string ("host=/tmp port=5432 dbname=books") into its pairs.
QList<std::pair<QString, QString>> parseConnInfo(QString const& connInfo)
{
    // Each match is a key and a value. The value is either a single-quoted run that may hold
    // backslash escapes or a run of non-spaces, and only an escaped quote is turned back into a
    // quote: `dbname='my books'` gives (dbname, my books).
    QList<std::pair<QString, QString>> out;
    static const QRegularExpression pair(QStringLiteral(R"((\w+)\s*=\s*('(?:[^'\\]|\\.)*'|\S+))"));
    auto it = pair.globalMatch(connInfo);
    while (it.hasNext()) {
        auto m = it.next();
        QString value = m.captured(2);
        // The size check keeps a value that is a lone quote, matched by the non-space form, from
        // being cut to a negative length.
        if (value.startsWith(u'\'') && value.endsWith(u'\'') && value.size() >= 2)
            value = value.mid(1, value.size() - 2).replace(QStringLiteral("\\'"), QStringLiteral("'"));
        out.append({m.captured(1), value});
    }
    return out;
}

// Advisory-lock keys: a namespace word and a word of the object, both 32-bit.
constexpr const char* DatabaseUseSpace = "orbalt:database";

class PostgresDialect final : public Dialect {
public:
    Backend backend() const override { return Backend::Postgres; }

    // Lower-cases the name and doubles any embedded quote: Accounts becomes "accounts" and a"b
    // becomes "a""b". That is the name an unquoted Accounts in hand-written SQL resolves to.
    QString quote(QStringView identifier) const override
    {
        return u'"' + identifier.toString().toLower().replace(u'"', QStringLiteral("\"\"")) + u'"';
    }

    // The monthly sums' triggers (and their functions): a changed row, a statement's new rows,
    // its removed rows.
    std::array<QString, 3> sumsTriggerNames(TableDef const& sums) const
    {
        // Each name serves both as a trigger and as its function; for a table named sums the first
        // is "sums_keep".
        return {quote(sums.name + QStringLiteral("_keep")), quote(sums.name + QStringLiteral("_add")), quote(sums.name + QStringLiteral("_remove"))};
    }

    QString columnType(FieldDef const& field) const override
    {
        switch (field.type) {
        case FieldType::Text:
            // Binary order, as on SQLite: account numbers sort the same on both engines.
            return QStringLiteral("TEXT COLLATE \"C\"");
        case FieldType::Date:
            return QStringLiteral("DATE");
        case FieldType::Timestamp:
            return QStringLiteral("TIMESTAMP");
        case FieldType::Number:
            return QStringLiteral("DOUBLE PRECISION");
        // Money is stored as its raw 64-bit count of 1/10000 units.
        case FieldType::Money:
            return QStringLiteral("BIGINT");
        case FieldType::Integer:
        case FieldType::AutoInc:
            return QStringLiteral("INTEGER");
        case FieldType::Logical:
            return QStringLiteral("BOOLEAN");
        }
        // Reached only by a type value outside the cases above.
        return QStringLiteral("TEXT");
    }

    QString caseInsensitive(QString const& quotedColumn) const override
    {
        return QStringLiteral("lower(%1)").arg(quotedColumn);
    }

    // PostgreSQL sums BIGINT into NUMERIC, so the cast brings the sum back to BIGINT. A sum beyond
    // that range fails with 22003, which mapError reports as AmountOutOfRange.
    QString moneySum(QString const& term) const override { return QStringLiteral("CAST(SUM(%1) AS BIGINT)").arg(term); }

    QString monthOf(QString const& dateTerm) const override
    {
        // Year times 100 plus month: 2024-03-15 gives 202403, and a NULL date gives 0, so undated
        // rows form a month of their own.
        return QStringLiteral("COALESCE(CAST(EXTRACT(YEAR FROM %1) * 100 + EXTRACT(MONTH FROM %1) AS INTEGER), 0)").arg(dateTerm);
    }

    // Rows added or removed by a statement are summed once per statement from its transition
    // table: a row trigger would update the same few sums rows once per source row, and inside
    // one long transaction (an import) every update walks all the versions before it.
    // Transition tables cannot go with a column list, so a changed row keeps a row trigger.
    QStringList sumsTriggerSql(TableDef const& sums, QStringList const& removed, QStringList const& added) const override
    {
        MonthlySums const& s = *sums.sums;
        // The row trigger fires only for updates to the key, the date or an amount; changes to
        // other columns leave the sums alone.
        QStringList watched{quote(s.keyField), quote(s.dateField)};
        for (auto const& a : s.amountFields)
            watched << quote(a);
        auto const [keep, add, remove] = sumsTriggerNames(sums);
        QString const source = quote(s.source);
        // The statements are joined with semicolons into one plpgsql block. The result of an AFTER
        // trigger is ignored, hence RETURN NULL.
        auto function = [](QString const& name, QStringList const& statements) {
            // It reads and writes the tables of the schema it was made in, whoever calls it.
            return QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql SET search_path FROM CURRENT AS $f$ BEGIN "
                                  "%2; RETURN NULL; END $f$")
                .arg(name, statements.join(QStringLiteral("; ")));
        };
        // An update of a watched column runs the removal of OLD and then the addition of NEW in
        // one function, so a row moved to another key or month leaves one group and enters the
        // other. Inserts and deletes go through the statement triggers, whose transition tables
        // are named added_rows and removed_rows.
        return {
            function(keep, removed + added),
            QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
                .arg(keep, watched.join(QStringLiteral(", ")), source),
            function(add, addedRowsSql(*this, sums, QStringLiteral("added_rows"))),
            QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 REFERENCING NEW TABLE AS added_rows FOR EACH STATEMENT EXECUTE FUNCTION %1()")
                .arg(add, source),
            function(remove, removedRowsSql(*this, sums, QStringLiteral("removed_rows"))),
            QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 REFERENCING OLD TABLE AS removed_rows FOR EACH STATEMENT EXECUTE FUNCTION %1()")
                .arg(remove, source),
        };
    }

    QStringList dropSumsTriggerSql(TableDef const& sums) const override
    {
        QStringList sql;
        auto const [keep, add, remove] = sumsTriggerNames(sums);
        // Each trigger is dropped before its function, since PostgreSQL will not drop a function a
        // trigger still uses; IF EXISTS lets a first install run the same list.
        for (auto const& name : {keep, add, remove})
            sql << QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(name, quote(sums.sums->source))
                << QStringLiteral("DROP FUNCTION IF EXISTS %1()").arg(name);
        return sql;
    }

    bool sumsTriggersPresent(Database& db, TableDef const& sums) const override
    {
        // One row per trigger and event. A year made before the statement triggers has the row
        // trigger alone (on three events); a rebuild puts it right.
        auto const [keep, add, remove] = sumsTriggerNames(sums);
        // `bare` strips the surrounding quotes, as information_schema stores the name without
        // them: "sums_keep" becomes sums_keep.
        auto bare = [](QString name) { return name.mid(1, name.size() - 2); };
        // Each of the three triggers has one event, so a full set is 3 rows with 3 names; the row
        // trigger alone gives 3 rows with 1 name and fails the test.
        return db.scalar(QStringLiteral("SELECT count(*) = 3 AND count(DISTINCT trigger_name) = 3 FROM information_schema.triggers "
                                        "WHERE trigger_schema = current_schema() AND trigger_name IN (?, ?, ?) AND event_object_table = ?"),
                         {bare(keep), bare(add), bare(remove), sums.sums->source.toLower()})
            .toBool();
    }

    QString beginSql() const override { return QStringLiteral("BEGIN"); }
    // Two workstations reading MAX at once would both take the same number. A bigint-keyed
    // lock never meets the record locks, which use the two-key form.
    QString numberingLockSql() const override
    {
        // The key is a 64-bit hash of the schema and the bound name, so the same name in two
        // company-years takes different locks. A transaction-level lock is released when the
        // transaction ends.
        return QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended(current_schema() || '.' || ?, 0))");
    }
    QString boolLiteral(bool value) const override { return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

    QVariant toDb(FieldType type, QVariant const& value) const override
    {
        // The base conversion runs first. BOOLEAN columns then get a bool, and ISO date and
        // timestamp text is parsed into QDate and QDateTime, so the driver binds typed values
        // instead of text.
        QVariant v = Dialect::toDb(type, value);
        if (v.isNull())
            return v;
        switch (type) {
        case FieldType::Logical:
            return v.toInt() != 0;
        case FieldType::Date:
            return QDate::fromString(v.toString(), Qt::ISODate);
        case FieldType::Timestamp:
            return QDateTime::fromString(v.toString(), Qt::ISODate);
        default:
            return v;
        }
    }

    EngineError mapError(QSqlError const& error, Op op) const override
    {
        QString state = error.nativeErrorCode();
        QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
        // Errors are mapped by SQLSTATE: 23505 unique, 23502 not null, 23503 foreign key, 23514
        // check (the _min constraints of rebuildTable), 25006 a write in a read-only transaction,
        // 42501 a missing privilege.
        if (state == u"23505")
            return EngineError(ErrorCode::KeyViolation, QStringLiteral("Key violation. ") + text);
        if (state == u"23502")
            return EngineError(ErrorCode::RequiredMissing, QStringLiteral("Field value required. ") + text);
        if (state == u"23503") {
            // A delete, or a message that says still referenced, means a master was removed or
            // rekeyed under its details; otherwise a detail points to a master that does not
            // exist.
            if (op == Op::Delete || text.contains(u"still referenced"))
                return EngineError(ErrorCode::DetailsExist,
                                   QStringLiteral("Master has detail records. Cannot delete or modify."));
            return EngineError(ErrorCode::MasterMissing, QStringLiteral("Master record missing."));
        }
        if (state == u"23514")
            return EngineError(ErrorCode::MinimumViolation, QStringLiteral("Field value out of lower bound. ") + text);
        if (state == u"25006" || state == u"42501")
            return EngineError(ErrorCode::ReadOnly, QStringLiteral("Insufficient table rights for operation."));
        // A lock not had within lock_timeout, a deadlock, a conflict of serialisation.
        if (state == u"55P03" || state == u"40P01" || state == u"40001")
            return EngineError(ErrorCode::TableBusy, QStringLiteral("Table is busy: ") + text);
        // 57014 is a cancelled statement, here one stopped by the statement_timeout set in
        // configure.
        if (state == u"57014")
            return EngineError(ErrorCode::General, QStringLiteral("The statement took longer than StatementTimeout allows (%1 s): %2")
                                                       .arg(timeouts().statementSeconds).arg(text));
        if (state == u"22003")   // numeric_value_out_of_range: a sum of amounts cast back to bigint
            return EngineError(ErrorCode::AmountOutOfRange, QStringLiteral("Amount out of range: ") + text);
        return EngineError(ErrorCode::General, text.isEmpty() ? QStringLiteral("Database error") : text);
    }

    bool connectionLost(QSqlDatabase& connection, QSqlError const& error) const override
    {
        // The server ended the session (shutdown, restart, a terminated backend), or libpq
        // found the socket gone; Qt's driver then counts the connection closed.
        QString const state = error.nativeErrorCode();
        // Class 08 covers connection exceptions; 57P01 to 57P03 are server shutdowns and a server
        // not yet accepting connections.
        if (state.startsWith(u"08") || state == u"57P01" || state == u"57P02" || state == u"57P03")
            return true;
        if (!connection.isValid() || !connection.isOpen())
            return true;
        // The driver's handle is its PGconn*.
        QVariant const handle = connection.driver() ? connection.driver()->handle() : QVariant();
        // This is the same handle test as in copyRows: a handle whose type name lacks "conn" is
        // not read as a PGconn*, and no loss is assumed then.
        if (!handle.isValid() || !QByteArray(handle.typeName()).contains("conn"))
            return false;
        PGconn* pg = *static_cast<PGconn* const*>(handle.constData());
        return pg && PQstatus(pg) == CONNECTION_BAD;
    }

    QString driverName() const override { return QStringLiteral("QPSQL"); }

    void setConnectionParameters(QSqlDatabase& connection, DbLocation const& location) const override
    {
        // The password comes from PGPASSWORD or ~/.pgpass through libpq; nothing is stored here.
        QStringList options;
        // Keys that have a QSqlDatabase setter go there; any other pair goes into the connect
        // options, which QPSQL reads as one semicolon-separated string, so sslmode=require ends up
        // as an option.
        for (auto const& [key, value] : parseConnInfo(location.connInfo)) {
            if (key == u"host" || key == u"hostaddr")
                connection.setHostName(value);
            else if (key == u"port")
                connection.setPort(value.toInt());
            else if (key == u"dbname")
                connection.setDatabaseName(value);
            else if (key == u"user")
                connection.setUserName(value);
            else if (key == u"password")
                connection.setPassword(value);
            else
                options << key + u'=' + value;
        }
        // Added last, so every session of the program shows the same application name on the
        // server.
        options << QStringLiteral("application_name=orbalt");
        connection.setConnectOptions(options.join(u';'));
    }

    void configure(QSqlDatabase& connection, DbLocation const& location, bool readOnly) const override
    {
        QSqlQuery q(connection);
        // Unqualified names, including those in the sums functions made later, resolve in the
        // company-year's schema. The results of these statements are not checked.
        q.exec(QStringLiteral("SET search_path TO %1").arg(quote(location.schema)));
        q.exec(QStringLiteral("SET client_min_messages TO warning"));
        // Never an endless wait: a lock held by a stuck workstation, a statement that runs away.
        Timeouts const t = timeouts();
        // Seconds become milliseconds and a negative setting becomes 0: lockSeconds 5 gives
        // lock_timeout = 5000.
        q.exec(QStringLiteral("SET lock_timeout = %1").arg(qint64(std::max(0, t.lockSeconds)) * 1000));
        q.exec(QStringLiteral("SET statement_timeout = %1").arg(qint64(std::max(0, t.statementSeconds)) * 1000));
        // Under READ ONLY any write fails with 25006, which mapError reports as ReadOnly.
        q.exec(readOnly ? QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY")
                        : QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE"));
    }

    bool databaseExists(Database& db) const override
    {
        // A database here is a schema, and its name is lower-cased the way quote folds it.
        return db.scalar(QStringLiteral("SELECT count(*) FROM information_schema.schemata WHERE schema_name = ?"),
                         {db.location().schema.toLower()}).toInt() > 0;
    }

    void createDatabase(Database& db) const override
    {
        db.exec(QStringLiteral("CREATE SCHEMA %1").arg(quote(db.location().schema)));
    }

    bool claimUse(Database& db, bool exclusive) const override
    {
        // Session-level advisory locks last until they are unlocked or the session ends. Many
        // shared holders may coexist, while an exclusive lock needs none, and the try form answers
        // false at once instead of waiting. The key is two 32-bit hashes: the namespace word and
        // the schema.
        QString fn = exclusive ? QStringLiteral("pg_try_advisory_lock") : QStringLiteral("pg_try_advisory_lock_shared");
        return db.scalar(QStringLiteral("SELECT %1(hashtext(?), hashtext(?))").arg(fn),
                         {QString::fromLatin1(DatabaseUseSpace), db.location().schema.toLower()}).toBool();
    }

    QStringList tableNames(Database& db) const override
    {
        QStringList names;
        // Lists only the base tables of the current schema, leaving views out, sorted by name.
        QSqlQuery q = db.exec(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                             "current_schema() AND table_type = 'BASE TABLE' ORDER BY table_name"));
        while (nextRow(q))
            names << q.value(0).toString();
        return names;
    }

    bool tableExists(Database& db, QString const& table) const override
    {
        return db.scalar(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = "
                                        "current_schema() AND table_name = ?"),
                         {table.toLower()}).toInt() > 0;
    }

    void pack(Database& db) const override
    {
        // VACUUM FULL rewrites each table and holds an exclusive lock on it while it does.
        for (auto const& t : tableNames(db))
            db.exec(QStringLiteral("VACUUM (FULL, ANALYZE) %1").arg(quote(t)));
    }

    void rebuildTable(Database& db, TableDef const& table) const override
    {
        // Constraints and indexes are dropped and added again in place: the table keeps its
        // rows and its dependants keep their links to it.
        QString t = quote(table.name);
        Transaction tx(db);
        // NOWAIT makes a table in use fail at once with 55P03, which mapError reports as
        // TableBusy. The lock is held until commit, so nobody writes between the checks and the
        // changes below.
        db.exec(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE NOWAIT").arg(t));
        refuseWhileEdited(db, table);
        QStringList existing;
        {
            QSqlQuery q = db.exec(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE "
                                                 "table_schema = current_schema() AND table_name = ?"),
                                  {table.name.toLower()});
            while (nextRow(q))
                existing << q.value(0).toString();
        }
        for (auto const& f : table.fields) {
            QString col = quote(f.name);
            // information_schema holds column names folded to lower case, so the field name is
            // compared lower-cased.
            if (!existing.contains(f.name.toLower()))
                db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(t, columnSql(f)));
            db.exec(f.defaultValue.isValid()
                        ? QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET DEFAULT %3").arg(t, col, defaultLiteral(f))
                        : QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 DROP DEFAULT").arg(t, col));
            // Required and key columns get NOT NULL; this step only ever sets it.
            if (f.required || table.primaryKey.contains(f.name, Qt::CaseInsensitive))
                db.exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET NOT NULL").arg(t, col));
        }
        bool hasKey = db.scalar(QStringLiteral("SELECT count(*) FROM information_schema.table_constraints WHERE "
                                               "table_schema = current_schema() AND table_name = ? AND "
                                               "constraint_type = 'PRIMARY KEY'"),
                                {table.name.toLower()}).toInt() > 0;
        // A primary key is added only when the table has none, and an existing one is kept
        // whatever its columns.
        if (!hasKey && !table.primaryKey.isEmpty()) {
            QStringList cols;
            for (auto const& k : table.primaryKey)
                cols << quote(k);
            db.exec(QStringLiteral("ALTER TABLE %1 ADD PRIMARY KEY (%2)").arg(t, cols.join(QStringLiteral(", "))));
        }
        for (auto const& f : table.fields)
            if (f.minimum) {
                QString name = quote(table.name + u'_' + f.name + QStringLiteral("_min"));
                db.exec(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT IF EXISTS %2").arg(t, name));
                // The constraint is dropped and added again, so a changed minimum replaces the old
                // one. NULL passes the check: a minimum of 0 gives CHECK ("amount" IS NULL OR
                // "amount" >= 0).
                db.exec(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 CHECK (%3 IS NULL OR %3 >= %4)")
                            .arg(t, name, quote(f.name), QString::number(*f.minimum, 'g', 17)));
            }
        if (table.link) {
            QString name = quote(table.name + u'_' + table.link->name);
            QStringList mine, theirs;
            for (auto const& f : table.link->fields)
                mine << quote(f);
            for (auto const& f : table.link->masterFields)
                theirs << quote(f);
            db.exec(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT IF EXISTS %2").arg(t, name));
            // ON UPDATE CASCADE carries a changed master key into the details, and ON DELETE
            // RESTRICT refuses to remove a master that still has details. With Op::Insert,
            // existing orphan rows, whose error text names no still-referenced key, come back as
            // MasterMissing.
            db.exec(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 FOREIGN KEY (%3) REFERENCES %4 (%5) "
                                   "ON UPDATE CASCADE ON DELETE RESTRICT")
                        .arg(t, name, mine.join(QStringLiteral(", ")), quote(table.link->masterTable),
                             theirs.join(QStringLiteral(", "))),
                    {}, Op::Insert);
        }
        // Every declared index is dropped, and then all of them are made anew from the definition.
        for (auto const& idx : table.indexes)
            db.exec(dropIndexSql(table, idx));
        for (auto const& sql : createIndexSql(table))
            db.exec(sql);
        tx.commit();
    }

    QStringList integrityProblems(Database& db) const override
    {
        QStringList problems;
        // An index that is not valid is one whose build did not finish; a constraint that is not
        // validated was added NOT VALID and its rows were never checked.
        QSqlQuery q = db.exec(QStringLiteral(
            "SELECT c.relname FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
            "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = current_schema() AND NOT i.indisvalid"));
        while (nextRow(q))
            problems << QStringLiteral("index %1 is not valid").arg(q.value(0).toString());
        QSqlQuery fk = db.exec(QStringLiteral(
            "SELECT conname FROM pg_constraint c JOIN pg_namespace n ON n.oid = c.connamespace "
            "WHERE n.nspname = current_schema() AND NOT c.convalidated"));
        while (nextRow(fk))
            problems << QStringLiteral("constraint %1 is not validated").arg(fk.value(0).toString());
        return problems;
    }
};

} // namespace

std::unique_ptr<Dialect> makePostgresDialect()
{
    return std::make_unique<PostgresDialect>();
}

std::unique_ptr<Dialect> makeDialect(Backend backend)
{
    // Any backend other than PostgreSQL gets the SQLite dialect.
    return backend == Backend::Postgres ? makePostgresDialect() : makeSqliteDialect();
}

} // namespace orbalt::db
