#pragma once
// The report builder's own connection to one database of the session, made so that the user's
// SQL can do no more than the session may on that database:
// - amounts read and written as the books show them: the user's SQL meets views of the same
//   names as the tables, with every money column a decimal (AmountViews.h), never the stored
//   columns;
// - writes only by an Update or Delete run with full rights on a year that takes entries; a
//   Select run, the master database and the empty-year template are read-only to the engine
//   itself (SQLite `query_only`, PostgreSQL a read-only transaction);
// - SQLite: an authorizer refuses ATTACH, DETACH, pragmas that set anything, extension loading,
//   schema changes, transaction statements, the stored tables themselves and the password
//   table; VACUUM is refused by name (it reaches no authorizer);
// - PostgreSQL: the connection logs in as the report role an administrator made once
//   (ServerSetup.h), which holds rights on the view schemas alone; the views and their
//   triggers answer only a connection the program has scoped to that schema. Each run is one
//   transaction of the guard's own, with its time limit and search path set inside it;
// - one statement per run, as the engine parses it (PostgreSQL: a prepared statement), stopped
//   with a message after the time limit;
// - rows are read a batch at a time, so a result of any length keeps memory flat, and a value
//   larger than the value limit is refused with a message before it is held;
// - a run can be stopped from outside (stop()), and a window stays responsive meanwhile (pump).

#include "AmountViews.h"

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
    // password's rights (a year closed read-only); the master database and the empty-year
    // template are read-only always. Throws EngineError.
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
    // Set before open().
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

    // The database's tables (the password table left out) and a table's columns.
    QStringList tables();
    QStringList columns(QString const& table);

    // Runs one statement: a Select run changes nothing, an Update or Delete run may change the
    // database when it is writable(). A refused or failed statement throws EngineError with a
    // one-line cause; a run past the time limit throws one saying so.
    QueryResult run(QString const& sql, QueryType type = QueryType::Select);

    // Starts one statement as run() does, finishing any earlier run; its rows are then read
    // with fetch(). keepRows: the unread rows stay readable while the guard runs other
    // statements (the grid's edits); PostgreSQL then has the server keep the result.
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

    // The grid's edit: sets one field of the row with that key to `value` (a Money for an
    // amount); returns the rows changed. Refused as an Update run would be.
    int writeField(db::TableDef const& table, db::FieldDef const& field, QVariant const& value, QVariantList const& key);

    // Called by the SQLite authorizer and progress handler.
    int authorize(int action, char const* a1, char const* a2, char const* a3, char const* a4);
    int progress();

    // Engine waits of a run (QueryRun): the clock of the time limit runs only inside them.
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
    void openSqlite();
    void openPostgres();
    void sqliteExec(QString const& sql);
    QString sqliteStatement(QString const& sql);
    void prepareViews();
    void pgExec(QString const& sql);
    void pgCheckSingle(QString const& sql);
    void beginRun(bool writes);
    void endRun(bool commit);
    int applyQueued();
    QueryResult execute(QString const& statement, QVariantList const& params, bool select);
    // Ends the run's transaction (or its read-only mode) once its rows are read or dropped.
    void endOpenRun(bool commit);
    db::EngineError writeRefusal() const;
    db::EngineError notAllowed(QString const& why) const;
    QString readOnlyReason() const;

    db::Session& m_session;
    db::AliasResolver const& m_resolver;
    QString m_alias;
    db::DbLocation m_location;
    std::unique_ptr<db::Dialect> m_dialect;
    QSqlDatabase m_conn;
    QString m_connName;
    std::unique_ptr<db::Database> m_owner;   // PostgreSQL: the program's login, which scopes this connection
    int m_backendPid = 0;
    QList<ShownTable> m_shown;
    bool m_writable = false;
    bool m_shared = false;      // the master database or the empty-year template
    QString m_readOnlyWhy;      // why the database takes no changes here
    bool m_internal = false;    // the guard's own statement: past the authorizer
    bool m_runWrites = false;   // the current run may change the database
    QString m_denied;           // the authorizer's last refusal
    int m_timeoutMs = 60000;
    qint64 m_valueLimit = 16 * 1024 * 1024;
    QElapsedTimer m_clock;      // running inside an engine wait
    qint64 m_spentMs = 0;       // engine time of the run before the current wait
    QElapsedTimer m_sincePump;
    std::function<void()> m_pump;
    std::atomic<bool> m_stopRequested = false;
    std::unique_ptr<QueryRun> m_run;
    bool m_runOpen = false;     // the current run's transaction or mode is still in force
};

} // namespace orbalt::builder
