#include "Database.h"

#include "PasswordHash.h"
#include "RecordLock.h"
#include "SystemTables.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QUuid>

namespace orbalt::db {

namespace {

QAtomicInt connectionCounter;

std::unique_ptr<Dialect> dialectFor(Backend backend)
{
    switch (backend) {
    case Backend::Sqlite:
        return makeSqliteDialect();
    case Backend::Postgres:
        break;
    }
    throw EngineError(ErrorCode::General, QStringLiteral("This build has no driver for the chosen backend"));
}

} // namespace

Database::Database(QString name, Session& session, AliasResolver const* resolver)
    : m_name(std::move(name)), m_session(session), m_resolver(resolver), m_dialect(makeSqliteDialect())
{
}

Database::~Database()
{
    try {
        close();
    } catch (...) {
    }
}

void Database::setAlias(QString const& alias)
{
    if (isOpen())
        throw EngineError(ErrorCode::General, QStringLiteral("Cannot bind database %1 while it is open").arg(m_name));
    m_alias = alias;
}

void Database::setLocation(DbLocation const& location)
{
    if (isOpen())
        throw EngineError(ErrorCode::General, QStringLiteral("Cannot bind database %1 while it is open").arg(m_name));
    m_alias.clear();
    m_location = location;
}

void Database::openConnection()
{
    if (!m_alias.isEmpty()) {
        std::optional<DbLocation> loc = m_resolver ? m_resolver->resolve(m_alias) : std::nullopt;
        if (!loc)
            throw EngineError(ErrorCode::General, QStringLiteral("Unknown alias: %1").arg(m_alias));
        m_location = *loc;
    }
    m_dialect = dialectFor(m_location.backend);
    m_connName = QStringLiteral("%1#%2").arg(m_name).arg(connectionCounter.fetchAndAddRelaxed(1));
    m_conn = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connName);
    m_conn.setDatabaseName(m_location.path);
    m_conn.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!m_conn.open()) {
        QString text = m_conn.lastError().text();
        close();
        throw EngineError(ErrorCode::General, QStringLiteral("Cannot open database %1: %2").arg(m_location.path, text));
    }
    m_ownerId = QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void Database::open()
{
    if (isOpen())
        return;
    if (m_alias.isEmpty() && m_location.path.isEmpty() && m_location.connInfo.isEmpty())
        throw EngineError(ErrorCode::General, QStringLiteral("Database %1 is not bound").arg(m_name));
    if (!m_alias.isEmpty() && m_resolver) {
        if (auto loc = m_resolver->resolve(m_alias); loc && loc->backend == Backend::Sqlite && !QFileInfo::exists(loc->path))
            throw EngineError(ErrorCode::General, QStringLiteral("Database %1 not found: %2").arg(m_alias, loc->path));
    } else if (m_location.backend == Backend::Sqlite && !QFileInfo::exists(m_location.path))
        throw EngineError(ErrorCode::General, QStringLiteral("Database not found: %1").arg(m_location.path));

    openConnection();
    try {
        m_dialect->configure(m_conn, false);
        checkPasswords();
        if (m_rights != Rights::Full)
            m_dialect->configure(m_conn, true);
        if (m_exclusive) {
            exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
            exec(QStringLiteral("PRAGMA busy_timeout=200"));
            try {
                exec(QStringLiteral("BEGIN EXCLUSIVE"));
                exec(QStringLiteral("COMMIT"));
            } catch (EngineError const&) {
                throw EngineError(ErrorCode::TableBusy,
                                  QStringLiteral("Database %1 is in use by another program").arg(m_location.path));
            }
        }
    } catch (...) {
        close();
        throw;
    }
    m_locks = std::make_unique<RecordLock>(*this);
}

void Database::checkPasswords()
{
    m_rights = Rights::None;
    if (!m_dialect->tableExists(*this, passwordsTable().name))
        throw EngineError(ErrorCode::InvalidPassword, QStringLiteral("Database %1 has no password table").arg(m_location.path));
    QSqlQuery q = exec(QStringLiteral("SELECT %1, %2 FROM %3")
                           .arg(quote(u"PwHash"), quote(u"Rights"), quote(passwordsTable().name)));
    while (q.next() && m_rights != Rights::Full) {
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
    if (m_location.backend == Backend::Sqlite) {
        if (QFileInfo::exists(m_location.path))
            throw EngineError(ErrorCode::General, QStringLiteral("Database already exists: %1").arg(m_location.path));
        QDir().mkpath(QFileInfo(m_location.path).absolutePath());
    }
    if (m_session.passwords().isEmpty())
        throw EngineError(ErrorCode::InvalidPassword, QStringLiteral("A new database needs an owner password"));
    openConnection();
    try {
        m_dialect->configure(m_conn, false);
        m_rights = Rights::Full;
        Transaction tx(*this);
        exec(m_dialect->createTableSql(passwordsTable()));
        exec(m_dialect->createTableSql(recordLocksTable()));
        for (auto const& sql : m_dialect->createIndexSql(recordLocksTable()))
            exec(sql);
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
            if (isOpen() && !isReadOnly())
                m_locks->unlockAll();
        } catch (...) {
        }
        m_locks.reset();
    }
    if (m_txDepth > 0 && isOpen())
        QSqlQuery(m_conn).exec(QStringLiteral("ROLLBACK"));
    m_txDepth = 0;
    m_txFailed = false;
    if (m_conn.isValid())
        m_conn.close();
    m_conn = QSqlDatabase();
    if (!m_connName.isEmpty()) {
        QSqlDatabase::removeDatabase(m_connName);
        m_connName.clear();
    }
    m_rights = Rights::None;
}

QSqlQuery Database::exec(QString const& sql, QVariantList const& params, Op op)
{
    if (!isOpen())
        throw EngineError(ErrorCode::General, QStringLiteral("Database %1 is not open").arg(m_name));
    QSqlQuery q(m_conn);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw m_dialect->mapError(q.lastError(), op);
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params[i]);
    if (!q.exec())
        throw m_dialect->mapError(q.lastError(), op);
    return q;
}

QVariant Database::scalar(QString const& sql, QVariantList const& params)
{
    QSqlQuery q = exec(sql, params, Op::Read);
    return q.next() ? q.value(0) : QVariant();
}

void Database::begin()
{
    if (m_txDepth == 0) {
        exec(m_dialect->beginSql());
        m_txFailed = false;
    }
    ++m_txDepth;
}

void Database::commit()
{
    if (m_txDepth == 0)
        throw EngineError(ErrorCode::General, QStringLiteral("No transaction to commit"));
    if (--m_txDepth > 0)
        return;
    if (m_txFailed) {
        exec(QStringLiteral("ROLLBACK"));
        m_txFailed = false;
        throw EngineError(ErrorCode::General, QStringLiteral("The transaction was rolled back"));
    }
    try {
        exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // A failed COMMIT (busy, full disk) leaves the engine inside the transaction.
        QSqlQuery(m_conn).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

void Database::rollback()
{
    if (m_txDepth == 0)
        return;
    if (--m_txDepth > 0) {
        m_txFailed = true;
        return;
    }
    m_txFailed = false;
    if (isOpen())
        exec(QStringLiteral("ROLLBACK"));
}

void Database::createTables(QList<TableDef> const& tables)
{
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
    tx.commit();
}

RecordLock& Database::locks()
{
    if (!m_locks)
        throw EngineError(ErrorCode::General, QStringLiteral("Database %1 is not open").arg(m_name));
    return *m_locks;
}

} // namespace orbalt::db
