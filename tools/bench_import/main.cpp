// bench_import: `orbalt voucher import --post` of a generated file, as one voucher of N lines
// and as N/2 vouchers of two lines, each into a fresh year; prints every run, the median and
// the load average, and checks what was written (lines, vouchers, GL_Count 1..N, totals).
//
//   bench_import [--lines N] [--runs R] [--shape one|pairs|both] [--engine sqlite|postgresql]
//
// PostgreSQL runs make a database per run on the server of ORBALT_TEST_PG (a libpq connection
// string) and drop it afterwards, and count the statements the import sent there with
// pg_stat_statements when the server loads it (shared_preload_libraries) and the database of
// ORBALT_TEST_PG has the extension. Pointed through tools/latency_proxy, they show the import
// on an office network.

#include "BenchKit.h"

#include "db/Database.h"
#include "db/Dialect.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <stdexcept>

using namespace orbalt;
using namespace orbalt::bench;

namespace {

const int Branches = 40;

// Lines alternate a debit and a credit of the same amount on two of the Branch accounts, so a
// voucher of any even number of lines balances. Returns the file and the total debit in units
// of 0.0001.
std::pair<QByteArray, qint64> voucherFile(int lines, bool pairs)
{
    QByteArray out = "Gl_No,Gl_Date,Gl_CostNo,Gl_Rem,GlTr_AccNo,GlTr_D,GlTr_C,GlTr_Rem\n";
    out.reserve(lines * 64);
    qint64 total = 0;
    for (int i = 0; i < lines; i += 2) {
        int const no = pairs ? i / 2 + 1 : 1;
        QByteArray const date = QDate(2004, 1, 1).addDays(pairs ? (i / 2) % 366 : 0).toString(Qt::ISODate).toLatin1();
        QByteArray const head = QByteArray::number(no) + ',' + date + ",,Voucher " + QByteArray::number(no) + ',';
        qint64 const cents = 100 + (i * 7919) % 9999900;
        QByteArray const amount = QByteArray::number(cents / 100) + '.' + QByteArray::number(cents % 100).rightJustified(2, '0');
        out += head + QByteArray::number(100 + (i / 2) % Branches) + ',' + amount + ",,Line " + QByteArray::number(i + 1) + '\n';
        out += head + QByteArray::number(100 + (i / 2 + 1) % Branches) + ",," + amount + ",Line " + QByteArray::number(i + 2) + '\n';
        total += cents * 100;
    }
    return {out, total};
}

// A fresh database on the server for one run.
class PgDatabase {
public:
    explicit PgDatabase(int run) : m_name(QStringLiteral("bench_import_%1_%2").arg(QCoreApplication::applicationPid()).arg(run))
    {
        admin(QStringLiteral("CREATE DATABASE %1").arg(m_name));
    }
    ~PgDatabase()
    {
        try {
            admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
        } catch (std::exception const& e) {
            std::fprintf(stderr, "bench_import: %s\n", e.what());
        }
    }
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

struct Timing {
    double wall = 0, cpu = 0;
    qint64 statements = -1;   // sent to the server by the import; -1: not counted
};

// One import into a fresh year, timed, after checking what it wrote.
Timing importOnce(QString const& engine, int run, int lines, bool pairs)
{
    QTemporaryDir tmp;
    std::optional<PgDatabase> pg;
    if (engine == u"postgresql") {
        pg.emplace(run);
        qputenv("ORBALT_BACKEND", "postgresql");
        qputenv("ORBALT_PG", pg->connInfo().toLocal8Bit());
    } else {
        qunsetenv("ORBALT_BACKEND");
        qunsetenv("ORBALT_PG");
    }
    qputenv("ORBALT_CONFIG_DIR", tmp.filePath(QStringLiteral("config")).toLocal8Bit());
    Cli cli = newBooks(tmp.filePath(QStringLiteral("Data")));

    auto write = [&](QString const& name, QByteArray const& text) {
        QFile f(tmp.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            throw std::runtime_error("cannot write " + f.fileName().toStdString());
        return f.fileName();
    };
    QByteArray chart = "Acc_No,Acc_AName,Acc_Kind,Acc_Up_No\n1,Assets,Master,\n";
    for (int b = 0; b < Branches; ++b)
        chart += QByteArray::number(100 + b) + ",Account " + QByteArray::number(100 + b) + ",Branch,1\n";
    cli.require(QStringLiteral("account import --company 1 --year 2004 ") + write(QStringLiteral("chart.csv"), chart));
    auto const [file, total] = voucherFile(lines, pairs);
    QString const path = write(QStringLiteral("vouchers.csv"), file);

    if (pg)
        pg->statementsSinceLast();
    QElapsedTimer t;
    double const cpu = processCpu();
    t.start();
    cli.require(QStringLiteral("voucher import --company 1 --year 2004 --post ") + path);
    Timing const timing{t.nsecsElapsed() / 1e9, processCpu() - cpu, pg ? pg->statementsSinceLast() : -1};

    db::Session session;
    session.addPassword(QStringLiteral("7593"));
    store::Store st(store::Settings(cli.root), session);
    auto db = st.openYear(1, QStringLiteral("2004"));
    QSqlQuery q = db->exec(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT GL_Count), MIN(GL_Count), MAX(GL_Count), SUM(GlTr_D), SUM(GlTr_C) "
                                          "FROM GlTrData"));
    q.next();
    qint64 const vouchers = db->scalar(QStringLiteral("SELECT COUNT(*) FROM GlData WHERE Gl_Post = ?"),
                                       {db->dialect().toDb(db::FieldType::Logical, true)}).toLongLong();
    bool const ok = q.value(0).toLongLong() == lines && q.value(1).toLongLong() == lines && q.value(2).toLongLong() == 1
                    && q.value(3).toLongLong() == lines && q.value(4).toLongLong() == total && q.value(5).toLongLong() == total
                    && vouchers == (pairs ? lines / 2 : 1);
    if (!ok)
        throw std::runtime_error(QStringLiteral("wrong result: %1 lines, %2 distinct GL_Count %3..%4, debit %5, credit %6, %7 posted vouchers")
                                     .arg(q.value(0).toLongLong()).arg(q.value(1).toLongLong()).arg(q.value(2).toLongLong())
                                     .arg(q.value(3).toLongLong()).arg(q.value(4).toLongLong()).arg(q.value(5).toLongLong()).arg(vouchers)
                                     .toStdString());
    return timing;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList const args = app.arguments();
    auto option = [&](QString const& name, QString const& fallback) {
        int i = args.indexOf(name);
        return i > 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    };
    int const lines = option(QStringLiteral("--lines"), QStringLiteral("200000")).toInt();
    int const runs = option(QStringLiteral("--runs"), QStringLiteral("3")).toInt();
    QString const shape = option(QStringLiteral("--shape"), QStringLiteral("both"));
    QString const engine = option(QStringLiteral("--engine"), QStringLiteral("sqlite"));
    if (lines < 2 || lines % 2 || runs < 1 || !QStringList{QStringLiteral("one"), QStringLiteral("pairs"), QStringLiteral("both")}.contains(shape)
        || !QStringList{QStringLiteral("sqlite"), QStringLiteral("postgresql")}.contains(engine)) {
        std::fprintf(stderr, "bench_import: --lines takes an even number from 2, --runs a number from 1, --shape one|pairs|both, "
                             "--engine sqlite|postgresql\n");
        return 2;
    }
    if (engine == u"postgresql" && qEnvironmentVariableIsEmpty("ORBALT_TEST_PG")) {
        std::fprintf(stderr, "bench_import: set ORBALT_TEST_PG to the server's connection string\n");
        return 2;
    }
    try {
        for (bool const pairs : {false, true}) {
            if (shape != u"both" && (shape == u"pairs") != pairs)
                continue;
            std::vector<double> wall, cpu;
            QString const before = loadAverage();
            char const* const what = pairs ? "2-line vouchers" : "one voucher";
            for (int r = 0; r < runs; ++r) {
                Timing const t = importOnce(engine, r, lines, pairs);
                wall.push_back(t.wall);
                cpu.push_back(t.cpu);
                say("  %s, %d lines in %s: run %d %.2f s (CPU %.2f s)%s\n", qPrintable(engine), lines, what, r + 1, t.wall, t.cpu,
                    t.statements < 0 ? "" : qPrintable(QStringLiteral("; %1 statements at the server, %2 per line")
                                                           .arg(t.statements).arg(double(t.statements) / lines, 0, 'f', 4)));
            }
            std::sort(wall.begin(), wall.end());
            std::sort(cpu.begin(), cpu.end());
            double const median = wall[wall.size() / 2];
            say("%s, %d lines in %s: median %.2f s (%.0f lines/s), best %.2f s, median CPU %.2f s; "
                "load average before %s, after %s; result checked\n",
                qPrintable(engine), lines, what, median, lines / median, wall.front(), cpu[cpu.size() / 2], qPrintable(before),
                qPrintable(loadAverage()));
        }
        return 0;
    } catch (std::exception const& e) {
        std::fprintf(stderr, "bench_import: %s\n", e.what());
        return 1;
    }
}
