#pragma once
// A named connection bound to an alias (or a location); closed, re-bound and reopened to
// switch company or year. Every statement goes through exec(), which maps engine failures
// to EngineError codes.

#include "Dialect.h"
#include "Session.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace orbalt::db {

class RecordLock;
class RowStream;

// Steps a read to its next row; false at the end of the rows. A read the engine could not
// finish (a damaged page, a lost connection) throws EngineError with the engine's reason
// instead of ending early as if there were no more rows. Every read loop steps with it.
bool nextRow(QSqlQuery& query);

// How long one statement may wait for a lock another connection holds, and how long it may run,
// in seconds, before it fails (PostgreSQL: lock_timeout and statement_timeout; SQLite's busy
// timeout is the lock's twin). 0: no limit. Every connection opened afterwards takes them; the
// settings set them for the process.
struct Timeouts {
    int lockSeconds = 10;
    int statementSeconds = 300;
    bool operator==(Timeouts const&) const = default;
};
void setTimeouts(Timeouts timeouts);
Timeouts timeouts();

struct DbLocation {
    Backend backend = Backend::Sqlite;
    QString path;        // SQLite: the database file
    QString connInfo;    // PostgreSQL: libpq connection string
    QString schema;      // PostgreSQL: schema of this database
    bool operator==(DbLocation const&) const = default;
};

// Name -> location, kept per workstation; the store provides the registry.
class AliasResolver {
public:
    virtual ~AliasResolver() = default;
    virtual std::optional<DbLocation> resolve(QString const& alias) const = 0;
};

class Database {
public:
    Database(QString name, Session& session, AliasResolver const* resolver = nullptr);
    ~Database();
    Database(Database const&) = delete;
    Database& operator=(Database const&) = delete;

    QString name() const { return m_name; }
    Session& session() { return m_session; }

    // Binding; only while closed.
    void setAlias(QString const& alias);
    QString alias() const { return m_alias; }
    void setLocation(DbLocation const& location);
    DbLocation location() const { return m_location; }
    void setResolver(AliasResolver const* resolver) { m_resolver = resolver; }

    // Opens and checks the session's passwords against this database's `Passwords` rows.
    // Throws EngineError: InvalidPassword when none opens it, General when unreachable.
    void open();
    // Whether a database exists at the location (a SQLite file; a PostgreSQL schema), without
    // opening it for use. Throws when the server cannot be reached.
    static bool exists(DbLocation const& location);
    // Removes the database at the location with everything in it; nothing when absent.
    static void destroy(DbLocation const& location);
    // Creates a new, empty database at the bound location (it must not exist yet) with the
    // system tables, and opens it with full rights for the creator.
    void create();
    void close();
    // A connection the server dropped still counts as open: the next statement outside a
    // transaction opens it again.
    bool isOpen() const { return m_lost || (m_conn.isValid() && m_conn.isOpen()); }
    // Whether the server dropped the connection and it has not been opened again yet.
    bool connectionLost() const { return m_lost; }

    Rights rights() const { return m_rights; }
    bool isReadOnly() const { return m_rights != Rights::Full; }
    // Exclusive use (pack, rebuild): refuses with TableBusy while another connection holds it.
    void setExclusive(bool exclusive) { m_exclusive = exclusive; }

    Dialect const& dialect() const { return *m_dialect; }
    QSqlDatabase& connection() { return m_conn; }
    QString quote(QStringView identifier) const { return m_dialect->quote(identifier); }

    // Prepares, binds positional parameters (`?`) and runs; throws EngineError on failure.
    QSqlQuery exec(QString const& sql, QVariantList const& params = {}, Op op = Op::Other);
    // A statement run many times (a dataset's reads and writes): prepared once per connection
    // and run again with new values. Its rows are read before the same statement runs again,
    // and it is reset when the returned handle goes.
    class Reused {
    public:
        explicit Reused(std::shared_ptr<QSqlQuery> q) : m_query(std::move(q)) {}
        ~Reused() { m_query->finish(); }
        Reused(Reused const&) = delete;
        Reused& operator=(Reused const&) = delete;
        QSqlQuery& query() { return *m_query; }

    private:
        std::shared_ptr<QSqlQuery> m_query;
    };
    Reused reuse(QString const& sql, QVariantList const& params, Op op);
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(QString const& sql, QVariantList const& params = {});
    // A long read whose rows are fetched as they are used (see RowStream); a server sends them
    // pageRows at a time.
    RowStream stream(QString const& sql, QVariantList const& params = {}, int pageRows = 2000);

    // Bulk work (imports, postings, migration): a row of `table`, its values as stored in the
    // table's field order, held and written later with others of its kind, many rows to a
    // statement, so a server sees a round trip per batch rather than per row. Held rows are
    // written before any other statement on this connection runs, at the commit, by
    // flushInserts(), and once a few thousand are held; in the order their tables were first
    // queued (masters before their details). Only inside a transaction; a rollback drops them.
    void queueInsert(TableDef const& table, QVariantList const& stored);
    void flushInserts();
    bool hasQueuedInserts() const { return !m_queued.empty(); }

    // Transactions nest: only the outermost begins and commits; any rollback undoes all.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_txDepth > 0; }
    // Tells one outermost transaction from the next; 0 outside any.
    quint64 transactionSerial() const { return m_txDepth > 0 ? m_txSerial : 0; }

    // Creates tables (keys, links, checks, indexes) in an order where every link's master
    // exists before its dependant.
    void createTables(QList<TableDef> const& tables);

    RecordLock& locks();
    // Identity of this connection as a lock owner.
    QString ownerId() const { return m_ownerId; }

private:
    void openConnection();
    void checkPasswords();
    // Throws the failure of a statement; a connection the server dropped is marked lost.
    [[noreturn]] void fail(QSqlError const& error, Op op);
    // Reconnects a lost connection outside a transaction; inside one, every statement fails
    // until the outermost transaction ends, so nothing runs outside the transaction it was in.
    void checkConnection();
    void reconnect();
    EngineError lostError() const;

    QString m_name;
    Session& m_session;
    AliasResolver const* m_resolver;
    QString m_alias;
    DbLocation m_location;
    std::unique_ptr<Dialect> m_dialect;
    QSqlDatabase m_conn;
    QString m_connName;
    QString m_ownerId;
    Rights m_rights = Rights::None;
    bool m_exclusive = false;
    int m_txDepth = 0;
    quint64 m_txSerial = 0;
    bool m_txFailed = false;
    bool m_lost = false;
    QString m_lostReason;
    std::unique_ptr<RecordLock> m_locks;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_reused;
    struct Queued {
        QString table;
        QStringList columns;
        QVariantList values;          // rows one after another
    };
    std::vector<Queued> m_queued;     // tables in the order of their first row
    qsizetype m_queuedValues = 0;
};

// The rows of a long read, fetched as they are used, so memory does not grow with their number.
// SQLite reads them on the database's own connection. On PostgreSQL the stream has a read-only
// connection of its own with a cursor on the server, read a page of rows at a time; it sees
// what was committed when it started. A read cut short is an EngineError, never an early end.
class RowStream {
public:
    RowStream() = default;
    RowStream(RowStream&& other) noexcept { swap(other); }
    RowStream& operator=(RowStream&& other) noexcept
    {
        swap(other);
        return *this;
    }
    ~RowStream();

    bool next();
    QVariant value(int column) const { return m_query.value(column); }

private:
    friend class Database;
    void swap(RowStream& other) noexcept
    {
        m_query.swap(other.m_query);
        m_connection.swap(other.m_connection);
        std::swap(m_pageRows, other.m_pageRows);
        std::swap(m_readInPage, other.m_readInPage);
    }
    void fetchPage();
    QSqlQuery m_query;
    QString m_connection;   // its own connection, when it has one
    int m_pageRows = 0;     // rows a page holds; 0: no cursor, the query's rows are all there is
    int m_readInPage = 0;
};

// Unit of work: commits on commit(), rolls back when left without it.
class Transaction {
public:
    explicit Transaction(Database& db) : m_db(db) { m_db.begin(); }
    ~Transaction() { if (!m_done) { try { m_db.rollback(); } catch (...) {} } }
    void commit() { m_db.commit(); m_done = true; }
    Transaction(Transaction const&) = delete;
    Transaction& operator=(Transaction const&) = delete;

private:
    Database& m_db;
    bool m_done = false;
};

// A transaction that a rule opens before its dataset writes the row and that is ended once
// the row is written, refused or failed (the row's own write happens in between).
class PendingWrite {
public:
    ~PendingWrite() { try { end(false); } catch (...) {} }
    void begin(Database& db) { db.begin(); m_db = &db; }
    // Commits or rolls back; nothing when no write is pending.
    void end(bool commit)
    {
        if (Database* db = std::exchange(m_db, nullptr))
            commit ? db->commit() : db->rollback();
    }
    explicit operator bool() const { return m_db != nullptr; }

private:
    Database* m_db = nullptr;
};

} // namespace orbalt::db
