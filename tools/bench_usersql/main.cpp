// bench_usersql: peak resident memory and time of `orbalt report custom NAME` writing a report
// of N generated rows (a recursive CTE on SQLite, generate_series on PostgreSQL), for each
// orbalt program given, side by side in one run: typically the build of an earlier commit and
// this one. Each program runs as its own process; its peak comes from the kernel (wait4).
//
//   bench_usersql [--rows N] [--format csv|xlsx|pdf] [--engine sqlite|postgresql|both]
//                 [--limit-gb G] [PROGRAM ...]
//
// Without PROGRAM the orbalt built beside it runs. A program that passes G GB of address space
// (default 12) fails there and is reported as such. PostgreSQL runs make a database on the
// server of ORBALT_TEST_PG (a libpq connection string) and drop it afterwards.

#include "BenchKit.h"

#include "db/Dialect.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orbalt;
using namespace orbalt::bench;

namespace {

struct Outcome {
    int status = -1;          // exit code, or -signal
    double wall = 0;
    long peakMb = 0;
    qint64 lines = -1;        // CSV lines written (header included); -1 when there is no file
    QString error;            // the program's last line on stderr
};

qint64 countLines(QString const& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    qint64 n = 0;
    QByteArray chunk;
    while (!(chunk = f.read(1 << 20)).isEmpty())
        n += chunk.count('\n');
    return n;
}

// The program as a child process under the address-space limit; its peak from wait4.
Outcome runProgram(QString const& program, QStringList const& args, long limitGb, QString const& errFile)
{
    QList<QByteArray> store{QFile::encodeName(program)};
    for (QString const& a : args)
        store << a.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& a : store)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    QByteArray const errPath = QFile::encodeName(errFile);
    QElapsedTimer t;
    t.start();
    pid_t const pid = fork();
    if (pid == 0) {
        rlimit r{rlim_t(limitGb) << 30, rlim_t(limitGb) << 30};
        setrlimit(RLIMIT_AS, &r);
        if (FILE* e = std::freopen(errPath.constData(), "w", stderr); !e)
            _exit(127);
        if (!std::freopen("/dev/null", "w", stdout))
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Outcome o;
    o.wall = t.nsecsElapsed() / 1e9;
    o.peakMb = usage.ru_maxrss / 1024;
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    QFile e(errFile);
    if (e.open(QIODevice::ReadOnly))
        o.error = QString::fromUtf8(e.readAll()).trimmed().section(u'\n', -1).left(100);
    return o;
}

void benchEngine(QString const& engine, qint64 rows, QString const& format, long limitGb, QStringList const& programs)
{
    QTemporaryDir tmp;
    std::optional<ScratchPgDatabase> pg;
    if (engine == u"postgresql") {
        pg.emplace(QStringLiteral("bench_usersql_%1").arg(QCoreApplication::applicationPid()));
        qputenv("ORBALT_BACKEND", "postgresql");
        qputenv("ORBALT_PG", pg->connInfo().toLocal8Bit());
    } else {
        qunsetenv("ORBALT_BACKEND");
        qunsetenv("ORBALT_PG");
    }
    QString const config = tmp.filePath(QStringLiteral("config"));
    qputenv("ORBALT_CONFIG_DIR", config.toLocal8Bit());
    Cli cli = newBooks(tmp.filePath(QStringLiteral("Data")));
    if (pg) {
        // The administrator's step for users' SQL, on this database of the server.
        QString stepError;
        admin::Io io{[](QString const&) {}, [&](QString const& l) { stepError = l; }, [](QString const&) { return QString(); },
                     [] { return QString(); }};
        if (admin::run({QStringLiteral("server"), QStringLiteral("report-role"), QStringLiteral("--admin"), pg->connInfo()}, io) != 0)
            throw std::runtime_error("server report-role: " + stepError.toStdString());
    }
    {
        // The engine's time on 30 million rows may pass the default minute.
        QFile ini(config + QStringLiteral("/orbalt.ini"));
        if (!ini.open(QIODevice::Append) || ini.write("BuilderTimeLimitSeconds=3600\n") < 0)
            throw std::runtime_error("cannot write the settings");
    }
    QString const sql = engine == u"postgresql"
                            ? QStringLiteral("SELECT i AS n, 'row ' || i AS label, i * 0.25 AS amount FROM generate_series(1, %1) AS g(i)")
                                  .arg(rows)
                            : QStringLiteral("WITH RECURSIVE g(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM g WHERE i < %1) "
                                             "SELECT i AS n, 'row ' || i AS label, i * 0.25 AS amount FROM g").arg(rows);
    QFile f(tmp.filePath(QStringLiteral("rows.sql")));
    if (!f.open(QIODevice::WriteOnly) || f.write(sql.toUtf8()) < 0)
        throw std::runtime_error("cannot write the report's SQL");
    f.close();
    cli.require(QStringLiteral("report custom --company 1 --year 2004 --save Rows ") + f.fileName());

    for (QString const& program : programs) {
        QString const out = tmp.filePath(QStringLiteral("rows.") + format);
        QFile::remove(out);
        Outcome o = runProgram(program,
                               {QStringLiteral("--data-root"), cli.root, QStringLiteral("report"), QStringLiteral("custom"), QStringLiteral("--company"),
                                QStringLiteral("1"), QStringLiteral("--year"), QStringLiteral("2004"), QStringLiteral("Rows"), QStringLiteral("--format"),
                                format, QStringLiteral("--out"), out},
                               limitGb, tmp.filePath(QStringLiteral("err.txt")));
        if (format == u"csv")
            o.lines = countLines(out);
        say("%-10s %-40s %6s %12lld %9.1f %9ld %12lld  %s\n", qPrintable(engine), qPrintable(program.right(40)), qPrintable(QString::number(o.status)),
            rows, o.wall, o.peakMb, o.lines, qPrintable(o.error));
        QFile::remove(out);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qint64 rows = 30'000'000;
    QString format = QStringLiteral("csv"), engine = QStringLiteral("both");
    long limitGb = 12;
    QStringList programs;
    QStringList const args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        QString const a = args[i];
        if (a == u"--rows" && i + 1 < args.size())
            rows = args[++i].toLongLong();
        else if (a == u"--format" && i + 1 < args.size())
            format = args[++i];
        else if (a == u"--engine" && i + 1 < args.size())
            engine = args[++i];
        else if (a == u"--limit-gb" && i + 1 < args.size())
            limitGb = args[++i].toLong();
        else if (!a.startsWith(u'-'))
            programs << a;
        else {
            std::fprintf(stderr, "usage: bench_usersql [--rows N] [--format csv|xlsx|pdf] [--engine sqlite|postgresql|both] "
                                 "[--limit-gb G] [PROGRAM ...]\n");
            return 2;
        }
    }
    if (programs.isEmpty())
        programs << QStringLiteral(ORBALT_CLI_PATH);
    QStringList engines = engine == u"both" ? QStringList{QStringLiteral("sqlite"), QStringLiteral("postgresql")} : QStringList{engine};
    if (engines.contains(QStringLiteral("postgresql")) && qEnvironmentVariableIsEmpty("ORBALT_TEST_PG")) {
        std::fprintf(stderr, "bench_usersql: set ORBALT_TEST_PG to the server's connection string, or --engine sqlite\n");
        return 2;
    }
    say("bench_usersql: %lld rows as %s, address space limit %ld GB, load %s\n", rows, qPrintable(format), limitGb, qPrintable(loadAverage()));
    say("%-10s %-40s %6s %12s %9s %9s %12s  %s\n", "engine", "program", "exit", "rows", "wall s", "peak MB", "csv lines", "message");
    try {
        for (QString const& e : engines)
            benchEngine(e, rows, format, limitGb, programs);
    } catch (std::exception const& e) {
        std::fprintf(stderr, "bench_usersql: %s\n", e.what());
        return 1;
    }
    return 0;
}
