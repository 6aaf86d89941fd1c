/*
 * Gives users' SQL a guarded connection of its own to one database and runs it one statement at a
 * time. open resolves the alias and checks the session's rights through an owner connection. For
 * SQLite it builds TEMP amount views on a fresh connection watched by an authorizer and a progress
 * handler. For PostgreSQL it keeps the owner connection, brings the shared view schema up to date
 * and connects as the report role, scoped to the books' schema. start refuses what the run may not
 * do, checks that the text is a single statement and opens the run's transaction. A change runs at
 * once, and on SQLite its queued view writes are applied inside the same transaction. A read goes
 * to a run object that fetch drains in chunks. Every run ends through endOpenRun, which commits or
 * rolls back and puts the connection back in its read-only mode.
 */
#include "QueryGuard.h"

#include "QueryRun.h"
#include "ServerSetup.h"
#include "SqlText.h"

#include "db/Money.h"
#include "store/DataRoot.h"

#include <QAtomicInt>
#include <QCryptographicHash>
#include <QSettings>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace orbalt::builder {

namespace {

// Gives each guard's connection a distinct Qt connection name.
QAtomicInt connectionCounter;

// C callbacks for SQLite; the guard's own pointer is the user data given when they are registered
// in openSqlite.
int authorizer(void* guard, int action, char const* a1, char const* a2, char const* a3, char const* a4)
{
    return static_cast<QueryGuard*>(guard)->authorize(action, a1, a2, a3, a4);
}

int onProgress(void* guard)
{
    return static_cast<QueryGuard*>(guard)->progress();
}

// The driver's own handle; `types` are the names its metatype may carry.
template<typename Handle>
Handle* driverHandle(QSqlDatabase const& conn, std::initializer_list<char const*> types)
{
    // The driver returns its native handle wrapped in a QVariant. The type name is checked before
    // the cast, so a handle of another driver yields nullptr instead of a wrong pointer.
    QVariant v = conn.driver()->handle();
    if (!v.isValid() || std::none_of(types.begin(), types.end(), [&](char const* t) { return qstrcmp(v.typeName(), t) == 0; }))
        return nullptr;
    return *static_cast<Handle* const*>(v.constData());
}

PGconn* pgHandle(QSqlDatabase const& conn)
{
    return driverHandle<PGconn>(conn, {"PGconn*", "pg_conn*"});
}

sqlite3* sqliteHandle(QSqlDatabase const& conn)
{
    return driverHandle<sqlite3>(conn, {"sqlite3*"});
}

bool same(char const* a, char const* b)
{
    // Compares without regard to ASCII case, as SQLite does for names; a null name never matches.
    return a && sqlite3_stricmp(a, b) == 0;
}

bool endsWith(char const* a, char const* tail)
{
    size_t const n = a ? strlen(a) : 0, m = strlen(tail);
    // Compares case-sensitively; a null string has length 0, so it ends with nothing.
    return n >= m && strcmp(a + n - m, tail) == 0;
}

db::EngineError general(QString const& text)
{
    return db::EngineError(db::ErrorCode::General, text);
}

// An amount as an exact decimal text, for a numeric parameter on the server.
QString exactAmount(db::Money m)
{
    std::int64_t const raw = m.raw();
    // Takes the magnitude without signed overflow: for the smallest int64, -raw would overflow,
    // but -(raw+1) fits, and adding 1 in unsigned arithmetic gives 2^63.
    std::uint64_t const a = raw < 0 ? std::uint64_t(-(raw + 1)) + 1 : std::uint64_t(raw);
    return QStringLiteral("%1%2.%3").arg(raw < 0 ? QStringLiteral("-") : QString()).arg(a / db::Money::Scale)
        .arg(a % db::Money::Scale, 4, 10, QLatin1Char('0'));
}

} // namespace

QueryGuard::QueryGuard(db::Session& session, db::AliasResolver const& resolver) : m_session(session), m_resolver(resolver) {}

// A destructor must not throw, so a failure while closing is dropped.
QueryGuard::~QueryGuard()
{
    try {
        close();
    } catch (...) {
    }
}

int QueryGuard::authorize(int action, char const* a1, char const* a2, char const* a3, char const* a4)
{
    // m_internal is set while the guard runs its own statements (views, queue applying, SQLite's
    // writeField), and those pass unchecked.
    if (m_internal)
        return SQLITE_OK;
    auto deny = [this](QString why) {
        m_denied = QStringLiteral("Not allowed in the report builder: ") + why;
        return SQLITE_DENY;
    };
    // a3: the database of the table; a4: the view or trigger the access comes from, null for
    // the user's own text. The user's text meets the TEMP views; the views and their triggers
    // alone reach the stored tables and the queues.
    bool const fromUser = a4 == nullptr;
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ:
        // The password table is refused for any reader, whether the user's text or a view.
        if (same(a1, "Passwords"))
            return deny(QStringLiteral("the password table"));
        // A read of no column (the rows of a count) shows no amount.
        if (fromUser && same(a3, "main") && a2 && *a2)
            return deny(QStringLiteral("main.%1 (the stored units); read %1 by its name alone").arg(QString::fromUtf8(a1)));
        return SQLITE_OK;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        // In a Select run every write is refused. The reason is kept in m_denied so that failure()
        // and sqliteStatement report it instead of SQLite's generic message.
        if (!m_runWrites) {
            m_denied = writeRefusal().message();
            return SQLITE_DENY;
        }
        // Exactly one of the two must hold. The user's text may write TEMP objects whose names do
        // not end in $q (the views), and a view's trigger may write only the TEMP $q queues. A
        // user writing a queue directly, or any write to a stored table, is refused.
        if (same(a3, "temp") && fromUser != endsWith(a1, "$q"))
            return SQLITE_OK;
        return deny(QStringLiteral("changing %1 other than by its name alone").arg(QString::fromUtf8(a1)));
    case SQLITE_PRAGMA: {
        // Pragmas that only describe a table (their argument names it); nothing that sets a value.
        static char const* const describing[] = {"table_info", "table_xinfo", "index_list", "index_info", "index_xinfo",
                                                 "foreign_key_list"};
        // Compared without regard to case, so "TABLE_INFO" passes too.
        for (char const* p : describing)
            if (same(a1, p))
                return SQLITE_OK;
        return deny(QStringLiteral("PRAGMA %1").arg(QString::fromUtf8(a1)));
    }
    case SQLITE_FUNCTION:
        // Only these functions are refused by name; every other function call is allowed.
        return same(a2, "load_extension") || same(a2, "fts3_tokenizer") || same(a2, "readfile") || same(a2, "writefile")
                       || same(a2, "edit")
                   ? deny(QStringLiteral("%1()").arg(QString::fromUtf8(a2)))
                   : SQLITE_OK;
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return deny(QStringLiteral("BEGIN, COMMIT and savepoints (each run is a transaction of its own)"));
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        return deny(QStringLiteral("ATTACH and DETACH (users' SQL works on the chosen database only)"));
    default:
        // Every action code not handled above, such as CREATE, DROP or ALTER, is refused.
        return deny(QStringLiteral("changes to the structure of the database"));
    }
}

QString QueryGuard::readOnlyReason() const
{
    return m_readOnlyWhy.isEmpty() ? QStringLiteral("This database takes no changes here") : m_readOnlyWhy;
}

void QueryGuard::open(QString const& alias, bool allowWrites)
{
    // Opening again first releases the previous connection, its run and any scoping.
    close();
    std::optional<db::DbLocation> loc = m_resolver.resolve(alias);
    if (!loc)
        throw general(QStringLiteral("Unknown alias: %1").arg(alias));
    m_alias = alias;
    m_location = *loc;
    m_dialect = db::makeDialect(m_location.backend);
    try {
        // The session's passwords are checked as for any other use of the database; on the
        // server this connection of the program's login also scopes the builder's.
        m_owner = std::make_unique<db::Database>(QStringLiteral("BuilderOwner"), m_session, &m_resolver);
        m_owner->setAlias(m_alias);
        m_owner->open();
        // The master and empty-year databases are never writable, whatever the password gives.
        m_shared = alias.compare(store::MasterAlias, Qt::CaseInsensitive) == 0
                   || alias.compare(store::EmptyDataAlias, Qt::CaseInsensitive) == 0;
        m_writable = allowWrites && !m_shared && m_owner->rights() == db::Rights::Full;
        if (m_shared)
            m_readOnlyWhy = QStringLiteral("The master database and the empty-year template are read-only to users' SQL");
        else if (m_owner->rights() != db::Rights::Full)
            m_readOnlyWhy = QStringLiteral("The password gives read-only rights: users' SQL changes nothing");
        else if (!allowWrites)
            m_readOnlyWhy = QStringLiteral("This year is closed to entries: users' SQL changes nothing");
        // On SQLite the owner connection is needed only for the rights check above; on the server
        // it stays to build views and scope the builder's connection.
        if (m_location.backend == db::Backend::Sqlite) {
            m_owner.reset();
            openSqlite();
        } else {
            openPostgres();
        }
    } catch (...) {
        // Any failure leaves the guard closed instead of half open.
        close();
        throw;
    }
}

// ---- SQLite ----

void QueryGuard::sqliteExec(QString const& sql)
{
    QSqlQuery q(m_conn);
    // The flag is reset before any throw, so an error leaves the authorizer checking again.
    m_internal = true;
    bool const ok = q.exec(sql);
    m_internal = false;
    if (!ok)
        throw failure(q.lastError());
}

void QueryGuard::openSqlite()
{
    m_connName = QStringLiteral("Builder#%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    m_conn = QSqlDatabase::addDatabase(m_dialect->driverName(), m_connName);
    m_dialect->setConnectionParameters(m_conn, m_location);
    if (!m_conn.open())
        throw general(QStringLiteral("Cannot open database %1: %2").arg(m_alias, m_conn.lastError().text()));
    // Configured before the handle is taken and before any guarded statement runs.
    m_dialect->configure(m_conn, m_location, false);
    sqlite3* h = sqliteHandle(m_conn);
    if (!h)
        throw general(QStringLiteral("The SQLite driver gives no handle; the builder cannot guard it"));
    QList<std::pair<QString, QStringList>> tables;
    {
        QSqlQuery names(m_conn);
        // Lists main's tables by name; m_conn.record then gives each table's columns in stored
        // order.
        names.exec(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' ORDER BY name"));
        while (db::nextRow(names))
            tables.append({names.value(0).toString(), {}});
        for (auto& [name, columns] : tables) {
            QSqlRecord rec = m_conn.record(name);
            for (int i = 0; i < rec.count(); ++i)
                columns << rec.fieldName(i);
        }
    }
    m_shown = shownTables(*m_dialect, tables);
    // The views are made in one transaction before query_only and the authorizer are set. After
    // query_only=1 the TEMP objects could not be created.
    sqliteExec(QStringLiteral("BEGIN"));
    for (QString const& sql : sqliteViewsSql(m_shown))
        sqliteExec(sql);
    sqliteExec(QStringLiteral("COMMIT"));
    // Between runs the connection refuses all writes; beginRun lifts this only for a change.
    sqliteExec(QStringLiteral("PRAGMA query_only=1"));
    // A limit of 0 attached databases makes ATTACH fail at the engine as well.
    sqlite3_limit(h, SQLITE_LIMIT_ATTACHED, 0);
    // No string or blob larger than the value limit is ever made: randomblob(), zeroblob(),
    // replace() and a stored value alike end the statement with SQLITE_TOOBIG instead.
    sqlite3_limit(h, SQLITE_LIMIT_LENGTH, int(std::clamp<qint64>(m_valueLimit, 1024, INT_MAX)));
    // Extension loading is turned off, defensive mode is on, and the schema is not trusted, so
    // views and triggers may call only functions marked harmless.
    sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_set_authorizer(h, authorizer, this);
    // Every 1000 virtual-machine steps SQLite calls progress(), which can end the statement and
    // keeps the interface responsive.
    sqlite3_progress_handler(h, 1000, onProgress, this);
}

// The first statement of the text as SQLite parses it; refuses a text of several statements.
QString QueryGuard::sqliteStatement(QString const& sql)
{
    sqlite3* h = sqliteHandle(m_conn);
    QByteArray const text = sql.toUtf8();
    auto prepare = [&](char const* from, char const** tail) {
        sqlite3_stmt* stmt = nullptr;
        // The authorizer runs while a statement is prepared, so a denial shows up here. m_denied
        // is cleared first so the reason belongs to this prepare.
        m_denied.clear();
        int const rc = sqlite3_prepare_v2(h, from, int(text.constData() + text.size() - from), &stmt, tail);
        bool const found = stmt != nullptr;
        sqlite3_finalize(stmt);
        if (rc != SQLITE_OK && !m_denied.isEmpty())
            throw db::EngineError(db::ErrorCode::ReadOnly, m_denied);
        if (rc != SQLITE_OK)
            throw general(QString::fromUtf8(sqlite3_errmsg(h)));
        return found;
    };
    char const* tail = nullptr;
    if (!prepare(text.constData(), &tail))
        throw general(QStringLiteral("The SQL text is empty"));
    char const* rest = tail;
    bool more = true;
    try {
        // A rest that is only whitespace or comments prepares no statement, and the run goes on. A
        // rest that fails to prepare leaves more at true and is refused like a second statement.
        more = prepare(rest, &tail);
    } catch (db::EngineError const&) {
    }
    if (more)
        throw general(QStringLiteral("Run one statement at a time: the text holds more than one"));
    // The first statement's own text, up to where the rest begins.
    return QString::fromUtf8(text.constData(), int(rest - text.constData()));
}

// Applies every shown table's queued rows and sums the rows they change. The DELETE that empties a
// queue is left out of the sum. Example: an UPDATE through a view that queues 3 rows counts the 3
// rows the stored table takes, not the 3 rows dropped from the queue.
int QueryGuard::applyQueued()
{
    int changed = 0;
    m_internal = true;
    for (ShownTable const& t : m_shown)
        for (QString const& sql : sqliteApplySql(t)) {
            QSqlQuery q(m_conn);
            if (!q.exec(sql)) {
                // The flag is reset before throwing, so later checks are not skipped.
                m_internal = false;
                throw failure(q.lastError());
            }
            if (!sql.startsWith(u"DELETE FROM temp."))
                changed += std::max(0, q.numRowsAffected());
        }
    m_internal = false;
    return changed;
}

// ---- PostgreSQL ----

void QueryGuard::pgExec(QString const& sql)
{
    QSqlQuery q(m_conn);
    if (!q.exec(sql))
        throw failure(q.lastError());
}

// The views are the program's login's; built when missing or made for other tables, under a
// lock so that two workstations build them once.
void QueryGuard::prepareViews()
{
    db::Database& o = *m_owner;
    QList<std::pair<QString, QStringList>> tables;
    {
        // Rows arrive ordered by table, so consecutive rows with the same name form one table's
        // column list. The schema name is lower-cased to match how the server stores unquoted
        // names.
        QSqlQuery q = o.exec(QStringLiteral("SELECT table_name, column_name FROM information_schema.columns WHERE table_schema = ? "
                                            "ORDER BY table_name, ordinal_position"),
                             {m_location.schema.toLower()});
        while (db::nextRow(q)) {
            QString const table = q.value(0).toString();
            if (tables.isEmpty() || tables.back().first != table)
                tables.append({table, {}});
            tables.back().second << q.value(1).toString();
        }
    }
    m_shown = shownTables(*m_dialect, tables);
    // On a shared database no table gets write grants, so the role can only read its views.
    if (m_shared)
        for (ShownTable& t : m_shown)
            t.writable = false;
    QString const views = viewSchema(m_location.schema);
    QStringList sql = postgresViewsSql(m_location.schema, m_shown);
    QString const role = o.quote(QString::fromLatin1(ReportRole));
    sql << QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(o.quote(views), role)
        << QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA %1 TO %2").arg(o.quote(views), role);
    for (ShownTable const& t : m_shown)
        if (t.writable)
            sql << QStringLiteral("GRANT INSERT, UPDATE, DELETE ON %1.%2 TO %3").arg(o.quote(views), o.quote(t.name), role);
    // The version is a hash of the whole script, grants included, kept as the view schema's
    // comment. Any change to the tables' columns or write rights gives a different version.
    QString const version = QString::fromLatin1(QCryptographicHash::hash(sql.join(u'\n').toUtf8(), QCryptographicHash::Sha256).toHex());
    // Current when made from the same definitions and still whole (dropping a year's schema
    // takes its views along, not the schema of views).
    QString const current = QStringLiteral("SELECT obj_description(n.oid, 'pg_namespace') FROM pg_namespace n WHERE n.nspname = ? "
                                           "AND (SELECT count(*) FROM pg_class c WHERE c.relnamespace = n.oid AND c.relkind = 'v') = ?");
    // Checked once without the lock for the usual case, then again under it. A second workstation
    // that waited for the lock finds the first one's work and returns.
    if (o.scalar(current, {views, m_shown.size()}).toString() == version)
        return;
    db::Transaction tx(o);
    // A read-only session's connection takes no changes; the views are none to the books.
    o.exec(QStringLiteral("SET TRANSACTION READ WRITE"));
    // The transaction-level advisory lock is keyed by the view schema's name and ends with the
    // transaction.
    o.exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended(?, 0))"), {QStringLiteral("orbalt:sqlviews:") + views});
    if (o.scalar(current, {views, m_shown.size()}).toString() == version)
        return;
    // The old view schema and everything in it are dropped and rebuilt from the script.
    o.exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(o.quote(views)));
    for (QString const& s : sql)
        o.exec(s);
    o.exec(QStringLiteral("COMMENT ON SCHEMA %1 IS '%2'").arg(o.quote(views), version));
    tx.commit();
}

void QueryGuard::openPostgres()
{
    db::Database& o = *m_owner;
    // Without the report role there is nothing to connect as, so opening stops here with the
    // command an administrator runs.
    if (!o.scalar(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = ?"), {QString::fromLatin1(ReportRole)}).toInt())
        throw general(QStringLiteral("The server has no role %1 for users' SQL: an administrator runs \"orbalt server report-role\" once")
                          .arg(QString::fromLatin1(ReportRole)));
    ensureScopeTable(o);
    prepareViews();
    db::DbLocation own = m_location;
    // The builder's connection uses the same server details but logs in as the report role, and
    // its schema is the view schema.
    own.connInfo += QStringLiteral(" user=%1").arg(QString::fromLatin1(ReportRole));
    own.schema = viewSchema(m_location.schema);
    m_connName = QStringLiteral("Builder#%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    m_conn = QSqlDatabase::addDatabase(m_dialect->driverName(), m_connName);
    m_dialect->setConnectionParameters(m_conn, own);
    if (!m_conn.open())
        throw general(QStringLiteral("Cannot open database %1 for the report builder as %2: %3")
                          .arg(m_alias, QString::fromLatin1(ReportRole), m_conn.lastError().databaseText().simplified()));
    PGconn* pg = pgHandle(m_conn);
    if (!pg)
        throw general(QStringLiteral("The PostgreSQL driver gives no handle; the builder cannot guard it"));
    // Notices of the user's SQL (a BEGIN inside the run's own transaction, RAISE NOTICE) are
    // no output of the program.
    PQsetNoticeProcessor(pg, [](void*, char const*) {}, nullptr);
    m_dialect->configure(m_conn, own, true);
    {
        QSqlQuery q(m_conn);
        if (!q.exec(QStringLiteral("SELECT pg_backend_pid()")) || !q.next())
            throw failure(q.lastError());
        // The backend's pid is what scopeConnection records for this connection, and what close()
        // later removes.
        m_backendPid = q.value(0).toInt();
    }
    scopeConnection(o, m_backendPid, m_location.schema, m_writable);
}

void QueryGuard::pgCheckSingle(QString const& sql)
{
    // The server parses the text as a prepared statement, which holds one command only.
    PGconn* pg = pgHandle(m_conn);
    QByteArray const text = sql.toUtf8();
    // An empty name prepares the unnamed statement, which the server parses and plans without
    // running. Refusals of rights and read-only mode therefore already surface here.
    PGresult* res = PQprepare(pg, "", text.constData(), 0, nullptr);
    ExecStatusType const status = PQresultStatus(res);
    QString const state = QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE));
    QString const message = QString::fromUtf8(PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY));
    PQclear(res);
    if (status == PGRES_COMMAND_OK)
        return;
    // The SQLSTATE codes are mapped to the guard's own errors: several commands, write refused,
    // not allowed and timed out. Any other code gives the server's primary message.
    if (state == u"42601" && message.contains(u"multiple commands"))
        throw general(QStringLiteral("Run one statement at a time: the text holds more than one"));
    if (state == u"25006")
        throw writeRefusal();
    if (state == u"42501")
        throw notAllowed(message);
    if (state == u"57014")
        throw timedOut();
    throw general(message.isEmpty() ? QString::fromUtf8(PQerrorMessage(pg)).simplified() : message);
}

// ---- runs ----

void QueryGuard::beginRun(bool writes)
{
    m_runWrites = writes;
    // On SQLite a read runs in query_only mode with no explicit transaction, while a change lifts
    // query_only and takes the write lock at once with BEGIN IMMEDIATE. On the server, SET LOCAL
    // ends with the transaction: with a time limit of 30000, this run gets a 30000 ms statement
    // timeout and the view schema as its search path.
    if (m_location.backend == db::Backend::Sqlite) {
        sqliteExec(writes ? QStringLiteral("PRAGMA query_only=0") : QStringLiteral("PRAGMA query_only=1"));
        if (writes)
            sqliteExec(QStringLiteral("BEGIN IMMEDIATE"));
        return;
    }
    // Whatever an earlier run set for the session, this run's limit, path and mode hold (the
    // guard's own text, in one round trip).
    pgExec(QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED %1; SET LOCAL statement_timeout = %2; SET LOCAL search_path TO %3")
               .arg(writes ? QStringLiteral("READ WRITE") : QStringLiteral("READ ONLY"))
               .arg(m_timeoutMs)
               .arg(m_dialect->quote(viewSchema(m_location.schema))));
}

void QueryGuard::endRun(bool commit)
{
    // The write flag and the clock are cleared first, so the authorizer and progress() treat the
    // closing statements as the guard's own.
    bool const writes = std::exchange(m_runWrites, false);
    m_clock.invalidate();
    if (m_location.backend == db::Backend::Sqlite) {
        if (writes)
            sqliteExec(commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
        sqliteExec(QStringLiteral("PRAGMA query_only=1"));
        return;
    }
    // A user's COMMIT or ROLLBACK may have ended the transaction already; a lock the SQL took
    // for the session ends with the run.
    QSqlQuery q(m_conn);
    // A commit error is thrown; a rollback error is dropped. pg_advisory_unlock_all releases
    // session-level locks the user's SQL may have taken.
    q.exec(commit ? QStringLiteral("COMMIT; SELECT pg_advisory_unlock_all()") : QStringLiteral("ROLLBACK; SELECT pg_advisory_unlock_all()"));
    QSqlError const error = q.lastError();
    if (commit && error.isValid())
        throw failure(error);
}

QueryResult QueryGuard::execute(QString const& statement, QVariantList const& params, bool select)
{
    QSqlQuery q(m_conn);
    // Forward-only reading, and the clock started so that progress() can stop a long statement.
    // Parameters are bound by position.
    q.setForwardOnly(true);
    m_clock.start();
    bool ok = true;
    if (params.isEmpty()) {
        ok = q.exec(statement);
    } else {
        ok = q.prepare(statement);
        for (int i = 0; ok && i < params.size(); ++i)
            q.bindValue(i, params[i]);
        ok = ok && q.exec();
    }
    QueryResult result;
    // Every row is read here, which suits the few rows a change returns; reads use a run object
    // instead.
    if (ok && q.isSelect()) {
        QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            result.columns << rec.fieldName(i);
        while (q.next()) {
            QVariantList row;
            row.reserve(rec.count());
            for (int i = 0; i < rec.count(); ++i)
                row << q.value(i);
            result.rows.push_back(std::move(row));
        }
    }
    QSqlError const error = q.lastError();
    if (!ok || error.isValid())
        throw failure(error);
    // The affected count is taken when no rows are wanted or the statement produced none.
    if (!select || !q.isSelect())
        result.affected = q.numRowsAffected();
    return result;
}

QueryResult QueryGuard::run(QString const& sql, QueryType type)
{
    start(sql, type);
    QueryResult result;
    result.columns = resultColumns();
    // Drains the run in chunks of 4096 rows into one result.
    while (fetch(4096, result.rows)) {
    }
    result.affected = affected();
    return result;
}

void QueryGuard::start(QString const& sql, QueryType type, bool keepRows)
{
    // Any earlier run is rolled back first. The checks below come before beginRun, so a refused
    // query opens no transaction.
    finish();
    if (!isOpen())
        throw general(QStringLiteral("No database is chosen"));
    bool const writes = type != QueryType::Select;
    if (writes && !m_writable)
        throw writeRefusal();
    SqlShape const shape = sqlShape(sql);
    if (shape.firstWord.isEmpty())
        throw general(QStringLiteral("The SQL text is empty"));
    bool const sqlite = m_location.backend == db::Backend::Sqlite;
    // VACUUM (and VACUUM INTO a file) never reaches SQLite's authorizer.
    if (sqlite && shape.firstWord == u"VACUUM")
        throw notAllowed(QStringLiteral("VACUUM"));
    // Each run starts with no stop request, no time spent and a fresh event-pump timer.
    m_stopRequested = false;
    m_spentMs = 0;
    m_sincePump.start();
    beginRun(writes);
    m_runOpen = true;
    try {
        QString statement = sql.trimmed();
        if (sqlite)
            statement = sqliteStatement(statement);
        else
            pgCheckSingle(statement);
        if (writes) {
            // A change's rows, if any, are few; its queued changes are applied inside the run.
            QueryResult result = execute(statement, {}, false);
            // The statement's own count, never below 0, plus the rows its queued view writes
            // change.
            if (sqlite)
                result.affected = std::max(result.affected, 0) + applyQueued();
            m_run = heldRun(std::move(result));
        } else if (sqlite) {
            m_run = startSqliteRun(*this, m_conn, statement);
        } else {
            m_run = startPostgresRun(*this, m_conn, shape.statement, shape.firstWord, keepRows);
        }
    } catch (...) {
        // The run object is dropped before the rollback, and the error is passed on.
        m_run.reset();
        endOpenRun(false);
        throw;
    }
    // A change, and a result the server keeps, end their run here; a read with its last row.
    if (writes || (keepRows && !sqlite) || !m_run->more())
        endOpenRun(true);
}

void QueryGuard::endOpenRun(bool commit)
{
    // The exchange makes a second call do nothing, so fetch, finish and start can each end the
    // same run safely.
    if (!std::exchange(m_runOpen, false))
        return;
    if (commit) {
        endRun(true);
        return;
    }
    // A rollback that fails on a broken connection is dropped. A commit failure reaches the
    // caller.
    try {
        endRun(false);
    } catch (db::EngineError const&) {
        // A connection that failed midway: the next run begins anew.
    }
}

QStringList QueryGuard::resultColumns() const
{
    return m_run ? m_run->columns : QStringList();
}

int QueryGuard::affected() const
{
    // A statement with no columns reports its changed rows, at least 0; a result with columns
    // reports -1.
    return m_run && m_run->columns.isEmpty() ? std::max(m_run->affected, 0) : -1;
}

bool QueryGuard::fetch(int count, std::vector<QVariantList>& rows)
{
    if (!m_run)
        return false;
    bool more = false;
    // Any error while fetching drops the run and rolls back. The chunk that brings no more rows
    // commits the run.
    try {
        more = m_run->fetch(count, rows);
    } catch (...) {
        m_run.reset();
        endOpenRun(false);
        throw;
    }
    if (!more)
        endOpenRun(true);
    return more;
}

bool QueryGuard::hasMoreRows() const
{
    return m_run && m_run->more();
}

void QueryGuard::finish()
{
    m_run.reset();
    endOpenRun(false);
}

void QueryGuard::applySettings(store::Settings const& settings)
{
    QSettings ini(settings.iniPath(), QSettings::IniFormat);
    bool ok = false;
    // A missing, non-numeric or non-positive value keeps the current limit. Time is capped at a
    // day: 2.5 gives 2500 ms.
    if (double s = ini.value(QStringLiteral("BuilderTimeLimitSeconds")).toDouble(&ok); ok && s > 0)
        m_timeoutMs = int(std::min(s, 86400.0) * 1000);
    // Capped at 1024 MB: 0.5 gives 524288 bytes. SQLite takes this value only in openSqlite, so it
    // must be set before open to apply there.
    if (double mb = ini.value(QStringLiteral("BuilderValueLimitMB")).toDouble(&ok); ok && mb > 0)
        m_valueLimit = qint64(std::min(mb, 1024.0) * 1024 * 1024);
}

int QueryGuard::progress()
{
    // Only runs are timed and stopped; the guard's own statements are not.
    if (m_clock.isValid() && (m_stopRequested || overTime()))
        return 1;
    // A non-zero return makes SQLite interrupt the statement; failure() then reports it as stopped
    // or timed out.
    pumpEvents();
    return 0;
}

// Waits are timed by m_clock and added to m_spentMs in endWait, so overTime counts all the time
// spent on a run.
void QueryGuard::beginWait()
{
    m_clock.start();
}

void QueryGuard::endWait()
{
    if (m_clock.isValid())
        m_spentMs += m_clock.elapsed();
    m_clock.invalidate();
}

bool QueryGuard::overTime() const
{
    // Example: 20000 ms already spent plus 15000 ms on the clock is more than a 30000 ms limit.
    return m_spentMs + (m_clock.isValid() ? m_clock.elapsed() : 0) > m_timeoutMs;
}

void QueryGuard::pumpEvents()
{
    // The callback runs at most once every 50 ms, and only once a run has started the timer.
    if (!m_pump || !m_sincePump.isValid() || m_sincePump.elapsed() < 50)
        return;
    m_sincePump.restart();
    m_pump();
}

db::EngineError QueryGuard::timedOut() const
{
    // A limit of 30000 ms reads "30 seconds"; 2500 ms reads "2.5 seconds".
    return general(QStringLiteral("The query ran longer than %1 seconds and was stopped").arg(m_timeoutMs / 1000.0));
}

db::EngineError QueryGuard::stopped() const
{
    return general(QStringLiteral("The query was stopped"));
}

db::EngineError QueryGuard::tooBig() const
{
    return general(QStringLiteral("A value of the result is larger than %1 MB, the report builder's limit (setting BuilderValueLimitMB)")
                       .arg(double(m_valueLimit) / (1024 * 1024)));
}

int QueryGuard::writeField(db::TableDef const& table, db::FieldDef const& field, QVariant const& value, QVariantList const& key)
{
    if (!isOpen())
        throw general(QStringLiteral("No database is chosen"));
    if (!m_writable)
        throw writeRefusal();
    bool const sqlite = m_location.backend == db::Backend::Sqlite;
    // SQLite: the stored table itself, exact units; the server: the view, an exact decimal.
    QVariant param = m_dialect->toDb(field.type, value);
    if (field.type == db::FieldType::Money && !sqlite && !value.isNull())
        param = exactAmount(value.value<db::Money>());
    QStringList where;
    QVariantList params{param};
    // Key values pair with table.primaryKey by position; a short key list binds null for the keys
    // it lacks.
    for (int k = 0; k < table.primaryKey.size(); ++k) {
        where << m_dialect->quote(table.primaryKey[k]) + QStringLiteral(" = ?");
        params << key.value(k);
    }
    QString const sql = QStringLiteral("UPDATE %1%2 SET %3 = ? WHERE %4")
                            .arg(sqlite ? QStringLiteral("main.") : QString(), m_dialect->quote(table.name), m_dialect->quote(field.name),
                                 where.join(QStringLiteral(" AND ")));
    // Each cell write is a run of its own: it commits on success and rolls back on any error.
    beginRun(true);
    int changed = 0;
    try {
        m_internal = sqlite;
        changed = execute(sql, params, false).affected;
        m_internal = false;
    } catch (...) {
        m_internal = false;
        endRun(false);
        throw;
    }
    endRun(true);
    return changed;
}

void QueryGuard::close()
{
    // The connection's end ends the run's transaction with it.
    m_run.reset();
    // m_runOpen is cleared without ending the run here.
    m_runOpen = false;
    if (m_conn.isValid()) {
        // The callbacks are detached before the connection closes, so none reaches a guard that is
        // being closed or destroyed.
        if (sqlite3* h = m_location.backend == db::Backend::Sqlite && m_conn.isOpen() ? sqliteHandle(m_conn) : nullptr) {
            sqlite3_set_authorizer(h, nullptr, nullptr);
            sqlite3_progress_handler(h, 0, nullptr, nullptr);
        }
        m_conn.close();
    }
    // Every QSqlDatabase copy must be gone before Qt's removeDatabase, so m_conn is reset first.
    m_conn = QSqlDatabase();
    if (!m_connName.isEmpty())
        QSqlDatabase::removeDatabase(std::exchange(m_connName, QString()));
    // Only the server path keeps an owner and a pid, so only it unscopes a connection.
    if (m_owner && m_owner->isOpen() && m_backendPid) {
        try {
            unscopeConnection(*m_owner, m_backendPid);
        } catch (db::EngineError const&) {
            // The row names a connection that is gone; the next scoping clears it.
        }
    }
    m_backendPid = 0;
    m_owner.reset();
    m_shown.clear();
    m_writable = false;
    m_readOnlyWhy.clear();
}

db::EngineError QueryGuard::writeRefusal() const
{
    return db::EngineError(db::ErrorCode::ReadOnly,
                           m_writable ? QStringLiteral("A Select query changes nothing: set the Query Type to Update or Delete")
                                      : readOnlyReason());
}

db::EngineError QueryGuard::notAllowed(QString const& why) const
{
    return db::EngineError(db::ErrorCode::ReadOnly, QStringLiteral("Not allowed in the report builder: ") + why.simplified());
}

db::EngineError QueryGuard::failure(QSqlError const& error) const
{
    QString const native = error.nativeErrorCode();
    bool const sqlite = m_location.backend == db::Backend::Sqlite;
    QString text = error.databaseText();
    if (!sqlite) {
        // The server's primary message: no severity, position, context or code.
        text = text.section(u'\n', 0, 0).trimmed();
        if (text.startsWith(u"ERROR:"))
            text = text.mid(6).trimmed();
        if (text.endsWith(QStringLiteral("(%1)").arg(native)))
            text.chop(native.size() + 2);
    }
    text = text.simplified();
    // A stop request or the time limit ended the statement; m_stopRequested decides whether it
    // reads as stopped or timed out.
    if (sqlite ? (native == u"9" || overTime()) : native == u"57014")
        return m_stopRequested ? stopped() : timedOut();
    if (sqlite && native == u"18")   // SQLITE_TOOBIG
        return tooBig();
    // If the authorizer recorded a reason, that reason is reported instead of SQLite's generic
    // refusal.
    if (sqlite && (native == u"23" || text.startsWith(u"not authorized")))   // SQLITE_AUTH
        return m_denied.isEmpty() ? notAllowed(text) : db::EngineError(db::ErrorCode::ReadOnly, m_denied);
    if (sqlite && error.driverText().contains(u"multiple statements"))
        return general(QStringLiteral("Run one statement at a time: the text holds more than one"));
    if (sqlite ? text.contains(u"readonly database") || text.contains(u"read-only") : native == u"25006")
        return writeRefusal();
    // The role reads every view it is granted: a view refused is a write refused.
    if (!sqlite && native == u"42501")
        return text.startsWith(u"permission denied for view") ? writeRefusal() : notAllowed(text);
    // Errors from the amount views' triggers are recognised by their text; a range error keeps its
    // own code.
    if (text.startsWith(u"Amount out of range") || text.contains(u": not an amount"))
        return db::EngineError(text.startsWith(u"Amount") ? db::ErrorCode::AmountOutOfRange : db::ErrorCode::General, text);
    // Anything else goes through the dialect's usual mapping, with the message's whitespace
    // collapsed.
    db::EngineError e = m_dialect->mapError(error, db::Op::Other);
    return db::EngineError(e.code(), e.message().simplified());
}

QStringList QueryGuard::tables()
{
    // Names come from the shown tables built at open; before open, or after close, the list is
    // empty.
    QStringList out;
    for (ShownTable const& t : m_shown)
        out << t.name;
    return out;
}

QStringList QueryGuard::columns(QString const& table)
{
    // The lookup ignores case and returns the columns in stored order; an unknown table gives an
    // empty list.
    for (ShownTable const& t : m_shown)
        if (t.name.compare(table, Qt::CaseInsensitive) == 0)
            return t.columns;
    return {};
}

} // namespace orbalt::builder
