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
// - one statement per run, stopped with a message after the time limit;
// - rows are read a batch at a time, so a result of any length keeps memory flat, and a value
//   larger than the value limit is refused with a message before it is held;
// - a run can be stopped from outside (stop()), and a window stays responsive meanwhile (pump).

#include "db/Database.h"
#include "store/Settings.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace orbalt::builder {

enum class QueryType { Select, Update, Delete };

struct QueryResult {
    QStringList columns;
    std::vector<QVariantList> rows;
    int affected = -1;   // rows changed by an Update or Delete run; -1 for a Select
};

class QueryRun;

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

    // The time limit counts the engine's own work on a run (the time spent waiting for it),
    // not the time its reader takes between batches.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int timeoutMs() const { return m_timeoutMs; }
    // The largest single value a result may hold; a larger one ends the run with a message.
    void setValueLimit(qint64 bytes) { m_valueLimit = bytes; }
    qint64 valueLimit() const { return m_valueLimit; }
    // The time limit (BuilderTimeLimitSeconds, default 60) and the value limit
    // (BuilderValueLimitMB, default 16) of the workstation's orbalt.ini.
    void applySettings(store::Settings const& settings);
    // Called about every 50 ms while the engine works on a run (a window processes its events
    // there; only stop() may touch the guard meanwhile).
    void setPump(std::function<void()> pump) { m_pump = std::move(pump); }
    // Asks the running (or the next) engine wait to end; the run then throws "stopped". Safe
    // from any thread.
    void stop() { m_stopRequested = true; }
    bool running() const { return m_busy; }

    // The database's tables (the password table left out) and a table's columns.
    QStringList tables();
    QStringList columns(QString const& table);

    // Runs one statement and reads all its rows. A refused or failed statement throws
    // EngineError with the engine's message (or the guard's); a run past the time limit, a
    // stopped run and a value over the limit throw one saying so.
    QueryResult run(QString const& sql, QueryType type = QueryType::Select);

    // Starts one statement, finishing any earlier run; its rows are then read with fetch().
    // keepRows: the unread rows stay readable while the guard runs other statements (the
    // grid's edits); PostgreSQL then has the server keep the result instead of a transaction.
    void start(QString const& sql, QueryType type = QueryType::Select, bool keepRows = false);
    QStringList resultColumns() const;
    // Rows changed by a run without rows; -1 while it has rows.
    int affected() const;
    // Appends up to `count` rows to `rows`; false once the rows are over (the run is then
    // finished). Throws as run() does; the run is finished then too.
    bool fetch(int count, std::vector<QVariantList>& rows);
    bool hasMoreRows() const;
    // Ends the run, dropping its unread rows.
    void finish();

    // One statement of the program's own with values (the grid's edits); returns the rows
    // changed. The guard applies to it as to the user's SQL.
    int change(QString const& sql, QVariantList const& params);
    QString quote(QStringView identifier) const { return m_dialect->quote(identifier); }
    QVariant storedValue(db::FieldType type, QVariant const& value) const { return m_dialect->toDb(type, value); }

    // Called by the SQLite authorizer and progress handler.
    int authorize(int action, char const* a1, char const* a2) const;
    int progress();

    // Engine waits: the clock runs only inside them.
    void beginWait();
    void endWait();
    bool overTime() const;
    bool stopRequested() const { return m_stopRequested; }
    void pumpEvents();
    db::EngineError failure(QSqlError const& error) const;
    db::EngineError timedOut() const;
    db::EngineError stopped() const;
    db::EngineError tooBig() const;

private:
    void openSqlite(bool allowWrites);
    void openPostgres(bool allowWrites);
    void dropRole();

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
    qint64 m_valueLimit = 16 * 1024 * 1024;
    QElapsedTimer m_clock;      // running inside an engine wait
    qint64 m_spentMs = 0;       // engine time of the run before the current wait
    QElapsedTimer m_sincePump;
    std::function<void()> m_pump;
    std::atomic<bool> m_stopRequested = false;
    bool m_busy = false;
    std::unique_ptr<QueryRun> m_run;
};

} // namespace orbalt::builder
