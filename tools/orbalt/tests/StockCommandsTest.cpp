// `orbalt stock …` driven as an administrator would, on a small stock fixture in company 1,
// year 2004, on each engine.
#include "Admin.h"

#include "CancelAt.h"
#include "CliTestKit.h"
#include "ReadOnlyUser.h"
#include "TestEngines.h"

#include "store/Store.h"

#include <QFile>
#include <QProcess>
#include <QSqlRecord>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Puts a newline after every row, so the text ends the way stockRows() output ends and the two
// compare directly.
QString lines(std::initializer_list<const char*> rows)
{
    QString text;
    for (auto r : rows)
        text += QString::fromUtf8(r) + u'\n';
    return text;
}

// Column order of the stock-rows export; every expected row string below follows it field by
// field.
const char* const rowsHeader = "StoreN,PartNo,VendorNo,InitQ,OnHand,OnOrder,C_OnHand,OrderLimit,BDate";
// Each file row carries the transaction's header fields and one line's Items. fields. Rows with
// the same OrderNo and Kind form one transaction, whose header fields must agree on every row.
const char* const ordersHeader = "OrderNo,Kind,SaleDate,CustNo,EmpNo,StoreN2,AmountPaid,Discount,Acc1,Acc2,Acc3,Acc6,Acc7,Acc8,"
                                 "Items.PartNo,Items.StoreN,Items.VendorNo,Items.Qty,Items.EntryPrice,Items.Discount,Items.Remarks";

// One transaction of every kind. Stock rows before: (1,P1,V1) 20 on hand, (1,P2,V1) 5 on hand.
const QString everyKind = lines({
    ordersHeader,
    // A purchase into a row that does not exist yet; the price is the item's cost; paid in part.
    "1,Purchase,2004-03-01,,7,,1,,12,11,,13,,,P3,1,V2,10,,,",
    // A sale of two lines: the first at the list price; cash, a discount and the rest due.
    "1,Sales,2004-03-02,1,7,,20,0.7,41,11,42,13,51,12,P1,1,V1,5,,,first",
    "1,Sales,2004-03-02,1,7,,20,0.7,41,11,42,13,51,12,P2,1,V1,2,1.5,10,بند ثان",
    // A transfer from a store without a row for the item.
    "1,Stores,2004-03-03,,,2,,,,,,,,,P2,10,V1,3,,,",
    "1,Damaged,2004-03-04,,,,,,,,,,,,P1,1,V1,1,,,",
    "1,Sales Return,2004-03-05,1,,,,,,,,,,,P1,2,V2,2,,,",
    "1,Purchase Return,2004-03-06,,,,,,,,,,,,P1,1,V1,4,,,",
    "1,Reserved,2004-03-07,,,,,,,,,,,,P2,1,V1,4,,,",
});

// Traced from everyKind for (1,P1,V1): 20 on hand, less 1 damaged and 4 returned to the vendor,
// gives 15, while the 5 sold wait in OnOrder. The purchase of 10 P3 shows as OnOrder -10. Store 10
// gets an empty P2 row from the transfer out of it.
const QString rowsAfterEveryKind = lines({
    rowsHeader,
    "1,P1,V1,,15,5,,2,",
    "1,P2,V1,,5,2,,,",
    "1,P3,V2,,,-10,,,",
    "2,P1,V2,,2,,,,",
    "2,P2,V1,,3,,,,",
    "10,P2,V1,,,,,,",
});

struct StockCli : ::testing::TestWithParam<QString> {
    std::unique_ptr<orbalt::test::TestPlace> place;
    QStringList out, err;
    // When set, run() hands it to the command as its progress, so the import can be stopped after
    // a chosen number of steps.
    std::unique_ptr<orbalt::test::CancelAt> stopper;   // a person who stops long work

    QString root() const { return place->dirPath(QStringLiteral("Data")); }

    void SetUp() override
    {
        place = std::make_unique<orbalt::test::TestPlace>(GetParam());
        place->useForPrograms();
        ASSERT_EQ(run(QStringLiteral("init")), 0) << err.join(u'\n').toStdString();
        qputenv("ORBALT_PASSWORD", "7593");
        ASSERT_EQ(run(QStringLiteral("company add --no 1 --name Alpha")), 0);
        ASSERT_EQ(run(QStringLiteral("year add --company 1 --year 2004")), 0);
        // Accounts 1, 4 and 5 are Master accounts and the rest are their Branch children. The
        // "master account" case below refuses a transaction that names account 4.
        QString const chart = write(QStringLiteral("chart.csv"),
                                    lines({"Acc_No,Acc_AName,Acc_Kind,Acc_Up_No", "1,Assets,Master,", "11,Cash,Branch,1",
                                           "12,Stock,Branch,1", "13,Clients,Branch,1", "4,Income,Master,", "41,Sales,Branch,4",
                                           "42,Discounts,Branch,4", "5,Costs,Master,", "51,Cost of sales,Branch,5"}));
        ASSERT_EQ(run(QStringLiteral("account import --company 1 --year 2004 ") + chart), 0) << err.join(u'\n').toStdString();
        struct Master {
            const char* table;
            std::initializer_list<const char*> rows;
        };
        // Store 10 sorts after store 2 only as a number, which the key-order test relies on. P1
        // alone has an ExpDate.
        const Master masters[] = {
            {"Stores", {"Store_No,Store_Name", "1,Main", "2,North", "10,Harbour"}},
            {"Vendors", {"VendorNo,VendorName,Preferred", "V1,Acme,True", "V2,Bolt Co,False"}},
            {"MItems", {"PartNo,Description,Cost,ListPrice,ExpDate", "P1,Bolt,2.5,4,2005-01-31", "P2,Nut,1,1.75,", "P3,Washer,0.125,0.3,"}},
            {"Parts", {"StoreN,PartNo,VendorNo,OnHand,OrderLimit", "1,P1,V1,20,2", "1,P2,V1,5,"}},
            {"Customer", {"CustNo,Company", "1,Zed Trading"}},
            {"Employee", {"EmpNo,LastName,FirstName,HireDate", "7,Haddad,Rana,2001-05-01"}},
        };
        for (auto const& m : masters)
            ASSERT_EQ(importTable(m.table, m.rows), 0) << m.table << ": " << err.join(u'\n').toStdString();
    }

    // Unlike the string overload, this takes arguments already split, so one argument may contain
    // spaces. With a stopper set, the command's progress goes to it.
    int run(QStringList const& args)
    {
        out.clear();
        err.clear();
        orbalt::admin::Io io{[this](QString const& l) { out << l; }, [this](QString const& l) { err << l; },
                             [](QString const&) { return QString(); }, [] { return QString(); }};
        if (stopper)
            io.progress = [this]() -> orbalt::db::Progress& { return *stopper; };
        return orbalt::admin::run(QStringList{QStringLiteral("--data-root"), root()} + args, io);
    }
    // Splits on spaces, so no argument of `line` may contain one; use runOn or the list overload
    // for kinds such as "Sales Return".
    int run(QString const& line) { return run(line.split(u' ', Qt::SkipEmptyParts)); }
    // A command on one transaction: the kind may hold a space.
    int runOn(QString const& command, QString const& kind, int no)
    {
        return run(QStringList{QStringLiteral("stock"), command, QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--year"),
                               QStringLiteral("2004"), QStringLiteral("--kind"), kind, QStringLiteral("--no"), QString::number(no)});
    }

    QString write(QString const& name, QString const& text) { return orbalt::test::writeText(place->dirPath(name), text); }

    // Every table goes through the same master.csv, written again for each call.
    int importTable(const char* table, std::initializer_list<const char*> rows)
    {
        return run(QStringLiteral("stock import --company 1 --year 2004 --table %1 ").arg(QString::fromLatin1(table))
                   + write(QStringLiteral("master.csv"), lines(rows)));
    }
    int importTransactions(QString const& text)
    {
        return run(QStringLiteral("stock transaction import --company 1 --year 2004 ") + write(QStringLiteral("orders.csv"), text));
    }

    QString stockRows()
    {
        // EXPECT rather than ASSERT, so a failing export still returns its text and the calling
        // test goes on.
        EXPECT_EQ(run(QStringLiteral("stock rows --company 1 --year 2004")), 0) << err.join(u'\n').toStdString();
        return out.join(u'\n') + u'\n';
    }

    // Opens year 2004 of company 1 through its own session and Store with the fixture password,
    // and returns what `f` returns. The database lives only for the call.
    template <typename F>
    auto withYear(F&& f)
    {
        orbalt::db::Session session;
        session.addPassword(QStringLiteral("7593"));
        orbalt::store::Store st(orbalt::store::Settings(root()), session);
        auto db = st.openYear(1, QStringLiteral("2004"));
        return f(*db);
    }

    // Lines of a query's rows, values joined by commas.
    QStringList query(QString const& sql)
    {
        return withYear([&](orbalt::db::Database& db) {
            QStringList rows;
            auto q = db.exec(sql);
            while (orbalt::db::nextRow(q)) {
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i)
                    cells << (q.value(i).isNull() ? QString() : q.value(i).toString());
                rows << cells.join(u',');
            }
            return rows;
        });
    }

    // Everything an import or a refused command could have changed.
    QString snapshot()
    {
        // Holds the stock rows, the row counts of nine tables and the fields posting and invoicing
        // change on Orders. A refused command that wrote to any of these shows up as a difference.
        QString text = stockRows();
        for (auto const* t : {"StoreData", "Vendors", "MItems", "Customer", "Employee", "Orders", "Items", "GlData", "GlTrData"})
            text += QString::fromLatin1(t) + u' ' + query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(t))).join(u',') + u'\n';
        return text + query(QStringLiteral("SELECT OrderNo, Kind, ShipDate, Post, GlNo, GlNo2, AmountPaid FROM Orders ORDER BY Kind, OrderNo")).join(u'\n');
    }
};

} // namespace

TEST_P(StockCli, MasterDataIsImportedThroughTheDataModule)
{
    // Stores numbered as numbers, items and vendors as text.
    ASSERT_EQ(importTable("Stores", {"Store_No,Store_Name,Store_Addr", "3,South,\"12 Quay Road, Tyre\""}), 0) << err.join(u'\n').toStdString();
    EXPECT_EQ(out, QStringList{QStringLiteral("Imported 1 rows into StoreData of A12004")});
    // A Parts row with only its key fields imports with every other field empty. Fractional and
    // negative quantities (4.5 on hand, -1 on order) are kept as given.
    ASSERT_EQ(importTable("Parts", {"StoreN,PartNo,VendorNo,InitQ,OnHand,OnOrder,C_OnHand,OrderLimit,BDate", "3,P3,V2,4,4.5,-1,4,1,2004-01-02",
                                    "2,P2,V2,,,,,,"}), 0)
        << err.join(u'\n').toStdString();
    // Rows come out in store, item, vendor order, so the new (2,P2,V2) row sits between store 1
    // and store 3.
    EXPECT_EQ(stockRows(), lines({rowsHeader, "1,P1,V1,,20,,,2,", "1,P2,V1,,5,,,,", "2,P2,V2,,,,,,", "3,P3,V2,4,4.5,-1,4,1,2004-01-02"}));

    // A client without a number takes the next one after the last in key order.
    ASSERT_EQ(importTable("Customer", {"CustNo,Company,City", ",شركة النور,صور", ",Yellow Ltd,"}), 0) << err.join(u'\n').toStdString();
    EXPECT_EQ(query(QStringLiteral("SELECT CustNo, Company, City FROM Customer ORDER BY CustNo")),
              (QStringList{QStringLiteral("1,Zed Trading,"), QStringLiteral("2,شركة النور,صور"), QStringLiteral("3,Yellow Ltd,")}));
    // Only the first field of the first row is compared: V1 sorts first.
    EXPECT_EQ(query(QStringLiteral("SELECT VendorNo, Preferred, Kind FROM Vendors ORDER BY VendorNo")).value(0).section(u',', 0, 0),
              QStringLiteral("V1"));
    // The file gave V2 no Kind, and the row holds Local.
    EXPECT_EQ(query(QStringLiteral("SELECT Kind FROM Vendors WHERE VendorNo = 'V2'")), QStringList{QStringLiteral("Local")});
}

TEST_P(StockCli, BadMasterDataIsRefusedWholeAtItsFirstBadRow)
{
    // Each refused case must leave exactly this state.
    QString const before = snapshot();
    struct Case {
        const char* table;
        std::initializer_list<const char*> rows;   // header first
        const char* message;
    };
    // Row numbers in the messages count the header as 1. The two duplicate cases catch a store
    // number repeated within the file (4) and one already in the table (1). The quoted "1,5" shows
    // that a decimal comma is refused, not read as 1.5.
    const Case cases[] = {
        {"Stores", {"Store_No,Store_Name", "4,East", "4,West"}, "line 3: Duplicate Data: StoreData already has a row with this Store_No"},
        {"Stores", {"Store_No,Store_Name", "5,East", "1,Main again"}, "line 3: Duplicate Data"},
        {"Stores", {"Store_No,Store_Name", "5,A name of sixteen"}, "line 2: Store_Name is longer than 15 characters"},
        {"Stores", {"Store_No,Store_Name", ",Nowhere"}, "line 2: Store_No is empty"},
        {"Stores", {"Store_Name", "Nowhere"}, "line 1: the header has no Store_No column"},
        {"Parts", {"StoreN,PartNo,VendorNo", "2,P1,V1", "2,P9,V1"}, "line 3: Master record missing. (PartNo must name a row of MItems)"},
        {"Parts", {"StoreN,PartNo,VendorNo", "4,P1,V1"}, "line 2: store 4 is not in StoreData"},
        {"Parts", {"StoreN,PartNo,VendorNo", "2,P1,V9"}, "line 2: vendor V9 is not in Vendors"},
        {"Parts", {"StoreN,PartNo,VendorNo", "2,P1,"}, "line 2: VendorNo is empty"},
        {"Parts", {"StoreN,PartNo,VendorNo,OnHand", "2,P1,V1,\"1,5\""}, "line 2: OnHand: \"1,5\" is not a number"},
        {"MItems", {"PartNo,Cost", "P7,cheap"}, "line 2: Cost: \"cheap\" is not a number"},
        {"MItems", {"PartNo,ExpDate", "P7,2004-02-30"}, "line 2: ExpDate: \"2004-02-30\" is not a date (YYYY-MM-DD)"},
        {"Vendors", {"VendorNo,Preferred", "V3,maybe"}, "line 2: Preferred: \"maybe\" is neither True nor False"},
        {"Employee", {"EmpNo,LastName", "8,Saad", "x,Nour"}, "line 3: EmpNo: \"x\" is not a whole number"},
        {"Employee", {"EmpNo,HireDate", "8,yesterday"}, "line 2: HireDate: \"yesterday\" is not a date"},
        {"Customer", {"CustNo,Company,Memo", "2,Yellow,"}, "line 1: unknown column \"Memo\""},
    };
    for (auto const& c : cases) {
        // Each bad file exits 2 with one error line that names the first bad row and ends ";
        // nothing was imported".
        EXPECT_EQ(importTable(c.table, c.rows), 2) << c.message;
        ASSERT_EQ(err.size(), 1) << c.message;
        EXPECT_TRUE(err[0].contains(QString::fromUtf8(c.message)) && err[0].endsWith(QStringLiteral("; nothing was imported")))
            << c.message << "\n" << err[0].toStdString();
        EXPECT_EQ(snapshot(), before) << c.message;
    }
}

TEST_P(StockCli, TransactionsOfEveryKindMoveTheStockRowsByTheRules)
{
    ASSERT_EQ(importTransactions(everyKind), 0) << err.join(u'\n').toStdString();
    // Seven transactions in eight lines: the sale has two lines, every other transaction one.
    EXPECT_EQ(out, QStringList{QStringLiteral("Imported 7 transactions with 8 lines into A12004")});
    EXPECT_EQ(stockRows(), rowsAfterEveryKind);

    // Totals from the lines; the header's amounts after them.
    EXPECT_EQ(query(QStringLiteral("SELECT Kind, SumExtPrice, SumCostPrice, ItemsTotal, AmountPaid, Discount FROM Orders "
                                   "WHERE Kind IN ('Purchase', 'Sales') ORDER BY Kind")),
              (QStringList{QStringLiteral("Purchase,1.25,1.25,1.25,1,0"), QStringLiteral("Sales,22.7,14.5,22.7,20,0.7")}));
    // Lines numbered in file order, dated as their transaction, priced as the part chooser prices.
    EXPECT_EQ(query(QStringLiteral("SELECT ItemNo, PartNo, TrDate, Qty, EntryPrice, Discount, Remarks FROM Items WHERE Kind = 'Sales' ORDER BY ItemNo")),
              (QStringList{QStringLiteral("1,P1,2004-03-02,5,4,0,first"), QStringLiteral("2,P2,2004-03-02,2,1.5,10,بند ثان")}));

    // A second file continues: a purchase of a part already on order in a store.
    ASSERT_EQ(importTransactions(lines({ordersHeader, "2,Purchase,2004-04-01,,,,,,,,,,,,P3,1,V2,5,0.2,,"})), 0) << err.join(u'\n').toStdString();
    EXPECT_TRUE(stockRows().contains(QStringLiteral("\n1,P3,V2,,,-15,,,\n")));
}

// Stopped midway, an import writes nothing; the same file goes in whole afterwards.
TEST_P(StockCli, AnImportStoppedMidwayWritesNothing)
{
    struct Case {
        char const* name;
        std::function<int()> import;
        qint64 steps;   // rows or transactions
        qint64 total;   // as the progress is told: master rows are written as they are read, their number unknown ahead
    } const cases[] = {
        {"master rows", [&] { return importTable("Stores", {"Store_No,Store_Name", "3,South", "4,East", "5,West"}); }, 3, 0},
        {"transactions", [&] { return importTransactions(everyKind); }, 7, 7},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        QString const before = snapshot();
        // Stopping one step short means the rows or transactions before the last would already
        // have been reached, so an empty snapshot afterwards shows they were undone.
        stopper = std::make_unique<orbalt::test::CancelAt>(c.steps - 1);   // before the last
        EXPECT_EQ(c.import(), 2);
        ASSERT_EQ(err.size(), 1);
        EXPECT_TRUE(err[0].endsWith(QStringLiteral(": stopped; nothing was imported"))) << err[0].toStdString();
        // The progress is given its total exactly once: 0 for master rows, whose number is not
        // known ahead, and 7 for the transactions.
        EXPECT_EQ(stopper->totals, std::vector<qint64>{c.total});
        stopper.reset();
        EXPECT_EQ(snapshot(), before);
        // The same import now succeeds. Had the stopped one left stores 3 to 5 or any transaction,
        // this would be refused as a duplicate.
        EXPECT_EQ(c.import(), 0) << err.join(u'\n').toStdString();
    }
    // The stock rows equal one import of everyKind, so the transactions went in once and the store
    // import left the rows alone.
    EXPECT_EQ(stockRows(), rowsAfterEveryKind);
}

TEST_P(StockCli, BadTransactionFilesAreRefusedWholeAtTheirFirstBadRow)
{
    // With everyKind imported, Sales 1 exists, which the "existing" case needs.
    ASSERT_EQ(importTransactions(everyKind), 0) << err.join(u'\n').toStdString();
    QString const before = snapshot();
    struct Case {
        const char* name;
        std::initializer_list<const char*> rows;   // after the header, from line 2
        const char* message;
    };
    const Case cases[] = {
        {"kind", {"9,Sale,2004-05-01,,,,,,,,,,,,P1,1,V1,1,,,"},
         "line 2: Kind \"Sale\" is not one of Stores, Damaged, Sales, Sales Return, Purchase, Purchase Return, Reserved"},
        {"number 0", {"0,Sales,2004-05-01,,,,,,,,,,,,P1,1,V1,1,,,"}, "line 2: OrderNo must be a whole number from 1"},
        {"fractional number", {"1.5,Sales,2004-05-01,,,,,,,,,,,,P1,1,V1,1,,,"}, "line 2: OrderNo must be a whole number from 1"},
        {"existing", {"2,Sales,2004-05-01,,,,,,,,,,,,P1,1,V1,1,,,", "1,Sales,2004-05-01,,,,,,,,,,,,P1,1,V1,1,,,"}, "line 3: Sales 1 already exists"},
        {"header differs", {"9,Sales,2004-05-01,,,,,,,,,,,,P1,1,V1,1,,,", "9,Sales,2004-05-02,,,,,,,,,,,,P1,1,V1,1,,,"},
         "line 3: SaleDate differs from line 2, where Sales 9 begins"},
        {"amount differs", {"9,Sales,2004-05-01,,,,5,,,,,,,,P1,1,V1,1,,,", "9,Sales,2004-05-01,,,,6,,,,,,,,P1,1,V1,1,,,"},
         "line 3: AmountPaid differs from line 2, where Sales 9 begins"},
        {"item", {"9,Sales,2004-05-01,,,,,,,,,,,,P9,1,V1,1,,,"}, "line 2: item P9 is not in MItems"},
        {"store", {"9,Sales,2004-05-01,,,,,,,,,,,,P1,4,V1,1,,,"}, "line 2: store 4 is not in StoreData"},
        {"no store", {"9,Sales,2004-05-01,,,,,,,,,,,,P1,,V1,1,,,"}, "line 2: Items.StoreN is empty: the line's item needs a store"},
        {"vendor", {"9,Sales,2004-05-01,,,,,,,,,,,,P1,1,V9,1,,,"}, "line 2: vendor V9 is not in Vendors"},
        {"client", {"9,Sales,2004-05-01,2,,,,,,,,,,,P1,1,V1,1,,,"}, "line 2: client 2 is not in Customer"},
        {"employee", {"9,Sales,2004-05-01,,8,,,,,,,,,,P1,1,V1,1,,,"}, "line 2: employee 8 is not in Employee"},
        {"transfer without destination", {"9,Stores,2004-05-01,,,,,,,,,,,,P1,1,V1,1,,,"},
         "line 2: a Stores transaction needs StoreN2, the store it moves to"},
        {"destination", {"9,Stores,2004-05-01,,,3,,,,,,,,,P1,1,V1,1,,,"}, "line 2: store 3 is not in StoreData"},
        {"master account", {"9,Sales,2004-05-01,,,,,,4,,,,,,P1,1,V1,1,,,"}, "line 2: Acc1: account 4 is not a Branch account"},
        {"unknown account", {"9,Sales,2004-05-01,,,,,,,,,,,99,P1,1,V1,1,,,"}, "line 2: Acc8: account 99 is not in the chart"},
        {"quantity", {"9,Sales,2004-05-01,,,,,,,,,,,,P1,1,V1,1.5,,,"}, "line 2: Items.Qty: \"1.5\" is not a whole number"},
        {"discount", {"9,Sales,2004-05-01,,,,,,,,,,,,P1,1,V1,1,4,101,"}, "line 2: Items.Discount is a percentage from 0 to 100"},
        {"decimal comma", {"9,Sales,2004-05-01,,,,,,,,,,,,P1,1,V1,1,\"12,5\",,"}, "line 2: Items.EntryPrice: \"12,5\" is not a number"},
        {"date", {"9,Sales,2004-02-30,,,,,,,,,,,,P1,1,V1,1,,,"}, "line 2: SaleDate: \"2004-02-30\" is not a date (YYYY-MM-DD)"},
        // A later transaction's fault: the good ones before it are not kept.
        {"late fault", {"9,Sales,2004-05-01,,,,,,,,,,,,P1,1,V1,1,,,", "9,Damaged,2004-05-01,,,,,,,,,,,,P1,1,V1,1,,,",
                        "10,Sales,2004-05-01,,,,,,,,,,,,P1,1,V1,x,,,"},
         "line 4: Items.Qty: \"x\" is not a whole number"},
    };
    for (auto const& c : cases) {
        // Each case file is the shared header plus its rows, so its first row is reported as row
        // 2.
        QString text = QString::fromLatin1(ordersHeader) + u'\n';
        for (auto r : c.rows)
            text += QString::fromUtf8(r) + u'\n';
        // Exit 2, one error line naming the first bad row, and a snapshot equal to the one taken
        // before.
        EXPECT_EQ(importTransactions(text), 2) << c.name;
        ASSERT_EQ(err.size(), 1) << c.name;
        EXPECT_TRUE(err[0].contains(QString::fromUtf8(c.message)) && err[0].endsWith(QStringLiteral("; nothing was imported")))
            << c.name << ": " << err[0].toStdString();
        EXPECT_EQ(snapshot(), before) << c.name;
    }

    struct HeaderCase {
        const char* text;
        const char* message;
    };
    // Header faults are reported on row 1. An empty file is refused with no row number.
    const HeaderCase headers[] = {
        {"OrderNo,Kind,Items.PartNo,Items.Qty,Items.Price\n", "line 1: unknown column \"Items.Price\""},
        {"OrderNo,Items.PartNo,Items.Qty\n9,P1,1\n", "line 1: the header has no Kind column"},
        {"", "the file is empty"},
    };
    for (auto const& h : headers) {
        EXPECT_EQ(importTransactions(QString::fromUtf8(h.text)), 2) << h.message;
        ASSERT_EQ(err.size(), 1) << h.message;
        EXPECT_TRUE(err[0].contains(QString::fromUtf8(h.message))) << err[0].toStdString();
    }
    EXPECT_EQ(snapshot(), before);
}

// A purchase or a purchase return keeps the vendor its header names, for the vendor card.
TEST_P(StockCli, PurchasesTakeTheVendorOfTheirHeader)
{
    // The header-level VendorNo is the transaction's vendor, kept apart from Items.VendorNo on
    // each line.
    char const* header = "OrderNo,Kind,SaleDate,VendorNo,Items.PartNo,Items.StoreN,Items.VendorNo,Items.Qty";
    struct Case {
        char const* row;
        char const* message;
    } const refused[] = {
        {"6,Sales,2004-03-01,V1,P1,1,V1,1", "line 2: VendorNo belongs to Purchase and Purchase Return transactions only"},
        {"6,Purchase,2004-03-01,V9,P1,1,V1,1", "line 2: vendor V9 is not in Vendors"},
    };
    for (auto const& c : refused) {
        EXPECT_EQ(importTransactions(lines({header, c.row})), 2) << c.row;
        ASSERT_EQ(err.size(), 1);
        EXPECT_TRUE(err[0].contains(QString::fromLatin1(c.message))) << err[0].toStdString();
    }
    // OrderNo 5 is used for three kinds, and each becomes its own transaction. The sale, with no
    // header vendor, stores an empty VendorNo.
    ASSERT_EQ(importTransactions(lines({header, "5,Purchase,2004-03-01,V2,P3,1,V2,4", "5,Purchase Return,2004-03-02,V1,P1,1,V1,1",
                                        "5,Sales,2004-03-02,,P1,1,V1,1"})),
              0)
        << err.join(u'\n').toStdString();
    EXPECT_EQ(query(QStringLiteral("SELECT Kind, VendorNo FROM Orders ORDER BY Kind")),
              (QStringList{QStringLiteral("Purchase,V2"), QStringLiteral("Purchase Return,V1"), QStringLiteral("Sales,")}));
}

// A second import into a year another program is writing to waits for it, says so, and then
// checks its file against what the other one wrote.
TEST_P(StockCli, AnImportWaitsForAnotherWriterOfTheYear)
{
    if (GetParam() != u"sqlite")
        GTEST_SKIP() << "SQLite admits one writer at a time; PostgreSQL writers wait row by row";
    // This process opens the year itself and holds an open write transaction, as a first import
    // still running would.
    orbalt::db::Session session;
    session.addPassword(QStringLiteral("7593"));
    orbalt::store::Store st(orbalt::store::Settings(root()), session);
    auto other = st.openYear(1, QStringLiteral("2004"));
    other->begin();   // the write lock, as a first import running holds it
    // Sales 3 is written but not committed. The second import's file also holds Sales 3, so the
    // second import must fail once it can read the committed row.
    other->exec(QStringLiteral("INSERT INTO Orders (OrderNo, Kind, SaleDate) VALUES (3, 'Sales', '2004-03-01')"));

    QString const file = write(QStringLiteral("orders.csv"), lines({ordersHeader, "3,Sales,2004-03-02,,,,,,,,,,,,P1,1,V1,1,,,",
                                                                    "4,Sales,2004-03-02,,,,,,,,,,,,P1,1,V1,1,,,"}));
    QProcess second;
    second.start(QStringLiteral(ORBALT_CLI_PATH), {QStringLiteral("--data-root"), root(), QStringLiteral("stock"), QStringLiteral("transaction"),
                                                   QStringLiteral("import"), QStringLiteral("--company"), QStringLiteral("1"),
                                                   QStringLiteral("--year"), QStringLiteral("2004"), file});
    second.setReadChannel(QProcess::StandardError);   // what it says comes on stderr; wait for that
    QByteArray said;
    // Gathers stderr until "waiting" appears, or until 60 seconds pass with nothing new.
    while (!said.contains("waiting") && second.waitForReadyRead(60000))
        said += second.readAllStandardError();
    EXPECT_TRUE(said.contains("orbalt: another program is writing to A12004; waiting for it to finish")) << said.toStdString();
    QThread::msleep(6000);   // it keeps waiting, far past the first try
    EXPECT_EQ(second.state(), QProcess::Running);
    // Committing ends the first writer, and the waiting import then goes on.
    other->commit();
    ASSERT_TRUE(second.waitForFinished(60000));
    said += second.readAllStandardError();
    // The file was read once the first writer was done: its Sales 3 is there.
    EXPECT_EQ(second.exitCode(), 2);
    EXPECT_TRUE(said.contains("line 2: Sales 3 already exists; nothing was imported")) << said.toStdString();
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM Orders WHERE Kind = 'Sales'")), QStringList{QStringLiteral("1")});
}

TEST_P(StockCli, LinesWithoutAVendorMoveTheRowThePartChooserOffersAndTheirInvoicesFindIt)
{
    // Store 1 now holds P1 from both V1 and V2, giving the part chooser two rows to pick from.
    ASSERT_EQ(importTable("Parts", {"StoreN,PartNo,VendorNo,OnHand", "1,P1,V2,8"}), 0) << err.join(u'\n').toStdString();
    // Both lines leave Items.VendorNo empty, so each takes a row the chooser offers.
    ASSERT_EQ(importTransactions(lines({ordersHeader, "5,Sales,2004-04-01,,,,,,,,,,,,P1,1,,3,,,",
                                        "5,Purchase,2004-04-01,,,,,,,,,,,,P2,1,,4,,,"})),
              0)
        << err.join(u'\n').toStdString();
    // Store 1 holds P1 of V1 and V2: the first in vendor order is the line's.
    EXPECT_EQ(query(QStringLiteral("SELECT Kind, PartNo, VendorNo FROM Items ORDER BY Kind")),
              (QStringList{QStringLiteral("Purchase,P2,V1"), QStringLiteral("Sales,P1,V1")}));
    ASSERT_EQ(runOn(QStringLiteral("invoice"), QStringLiteral("Sales"), 5), 0) << err.join(u'\n').toStdString();
    ASSERT_EQ(runOn(QStringLiteral("invoice"), QStringLiteral("Purchase"), 5), 0) << err.join(u'\n').toStdString();
    // Invoicing moved the sale's 3 out of the V1 row (20 − 3 = 17) and the purchase's 4 into P2 (5
    // + 4 = 9). OnOrder is 0 and BDate is the transaction date. The V2 row keeps its 8.
    EXPECT_EQ(stockRows(), lines({rowsHeader, "1,P1,V1,,17,0,,2,2004-04-01", "1,P1,V2,,8,,,,", "1,P2,V1,,9,0,,,2004-04-01"}));

    // No row to choose from: the line, and so the file, is refused.
    QString const before = snapshot();
    // Store 2 has no stock row of any item here, so the vendorless line has no row to take.
    EXPECT_EQ(importTransactions(lines({ordersHeader, "6,Sales,2004-04-02,,,,,,,,,,,,P1,2,,1,,,"})), 2);
    ASSERT_EQ(err.size(), 1);
    EXPECT_TRUE(err[0].endsWith(QStringLiteral(
        "line 2: Store 2 holds no stock row of item P1: choose the line's vendor (VendorNo); nothing was imported")))
        << err[0].toStdString();
    EXPECT_EQ(snapshot(), before);

    // A line whose row another program removed refuses its whole invoice.
    ASSERT_EQ(importTransactions(lines({ordersHeader, "7,Sales,2004-04-03,,,,,,,,,,,,P1,1,V1,2,,,",
                                        "7,Sales,2004-04-03,,,,,,,,,,,,P2,1,V1,1,,,"})),
              0)
        << err.join(u'\n').toStdString();
    // Deletes the P2 rows as another program would. The lambda returns a bool only because
    // withYear passes on a value.
    withYear([](orbalt::db::Database& db) { return db.exec(QStringLiteral("DELETE FROM Parts WHERE PartNo = 'P2'")).isActive(); });
    QString const stored = snapshot();
    EXPECT_EQ(runOn(QStringLiteral("invoice"), QStringLiteral("Sales"), 7), 2);
    EXPECT_EQ(err, QStringList{QStringLiteral("Sales 7: Line 2 (item P2, store 1, vendor \"V1\") has no stock row to move: "
                                              "the invoice is not created; nothing was changed")});
    EXPECT_EQ(snapshot(), stored);
}

TEST_P(StockCli, InvoicePostAndUnlockWriteTheJournal)
{
    ASSERT_EQ(importTransactions(everyKind), 0) << err.join(u'\n').toStdString();

    // A sale is posted once it has its invoice.
    EXPECT_EQ(runOn(QStringLiteral("post"), QStringLiteral("Sales"), 1), 2);
    EXPECT_EQ(err, QStringList{QStringLiteral("Sales 1 has no invoice yet: create it first")});
    // Without --date, the invoice takes the transaction's own date, 2004-03-02.
    ASSERT_EQ(runOn(QStringLiteral("invoice"), QStringLiteral("Sales"), 1), 0) << err.join(u'\n').toStdString();
    EXPECT_EQ(out, QStringList{QStringLiteral("Invoiced Sales 1 with date 2004-03-02")});
    // The purchase gets an explicit --date, which becomes its ShipDate.
    ASSERT_EQ(run(QStringList{QStringLiteral("stock"), QStringLiteral("invoice"), QStringLiteral("--company"), QStringLiteral("1"),
                              QStringLiteral("--year"), QStringLiteral("2004"), QStringLiteral("--kind"), QStringLiteral("Purchase"),
                              QStringLiteral("--no"), QStringLiteral("1"), QStringLiteral("--date"), QStringLiteral("2004-03-09")}),
              0)
        << err.join(u'\n').toStdString();
    EXPECT_EQ(runOn(QStringLiteral("invoice"), QStringLiteral("Sales"), 1), 2);
    EXPECT_EQ(err, QStringList{QStringLiteral("Sales 1 has its invoice already, dated 2004-03-02")});
    // (1,P1,V1): 15 less the 5 sold is 10. (1,P2,V1): 5 less 2 is 3. P3's pending -10 becomes 10
    // on hand. Each invoiced row has OnOrder 0 and BDate set to its transaction date: the purchase
    // shows 2004-03-01, not its invoice date. Rows of transactions not yet invoiced are unchanged.
    EXPECT_EQ(stockRows(), lines({rowsHeader, "1,P1,V1,,10,0,,2,2004-03-02", "1,P2,V1,,3,0,,,2004-03-02", "1,P3,V2,,10,0,,,2004-03-01",
                                  "2,P1,V2,,2,,,,", "2,P2,V1,,3,,,,", "10,P2,V1,,,,,,"}));
    EXPECT_EQ(query(QStringLiteral("SELECT Kind, ShipDate FROM Orders WHERE ShipDate IS NOT NULL ORDER BY Kind")),
              (QStringList{QStringLiteral("Purchase,2004-03-09"), QStringLiteral("Sales,2004-03-02")}));

    // The amount voucher credits sales and debits what was paid, discounted and is due; the
    // cost voucher moves the cost of the goods out of stock.
    ASSERT_EQ(runOn(QStringLiteral("post"), QStringLiteral("Sales"), 1), 0) << err.join(u'\n').toStdString();
    EXPECT_EQ(out, QStringList{QStringLiteral("Posted Sales 1: amount voucher 1, cost voucher 2")});
    // Voucher 1 credits sales 41 with 22.7 and debits cash 11 with the 20 paid, discounts 42 with
    // 0.7, and clients 13 with the rest: 22.7 − 20 − 0.7 = 2. Voucher 2 credits stock 12 and
    // debits cost of sales 51 with the 14.5 cost.
    QStringList const firstPosting{
        QStringLiteral("1,41,0,22.7"), QStringLiteral("1,11,20,0"), QStringLiteral("1,42,0.7,0"), QStringLiteral("1,13,2,0"),
        QStringLiteral("2,12,0,14.5"), QStringLiteral("2,51,14.5,0"),
    };
    // Amounts are stored scaled by 10000. Dividing gives currency units, and an empty side counts
    // as 0.
    QString const journal = QStringLiteral("SELECT Gl_No, GlTr_AccNo, COALESCE(GlTr_D, 0) / 10000.0, COALESCE(GlTr_C, 0) / 10000.0 "
                                           "FROM GlTrData ORDER BY GL_Count");
    auto amounts = [&] {
        QStringList rows;
        for (auto const& r : query(journal)) {
            QStringList c = r.split(u',');
            rows << QStringList{c[0], c[1], QString::number(c[2].toDouble()), QString::number(c[3].toDouble())}.join(u',');
        }
        return rows;
    };
    EXPECT_EQ(amounts(), firstPosting);
    // One GlData row for each of the two vouchers.
    EXPECT_EQ(query(QStringLiteral("SELECT Gl_No, Gl_Date, Gl_TD / 10000.0 FROM GlData ORDER BY Gl_No")).size(), 2);
    EXPECT_EQ(runOn(QStringLiteral("post"), QStringLiteral("Sales"), 1), 2);
    ASSERT_EQ(err.size(), 1);
    EXPECT_TRUE(err[0].startsWith(QStringLiteral("Sales 1 is posted already"))) << err[0].toStdString();

    // Unlocking takes the supervisor password; the vouchers stay, posting again adds two.
    qputenv("ORBALT_SUPERVISOR_PASSWORD", "7593");
    EXPECT_EQ(runOn(QStringLiteral("unlock"), QStringLiteral("Sales"), 1), 2);
    EXPECT_EQ(err, QStringList{QStringLiteral("wrong supervisor password; nothing was changed")});
    qunsetenv("ORBALT_SUPERVISOR_PASSWORD");
    // With the variable unset, the prompt callback answers empty, and the unlock is refused as
    // having no password.
    EXPECT_EQ(runOn(QStringLiteral("unlock"), QStringLiteral("Sales"), 1), 2);
    EXPECT_EQ(err, QStringList{QStringLiteral("no supervisor password given (set ORBALT_SUPERVISOR_PASSWORD or type it at the prompt)")});
    // This value is accepted as the supervisor password.
    qputenv("ORBALT_SUPERVISOR_PASSWORD", "brim");
    ASSERT_EQ(runOn(QStringLiteral("unlock"), QStringLiteral("Sales"), 1), 0) << err.join(u'\n').toStdString();
    EXPECT_EQ(out, QStringList{QStringLiteral("Unlocked Sales 1; its vouchers stay in the journal")});
    EXPECT_EQ(runOn(QStringLiteral("unlock"), QStringLiteral("Sales"), 1), 2);
    EXPECT_EQ(err, QStringList{QStringLiteral("Sales 1: The Record Already Not Posted; nothing was changed")});
    ASSERT_EQ(runOn(QStringLiteral("post"), QStringLiteral("Sales"), 1), 0) << err.join(u'\n').toStdString();
    EXPECT_EQ(out, QStringList{QStringLiteral("Posted Sales 1: amount voucher 3, cost voucher 4")});
    // Posting again appends vouchers 3 and 4 with the same lines as 1 and 2. The expected list
    // adds 2 to each voucher number and keeps the originals in front.
    QStringList again = firstPosting;
    for (auto const& r : firstPosting)
        again << QString::number(r.section(u',', 0, 0).toInt() + 2) + u',' + r.section(u',', 1);
    EXPECT_EQ(amounts(), again);
    // Post is skipped; GlNo and GlNo2 now name the newer vouchers, 3 and 4.
    EXPECT_EQ(query(QStringLiteral("SELECT Post, GlNo, GlNo2 FROM Orders WHERE Kind = 'Sales'")).value(0).section(u',', 1),
              QStringLiteral("3,4"));
    qunsetenv("ORBALT_SUPERVISOR_PASSWORD");

    // A transaction without accounts posts no voucher; one that does not exist is named.
    ASSERT_EQ(runOn(QStringLiteral("post"), QStringLiteral("Damaged"), 1), 0) << err.join(u'\n').toStdString();
    EXPECT_EQ(out, QStringList{QStringLiteral("Posted Damaged 1: amount voucher none, cost voucher none")});
    EXPECT_EQ(runOn(QStringLiteral("post"), QStringLiteral("Sales Return"), 2), 2);
    EXPECT_EQ(err, QStringList{QStringLiteral("there is no transaction Sales Return 2 in A12004")});
    // An invoice for Sales Return 1 is refused with an error that mentions --kind.
    EXPECT_EQ(runOn(QStringLiteral("invoice"), QStringLiteral("Sales Return"), 1), 2);
    ASSERT_EQ(err.size(), 1);
    EXPECT_TRUE(err[0].contains(QStringLiteral("--kind"))) << err[0].toStdString();
}

TEST_P(StockCli, RowsAreWrittenInKeyOrderToAFileReplacedWhole)
{
    // Stores in number order (2 before 10), items and vendors in text order.
    ASSERT_EQ(importTable("MItems", {"PartNo", "P10", "p0", "P1a"}), 0) << err.join(u'\n').toStdString();
    // The C_OnHand values tag the rows, so the export order can be checked: "P10" sorts before
    // "P1a" and both before "p0", V1 before V2, and store 2 before 10.
    ASSERT_EQ(importTable("Parts", {"StoreN,PartNo,VendorNo,C_OnHand", "10,P1,V1,1", "2,P10,V2,2", "2,P10,V1,3", "2,P1a,V1,4", "2,p0,V1,5",
                                    "1,P1,V2,6"}),
              0)
        << err.join(u'\n').toStdString();
    QString const expected = lines({rowsHeader, "1,P1,V1,,20,,,2,", "1,P1,V2,,,,6,,", "1,P2,V1,,5,,,,", "2,P10,V1,,,,3,,", "2,P10,V2,,,,2,,",
                                    "2,P1a,V1,,,,4,,", "2,p0,V1,,,,5,,", "10,P1,V1,,,,1,,"});
    EXPECT_EQ(stockRows(), expected);

    // The file starts much longer than the export, so equal contents afterwards show it was
    // replaced whole, with no old tail left.
    QString const file = write(QStringLiteral("rows.csv"), QStringLiteral("old contents that are longer than the new ones\n").repeated(100));
    ASSERT_EQ(run(QStringLiteral("stock rows --company 1 --year 2004 --out ") + file), 0) << err.join(u'\n').toStdString();
    // With --out, the rows go to the file and nothing is printed.
    EXPECT_TRUE(out.isEmpty());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), expected);

    // A missing directory makes the write fail with exit 2 and one "cannot write" line.
    EXPECT_EQ(run(QStringLiteral("stock rows --company 1 --year 2004 --out ") + place->dirPath(QStringLiteral("missing/rows.csv"))), 2);
    ASSERT_EQ(err.size(), 1);
    EXPECT_TRUE(err[0].startsWith(QStringLiteral("cannot write"))) << err[0].toStdString();
}

TEST_P(StockCli, ReadOnlyAndClosedBooksAreRefused)
{
    ASSERT_EQ(importTransactions(everyKind), 0) << err.join(u'\n').toStdString();
    QString const before = snapshot();
    QString const file = write(QStringLiteral("more.csv"), lines({ordersHeader, "2,Damaged,2004-05-01,,,,,,,,,,,,P1,1,V1,1,,,"}));
    // Four writing commands, each refused first for read-only rights and then for a closed year.
    QStringList const commands{
        QStringLiteral("stock transaction import --company 1 --year 2004 ") + file,
        QStringLiteral("stock import --company 1 --year 2004 --table Stores ") + write(QStringLiteral("st.csv"), lines({"Store_No", "5"})),
        QStringLiteral("stock invoice --company 1 --year 2004 --kind Sales --no 1"),
        QStringLiteral("stock post --company 1 --year 2004 --kind Damaged --no 1"),
    };
    qputenv("ORBALT_PASSWORD", orbalt::test::addReadOnlyUser(root()));
    for (auto const& c : commands) {
        EXPECT_EQ(run(c), 2) << c.toStdString();
        EXPECT_EQ(err, QStringList{QStringLiteral("this password has read-only rights: nothing was changed")}) << c.toStdString();
    }
    // A read-only password still reads the stock rows.
    EXPECT_EQ(stockRows(), rowsAfterEveryKind);

    // With full rights back, the next refusals come from the closed year alone.
    qputenv("ORBALT_PASSWORD", "7593");
    {
        orbalt::db::Session session;
        session.addPassword(QStringLiteral("7593"));
        orbalt::store::Store st(orbalt::store::Settings(root()), session);
        auto& master = st.master();
        // Marks 2004 closed straight in AliasData, with the dialect giving the engine's own form
        // of a Logical true.
        master.exec(QStringLiteral("UPDATE AliasData SET Alias_Close = ? WHERE Alias_CN = 1 AND Alias_Year = '2004'"),
                    {master.dialect().toDb(orbalt::db::FieldType::Logical, true)});
    }
    for (auto const& c : commands) {
        EXPECT_EQ(run(c), 2) << c.toStdString();
        ASSERT_EQ(err.size(), 1) << c.toStdString();
        EXPECT_TRUE(err[0].contains(QStringLiteral("is closed"))) << err[0].toStdString();
    }
    // Neither kind of refusal changed anything since everyKind was imported.
    EXPECT_EQ(snapshot(), before);
}

// Runs every test once for each engine that engines() lists.
INSTANTIATE_TEST_SUITE_P(Engines, StockCli, orbalt::test::engines(), orbalt::test::engineName);
