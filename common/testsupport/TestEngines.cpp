/*
 * Supplies the engine list that parameterises tests, and gives each TestPlace its own storage: a
 * temporary folder, and for PostgreSQL a fresh database. That database is created through
 * short-lived admin connections and dropped again in the destructor. One process-wide counter
 * keeps both the admin connection names and the database names unique.
 */
#include "TestEngines.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace orbalt::test {

namespace {

// Shared by admin connection names and database names; fetchAndAddRelaxed hands each caller a
// distinct value, even across threads.
QAtomicInt placeCounter;

// Runs one statement on the server's maintenance database.
void adminExec(QString const& sql)
{
    auto dialect = db::makeDialect(db::Backend::Postgres);
    QString name = QStringLiteral("test-admin#%1").arg(placeCounter.fetchAndAddRelaxed(1));
    {
        QSqlDatabase conn = QSqlDatabase::addDatabase(dialect->driverName(), name);
        dialect->setConnectionParameters(conn, {db::Backend::Postgres, {}, qEnvironmentVariable("ORBALT_TEST_PG"), {}});
        if (!conn.open())
            throw std::runtime_error("test server unreachable: " + conn.lastError().text().toStdString());
        QSqlQuery q(conn);
        if (!q.exec(sql))
            throw std::runtime_error("test server refused " + sql.toStdString() + ": " + q.lastError().text().toStdString());
        conn.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

::testing::internal::ParamGenerator<QString> engines()
{
    std::vector<QString> list{QStringLiteral("sqlite")};
    if (!qEnvironmentVariable("ORBALT_TEST_PG").isEmpty())
        list.push_back(QStringLiteral("postgresql"));
    return ::testing::ValuesIn(list);
}

std::string engineName(::testing::TestParamInfo<QString> const& info)
{
    return info.param.toStdString();
}

db::Backend backendOf(QString const& engine)
{
    // Only the exact text "postgresql" selects PostgreSQL; any other name, including an empty one,
    // means SQLite.
    return engine == u"postgresql" ? db::Backend::Postgres : db::Backend::Sqlite;
}

void TestPlace::useForPrograms() const
{
    qputenv("ORBALT_CONFIG_DIR", dirPath(QStringLiteral("config")).toLocal8Bit());
    for (const char* name : {"ORBALT_DATA_ROOT", "ORBALT_PASSWORD", "ORBALT_SUPERVISOR_PASSWORD"})
        qunsetenv(name);
    if (backendOf(m_engine) == db::Backend::Postgres) {
        qputenv("ORBALT_BACKEND", "postgresql");
        qputenv("ORBALT_PG", m_connInfo.toLocal8Bit());
    } else {
        qunsetenv("ORBALT_BACKEND");
        qunsetenv("ORBALT_PG");
    }
}

TestPlace::TestPlace(QString engine) : m_engine(std::move(engine))
{
    // A SQLite place needs nothing beyond its temporary folder, so m_database and m_connInfo stay
    // empty.
    if (backendOf(m_engine) != db::Backend::Postgres)
        return;
    // For example, process 4242 with counter value 3 gets "orbalt_t4242_3"; the pid keeps test
    // processes sharing one server apart.
    m_database = QStringLiteral("orbalt_t%1_%2").arg(QCoreApplication::applicationPid()).arg(placeCounter.fetchAndAddRelaxed(1));
    adminExec(QStringLiteral("CREATE DATABASE %1").arg(m_database));
    // Appending dbname sends this place's connections to its own database.
    m_connInfo = qEnvironmentVariable("ORBALT_TEST_PG") + QStringLiteral(" dbname=") + m_database;
}

TestPlace::~TestPlace()
{
    if (m_database.isEmpty())
        return;
    try {
        // FORCE drops the database even while connections are still open on it. A failure becomes
        // a test failure, because a destructor must not throw.
        adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database));
    } catch (std::exception const& e) {
        ADD_FAILURE() << e.what();
    }
}

db::DbLocation TestPlace::location(QString const& name) const
{
    if (m_connInfo.isEmpty())
        return {db::Backend::Sqlite, m_dir.filePath(name + QStringLiteral(".db")), {}, {}};
    // Schema names are lower-cased, so "KoMaster" maps to schema "komaster".
    return {db::Backend::Postgres, {}, m_connInfo, name.toLower()};
}

} // namespace orbalt::test
