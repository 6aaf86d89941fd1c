/*
 * Times the orbalt command-line program as separate processes on SQLite and on a PostgreSQL
 * server, and compares their outputs. compareEngines first makes sure the server holds a migrated
 * copy of the books, migrating and timing when asked or when none exists. It then runs each report
 * or export command several times on each engine, alternating between them. runProcess spawns each
 * child with an adjusted environment and reads its wall time and peak memory from wait4. Outputs
 * are compared by a short SHA-256 digest. serverValue opens a throwaway connection for each
 * administrative statement.
 */
#include "Engines.h"

#include "db/Database.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

// The process environment, copied into each child by runProcess.
extern char** environ;

namespace orbalt::bench {

namespace {

// Flushes after each line so progress appears at once even when stdout is a pipe or file.
void say(char const* format, auto... args)
{
    std::printf(format, args...);
    std::fflush(stdout);
}

struct Run {
    double seconds = 0;
    // From ru_maxrss, which Linux reports in kilobytes, divided by 1024.
    double peakMb = 0;
    QString out;   // standard output and error, when it failed
};

// One whole process with these variables changed (an empty value removes one): its wall time
// and its own peak resident memory (from wait4, which QProcess does not give).
Run runProcess(QString const& program, QStringList const& args, QHash<QString, QString> const& env, QString const& log)
{
    std::vector<QByteArray> envText, argText{program.toLocal8Bit()};
    // Keeps every inherited variable whose name is not in env, then appends env's entries that
    // have a value. For example, {ORBALT_PG: ""} leaves ORBALT_PG out of the child altogether.
    for (char** e = environ; *e; ++e) {
        QByteArray const var(*e);
        if (!env.contains(QString::fromLocal8Bit(var.left(var.indexOf('=')))))
            envText.push_back(var);
    }
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        if (!it.value().isEmpty())
            envText.push_back((it.key() + u'=' + it.value()).toLocal8Bit());
    for (auto const& a : args)
        argText.push_back(a.toLocal8Bit());
    std::vector<char*> argv, envp;
    // The pointers aim into argText and envText, so those vectors must not change until
    // posix_spawn has returned.
    for (auto& a : argText)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envText)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    QByteArray const logPath = log.toLocal8Bit();
    // The child's fd 1 is the log, truncated on each run, and fd 2 is duplicated from it, so the
    // log holds both streams of this run only.
    posix_spawn_file_actions_addopen(&files, 1, logPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    // posix_spawn does not search PATH, so program must be a path to the executable.
    int const spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + program.toStdString());
    int status = 0;
    rusage usage{};
    // Blocks until this child ends and fills usage with that child's resource figures.
    if (wait4(pid, &status, 0, &usage) != pid)
        throw std::runtime_error("lost " + program.toStdString());
    Run r{t.elapsed() / 1000.0, usage.ru_maxrss / 1024.0, {}};
    // A non-zero exit or a death by signal throws, with the last 2000 bytes of the log attached.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        QFile f(log);
        f.open(QIODevice::ReadOnly);
        throw std::runtime_error(QStringLiteral("%1 %2 failed: %3").arg(program, args.join(u' '), QString::fromUtf8(f.readAll().right(2000)))
                                     .toStdString());
    }
    return r;
}

// Runs one statement on the server and returns the first column of the first row for a SELECT, or
// a null QVariant otherwise. The connection and query live in an inner scope because
// removeDatabase needs every handle on that connection gone. Any failure to connect or execute
// throws.
QVariant serverValue(QString const& connInfo, QString const& sql)
{
    auto dialect = db::makeDialect(db::Backend::Postgres);
    QVariant value;
    {
        QSqlDatabase conn = QSqlDatabase::addDatabase(dialect->driverName(), QStringLiteral("bench-engines"));
        dialect->setConnectionParameters(conn, {db::Backend::Postgres, {}, connInfo, {}});
        if (!conn.open())
            throw std::runtime_error("server unreachable: " + conn.lastError().text().toStdString());
        QSqlQuery q(conn);
        if (!q.exec(sql))
            throw std::runtime_error(sql.toStdString() + ": " + q.lastError().text().toStdString());
        if (q.isSelect() && q.next())
            value = q.value(0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-engines"));
    return value;
}

// The first 16 hex digits of the file's SHA-256. A file that cannot be opened yields "missing", so
// two absent outputs still compare equal.
QByteArray digest(QString const& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "missing";
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result().toHex().left(16);
}

// Sorts a copy and takes the element at size/2: the middle of an odd count, and the upper of the
// two middles of an even one (index 2 of 4). v must not be empty.
template <typename T>
T median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

void compareEngines(EngineRun const& e)
{
    QString const server = qEnvironmentVariable("ORBALT_TEST_PG");
    if (server.isEmpty()) {
        say("ORBALT_TEST_PG is not set: no PostgreSQL comparison\n");
        return;
    }
    // Named by e.lines, so books of each size keep their own server database and a later run can
    // reuse it.
    QString const database = QStringLiteral("bench_reports_%1").arg(e.lines);
    QString const pg = server + QStringLiteral(" dbname=") + database;
    // The empty ORBALT_PG drops that variable for SQLite runs. The PostgreSQL environment points
    // it at the per-size database.
    QHash<QString, QString> const sqlite{{QStringLiteral("ORBALT_BACKEND"), QStringLiteral("sqlite")}, {QStringLiteral("ORBALT_PG"), {}}};
    QHash<QString, QString> const postgres{{QStringLiteral("ORBALT_BACKEND"), QStringLiteral("postgresql")}, {QStringLiteral("ORBALT_PG"), pg}};
    QStringList const root{QStringLiteral("--data-root"), e.rootDir};
    QString const log = e.tmp + QStringLiteral("/process.log");

    // The same books on the server: migrated into a fresh database, timed.
    bool const present = serverValue(server, QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = '%1'").arg(database)).toInt() > 0;
    // At least one migration runs even if migrateRuns is 0 or less.
    if (!present || e.migrate) {
        std::vector<double> times;
        qint64 rows = 0;
        for (int i = 0; i < std::max(1, e.migrateRuns); ++i) {
            // Each migration starts from a freshly created database; FORCE ends other sessions
            // still attached to the old one.
            serverValue(server, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
            serverValue(server, QStringLiteral("CREATE DATABASE %1").arg(database));
            // The migration reads SQLite books, so the backend stays sqlite while ORBALT_PG names
            // the target.
            QHash<QString, QString> env = sqlite;
            env.insert(QStringLiteral("ORBALT_PG"), pg);
            Run r = runProcess(e.orbalt, root + QStringList{QStringLiteral("migrate"), QStringLiteral("--to"), QStringLiteral("postgresql")}, env, log);
            QFile f(log);
            f.open(QIODevice::ReadOnly);
            auto m = QRegularExpression(QStringLiteral("Migrated \\d+ databases, (\\d+) rows")).match(QString::fromUtf8(f.readAll()));
            // If the log lacks the summary line, rows is 0 and the reported rate is 0.
            rows = m.hasMatch() ? m.captured(1).toLongLong() : 0;
            times.push_back(r.seconds);
            say("  migrate --to postgresql, run %d: %lld rows in %.1f s (%.0f rows/s), peak RSS %.0f MB\n", i + 1, rows, r.seconds,
                rows / r.seconds, r.peakMb);
        }
        double const m = median(times);
        // The row count shown is from the last run.
        say("migrate --to postgresql: %lld rows, median %.1f s (%.0f rows/s; target at least 50,000)\n", rows, m, rows / m);
    }

    QStringList const year{QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--year"), QStringLiteral("2004")};
    QStringList const accounts{QStringLiteral("--from-acc"), QStringLiteral("0"), QStringLiteral("--to-acc"), QStringLiteral("zzzzzzzzzz")};
    QStringList const csv{QStringLiteral("--format"), QStringLiteral("csv")};
    struct Command {
        char const* name;
        QStringList args;
    };
    // Builds "report <name> --company 1 --year 2004 --format csv" followed by the command's own
    // options.
    auto report = [&](char const* name, QStringList extra) {
        return QStringList{QStringLiteral("report"), QString::fromLatin1(name)} + year + csv + extra;
    };
    std::vector<Command> const commands{
        {"report ledger", report("ledger", accounts)},
        {"report trial-balance", report("trial-balance", accounts)},
        {"report statement", report("statement", {QStringLiteral("--from-acc"), QStringLiteral("1000"), QStringLiteral("--to-acc"), QStringLiteral("1999")})},
        {"report accounts", report("accounts", {})},
        {"report profit-loss", report("profit-loss", {})},
        {"report trading", report("trading", {})},
        {"report balance-sheet", report("balance-sheet", {})},
        {"report vouchers --total", report("vouchers", {QStringLiteral("--total"), QStringLiteral("--to-no"), QStringLiteral("999999999")})},
        {"report vouchers", report("vouchers", {QStringLiteral("--to-no"), QStringLiteral("999999999")})},
        {"report receipts", report("receipts", {})},
        {"report cost-centres", report("cost-centres", {})},
        {"journal export --format csv", QStringList{QStringLiteral("journal"), QStringLiteral("export")} + year + csv},
        {"journal export --format ledger", QStringList{QStringLiteral("journal"), QStringLiteral("export")} + year
                                               + QStringList{QStringLiteral("--format"), QStringLiteral("ledger")}},
    };
    say("%-32s %22s %22s %7s  %s\n", "command", "SQLite s (peak MB)", "PostgreSQL s (peak MB)", "PG/SQL", "same output");
    for (auto const& c : commands) {
        // With e.only set, only commands whose label contains it as a substring run.
        if (!e.only.isEmpty() && !QString::fromLatin1(c.name).contains(e.only))
            continue;
        std::vector<double> times[2], peaks[2];
        QByteArray sums[2];
        // Each round runs SQLite and then PostgreSQL, so both engines spread over the same stretch
        // of time.
        for (int r = 0; r < e.runs; ++r)
            for (int engine = 0; engine < 2; ++engine) {
                QString const out = e.tmp + (engine ? QStringLiteral("/pg.out") : QStringLiteral("/sqlite.out"));
                // Removed first, so a run that writes nothing digests as "missing" instead of
                // matching a stale file.
                QFile::remove(out);
                Run run = runProcess(e.orbalt, root + c.args + QStringList{QStringLiteral("--out"), out}, engine ? postgres : sqlite, log);
                times[engine].push_back(run.seconds);
                peaks[engine].push_back(run.peakMb);
                // Only the last round's outputs are compared.
                sums[engine] = digest(out);
            }
        double const s = median(times[0]), p = median(times[1]);
        // The ratio's divisor is at least 1 ms, so a run timed at zero does not divide by zero.
        say("%-32s %12.2f (%6.0f) %14.2f (%6.0f) %6.2fx  %s\n", c.name, s, median(peaks[0]), p, median(peaks[1]), p / std::max(s, 0.001),
            sums[0] == sums[1] ? "yes" : "NO");
    }
}

} // namespace orbalt::bench
