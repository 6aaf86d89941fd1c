#pragma once
// Row locks between sessions, processes and workstations. A row put into Edit is locked for
// its connection; a second connection that edits it gets EngineError(10241). A lock whose
// owner died is released: same host by a process check, another host by an expired heartbeat.

#include "LockOwner.h"

#include <QString>
#include <QHash>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <memory>

namespace orbalt::db {

class Database;

class RecordLock {
public:
    explicit RecordLock(Database& db);
    ~RecordLock();

    // Throws EngineError(RecordLocked) when another live owner holds it. Locks of one
    // connection are counted: each lock() needs its unlock(). On SQLite the lock row is
    // written through the data connection, so a lock taken inside a transaction that rolls
    // back is lost: start edits outside multi-step writes.
    void lock(QString const& table, QVariantList const& key);
    void unlock(QString const& table, QVariantList const& key);
    void unlockAll();
    // After a reconnect: takes again the locks the dropped connection held (the server freed
    // them with it); one another owner took meanwhile is no longer held.
    void reacquire();
    bool isLockedByMe(QString const& table, QVariantList const& key) const;
    // Whether another live owner (process or workstation) holds a lock on any row of the table:
    // its program is editing there, so the table is not to be rebuilt under it.
    bool othersHold(QString const& table);

    // Refreshes this owner's heartbeat; called by a timer while an event loop runs.
    void heartbeat();

    static int heartbeatSeconds() { return kLockHeartbeatSeconds; }
    static int expirySeconds() { return kLockExpirySeconds; }
    static QString keyText(QVariantList const& key);

private:
    QString advisorySpace(QString const& table) const;
    bool ownerIsDead(QString const& host, qint64 pid, qint64 pstart, qint64 heartbeat) const;

    Database& m_db;
    QHash<QString, int> m_held;   // "table\x1ekey" -> times locked by this connection
    std::unique_ptr<QTimer> m_timer;
};

// This machine's name as lock owners and the language table know it (`ComputerName` overrides).
QString computerName();
void setComputerName(QString const& name);

} // namespace orbalt::db
