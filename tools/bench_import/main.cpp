// bench_import: `orbalt voucher import --post` of a generated file, as one voucher of N lines
// and as N/2 vouchers of two lines, each into a fresh year; prints every run, the median and
// the load average, and checks what was written (lines, vouchers, GL_Count 1..N, totals).
//
//   bench_import [--lines N] [--runs R] [--shape one|pairs|both] [--engine sqlite|postgresql]
//                [--programs ORBALT[,OTHER_ORBALT]] [--hostile]
//
// With --programs the import runs as a child process of each program given, turn about in
// the same run (this build's and, say, an older build's), and its peak memory is reported too.
// --hostile imports a 50 MB file whose third line is bad instead: the time and memory it
// takes each program to refuse it.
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
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/wait.h>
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

struct Timing {
    double wall = 0, cpu = 0;
    long maxRssKb = 0;          // child runs only
    qint64 statements = -1;     // sent to the server by the import; -1: not counted
};

// `program --data-root root args…` as a child process: its wall time, CPU time and peak
// resident memory; its exit status into `status`.
Timing runChild(QString const& program, QString const& root, QStringList const& args, int& status)
{
    QList<QByteArray> argv8{QFile::encodeName(program), "--data-root", QFile::encodeName(root)};
    for (auto const& a : args)
        argv8 << a.toLocal8Bit();
    std::vector<char*> argv;
    for (auto& a : argv8)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    int const rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("cannot start " + program.toStdString());
    rusage ru{};
    int ws = 0;
    if (wait4(pid, &ws, 0, &ru) != pid)
        throw std::runtime_error("lost the child " + program.toStdString());
    Timing timing{t.nsecsElapsed() / 1e9, double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6,
                  ru.ru_maxrss};
    status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
    return timing;
}

// One import into a fresh year, timed, after checking what it wrote.
Timing importOnce(QString const& engine, int run, int lines, bool pairs, QString const& program = {})
{
    QTemporaryDir tmp;
    std::optional<ScratchPgDatabase> pg;
    if (engine == u"postgresql") {
        pg.emplace(QStringLiteral("bench_import_%1_%2").arg(QCoreApplication::applicationPid()).arg(run));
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

    Timing timing;
    if (program.isEmpty()) {
        if (pg)
            pg->statementsSinceLast();
        QElapsedTimer t;
        double const cpu = processCpu();
        t.start();
        cli.require(QStringLiteral("voucher import --company 1 --year 2004 --post ") + path);
        timing = Timing{t.nsecsElapsed() / 1e9, processCpu() - cpu, 0, pg ? pg->statementsSinceLast() : -1};
    } else {
        int status = 0;
        timing = runChild(program, cli.root, QStringLiteral("voucher import --company 1 --year 2004 --post ").split(u' ', Qt::SkipEmptyParts) << path,
                          status);
        if (status != 0)
            throw std::runtime_error(program.toStdString() + " refused the file (exit " + std::to_string(status) + ")");
    }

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

// A 50 MB voucher file whose third line has a word for an amount, refused by each program.
void hostile(QStringList const& programs, int runs)
{
    QTemporaryDir tmp;
    qunsetenv("ORBALT_BACKEND");
    qunsetenv("ORBALT_PG");
    qputenv("ORBALT_CONFIG_DIR", tmp.filePath(QStringLiteral("config")).toLocal8Bit());
    Cli cli = newBooks(tmp.filePath(QStringLiteral("Data")));
    QByteArray file = "Gl_No,Gl_Date,Gl_CostNo,Gl_Rem,GlTr_AccNo,GlTr_D,GlTr_C,GlTr_Rem\n"
                      "1,2004-01-02,,Voucher 1,100,10.50,,Line 1\n"
                      "1,2004-01-02,,Voucher 1,101,ten,,Line 2\n";
    QByteArray const filler = "2,2004-01-03,,A voucher that fills the file,100,10.50,,Another line of the file\n";
    file.reserve(50 * 1024 * 1024 + filler.size());
    while (file.size() < 50 * 1024 * 1024)
        file += filler;
    QFile f(tmp.filePath(QStringLiteral("hostile.csv")));
    if (!f.open(QIODevice::WriteOnly) || f.write(file) != file.size())
        throw std::runtime_error("cannot write the file");
    f.close();
    say("50 MB voucher file (%lld bytes), bad line 3; load average %s\n", qint64(file.size()), qPrintable(loadAverage()));
    for (int r = 0; r < runs; ++r)
        for (auto const& program : programs) {
            int status = 0;
            Timing const t = runChild(program, cli.root,
                                      QStringLiteral("voucher import --company 1 --year 2004 --post ").split(u' ', Qt::SkipEmptyParts) << f.fileName(),
                                      status);
            say("  %-60s run %d: exit %d in %.2f s (CPU %.2f s), peak memory %.1f MB\n", qPrintable(program), r + 1, status, t.wall, t.cpu,
                t.maxRssKb / 1024.0);
            if (status != 2)
                throw std::runtime_error(program.toStdString() + " did not refuse the file");
        }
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
    QStringList const programs = option(QStringLiteral("--programs"), {}).split(u',', Qt::SkipEmptyParts);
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
        if (args.contains(QStringLiteral("--hostile"))) {
            if (programs.isEmpty())
                throw std::runtime_error("--hostile runs the programs of --programs");
            hostile(programs, runs);
            return 0;
        }
        for (bool const pairs : {false, true}) {
            if (shape != u"both" && (shape == u"pairs") != pairs)
                continue;
            QString const before = loadAverage();
            char const* const what = pairs ? "2-line vouchers" : "one voucher";
            QStringList const runners = programs.isEmpty() ? QStringList{QString()} : programs;
            std::vector<std::vector<double>> wall(runners.size()), cpu(runners.size()), rss(runners.size());
            for (int r = 0; r < runs; ++r)
                for (qsizetype p = 0; p < runners.size(); ++p) {
                    Timing const t = importOnce(engine, r, lines, pairs, runners[p]);
                    wall[p].push_back(t.wall);
                    cpu[p].push_back(t.cpu);
                    rss[p].push_back(t.maxRssKb / 1024.0);
                    say("  %s, %d lines in %s%s%s: run %d %.2f s (CPU %.2f s)%s%s\n", qPrintable(engine), lines, what,
                        runners[p].isEmpty() ? "" : " by ", qPrintable(runners[p]), r + 1, t.wall, t.cpu,
                        runners[p].isEmpty() ? "" : qPrintable(QStringLiteral(", peak memory %1 MB").arg(t.maxRssKb / 1024.0, 0, 'f', 1)),
                        t.statements < 0 ? "" : qPrintable(QStringLiteral("; %1 statements at the server, %2 per line")
                                                               .arg(t.statements).arg(double(t.statements) / lines, 0, 'f', 4)));
                }
            for (qsizetype p = 0; p < runners.size(); ++p) {
                std::sort(wall[p].begin(), wall[p].end());
                std::sort(cpu[p].begin(), cpu[p].end());
                std::sort(rss[p].begin(), rss[p].end());
                double const median = wall[p][wall[p].size() / 2];
                say("%s, %d lines in %s%s%s: median %.2f s (%.0f lines/s), best %.2f s, median CPU %.2f s%s; "
                    "load average before %s, after %s; result checked\n",
                    qPrintable(engine), lines, what, runners[p].isEmpty() ? "" : " by ", qPrintable(runners[p]), median, lines / median,
                    wall[p].front(), cpu[p][cpu[p].size() / 2],
                    runners[p].isEmpty() ? "" : qPrintable(QStringLiteral(", median peak memory %1 MB").arg(rss[p][rss[p].size() / 2], 0, 'f', 1)),
                    qPrintable(before), qPrintable(loadAverage()));
            }
        }
        return 0;
    } catch (std::exception const& e) {
        std::fprintf(stderr, "bench_import: %s\n", e.what());
        return 1;
    }
}
