#pragma once
// A write transaction for long bulk work (imports) that must not fail because another program
// writes to the same database meanwhile. Where the engine admits one writer at a time (SQLite)
// the write lock is taken before the work starts, waiting for the writer that holds it as long
// as the caller allows, and telling the caller once that it waits; the work then reads what the
// other writer committed. Elsewhere it is an ordinary transaction.

#include "Database.h"

#include <functional>

namespace orbalt::db {

class WriteTransaction {
public:
    WriteTransaction(Database& db, qint64 patienceMs, std::function<void()> const& waiting);
    ~WriteTransaction();
    void commit();
    WriteTransaction(WriteTransaction const&) = delete;
    WriteTransaction& operator=(WriteTransaction const&) = delete;

private:
    Database& m_db;
    bool m_done = false;
};

} // namespace orbalt::db
