// Amount rules, and what each kind of line does to the stock rows as it is entered, edited,
// invoiced and deleted.
#include "StockFixture.h"

using namespace orbalt;
using namespace orbalt::test;
using db::Money;
namespace kinds = stock::kinds;

namespace {

// Rounding to three decimals goes half away from zero, as the cases with -1.2345 and 0.0005 show.
TEST(StockAmounts, RoundsAndExtends)
{
    struct Case { double in, r3; } const rounding[] = {
        {1.2345, 1.235}, {-1.2345, -1.235}, {1.2344, 1.234}, {0.0005, 0.001}, {7, 7}, {2.9999, 3},
    };
    for (auto const& c : rounding)
        EXPECT_EQ(stock::r3(m(c.in)), m(c.r3)) << c.in;

    // Each case expects the price rounded to three decimals, times quantity, times one minus the
    // discount percent; for example 1.01 × 3 × 0.87 = 2.6361, and a 100% discount gives 0.
    struct Ext { double price; qint64 qty; double discount; double ext; } const ext[] = {
        {1.2345, 3, 10, 3.3345},   // r(1.2345) = 1.235; × 3 × 0.9
        {4, 2, 0, 8}, {4, 0, 0, 0}, {2.5, -2, 0, -5}, {10, 1, 100, 0}, {1.01, 3, 13, 2.6361},
    };
    for (auto const& c : ext)
        EXPECT_EQ(stock::extPrice(m(c.price), c.qty, c.discount), m(c.ext)) << c.price << " x " << c.qty;
    // The cost extension has no discount: r3(1.2345) = 1.235, times 3 gives 3.705.
    EXPECT_EQ(stock::extCostPrice(m(1.2345), 3), m(3.705));

    // Whole quantities round half to even: 2.5 and 0.5 go down to 2 and 0, 3.5 and 1.5 go up to 4
    // and 2, and negatives mirror them.
    struct Whole { double q; qint64 whole; } const whole[] = {
        {2.5, 2}, {3.5, 4}, {0.4, 0}, {0.5, 0}, {0.6, 1}, {1.5, 2}, {-2.5, -2}, {-0.6, -1}, {-3.5, -4},
    };
    for (auto const& c : whole)
        EXPECT_EQ(stock::roundHalfEven(c.q), c.whole) << c.q;

    // The kinds come in a fixed order, and isKind is case-sensitive, so "sales" is not a kind.
    EXPECT_EQ(stock::allKinds(), (QStringList{"Stores", "Damaged", "Sales", "Sales Return", "Purchase", "Purchase Return", "Reserved"}));
    EXPECT_TRUE(stock::isKind(QStringLiteral("Sales Return")));
    EXPECT_FALSE(stock::isKind(QStringLiteral("sales")));
}

// ---- a line through its life -------------------------------------------------------------

enum class Act { Post, EditQty7, Invoice, DeleteLine, DeleteOrder };

// The rows of item P1 and vendor V1 in stores 1 and 2: nullopt for a row that does not exist.
struct Rows {
    // Each store's counters are compared whole, so a row expected as nullopt must not exist at
    // all.
    std::optional<Counters> store1, store2;
};

struct Step {
    Act act;
    Rows after;
};

struct FlowCase {
    char const* name;
    QString kind;
    Rows start;
    qint64 qty;
    std::vector<Step> steps;
};

// Builds expected counters; Empty in a slot stands for a NULL column.
Counters c(std::optional<double> onHand, std::optional<double> onOrder) { return {onHand, onOrder}; }

// Each flow starts from the given rows, adds one line of the given quantity and checks both stores
// after every step. A sale of 5 from (20, 0) raises OnOrder to 5 and the invoice turns it into
// OnHand 15. A purchase of 5 from (2, -1) lowers OnOrder to -6, the edit to 7 makes it -8, and the
// invoice gives OnHand 9 with OnOrder back at -1. A Stores line moves OnHand from store 1 to store
// 2: 10 and 1 become 7 and 4, then 3 and 8 after the edit.
const FlowCase flows[] = {
    {"SaleEnteredThenInvoiced", kinds::Sales, {c(20, 0), {}}, 5,
     {{Act::Post, {c(20, 5), {}}}, {Act::Invoice, {c(15, 0), {}}}}},
    {"SaleDeletedBeforeInvoice", kinds::Sales, {c(20, 0), {}}, 5,
     {{Act::Post, {c(20, 5), {}}}, {Act::DeleteLine, {c(20, 0), {}}}}},
    {"PurchaseIntoMissingRowThenInvoiced", kinds::Purchase, {}, 10,
     {{Act::Post, {c(Empty, -10), {}}}, {Act::Invoice, {c(10, 0), {}}}}},
    {"TransferFromStoreWithoutRow", kinds::Stores, {}, 3,
     {{Act::Post, {c(Empty, Empty), c(3, Empty)}}}},
    {"TransferEditedThenDeletedWithItsTransaction", kinds::Stores, {c(10, Empty), c(1, Empty)}, 3,
     {{Act::Post, {c(7, Empty), c(4, Empty)}}, {Act::EditQty7, {c(3, Empty), c(8, Empty)}},
      {Act::DeleteOrder, {c(10, Empty), c(1, Empty)}}}},
    {"WriteOffEditedFrom5To7", kinds::Damaged, {c(20, Empty), {}}, 5,
     {{Act::Post, {c(15, Empty), {}}}, {Act::EditQty7, {c(13, Empty), {}}}, {Act::DeleteLine, {c(20, Empty), {}}}}},
    {"ReservedNeverMoves", kinds::Reserved, {c(20, 0), {}}, 4,
     {{Act::Post, {c(20, 0), {}}}, {Act::EditQty7, {c(20, 0), {}}}, {Act::DeleteLine, {c(20, 0), {}}}}},
    {"SalesReturnIntoMissingRow", kinds::SalesReturn, {}, 4,
     {{Act::Post, {c(4, Empty), {}}}, {Act::EditQty7, {c(7, Empty), {}}}, {Act::DeleteLine, {c(0, Empty), {}}}}},
    {"PurchaseReturnDeletedWithItsTransaction", kinds::PurchaseReturn, {c(20, Empty), {}}, 6,
     {{Act::Post, {c(14, Empty), {}}}, {Act::DeleteOrder, {c(20, Empty), {}}}}},
    {"PurchaseEditedThenInvoiced", kinds::Purchase, {c(2, -1), {}}, 5,
     {{Act::Post, {c(2, -6), {}}}, {Act::EditQty7, {c(2, -8), {}}}, {Act::Invoice, {c(9, -1), {}}}}},
};

}  // namespace

class StockFlowTest : public StockTest {};

TEST_P(StockFlowTest, EveryKindMovesItsRowsThroughTheLifeOfALine)
{
    for (auto const& f : flows) {
        SCOPED_TRACE(f.name);
        // Each flow starts with empty transaction and stock tables, so one flow's rows cannot
        // affect the next.
        exec("DELETE FROM Items");
        exec("DELETE FROM Orders");
        exec("DELETE FROM Parts");
        // A nullopt counter inside a start row is written as a NULL column.
        if (f.start.store1)
            stockRow(1, "P1", "V1", f.start.store1->onHand ? QVariant(*f.start.store1->onHand) : QVariant(),
                     f.start.store1->onOrder ? QVariant(*f.start.store1->onOrder) : QVariant());
        if (f.start.store2)
            stockRow(2, "P1", "V1", f.start.store2->onHand ? QVariant(*f.start.store2->onHand) : QVariant(),
                     f.start.store2->onOrder ? QVariant(*f.start.store2->onOrder) : QVariant());
        // StoreN2 is 2 for every flow, which only the Stores flows use as the store they move to.
        newOrder(f.kind, 1, {{"StoreN2", 2}});
        for (auto const& s : f.steps) {
            switch (s.act) {
            case Act::Post:
                ASSERT_TRUE(addLine({.qty = f.qty, .price = 3}));
                break;
            case Act::EditQty7:
                ASSERT_TRUE(editLine([](db::Dataset& l) { l.setValue(u"Qty", 7); }));
                break;
            case Act::Invoice:
                ASSERT_TRUE(dm->createInvoice(QDate(2004, 3, 9)));
                break;
            case Act::DeleteLine:
                ASSERT_TRUE(dm->attempt([&] { dm->Items.remove(); }));
                break;
            case Act::DeleteOrder:
                // The notifier answers yes in advance, before the transaction is removed together
                // with its lines.
                notifier.answer(true);
                ASSERT_TRUE(dm->attempt([&] { dm->Orders.remove(); }));
                EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 0);
                EXPECT_EQ(count("SELECT COUNT(*) FROM Items"), 0);
                break;
            }
            EXPECT_EQ(counters(1), s.after.store1) << int(s.act);
            EXPECT_EQ(counters(2), s.after.store2) << int(s.act);
        }
        // Exactly one notifier entry is expected when the flow ends by removing the transaction,
        // and none otherwise; the joined texts show what was said if this fails.
        EXPECT_EQ(notifier.log().size(), f.steps.back().act == Act::DeleteOrder ? 1 : 0) << notifier.texts().join(u'|').toStdString();
        notifier.clear();
        // The datasets are closed so the next flow opens them over its freshly emptied tables.
        dm->Orders.close();
        dm->Items.close();
    }
}

// Lines with quantity 0 post and total to zero without touching stock; a line without an item is
// refused.
TEST_P(StockFlowTest, LineWithoutQuantityIsPostedAndTotalledWithoutTouchingStock)
{
    stockRow(1, "P1", "V1", 20, 0);
    // The item is part of the line's key: a line without one is the engine's to refuse.
    struct Case { char const* name; Line line; bool posted; double ext; } const cases[] = {
        {"no quantity", {.qty = 0, .price = 4}, true, 0},
        {"no quantity, second line", {.partNo = QStringLiteral("P2"), .qty = 0, .price = 4}, true, 0},
        {"no item", {.partNo = QString(), .qty = 3, .price = 4}, false, 0},
    };
    newOrder(kinds::Sales, 1);
    qint64 lines = 0;
    for (auto const& t : cases) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(addLine(t.line), t.posted);
        lines += t.posted;
        // Cancelling after each case discards a line that stayed in edit after a refusal, so the
        // next line starts clean.
        dm->attempt([&] { dm->Items.cancel(); });
        EXPECT_EQ(count("SELECT COUNT(*) FROM Items WHERE OrderNo = 1 AND Kind = 'Sales'"), lines);
        EXPECT_EQ(orderMoney(kinds::Sales, 1, "SumExtPrice"), m(t.ext));
        EXPECT_EQ(counters(1), c(20, 0));
        // A zero-quantity line of P2 creates no stock row, so Parts keeps only the one row set up
        // here.
        EXPECT_EQ(count("SELECT COUNT(*) FROM Parts"), 1);
    }
}

// A Damaged line of 5 takes store 1 from 20 to 15; moving it to store 2 with vendor V2 puts store
// 1 back at 20 and takes store 2 from 30 to 25.
TEST_P(StockFlowTest, ChangingTheLinesStoreMovesTheStockFromTheOldRowToTheNew)
{
    stockRow(1, "P1", "V1", 20);
    stockRow(2, "P1", "V2", 30);
    newOrder(kinds::Damaged, 1);
    ASSERT_TRUE(addLine({.qty = 5}));
    ASSERT_TRUE(editLine([](db::Dataset& l) {
        l.setValue(u"StoreN", 2);
        l.setValue(u"VendorNo", QStringLiteral("V2"));
    }));
    EXPECT_EQ(counters(1), c(20, Empty));
    EXPECT_EQ(counters(2, "P1", "V2"), c(25, Empty));
    // Remarks or price alone move nothing.
    ASSERT_TRUE(editLine([](db::Dataset& l) {
        l.setValue(u"Remarks", QStringLiteral("checked"));
        l.setValue(u"EntryPrice", 9);
    }));
    EXPECT_EQ(counters(2, "P1", "V2"), c(25, Empty));
}

TEST_P(StockFlowTest, LineWithoutVendorRecordsTheRowItMovesOrIsRefused)
{
    // The part chooser offers store 1's rows of P1 in vendor order: V1 comes first.
    stockRow(1, "P1", "V2", 20, 0);
    stockRow(1, "P1", "V1", 30, 0);
    struct Case {
        QString kind;
        double store;
        QString vendor;      // recorded on the line; empty: refused (Reserved: kept empty)
    } const cases[] = {
        {kinds::Sales, 1, "V1"}, {kinds::Purchase, 1, "V1"}, {kinds::Stores, 1, "V1"}, {kinds::SalesReturn, 1, "V1"},
        {kinds::Damaged, 1, "V1"}, {kinds::PurchaseReturn, 1, "V1"}, {kinds::Reserved, 3, ""},
        {kinds::Sales, 3, ""}, {kinds::Purchase, 3, ""}, {kinds::SalesReturn, 3, ""},
    };
    // Every case gets a new transaction number, which the invoices below find again as Sales 1 and
    // Purchase 2.
    qint64 no = 0;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.kind.toStdString() + " from store " + std::to_string(int(c.store)));
        newOrder(c.kind, ++no, {{"StoreN2", 2}});
        QString const before = snapshot();
        notifier.clear();
        // A line is expected to be refused only when no vendor is recorded and the kind is not
        // Reserved.
        bool const refused = c.vendor.isEmpty() && c.kind != kinds::Reserved;
        EXPECT_EQ(addLine({.storeN = c.store, .vendorNo = QString(), .qty = 2, .price = 5}), !refused);
        if (refused) {
            EXPECT_EQ(notifier.texts(), QStringList{"Store 3 holds no stock row of item P1: choose the line's vendor (VendorNo)"});
            EXPECT_EQ(snapshot(), before);
            // After a refusal nothing in the database changed and the line is still being
            // inserted, so it is cancelled before the next case.
            EXPECT_EQ(dm->Items.state(), db::DsState::Insert);   // the line stays in edit
            dm->Items.cancel();
            continue;
        }
        // The line total is quantity 2 times price 5.
        EXPECT_EQ(orderField(c.kind, no, "SumExtPrice").toDouble(), 10);
        EXPECT_EQ(year().scalar(QStringLiteral("SELECT COALESCE(VendorNo, '') FROM Items WHERE OrderNo = ? AND Kind = ?"), {no, c.kind}).toString(),
                  c.vendor);
    }
    // The rows the lines moved are those the invoices find again.
    dm->setCurrentKind(kinds::Sales);
    ASSERT_TRUE(dm->Orders.locate({QStringLiteral("OrderNo")}, {1}));
    ASSERT_TRUE(dm->createInvoice(QDate(2004, 3, 9)));
    dm->setCurrentKind(kinds::Purchase);
    ASSERT_TRUE(dm->Orders.locate({QStringLiteral("OrderNo")}, {2}));
    ASSERT_TRUE(dm->createInvoice(QDate(2004, 3, 9)));
    // V1: sale −2 and purchase +2 on hand, transfer −2, sales return +2, write-off −2, purchase return −2.
    EXPECT_EQ(counters(1, "P1", "V1"), c(26, 0));
    EXPECT_EQ(counters(1, "P1", "V2"), c(20, 0));
    EXPECT_EQ(counters(2, "P1", "V1"), c(2, Empty));
    // The third stock row is store 2's row of P1 and V1, filled by the Stores line.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Parts"), 3);
}

TEST_P(StockFlowTest, InvoiceWithALineWhoseRowIsGoneIsRefusedWhole)
{
    struct Case { char const* name; char const* damage; char const* message; } const cases[] = {
        {"line stored without its vendor", "UPDATE Items SET VendorNo = NULL WHERE PartNo = 'P2'",
         "Line 2 (item P2, store 1, vendor \"\") has no stock row to move: the invoice is not created"},
        {"row deleted by another program", "DELETE FROM Parts WHERE PartNo = 'P2'",
         "Line 2 (item P2, store 1, vendor \"V1\") has no stock row to move: the invoice is not created"},
    };
    qint64 no = 0;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Stock rows are rebuilt for each case, but transaction numbers keep counting, so the two
        // cases use numbers 1 to 4.
        exec("DELETE FROM Parts");
        stockRow(1, "P1", "V1", 20, 0);
        stockRow(1, "P2", "V1", 20, 0);
        for (QString const& kind : {kinds::Sales, kinds::Purchase}) {
            newOrder(kind, ++no);
            ASSERT_TRUE(addLine({.qty = 4}));
            ASSERT_TRUE(addLine({.partNo = QStringLiteral("P2"), .qty = 3}));
            ASSERT_TRUE(addLine({.partNo = QStringLiteral("Q7"), .qty = 0}));   // moves nothing, needs no row
            exec(c.damage);
            QString const before = snapshot();
            notifier.clear();
            // The refusal is whole: the first line, whose row is intact, is not moved either, as
            // the unchanged snapshot shows.
            EXPECT_FALSE(dm->createInvoice(QDate(2004, 3, 9)));
            EXPECT_EQ(notifier.texts(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_EQ(snapshot(), before);
            EXPECT_TRUE(dm->Orders.isNull(u"ShipDate"));
            EXPECT_TRUE(dm->orderControls().createInvoiceEnabled);
        }
    }
}

// An item missing from MItems refuses the line, leaving it in insert, with no line, no stock row
// and no line total written.
TEST_P(StockFlowTest, AnItemTheCatalogueDoesNotHoldRefusesTheLine)
{
    newOrder(kinds::Purchase, 1);
    EXPECT_FALSE(addLine({.partNo = QStringLiteral("NOPE"), .qty = 2, .price = 5}));
    EXPECT_EQ(dm->Items.state(), db::DsState::Insert);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Items") + count("SELECT COUNT(*) FROM Parts"), 0);
    EXPECT_EQ(orderMoney(kinds::Purchase, 1, "SumExtPrice"), Money());
}

// Every StockFlowTest case runs once for each engine that engines() lists, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, StockFlowTest, orbalt::test::engines(), orbalt::test::engineName);
