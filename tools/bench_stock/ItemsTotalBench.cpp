// bench_stock --items-total: "Items Total Report" over big books on SQLite. Writes N items,
// R stock rows (a quarter of them empty) and L transaction lines, then times the report
// computed over the whole set (the target: under 2 s) against the same rows read one item at a
// time (a query per item), checks that both agree, and times every page written to PDF.
//
//   bench_stock --items-total [--items 50000] [--rows 200000] [--lines 1000000]

#include "ItemsTotalBench.h"

#include "BenchKit.h"
#include "StockReportLayouts.h"
#include "StockRules.h"
#include "StockTotals.h"

#include "db/Database.h"
#include "report/PdfOutput.h"
#include "store/Store.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <stdexcept>

using namespace orbalt;
using namespace orbalt::bench;
using namespace orbalt::stock::reports;

namespace {

// Stores and Vendors bound the stock rows. Row r goes to slot r / items, and slots 0 to 31 give
// each item a distinct store and vendor pair. That is why itemsTotalBench refuses any --rows above
// items x 32.
constexpr int Stores = 8;
constexpr int Vendors = 4;

void writeBooks(db::Database& year, int items, int rows, int lines)
{
    // All of the inserts below run inside one transaction opened here and closed by the commit at
    // the end of the function.
    year.begin();
    for (int s = 1; s <= Stores; ++s)
        year.exec(QStringLiteral("INSERT INTO StoreData (Store_No, Store_Name) VALUES (?, ?)"), {s, QStringLiteral("Store %1").arg(s)});
    for (int v = 1; v <= Vendors; ++v)
        year.exec(QStringLiteral("INSERT INTO Vendors (VendorNo, VendorName) VALUES (?, ?)"), {QStringLiteral("V%1").arg(v), QStringLiteral("Vendor %1").arg(v)});
    for (int i = 0; i < items; ++i) {
        // PartNo is zero-padded to six digits so that text order matches number order (P000042
        // sorts before P000100), which perItem's BETWEEN and ORDER BY PartNo rely on. Cost runs
        // from 1.25 to 50.25, and every ninth item (i % 9 == 0) gets a ListPrice of 0, for example
        // item 9: cost 10.25, price 0.
        db::Database::Reused q = year.reuse(QStringLiteral("INSERT INTO MItems (PartNo, UnitKind, Description, Cost, ListPrice) VALUES (?, ?, ?, ?, ?)"),
                                            {QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("Kind%1").arg(i % 40),
                                             QStringLiteral("Item %1").arg(i), 1 + i % 50 + 0.25, i % 9 == 0 ? 0.0 : 2 + i % 70 + 0.5},
                                            db::Op::Insert);
    }
    // Rows spread over stores and vendors; every fourth one empty.
    for (int r = 0; r < rows; ++r) {
        // slot counts how often r has wrapped round the items. With 50000 items, r = 100005 gives
        // item 5 and slot 2, hence store 1 + 7 % 8 = 8 and vendor 1 + (0 + 5) % 4 = 2.
        int const item = r % items, slot = r / items;
        // OnHand is 0 whenever r % 4 == 0; otherwise it is 1 + r % 97, plus 0.5 on odd r. So r = 3
        // gives 4.5 and r = 4 gives 0.
        db::Database::Reused q = year.reuse(QStringLiteral("INSERT INTO Parts (StoreN, PartNo, VendorNo, OnHand) VALUES (?, ?, ?, ?)"),
                                            {1 + (slot + item) % Stores, QStringLiteral("P%1").arg(item, 6, 10, QLatin1Char('0')),
                                             QStringLiteral("V%1").arg(1 + (slot / Stores + item) % Vendors), r % 4 == 0 ? 0.0 : 1 + r % 97 + (r % 2) * 0.5},
                                            db::Op::Insert);
    }
    int const perOrder = 100;
    for (int o = 0; o * perOrder < lines; ++o) {
        year.reuse(QStringLiteral("INSERT INTO Orders (OrderNo, Kind, SaleDate) VALUES (?, 'Sales', '2004-06-01')"), {o + 1}, db::Op::Insert);
        for (int l = 0; l < perOrder && o * perOrder + l < lines; ++l) {
            // Multiplying by two primes modulo items scatters the lines over the items. With 50000
            // items, o = 1 and l = 1 give (7919 + 104729) % 50000 = 12648. Every line has quantity
            // 1, store 1 and vendor V1.
            int const item = (o * 7919 + l * 104729) % items;
            year.reuse(QStringLiteral("INSERT INTO Items (OrderNo, Kind, ItemNo, PartNo, TrDate, Qty, StoreN, EntryPrice, VendorNo) "
                                      "VALUES (?, 'Sales', ?, ?, '2004-06-01', 1, 1, 3.5, 'V1')"),
                       {o + 1, l + 1, QStringLiteral("P%1").arg(item, 6, 10, QLatin1Char('0'))}, db::Op::Insert);
        }
    }
    year.commit();
}

// The same lines read one item at a time.
std::vector<ItemTotalLine> perItem(db::Database& year, ItemRange const& range)
{
    // Store names are keyed by the number read as a double, because the Parts query below also
    // reads StoreN as a double before looking it up.
    QHash<double, QString> stores;
    QSqlQuery names = year.exec(QStringLiteral("SELECT Store_No, Store_Name FROM StoreData"));
    while (db::nextRow(names))
        stores.insert(names.value(0).toDouble(), names.value(1).toString());
    std::vector<ItemTotalLine> out;
    QSqlQuery items = year.exec(QStringLiteral("SELECT PartNo, Description, ListPrice FROM MItems WHERE PartNo BETWEEN ? AND ? ORDER BY PartNo"),
                                textBounds(range.from, range.to));
    while (db::nextRow(items)) {
        // Each line starts with no stock rows and totalQty 0; the inner loop fills both.
        ItemTotalLine line{items.value(0).toString(), items.value(1).toString(), db::Money::fromDouble(items.value(2).toDouble()), {}, 0};
        // OnHand > 0 leaves out the quarter of rows written empty. sameLines compares stock rows
        // by position, so this store-then-vendor order must match the order computeItemsTotal
        // produces.
        db::Database::Reused q = year.reuse(QStringLiteral("SELECT PartNo, StoreN, VendorNo, OnHand FROM Parts WHERE PartNo = ? AND OnHand > 0 "
                                                           "ORDER BY StoreN, VendorNo"),
                                            {line.partNo}, db::Op::Read);
        while (db::nextRow(q.query())) {
            double const storeN = q.query().value(1).toDouble();
            line.stock.push_back({storeN, stores.value(storeN), q.query().value(2).toString(), q.query().value(3).toDouble()});
            // Each row's on-hand is rounded by stock::roundHalfEven before it is added, so the
            // total is a sum of rounded values, not the rounding of a sum.
            line.totalQty += stock::roundHalfEven(line.stock.back().onHand);
        }
        out.push_back(std::move(line));
    }
    return out;
}

// Compares part number, total, list price and each stock row's store, vendor and on-hand, all with
// exact equality. Description and store name are not compared.
bool sameLines(std::vector<ItemTotalLine> const& a, std::vector<ItemTotalLine> const& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].partNo != b[i].partNo || a[i].totalQty != b[i].totalQty || a[i].listPrice != b[i].listPrice
            || a[i].stock.size() != b[i].stock.size())
            return false;
        for (size_t c = 0; c < a[i].stock.size(); ++c)
            if (a[i].stock[c].storeN != b[i].stock[c].storeN || a[i].stock[c].vendorNo != b[i].stock[c].vendorNo
                || a[i].stock[c].onHand != b[i].stock[c].onHand)
                return false;
    }
    return true;
}

} // namespace

int itemsTotalBench(int argc, char** argv)
{
    // The platform must be set before QGuiApplication is constructed; the PDF needs a GUI
    // application for fonts, and offscreen lets the bench run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList const args = app.arguments();
    // indexOf > 0 skips the program name. A missing flag or a missing value gives the fallback,
    // and a non-number gives 0, which the check below rejects.
    auto option = [&](QString const& name, int fallback) {
        int i = args.indexOf(name);
        return i > 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
    };
    int const items = option(QStringLiteral("--items"), 50000);
    int const rows = option(QStringLiteral("--rows"), 200000);
    int const lines = option(QStringLiteral("--lines"), 1000000);
    if (items < 1 || rows < 1 || lines < 0 || rows > qint64(items) * Stores * Vendors) {
        std::fprintf(stderr, "bench_stock: --items from 1, --rows from 1 to items x %d, --lines from 0\n", Stores * Vendors);
        return 2;
    }
    try {
        QTemporaryDir tmp;
        // The config directory points into the temporary directory and the backend variables are
        // cleared, so the books are made on SQLite under tmp and vanish with it.
        qputenv("ORBALT_CONFIG_DIR", tmp.filePath(QStringLiteral("config")).toLocal8Bit());
        for (const char* v : {"ORBALT_BACKEND", "ORBALT_PG"})
            qunsetenv(v);
        Cli cli = newBooks(tmp.filePath(QStringLiteral("Data")));

        db::Session session;
        session.addPassword(QStringLiteral("7593"));
        store::Store st(store::Settings(cli.root), session);
        auto year = st.openYear(1, QStringLiteral("2004"));
        QElapsedTimer t;
        t.start();
        writeBooks(*year, items, rows, lines);
        say("bench_stock --items-total: %d items, %d stock rows, %d lines written in %.1f s; load average %s\n", items, rows, lines,
            t.nsecsElapsed() / 1e9, qPrintable(loadAverage()));

        // The report's rows, three runs: what the preview waits for before its first page.
        ItemRange const all;
        std::vector<ItemTotalLine> whole;
        std::vector<double> runs;
        // CPU is measured across all three runs and divided by three, giving the average per run.
        double cpu = processCpu();
        for (int i = 0; i < 3; ++i) {
            t.restart();
            whole = computeItemsTotal(*year, all);
            runs.push_back(t.nsecsElapsed() / 1e9);
        }
        double const wholeCpu = (processCpu() - cpu) / 3;
        // After sorting, runs[0] is the best run and runs[1] is the median of the three.
        std::sort(runs.begin(), runs.end());
        t.restart();
        std::vector<ItemTotalLine> single = perItem(*year, all);
        double const perItemS = t.nsecsElapsed() / 1e9;
        // A mismatch throws, and the catch below turns it into exit code 1.
        if (!sameLines(whole, single))
            throw std::runtime_error("the whole-set lines differ from the per-item lines");
        say("Items Total Report, %zu lines: computed over the whole set best %.2f s, median %.2f s (CPU %.2f s); one query per item "
            "%.2f s (%.1fx the median); lines identical; target under 2 s: %s\n",
            whole.size(), runs[0], runs[1], wholeCpu, perItemS, perItemS / runs[1], runs[1] < 2 ? "met" : "MISSED");

        // Every page into a PDF file.
        QString const pdf = tmp.filePath(QStringLiteral("items-total.pdf"));
        t.restart();
        cpu = processCpu();
        // computeItemsTotal runs again inside the timed span, so the reported time covers
        // computing the lines as well as writing every page.
        int const pages = writeItemsTotalPdf(computeItemsTotal(*year, all), LayoutOptions{Language::English, QStringLiteral("Bench")}, pdf);
        say("Items Total Report computed and written to PDF: %d pages, %.1f MB in %.2f s (CPU %.2f s); load average %s\n", pages,
            QFileInfo(pdf).size() / 1e6, t.nsecsElapsed() / 1e9, processCpu() - cpu, qPrintable(loadAverage()));
        return 0;
    } catch (std::exception const& e) {
        std::fprintf(stderr, "bench_stock: %s\n", e.what());
        return 1;
    }
}
