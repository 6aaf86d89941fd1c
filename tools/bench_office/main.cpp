// bench_office: an office's day compressed. K workstation processes work on one set of books for
// N seconds through the accounting and stock data modules, as clerks do (general vouchers,
// receipts and payments, purchases and sales with invoices and postings, transfers, line edits
// and deletes, two clerks at one stock row or voucher line, reports in between); then the books
// are checked by their own sums against themselves and against what each workstation saved.
// Prints operations per second and the median and 99th-percentile latency of each kind.
//
// The engine is the workstation's (orbalt.ini: Backend, PgConnection; ORBALT_BACKEND and
// ORBALT_PG override). New books are made at the data root, which must not exist yet; on a
// server the database must be empty (an office runs it on a database of its own, never on its
// books).
//
//   bench_office [--workers 8] [--seconds 60] [--data-root DIR] [--logs DIR] [--seed N]
//                [--kill] [--restart --pg-data DIR]
//   bench_office --check --data-root DIR --logs DIR     check books a run left
//
// --kill sends kill -9 to one workstation midway; --restart restarts the server
// (`pg_ctl restart -m fast`, the cluster at --pg-data) at a third of the run.

#include "Office.h"

#include "ChartTransfer.h"

#include "db/Database.h"
#include "store/Journal.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <unistd.h>
#include <map>

using namespace orbalt;
using namespace orbalt::bench::office;

namespace {

struct Options {
    int workers = 8;
    int seconds = 60;
    QString root, logs, pgData;
    quint32 seed = 1;
    bool kill = false, restart = false, checkOnly = false;
};

[[noreturn]] void usage(char const* why)
{
    std::fprintf(stderr, "bench_office: %s\n", why);
    std::exit(2);
}

void say(char const* format, auto... args)
{
    std::printf(format, args...);
    std::fflush(stdout);
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2) : QStringLiteral("?");
}

// New books: the chart, three open vouchers every workstation edits, stores, a vendor, items and
// a stock row of each item in each store.
void makeBooks(QString const& root)
{
    db::Session session;
    session.addPassword(Password);
    // The store at the root gets company 1 and its year, and every row below goes in through one
    // transaction that is committed only at the end, so a failure part way leaves none of these
    // rows committed.
    store::Store st{store::Settings(root), session};
    st.init();
    st.addCompany(1, QStringLiteral("Bench"));
    st.addYear(1, Year);
    auto year = st.openYear(1, Year);
    db::Database& db = *year;
    db::Transaction tx(db);
    // Chart as CSV with four master groups 1, 2, 4 and 5. Each branch account's parent is its own
    // first digit, and accounts starting with 2 or 4 are Credit, the rest Debit; an account
    // starting with 4 thus gets parent 4 and side Credit.
    QString chart = QStringLiteral("Acc_No,Acc_AName,Acc_Kind,Acc_Up_No,Acc_D_C\n");
    for (char const* master : {"1", "2", "4", "5"})
        chart += QStringLiteral("%1,Group %1,Master,,Debit\n").arg(QString::fromLatin1(master));
    for (QString const& branch : {acc::Cash, acc::Bank, acc::Stock, acc::Payables, acc::Sales, acc::Purchases, acc::CostOfSales, acc::Expenses})
        chart += QStringLiteral("%1,Account %1,Branch,%2,%3\n")
                     .arg(branch, branch.left(1), branch.startsWith(u'2') || branch.startsWith(u'4') ? QStringLiteral("Credit") : QStringLiteral("Debit"));
    accounts::importAccounts(db, chart);
    store::TableAppender headers(db, u"GlData"), lines(db, u"GlTrData");
    // Each shared voucher is balanced from the start: Cash debited and Sales credited with the
    // same raw amount.
    for (int v = 1; v <= SharedVouchers; ++v) {
        QDate const date(2004, 1, 2);
        headers.add({{u"Gl_No", v}, {u"Gl_Date", date}, {u"Gl_Rem", QStringLiteral("shared voucher")}});
        lines.add({{u"Gl_No", v}, {u"Gltr_Date", date}, {u"GlTr_AccNo", acc::Cash}, {u"GlTr_D", QVariant::fromValue(db::Money::fromRaw(1000000))}});
        lines.add({{u"Gl_No", v}, {u"Gltr_Date", date}, {u"GlTr_AccNo", acc::Sales}, {u"GlTr_C", QVariant::fromValue(db::Money::fromRaw(1000000))}});
    }
    for (int s = 1; s <= Stores; ++s)
        db.exec(QStringLiteral("INSERT INTO StoreData (Store_No, Store_Name) VALUES (?, ?)"), {s, QStringLiteral("Store %1").arg(s)});
    db.exec(QStringLiteral("INSERT INTO Vendors (VendorNo, VendorName) VALUES ('V1', 'Vendor')"));
    // Each item gets one MItems row and one Parts row per store, with InitQ and OnHand both
    // OpeningQty, so there are ItemCount × Stores stock rows.
    for (int i = 1; i <= ItemCount; ++i) {
        db.exec(QStringLiteral("INSERT INTO MItems (PartNo, Description, Cost, ListPrice) VALUES (?, ?, ?, ?)"),
                {partNo(i), QStringLiteral("Item %1").arg(i), itemCost(i).toDouble(), itemPrice(i).toDouble()});
        for (int s = 1; s <= Stores; ++s)
            db.exec(QStringLiteral("INSERT INTO Parts (StoreN, PartNo, VendorNo, InitQ, OnHand, OrderLimit) VALUES (?, ?, 'V1', ?, ?, 0)"),
                    {s, partNo(i), OpeningQty, OpeningQty});
    }
    tx.commit();
}

// Looks on PATH first, then takes the highest numbered folder under /usr/lib/postgresql. The
// folders are compared as numbers, so 16 beats 9 where a string sort would not. Returns empty when
// neither is found.
QString pgCtl()
{
    QString found = QStandardPaths::findExecutable(QStringLiteral("pg_ctl"));
    if (!found.isEmpty())
        return found;
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(), [](QString const& a, QString const& b) { return a.toInt() < b.toInt(); });
    return versions.isEmpty() ? QString() : QStringLiteral("/usr/lib/postgresql/%1/bin/pg_ctl").arg(versions.last());
}

// `pg_ctl restart -m fast` as the owner of the cluster. Returns the seconds it took.
double restartServer(QString const& pgData)
{
    QString const ctl = pgCtl();
    if (ctl.isEmpty())
        throw std::runtime_error("pg_ctl not found");
    // -w makes pg_ctl wait until the server is up again, so the time measured covers the whole
    // restart.
    QStringList args{QStringLiteral("-D"), pgData, QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("restart")};
    QString program = ctl;
    QString const owner = QFileInfo(pgData).owner();
    // pg_ctl refuses to run as root, so a root caller runs it through runuser as the owner of the
    // data folder.
    if (geteuid() == 0 && !owner.isEmpty() && owner != u"root") {
        args = QStringList{QStringLiteral("-u"), owner, QStringLiteral("--"), ctl} + args;
        program = QStringLiteral("runuser");
    }
    QElapsedTimer clock;
    clock.start();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // Waits at most 120 s. A timeout or a nonzero exit throws with pg_ctl's merged output.
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        throw std::runtime_error("pg_ctl restart failed: " + p.readAll().simplified().toStdString());
    return clock.elapsed() / 1000.0;
}

// Count of ok operations, counts of the others keyed by their result text, and latencies in
// microseconds of the ok ones only.
struct Figures {
    qint64 ok = 0;
    std::map<QString, qint64> others;
    std::vector<qint64> micros;
};

void report(std::vector<Log> const& logs, double seconds)
{
    std::map<QString, Figures> kinds;
    Figures all;
    for (Log const& log : logs)
        for (auto const& op : log.ops)
            for (Figures* f : {&kinds[op.kind], &all}) {
                if (op.result == u"ok") {
                    ++f->ok;
                    f->micros.push_back(op.micros);
                } else
                    ++f->others[op.result];
            }
    // Sorts in place and takes index min(size−1, p·size), converted from µs to ms. With 200
    // samples, p 0.99 picks index 198 and p 0.5 index 100; no samples print 0.
    auto percentile = [](std::vector<qint64>& v, double p) {
        if (v.empty())
            return 0.0;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, size_t(p * double(v.size())))] / 1000.0;
    };
    say("%-13s %8s %8s %9s %9s  %s\n", "operation", "done", "per s", "p50 ms", "p99 ms", "not done (why)");
    auto line = [&](QString const& name, Figures& f) {
        QStringList others;
        for (auto const& [why, n] : f.others)
            others << QStringLiteral("%1 %2").arg(n).arg(why);
        // Rates divide by the wall time of the whole run, not by each kind's busy time.
        say("%-13s %8lld %8.1f %9.1f %9.1f  %s\n", qPrintable(name), f.ok, f.ok / seconds, percentile(f.micros, 0.5),
            percentile(f.micros, 0.99), qPrintable(others.join(QStringLiteral(", "))));
    };
    for (auto& [name, f] : kinds)
        line(name, f);
    line(QStringLiteral("all"), all);
    std::map<QString, int> reasons;
    for (Log const& log : logs)
        for (auto const& [why, n] : log.reasons)
            reasons[QString(why).replace(QRegularExpression(QStringLiteral("\\d+")), QStringLiteral("N"))] += n;   // one line a kind of reason
    for (auto const& [why, n] : reasons)
        say("  not done %d times, %s\n", n, qPrintable(why));
}

// Whether a workstation's last record says a step began (only the log's end is read).
bool insideAStep(QString const& logPath)
{
    // A log that cannot be opened counts as not inside a step.
    QFile f(logPath);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Only the last 512 bytes are read. A trailing newline is skipped, and then the last line is
    // tested for the "B " mark; if that tail holds no newline, its start is taken as the line.
    f.seek(std::max<qint64>(0, f.size() - 512));
    QByteArray const tail = f.readAll();
    qsizetype const end = tail.endsWith('\n') ? tail.size() - 1 : tail.size();
    return tail.mid(tail.lastIndexOf('\n', end - 1) + 1).startsWith("B ");
}

std::vector<Log> readLogs(QString const& dir)
{
    std::vector<Log> logs;
    // Sorted by name; the zero-padded file names keep workstation 2 before workstation 10.
    for (QString const& name : QDir(dir).entryList({QStringLiteral("workstation-*.log")}, QDir::Files, QDir::Name))
        logs.push_back(readLog(QDir(dir).filePath(name)));
    return logs;
}

int check(QString const& root, std::vector<Log> const& logs)
{
    // Notes are printed whatever the outcome. The result is 0 only when no problem was found, and
    // 1 otherwise.
    Findings const f = checkBooks(root, logs);
    for (auto const& n : f.notes)
        say("checked: %s\n", qPrintable(n));
    for (auto const& p : f.problems)
        say("VIOLATION: %s\n", qPrintable(p));
    if (f.problems.isEmpty())
        say("invariants hold\n");
    return f.problems.isEmpty() ? 0 : 1;
}

} // namespace

// One executable plays both parts: with --workstation it is a single clerk process, otherwise it
// is the coordinator that makes the books, starts the workstations, injects faults, reports and
// checks.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList const args = app.arguments();
    // Returns the argument after the named flag, or empty when the flag is absent or last; i > 0
    // keeps the program name from matching.
    auto value = [&](QString const& name) {
        int const i = args.indexOf(name);
        return i > 0 && i + 1 < args.size() ? args[i + 1] : QString();
    };
    // Workstation mode returns before any of the coordinator's option parsing.
    if (int const i = args.indexOf(QStringLiteral("--workstation")); i > 0) {
        return runWorkstation(args.value(i + 1).toInt(), value(QStringLiteral("--data-root")), value(QStringLiteral("--log")),
                              value(QStringLiteral("--go")), value(QStringLiteral("--seed")).toUInt());
    }

    Options o;
    // An absent flag gives the fallback. A non-number or a value below least ends the run through
    // usage with status 2.
    auto number = [&](QString const& name, int fallback, int least) {
        QString const v = value(name);
        if (v.isEmpty())
            return fallback;
        bool ok = false;
        int const n = v.toInt(&ok);
        if (!ok || n < least)
            usage(qPrintable(QStringLiteral("%1 takes a whole number from %2").arg(name).arg(least)));
        return n;
    };
    o.workers = number(QStringLiteral("--workers"), o.workers, 1);
    o.seconds = number(QStringLiteral("--seconds"), o.seconds, 1);
    o.seed = quint32(number(QStringLiteral("--seed"), 1, 0));
    o.root = value(QStringLiteral("--data-root"));
    o.logs = value(QStringLiteral("--logs"));
    o.pgData = value(QStringLiteral("--pg-data"));
    o.kill = args.contains(QStringLiteral("--kill"));
    o.restart = args.contains(QStringLiteral("--restart"));
    o.checkOnly = args.contains(QStringLiteral("--check"));

    try {
        // Backend and server connection come from the ini and environment for this root, even when
        // the root is still empty.
        store::Settings const settings(o.root);
        bool const server = settings.backend() == db::Backend::Postgres;
        // This check also runs before --check, so --restart with --check still needs a server and
        // --pg-data.
        if (o.restart && (!server || o.pgData.isEmpty()))
            usage("--restart needs the PostgreSQL backend and --pg-data (the cluster's data folder)");
        if (o.checkOnly) {
            if (o.root.isEmpty() || o.logs.isEmpty())
                usage("--check needs --data-root and --logs");
            return check(o.root, readLogs(o.logs));
        }

        // Without --data-root or --logs the run uses this temporary folder, which is removed when
        // main returns; the books and logs of such a run are not kept.
        QTemporaryDir scratch;
        if (o.root.isEmpty())
            o.root = scratch.filePath(QStringLiteral("Data"));
        else if (QFileInfo::exists(o.root) && !QDir(o.root).isEmpty())
            usage("the data root must be new: bench_office makes its own books");
        if (o.logs.isEmpty())
            o.logs = scratch.filePath(QStringLiteral("logs"));
        QDir().mkpath(o.logs);
        // Logs of an earlier run are removed so readLogs sees only this run's workstations.
        for (QString const& old : QDir(o.logs).entryList({QStringLiteral("workstation-*.log")}, QDir::Files))
            QFile::remove(QDir(o.logs).filePath(old));
        // Every process of the run, this one too, on the same engine and books.
        qunsetenv("ORBALT_DATA_ROOT");
        // Children inherit this environment, so the engine is pinned here and the root is passed
        // to them explicitly by --data-root.
        qputenv("ORBALT_BACKEND", server ? "postgresql" : "sqlite");
        if (server)
            qputenv("ORBALT_PG", settings.pgConnection().toLocal8Bit());

        say("bench_office: %d workstations for %d s on %s; load average %s\n", o.workers, o.seconds,
            server ? "PostgreSQL" : "SQLite", qPrintable(loadAverage()));
        makeBooks(o.root);

        QString const go = QDir(o.logs).filePath(QStringLiteral("go"));
        QFile::remove(go);
        // Two-digit numbers: workstation 3 logs to workstation-03.log.
        auto logOf = [&](int w) { return QDir(o.logs).filePath(QStringLiteral("workstation-%1.log").arg(w, 2, 10, QChar(u'0'))); };
        std::vector<std::unique_ptr<QProcess>> stations;
        for (int w = 1; w <= o.workers; ++w) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::ForwardedChannels);
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--workstation"), QString::number(w), QStringLiteral("--data-root"), o.root, QStringLiteral("--log"),
                      logOf(w), QStringLiteral("--go"), go, QStringLiteral("--seed"), QString::number(o.seed * 1000 + quint32(w))});
            if (!p->waitForStarted())
                throw std::runtime_error("cannot start a workstation");
            stations.push_back(std::move(p));
        }
        // The clock starts once every workstation has opened the books.
        for (int w = 1; w <= o.workers;) {
            if (readLog(logOf(w)).ready)
                ++w;
            else if (stations[size_t(w) - 1]->waitForFinished(50))
                throw std::runtime_error(QStringLiteral("workstation %1 ended before it was ready").arg(w).toStdString());
        }
        qint64 const start = QDateTime::currentMSecsSinceEpoch();
        {
            QFile f(go + QStringLiteral(".new"));
            // The go file holds the deadline, start plus the run length in ms, which the
            // workstations wait for.
            if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray::number(start + qint64(o.seconds) * 1000)) <= 0)
                throw std::runtime_error("cannot write " + go.toStdString());
            f.close();
            // It is written under another name and renamed, so a workstation polling for it never
            // reads a partial number.
            QFile::rename(f.fileName(), go);   // whole, or not there
        }

        // A fault not asked for starts as already done, so it never fires.
        bool restarted = !o.restart, killed = !o.kill;
        int killedStation = 0;
        auto running = [&] {
            return std::any_of(stations.begin(), stations.end(), [](auto const& p) { return p->state() != QProcess::NotRunning; });
        };
        while (running()) {
            QThread::msleep(50);
            for (auto& p : stations)
                p->waitForFinished(0);
            double const at = (QDateTime::currentMSecsSinceEpoch() - start) / 1000.0;
            // The restart happens at a third of the run and blocks this loop until pg_ctl returns,
            // so the kill check waits meanwhile.
            if (!restarted && at >= o.seconds / 3.0) {
                restarted = true;
                say("fault at %.1f s: the server restarts (pg_ctl restart -m fast)\n", at);
                double const took = restartServer(o.pgData);
                say("fault: the server is back after %.1f s\n", took);
            }
            if (!killed && at >= o.seconds / 2.0) {
                // In the middle of a step: once its log says one began, a few milliseconds on.
                QElapsedTimer wait;
                wait.start();
                // Polls every 0.5 ms, up to 3 s, for workstation 1's log to end in a begun step,
                // then waits 3 ms more so the kill lands inside it. After 3 s it kills regardless,
                // and the message below says which case happened.
                while (!insideAStep(logOf(1)) && wait.elapsed() < 3000)
                    QThread::usleep(500);
                QThread::msleep(3);
                killed = true;
                killedStation = 1;
                ::kill(pid_t(stations[0]->processId()), SIGKILL);
                stations[0]->waitForFinished(5000);
                Log const log = readLog(logOf(1));
                say("fault at %.1f s: workstation 1 killed (kill -9), %s\n", at,
                    log.endsInsideAStep ? "in the middle of a step" : "between steps");
            }
        }
        // Measured until the last workstation ended, so shutdown time is included in the
        // per-second rates.
        double const seconds = (QDateTime::currentMSecsSinceEpoch() - start) / 1000.0;
        int crashed = 0;
        for (size_t i = 0; i < stations.size(); ++i)
            if (int(i) + 1 != killedStation && (stations[i]->exitStatus() != QProcess::NormalExit || stations[i]->exitCode() != 0)) {
                say("workstation %d ended with status %d\n", int(i) + 1, stations[i]->exitCode());
                ++crashed;
            }
        std::vector<Log> const logs = readLogs(o.logs);
        report(logs, seconds);
        say("load average %s\n", qPrintable(loadAverage()));
        int const status = check(o.root, logs);
        // Fails when the books break an invariant or any workstation other than the killed one
        // ended badly.
        return status != 0 || crashed ? 1 : 0;
    } catch (std::exception const& e) {
        // Any error of the coordinator, including a failed restart or a workstation that could not
        // start, ends the run with status 1.
        std::fprintf(stderr, "bench_office: %s\n", e.what());
        return 1;
    }
}
