/*
 * Locks rows across connections and keeps a count in m_held for each table-and-key tag, so nested
 * lock() calls need as many unlock() calls. On PostgreSQL each lock is a session advisory lock on
 * two hashtext keys: the schema-qualified table space and the key text. On the other backend each
 * lock is a row in the record-locks table carrying owner, host, pid, process start and heartbeat,
 * and a timer refreshes the heartbeat. A row held by another owner is taken over only when
 * lockOwnerIsDead judges that owner gone.
 */
#include "RecordLock.h"

#include "Database.h"
#include "LockOwner.h"
#include "Money.h"
#include "SystemTables.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlQuery>
#include <QSysInfo>
#include <unistd.h>

namespace orbalt::db {

namespace {

// An empty override means the machine's host name is used.
QString& computerNameOverride()
{
    static QString name;
    return name;
}

// This process's start, read once: every lock row carries it.
qint64 ownStart()
{
    // The process start, stored with the pid, lets a later process that reuses the same pid be
    // told apart.
    static qint64 const start = processStart(getpid());
    return start;
}

qint64 nowSeconds() { return QDateTime::currentSecsSinceEpoch(); }

} // namespace

QString RecordLock::advisorySpace(QString const& table) const
{
    // The schema is part of the space, so tables with the same name in two schemas lock
    // separately; names are lowered so letter case does not split one table into two.
    return QStringLiteral("orbalt:row:") + m_db.location().schema.toLower() + u'.' + table.toLower();
}

QString computerName()
{
    QString const& o = computerNameOverride();
    return o.isEmpty() ? QSysInfo::machineHostName() : o;
}

void setComputerName(QString const& name)
{
    computerNameOverride() = name;
}

RecordLock::RecordLock(Database& db) : m_db(db)
{
    // A timer needs an application object, so without one no heartbeat runs and lock rows keep the
    // time they were inserted.
    if (QCoreApplication::instance()) {
        m_timer = std::make_unique<QTimer>();
        m_timer->setInterval(heartbeatSeconds() * 1000);
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] {
            // Errors from the heartbeat are swallowed so they never escape into the event loop.
            try {
                heartbeat();
            } catch (...) {
            }
        });
        m_timer->start();
    }
}

RecordLock::~RecordLock() = default;

// Turns a key into text: dates as ISO text, Money as its raw integer, anything else by toString.
// Parts are joined with 0x1f, which stays apart from the 0x1e that separates table and key in
// tags. For example, {"A", 7} becomes "A", 0x1f, "7".
QString RecordLock::keyText(QVariantList const& key)
{
    QStringList parts;
    for (auto const& v : key)
        parts << (v.metaType().id() == QMetaType::QDate        ? v.toDate().toString(Qt::ISODate)
                  : v.metaType() == QMetaType::fromType<Money>() ? QString::number(v.value<Money>().raw())
                                                                 : v.toString());
    return parts.join(QChar(0x1f));
}

void RecordLock::lock(QString const& table, QVariantList const& key)
{
    QString k = keyText(key);
    QString tag = table.toLower() + QChar(0x1e) + k;
    // A lock this connection already holds only has its count raised; the database is not asked.
    if (auto it = m_held.find(tag); it != m_held.end()) {
        ++*it;
        return;
    }
    if (m_db.dialect().backend() == Backend::Postgres) {
        // Session advisory locks: the server frees them when a connection drops.
        if (!m_db.scalar(QStringLiteral("SELECT pg_try_advisory_lock(hashtext(?), hashtext(?))"),
                         {advisorySpace(table), k}).toBool())
            throw EngineError(ErrorCode::RecordLocked, QStringLiteral("Record locked by another user."));
        m_held.insert(tag, 1);
        return;
    }
    QString const lockTable = m_db.quote(recordLocksTable().name);
    auto tryInsert = [&] {
        m_db.reuse(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?, ?, ?)").arg(lockTable),
                   {table.toLower(), k, m_db.ownerId(), computerName(), qint64(getpid()), ownStart(), nowSeconds()},
                   Op::Insert);
    };
    // Two rounds: insert the lock row, and on a key clash read who holds it. A row that has gone
    // is retried, a row of this owner is adopted, and a dead owner's row is deleted and retried. A
    // live owner, or two failed rounds, ends in RecordLocked.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            tryInsert();
            m_held.insert(tag, 1);
            return;
        } catch (EngineError const& e) {
            // Only a key clash means the row is held; any other error propagates.
            if (e.code() != ErrorCode::KeyViolation)
                throw;
        }
        QSqlQuery q = m_db.exec(
            QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %7 = ? AND %8 = ?")
                .arg(m_db.quote(u"Owner"), m_db.quote(u"Host"), m_db.quote(u"Pid"), m_db.quote(u"PStart"),
                     m_db.quote(u"Heartbeat"), lockTable, m_db.quote(u"TableName"), m_db.quote(u"RecKey")),
            {table.toLower(), k}, Op::Read);
        if (!nextRow(q))
            continue;   // released meanwhile
        QString owner = q.value(0).toString();
        // A row already under this owner's id counts as held, starting again at a count of 1.
        if (owner == m_db.ownerId()) {
            m_held.insert(tag, 1);
            return;
        }
        if (!ownerIsDead(q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toLongLong(),
                         q.value(4).toLongLong()))
            break;
        // The owner is part of the condition, so a row another owner took in the meantime is left
        // alone.
        m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ? AND %4 = ?")
                      .arg(lockTable, m_db.quote(u"TableName"), m_db.quote(u"RecKey"), m_db.quote(u"Owner")),
                  {table.toLower(), k, owner}, Op::Delete);
    }
    throw EngineError(ErrorCode::RecordLocked, QStringLiteral("Record locked by another user."));
}

void RecordLock::unlock(QString const& table, QVariantList const& key)
{
    QString k = keyText(key);
    QString tag = table.toLower() + QChar(0x1e) + k;
    auto it = m_held.find(tag);
    // Unlocking a row that is not held does nothing.
    if (it == m_held.end())
        return;
    // Only the last of the matching unlocks releases the row.
    if (--*it > 0)
        return;
    m_held.erase(it);
    if (m_db.dialect().backend() == Backend::Postgres) {
        m_db.scalar(QStringLiteral("SELECT pg_advisory_unlock(hashtext(?), hashtext(?))"), {advisorySpace(table), k});
        return;
    }
    m_db.reuse(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ? AND %4 = ?")
                   .arg(m_db.quote(recordLocksTable().name), m_db.quote(u"TableName"), m_db.quote(u"RecKey"),
                        m_db.quote(u"Owner")),
               {table.toLower(), k, m_db.ownerId()}, Op::Delete);
}

void RecordLock::unlockAll()
{
    if (m_db.dialect().backend() == Backend::Postgres) {
        // Each tag splits on 0x1e back into table and key text, which give the same two hashtext
        // keys that were locked.
        for (auto it = m_held.cbegin(); it != m_held.cend(); ++it) {
            auto parts = it.key().split(QChar(0x1e));
            m_db.scalar(QStringLiteral("SELECT pg_advisory_unlock(hashtext(?), hashtext(?))"),
                        {advisorySpace(parts.value(0)), parts.value(1)});
        }
        m_held.clear();
        return;
    }
    m_held.clear();
    // Deletes every lock row under this owner id, not only those listed in m_held.
    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_db.quote(recordLocksTable().name), m_db.quote(u"Owner")),
              {m_db.ownerId()}, Op::Delete);
}

void RecordLock::reacquire()
{
    // SQLite's lock rows live in the database and outlast any connection.
    if (m_db.dialect().backend() != Backend::Postgres)
        return;
    // Each held tag is locked again once, whatever its count; a tag whose lock another owner now
    // holds is dropped from m_held.
    for (auto it = m_held.begin(); it != m_held.end();) {
        auto parts = it.key().split(QChar(0x1e));
        if (m_db.scalar(QStringLiteral("SELECT pg_try_advisory_lock(hashtext(?), hashtext(?))"),
                        {advisorySpace(parts.value(0)), parts.value(1)}).toBool())
            ++it;
        else
            it = m_held.erase(it);
    }
}

bool RecordLock::isLockedByMe(QString const& table, QVariantList const& key) const
{
    return m_held.contains(table.toLower() + QChar(0x1e) + keyText(key));
}

bool RecordLock::othersHold(QString const& table)
{
    // Counts granted two-key advisory locks (objsubid 2) of other backends in this database whose
    // first key is this table's space.
    if (m_db.dialect().backend() == Backend::Postgres)
        return m_db.scalar(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND objsubid = 2 "
                                          "AND granted AND pid <> pg_backend_pid() AND classid = hashtext(?)::oid AND "
                                          "database = (SELECT oid FROM pg_database WHERE datname = current_database())"),
                           {advisorySpace(table)})
                   .toInt() > 0;
    // Looks at rows of other owners only; rows of dead owners are skipped, and the first live one
    // answers true.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %7 = ? AND %1 <> ?")
                                .arg(m_db.quote(u"Owner"), m_db.quote(u"Host"), m_db.quote(u"Pid"), m_db.quote(u"PStart"),
                                     m_db.quote(u"Heartbeat"), m_db.quote(recordLocksTable().name), m_db.quote(u"TableName")),
                            {table.toLower(), m_db.ownerId()}, Op::Read);
    while (nextRow(q))
        if (!ownerIsDead(q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toLongLong(), q.value(4).toLongLong()))
            return true;
    return false;
}

void RecordLock::heartbeat()
{
    // Only lock rows carry a heartbeat, so it is written only when locks are held in a database
    // that is open and writable.
    if (m_held.isEmpty() || !m_db.isOpen() || m_db.isReadOnly() || m_db.dialect().backend() == Backend::Postgres)
        return;
    // One update refreshes every row of this owner.
    m_db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                  .arg(m_db.quote(recordLocksTable().name), m_db.quote(u"Heartbeat"), m_db.quote(u"Owner")),
              {nowSeconds(), m_db.ownerId()}, Op::Update);
}

bool RecordLock::ownerIsDead(QString const& host, qint64 pid, qint64 pstart, qint64 heartbeat) const
{
    // Passes the stored owner, this machine's name and the current time, so the check can test a
    // process on this host or compare the heartbeat's age.
    return lockOwnerIsDead({host.toStdString(), pid, pstart, heartbeat}, computerName().toStdString(), nowSeconds());
}

} // namespace orbalt::db
