// The stock check: counters and totals entered through the rules prove out; a counter or a total
// changed behind the rules' back, or a stock row gone, is listed and mended in one transaction.
#include "StockCheck.h"
#include "StockFixture.h"

using namespace orbalt;
using namespace orbalt::test;
namespace kinds = stock::kinds;

class StockCheckTest : public StockTest {
public:
    // One transaction of every kind on rows with openings; a sale and a purchase invoiced, a
    // transfer to store 2 and a write-off whose line names no vendor (the first row moves).
    void enterEveryKind()
    {
        exec("INSERT INTO Parts (StoreN, PartNo, VendorNo, InitQ, OnHand, OnOrder) VALUES "
             "(1, 'P1', 'V1', 50, 50, 0), (1, 'P1', 'V2', 7.5, 7.5, 0), (1, 'P2', 'V1', 20, 20, 0)");
        newOrder(kinds::Sales, 1, {{"CustNo", "C1"}});
        ASSERT_TRUE(addLine({.qty = 5, .price = 4}));
        ASSERT_TRUE(dm->createInvoice(QDate(2004, 3, 2)));
        newOrder(kinds::Sales, 2);
        ASSERT_TRUE(addLine({.partNo = QStringLiteral("P2"), .qty = 3, .price = 3}));
        newOrder(kinds::Purchase, 1);
        ASSERT_TRUE(addLine({.vendorNo = QStringLiteral("V2"), .qty = 10, .price = 2.5}));
        ASSERT_TRUE(dm->createInvoice(QDate(2004, 3, 3)));
        newOrder(kinds::Purchase, 2);
        ASSERT_TRUE(addLine({.partNo = QStringLiteral("P2"), .qty = 4, .price = 1}));
        newOrder(kinds::Stores, 1, {{"StoreN2", 2}});
        ASSERT_TRUE(addLine({.qty = 6}));
        newOrder(kinds::Damaged, 1);
        ASSERT_TRUE(addLine({.vendorNo = QString(), .qty = 2}));
        newOrder(kinds::SalesReturn, 1);
        ASSERT_TRUE(addLine({.qty = 1, .price = 4}));
        newOrder(kinds::PurchaseReturn, 1);
        ASSERT_TRUE(addLine({.partNo = QStringLiteral("P2"), .qty = 2, .price = 1}));
        newOrder(kinds::Reserved, 1);
        ASSERT_TRUE(addLine({.qty = 9}));
    }
};

TEST_P(StockCheckTest, WhatTheRulesEnteredProvesOut)
{
    enterEveryKind();
    auto const found = stock::StockCheck::run(year());
    EXPECT_TRUE(found.clean()) << found.lines().join(u'\n').toStdString();
    EXPECT_EQ(found.rowsChecked, 4);   // the transfer made store 2's row
    EXPECT_EQ(found.transactionsChecked, 9);
    EXPECT_EQ(found.summary(), QStringLiteral("4 stock rows and 9 transactions checked: 0 stock rows and 0 transaction totals "
                                              "differ from their lines"));
}

TEST_P(StockCheckTest, TamperedCountersTotalsAndAMissingRowAreListedAndMended)
{
    enterEveryKind();
    QString const proven = snapshot();
    exec("UPDATE Parts SET OnHand = OnHand + 3 WHERE StoreN = 1 AND PartNo = 'P1' AND VendorNo = 'V1'");
    exec("UPDATE Parts SET OnOrder = 0 WHERE StoreN = 1 AND PartNo = 'P2'");
    exec("DELETE FROM Parts WHERE StoreN = 2");
    exec("UPDATE Orders SET SumExtPrice = 99 WHERE Kind = 'Sales' AND OrderNo = 2");
    exec("UPDATE Orders SET SumCostPrice = 0 WHERE Kind = 'Stores'");

    auto const found = stock::StockCheck::run(year());
    EXPECT_EQ(found.lines(), (QStringList{
                                 "Stock row store 1, item P1, vendor V1: OnHand stored 41, computed 38",
                                 "Stock row store 1, item P2, vendor V1: OnOrder stored 0, computed -1",
                                 "Stock row store 2, item P1, vendor V1: missing; its lines give OnHand 6, OnOrder 0",
                                 "Transaction Sales 2: SumExtPrice stored 99.000, computed 9.000",
                                 "Transaction Stores 1: SumCostPrice stored 0.000, computed 15.000",
                             }));
    EXPECT_EQ(found.rowsChecked, 3);

    auto const mended = stock::StockCheck::mend(year());
    EXPECT_EQ(mended.found.lines(), found.lines());
    EXPECT_TRUE(mended.left.isEmpty());
    EXPECT_FALSE(year().inTransaction());
    EXPECT_TRUE(stock::StockCheck::run(year()).clean());
    // The recreated row as the rules made it: the counter its lines leave at nothing is empty.
    EXPECT_EQ(counters(2), (Counters{6, Empty}));
    EXPECT_EQ(snapshot(), proven);
}

TEST_P(StockCheckTest, RowsTheCheckCannotCreateStayListed)
{
    enterEveryKind();
    // Lines that reached the year without the rules: no vendor and no row to fall back on; an
    // item the catalogue does not hold.
    exec("INSERT INTO Items (OrderNo, Kind, ItemNo, PartNo, StoreN, Qty) VALUES (1, 'Damaged', 2, 'P2', 2, 4)");
    exec("INSERT INTO Items (OrderNo, Kind, ItemNo, PartNo, StoreN, VendorNo, Qty) VALUES (1, 'Damaged', 3, 'ZZ', 1, 'V1', 1)");
    auto const mended = stock::StockCheck::mend(year());
    ASSERT_EQ(mended.left.size(), 2);
    EXPECT_EQ(mended.found.counters.size(), 2);
    // The write-off's cost total takes the P2 line in, whatever is left.
    EXPECT_EQ(mended.found.lines().last(), QStringLiteral("Transaction Damaged 1: SumCostPrice stored 5.000, computed 9.940"));
    auto const after = stock::StockCheck::run(year());
    EXPECT_EQ(after.lines(), (QStringList{"Stock row store 1, item ZZ, vendor V1: missing; its lines give OnHand -1, OnOrder 0",
                                          "Stock row store 2, item P2, vendor (none): missing; its lines give OnHand -4, OnOrder 0"}));
}

TEST_P(StockCheckTest, CostOfAPostedTransactionStandsAsItsVoucherTookIt)
{
    enterEveryKind();
    exec("UPDATE Orders SET Post = ? WHERE Kind = 'Damaged'", {true});
    exec("UPDATE MItems SET Cost = 3 WHERE PartNo = 'P1'");
    // The open transfer of P1 and the open transactions of P1 follow the new cost; the posted
    // write-off does not.
    QStringList listed;
    for (auto const& t : stock::StockCheck::run(year()).totals)
        listed << t.kind + u' ' + QString::number(t.orderNo) + u' ' + t.field;
    EXPECT_EQ(listed, (QStringList{"Purchase 1 SumCostPrice", "Reserved 1 SumCostPrice", "Sales 1 SumCostPrice",
                                   "Sales Return 1 SumCostPrice", "Stores 1 SumCostPrice"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, StockCheckTest, orbalt::test::engines(), orbalt::test::engineName);
