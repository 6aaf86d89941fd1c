// The stock report figures on small books: the stock-count difference and values at cost,
// what each range selects, and the item total line rules.
#include "ReportDump.h"

#include "StockClosing.h"
#include "StockFixture.h"

using namespace orbalt;
using namespace orbalt::test;

namespace {

// One expected countDifference result (def) for a counted/on-hand pair; nullopt stands for a null
// column.
struct DifferenceCase {
    std::optional<double> counted, onHand;
    qint64 def;
};

TEST(StockCountDifference, RoundsEachSideHalfToEvenBeforeSubtracting)
{
    // Each side is rounded half to even before subtracting: 2.5→2 and 1.5→2 give 0, 3.5→4 minus
    // 0.5→0 gives 4, and -2.5→-2. A missing side counts as 0, so nothing counted against 7 on hand
    // gives -7. 10 − 10.6→11 gives -1.
    DifferenceCase const cases[] = {
        {std::nullopt, 7, -7},       // nothing counted
        {7, std::nullopt, 7},
        {2.5, 1.5, 0},               // 2 − 2
        {3.5, 0.5, 4},               // 4 − 0
        {-2.5, 0, -2},
        {10, 10.4, 0},
        {10, 10.6, -1},
    };
    for (auto const& c : cases) {
        // Labels each failure with the counted and on-hand pair it came from.
        SCOPED_TRACE(num(c.counted).toStdString() + " / " + num(c.onHand).toStdString());
        EXPECT_EQ(countDifference(c.counted, c.onHand), c.def);
    }
}

TEST(StockValueAtCost, MultipliesTheStoredCostThenRoundsToThreeDecimalsHalfAwayFromZero)
{
    // The quantity is multiplied by the full stored cost, and the product is rounded once to three
    // decimals, half away from zero. For example, 3 × 1.2345 = 3.7035 gives 3.704, the negative
    // gives -3.704, and 0.5 × 0.001 = 0.0005 gives 0.001. 1,000,000 × 0.00005 is exactly 50.
    struct Case { double quantity, cost; char const* value; } const cases[] = {
        {3, 1.2345, "3.704"},            // 3.7035
        {-3, 1.2345, "-3.704"},
        {0.5, 0.001, "0.001"},           // 0.0005
        {0.4, 0.001, "0.000"},
        {1'000'000, 0.00005, "50.000"},  // the cost is not rounded to 0.0001 first
        {3, 0.00005, "0.000"},
        {0.5, 1.2345, "0.617"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(valueAtCost(c.quantity, c.cost).toString(), QString::fromLatin1(c.value)) << c.quantity << " x " << c.cost;
    // stockValue of the same product compares equal to Money of 0.6173, where valueAtCost gave
    // 0.617 above.
    EXPECT_EQ(stock::stockValue(0.5, 1.2345), Money::fromDouble(0.6173));
    EXPECT_EQ(stock::stockValue(1'000'000, 0.00005), Money::fromDouble(50));
}

TEST(ItemTotalLineTexts, CutNamesAndQuantitiesAtTenCharacters)
{
    // The three stock rows carry a long Latin store name, a long Arabic one and a quantity with
    // twelve integer digits, to exercise the ten-character cut.
    ItemTotalLine line{QStringLiteral("P1"), QStringLiteral("Item"), Money(),
                       {{1, QStringLiteral("Northern Warehouse"), QStringLiteral("V1"), 5},
                        {2, QStringLiteral("مستودع الشمال الكبير"), QStringLiteral("V1"), 2.5},
                        {3, QStringLiteral("S3"), QStringLiteral("V2"), 123456789012.5}},
                       0};
    // Each store name is cut to its first ten characters and follows a space: "Northern Warehouse"
    // becomes " Northern W".
    EXPECT_EQ(storesText(line), QStringLiteral(" Northern W مستودع الش S3"));
    EXPECT_EQ(onHandText(line, 10), QStringLiteral("          5          2.5          1234567890"));
    // A quantity is cut to ten characters whatever the field width, so 123456789012.5 shows as
    // "1234567890" at both 10 and 11.
    EXPECT_EQ(onHandText(line, 11), QStringLiteral("           5           2.5           1234567890"));

    // Zero and negative totals and prices print as empty text. A positive price shows three
    // decimals without thousands separators.
    EXPECT_EQ(totalQtyText(0), QString());
    EXPECT_EQ(totalQtyText(-4), QString());
    EXPECT_EQ(totalQtyText(1), QStringLiteral("1"));
    EXPECT_EQ(priceText(Money()), QString());
    EXPECT_EQ(priceText(Money::fromDouble(-1)), QString());
    EXPECT_EQ(priceText(Money::fromDouble(1234.5)), QStringLiteral("1234.500"));
}

class StockListsTest : public StockTest {
protected:
    // P1 (cost 2.5, price 4), P2 (1.2345, 3.0005), Q7 (10, 12) in stores 1 and 2 of the fixture.
    void smallStock()
    {
        // P1 becomes a Box and P2 a Piece. Q7 gets an empty unit kind and a zero list price, so it
        // drops out of the unit-kind lists and shows a blank price.
        exec("UPDATE MItems SET UnitKind = 'Box' WHERE PartNo = 'P1'");
        exec("UPDATE MItems SET UnitKind = 'Piece' WHERE PartNo = 'P2'");
        exec("UPDATE MItems SET UnitKind = '', ListPrice = 0 WHERE PartNo = 'Q7'");
        exec("UPDATE Vendors SET VendorName = 'Vendor Two' WHERE VendorNo = 'V2'");
        // The rows include a null count (store 1, P1, V1), a V2 row of P1 holding 0, and
        // fractional quantities 2.5, 0.5 and 1.5.
        exec("INSERT INTO Parts (StoreN, PartNo, VendorNo, OnHand, C_OnHand) VALUES "
             "(1, 'P1', 'V1', 7, NULL), (1, 'P1', 'V2', 0, 1), (2, 'P1', 'V1', 2.5, 2.5), "
             "(1, 'P2', 'V1', 3, 3), (2, 'P2', 'V2', 0.5, 0), (2, 'Q7', 'V2', 1.5, 4)");
    }
};

} // namespace

TEST_P(StockListsTest, ItemsReportValuesEveryRowOfTheRangeAndTotalsThem)
{
    smallStock();
    // Rows come in store, part, vendor order. The tot column is 17.5 = 7 × 2.5. The null count
    // gives def -7 and -17.5, and 3 × 1.2345 = 3.7035 shows as 3.7040. Totals: 17.5 + 0 + 3.704 +
    // 6.25 + 0.617 = 28.071, and -17.5 + 2.5 = -15. Q7 lies outside P..P9.
    ItemsReport r = computeItemsReport(year(), {QStringLiteral("P"), QStringLiteral("P9")});
    EXPECT_EQ(dump(r),
              "1|P1|V1|Item P1|Box|Vendor|7|-|2.5000|4.0000|17.5000|-7|-17.5000\n"
              "1|P1|V2|Item P1|Box|Vendor Two|0|1|2.5000|4.0000|0.0000|1|2.5000\n"
              "1|P2|V1|Item P2|Piece|Vendor|3|3|1.2345|3.0005|3.7040|0|0.0000\n"
              "2|P1|V1|Item P1|Box|Vendor|2.5|2.5|2.5000|4.0000|6.2500|0|0.0000\n"
              "2|P2|V2|Item P2|Piece|Vendor Two|0.5|0|1.2345|3.0005|0.6170|0|0.0000\n"
              "total 28.0710 -15.0000\n");
    // Part numbers compare as text: "P10" lies inside P..P9, "p1" outside.
    exec("INSERT INTO MItems (PartNo, Cost) VALUES ('P10', 1), ('p1', 1)");
    exec("INSERT INTO Parts (StoreN, PartNo, VendorNo, OnHand) VALUES (1, 'P10', 'V1', 1), (1, 'p1', 'V1', 1)");
    QStringList parts;
    for (auto const& s : computeItemsReport(year(), {QStringLiteral("P"), QStringLiteral("P9")}).rows)
        parts << s.partNo;
    // The text order puts P10 between P1 and P2 within store 1.
    EXPECT_EQ(parts.join(u','), QStringLiteral("P1,P1,P10,P2,P1,P2"));
}

TEST_P(StockListsTest, StoresStockSelectsByStorePartAndQuantity)
{
    smallStock();
    exec("INSERT INTO StoreData (Store_No, Store_Name, Store_rem) VALUES (3, 'Empty', 'none')");
    // Store 1 totals: list prices 4 + 3.0005 = 7.0005 and values 17.5 + 3.704 = 21.204. On Q7, the
    // count 4 minus 1.5 rounded to 2 gives 2, valued at 20. Store 3 has no stock yet gets a page
    // with zero totals.
    auto pages = computeStoresStock(year(), {});
    // The default quantities from 1 leave out the rows holding 0 and 0.5.
    EXPECT_EQ(dump(pages),
              "store 1 Store 1 \n"
              "1|P1|V1|Item P1|Box|Vendor|7|-|2.5000|4.0000|17.5000|-7|-17.5000\n"
              "1|P2|V1|Item P2|Piece|Vendor|3|3|1.2345|3.0005|3.7040|0|0.0000\n"
              "total 7.0005 21.2040 -17.5000\n"
              "store 2 Store 2 \n"
              "2|P1|V1|Item P1|Box|Vendor|2.5|2.5|2.5000|4.0000|6.2500|0|0.0000\n"
              "2|Q7|V2|Item Q7||Vendor Two|1.5|4|10.0000|0.0000|15.0000|2|20.0000\n"
              "total 4.0000 21.2500 20.0000\n"
              "store 3 Empty none\n"
              "total 0.0000 0.0000 0.0000\n");

    // Only store 2, parts from P2 upward and quantities 0 to 2 are kept: P2's 0.5 and Q7's 1.5
    // remain, while P1's 2.5 drops out.
    StoreRange r;
    r.fromStore = 2;
    r.toStore = 2;
    r.fromPart = QStringLiteral("P2");
    r.fromQty = 0;
    r.toQty = 2;
    pages = computeStoresStock(year(), r);
    ASSERT_EQ(pages.size(), 1u);
    QStringList rows;
    for (auto const& s : pages[0].rows)
        rows << s.partNo + u'/' + num(s.onHand);
    EXPECT_EQ(rows.join(u','), QStringLiteral("P2/0.5,Q7/1.5"));
}

TEST_P(StockListsTest, ItemsQuantityListsEveryStockRowOfEachItem)
{
    smallStock();
    exec("INSERT INTO MItems (PartNo, Description, ListPrice) VALUES ('P3', 'No stock', 1)");
    // Rows holding 0 are listed too. The totals add raw quantities (7 + 0 + 2.5 = 9.5). The
    // heading's vendor comes from the item's first row. P3 has no stock rows, so it shows an empty
    // vendor and a total of 0.
    EXPECT_EQ(dump(computeItemsQuantity(year(), {QStringLiteral("P1"), QStringLiteral("P3")})),
              "item P1|Item P1|4.0000|Vendor\n"
              "  1|Store 1|7\n"
              "  1|Store 1|0\n"
              "  2|Store 2|2.5\n"
              "total 9.5\n"
              "item P2|Item P2|3.0005|Vendor\n"
              "  1|Store 1|3\n"
              "  2|Store 2|0.5\n"
              "total 3.5\n"
              "item P3|No stock|1.0000|\n"
              "total 0\n");
}

TEST_P(StockListsTest, ItemTotalLinesLeaveOutRowsWithoutStock)
{
    smallStock();
    // A second vendor with the same quantity in the same store counts as its own row.
    exec("INSERT INTO Parts (StoreN, PartNo, VendorNo, OnHand) VALUES (2, 'P1', 'V2', 2.5)");
    // Only rows with OnHand above 0 appear. The total adds each quantity rounded half to even: P1
    // is 7 + 2 + 2 = 11, P2 is 3 + 0 = 3, and Q7's 1.5 rounds to 2.
    auto lines = computeItemsTotal(year(), {});
    EXPECT_EQ(dump(lines),
              "P1|Item P1|4.0000|11: 1/Store 1/V1/7 2/Store 2/V1/2.5 2/Store 2/V2/2.5\n"
              "P2|Item P2|3.0005|3: 1/Store 1/V1/3 2/Store 2/V2/0.5\n"
              "Q7|Item Q7|0.0000|2: 2/Store 2/V2/1.5\n");
    EXPECT_EQ(priceText(lines[2].listPrice), QString());
}

TEST_P(StockListsTest, UnitKindTotalSelectsNothingUntilBothListsAreUsed)
{
    smallStock();
    // Q7's empty kind is not offered.
    EXPECT_EQ(unitKinds(year()), (QStringList{QStringLiteral("Box"), QStringLiteral("Piece")}));
    // A default range selects no kind.
    EXPECT_TRUE(computeUnitKindTotal(year(), {}).empty());
    EXPECT_EQ(dump(computeUnitKindTotal(year(), {QStringLiteral("Box"), QStringLiteral("Piece")})),
              "kind Box\n"
              "P1|Item P1|4.0000|9: 1/Store 1/V1/7 2/Store 2/V1/2.5\n"
              "kind Piece\n"
              "P2|Item P2|3.0005|3: 1/Store 1/V1/3 2/Store 2/V2/0.5\n");
    // "Box" sorts before "C", so only Piece falls inside C..Z.
    EXPECT_EQ(dump(computeUnitKindTotal(year(), {QStringLiteral("C"), QStringLiteral("Z")})),
              "kind Piece\n"
              "P2|Item P2|3.0005|3: 1/Store 1/V1/3 2/Store 2/V2/0.5\n");
}

TEST_P(StockListsTest, VendorTotalListsTheItemsAVendorHoldsWithEveryVendorsRows)
{
    smallStock();
    exec("INSERT INTO Vendors (VendorNo, VendorName) VALUES ('V3', 'Idle')");
    // A default range selects no vendor.
    EXPECT_TRUE(computeVendorTotal(year(), {}).empty());
    std::vector<VendorChoice> choices = vendorChoices(year());
    ASSERT_EQ(choices.size(), 3u);
    // Idle comes first among the three names.
    EXPECT_EQ(choices[0].name, QStringLiteral("Idle"));
    // V2's P1 row holds 0, so P1 is not V2's; P2 and Q7 are.
    EXPECT_EQ(dump(computeVendorTotal(year(), {QStringLiteral("V1"), QStringLiteral("V3")})),
              "vendor V1 Vendor\n"
              "P1|Item P1|4.0000|9: 1/Store 1/V1/7 2/Store 2/V1/2.5\n"
              "P2|Item P2|3.0005|3: 1/Store 1/V1/3 2/Store 2/V2/0.5\n"
              "vendor V2 Vendor Two\n"
              "P2|Item P2|3.0005|3: 1/Store 1/V1/3 2/Store 2/V2/0.5\n"
              "Q7|Item Q7|0.0000|2: 2/Store 2/V2/1.5\n"
              "vendor V3 Idle\n");
}

TEST_P(StockListsTest, EndingStockValuesEachStoreAtCatalogueCost)
{
    smallStock();
    exec("INSERT INTO StoreData (Store_No, Store_Name) VALUES (3, 'Empty')");
    // Store 1: 7 × 2.5 + 0 + 3 × 1.2345; store 2: 2.5 × 2.5 + 0.5 × 1.2345 + 1.5 × 10.
    EXPECT_EQ(dump(computeEndingStock(year())), "1|Store 1|21.2035\n2|Store 2|21.8673\n3|Empty|-\ntotal 43.0708\n");
}

TEST_P(StockListsTest, ValuationReportsMultiplyTheStoredCostBeforeRounding)
{
    exec("INSERT INTO MItems (PartNo, Cost) VALUES ('T1', 0.00005)");
    // A count of 0 against a million on hand gives a difference of -1,000,000, which is valued at
    // -50.
    exec("INSERT INTO Parts (StoreN, PartNo, VendorNo, OnHand, C_OnHand) VALUES (1, 'T1', 'V1', 1000000, 0)");
    ItemsReport const items = computeItemsReport(year(), {QStringLiteral("T1"), QStringLiteral("T1")});
    ASSERT_EQ(items.rows.size(), 1u);
    EXPECT_EQ(items.rows[0].tot.toString(), QStringLiteral("50.000"));
    EXPECT_EQ(items.rows[0].defAmt.toString(), QStringLiteral("-50.000"));
    StoreRange range;
    // The quantity range is widened to two million so the million-unit row is selected.
    range.fromQty = 0;
    range.toQty = 2'000'000;
    auto const pages = computeStoresStock(year(), range);
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages[0].totalTot.toString(), QStringLiteral("50.000"));
    EndingStock const ending = computeEndingStock(year());
    EXPECT_EQ(ending.total.toString(), QStringLiteral("50.000"));
    EXPECT_EQ(stock::storeStockCost(year(), 1).toString(), QStringLiteral("50.000"));
}

TEST_P(StockListsTest, MasterListsComeInKeyOrder)
{
    // Employee 3 has a null salary and hire date, to check that nulls come through empty.
    exec("INSERT INTO Employee (EmpNo, LastName, FirstName, HireDate, Salary) VALUES (9, 'Zaid', 'Omar', '2001-02-03 00:00:00', 900), "
         "(3, 'Haddad', 'Rami', NULL, NULL)");
    exec("INSERT INTO Customer (CustNo, Company) VALUES ('10', 'Ten'), ('9', 'Nine')");
    exec("UPDATE Vendors SET Preferred = ? WHERE VendorNo = 'V2'", {true});
    auto employees = readEmployees(year());
    ASSERT_EQ(employees.size(), 2u);
    EXPECT_EQ(employees[0].empNo, 3);
    EXPECT_FALSE(employees[0].salary);
    EXPECT_EQ(employees[1].hireDate.date(), QDate(2001, 2, 3));
    QStringList customers;
    for (auto const& c : readCustomers(year()))
        customers << c.custNo;
    // Customer numbers sort as text, so "10" comes before "9".
    EXPECT_EQ(customers.join(u','), QStringLiteral("10,9,C1"));
    auto vendors = readVendors(year());
    ASSERT_EQ(vendors.size(), 2u);
    EXPECT_FALSE(vendors[0].preferred);
    EXPECT_EQ(vendors[1].preferred, true);
    EXPECT_EQ(readStores(year()).size(), 2u);
    // Index 1 of the master items is P2, whose cost 1.2345 must stay at four decimals.
    EXPECT_EQ(readMasterItems(year()).at(1).cost, Money::fromDouble(1.2345));
}

// Each test runs once for every engine from engines(), named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, StockListsTest, engines(), engineName);
