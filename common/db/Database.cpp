/*
 * Wraps one Qt SQL connection to either a SQLite file or a PostgreSQL schema. open() and create()
 * bind the location, set the rights from the session's passwords and claim use of the database;
 * close() releases locks, rolls back and removes the connection. Statements run through exec() for
 * one-off text, through reuse() for cached prepared statements, and through stream() for long
 * server reads over a cursor on a connection of its own. Transactions nest by depth, and
 * queueInsert() holds rows that flushInserts() writes in batches before any later statement or at
 * the outermost commit. A lost server connection is recorded and reopened by the next statement
 * outside a transaction.
 */
#include "Database.h"

#include "DataFiles.h"
#include "MonthlySums.h"
#include "PasswordHash.h"
#include "PostgresCopy.h"
#include "RecordLock.h"
#include "SystemTables.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>

namespace orbalt::db {

namespace {

// Shared by every connection this code makes, including probes and streams. Each Qt connection
// name gets a new number, so a name is never registered twice.
QAtomicInt connectionCounter;

Timeouts& processTimeouts()
{
    // One copy for the process; setTimeouts() replaces it whole.
    static Timeouts t;
    return t;
}

// SQL without its comments; quoted texts and identifiers stay as they are. Qt's drivers take
// a `:word` inside a comment for a placeholder.
QString withoutComments(QString const& sql)
{
    // Text without any comment opener is returned as it is, with no copy.
    if (!sql.contains(u"--") && !sql.contains(u"/*"))
        return sql;
    QString out;
    out.reserve(sql.size());
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        QChar c = sql[i];
        // Inside quotes every character is copied. The same quote character closes the quote, so a
        // doubled '' closes and reopens it and stays literal.
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            out += c;
        } else if (c == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
            // A line comment runs up to its newline. That newline is written in its place and the
            // loop's ++i steps over it, so the next line stays separate.
            while (i < sql.size() && sql[i] != u'\n')
                ++i;
            out += u'\n';
        } else if (c == u'/' && i + 1 < sql.size() && sql[i + 1] == u'*') {
            qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 1;
            out += u' ';
        } else
            out += c;
    }
    return out;
}

// The engine's failure as an EngineError in one line: a server's message may run over several.
EngineError failure(Dialect const& dialect, QSqlError const& error, Op op)
{
    EngineError e = dialect.mapError(error, op);
    // simplified() joins a multi-line server message into one line and trims it.
    return EngineError(e.code(), e.message().simplified());
}

QString describe(DbLocation const& loc)
{
    // A SQLite database is named by its file path, a server one by its schema.
    return loc.backend == Backend::Sqlite ? loc.path : QStringLiteral("schema %1").arg(loc.schema);
}

} // namespace

void setTimeouts(Timeouts timeouts)
{
    processTimeouts() = timeouts;
}

Timeouts timeouts()
{
    return processTimeouts();
}

bool nextRow(QSqlQuery& query)
{
    if (query.next())
        return true;
    // A false next() with no error is simply the end of the rows.
    if (!query.lastError().isValid())
        return false;
    // No Database is at hand here, so the dialect is picked from the driver: PostgreSQL's driver
    // means the server dialect, and any other driver means SQLite.
    bool server = query.driver() && query.driver()->dbmsType() == QSqlDriver::PostgreSQL;
    EngineError e = failure(*makeDialect(server ? Backend::Postgres : Backend::Sqlite), query.lastError(), Op::Read);
    // Specific codes such as a lost connection are thrown as mapped. Only a General error gets the
    // prefix saying a read failed.
    if (e.code() != ErrorCode::General)
        throw e;
    throw EngineError(e.code(), QStringLiteral("Cannot read the database: ") + e.message());
}

// The SQLite dialect is a default so the object has a dialect before open(). openConnection()
// replaces it with the dialect of the bound location.
Database::Database(QString name, Session& session, AliasResolver const* resolver)
    : m_name(std::move(name)), m_session(session), m_resolver(resolver), m_dialect(makeSqliteDialect())
{
}

Database::~Database()
{
    // close() can throw, for example from the ROLLBACK path. Any exception is dropped here so none
    // leaves the destructor.
    try {
        close();
    } catch (...) {
    }
}

void Database::setAlias(QString const& alias)
{
    // The binding can change only while the object is closed, because the open connection was made
    // for the old location.
    if (isOpen())
        throw EngineError(ErrorCode::General, QStringLiteral("Cannot bind database %1 while it is open").arg(m_name));
    m_alias = alias;
}

void Database::setLocation(DbLocation const& location)
{
    if (isOpen())
        throw EngineError(ErrorCode::General, QStringLiteral("Cannot bind database %1 while it is open").arg(m_name));
    // A location replaces any alias, so openConnection() uses it as given instead of resolving.
    m_alias.clear();
    m_location = location;
}

void Database::openConnection()
{
    if (!m_alias.isEmpty()) {
        // The alias is resolved again on every connection, so a changed alias table takes effect
        // at the next open.
        std::optional<DbLocation> loc = m_resolver ? m_resolver->resolve(m_alias) : std::nullopt;
        if (!loc)
            throw EngineError(ErrorCode::General, QStringLiteral("Unknown alias: %1").arg(m_alias));
        m_location = *loc;
    }
    m_dialect = makeDialect(m_location.backend);
    // The logical name plus a process-wide number: two Database objects with the same name still
    // get distinct Qt connections.
    m_connName = QStringLiteral("%1#%2").arg(m_name).arg(connectionCounter.fetchAndAddRelaxed(1));
    m_conn = QSqlDatabase::addDatabase(m_dialect->driverName(), m_connName);
    m_dialect->setConnectionParameters(m_conn, m_location);
    if (!m_conn.open()) {
        QString text = m_conn.lastError().text();
        // close() removes the half-made connection before the error is thrown, so a later open()
        // starts clean.
        close();
        throw EngineError(ErrorCode::General, QStringLiteral("Cannot open database %1: %2").arg(describe(m_location), text));
    }
    // A fresh lock-owner id for each open. reconnect() keeps the old one instead.
    m_ownerId = QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void Database::open()
{
    if (isOpen())
        return;
    // Not bound means no alias, no file path and no server connection info.
    if (m_alias.isEmpty() && m_location.path.isEmpty() && m_location.connInfo.isEmpty())
        throw EngineError(ErrorCode::General, QStringLiteral("Database %1 is not bound").arg(m_name));
    // With an alias, only a resolvable SQLite file is checked here. An alias that does not resolve
    // fails later in openConnection().
    if (!m_alias.isEmpty() && m_resolver) {
        if (auto loc = m_resolver->resolve(m_alias); loc && loc->backend == Backend::Sqlite && !QFileInfo::exists(loc->path))
            throw EngineError(ErrorCode::General, QStringLiteral("Database %1 not found: %2").arg(m_alias, loc->path));
    } else if (m_location.backend == Backend::Sqlite && !QFileInfo::exists(m_location.path))
        throw EngineError(ErrorCode::General, QStringLiteral("Database not found: %1").arg(m_location.path));

    openConnection();
    try {
        // The first configuration allows writes, because the rights are not known until
        // checkPasswords() runs. Below Full, the connection is configured again as read-only.
        m_dialect->configure(m_conn, m_location, false);
        if (!m_dialect->databaseExists(*this))
            throw EngineError(ErrorCode::General, QStringLiteral("Database not found: %1").arg(describe(m_location)));
        checkPasswords();
        if (m_rights != Rights::Full)
            m_dialect->configure(m_conn, m_location, true);
        // Another program's claim on the database is reported as TableBusy.
        if (!m_dialect->claimUse(*this, m_exclusive))
            throw EngineError(ErrorCode::TableBusy,
                              QStringLiteral("Database %1 is in use by another program").arg(describe(m_location)));
    } catch (...) {
        // Any failure after the connection was made closes it again before the error goes on.
        close();
        throw;
    }
    // The lock table helper exists only for a fully opened database; locks() throws without it.
    m_locks = std::make_unique<RecordLock>(*this);
}

namespace {

// A short-lived raw connection for questions about a location itself.
template <typename F>
auto withRawConnection(DbLocation const& location, F f)
{
    auto dialect = makeDialect(location.backend);
    QString name = QStringLiteral("probe#%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    struct Remover {
        QString name;
        ~Remover() { QSqlDatabase::removeDatabase(name); }
    } remover{name};
    QSqlDatabase conn = QSqlDatabase::addDatabase(dialect->driverName(), name);
    dialect->setConnectionParameters(conn, location);
    if (!conn.open())
        throw EngineError(ErrorCode::General,
                          QStringLiteral("Cannot reach the database server: %1").arg(conn.lastError().text()));
    dialect->configure(conn, location, false);
    auto result = f(conn, *dialect);
    conn.close();
    // The handle is released before the remover runs on the normal path too.
    conn = QSqlDatabase();
    return result;
}

} // namespace

bool Database::exists(DbLocation const& location)
{
    if (location.backend == Backend::Sqlite)
        return QFileInfo::exists(location.path);
    return withRawConnection(location, [&](QSqlDatabase& conn, Dialect const& dialect) {
        QSqlQuery q(conn);
        q.prepare(QStringLiteral("SELECT count(*) FROM information_schema.schemata WHERE schema_name = ?"));
        // Both sides are compared in lower case: a schema given as "A12004" matches one listed as
        // "a12004".
        q.addBindValue(location.schema.toLower());
        if (!q.exec())
            throw failure(dialect, q.lastError(), Op::Read);
        return nextRow(q) && q.value(0).toInt() > 0;
    });
}

void Database::destroy(DbLocation const& location)
{
    if (location.backend == Backend::Sqlite) {
        // The file and its side files are removed. A side file that does not exist is simply
        // skipped.
        for (QString suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
            QFile::remove(location.path + suffix);
        return;
    }
    withRawConnection(location, [&](QSqlDatabase& conn, Dialect const& dialect) {
        QSqlQuery q(conn);
        // CASCADE drops every table in the schema with it.
        if (!q.exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(dialect.quote(location.schema))))
            throw dialect.mapError(q.lastError(), Op::Delete);
        return true;
    });
}

void Database::checkPasswords()
{
    // Rights start at None, so a failure anywhere below leaves the object with no rights.
    m_rights = Rights::None;
    if (!m_dialect->tableExists(*this, passwordsTable().name))
        throw EngineError(ErrorCode::InvalidPassword, QStringLiteral("Database %1 has no password table").arg(m_location.path));
    QSqlQuery q = exec(QStringLiteral("SELECT %1, %2 FROM %3")
                           .arg(quote(u"PwHash"), quote(u"Rights"), quote(passwordsTable().name)));
    // The scan stops as soon as Full is granted. A row whose rights are not above those already
    // granted is skipped without any hashing.
    while (m_rights != Rights::Full && nextRow(q)) {
        QString hash = q.value(0).toString();
        auto rights = static_cast<Rights>(q.value(1).toInt());
        if (rights <= m_rights)
            continue;
        for (auto const& pw : m_session.passwords())
            if (verifyPassword(hash, pw)) {
                m_rights = rights;
                break;
            }
    }
    if (m_rights == Rights::None)
        throw EngineError(ErrorCode::InvalidPassword, QStringLiteral("Invalid password"));
}

void Database::create()
{
    if (isOpen())
        throw EngineError(ErrorCode::General, QStringLiteral("Database %1 is already open").arg(m_name));
    // The first password rows are made from the session's passwords, so at least one is needed.
    if (m_session.passwords().isEmpty())
        throw EngineError(ErrorCode::InvalidPassword, QStringLiteral("A new database needs an owner password"));
    if (m_location.backend == Backend::Sqlite) {
        if (QFileInfo::exists(m_location.path))
            throw EngineError(ErrorCode::General, QStringLiteral("Database already exists: %1").arg(m_location.path));
        // Made here rather than by SQLite so that it, and the -wal and -shm that take its
        // mode, are closed to others from the start.
        if (!makeDataPath(QFileInfo(m_location.path).absolutePath()) || !createDataFile(m_location.path))
            throw EngineError(ErrorCode::General, QStringLiteral("Cannot create the database file %1").arg(m_location.path));
    }
    openConnection();
    try {
        m_dialect->configure(m_conn, m_location, false);
        // SQLite's new file was made above. A server schema must not exist yet.
        if (m_location.backend != Backend::Sqlite && m_dialect->databaseExists(*this))
            throw EngineError(ErrorCode::General, QStringLiteral("Database already exists: %1").arg(describe(m_location)));
        m_dialect->createDatabase(*this);
        // The creator holds full rights over the database it makes.
        m_rights = Rights::Full;
        m_dialect->claimUse(*this, false);
        // The password and lock tables and their rows are made in one transaction, so a failure
        // leaves none of them.
        Transaction tx(*this);
        exec(m_dialect->createTableSql(passwordsTable()));
        exec(m_dialect->createTableSql(recordLocksTable()));
        for (auto const& sql : m_dialect->createIndexSql(recordLocksTable()))
            exec(sql);
        // Each session password becomes an owner row with full rights, numbered from 1 and stored
        // only as a hash.
        int no = 1;
        for (auto const& pw : m_session.passwords())
            exec(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?)").arg(quote(passwordsTable().name)),
                 {no++, hashPassword(pw), int(Rights::Full), PwKind::Owner}, Op::Insert);
        tx.commit();
    } catch (...) {
        close();
        throw;
    }
    m_locks = std::make_unique<RecordLock>(*this);
}

void Database::close()
{
    if (m_locks) {
        try {
            // Locks are released only where the connection can still write. Any failure is ignored
            // so close() always finishes.
            if (isOpen() && !isReadOnly() && !m_lost)
                m_locks->unlockAll();
        } catch (...) {
        }
        m_locks.reset();
    }
    // An open transaction is rolled back with a raw statement, not through rollback(), and the
    // depth is reset below whatever it was.
    if (m_txDepth > 0 && isOpen() && !m_lost)
        QSqlQuery(m_conn).exec(QStringLiteral("ROLLBACK"));
    m_lost = false;
    // A server frees its prepared statements outside a failed transaction only.
    m_reused.clear();
    // Rows held for a batch are dropped unwritten.
    m_queued.clear();
    m_queuedValues = 0;
    m_txDepth = 0;
    m_txFailed = false;
    if (m_conn.isValid())
        m_conn.close();
    m_conn = QSqlDatabase();
    if (!m_connName.isEmpty()) {
        QSqlDatabase::removeDatabase(m_connName);
        m_connName.clear();
    }
    // A closed database has no rights until the next open() checks the passwords again.
    m_rights = Rights::None;
}

namespace {

// False when the statement failed; the query holds why.
bool tryRun(QSqlQuery& q, QString const& statement, QVariantList const& params)
{
    // Comments are stripped on both paths, so a :word inside a comment is never taken for a
    // placeholder.
    QString const sql = withoutComments(statement);
    // Unprepared: a server cannot prepare DDL and transaction statements.
    if (params.isEmpty())
        return q.exec(sql);
    if (!q.prepare(sql))
        return false;
    // Values bind by position, in the order of the statement's ? marks.
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params[i]);
    return q.exec();
}

void run(QSqlQuery& q, Dialect const& dialect, QString const& statement, QVariantList const& params, Op op)
{
    if (!tryRun(q, statement, params))
        throw failure(dialect, q.lastError(), op);
}

// The engine's refusal of a statement. A write refused while the password has full rights
// was refused by the file or the server's privileges, not by the password: said so.
EngineError refusal(Dialect const& dialect, QSqlError const& error, Op op, Rights rights, DbLocation const& location)
{
    EngineError e = failure(dialect, error, op);
    // Only a ReadOnly refusal under Full rights is rewritten. With lesser rights the password
    // itself refused the write, and the error passes as mapped.
    if (e.code() != ErrorCode::ReadOnly || rights != Rights::Full)
        return e;
    if (location.backend == Backend::Sqlite)
        return EngineError(ErrorCode::General,
                           QStringLiteral("The file %1 cannot be written (its file mode or its file system refuses it)")
                               .arg(location.path));
    return EngineError(ErrorCode::General,
                       QStringLiteral("The server does not let this login write to schema %1 (its privileges)")
                           .arg(location.schema));
}

} // namespace

QSqlQuery Database::exec(QString const& statement, QVariantList const& params, Op op)
{
    if (!isOpen())
        throw EngineError(ErrorCode::General, QStringLiteral("Database %1 is not open").arg(m_name));
    checkConnection();
    // Rows held by queueInsert() are written first, so this statement sees them.
    if (!m_queued.empty())
        flushInserts();
    QSqlQuery q(m_conn);
    // Forward-only results stream from SQLite. Qt's PostgreSQL driver streams them row by row
    // on the connection itself, which the next statement on that connection would cut short,
    // so there a result is fetched whole (long reads use stream()).
    q.setForwardOnly(m_dialect->backend() == Backend::Sqlite);
    if (!tryRun(q, statement, params))
        fail(q.lastError(), op);
    return q;
}

void Database::fail(QSqlError const& error, Op op)
{
    // A dropped connection is recorded so checkConnection() can reconnect before a later
    // statement. The caller gets the lost error instead of the statement's own.
    if (m_dialect->connectionLost(m_conn, error)) {
        m_lost = true;
        // The server's first line says why ("terminating connection due to administrator command").
        QString reason = (error.databaseText().isEmpty() ? error.text() : error.databaseText()).trimmed().section(u'\n', 0, 0);
        // For example, "FATAL:  terminating connection ..." becomes "terminating connection ..."
        // once simplified() trims it.
        if (reason.startsWith(QStringLiteral("FATAL:")))
            reason = reason.mid(6);
        m_lostReason = reason.simplified();
        // The cached prepared statements belonged to the dead connection.
        m_reused.clear();
        throw lostError();
    }
    throw refusal(*m_dialect, error, op, m_rights, m_location);
}

EngineError Database::lostError() const
{
    return EngineError(ErrorCode::ConnectionLost,
                       QStringLiteral("The connection to the database server was lost (%1); what was not yet saved is undone, "
                                      "and the next action connects again")
                           .arg(m_lostReason));
}

void Database::checkConnection()
{
    if (!m_lost)
        return;
    // A new connection would not hold the transaction's earlier work, so the lost error repeats
    // until the transaction ends.
    if (m_txDepth > 0)
        throw lostError();
    reconnect();
}

void Database::reconnect()
{
    // The old connection's prepared statements and session state went with it; this
    // connection keeps its identity as a lock owner.
    m_reused.clear();
    QString const owner = m_ownerId;
    if (m_conn.isValid())
        m_conn.close();
    m_conn = QSqlDatabase();
    if (!m_connName.isEmpty())
        QSqlDatabase::removeDatabase(m_connName);
    // A new Qt connection name, because the old one was removed just above.
    m_connName = QStringLiteral("%1#%2").arg(m_name).arg(connectionCounter.fetchAndAddRelaxed(1));
    m_conn = QSqlDatabase::addDatabase(m_dialect->driverName(), m_connName);
    m_dialect->setConnectionParameters(m_conn, m_location);
    if (!m_conn.open())
        throw EngineError(ErrorCode::ConnectionLost,
                          QStringLiteral("Cannot reach the database server again: %1").arg(m_conn.lastError().text().simplified()));
    // The same read-only setting as before the loss, chosen from the rights already granted.
    m_dialect->configure(m_conn, m_location, m_rights != Rights::Full);
    m_lost = false;
    m_ownerId = owner;
    try {
        m_dialect->claimUse(*this, m_exclusive);
        // The locks this owner held are taken again on the new connection.
        if (m_locks)
            m_locks->reacquire();
    } catch (EngineError const&) {
        // Lost again at once: the next statement tries anew.
    }
}

namespace {

// The statement with each `?` outside quotes replaced by the driver's literal of its value: a
// cursor's query cannot take parameters. The driver quotes them as it does for its own
// prepared statements, which it sends the same way.
QString withLiterals(QSqlDriver const& driver, QString const& sql, QVariantList const& params)
{
    QString out;
    QChar quote;
    qsizetype next = 0;
    for (QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?') {
            if (next >= params.size())
                throw EngineError(ErrorCode::General, QStringLiteral("A read has more placeholders than values"));
            QVariant const& v = params[next++];
            // A nameless field of the value's type lets the driver render the value as its own SQL
            // literal.
            QSqlField field(QString(), v.metaType());
            field.setValue(v);
            out += driver.formatValue(field);
            continue;
        }
        out += c;
    }
    // Both counts must match: spare values or spare placeholders are refused before anything
    // reaches the server.
    if (next != params.size())
        throw EngineError(ErrorCode::General, QStringLiteral("A read has more values than placeholders"));
    return out;
}

} // namespace

RowStream Database::stream(QString const& sql, QVariantList const& params, int pageRows)
{
    RowStream rows;
    // SQLite's forward-only exec() already streams, so no cursor and no extra connection are
    // needed.
    if (m_dialect && m_dialect->backend() == Backend::Sqlite) {
        rows.m_query = exec(sql, params, Op::Read);
        return rows;
    }
    if (!isOpen())
        throw EngineError(ErrorCode::General, QStringLiteral("Database %1 is not open").arg(m_name));
    checkConnection();
    // A separate connection holds the cursor's transaction. Statements on the main connection then
    // cannot cut the stream short.
    rows.m_connection = QStringLiteral("%1#stream%2").arg(m_name).arg(connectionCounter.fetchAndAddRelaxed(1));
    QSqlDatabase conn = QSqlDatabase::addDatabase(m_dialect->driverName(), rows.m_connection);
    m_dialect->setConnectionParameters(conn, m_location);
    if (!conn.open())
        throw EngineError(ErrorCode::ConnectionLost, QStringLiteral("Cannot reach the database server for %1: %2")
                                                         .arg(describe(m_location), conn.lastError().text().simplified()));
    // Only reads: the server refuses anything else on it, whatever this session's rights.
    m_dialect->configure(conn, m_location, true);
    QSqlQuery q(conn);
    // A cursor declared without HOLD lives only inside a transaction, so BEGIN comes first.
    run(q, *m_dialect, QStringLiteral("BEGIN"), {}, Op::Read);
    run(q, *m_dialect, QStringLiteral("DECLARE orbalt_rows NO SCROLL CURSOR FOR ") + withLiterals(*conn.driver(), withoutComments(sql), params),
        {}, Op::Read);
    rows.m_query = QSqlQuery(conn);
    rows.m_query.setForwardOnly(true);
    // At least one row per page: a pageRows of 0 becomes 1.
    rows.m_pageRows = std::max(1, pageRows);
    // The first page is fetched at once, so a failing query fails in stream() and not at the first
    // next().
    rows.fetchPage();
    return rows;
}

void RowStream::fetchPage()
{
    m_readInPage = 0;
    if (!m_query.exec(QStringLiteral("FETCH %1 FROM orbalt_rows").arg(m_pageRows))) {
        // Always the server dialect, because only the cursor path fetches pages.
        EngineError e = failure(*makePostgresDialect(), m_query.lastError(), Op::Read);
        throw EngineError(e.code(), QStringLiteral("Cannot read the database: ") + e.message());
    }
}

bool RowStream::next()
{
    for (;;) {
        if (nextRow(m_query)) {
            ++m_readInPage;
            return true;
        }
        // A page shorter than asked for was the last one.
        if (m_pageRows == 0 || m_readInPage < m_pageRows)
            return false;
        fetchPage();
    }
}

RowStream::~RowStream()
{
    // The query is released before its connection is closed and removed. Closing ends the cursor's
    // transaction on the server.
    m_query = QSqlQuery();
    if (!m_connection.isEmpty()) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

Database::Reused Database::reuse(QString const& sql, QVariantList const& params, Op op)
{
    if (!isOpen())
        throw EngineError(ErrorCode::General, QStringLiteral("Database %1 is not open").arg(m_name));
    checkConnection();
    if (!m_queued.empty())
        flushInserts();
    // The cache is keyed by the statement text as given. Once 200 statements are held, all are
    // dropped before a new one is added.
    auto it = m_reused.find(sql);
    if (it == m_reused.end()) {
        // A dataset's statements vary only with its filter and order: few per connection.
        if (m_reused.size() >= 200)
            m_reused.clear();
        auto q = std::make_shared<QSqlQuery>(m_conn);
        q->setForwardOnly(m_dialect->backend() == Backend::Sqlite);
        if (!q->prepare(withoutComments(sql)))
            fail(q->lastError(), op);
        it = m_reused.insert(sql, std::move(q));
    }
    // The caller's Reused shares the query. Clearing the cache, as fail() and reconnect() do, does
    // not destroy a query still being read.
    std::shared_ptr<QSqlQuery> q = *it;
    // Each run rebinds every position from 0. A call with fewer values leaves the later positions
    // as they were bound by the last run.
    for (int i = 0; i < params.size(); ++i)
        q->bindValue(i, params[i]);
    // A refused run (a duplicate key) leaves the statement fit to run again.
    if (!q->exec())
        fail(q->lastError(), op);
    return Reused(std::move(q));
}

namespace {

// Values a batch statement binds at most: below SQLite's limit of 32,766 placeholders, and
// rows enough that the round trip is small beside the rows' own work.
constexpr qsizetype BatchValues = 30000;
constexpr qsizetype BatchRows = 500;
// Values held before they are written whatever the caller does, so memory stays bounded.
constexpr qsizetype QueuedValuesLimit = 2 * BatchValues;

} // namespace

void Database::queueInsert(TableDef const& table, QVariantList const& stored)
{
    // Held rows are written at the latest at commit, so queueing is only allowed inside a
    // transaction.
    if (m_txDepth == 0)
        throw EngineError(ErrorCode::General, QStringLiteral("Rows are held for a batch only inside a transaction"));
    if (stored.size() != table.fields.size())
        throw EngineError(ErrorCode::General, QStringLiteral("A row of %1 has %2 values for %3 fields")
                                                  .arg(table.name).arg(stored.size()).arg(table.fields.size()));
    auto held = [&](QString const& name) {
        return std::find_if(m_queued.begin(), m_queued.end(), [&](Queued const& q) { return q.table.compare(name, Qt::CaseInsensitive) == 0; });
    };
    // Tables are matched without regard to case, so "AccData" and "accdata" share one queue.
    auto it = held(table.name);
    if (it == m_queued.end()) {
        // Written in the order first held, so a detail's master gets its place before it.
        if (table.link && held(table.link->masterTable) == m_queued.end())
            m_queued.push_back(Queued{table.link->masterTable, {}, {}});
        // A master entry added here holds no columns or values. It only fixes the order, and stays
        // empty unless rows of the master are queued.
        m_queued.push_back(Queued{table.name, {}, {}});
        it = m_queued.end() - 1;
    }
    // Columns are filled on the first row, which also covers a master entry that was created
    // empty.
    if (it->columns.isEmpty())
        for (auto const& f : table.fields)
            it->columns << quote(f.name);
    it->values.append(stored);
    m_queuedValues += stored.size();
    // For a table of 10 fields, the write starts once 6,000 rows (60,000 values) are held.
    if (m_queuedValues >= QueuedValuesLimit)
        flushInserts();
}

void Database::flushInserts()
{
    // Taken out first: the statements below go through reuse(), which flushes.
    std::vector<Queued> queued = std::exchange(m_queued, {});
    m_queuedValues = 0;
    try {
        for (auto const& q : queued) {
            if (q.values.isEmpty())
                continue;
            qsizetype const width = q.columns.size();
            // On the server, COPY: one statement whatever the number of rows, and nothing to
            // parse per row.
            if (m_location.backend == Backend::Postgres && q.values.size() > width) {
                QSqlError refused;
                if (copyRows(m_conn, quote(q.table), q.columns, q.values, refused)) {
                    // true means COPY ran, and any refusal it reports is thrown like a failed
                    // statement. false falls through to INSERT batches.
                    if (refused.isValid())
                        fail(refused, Op::Insert);
                    continue;
                }
            }
            // Rows per statement: as many as fit in BatchValues, at least 1 and at most 500. Width
            // 10 gives 3,000, capped to 500; width 100 gives 300.
            qsizetype const perStatement = std::clamp<qsizetype>(BatchValues / width, 1, BatchRows);
            QString const row = u'(' + QStringList(width, QStringLiteral("?")).join(u',') + u')';
            QString const head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(quote(q.table), q.columns.join(QStringLiteral(", ")));
            for (qsizetype at = 0; at < q.values.size();) {
                // 1,234 rows of width 10 become two statements of 500 rows and then one of 234.
                qsizetype const rows = std::min(perStatement, (q.values.size() - at) / width);
                // Full batches share one prepared statement; the last, shorter one has its own.
                reuse(head + QStringList(rows, row).join(u','), q.values.mid(at, rows * width), Op::Insert);
                at += rows * width;
            }
        }
    } catch (...) {
        // The rows after the refused statement are gone: the transaction can only be undone,
        // whoever catches the error.
        m_txFailed = true;
        throw;
    }
}

QVariant Database::scalar(QString const& sql, QVariantList const& params)
{
    // A statement with values is prepared in any case: kept, it is not parsed again.
    if (!params.isEmpty()) {
        Reused r = reuse(sql, params, Op::Read);
        // With no row, the result is a null QVariant.
        return nextRow(r.query()) ? r.query().value(0) : QVariant();
    }
    QSqlQuery q = exec(sql, params, Op::Read);
    return nextRow(q) ? q.value(0) : QVariant();
}

void Database::begin()
{
    // Only the outermost begin() sends BEGIN, clears the failure mark and counts a new transaction
    // serial.
    if (m_txDepth == 0) {
        exec(m_dialect->beginSql());
        m_txFailed = false;
        ++m_txSerial;
    }
    ++m_txDepth;
}

void Database::commit()
{
    if (m_txDepth == 0)
        throw EngineError(ErrorCode::General, QStringLiteral("No transaction to commit"));
    // Held rows are written only at the outermost commit and only while the transaction is sound.
    // A failed write rolls the whole transaction back.
    if (m_txDepth == 1 && !m_txFailed && !m_queued.empty()) {
        try {
            flushInserts();
        } catch (...) {
            rollback();
            throw;
        }
    }
    // A nested commit only lowers the depth; the work waits for the outermost one.
    if (--m_txDepth > 0)
        return;
    // The connection went during the transaction, so nothing can be committed. With the depth now
    // at 0, the next statement reconnects.
    if (m_lost) {
        m_txFailed = false;
        throw lostError();
    }
    // An inner rollback or a failed batch marked the transaction. The outermost commit therefore
    // rolls it back and reports that.
    if (m_txFailed) {
        m_queued.clear();
        m_queuedValues = 0;
        exec(QStringLiteral("ROLLBACK"));
        m_txFailed = false;
        throw EngineError(ErrorCode::General, QStringLiteral("The transaction was rolled back"));
    }
    try {
        exec(QStringLiteral("COMMIT"));
    } catch (EngineError const& e) {
        if (m_lost)   // the server may or may not have committed before it went
            throw EngineError(ErrorCode::ConnectionLost,
                              QStringLiteral("The connection to the database server was lost while saving (%1); whether the "
                                             "last change was saved is not known, and the next action connects again")
                                  .arg(m_lostReason));
        // A failed COMMIT (busy, full disk) leaves the engine inside the transaction.
        QSqlQuery(m_conn).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

void Database::rollback()
{
    if (m_txDepth == 0)
        return;
    // Held rows are dropped only when the outermost transaction ends, since inner levels share
    // them.
    if (m_txDepth == 1) {
        m_queued.clear();
        m_queuedValues = 0;
    }
    if (--m_txDepth > 0) {
        // An inner rollback cannot undo part of the work. It marks the whole transaction so the
        // outermost commit rolls it back.
        m_txFailed = true;
        return;
    }
    m_txFailed = false;
    // A dropped connection took its transaction with it.
    if (isOpen() && !m_lost)
        exec(QStringLiteral("ROLLBACK"));
}

void Database::createTables(QList<TableDef> const& tables)
{
    // Tables without a link, the masters, come first, then the linked detail tables, keeping the
    // given order within each group.
    QList<TableDef const*> ordered;
    for (auto const& t : tables)
        if (!t.link)
            ordered << &t;
    for (auto const& t : tables)
        if (t.link)
            ordered << &t;
    Transaction tx(*this);
    for (auto const* t : ordered) {
        exec(m_dialect->createTableSql(*t));
        for (auto const& sql : m_dialect->createIndexSql(*t))
            exec(sql);
    }
    // Once their sources exist; a source already holding rows is summed in.
    for (auto const& t : tables)
        if (t.sums)
            installMonthlySums(*this, t);
    // Tables, indexes and monthly sums are made in one transaction, so a failure creates none of
    // them.
    tx.commit();
}

RecordLock& Database::locks()
{
    // Locks exist only between a successful open() or create() and close().
    if (!m_locks)
        throw EngineError(ErrorCode::General, QStringLiteral("Database %1 is not open").arg(m_name));
    return *m_locks;
}

} // namespace orbalt::db
