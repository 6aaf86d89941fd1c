// The cards and documents: their rules on small fixtures, the whole-set computation against
// the per-item queries on a random one, and what the pages print in both languages.
#include "ReportBooks.h"

#include "CardOutput.h"

#include <QSqlQuery>
#include <random>

using namespace orbalt;
using namespace orbalt::test;
using namespace orbalt::stock::reports;

namespace {

// Renders a row table as CSV text so a test can compare it line by line with a golden file.
QString csv(report::RowTable const& t)
{
    QString text;
    QTextStream s(&text);
    report::writeRowTableCsv(t, s);
    // QTextStream buffers its output; without the flush, text could still be held in the stream
    // when the string is returned.
    s.flush();
    return text;
}

// Every test starts from stores 1 "Main" and 2 "North", vendors V1 and V2, items P1 (cost 2.5,
// list price 4) and P2 (cost 1, list price 0), customer C1 and employee 3. Expected values such as
// "Client One", "Sara" and the damaged line's 2.5 come from these rows.
class CardsTest : public ReportBooks {
protected:
    void SetUp() override
    {
        ReportBooks::SetUp();
        store(1, "Main");
        store(2, "North");
        vendor("V1", "Vendor One", "Kuwait");
        vendor("V2", "Vendor Two");
        item("P1", "Bolt", 2.5, 4);
        item("P2", "Nut", 1, 0);
        customer("C1", "Client One");
        employee(3, "Sara");
    }
};

} // namespace

// InitQ 20, an uninvoiced sale of 5 and an invoiced purchase of 10: the sale moves nothing.
TEST_P(CardsTest, ItemCardRunsFromThePeriodsOpeningQuantity)
{
    // OnHand 25 and InitQ 20 differ, so the expected 20 below shows the card opens from InitQ
    // rather than from OnHand.
    stockRow(1, "P1", "V1", 25, 20);
    order({1, "Sales", QDate(2004, 3, 1)});
    line({1, "Sales", 1, "P1", QDate(2004, 3, 1), 5});
    order({2, "Purchase", QDate(2004, 3, 2), QDate(2004, 3, 2)});
    line({2, "Purchase", 1, "P1", QDate(2004, 3, 2), 10});
    // The line's StoreN defaults to 1 and the order's StoreN2 is 2, which is why the transfer
    // reads from "Main" to "North".
    order({3, "Stores", QDate(2004, 3, 3), {}, {{"StoreN2", 2}}});
    line({3, "Stores", 1, "P1", QDate(2004, 3, 3), 4});   // transfers never show on a card

    CardQuery q;
    q.fromDate = QDate(2004, 1, 1);
    q.toDate = QDate(2004, 12, 31);
    auto cards = computeItemCards(year(), q);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].periodOnHand, 20);
    ASSERT_EQ(cards[0].lines.size(), 2u);
    // The uninvoiced sale is listed with no movement (balance stays 20); the invoiced purchase
    // adds 10, giving 30.
    EXPECT_EQ(std::tuple(cards[0].lines[0].in, cards[0].lines[0].out, cards[0].lines[0].balance), std::tuple(0.0, 0.0, 20.0));
    EXPECT_EQ(std::tuple(cards[0].lines[1].in, cards[0].lines[1].out, cards[0].lines[1].balance), std::tuple(10.0, 0.0, 30.0));
    EXPECT_EQ(cards[0].finalBalance, 30);

    // From a later date the earlier lines make the opening quantity: 20 + 10 (the sale counts
    // before the period whether invoiced or not) − 5; transfers count for nothing.
    q.fromDate = QDate(2004, 6, 1);
    cards = computeItemCards(year(), q);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].periodOnHand, 25);
    EXPECT_TRUE(cards[0].lines.empty());

    // A default CardQuery still selects the March transfer, while the item card above leaves it
    // out.
    auto transfers = computeStoresTransactions(year(), CardQuery{});
    ASSERT_EQ(transfers.size(), 1u);
    ASSERT_EQ(transfers[0].lines.size(), 1u);
    EXPECT_EQ(transfers[0].lines[0].fromName, "Main");
    EXPECT_EQ(transfers[0].lines[0].toName, "North");
}

TEST_P(CardsTest, InvoiceFilterAndKindOfTheCards)
{
    // Stock row with zero OnHand and InitQ, so each store card's balance comes only from the lines
    // below.
    stockRow(1, "P1", "V1", 0, 0);
    order({1, "Sales", QDate(2004, 3, 1), QDate(2004, 3, 5)});
    line({1, "Sales", 1, "P1", QDate(2004, 3, 1), 2});
    order({2, "Damaged", QDate(2004, 3, 2)});
    // The damaged and returned units sit on store 2 and neither order has a ship date; only sale 1
    // is invoiced.
    line({2, "Damaged", 1, "P1", QDate(2004, 3, 2), 1, 2});
    order({3, "Sales Return", QDate(2004, 3, 3)});
    line({3, "Sales Return", 1, "P1", QDate(2004, 3, 3), 1, 2});
    // Each case gives the orders the item card lists for a filter and kind, and store 2's final
    // balance: 0 when both store-2 lines or neither are selected, 1 when only the return of 1 is.
    struct Case {
        InvoiceFilter filter;
        QString kind;
        std::vector<qint64> orders;
        double storeTwoBalance;
    } const cases[] = {
        {InvoiceFilter::All, "", {1, 2, 3}, 0},
        {InvoiceFilter::With, "", {1}, 0},
        {InvoiceFilter::Without, "", {2, 3}, 0},
        {InvoiceFilter::All, "Sales Return", {3}, 1},
    };
    for (auto const& c : cases) {
        CardQuery q;
        q.invoice = c.filter;
        q.kind = c.kind;
        auto cards = computeItemCards(year(), q);
        ASSERT_EQ(cards.size(), 1u);
        std::vector<qint64> seen;
        for (auto const& l : cards[0].lines)
            seen.push_back(l.orderNo);
        EXPECT_EQ(seen, c.orders) << int(c.filter) << c.kind.toStdString();
        auto stores = computeStoreCards(year(), q);
        ASSERT_EQ(stores.size(), 2u);   // both stores have lines
        EXPECT_EQ(stores[1].finalBalance, c.storeTwoBalance);
    }
}

// The other families on one small fixture: a purchase of vendor V1 with two lines (one
// discounted), its return, a transfer between the stores and a damaged line at catalogue cost.
TEST_P(CardsTest, CardAndDocumentFamiliesGoldenCsv)
{
    // SumExtPrice 46 agrees with the lines: P1 10 × 4 = 40 plus P2 8 × 1 less the 25 % discount =
    // 6. The purchase return below is 1 × 4 = 4.
    order({4, "Purchase", QDate(2004, 2, 2), QDate(2004, 2, 4),
           {{"VendorNo", "V1"}, {"PO", "PO-9"}, {"Terms", "Credit"}, {"SumExtPrice", 46}, {"ItemsTotal", 46}, {"AmountPaid", 20},
            {"JobNo", "J-4"}}});
    line({4, "Purchase", 1, "P1", QDate(2004, 2, 2), 10, 1, 4});
    line({4, "Purchase", 2, "P2", QDate(2004, 2, 2), 8, 2, 1, 25, "V1", "on pallet"});
    order({4, "Purchase Return", QDate(2004, 2, 20), {}, {{"VendorNo", "V1"}, {"SumExtPrice", 4}, {"ItemsTotal", 4}}});
    line({4, "Purchase Return", 1, "P1", QDate(2004, 2, 20), 1, 1, 4});
    order({5, "Stores", QDate(2004, 2, 21), {}, {{"StoreN1", 1}, {"StoreN2", 2}}});
    line({5, "Stores", 1, "P1", QDate(2004, 2, 21), 3, 1});
    order({6, "Damaged", QDate(2004, 2, 22)});
    // Entry price 9 on a damaged line; the file's heading says the documents print the catalogue
    // cost instead.
    line({6, "Damaged", 1, "P2", QDate(2004, 2, 22), 2, 2, 9});

    CardQuery cards;
    cards.fromDate = QDate(2004, 1, 1);
    cards.toDate = QDate(2004, 12, 31);
    // Vendor numbers are bounded as text, so "V" to "W" takes in both V1 and V2.
    VendorQuery vendors{"V", "W", QDate(2004, 1, 1), QDate(2004, 12, 31)};
    OrdersQuery orders;
    orders.toDate = QDate(2004, 12, 31);
    struct Case { char const* golden; report::RowTable table; };
    Case const cases[] = {
        {"store-card.csv", storeCardTable(computeStoreCards(year(), cards))},
        {"transfers.csv", transfersTable(computeStoresTransactions(year(), cards))},
        {"vendor-card.csv", vendorCardTable(computeVendorCards(year(), vendors))},
        {"orders.csv", ordersTable(computeOrders(year(), orders))},
    };
    // The computed side drops every empty line, while the golden side drops only the trailing one,
    // so a blank line inside a golden file would fail the comparison.
    for (auto const& c : cases)
        EXPECT_EQ(csv(c.table).split(u'\n', Qt::SkipEmptyParts), goldenLines(c.golden)) << c.golden;
}

TEST_P(CardsTest, ItemCardGoldenCsv)
{
    // P1 has rows in both stores (InitQ 10 and 2), so its card opens from their sum; P2 appears
    // only through the return line and has no stock row.
    stockRow(1, "P1", "V1", 8, 10);
    stockRow(2, "P1", "V2", 1, 2);
    order({7, "Sales", QDate(2004, 2, 1), QDate(2004, 2, 3), {{"JobNo", "J-1"}}});
    line({7, "Sales", 1, "P1", QDate(2004, 2, 1), 3, 1, 4.25});
    order({8, "Purchase Return", QDate(2004, 2, 9)});
    line({8, "Purchase Return", 1, "P1", QDate(2004, 2, 9), 1, 1, 2.5});
    line({8, "Purchase Return", 2, "P2", QDate(2004, 2, 9), 6, 1, 1});
    CardQuery q;
    q.fromDate = QDate(2004, 1, 1);
    q.toDate = QDate(2004, 12, 31);
    EXPECT_EQ(csv(itemCardTable(computeItemCards(year(), q))).split(u'\n', Qt::SkipEmptyParts), goldenLines("item-card.csv"));
}

TEST_P(CardsTest, VendorCardListsVendorsNamedByTransactions)
{
    // V2 is named by a purchase, a return and a sale. The expected total 120.5 = 100.5 + 20 shows
    // the sale's 999 is not counted and the return's amount is added rather than subtracted. V1 is
    // in range but has no transaction, so it gets no card.
    order({1, "Purchase", QDate(2004, 3, 1), {}, {{"VendorNo", "V2"}, {"ItemsTotal", 100.5}, {"AmountPaid", 50}}});
    order({2, "Purchase Return", QDate(2004, 3, 2), {}, {{"VendorNo", "V2"}, {"ItemsTotal", 20}}});
    order({3, "Sales", QDate(2004, 3, 2), {}, {{"VendorNo", "V2"}, {"ItemsTotal", 999}}});
    VendorQuery q;
    q.fromNo = "V";
    q.toNo = "W";
    q.toDate = QDate(2004, 12, 31);
    auto cards = computeVendorCards(year(), q);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].vendorNo, "V2");
    ASSERT_EQ(cards[0].lines.size(), 2u);
    EXPECT_EQ(cards[0].total, Money::fromDouble(120.5));
}

// "Print Invoice" of a sale invoiced days after its date finds it; lines posted before the
// transaction's date changed stay out; the orders report selects by kind exactly.
TEST_P(CardsTest, DocumentsSelectTheirTransactionsAndLines)
{
    // SumExtPrice 30 less Discount 5 gives the balance 25 checked below. The ship date is nine
    // days after the sale date, yet the invoice is still found.
    order({5, "Sales", QDate(2004, 3, 1), QDate(2004, 3, 10), {{"CustNo", "C1"}, {"EmpNo", 3}, {"SumExtPrice", 30}, {"Discount", 5}}});
    line({5, "Sales", 1, "P1", QDate(2004, 3, 1), 2, 1, 10, 50});
    line({5, "Sales", 2, "P2", QDate(2004, 2, 27), 4, 1, 1});   // posted under the earlier date
    // Order number 6 is used twice with different kinds; the expected order lists them as separate
    // documents, Damaged before Sales Return.
    order({6, "Sales Return", QDate(2004, 3, 4)});
    line({6, "Sales Return", 1, "P1", QDate(2004, 3, 4), 1, 1, 4});
    order({6, "Damaged", QDate(2004, 3, 4)});
    line({6, "Damaged", 1, "P1", QDate(2004, 3, 4), 1, 1, 9});

    auto inv = computeInvoice(year(), 5, "Sales");
    ASSERT_TRUE(inv.has_value());
    EXPECT_EQ(inv->custName, "Client One");
    EXPECT_EQ(inv->empName, "Sara");
    EXPECT_EQ(inv->balance, Money::fromDouble(25));
    ASSERT_EQ(inv->lines.size(), 1u);
    EXPECT_EQ(inv->lines[0].extPrice, Money::fromDouble(10));   // 10 × 2 × 50 %
    EXPECT_EQ(inv->totalQty, 2);

    struct Case {
        QString kind;
        bool withInvoice;
        std::vector<std::pair<qint64, QString>> selected;
    } const cases[] = {
        {"", false, {{5, "Sales"}, {6, "Damaged"}, {6, "Sales Return"}}},
        {"Sales Return", false, {{6, "Sales Return"}}},
        {"", true, {{5, "Sales"}}},
    };
    for (auto const& c : cases) {
        OrdersQuery q;
        q.kind = c.kind;
        q.withInvoice = c.withInvoice;
        q.toDate = QDate(2004, 12, 31);
        std::vector<std::pair<qint64, QString>> seen;
        for (auto const& d : computeOrders(year(), q))
            seen.emplace_back(d.orderNo, d.kind);
        EXPECT_EQ(seen, c.selected) << c.kind.toStdString();
    }
    // A damaged line prints the catalogue cost.
    OrdersQuery damaged;
    // No dates are set here, yet the one damaged document is still found.
    damaged.kind = "Damaged";
    auto docs = computeOrders(year(), damaged);
    ASSERT_EQ(docs.size(), 1u);
    // P1's catalogue cost 2.5, not the line's entry price 9.
    EXPECT_EQ(docs[0].lines[0].unitPrice, Money::fromDouble(2.5));

    // The pages: Arabic signature lines, mirrored to the right; nothing for an empty selection.
    report::Document en, ar;
    // render returns the number of pages produced; one invoice fills one page.
    ASSERT_EQ(invoiceReport({*inv}, {"Test Company"}, english)->render(en), 1);
    ASSERT_EQ(invoiceReport({*inv}, {"Test Company"}, arabic)->render(ar), 1);
    EXPECT_TRUE(en.pages()[0].findText("Total QTY= 2"));
    EXPECT_TRUE(en.pages()[0].findText("Issued By :----------------------------"));
    auto const* sig = ar.pages()[0].findText(QString::fromUtf8(" المنشئ----------------------------"));
    ASSERT_TRUE(sig);
    auto const* sigEn = en.pages()[0].findText("Issued By :----------------------------");
    // Mirroring is checked numerically: the Arabic signature's right edge must lie as far from the
    // right margin as the English one's left edge lies from the left, within 0.01.
    EXPECT_NEAR(sig->rect.right(), en.pages()[0].size.width() - sigEn->rect.left(), 0.01);
    report::Document none;
    // An empty document list renders zero pages.
    EXPECT_EQ(ordersReport({}, english)->render(none), 0);

    // The company's remark heads the invoice.
    report::Document remarked;
    // The remark is the sixth member of the company options; the other members are left default.
    ASSERT_EQ(invoiceReport({*inv}, {"Test Company", {}, {}, {}, {}, "Licensed dealer 42"}, english)->render(remarked), 1);
    EXPECT_TRUE(remarked.pages()[0].findText("Licensed dealer 42"));
    EXPECT_TRUE(remarked.pages()[0].findText("Remark :"));

    // The orders report heads the lines' store and price by each transaction's kind.
    struct Titles {
        char const *store, *price, *otherPrice;
    } const titles[] = {{"From Store", "EntryPrice", "UnitCost"},   // Sales 5
                        {"From Store", "UnitCost", "EntryPrice"},   // Damaged 6
                        {"To Store", "EntryPrice", "UnitCost"}};    // Sales Return 6
    OrdersQuery all;
    all.toDate = QDate(2004, 12, 31);
    report::Document orders, ordersAr;
    // One page per transaction, in the same order as the titles table: Sales 5, Damaged 6, Sales
    // Return 6.
    ASSERT_EQ(ordersReport(computeOrders(year(), all), english)->render(orders), 3);
    ASSERT_EQ(ordersReport(computeOrders(year(), all), arabic)->render(ordersAr), 3);
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(orders.pages()[p].findText(QString::fromLatin1(titles[p].store)));
        EXPECT_TRUE(orders.pages()[p].findText(QString::fromLatin1(titles[p].price)));
        EXPECT_FALSE(orders.pages()[p].findText(QString::fromLatin1(titles[p].otherPrice)));
    }
    // The Arabic pages carry the same per-kind headings: unit cost for the damaged page, to-store
    // for the return, from-store for the sale.
    EXPECT_TRUE(ordersAr.pages()[1].findText(QString::fromUtf8("تكلفة الوحدة")));
    EXPECT_TRUE(ordersAr.pages()[2].findText(QString::fromUtf8("الى مخزن")));
    EXPECT_TRUE(ordersAr.pages()[0].findText(QString::fromUtf8("من مخزن")));
}

// The whole-set computation gives the rows the per-item queries give, on random books.
TEST_P(CardsTest, WholeSetCardsMatchThePerItemQueries)
{
    // Fixed seed, so the random books are the same on every run and on every engine.
    std::mt19937 rng(16);
    QStringList const parts{"P1", "P2", "P3", "Q1", "Q2"};
    // P1 and P2 come from SetUp; P3, Q1 and Q2 are added with no cost or list price.
    for (auto const& p : parts.mid(2))
        item(p, p);
    store(3, "South");
    QStringList const kindsAll{"Sales", "Purchase", "Sales Return", "Purchase Return", "Damaged", "Reserved", "Stores"};
    // Each store gets a stock row of each part with even odds, always under V1, so no store and
    // part pair is written twice.
    for (auto const& p : parts)
        for (int s = 1; s <= 3; ++s)
            if (rng() % 2)
                stockRow(s, p, "V1", int(rng() % 50), int(rng() % 30));
    // Forty orders of any kind, including Reserved and Stores, dated within 300 days of the start
    // of 2004. Half are invoiced 0 to 4 days later. One line in four is dated three days before
    // its order, so lines outside the order's own date are exercised too.
    for (int o = 1; o <= 40; ++o) {
        QString kind = kindsAll[int(rng() % kindsAll.size())];
        QDate date = QDate(2004, 1, 1).addDays(int(rng() % 300));
        QDate ship = rng() % 2 ? date.addDays(int(rng() % 5)) : QDate();
        order({o, kind, date, ship, {{"StoreN2", 2}}});
        int n = 1 + int(rng() % 4);
        for (int i = 1; i <= n; ++i)
            line({o, kind, i, parts[int(rng() % parts.size())], rng() % 4 ? date : date.addDays(-3), 1 + int(rng() % 9),
                  double(1 + rng() % 3), double(rng() % 20)});
    }
    // Window April to September, parts P2 to Q1 as text (P2, P3, Q1), and orders up to 35.
    CardQuery q;
    q.fromDate = QDate(2004, 4, 1);
    q.toDate = QDate(2004, 9, 30);
    q.fromNo = "P2";
    q.toNo = "Q1";
    q.toOrder = 35;
    // Both sides are rebuilt for each filter, because the filter changes which lines are listed
    // and the running balances.
    for (auto filter : {InvoiceFilter::All, InvoiceFilter::With, InvoiceFilter::Without}) {
        q.invoice = filter;
        std::vector<ItemCard> expected;
        // The per-item queries, one item at a time.
        QSqlQuery items = year().exec("SELECT * FROM MItems i WHERE (PartNo in (SELECT PartNo FROM Items)) AND "
                                      "(PartNo BETWEEN ? AND ?) ORDER BY PartNo",
                                      {q.fromNo, q.toNo});
        while (db::nextRow(items)) {
            ItemCard c;
            c.partNo = items.value("PartNo").toString();
            QSqlQuery sum = year().exec("SELECT PartNo, SUM(OnHand) SOH, SUM(OnOrder) SOR, SUM(InitQ) SIQ FROM Parts WHERE "
                                        "(PartNo = ?) GROUP BY PartNo",
                                        {c.partNo});
            if (db::nextRow(sum)) {
                c.totalOnHand = sum.value(1).toDouble();
                c.initialQty = sum.value(3).toDouble();
            }
            c.periodOnHand = c.initialQty;
            // Before the window, lines are netted by kind whatever their invoice state: Purchase
            // and Sales Return add, Sales, Purchase Return and Damaged subtract, and Reserved and
            // Stores count for nothing. For example, 20 + 10 − 5 = 25 in the first test.
            QSqlQuery before = year().exec("SELECT PartNo, Kind, SUM(Qty) Total, COUNT(*) cn FROM Items i WHERE PartNo = ? AND "
                                           "TrDate < ? GROUP BY PartNo, Kind",
                                           {c.partNo, q.fromDate});
            while (db::nextRow(before)) {
                QString k = before.value(1).toString();
                double t = before.value(2).toDouble();
                if (k == "Purchase" || k == "Sales Return")
                    c.periodOnHand += t;
                else if (k == "Sales" || k == "Purchase Return" || k == "Damaged")
                    c.periodOnHand -= t;
            }
            // The period's lines for one item, excluding transfers, joined to their order for the
            // ship date and ordered by date, order, kind and line. The invoice filter is not
            // applied in SQL; it reaches applyCardLine below.
            QSqlQuery lines = year().exec("SELECT i.OrderNo, i.Kind, i.PartNo, i.EntryPrice, i.StoreN, i.TrDate, i.Qty, O.ShipDate, "
                                          "O.JobNo JN FROM Items i, Orders O WHERE ((O.OrderNo = i.OrderNo) AND (O.Kind = i.Kind)) "
                                          "AND (i.OrderNo BETWEEN ? AND ?) AND (i.Kind LIKE '%') AND (i.Kind <> 'Stores') "
                                          "AND (TrDate BETWEEN ? AND ?) AND i.PartNo = ? ORDER BY TrDate, i.OrderNo, i.Kind, i.ItemNo",
                                          {q.fromOrder, q.toOrder, q.fromDate, q.toDate, c.partNo});
            double balance = c.periodOnHand;
            while (db::nextRow(lines)) {
                CardLine l;
                l.orderNo = lines.value(0).toLongLong();
                l.kind = lines.value(1).toString();
                l.partNo = lines.value(2).toString();
                // A null EntryPrice becomes a default Money, so missing prices compare equal on
                // both sides.
                l.entryPrice = lines.value(3).isNull() ? Money() : Money::fromDouble(lines.value(3).toDouble());
                l.trDate = lines.value(5).toDate();
                l.qty = lines.value(6).toLongLong();
                l.shipDate = lines.value(7).isNull() ? QDate() : lines.value(7).toDate();
                // applyCardLine's result decides whether the line is listed, and the balance read
                // after the loop is taken as the final balance.
                if (applyCardLine(l, filter, balance))
                    c.lines.push_back(l);
            }
            c.finalBalance = balance;
            expected.push_back(c);
        }
        auto got = computeItemCards(year(), q);
        ASSERT_EQ(got.size(), expected.size());
        ASSERT_GE(got.size(), 3u);   // the fixture reaches several items
        size_t lineCount = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(got[i].partNo.toStdString());
            EXPECT_EQ(got[i].partNo, expected[i].partNo);
            // Exact comparison of doubles: both sides add the same stored values.
            EXPECT_EQ(got[i].totalOnHand, expected[i].totalOnHand);
            EXPECT_EQ(got[i].periodOnHand, expected[i].periodOnHand);
            EXPECT_EQ(got[i].finalBalance, expected[i].finalBalance);
            ASSERT_EQ(got[i].lines.size(), expected[i].lines.size());
            for (size_t j = 0; j < got[i].lines.size(); ++j) {
                auto const &a = got[i].lines[j], &b = expected[i].lines[j];
                EXPECT_EQ(std::tuple(a.orderNo, a.kind, a.trDate, a.in, a.out, a.balance, a.entryPrice),
                          std::tuple(b.orderNo, b.kind, b.trDate, b.in, b.out, b.balance, b.entryPrice));
            }
            lineCount += got[i].lines.size();
        }
        // Guards against a window that selects too few lines for the comparison to mean anything
        // under any of the three filters.
        EXPECT_GT(lineCount, 5u);
    }
}

// Every test in the suite runs once on each engine that engines() returns, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, CardsTest, engines(), engineName);
