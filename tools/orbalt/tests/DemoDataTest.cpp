// `orbalt demo` on each engine: besides the accounting books, the stock data the stock program
// opens, entered through the stock data module so that its counters and postings are right.
#include "Admin.h"

#include "TestEngines.h"

#include "store/Store.h"

#include <QDate>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

struct DemoCli : ::testing::TestWithParam<QString> {
    std::unique_ptr<orbalt::test::TestPlace> place;
    QStringList out, err;
    QString const year = QString::number(QDate::currentDate().year());

    void SetUp() override
    {
        place = std::make_unique<orbalt::test::TestPlace>(GetParam());
        place->useForPrograms();
        qputenv("ORBALT_PASSWORD", "7593");
        ASSERT_EQ(run({QStringLiteral("init")}), 0) << err.join(u'\n').toStdString();
    }
    int run(QStringList const& args)
    {
        out.clear();
        err.clear();
        orbalt::admin::Io io{[this](QString const& l) { out << l; }, [this](QString const& l) { err << l; },
                             [](QString const&) { return QString(); }, [] { return QString(); }};
        return orbalt::admin::run(QStringList{QStringLiteral("--data-root"), place->dirPath(QStringLiteral("Data"))} + args, io);
    }
    // Rows of a query on the demo year, values joined by commas.
    QStringList query(QString const& sql)
    {
        orbalt::db::Session session;
        session.addPassword(QStringLiteral("7593"));
        orbalt::store::Store st(orbalt::store::Settings(place->dirPath(QStringLiteral("Data"))), session);
        auto db = st.openYear(1, year);
        QStringList rows;
        auto q = db->exec(sql);
        while (orbalt::db::nextRow(q)) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.value(i).isNull() ? QString() : q.value(i).toString());
            rows << cells.join(u',');
        }
        return rows;
    }
};

TEST_P(DemoCli, StockDataWithATransactionOfEachKindAndTwoPostings)
{
    ASSERT_EQ(run({QStringLiteral("demo")}), 0) << err.join(u'\n').toStdString();
    ASSERT_EQ(out.size(), 1);
    EXPECT_TRUE(out[0].endsWith(QStringLiteral("stock: 3 Stores, 2 Vendors, 4 MItems, 5 Parts, 2 Customer, 1 Employee, "
                                               "7 transactions (Purchase 1 and Sales 1 invoiced and posted)")))
        << out[0].toStdString();

    // Counters as the rules moved them: bought 10 + 50, sold 6 + 2, returned 1, moved 20 to the
    // showroom, one broken, five sent back; the reservation moves nothing.
    EXPECT_EQ(query(QStringLiteral("SELECT StoreN, PartNo, VendorNo, OnHand, InitQ FROM Parts ORDER BY StoreN, PartNo")),
              (QStringList{"1,P100,V1,35,40", "1,P200,V2,150,120", "1,P300,V1,33,25", "2,P100,V1,9,10", "2,P200,V2,20,",
                           "2,P400,V2,55,60"}));
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM Parts WHERE OnOrder <> 0")), QStringList{"0"});
    EXPECT_EQ(query(QStringLiteral("SELECT Kind, OrderNo, CASE WHEN ShipDate IS NULL THEN 0 ELSE 1 END, CASE WHEN Post THEN 1 ELSE 0 END, "
                                   "COALESCE(GlNo, 0), COALESCE(GlNo2, 0) FROM Orders ORDER BY Kind")),
              (QStringList{"Damaged,1,0,0,0,0", "Purchase,1,1,1,5,0", "Purchase Return,1,0,0,0,0", "Reserved,1,0,0,0,0",
                           "Sales,1,1,1,6,7", "Sales Return,1,0,0,0,0", "Stores,1,0,0,0,0"}));
    // Each voucher the postings wrote balances.
    EXPECT_EQ(query(QStringLiteral("SELECT Gl_No, SUM(GlTr_D), SUM(GlTr_C) FROM GlTrData WHERE Gl_No > 4 GROUP BY Gl_No ORDER BY Gl_No")),
              (QStringList{"5,1575000,1575000", "6,735000,735000", "7,465000,465000"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, DemoCli, orbalt::test::engines(), orbalt::test::engineName);

} // namespace
