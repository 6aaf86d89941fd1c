#include "WriteTransaction.h"

namespace orbalt::db {

namespace {

// SQLite makes a statement that meets another writer's lock wait this long, then fail as busy.
class BusyWait {
public:
    explicit BusyWait(Database& db) : m_db(db), m_usual(db.scalar(QStringLiteral("PRAGMA busy_timeout")).toLongLong()) {}
    ~BusyWait()
    {
        try {
            set(m_usual);
        } catch (...) {
        }
    }
    void set(qint64 ms) { m_db.exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(ms)); }

private:
    Database& m_db;
    qint64 m_usual;
};

} // namespace

WriteTransaction::WriteTransaction(Database& db, qint64 patienceMs, std::function<void()> const& waiting) : m_db(db)
{
    if (db.inTransaction() || db.dialect().backend() != Backend::Sqlite) {
        db.begin();
        return;
    }
    BusyWait wait(db);
    wait.set(100);
    try {
        db.begin();   // BEGIN IMMEDIATE: the write lock, now
        return;
    } catch (EngineError const& e) {
        if (e.code() != ErrorCode::TableBusy)
            throw;
    }
    if (waiting)
        waiting();
    wait.set(patienceMs);
    db.begin();
}

WriteTransaction::~WriteTransaction()
{
    if (!m_done) {
        try {
            m_db.rollback();
        } catch (...) {
        }
    }
}

void WriteTransaction::commit()
{
    m_db.commit();
    m_done = true;
}

} // namespace orbalt::db
