// bench_stock_window: lines typed into the line grid of the stock transaction window, on the
// offscreen platform, as a clerk enters them: the item number typed and left (the first stock
// row fills store, vendor and price), the quantity typed, the line posted with the navigator,
// the window's events processed. Prints the median time of the lines around the 10th and
// around the N-th of one transaction, and the whole run, for each engine asked.
//
//   bench_stock_window [--lines 1000] [--engine sqlite|postgresql|both]
//
// PostgreSQL makes a database on the server of ORBALT_TEST_PG and drops it afterwards.

#include "BenchKit.h"
#include "OrderLines.h"
#include "StockDM.h"
#include "TEdOrderF.h"

#include "db/Notifier.h"
#include "store/ActiveContext.h"
#include "store/Store.h"
#include "ui/DbNavigator.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <vector>

using namespace orbalt;
using namespace orbalt::bench;

namespace {

// 200 items, P1000 to P1199, each with a single stock row in store 1 holding 100000, so no typed
// line runs short of stock.
constexpr int Items = 200;

// Says nothing and answers no: the bench enters lines the rules accept without a question.
struct Quiet final : db::Notifier {
    // Collects every message, so that a refused field or an unposted line can quote them in its
    // error.
    QStringList said;
    void inform(QString const& t, QString const&) override { said << t; }
    void warn(QString const& t, QString const&) override { said << t; }
    void error(QString const& t, QString const&) override { said << t; }
    // Every question the rules ask is answered no.
    bool ask(QString const& t, QString const&) override
    {
        said << t;
        return false;
    }
    void recordLocked() override { said << QStringLiteral("locked"); }
};

// Takes the vector by value and sorts the copy. An even count yields the upper middle value, and
// an empty vector yields 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void run(QString const& engine, int lines)
{
    QTemporaryDir tmp;
    std::optional<ScratchPgDatabase> pg;
    // The backend variables are set before newBooks and Store are created, so the books are made
    // on the chosen engine. The database is named after the process id.
    if (engine == u"postgresql") {
        pg.emplace(QStringLiteral("bench_stock_window_%1").arg(QCoreApplication::applicationPid()));
        qputenv("ORBALT_BACKEND", "postgresql");
        qputenv("ORBALT_PG", pg->connInfo().toLocal8Bit());
    } else {
        qunsetenv("ORBALT_BACKEND");
        qunsetenv("ORBALT_PG");
    }
    qputenv("ORBALT_CONFIG_DIR", tmp.filePath(QStringLiteral("config")).toLocal8Bit());
    Cli cli = newBooks(tmp.filePath(QStringLiteral("Data")));
    auto write = [&](QString const& name, QString const& text) {
        QFile f(tmp.filePath(name));
        // Only a failed write (a negative result) is caught; a short write is not checked.
        if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0)
            throw std::runtime_error("cannot write " + f.fileName().toStdString());
        return f.fileName();
    };
    QString items = QStringLiteral("PartNo,Description,Cost,ListPrice\n"), rows = QStringLiteral("StoreN,PartNo,VendorNo,InitQ,OnHand\n");
    // Cost is 1 + i % 17 and price is 2 + i % 23, for example P1018: cost 2, price 20.
    for (int i = 0; i < Items; ++i) {
        items += QStringLiteral("P%1,Item %1,%2,%3\n").arg(1000 + i).arg(1 + i % 17).arg(2 + i % 23);
        rows += QStringLiteral("1,P%1,V1,100000,100000\n").arg(1000 + i);
    }
    for (auto const& [table, text] : {std::pair{QStringLiteral("Stores"), QStringLiteral("Store_No,Store_Name\n1,Main\n")},
                                      {QStringLiteral("Vendors"), QStringLiteral("VendorNo,VendorName\nV1,Vendor\n")},
                                      {QStringLiteral("MItems"), items}, {QStringLiteral("Parts"), rows}})
        cli.require(QStringLiteral("stock import --company 1 --year 2004 --table %1 %2").arg(table, write(table + QStringLiteral(".csv"), text)));
    cli.require(QStringLiteral("stock transaction import --company 1 --year 2004 ")
                + write(QStringLiteral("order.csv"), QStringLiteral("OrderNo,Kind,SaleDate,Items.PartNo,Items.StoreN,Items.Qty\n"
                                                                    "1,Sales,2004-03-01,P1000,1,1\n")));

    db::Session session;
    session.addPassword(QStringLiteral("7593"));
    store::Store st(store::Settings(cli.root), session);
    store::ActiveBooks books(st, session);
    books.activate(1, QStringLiteral("Bench"), QStringLiteral("2004"));
    Quiet notifier;
    stock::TAccDM dm(books, notifier);
    stock::TEdOrderF window(dm, notifier);
    // Selects the Sales page by that kind's position in allKinds.
    window.pages()->setCurrentIndex(int(stock::allKinds().indexOf(stock::kinds::Sales)));
    window.show();
    QApplication::processEvents();
    // The stock check is switched off both on the window's checkbox and on the data module.
    window.checkStock()->setChecked(false);
    dm.checkStock = false;
    stock::OrderLinesModel* model = window.linesModel();
    // A refused setData throws with the line number and everything the notifier collected.
    auto type = [&](int row, QString const& field, QString const& text) {
        if (!model->setData(model->index(row, model->column(field)), text, Qt::EditRole))
            throw std::runtime_error(QStringLiteral("line %1: %2 refused: %3").arg(row + 1).arg(field, notifier.said.join(u'|')).toStdString());
    };

    // Indexed by line number; slots 0 and 1 stay 0 and are never read by around.
    std::vector<double> ms(size_t(lines) + 1);
    QElapsedTimer all;
    all.start();
    double const cpu = processCpu();
    for (int n = 2; n <= lines; ++n) {
        QElapsedTimer t;
        t.start();
        // The item is typed into the last row and the quantity into the current row; both cycle
        // with n. For example, n = 2 types P1002 and quantity 3, and n = 200 types P1000 and
        // quantity 1.
        type(model->rowCount() - 1, QStringLiteral("PartNo"), QStringLiteral("P%1").arg(1000 + n % Items));
        type(model->currentRow(), QStringLiteral("Qty"), QString::number(1 + n % 5));
        // Posting through the navigator and then processing events puts the window's event
        // handling inside each line's time.
        window.linesNavigator()->click(ui::DbNavigator::Button::Post);
        QApplication::processEvents();
        ms[size_t(n)] = t.nsecsElapsed() / 1e6;
        // After a post the Items dataset must be back in Browse; any other state means the line
        // was not posted.
        if (dm.Items.state() != db::DsState::Browse)
            throw std::runtime_error(QStringLiteral("line %1 was not posted: %2").arg(n).arg(notifier.said.join(u'|')).toStdString());
    }
    double const wall = all.nsecsElapsed() / 1e9;
    auto around = [&](int line) {
        int const from = std::max(2, line - 5), to = std::min(lines, from + 10);
        return median(std::vector<double>(ms.begin() + from, ms.begin() + to + 1));
    };
    // The imported line plus the lines - 1 typed lines must equal lines.
    qint64 const stored = dm.AccDB().scalar(QStringLiteral("SELECT COUNT(*) FROM Items")).toLongLong();
    if (stored != lines)
        throw std::runtime_error(QStringLiteral("%1 lines stored, %2 entered").arg(stored).arg(lines).toStdString());
    say("%s: line 10 %.2f ms, line %d %.2f ms (medians of 11 lines); %d lines in %.1f s, CPU %.1f s; load average %s\n",
        qPrintable(engine), around(10), lines, around(lines), lines, wall, processCpu() - cpu, qPrintable(loadAverage()));
    window.hide();
}

} // namespace

int main(int argc, char** argv)
{
    // The platform must be set before QApplication is constructed so the window can run without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList const args = app.arguments();
    auto option = [&](QString const& name, QString const& fallback) {
        int i = args.indexOf(name);
        return i > 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    };
    // A missing value gives 1000, and a non-number gives 0, which fails the check below.
    int const lines = option(QStringLiteral("--lines"), QStringLiteral("1000")).toInt();
    QString const engine = option(QStringLiteral("--engine"), QStringLiteral("both"));
    if (lines < 20 || !QStringList{QStringLiteral("sqlite"), QStringLiteral("postgresql"), QStringLiteral("both")}.contains(engine)) {
        std::fprintf(stderr, "bench_stock_window: --lines takes a number from 20, --engine sqlite|postgresql|both\n");
        return 2;
    }
    // "both" runs SQLite first and then PostgreSQL; each run builds its own books in its own
    // temporary directory.
    bool const pg = engine != u"sqlite";
    if (pg && qEnvironmentVariableIsEmpty("ORBALT_TEST_PG")) {
        std::fprintf(stderr, "bench_stock_window: set ORBALT_TEST_PG to the server's connection string\n");
        return 2;
    }
    try {
        if (engine != u"postgresql")
            run(QStringLiteral("sqlite"), lines);
        if (pg)
            run(QStringLiteral("postgresql"), lines);
        return 0;
    } catch (std::exception const& e) {
        std::fprintf(stderr, "bench_stock_window: %s\n", e.what());
        return 1;
    }
}
