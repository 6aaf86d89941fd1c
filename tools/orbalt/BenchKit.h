#pragma once
// What the command-line benchmarks share: output that shows as it comes, the process's CPU
// time, the machine's load, and the real command line run in-process.

#include "Admin.h"

#include "db/Database.h"
#include "db/Dialect.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <utility>

namespace orbalt::bench {

inline void say(char const* format, auto... args)
{
    std::printf(format, args...);
    std::fflush(stdout);
}

inline double processCpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

inline QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2) : QStringLiteral("?");
}

// `orbalt --data-root root …` in this process; its last error line is kept.
struct Cli {
    QString root;
    QString error;
    int operator()(QString const& line)
    {
        admin::Io io{[](QString const&) {}, [this](QString const& l) { error = l; }, [](QString const&) { return QString(); },
                     [] { return QString(); }};
        error.clear();
        return admin::run(QStringList{QStringLiteral("--data-root"), root} + line.split(u' ', Qt::SkipEmptyParts), io);
    }
    void require(QString const& line)
    {
        if ((*this)(line) != 0)
            throw std::runtime_error(QStringLiteral("%1: %2").arg(line.left(120), error).toStdString());
    }
};

// A new data root at `root` with company 1 and its year 2004, made through the command line with
// the first password, which stays in ORBALT_PASSWORD for the commands that follow.
inline Cli newBooks(QString const& root)
{
    qunsetenv("ORBALT_DATA_ROOT");
    qunsetenv("ORBALT_PASSWORD");
    Cli cli{root, {}};
    cli.require(QStringLiteral("init"));
    qputenv("ORBALT_PASSWORD", "7593");
    cli.require(QStringLiteral("company add --no 1 --name Bench"));
    cli.require(QStringLiteral("year add --company 1 --year 2004"));
    return cli;
}

// A fresh database on the server of ORBALT_TEST_PG (a libpq connection string) for one run,
// dropped afterwards.
class ScratchPgDatabase {
public:
    explicit ScratchPgDatabase(QString name) : m_name(std::move(name)) { admin(QStringLiteral("CREATE DATABASE %1").arg(m_name)); }
    ~ScratchPgDatabase()
    {
        try {
            admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
        } catch (std::exception const& e) {
            std::fprintf(stderr, "%s\n", e.what());
        }
    }
    ScratchPgDatabase(ScratchPgDatabase const&) = delete;
    ScratchPgDatabase& operator=(ScratchPgDatabase const&) = delete;
    QString connInfo() const { return qEnvironmentVariable("ORBALT_TEST_PG") + QStringLiteral(" dbname=") + m_name; }

    // Statements the server ran in this database since the last call, from pg_stat_statements
    // (the server's shared_preload_libraries must hold it); -1 when it is not there.
    qint64 statementsSinceLast()
    {
        qint64 const total = admin(QStringLiteral("SELECT COALESCE(SUM(calls), 0) FROM pg_stat_statements "
                                                  "WHERE dbid = (SELECT oid FROM pg_database WHERE datname = '%1')").arg(m_name),
                                   true).toLongLong();
        if (total < 0)
            return -1;
        return total - std::exchange(m_statements, total);
    }

private:
    // The value of the first column of the first row; with `optional`, -1 when the statement fails.
    static QVariant admin(QString const& sql, bool optional = false)
    {
        auto dialect = db::makeDialect(db::Backend::Postgres);
        QVariant value;
        {
            QSqlDatabase conn = QSqlDatabase::addDatabase(dialect->driverName(), QStringLiteral("bench-admin"));
            dialect->setConnectionParameters(conn, {db::Backend::Postgres, {}, qEnvironmentVariable("ORBALT_TEST_PG"), {}});
            if (!conn.open())
                throw std::runtime_error("server unreachable: " + conn.lastError().text().toStdString());
            QSqlQuery q(conn);
            if (!q.exec(sql)) {
                if (!optional)
                    throw std::runtime_error(sql.toStdString() + ": " + q.lastError().text().toStdString());
                value = -1;
            } else if (q.next()) {
                value = q.value(0);
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench-admin"));
        return value;
    }
    QString m_name;
    qint64 m_statements = 0;
};

} // namespace orbalt::bench
