#include "QueryGuard.h"

#include "QueryRun.h"
#include "SqlText.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QRandomGenerator>
#include <QSettings>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>

namespace orbalt::builder {

namespace {

QAtomicInt connectionCounter;

int authorizer(void* guard, int action, char const* a1, char const* a2, char const*, char const*)
{
    return static_cast<QueryGuard const*>(guard)->authorize(action, a1, a2);
}

int onProgress(void* guard)
{
    return static_cast<QueryGuard*>(guard)->progress();
}

sqlite3* sqliteHandle(QSqlDatabase const& conn)
{
    QVariant v = conn.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

bool same(char const* a, char const* b)
{
    return a && sqlite3_stricmp(a, b) == 0;
}

bool isSystemTable(char const* table)
{
    return table && (sqlite3_strnicmp(table, "sqlite_", 7) == 0 || same(table, "Passwords") || same(table, "RecordLocks"));
}

QString randomHex(int bytes)
{
    QByteArray b(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(b.data()), bytes / 4);
    return QString::fromLatin1(b.toHex());
}

void dropBuilderRole(db::Database& owner, QString const& role)
{
    db::Transaction tx(owner);
    owner.exec(QStringLiteral("SET TRANSACTION READ WRITE"));
    owner.exec(QStringLiteral("DROP OWNED BY %1").arg(role));
    owner.exec(QStringLiteral("DROP ROLE %1").arg(role));
    tx.commit();
}


} // namespace

QueryGuard::QueryGuard(db::Session& session, db::AliasResolver const& resolver) : m_session(session), m_resolver(resolver) {}

QueryGuard::~QueryGuard()
{
    try {
        close();
    } catch (...) {
    }
}

int QueryGuard::authorize(int action, char const* a1, char const* a2) const
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ:
        return same(a1, "Passwords") ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        return m_writable && !isSystemTable(a1) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_PRAGMA: {
        // Pragmas that only describe a table (their argument names it); nothing that sets a value.
        static char const* const describing[] = {"table_info", "table_xinfo", "index_list", "index_info", "index_xinfo",
                                                 "foreign_key_list"};
        for (char const* p : describing)
            if (same(a1, p))
                return SQLITE_OK;
        return SQLITE_DENY;
    }
    case SQLITE_FUNCTION:
        return same(a2, "load_extension") || same(a2, "fts3_tokenizer") || same(a2, "readfile") || same(a2, "writefile")
                       || same(a2, "edit")
                   ? SQLITE_DENY
                   : SQLITE_OK;
    default:
        // ATTACH, DETACH, schema changes, transactions and savepoints, ANALYZE, REINDEX.
        return SQLITE_DENY;
    }
}

void QueryGuard::open(QString const& alias, bool allowWrites)
{
    close();
    std::optional<db::DbLocation> loc = m_resolver.resolve(alias);
    if (!loc)
        throw db::EngineError(db::ErrorCode::General, QStringLiteral("Unknown alias: %1").arg(alias));
    m_alias = alias;
    m_location = *loc;
    m_dialect = db::makeDialect(m_location.backend);
    try {
        if (m_location.backend == db::Backend::Sqlite)
            openSqlite(allowWrites);
        else
            openPostgres(allowWrites);
    } catch (...) {
        close();
        throw;
    }
}

void QueryGuard::openSqlite(bool allowWrites)
{
    // The session's passwords are checked as for any other use of the database.
    {
        db::Database check(QStringLiteral("BuilderCheck"), m_session, &m_resolver);
        check.setAlias(m_alias);
        check.open();
        m_writable = allowWrites && check.rights() == db::Rights::Full;
    }
    m_connName = QStringLiteral("Builder#%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    m_conn = QSqlDatabase::addDatabase(m_dialect->driverName(), m_connName);
    m_dialect->setConnectionParameters(m_conn, m_location);
    if (!m_conn.open())
        throw db::EngineError(db::ErrorCode::General, QStringLiteral("Cannot open database %1: %2").arg(m_alias, m_conn.lastError().text()));
    m_dialect->configure(m_conn, m_location, !m_writable);
    sqlite3* h = sqliteHandle(m_conn);
    if (!h)
        throw db::EngineError(db::ErrorCode::General, QStringLiteral("The SQLite driver gives no handle; the builder cannot guard it"));
    sqlite3_limit(h, SQLITE_LIMIT_ATTACHED, 0);
    // No string or blob larger than the value limit is ever made: randomblob(), zeroblob(),
    // replace() and a stored value alike end the statement with SQLITE_TOOBIG instead.
    sqlite3_limit(h, SQLITE_LIMIT_LENGTH, int(std::clamp<qint64>(m_valueLimit, 1024, INT_MAX)));
    sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_set_authorizer(h, authorizer, this);
    sqlite3_progress_handler(h, 1000, onProgress, this);
}

void QueryGuard::openPostgres(bool allowWrites)
{
    m_owner = std::make_unique<db::Database>(QStringLiteral("BuilderOwner"), m_session, &m_resolver);
    m_owner->setAlias(m_alias);
    m_owner->open();
    m_writable = allowWrites && m_owner->rights() == db::Rights::Full;
    db::Database& o = *m_owner;
    // Roles left by a program that ended without dropping its own.
    try {
        QSqlQuery stale = o.exec(QStringLiteral("SELECT rolname FROM pg_roles WHERE rolname LIKE 'orbalt_q_%' AND rolvaliduntil < now()"));
        QStringList names;
        while (db::nextRow(stale))
            names << stale.value(0).toString();
        for (QString const& r : names)
            dropBuilderRole(o, r);
    } catch (db::EngineError const&) {
        // Another workstation's role in use, or already gone: its own program drops it.
    }
    QString const role = QStringLiteral("orbalt_q_") + randomHex(8);
    QString const password = randomHex(24);
    QString const schema = o.quote(m_location.schema);
    QString const until = QDateTime::currentDateTimeUtc().addDays(1).toString(Qt::ISODate);
    {
        db::Transaction tx(o);
        // A read-only session's connection takes no changes; the role is no change to the books.
        o.exec(QStringLiteral("SET TRANSACTION READ WRITE"));
        o.exec(QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOINHERIT NOREPLICATION "
                              "CONNECTION LIMIT 1 PASSWORD '%2' VALID UNTIL '%3'").arg(role, password, until));
        m_role = role;
        o.exec(QStringLiteral("ALTER ROLE %1 SET statement_timeout = %2").arg(role).arg(m_timeoutMs));
        o.exec(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(schema, role));
        o.exec(QStringLiteral("GRANT %1 ON ALL TABLES IN SCHEMA %2 TO %3")
                   .arg(m_writable ? QStringLiteral("SELECT, INSERT, UPDATE, DELETE") : QStringLiteral("SELECT"), schema, role));
        if (m_writable)
            o.exec(QStringLiteral("GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA %1 TO %2").arg(schema, role));
        for (QString const& t : {QStringLiteral("Passwords"), QStringLiteral("RecordLocks")})
            o.exec(QStringLiteral("REVOKE ALL ON %1.%2 FROM %3").arg(schema, o.quote(t), role));
        tx.commit();
    }
    db::DbLocation own = m_location;
    own.connInfo += QStringLiteral(" user=%1 password=%2").arg(role, password);
    m_connName = QStringLiteral("Builder#%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    m_conn = QSqlDatabase::addDatabase(m_dialect->driverName(), m_connName);
    m_dialect->setConnectionParameters(m_conn, own);
    if (!m_conn.open())
        throw db::EngineError(db::ErrorCode::General,
                              QStringLiteral("Cannot open database %1 for the report builder: %2").arg(m_alias, m_conn.lastError().text()));
    m_dialect->configure(m_conn, m_location, !m_writable);
}

void QueryGuard::dropRole()
{
    if (m_role.isEmpty() || !m_owner || !m_owner->isOpen())
        return;
    QString const role = std::exchange(m_role, QString());
    dropBuilderRole(*m_owner, role);
}

void QueryGuard::close()
{
    m_run.reset();
    m_busy = false;
    if (m_conn.isValid()) {
        if (sqlite3* h = m_location.backend == db::Backend::Sqlite && m_conn.isOpen() ? sqliteHandle(m_conn) : nullptr) {
            sqlite3_set_authorizer(h, nullptr, nullptr);
            sqlite3_progress_handler(h, 0, nullptr, nullptr);
        }
        m_conn.close();
    }
    m_conn = QSqlDatabase();
    if (!m_connName.isEmpty())
        QSqlDatabase::removeDatabase(std::exchange(m_connName, QString()));
    try {
        dropRole();
    } catch (db::EngineError const&) {
        // Left with its expiry; the next builder to open drops it.
    }
    m_owner.reset();
    m_writable = false;
}

db::EngineError QueryGuard::failure(QSqlError const& error) const
{
    QString const native = error.nativeErrorCode();
    if (m_location.backend == db::Backend::Postgres ? native == u"57014" : (native == u"9" || overTime()))
        return stopRequested() ? stopped() : timedOut();
    if (m_location.backend == db::Backend::Sqlite && native == u"18")   // SQLITE_TOOBIG
        return tooBig();
    db::EngineError e = m_dialect->mapError(error, db::Op::Other);
    if (m_location.backend == db::Backend::Sqlite && native == u"23")   // SQLITE_AUTH
        return db::EngineError(db::ErrorCode::ReadOnly, QStringLiteral("Not allowed in the report builder: ") + error.databaseText());
    return db::EngineError(e.code(), e.message().simplified());
}

QStringList QueryGuard::tables()
{
    QString const sql = m_location.backend == db::Backend::Sqlite
                            ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")
                            : QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
                                             "ORDER BY table_name");
    QStringList out;
    for (auto const& row : run(sql).rows) {
        QString const name = row.value(0).toString();
        if (name.compare(u"Passwords", Qt::CaseInsensitive) != 0 && name.compare(u"RecordLocks", Qt::CaseInsensitive) != 0)
            out << name;
    }
    return out;
}

QStringList QueryGuard::columns(QString const& table)
{
    QStringList out;
    QSqlRecord rec = m_conn.record(m_location.backend == db::Backend::Sqlite ? table : table.toLower());
    for (int i = 0; i < rec.count(); ++i)
        out << rec.fieldName(i);
    return out;
}

QueryResult QueryGuard::run(QString const& sql, QueryType type)
{
    start(sql, type);
    QueryResult result;
    result.columns = resultColumns();
    while (fetch(4096, result.rows)) {
    }
    result.affected = affected();
    return result;
}

void QueryGuard::start(QString const& sql, QueryType type, bool keepRows)
{
    finish();
    if (!isOpen())
        throw db::EngineError(db::ErrorCode::General, QStringLiteral("No database is chosen"));
    SqlShape const shape = sqlShape(sql);
    if (shape.firstWord.isEmpty())
        throw db::EngineError(db::ErrorCode::General, QStringLiteral("The SQL text is empty"));
    if (!shape.single)
        throw db::EngineError(db::ErrorCode::General, QStringLiteral("Run one statement at a time"));
    // VACUUM (and VACUUM INTO a file) never reaches SQLite's authorizer.
    if (shape.firstWord == u"VACUUM")
        throw db::EngineError(db::ErrorCode::ReadOnly, QStringLiteral("Not allowed in the report builder: VACUUM"));
    if (m_location.backend == db::Backend::Postgres) {
        QSqlQuery set(m_conn);
        set.exec(QStringLiteral("SET statement_timeout = %1").arg(m_timeoutMs));
    }
    m_stopRequested = false;
    m_spentMs = 0;
    m_sincePump.start();
    m_busy = true;
    try {
        m_run = m_location.backend == db::Backend::Sqlite ? startSqliteRun(*this, m_conn, shape.statement)
                                                          : startPostgresRun(*this, m_conn, shape.statement, shape.firstWord, keepRows);
    } catch (...) {
        m_busy = false;
        throw;
    }
    m_busy = false;
    // A statement without rows is over; one with rows stays open until read or finished.
    if (type != QueryType::Select && m_run->columns.isEmpty() && m_run->affected < 0)
        m_run->affected = 0;
}

QStringList QueryGuard::resultColumns() const
{
    return m_run ? m_run->columns : QStringList();
}

int QueryGuard::affected() const
{
    return m_run && m_run->columns.isEmpty() ? m_run->affected : -1;
}

bool QueryGuard::fetch(int count, std::vector<QVariantList>& rows)
{
    if (!m_run)
        return false;
    m_busy = true;
    try {
        bool const more = m_run->fetch(count, rows);
        m_busy = false;
        return more;
    } catch (...) {
        m_busy = false;
        m_run.reset();
        throw;
    }
}

bool QueryGuard::hasMoreRows() const
{
    return m_run && m_run->more();
}

void QueryGuard::finish()
{
    m_run.reset();
}

void QueryGuard::applySettings(store::Settings const& settings)
{
    QSettings ini(settings.iniPath(), QSettings::IniFormat);
    bool ok = false;
    if (double s = ini.value(QStringLiteral("BuilderTimeLimitSeconds")).toDouble(&ok); ok && s > 0)
        m_timeoutMs = int(std::min(s, 86400.0) * 1000);
    if (double mb = ini.value(QStringLiteral("BuilderValueLimitMB")).toDouble(&ok); ok && mb > 0)
        m_valueLimit = qint64(std::min(mb, 1024.0) * 1024 * 1024);
}

int QueryGuard::progress()
{
    // Only the user's runs and the grid's edits are timed; the guard's own look-ups are not.
    if (m_clock.isValid() && (m_stopRequested || overTime()))
        return 1;
    pumpEvents();
    return 0;
}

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
    return m_spentMs + (m_clock.isValid() ? m_clock.elapsed() : 0) > m_timeoutMs;
}

void QueryGuard::pumpEvents()
{
    if (!m_pump || !m_sincePump.isValid() || m_sincePump.elapsed() < 50)
        return;
    m_sincePump.restart();
    m_pump();
}

db::EngineError QueryGuard::timedOut() const
{
    return db::EngineError(db::ErrorCode::General,
                           QStringLiteral("The query ran longer than %1 seconds and was stopped").arg(m_timeoutMs / 1000.0));
}

db::EngineError QueryGuard::stopped() const
{
    return db::EngineError(db::ErrorCode::General, QStringLiteral("The query was stopped"));
}

db::EngineError QueryGuard::tooBig() const
{
    return db::EngineError(db::ErrorCode::General,
                           QStringLiteral("A value of the result is larger than %1 MB, the report builder's limit (setting BuilderValueLimitMB)")
                               .arg(double(m_valueLimit) / (1024 * 1024)));
}

int QueryGuard::change(QString const& sql, QVariantList const& params)
{
    if (!isOpen())
        throw db::EngineError(db::ErrorCode::General, QStringLiteral("No database is chosen"));
    QSqlQuery q(m_conn);
    m_spentMs = 0;
    m_stopRequested = false;
    beginWait();
    bool ok = q.prepare(sql);
    for (int i = 0; ok && i < params.size(); ++i)
        q.bindValue(i, params[i]);
    ok = ok && q.exec();
    endWait();
    if (!ok)
        throw failure(q.lastError());
    return q.numRowsAffected();
}

} // namespace orbalt::builder
