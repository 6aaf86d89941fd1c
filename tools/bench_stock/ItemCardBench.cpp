// bench_stock --item-card: the item card of every item to PDF, as `orbalt report stock-item-card`
// writes it, over a generated year (items, stock rows in four stores, transactions of six kinds
// with their lines, written straight into the tables). Prints the time and the peak resident
// memory of the report alone, at a quarter of the size and at full size: the peak must stay
// flat however many items print.
//
//   bench_stock --item-card [--items 50000] [--stock-rows 200000] [--lines 1000000]

#include "BenchKit.h"
#include "Sequence.h"

#include "StockCards.h"

#include "db/Database.h"
#include "store/Store.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace orbalt;
using namespace orbalt::bench;

namespace {

// Stores are numbered 1 to Stores in StoreData and in the generated rows.
constexpr int Stores = 4;
constexpr int LinesPerOrder = 100;
// Order o gets kind kinds[o % 6] and number o / 6 + 1, so each kind is numbered 1, 2, 3 on its
// own.
char const* const kinds[] = {"Sales", "Purchase", "Sales Return", "Purchase Return", "Damaged", "Stores"};

// Peak resident memory of this process (kB), and resetting it so that the next phase is
// measured alone.
long statusKb(char const* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Finds a line such as "VmHWM:   12345 kB" and returns the first word after the field name,
    // 12345. It returns -1 without the file or the field.
    for (QByteArray const& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}
long peakRss()
{
    // VmHWM is the highest resident set size since start or since the last reset.
    return statusKb("VmHWM:");
}
void resetPeakRss()
{
    // Writing 5 to clear_refs resets VmHWM to the current resident size. If the file cannot be
    // opened, nothing is reset and the peak spans the whole process.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Fills the year with `items` items, `rows` stock rows and `lines` lines, in one transaction.
void generate(Cli& cli, int items, int rows, qint64 lines)
{
    db::Session session;
    session.addPassword(QStringLiteral("7593"));
    store::Store st(store::Settings(cli.root), session);
    auto db = st.openYear(1, QStringLiteral("2004"));
    auto const& dl = db->dialect();
    // Day 0 is 1 January 2004, in the engine's own date form.
    auto date = [&](int day) { return dl.toDb(db::FieldType::Date, QDate(2004, 1, 1).addDays(day)); };
    // Zero-padded to six digits: 42 becomes P000042.
    auto part = [](int i) { return QStringLiteral("P%1").arg(i, 6, 10, QChar(u'0')); };
    // All inserts share one transaction; a throw leaves before commit.
    db->begin();
    QSqlQuery q(db->connection());
    // Binds values by position to whichever statement q was last prepared with.
    auto run = [&](QVariantList const& values) {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        if (!q.exec())
            throw std::runtime_error(q.lastError().text().toStdString());
    };
    q.prepare(QStringLiteral("INSERT INTO StoreData (Store_No, Store_Name) VALUES (?, ?)"));
    for (int s = 1; s <= Stores; ++s)
        run({s, QStringLiteral("Store %1").arg(s)});
    q.prepare(QStringLiteral("INSERT INTO MItems (PartNo, Description, Cost, ListPrice, UnitKind) VALUES (?, ?, ?, ?, 'Box')"));
    for (int i = 0; i < items; ++i)
        run({part(i), QStringLiteral("Item %1").arg(i), 1 + i % 50, 2 + i % 70});
    q.prepare(QStringLiteral("INSERT INTO Parts (StoreN, PartNo, VendorNo, OnHand, InitQ, OnOrder) VALUES (?, ?, 'V1', 1000, 1000, 0)"));
    for (int r = 0; r < rows; ++r)
        run({1 + r / items % Stores, part(r % items)});
    Sequence next;
    // Rounds up: 1000000 lines make 10000 orders, and 150 lines make 2.
    qint64 const orders = (lines + LinesPerOrder - 1) / LinesPerOrder;
    QSqlQuery line(db->connection());
    line.prepare(QStringLiteral("INSERT INTO Items (OrderNo, Kind, ItemNo, PartNo, TrDate, Qty, StoreN, EntryPrice, Discount, VendorNo) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, 3.125, 0, 'V1')"));
    // q is re-prepared for Orders while line keeps the Items statement, so both can run
    // alternately inside the loop.
    q.prepare(QStringLiteral("INSERT INTO Orders (OrderNo, Kind, SaleDate, ShipDate, StoreN1, StoreN2, GlNo) VALUES (?, ?, ?, ?, 1, 2, 0)"));
    qint64 written = 0;
    for (qint64 o = 0; o < orders; ++o) {
        QString const kind = QString::fromLatin1(kinds[o % std::size(kinds)]);
        qint64 const no = o / qint64(std::size(kinds)) + 1;
        int const day = int(o % 360);
        // Odd orders have no ShipDate; even ones ship three days after the sale date.
        run({no, kind, date(day), o % 2 ? QVariant() : date(day + 3)});
        // The total stops at lines, so the last order may be short: 150 lines give 100 and then
        // 50.
        for (int l = 1; l <= LinesPerOrder && written < lines; ++l, ++written) {
            // Part, quantity and store come from Sequence, with the quantity and the store offset
            // by 1.
            QVariantList const v{no, kind, l, part(next(items)), date(day), 1 + next(5), 1 + next(Stores)};
            for (int i = 0; i < v.size(); ++i)
                line.bindValue(i, v[i]);
            if (!line.exec())
                throw std::runtime_error(line.lastError().text().toStdString());
        }
    }
    db->commit();
}

struct Figures {
    double readSeconds = 0;                 // the cards read alone, without pages
    double seconds = 0;
    long peakKb = 0;
    long startKb = 0;                       // resident when the report started
    qint64 pdfBytes = 0;
    QString said;
};

// Creates new books under dir and fills them. It then times the card reader alone, which must
// yield at least one line. Last, it runs the stock-item-card command in this process with the peak
// memory reset just before, so peakKb covers the report only.
Figures itemCardPdf(QString const& dir, int items, int rows, qint64 lines)
{
    Cli cli = newBooks(dir + QStringLiteral("/Data"));
    QElapsedTimer t;
    t.start();
    generate(cli, items, rows, lines);
    say("  generated %d items, %d stock rows, %lld lines in %.1f s\n", items, rows, lines, t.nsecsElapsed() / 1e9);

    Figures f;
    {
        db::Session session;
        session.addPassword(QStringLiteral("7593"));
        store::Store st(store::Settings(cli.root), session);
        auto db = st.openYear(1, QStringLiteral("2004"));
        stock::reports::CardQuery q;
        q.fromDate = QDate(2004, 1, 1);
        q.toDate = QDate(2004, 12, 31);
        t.restart();
        stock::reports::ItemCardReader reader(*db, q);
        stock::reports::ItemCard card;
        qint64 read = 0;
        while (reader.next(card))
            read += qint64(card.lines.size());
        f.readSeconds = t.nsecsElapsed() / 1e9;
        if (read == 0)
            throw std::runtime_error("the item cards read no line");
    }
    QString const pdf = dir + QStringLiteral("/cards.pdf");
    // Both output callbacks keep only the latest line in f.said, used as the summary or the error.
    // The last two callbacks answer with empty strings.
    admin::Io io{[&f](QString const& l) { f.said = l; }, [&f](QString const& l) { f.said = l; },
                 [](QString const&) { return QString(); }, [] { return QString(); }};
    // The reset comes before startKb is read, so peakKb − startKb is the growth during the report
    // alone.
    resetPeakRss();
    f.startKb = statusKb("VmRSS:");
    t.restart();
    int rc = admin::run({QStringLiteral("--data-root"), cli.root, QStringLiteral("report"), QStringLiteral("stock-item-card"),
                         QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--year"), QStringLiteral("2004"),
                         QStringLiteral("--from-date"), QStringLiteral("2004-01-01"), QStringLiteral("--to-date"),
                         QStringLiteral("2004-12-31"), QStringLiteral("--out"), pdf},
                        io);
    f.seconds = t.nsecsElapsed() / 1e9;
    f.peakKb = peakRss();
    if (rc != 0)
        throw std::runtime_error(f.said.toStdString());
    f.pdfBytes = QFileInfo(pdf).size();
    return f;
}

} // namespace

int itemCardBench(int argc, char** argv)
{
    // Set before QGuiApplication is built, so the PDF can be drawn without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList const args = app.arguments();
    auto option = [&](QString const& name, qint64 fallback) {
        int i = args.indexOf(name);
        // The value must follow the name, and i > 0 skips the program name. A missing value falls
        // back, and non-numeric text gives 0, which the checks below reject for each option.
        return i > 0 && i + 1 < args.size() ? args[i + 1].toLongLong() : fallback;
    };
    int const items = int(option(QStringLiteral("--items"), 50000));
    int const rows = int(option(QStringLiteral("--stock-rows"), 200000));
    qint64 const lines = option(QStringLiteral("--lines"), 1000000);
    // At least 4 items keeps the quarter-size run at one item or more, and rows ≥ items holds
    // after dividing by 4 as well.
    if (items < 4 || rows < items || lines < 1) {
        std::fprintf(stderr, "bench_stock --item-card: --items from 4, --stock-rows at least --items, --lines from 1\n");
        return 2;
    }
    try {
        QTemporaryDir tmp;
        qputenv("ORBALT_CONFIG_DIR", tmp.filePath(QStringLiteral("config")).toLocal8Bit());
        // Cleared so the runs use the default engine, which the banner names as sqlite.
        for (const char* v : {"ORBALT_BACKEND", "ORBALT_PG"})
            qunsetenv(v);
        say("bench_stock --item-card: item card of every item to PDF, sqlite; load average %s\n", qPrintable(loadAverage()));
        Figures sizes[2];
        for (int k = 0; k < 2; ++k) {
            // Integer division: 50000 items become 12500 for the quarter, and 1000000 lines become
            // 250000.
            int const part = k == 0 ? 4 : 1;   // a quarter, then the whole
            QString const dir = tmp.filePath(QStringLiteral("size%1").arg(k));
            Figures const& f = sizes[k] = itemCardPdf(dir, items / part, rows / part, lines / part);
            say("  %s: cards read alone in %.1f s; %s in %.1f s (%.0f lines/s), PDF %.1f MB; RSS at the start %.1f MB, peak "
                "during the report %.1f MB (+%.1f MB)\n",
                k == 0 ? "quarter" : "full", f.readSeconds, qPrintable(f.said), f.seconds, lines / part / f.seconds, f.pdfBytes / 1e6,
                f.startKb / 1024.0, f.peakKb / 1024.0, (f.peakKb - f.startKb) / 1024.0);
        }
        // If memory stays flat, the two growths are about equal, although the full run reads four
        // times the data.
        say("peak RSS full / quarter: %.2f; growth during the report full / quarter: %.1f / %.1f MB (flat memory: the same "
            "for four times the data)\n",
            double(sizes[1].peakKb) / double(sizes[0].peakKb), (sizes[1].peakKb - sizes[1].startKb) / 1024.0,
            (sizes[0].peakKb - sizes[0].startKb) / 1024.0);
        return 0;
    } catch (std::exception const& e) {
        std::fprintf(stderr, "bench_stock --item-card: %s\n", e.what());
        return 1;
    }
}
