// bench_stock: stock transactions imported through the stock rules on SQLite, as
// `orbalt stock transaction import` writes them (durable commits: synchronous=FULL, as the
// engine layer sets). Generates stores, items and a stock row of every item in every store,
// imports T transactions of L lines of six kinds in one file, checks the counters against the
// lines, and prints lines/s. Then it enters one transaction of N lines and compares the time
// of its first hundred lines with its last hundred: a line's cost must not grow with the
// number of lines before it.
//
//   bench_stock [--stores 20] [--items 20000] [--transactions 2000] [--lines 100] [--long 1000]
//   bench_stock --item-card …    the item card to PDF instead (ItemCardBench.cpp)
//   bench_stock --items-total …  "Items Total Report" instead (ItemsTotalBench.cpp)

#include "BenchKit.h"
#include "ItemsTotalBench.h"
#include "Sequence.h"
#include "StockDM.h"
#include "StockTransfer.h"

#include "db/Database.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <vector>

using namespace orbalt;
using namespace orbalt::bench;

namespace {

struct Counters {
    double onHand = 0, onOrder = 0;
    qint64 rows = 0, lines = 0;
};

Counters counters(QString const& root)
{
    db::Session session;
    session.addPassword(QStringLiteral("7593"));
    store::Store st(store::Settings(root), session);
    auto db = st.openYear(1, QStringLiteral("2004"));
    QSqlQuery q = db->exec(QStringLiteral("SELECT SUM(OnHand), SUM(OnOrder), COUNT(*) FROM Parts"));
    q.next();
    return {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toLongLong(),
            db->scalar(QStringLiteral("SELECT COUNT(*) FROM Items")).toLongLong()};
}

// How each kind moves the counters before any invoice: OnHand and OnOrder per unit.
struct KindMove {
    const char* kind;
    int onHand, onOrder;
};
const KindMove kindMoves[] = {
    {"Sales", 0, +1},   {"Purchase", 0, -1},       {"Stores", 0, 0},   // a transfer moves between two rows
    {"Damaged", -1, 0}, {"Sales Return", +1, 0}, {"Purchase Return", -1, 0},
};

struct Sizes {
    int stores, items, transactions, linesPer, longLines;
};

void run(QString const& engine, Sizes const& size)
{
    int const stores = size.stores, items = size.items, transactions = size.transactions, linesPer = size.linesPer,
              longLines = size.longLines;
    QTemporaryDir tmp;
    std::optional<ScratchPgDatabase> pg;
    if (engine == u"postgresql") {
        pg.emplace(QStringLiteral("bench_stock_%1").arg(QCoreApplication::applicationPid()));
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
    auto timed = [&](char const* what, qint64 count, QString const& command) {
        QElapsedTimer t;
        t.start();
        cli.require(command);
        double const s = t.nsecsElapsed() / 1e9;
        say("  %s: %lld rows in %.2f s (%.0f rows/s)\n", what, count, s, count / s);
    };

    // Master data, through the import of master data.
    QByteArray storeFile = "Store_No,Store_Name\n", itemFile = "PartNo,Description,Cost,ListPrice\n",
               rowFile = "StoreN,PartNo,VendorNo,InitQ,OnHand,OrderLimit\n";
    for (int s = 1; s <= stores; ++s)
        storeFile += QByteArray::number(s) + ",Store " + QByteArray::number(s) + '\n';
    for (int i = 0; i < items; ++i)
        itemFile += "P" + QByteArray::number(i) + ",Item " + QByteArray::number(i) + ',' + QByteArray::number(1 + i % 50) + ".25,"
                    + QByteArray::number(2 + i % 70) + ".5\n";
    for (int s = 1; s <= stores; ++s)
        for (int i = 0; i < items; ++i)
            rowFile += QByteArray::number(s) + ",P" + QByteArray::number(i) + ",V1,1000,1000,10\n";
    QString const company = QStringLiteral("--company 1 --year 2004 ");
    say("bench_stock: %d stores, %d items, %d stock rows; load average %s\n", stores, items, stores * items, qPrintable(loadAverage()));
    cli.require(QStringLiteral("stock import ") + company + QStringLiteral("--table Stores ") + write(QStringLiteral("stores.csv"), storeFile));
    cli.require(QStringLiteral("stock import ") + company + QStringLiteral("--table Vendors ")
                + write(QStringLiteral("vendors.csv"), "VendorNo,VendorName\nV1,Main vendor\n"));
    timed("items", items, QStringLiteral("stock import ") + company + QStringLiteral("--table MItems ") + write(QStringLiteral("items.csv"), itemFile));
    timed("stock rows", qint64(stores) * items,
          QStringLiteral("stock import ") + company + QStringLiteral("--table Parts ") + write(QStringLiteral("rows.csv"), rowFile));
    Counters const before = counters(cli.root);

    // T transactions of L lines, the six kinds that move stock in turn.
    Sequence next;
    QByteArray file = "OrderNo,Kind,SaleDate,StoreN2,Items.PartNo,Items.StoreN,Items.VendorNo,Items.Qty,Items.EntryPrice\n";
    double onHand = before.onHand, onOrder = before.onOrder;
    for (int t = 0; t < transactions; ++t) {
        KindMove const& k = kindMoves[t % std::size(kindMoves)];
        QByteArray const head = QByteArray::number(t / int(std::size(kindMoves)) + 1) + ',' + k.kind + ",2004-"
                                + QByteArray::number(1 + t % 12).rightJustified(2, '0') + "-15," + QByteArray::number(1 + t % stores) + ',';
        for (int l = 0; l < linesPer; ++l) {
            int const qty = 1 + next(5);
            file += head + 'P' + QByteArray::number(next(items)) + ',' + QByteArray::number(1 + next(stores)) + ",V1,"
                    + QByteArray::number(qty) + ",3.125\n";
            onHand += k.onHand * qty;
            onOrder += k.onOrder * qty;
        }
    }
    QString const path = write(QStringLiteral("transactions.csv"), file);
    qint64 const lines = qint64(transactions) * linesPer;
    QString const loadBefore = loadAverage();
    QElapsedTimer t;
    double const cpu = processCpu();
    t.start();
    cli.require(QStringLiteral("stock transaction import ") + company + path);
    double const wall = t.nsecsElapsed() / 1e9, used = processCpu() - cpu;
    Counters const after = counters(cli.root);
    if (after.lines != before.lines + lines || after.rows != before.rows || after.onHand != onHand || after.onOrder != onOrder)
        throw std::runtime_error(QStringLiteral("wrong result: %1 lines, %2 rows, OnHand %3 (expected %4), OnOrder %5 (expected %6)")
                                     .arg(after.lines).arg(after.rows).arg(after.onHand).arg(onHand).arg(after.onOrder).arg(onOrder)
                                     .toStdString());
    say("%s, %d transactions x %d lines (%lld lines): %.2f s, %.0f lines/s, CPU %.2f s; load average before %s, after %s; "
        "counters checked\n",
        qPrintable(engine), transactions, linesPer, lines, wall, lines / wall, used, qPrintable(loadBefore), qPrintable(loadAverage()));

    // One long transaction, timed line by line.
    QByteArray longFile = "OrderNo,Kind,SaleDate,Items.PartNo,Items.StoreN,Items.VendorNo,Items.Qty\n";
    for (int l = 0; l < longLines; ++l)
        longFile += "900000,Damaged,2004-06-30,P" + QByteArray::number(next(items)) + ',' + QByteArray::number(1 + next(stores)) + ",V1,1\n";
    std::vector<qint64> at;
    at.reserve(longLines);
    {
        db::Session session;
        session.addPassword(QStringLiteral("7593"));
        store::Store st(store::Settings(cli.root), session);
        stock::StockBooks books(st, 1, QStringLiteral("2004"));
        QElapsedTimer clock;
        clock.start();
        stock::importStockTransactions(*books.dm, books.said, QString::fromLatin1(longFile), [&](int) { at.push_back(clock.nsecsElapsed()); });
    }
    if (int(at.size()) != longLines)
        throw std::runtime_error("the long transaction did not write every line");
    // Lines 2-101 against the last hundred (the first line's time also holds the header's):
    // their sum, and the median line, which a checkpoint of the database file does not sway.
    auto hundred = [&](int last) {
        std::vector<qint64> each;
        for (int i = last - 99; i <= last; ++i)
            each.push_back(at[i] - at[i - 1]);
        std::sort(each.begin(), each.end());
        return std::pair{(at[last] - at[last - 100]) / 1e6, each[50] / 1e3};
    };
    // A line around the 10th and around the last: the median of 11 lines.
    auto around = [&](int line) {
        std::vector<qint64> each;
        for (int i = std::max(1, line - 6); i <= std::min(longLines - 1, line + 4); ++i)
            each.push_back(at[i] - at[i - 1]);
        std::sort(each.begin(), each.end());
        return each[each.size() / 2] / 1e3;
    };
    say("%s, one transaction: line 10 %.0f us, line %d %.0f us (medians of 11 lines)\n", qPrintable(engine), around(10), longLines,
        around(longLines));
    auto const [early, earlyMedian] = hundred(100);
    auto const [late, lateMedian] = hundred(longLines - 1);
    say("%s, one transaction of %d lines: lines 2-101 %.1f ms (median line %.0f us), lines %d-%d %.1f ms (median line %.0f us); "
        "ratio of the medians %.2f; whole %.2f s\n",
        qPrintable(engine), longLines, early, earlyMedian, longLines - 99, longLines, late, lateMedian, lateMedian / earlyMedian, at.back() / 1e9);
    // What the rules kept equals what the lines say.
    cli.require(QStringLiteral("stock check ") + company.trimmed());
    say("%s: stock check clean\n", qPrintable(engine));
}

} // namespace

int itemCardBench(int argc, char** argv);

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--item-card") == 0)
            return itemCardBench(argc, argv);
        if (qstrcmp(argv[i], "--items-total") == 0)
            return itemsTotalBench(argc, argv);
    }
    QCoreApplication app(argc, argv);
    QStringList const args = app.arguments();
    auto option = [&](QString const& name, int fallback) {
        int i = args.indexOf(name);
        return i > 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
    };
    Sizes const size{option(QStringLiteral("--stores"), 20), option(QStringLiteral("--items"), 20000),
                     option(QStringLiteral("--transactions"), 2000), option(QStringLiteral("--lines"), 100),
                     option(QStringLiteral("--long"), 1000)};
    int const at = int(args.indexOf(QStringLiteral("--engine")));
    QString const engine = at > 0 && at + 1 < args.size() ? args[at + 1] : QStringLiteral("sqlite");
    if (size.stores < 2 || size.items < 1 || size.transactions < 1 || size.linesPer < 1 || size.longLines < 200
        || !QStringList{QStringLiteral("sqlite"), QStringLiteral("postgresql"), QStringLiteral("both")}.contains(engine)) {
        std::fprintf(stderr, "bench_stock: --stores from 2, --items, --transactions and --lines from 1, --long from 200, "
                             "--engine sqlite|postgresql|both\n");
        return 2;
    }
    bool const pg = engine != u"sqlite";
    if (pg && qEnvironmentVariableIsEmpty("ORBALT_TEST_PG")) {
        std::fprintf(stderr, "bench_stock: set ORBALT_TEST_PG to the server's connection string\n");
        return 2;
    }
    try {
        if (engine != u"postgresql")
            run(QStringLiteral("sqlite"), size);
        if (pg)
            run(QStringLiteral("postgresql"), size);
        return 0;
    } catch (std::exception const& e) {
        std::fprintf(stderr, "bench_stock: %s\n", e.what());
        return 1;
    }
}
