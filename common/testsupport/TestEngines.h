#pragma once
// The engines a test run offers, and a fresh place for databases on each: a temporary folder
// for SQLite; a new database on the test server for PostgreSQL (ORBALT_TEST_PG, a libpq
// connection string the test command exports after starting its private cluster).

#include "QtPrinters.h"

#include "db/Database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orbalt::test {

// "sqlite" always; "postgresql" when the run provides a server.
::testing::internal::ParamGenerator<QString> engines();
std::string engineName(::testing::TestParamInfo<QString> const& info);
db::Backend backendOf(QString const& engine);

// Arguments of the lock_holder test program: it opens the database at `location` with the
// password, locks one row and holds it until its input closes.
inline QStringList lockHolderArgs(db::DbLocation const& location, QString const& password, QString const& table,
                                  QString const& key)
{
    bool pg = location.backend == db::Backend::Postgres;
    return {pg ? QStringLiteral("postgresql") : QStringLiteral("sqlite"), pg ? location.connInfo : location.path,
            location.schema, password, table, key};
}

class TestPlace {
public:
    explicit TestPlace(QString engine);
    ~TestPlace();
    TestPlace(TestPlace const&) = delete;
    TestPlace& operator=(TestPlace const&) = delete;

    QString engine() const { return m_engine; }
    // Where a database called `name` goes: dir/name.db, or schema `name`.
    db::DbLocation location(QString const& name) const;
    // The PostgreSQL connection string of this place's own database; empty for SQLite.
    QString connInfo() const { return m_connInfo; }
    QString dirPath(QString const& name) const { return m_dir.filePath(name); }
    // Points the programs' settings at this place: its own config folder, this engine as the
    // backend, no data root, password or supervisor password from the environment.
    void useForPrograms() const;

private:
    QString m_engine;
    QTemporaryDir m_dir;
    QString m_database;   // PostgreSQL database made for this place
    QString m_connInfo;
};

} // namespace orbalt::test
