#pragma once
// The report builder's own connection to one database of the session, made so that the user's
// SQL can do no more than the session may on that database:
// - writes only with full rights on a year that takes entries (otherwise the engine refuses
//   them: SQLite `query_only`, PostgreSQL a role granted SELECT alone);
// - SQLite: an authorizer refuses ATTACH, DETACH, pragmas that set anything, extension loading,
//   schema changes, transaction statements and the password table; VACUUM is refused by name
//   (it reaches no authorizer);
// - PostgreSQL: the connection logs in as a role of its own, made for it and dropped after it,
//   that holds rights on the chosen schema's tables only; other schemas are out of its reach
//   whatever the SQL says, as no role switch is open to it;
// - one statement per run, stopped with a message after the time limit.

#include "db/Database.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QStringList>
#include <memory>
#include <vector>

namespace orbalt::builder {

enum class QueryType { Select, Update, Delete };

struct QueryResult {
    QStringList columns;
    std::vector<QVariantList> rows;
    int affected = -1;   // rows changed by an Update or Delete run; -1 for a Select
};

class QueryGuard {
public:
    // Aliases resolve through `resolver`; the session's passwords decide the rights.
    QueryGuard(db::Session& session, db::AliasResolver const& resolver);
    ~QueryGuard();
    QueryGuard(QueryGuard const&) = delete;
    QueryGuard& operator=(QueryGuard const&) = delete;

    // Opens the database of the alias. allowWrites = false makes it read-only whatever the
    // password's rights (a year closed read-only). Throws EngineError.
    void open(QString const& alias, bool allowWrites);
    void close();
    bool isOpen() const { return m_conn.isValid() && m_conn.isOpen(); }
    QString alias() const { return m_alias; }
    bool writable() const { return m_writable; }
    db::Backend backend() const { return m_location.backend; }

    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int timeoutMs() const { return m_timeoutMs; }

    // The database's tables (the password table left out) and a table's columns.
    QStringList tables();
    QStringList columns(QString const& table);

    // Runs one statement. A refused or failed statement throws EngineError with the engine's
    // message (or the guard's); a run past the time limit throws one saying so.
    QueryResult run(QString const& sql, QueryType type = QueryType::Select);

    // One statement of the program's own with values (the grid's edits); returns the rows
    // changed. The guard applies to it as to the user's SQL.
    int change(QString const& sql, QVariantList const& params);
    QString quote(QStringView identifier) const { return m_dialect->quote(identifier); }
    QVariant storedValue(db::FieldType type, QVariant const& value) const { return m_dialect->toDb(type, value); }

    // Called by the SQLite authorizer and progress handler.
    int authorize(int action, char const* a1, char const* a2) const;
    bool overTime() const { return m_clock.isValid() && m_clock.elapsed() > m_timeoutMs; }

private:
    void openSqlite(bool allowWrites);
    void openPostgres(bool allowWrites);
    void dropRole();
    db::EngineError failure(QSqlError const& error) const;

    db::Session& m_session;
    db::AliasResolver const& m_resolver;
    QString m_alias;
    db::DbLocation m_location;
    std::unique_ptr<db::Dialect> m_dialect;
    QSqlDatabase m_conn;
    QString m_connName;
    std::unique_ptr<db::Database> m_owner;   // PostgreSQL: the workstation's connection that made the role
    QString m_role;
    bool m_writable = false;
    int m_timeoutMs = 60000;
    QElapsedTimer m_clock;
};

} // namespace orbalt::builder
