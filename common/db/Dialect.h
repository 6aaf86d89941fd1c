#pragma once
// What differs between the SQL engines. Callers never spell engine-specific SQL themselves.

#include "EngineError.h"
#include "TableDef.h"

#include <QSqlError>
#include <QStringList>
#include <QVariant>
#include <memory>

class QSqlDatabase;

namespace orbalt::db {

class Database;
struct DbLocation;
enum class Backend { Sqlite, Postgres };

// What a failing statement was doing; decides how a link violation is reported.
enum class Op { Read, Insert, Update, Delete, Other };

class Dialect {
public:
    virtual ~Dialect() = default;
    virtual Backend backend() const = 0;

    // Quoted identifier; PostgreSQL folds it to lower case so unquoted user SQL still matches.
    virtual QString quote(QStringView identifier) const = 0;
    virtual QString columnType(FieldDef const& field) const = 0;
    // A column term that orders and compares without regard to case.
    virtual QString caseInsensitive(QString const& quotedColumn) const = 0;

    // CREATE TABLE with primary key, link, defaults, required fields and minimums; `asName`
    // creates it under another name while its constraints keep the table's own names.
    QString createTableSql(TableDef const& table, QString const& asName = {}) const;
    QStringList createIndexSql(TableDef const& table) const;
    QString dropIndexSql(TableDef const& table, IndexDef const& index) const;

    // Value as stored / as read (Money <-> integer units, QDate <-> ISO text or DATE, bool <-> 0/1).
    virtual QVariant toDb(FieldType type, QVariant const& value) const;
    virtual QVariant fromDb(FieldType type, QVariant const& value) const;
    QString defaultLiteral(FieldDef const& field) const;

    // SUM over money terms that fails on overflow and reads back as a 64-bit integer: SQLite's
    // integer sum() raises "integer overflow"; PostgreSQL widens sum(bigint) to numeric, so it
    // is cast back ("bigint out of range"). Read the result through fromDb(Money).
    virtual QString moneySum(QString const& term) const = 0;

    // The month of a date term as year * 100 + month, an integer; 0 when the date is null.
    virtual QString monthOf(QString const& dateTerm) const = 0;
    // Statements that create the triggers keeping a monthly-sums table (TableDef::sums): for a
    // source row removed, `removed` runs (on OLD), for one added `added` (on NEW); an update of
    // the summed fields runs both. An overflowing sum fails the change.
    virtual QStringList sumsTriggerSql(TableDef const& sums, QStringList const& removed, QStringList const& added) const = 0;
    virtual QStringList dropSumsTriggerSql(TableDef const& sums) const = 0;
    virtual bool sumsTriggersPresent(Database& db, TableDef const& sums) const = 0;

    virtual EngineError mapError(QSqlError const& error, Op op) const = 0;
    // Whether a failed statement's connection is gone (the server restarted, the network
    // dropped): the statement failed because of that, not because of what it asked.
    virtual bool connectionLost(QSqlDatabase& connection, QSqlError const& error) const = 0;
    virtual QString beginSql() const = 0;
    // A statement that, run inside the inserting transaction, keeps other connections from
    // numbering rows of the table until it ends; empty when the transaction already does that
    // (SQLite's BEGIN IMMEDIATE admits one writer at a time).
    virtual QString numberingLockSql() const = 0;
    // Literal of a logical value inside SQL text (defaults).
    virtual QString boolLiteral(bool value) const = 0;

    // Qt driver and connection parameters for a location.
    virtual QString driverName() const = 0;
    virtual void setConnectionParameters(QSqlDatabase& connection, DbLocation const& location) const = 0;
    // Connection settings applied right after opening; readOnly makes the engine refuse changes.
    virtual void configure(QSqlDatabase& connection, DbLocation const& location, bool readOnly) const = 0;
    // Whether the database of the open connection's location holds anything (PostgreSQL: the
    // schema exists); a SQLite file is checked before connecting instead.
    virtual bool databaseExists(Database& db) const = 0;
    // Makes room for a new database at the connection's location (PostgreSQL: its schema).
    virtual void createDatabase(Database& db) const = 0;
    // Registers this connection as a user of its database: shared, or exclusive for pack and
    // rebuild. False when that use conflicts with another connection's.
    virtual bool claimUse(Database& db, bool exclusive) const = 0;
    virtual QStringList tableNames(Database& db) const = 0;
    virtual bool tableExists(Database& db, QString const& table) const = 0;

    // Reclaims free space of the whole database; needs exclusive use.
    virtual void pack(Database& db) const = 0;
    // Re-creates one table (keys, link, checks, indexes) from its definition, keeping its rows.
    virtual void rebuildTable(Database& db, TableDef const& table) const = 0;
    // Structural and link integrity; returns problems found (empty: sound).
    virtual QStringList integrityProblems(Database& db) const = 0;

protected:
    QString columnSql(FieldDef const& field) const;
    // Inside the rebuild's transaction, once the table is locked: TableBusy while another
    // program has a row of it in edit.
    static void refuseWhileEdited(Database& db, TableDef const& table);
};

std::unique_ptr<Dialect> makeSqliteDialect();
std::unique_ptr<Dialect> makePostgresDialect();
std::unique_ptr<Dialect> makeDialect(Backend backend);

} // namespace orbalt::db
