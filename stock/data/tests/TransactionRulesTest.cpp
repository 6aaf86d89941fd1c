// The rules of transactions and lines as the transaction window meets them: line numbers,
// the stock check, typed part numbers, refusals, totals, and the master tables' rules.
#include "StockFixture.h"

#include "i18n/Language.h"

using namespace orbalt;
using namespace orbalt::test;
using db::DsState;
using db::Money;
namespace kinds = stock::kinds;


class StockRulesTest : public StockTest {
protected:
    // Reads the line numbers stored for one transaction straight from the Items table of year(),
    // in ascending order. The tests therefore check what was saved, not what the window shows.
    // Returns an empty list when the transaction has no lines.
    QList<qint64> itemNos(QString const& kind, qint64 no)
    {
        QList<qint64> nos;
        // Filters on Kind as well as OrderNo because transactions of different kinds can share a
        // number, as the line-numbering test does with number 5.
        QSqlQuery q = year().exec(QStringLiteral("SELECT ItemNo FROM Items WHERE OrderNo = ? AND Kind = ? ORDER BY ItemNo"), {no, kind});
        while (db::nextRow(q))
            nos << q.value(0).toLongLong();
        return nos;
    }
};

TEST_P(StockRulesTest, LineNumbersContinueOverEveryKindSharingTheNumber)
{
    stockRow(1, "P1", "V1", 100, 0);
    newOrder(kinds::Sales, 5);
    for (char const* part : {"P1", "P2", "Q7"})
        ASSERT_TRUE(addLine({.partNo = QString::fromLatin1(part)}));
    EXPECT_EQ(itemNos(kinds::Sales, 5), (QList<qint64>{1, 2, 3}));

    // A newly inserted transaction starts its lines at 1.
    newOrder(kinds::Purchase, 5);
    ASSERT_TRUE(addLine({}));
    EXPECT_EQ(itemNos(kinds::Purchase, 5), (QList<qint64>{1}));
    // Put in edit, it continues after every line of number 5, whatever their kind.
    ASSERT_TRUE(dm->attempt([&] { dm->Orders.edit(); dm->Orders.cancel(); }));
    EXPECT_EQ(dm->nextItemNo, 4);
    ASSERT_TRUE(addLine({.partNo = QStringLiteral("P2")}));
    EXPECT_EQ(itemNos(kinds::Purchase, 5), (QList<qint64>{1, 4}));

    // An edited line keeps its number.
    ASSERT_TRUE(dm->Items.locate({QStringLiteral("ItemNo")}, {1}));
    // editLine acts on the current line, which is why the locate above must succeed first.
    ASSERT_TRUE(editLine([](db::Dataset& l) { l.setValue(u"Qty", 3); }));
    EXPECT_EQ(itemNos(kinds::Purchase, 5), (QList<qint64>{1, 4}));

    // A remembered number that fell behind never reuses a number of the transaction.
    dm->nextItemNo = 1;
    ASSERT_TRUE(addLine({.partNo = QStringLiteral("P2")}));
    EXPECT_EQ(itemNos(kinds::Purchase, 5), (QList<qint64>{1, 4, 5}));
    EXPECT_EQ(dm->nextItemNo, 6);
}

// The stock row holds 5.4, which the window reads as an available quantity of 5. A quantity of 6
// goes over it and a quantity of 5 does not.
TEST_P(StockRulesTest, StockCheckAsksWhenTheLineTakesMoreThanTheChosenRowHolds)
{
    stockRow(1, "P1", "V1", 5.4, 0);
    dm->checkStock = true;
    dm->SpartsT.open();
    dm->SrchMItems.open();
    // Outgoing kinds (Sales, Damaged, Stores, Reserved, PurchaseReturn) ask for confirmation at 6.
    // Purchase and SalesReturn take stock in, so they never ask, whatever the quantity.
    struct Case { QString kind; qint64 qty; bool asks; } const cases[] = {
        {kinds::Sales, 6, true},   {kinds::Sales, 5, false},         {kinds::Damaged, 6, true},
        {kinds::Stores, 6, true},  {kinds::Reserved, 6, true},       {kinds::PurchaseReturn, 6, true},
        {kinds::Purchase, 6, false}, {kinds::SalesReturn, 6, false},
    };
    qint64 no = 1;
    for (auto const& c : cases) {
        // Each case runs twice, answering no and then yes. This shows the line is stored only when
        // no question is asked or the answer is yes.
        for (bool yes : {false, true}) {
            SCOPED_TRACE((c.kind + QStringLiteral(" %1 answer %2").arg(c.qty).arg(yes)).toStdString());
            newOrder(c.kind, no);
            // Incoming kinds choose from the catalogue list SrchMItems and need the vendor and
            // store already set on the line. The other kinds choose a stock row from SpartsT,
            // which also supplies availableQty.
            bool const fromCatalogue = c.kind == kinds::Purchase || c.kind == kinds::SalesReturn;
            db::Dataset& chooser = fromCatalogue ? dm->SrchMItems : dm->SpartsT;
            ASSERT_TRUE(chooser.locate({QStringLiteral("PartNo")}, {QStringLiteral("P1")}));
            dm->Items.insert();
            if (fromCatalogue) {
                dm->Items.setValue(u"VendorNo", QStringLiteral("V1"));
                dm->Items.setValue(u"StoreN", 1);
            }
            dm->choosePart(chooser);
            EXPECT_EQ(dm->Items.asString(u"PartNo"), "P1");
            if (!fromCatalogue)
                EXPECT_EQ(dm->availableQty, 5);
            dm->Items.setValue(u"Qty", c.qty);
            // The notifier is cleared and told its answer before post, so the log holds only this
            // post's question.
            notifier.clear();
            notifier.answer(yes);
            bool const posted = dm->attempt([&] { dm->Items.post(); });
            if (c.asks) {
                ASSERT_EQ(notifier.log().size(), 1);
                EXPECT_EQ(notifier.log()[0].text, "Warning! you Exceeding the Stores Stock, Proceed?");
                EXPECT_EQ(notifier.log()[0].caption, "Warning");
            } else {
                EXPECT_TRUE(notifier.log().isEmpty());
            }
            // The post succeeds exactly when no question was asked, or when the question was
            // answered yes.
            EXPECT_EQ(posted, !c.asks || yes);
            EXPECT_EQ(count("SELECT COUNT(*) FROM Items WHERE OrderNo = ? AND Kind = ?", {no, c.kind}), posted ? 1 : 0);
            // A refused post leaves the line in insert, and cancel returns Items to browse before
            // the next run. After a successful post there is nothing to cancel, and attempt
            // absorbs that.
            dm->attempt([&] { dm->Items.cancel(); });
            ++no;
        }
    }
}

TEST_P(StockRulesTest, ChoosingAnItemFillsTheLineByKind)
{
    stockRow(2, "P1", "V2", 7.5, 0);
    dm->SpartsT.open();
    dm->SrchMItems.open();
    // Stock-row kinds take P1's list price 4, except Damaged, which gets 0. Catalogue kinds take
    // P1's cost 2.5. In every case the vendor the line ends with becomes dm->rememberedVendor.
    struct Case { QString kind; bool fromCatalogue; double price; double store; QString vendor; } const cases[] = {
        {kinds::Sales, false, 4, 2, "V2"},          // list price, the row's store and vendor
        {kinds::PurchaseReturn, false, 4, 2, "V2"},
        {kinds::Damaged, false, 0, 2, "V2"},
        {kinds::Purchase, true, 2.5, 1, "V1"},      // catalogue cost; the line's own store and vendor
        {kinds::SalesReturn, true, 2.5, 1, "V1"},
    };
    qint64 no = 1;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        // Each case uses a new order number so cases do not share lines.
        newOrder(c.kind, no++);
        db::Dataset& chooser = c.fromCatalogue ? dm->SrchMItems : dm->SpartsT;
        ASSERT_TRUE(chooser.locate({QStringLiteral("PartNo")}, {QStringLiteral("P1")}));
        dm->Items.insert();
        dm->Items.setValue(u"StoreN", 1);
        dm->Items.setValue(u"VendorNo", QStringLiteral("V1"));
        dm->choosePart(chooser);
        EXPECT_EQ(dm->Items.asDouble(u"EntryPrice"), c.price);
        EXPECT_EQ(dm->Items.asDouble(u"StoreN"), c.store);
        EXPECT_EQ(dm->Items.asString(u"VendorNo"), c.vendor);
        EXPECT_EQ(dm->rememberedVendor, c.vendor);
        if (!c.fromCatalogue)
            EXPECT_EQ(dm->availableQty, 8);   // 7.5: a half goes to the even neighbour
        dm->Items.cancel();
    }
}

// Typing "p" matches P1 and P2 despite the case difference, and the fill comes from P1's row in
// store 2, vendor V2. Q7 does not match.
TEST_P(StockRulesTest, TypedPrefixFillsFromTheFirstStockRowAndKeepsTheTypedPartNo)
{
    stockRow(2, "P1", "V2", 8, 0);
    stockRow(1, "P2", "V1", 3, 0);
    stockRow(1, "Q7", "V1", 1, 0);
    newOrder(kinds::Sales, 1);
    dm->Items.insert();
    dm->Items.setValue(u"PartNo", QStringLiteral("p"));
    // On a match the line keeps the text as typed, "p". Its store, vendor, price, available
    // quantity and remembered vendor come from P1's stock row.
    ASSERT_TRUE(dm->takeTypedPart(QStringLiteral("p")));
    EXPECT_EQ(dm->Items.asString(u"PartNo"), "p");
    EXPECT_EQ(dm->Items.asDouble(u"StoreN"), 2);
    EXPECT_EQ(dm->Items.asString(u"VendorNo"), "V2");
    EXPECT_EQ(dm->Items.asDouble(u"EntryPrice"), 4);
    EXPECT_EQ(dm->availableQty, 8);
    EXPECT_EQ(dm->rememberedVendor, "V2");

    // A miss says so and leaves the line as it was; so does a pattern character typed as text.
    for (char const* typed : {"zz", "%", "_1"}) {
        notifier.clear();
        EXPECT_FALSE(dm->takeTypedPart(QString::fromLatin1(typed))) << typed;
        EXPECT_EQ(notifier.texts(), QStringList{"No matching record found"});
        EXPECT_EQ(dm->Items.asString(u"VendorNo"), "V2");
    }
}

// Two lines of 2 and 3 taken from a row of 20 leave 15 once the invoice is created. From then on,
// deleting a line, and deleting the whole transaction, are refused.
TEST_P(StockRulesTest, InvoicedLinesAreRefusedForDeletionAndTheTransactionStaysWhole)
{
    stockRow(1, "P1", "V1", 20, 0);
    newOrder(kinds::Sales, 1);
    ASSERT_TRUE(addLine({.qty = 2}));
    ASSERT_TRUE(addLine({.qty = 3}));
    ASSERT_TRUE(dm->createInvoice(QDate(2004, 3, 2)));
    ASSERT_EQ(counters(1), (Counters{15, 0}));

    // Items.remove() is refused on the current line, and the refusal is the only notice logged.
    EXPECT_FALSE(dm->attempt([&] { dm->Items.remove(); }));
    EXPECT_EQ(notifier.texts(), QStringList{"Deletion not Allowed after OnHands affected"});
    // Editing or adding lines is abandoned silently.
    notifier.clear();
    EXPECT_FALSE(editLine([](db::Dataset& l) { l.setValue(u"Qty", 9); }));
    EXPECT_FALSE(addLine({}));
    EXPECT_TRUE(notifier.log().isEmpty());

    // Deleting the transaction is refused at its first line and deletes nothing.
    notifier.answer(true);
    // The confirmation is answered yes, and the deletion then stops at the first line. Both tables
    // keep their rows and the window still shows both lines.
    EXPECT_FALSE(dm->attempt([&] { dm->Orders.remove(); }));
    EXPECT_EQ(notifier.texts(), (QStringList{"Delete order and line items?", "Deletion not Allowed after OnHands affected"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Items"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 1);
    EXPECT_EQ(dm->Items.recordCount(), 2);
    // deletingLines must be back to false after the refusal, or the next single-line delete would
    // run as part of a transaction delete.
    EXPECT_FALSE(dm->deletingLines);
    EXPECT_EQ(counters(1), (Counters{15, 0}));

    // No keeps everything without a word more.
    notifier.clear();
    EXPECT_FALSE(dm->attempt([&] { dm->Orders.remove(); }));
    EXPECT_EQ(notifier.texts(), QStringList{"Delete order and line items?"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Items"), 2);
}

// A Reserved transaction goes with its lines even with a ship date set. The P2 line has no stock
// row at all.
TEST_P(StockRulesTest, ReservedTransactionIsDeletedWithItsLinesWhateverItsShipDate)
{
    stockRow(1, "P1", "V1", 20, 0);
    newOrder(kinds::Reserved, 1, {{"ShipDate", QDate(2004, 3, 3)}});
    // The lines are inserted by SQL, bypassing the window, so the stock row was never reduced and
    // still reads 20 after the deletion.
    exec("INSERT INTO Items (OrderNo, Kind, ItemNo, PartNo, Qty, StoreN, VendorNo) VALUES (1, 'Reserved', 1, 'P1', 4, 1, 'V1')");
    exec("INSERT INTO Items (OrderNo, Kind, ItemNo, PartNo, Qty, StoreN, VendorNo) VALUES (1, 'Reserved', 2, 'P2', 1, 1, 'V1')");
    dm->Orders.refresh();
    ASSERT_EQ(dm->Items.recordCount(), 2);
    notifier.answer(true);
    EXPECT_TRUE(dm->attempt([&] { dm->Orders.remove(); }));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Items") + count("SELECT COUNT(*) FROM Orders"), 0);
    EXPECT_EQ(counters(1), (Counters{20, 0}));
}

// The line totals are stored on the transaction after every line change. Cash paid is rewritten
// from the line total at each change.
TEST_P(StockRulesTest, TotalsFollowEveryLineAndCashPaidReturnsToTheLineTotal)
{
    newOrder(kinds::Sales, 1);
    stockRow(1, "P2", "V1", 50, 0);
    // The totals match a price of 1.235: 3 × 1.235 = 3.705, and less 10% that gives 3.3345. The
    // cost is P2's catalogue cost, 3 × 1.235 = 3.705.
    ASSERT_TRUE(addLine({.partNo = QStringLiteral("P2"), .qty = 3, .price = 1.2345, .discount = 10}));
    EXPECT_EQ(orderMoney(kinds::Sales, 1, "SumExtPrice"), m(3.3345));
    EXPECT_EQ(orderMoney(kinds::Sales, 1, "SumCostPrice"), m(3.705));
    EXPECT_EQ(orderMoney(kinds::Sales, 1, "ItemsTotal"), m(3.3345));

    // Cash typed on the transaction is lost at the next line change.
    ASSERT_TRUE(dm->attempt([&] {
        dm->Orders.edit();
        dm->Orders.setValue(u"AmountPaid", 1);
        dm->Orders.setValue(u"Discount", 0.5);
        dm->Orders.setValue(u"CheckPaid", 0.25);
        dm->Orders.post();
    }));
    EXPECT_EQ(orderMoney(kinds::Sales, 1, "AmountPaid"), m(1));
    // Tot is 3.3345 less the header discount of 0.5, giving 2.8345. AmountDue is 2.8345 − 1 − 0.25
    // = 1.5845.
    EXPECT_EQ(dm->Orders.asMoney(u"Tot"), m(2.8345));
    EXPECT_EQ(dm->Orders.asMoney(u"AmountDue"), m(1.5845));
    // The P1 line adds 2 × 4 = 8 to the sale and 2 × 2.5 = 5 to the cost. AmountPaid is replaced
    // by the new 11.3345.
    ASSERT_TRUE(addLine({.partNo = QStringLiteral("P1"), .qty = 2, .price = 4}));
    EXPECT_EQ(orderMoney(kinds::Sales, 1, "SumExtPrice"), m(11.3345));
    EXPECT_EQ(orderMoney(kinds::Sales, 1, "AmountPaid"), m(11.3345));
    EXPECT_EQ(orderMoney(kinds::Sales, 1, "SumCostPrice"), m(8.705));
    // The window's row shows the stored totals.
    EXPECT_EQ(dm->Orders.asMoney(u"SumExtPrice"), m(11.3345));
    // Tot is now 11.3345 − 0.5 = 10.8345, and 10.8345 − 11.3345 − 0.25 gives −0.75.
    EXPECT_EQ(dm->Orders.asMoney(u"AmountDue"), m(-0.75));

    // The P1 line is still current. A 50% discount halves its 8 to 4, so the total becomes 3.3345
    // + 4 = 7.3345.
    ASSERT_TRUE(editLine([](db::Dataset& l) { l.setValue(u"Discount", 50); }));
    EXPECT_EQ(orderMoney(kinds::Sales, 1, "SumExtPrice"), m(7.3345));
    ASSERT_TRUE(dm->attempt([&] { dm->Items.remove(); }));
    EXPECT_EQ(orderMoney(kinds::Sales, 1, "SumExtPrice"), m(3.3345));
    EXPECT_EQ(orderMoney(kinds::Sales, 1, "AmountPaid"), m(3.3345));
    EXPECT_EQ(orderMoney(kinds::Sales, 1, "SumCostPrice"), m(3.705));

    // "ReCalculate Total" reads the lines and arrives where the line changes did.
    exec("UPDATE Orders SET SumExtPrice = 99, AmountPaid = 1, SumCostPrice = 0, ItemsTotal = 0");
    dm->recalculateTotals();
    for (char const* f : {"SumExtPrice", "ItemsTotal", "AmountPaid"})
        EXPECT_EQ(orderMoney(kinds::Sales, 1, f), m(3.3345)) << f;
    EXPECT_EQ(orderMoney(kinds::Sales, 1, "SumCostPrice"), m(3.705));
    EXPECT_EQ(dm->Orders.asMoney(u"SumExtPrice"), m(3.3345));
}

// At every step the stored cost equals a recomputation at the current catalogue cost. Unit costs
// round to three places: 3.0005 becomes 3.001, 1.2345 becomes 1.235, and 2.0004 becomes 2.000.
TEST_P(StockRulesTest, TotalsEqualAFullRecomputationAtTheCatalogueCostOfEachMoment)
{
    for (char const* p : {"P1", "P2", "Q7"})
        stockRow(1, QString::fromLatin1(p), "V1", 50, 0);
    // Accounts 511 and 141 go in Acc7 and Acc8 so that postToAccounts at the end has somewhere to
    // post the cost.
    exec("INSERT INTO AccData (Acc_No, Acc_AName, Acc_Kind) VALUES ('511', 'Cost', 'Branch'), ('141', 'Stock', 'Branch')");
    newOrder(kinds::Damaged, 1, {{"Acc7", "511"}, {"Acc8", "141"}});
    // Makes a line of the open transaction current by its part number, returning whether one was
    // found.
    auto line = [&](char const* partNo) { return dm->Items.locate({QStringLiteral("PartNo")}, {QString::fromLatin1(partNo)}); };
    // Each line's cost at the catalogue's cost of now, summed in the program.
    auto linesAtCost = [&] {
        // Sums stock::extCostPrice over the lines at the catalogue cost of now. The inner join
        // skips lines whose part the catalogue does not hold.
        Money sum;
        QSqlQuery q = year().exec(QStringLiteral("SELECT I.Qty, M.Cost FROM Items I JOIN MItems M ON M.PartNo = I.PartNo "
                                                 "WHERE I.OrderNo = 1 AND I.Kind = 'Damaged'"));
        while (db::nextRow(q))
            sum += stock::extCostPrice(Money::fromDouble(q.value(1).toDouble()), q.value(0).toLongLong());
        return sum;
    };
    struct Step {
        char const* what;
        std::function<bool()> act;
        double cost;   // SumCostPrice after it
    } const steps[] = {
        {"P1 x 2 at 2.5", [&] { return addLine({.qty = 2}); }, 5},
        {"P1 now costs 3.0005", [&] { return setCost("P1", 3.0005); }, 2 * 3.001},
        {"P2 x 1 at 1.2345", [&] { return addLine({.partNo = QStringLiteral("P2"), .qty = 1}); }, 2 * 3.001 + 1.235},
        // Taking out what P1 put in at 2.5 would leave 7.237 - 5.
        {"P1's line deleted", [&] { return line("P1") && dm->attempt([&] { dm->Items.remove(); }); }, 1.235},
        {"P2 now costs 2.0004; its line to 3", [&] {
             // P2 now at 2.000 × 3 gives 6. P1's line is already gone.
             return setCost("P2", 2.0004) && line("P2") && editLine([](db::Dataset& l) { l.setValue(u"Qty", 3); });
         }, 6},
        {"Q7 x 1 at 10", [&] { return addLine({.partNo = QStringLiteral("Q7"), .qty = 1}); }, 16},
        {"P2 now costs 0.5; Q7's line deleted", [&] {
             // With Q7 deleted, only P2 remains, at 3 × 0.5 = 1.5.
             return setCost("P2", 0.5) && line("Q7") && dm->attempt([&] { dm->Items.remove(); });
         }, 1.5},
        {"Q7 x 4 and P1 at 3.0005 again", [&] { return addLine({.partNo = QStringLiteral("Q7"), .qty = 4}) && addLine({.qty = 1}); },
         1.5 + 40 + 3.001},
    };
    // Each step is checked three ways: the stored SumCostPrice, the join above, and
    // stock::transactionTotals.
    for (auto const& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(step.act()) << notifier.texts().join(u'|').toStdString();
        EXPECT_EQ(orderMoney(kinds::Damaged, 1, "SumCostPrice"), m(step.cost));
        EXPECT_EQ(orderMoney(kinds::Damaged, 1, "SumCostPrice"), linesAtCost());
        EXPECT_EQ(stock::transactionTotals(year(), 1, kinds::Damaged).cost, m(step.cost));
    }
    // The cost voucher carries that recomputed total.
    auto posted = dm->postToAccounts();
    ASSERT_TRUE(posted.has_value()) << notifier.texts().join(u'|').toStdString();
    EXPECT_EQ(year().dialect().fromDb(db::FieldType::Money, year().scalar(QStringLiteral("SELECT Gl_TD FROM GlData WHERE Gl_No = ?"),
                                                                           {posted->glNo2})).value<Money>(),
              m(44.501));
    // Posted, the transaction keeps the cost its voucher took; unlocked, it follows the catalogue.
    ASSERT_TRUE(setCost("Q7", 9));
    EXPECT_EQ(orderMoney(kinds::Damaged, 1, "SumCostPrice"), m(44.501));
    ASSERT_TRUE(dm->unlockPost());
    EXPECT_EQ(orderMoney(kinds::Damaged, 1, "SumCostPrice"), m(1.5 + 36 + 3.001));
    EXPECT_EQ(orderMoney(kinds::Damaged, 1, "SumCostPrice"), linesAtCost());
}

// P1's 2 × 2.5 gives 5, and the N9 line adds nothing while the catalogue lacks N9. Catalogue
// inserts, renames and deletes must move the cost of the open transaction accordingly.
TEST_P(StockRulesTest, CatalogueItemsAddedRenumberedOrRefusedKeepTheOpenTotals)
{
    stockRow(1, "P1", "V1", 50, 0);
    newOrder(kinds::Reserved, 1);
    ASSERT_TRUE(addLine({.qty = 2}));
    // A line of an item the catalogue does not hold yet counts no cost.
    ASSERT_TRUE(addLine({.partNo = QStringLiteral("N9"), .qty = 3}));
    ASSERT_EQ(orderMoney(kinds::Reserved, 1, "SumCostPrice"), m(5));
    auto cost = [&] { return orderMoney(kinds::Reserved, 1, "SumCostPrice"); };
    // Opens MItemsT on first use and runs the change inside attempt, returning whether it went
    // through.
    auto items = [&](std::function<void(db::Dataset&)> const& change) {
        return dm->attempt([&] {
            if (!dm->MItemsT.isActive())
                dm->MItemsT.open();
            change(dm->MItemsT);
        });
    };
    struct Case {
        char const* what;
        std::function<void(db::Dataset&)> change;
        bool saved;
        double cost;
    } const cases[] = {
        {"N9 enters the catalogue at 1.0005", [](db::Dataset& t) {
             t.insert();
             t.setValue(u"PartNo", QStringLiteral("N9"));
             t.setValue(u"Cost", 1.0005);
             t.post();
         }, true, 5 + 3 * 1.001},
        {"a second N9 is refused by its key", [](db::Dataset& t) {
             t.insert();
             t.setValue(u"PartNo", QStringLiteral("N9"));
             t.setValue(u"Cost", 500);
             t.post();
         }, false, 5 + 3 * 1.001},
        {"N9 renumbered N8 at 2", [](db::Dataset& t) {
             ASSERT_TRUE(t.locate({QStringLiteral("PartNo")}, {QStringLiteral("N9")}));
             t.edit();
             t.setValue(u"PartNo", QStringLiteral("N8"));
             t.setValue(u"Cost", 2);
             t.post();
         }, true, 5},
        {"N8 deleted", [](db::Dataset& t) {
             ASSERT_TRUE(t.locate({QStringLiteral("PartNo")}, {QStringLiteral("N8")}));
             t.remove();
         }, true, 5},
        {"P1's description only", [](db::Dataset& t) {
             ASSERT_TRUE(t.locate({QStringLiteral("PartNo")}, {QStringLiteral("P1")}));
             t.edit();
             t.setValue(u"Description", QStringLiteral("Hammer"));
             t.post();
         }, true, 5},
    };
    // After each case MItemsT is cancelled, which clears the refused insert. No database
    // transaction may be left open, and the stored cost must equal a recomputation.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(items(c.change), c.saved);
        dm->attempt([&] { dm->MItemsT.cancel(); });
        EXPECT_FALSE(year().inTransaction());
        EXPECT_EQ(cost(), m(c.cost));
        EXPECT_EQ(cost(), stock::transactionTotals(year(), 1, kinds::Reserved).cost);
    }
}

// BIG costs 6e11, so two of it give an extended cost of 1.2e12. The first line's 6e11 plus another
// 5e11 takes the sale total past the largest amount.
TEST_P(StockRulesTest, AmountsAndWholeNumbersBeyondTheirRangeAreRefusedWhereTheyAreEntered)
{
    stockRow(1, "P1", "V1", 50, 0);
    item("BIG", 6e11, 1);
    stockRow(1, "BIG", "V1", 50, 0);
    newOrder(kinds::Sales, 1);
    ASSERT_TRUE(addLine({.qty = 1, .price = 6e11}));
    // The notice names the field and this limit, which is the largest value with four decimal
    // places below 10^12.
    QString const beyond = QStringLiteral(" is beyond the largest amount, 999999999999.9999");
    struct Case {
        char const* name;
        Line line;
        QString message;
    } const cases[] = {
        {"price", {.qty = 1, .price = 1e13}, "EntryPrice" + beyond},
        {"negative price", {.qty = 1, .price = -1e13}, "EntryPrice" + beyond},
        {"extended price", {.qty = 2, .price = 9e11}, "ExtPrice" + beyond},
        {"extended cost", {.partNo = QStringLiteral("BIG"), .qty = 2, .price = 1}, "ExtCostPrice" + beyond},
        {"transaction total", {.qty = 1, .price = 5e11}, "SumExtPrice" + beyond},
        {"quantity", {.qty = 1'000'000'000'000}, "1000000000000 is beyond the range of field 'Qty' (-2147483648 to 2147483647)"},
        {"negative quantity", {.qty = -3'000'000'000}, "-3000000000 is beyond the range of field 'Qty' (-2147483648 to 2147483647)"},
        {"discount over 100", {.qty = 1, .price = 1, .discount = 100.5}, "Discount is a percentage from 0 to 100"},
        {"negative discount", {.qty = 1, .price = 1, .discount = -1}, "Discount is a percentage from 0 to 100"},
    };
    // Every refusal must leave the snapshot unchanged and no transaction open, whether it is
    // refused at entry or at the total.
    QString const before = snapshot();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        notifier.clear();
        EXPECT_FALSE(addLine(c.line));
        EXPECT_EQ(notifier.texts(), QStringList{c.message});
        EXPECT_EQ(snapshot(), before);
        EXPECT_FALSE(year().inTransaction());
        dm->attempt([&] { dm->Items.cancel(); });
    }
    // Up to the largest amount, and a whole discount of 100, go through.
    EXPECT_TRUE(addLine({.qty = 1, .price = 1, .discount = 100}));
    // 6e11 + 0 (the line at 100% discount) + 399,999,999,999.5 gives 999,999,999,999.5, which is
    // just under the limit.
    EXPECT_TRUE(addLine({.qty = 1, .price = 399'999'999'999.5})) << notifier.texts().join(u'|').toStdString();
    EXPECT_EQ(orderMoney(kinds::Sales, 1, "SumExtPrice"), m(999'999'999'999.5));

    // The header's amounts and whole numbers, and the catalogue's prices.
    struct FieldCase {
        char const* name;
        db::Dataset* ds;
        char const* field;
        QVariant value;
        QString message;
    } const fields[] = {
        {"cash paid", &dm->Orders, "AmountPaid", 1e13, "AmountPaid" + beyond},
        {"visa paid", &dm->Orders, "VisaPaid", -1e13, "VisaPaid" + beyond},
        {"employee", &dm->Orders, "EmpNo", 3e9, "3000000000 is beyond the range of field 'EmpNo' (-2147483648 to 2147483647)"},
        {"cost", &dm->MItemsT, "Cost", 1e13, "Cost" + beyond},
        {"list price", &dm->MItemsT, "ListPrice", 2e12, "ListPrice" + beyond},
    };
    dm->MItemsT.open();
    // Adds the catalogue's price sums to the snapshot, so a catalogue change that got stored would
    // also show as a difference.
    QString const stored = snapshot() + year().scalar(QStringLiteral("SELECT SUM(Cost) + SUM(ListPrice) FROM MItems")).toString();
    for (auto const& f : fields) {
        SCOPED_TRACE(f.name);
        notifier.clear();
        EXPECT_FALSE(dm->attempt([&] {
            f.ds->edit();
            f.ds->setValue(QString::fromLatin1(f.field), f.value);
            f.ds->post();
        }));
        EXPECT_EQ(notifier.texts(), QStringList{f.message});
        dm->attempt([&] { f.ds->cancel(); });
        EXPECT_EQ(snapshot() + year().scalar(QStringLiteral("SELECT SUM(Cost) + SUM(ListPrice) FROM MItems")).toString(), stored);
    }
}

// While the transaction has at least one line the header is frozen. Deleting the last line frees
// it again.
TEST_P(StockRulesTest, HeaderIsFrozenWhileTheTransactionHasLines)
{
    stockRow(1, "P1", "V1", 20, 0);
    newOrder(kinds::Stores, 1, {{"StoreN2", 2}});
    EXPECT_FALSE(dm->headerFrozen());
    ASSERT_TRUE(addLine({}));
    EXPECT_TRUE(dm->headerFrozen());
    ASSERT_TRUE(dm->attempt([&] { dm->Items.remove(); }));
    EXPECT_FALSE(dm->headerFrozen());
}

// The next number is one past the highest of the current kind only. Sales 9 does not lift Purchase
// past 5.
TEST_P(StockRulesTest, NewTransactionTakesTheNextNumberOfItsKindAndTheDefaults)
{
    dm->setCurrentKind(kinds::Purchase);
    EXPECT_EQ(dm->nextOrderNumber(), 1);
    newOrder(kinds::Purchase, 4);
    newOrder(kinds::Sales, 9);
    dm->setCurrentKind(kinds::Purchase);
    EXPECT_EQ(dm->nextOrderNumber(), 5);
    EXPECT_EQ(dm->Orders.recordCount(), 1);   // the window shows its own kind only
    // nextOrderNo must be set before insert, because the new row takes its OrderNo from it.
    dm->nextOrderNo = dm->nextOrderNumber();
    dm->Orders.insert();
    EXPECT_EQ(dm->Orders.asInt(u"OrderNo"), 5);
    EXPECT_EQ(dm->Orders.asString(u"Kind"), "Purchase");
    EXPECT_EQ(dm->Orders.asDate(u"SaleDate"), QDate::currentDate());
    EXPECT_EQ(dm->Orders.asString(u"ShipVIA"), "UPS");
    EXPECT_EQ(dm->Orders.asString(u"Terms"), "Cash");
    EXPECT_EQ(dm->Orders.asString(u"PaymentMethod"), "Check");
    EXPECT_EQ(dm->nextItemNo, 1);
    dm->Orders.cancel();
}

TEST_P(StockRulesTest, StockRowWithQuantityCannotBeDeleted)
{
    // Quantities round half to even before the check: 0.4 → 0, 0.6 → 1, 0.5 → 0, 1.5 → 2, −0.6 →
    // −1. Only a nonzero result refuses the deletion.
    struct Case { double onHand, onOrder; bool refused; } const cases[] = {
        {0.4, 0, false}, {0.6, 0, true}, {0.5, 0, false}, {1.5, 0, true}, {0, -0.6, true}, {0, 0.4, false},
    };
    dm->Parts.open();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.onHand + c.onOrder);
        stockRow(1, "P1", "V1", c.onHand, c.onOrder);
        dm->Parts.refresh();
        notifier.clear();
        EXPECT_EQ(dm->attempt([&] { dm->Parts.remove(); }), !c.refused);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Parts"), c.refused ? 1 : 0);
        if (c.refused) {
            EXPECT_EQ(notifier.texts(), QStringList{"Error You Can't Delete This Items, It Has a Transaction other wise reset onhand and on order"});
            // A refused row is removed by SQL so the next case's stockRow starts from an empty
            // table.
            exec("DELETE FROM Parts");
        }
    }
}

TEST_P(StockRulesTest, StockRowsShowTheirComputedFields)
{
    stockRow(1, "P1", "V1", 3.5, 0);
    exec("UPDATE Parts SET OrderLimit = 4, Tot = 999");
    exec("UPDATE Vendors SET Kind = 'Abroad' WHERE VendorNo = 'V1'");
    dm->MItemsT.open();
    dm->Vendors.open();
    dm->Parts.open();
    // Tot is computed from the rounded quantity times the cost, ignoring the stored 999. With on
    // hand counting as 4 and an order limit of 4, BackOrd is set.
    EXPECT_EQ(dm->Parts.asMoney(u"Tot"), m(10));   // 3.5 → 4 × 2.5
    EXPECT_EQ(dm->Parts.asMoney(u"Cost"), m(2.5));
    EXPECT_TRUE(dm->Parts.asBool(u"BackOrd"));
    // Vkind is the Kind of the row's vendor in Vendors.
    EXPECT_EQ(dm->Parts.asString(u"Vkind"), "Abroad");
}

// A new client takes the number after the last CustNo in the table's key order, which is text
// order.
TEST_P(StockRulesTest, NewClientTakesTheNumberAfterTheLastInKeyOrder)
{
    exec("DELETE FROM Customer");
    dm->Cust.open();
    ASSERT_TRUE(dm->attempt([&] { dm->Cust.insert(); }));
    EXPECT_EQ(dm->Cust.asString(u"CustNo"), "1");
    dm->Cust.cancel();

    // Text order: with "1" to "10" the last is "9", and 10 exists already.
    for (int i = 1; i <= 10; ++i)
        exec("INSERT INTO Customer (CustNo) VALUES (?)", {QString::number(i)});
    dm->Cust.refresh();
    ASSERT_TRUE(dm->attempt([&] { dm->Cust.insert(); }));
    // In text order "9" sorts after "10", so the proposal is 10. That number exists, and the post
    // is refused.
    EXPECT_EQ(dm->Cust.asString(u"CustNo"), "10");
    EXPECT_FALSE(dm->attempt([&] { dm->Cust.post(); }));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Customer"), 10);
    dm->Cust.cancel();

    exec("INSERT INTO Customer (CustNo) VALUES ('A7')");
    notifier.clear();
    // A last key that is not an integer makes insert fail with a conversion notice, and the
    // dataset stays in browse.
    EXPECT_FALSE(dm->attempt([&] { dm->Cust.insert(); }));
    EXPECT_EQ(notifier.texts(), QStringList{"'A7' is not a valid integer value"});
    EXPECT_EQ(dm->Cust.state(), DsState::Browse);
}

TEST_P(StockRulesTest, NamesAndLookupsOfTheDataModule)
{
    exec("INSERT INTO Employee (EmpNo, LastName, FirstName) VALUES (3, 'Haddad', 'Lina')");
    exec("INSERT INTO AccData (Acc_No, Acc_AName, Acc_Kind) VALUES ('411', 'Sales', 'Branch')");
    exec("INSERT INTO AccData (Acc_No, Acc_AName, Acc_Kind) VALUES ('4', 'Income', 'Master')");
    exec("INSERT INTO AccData (Acc_No, Acc_AName, Acc_Kind) VALUES ('121', 'bank', 'Branch')");
    dm->Emp2T.open();
    EXPECT_EQ(dm->Emp2T.asString(u"FullName"), "Haddad, Lina");
    dm->AccBQ.open();
    // AccBQ holds the two branch accounts and leaves out the master. Sorted by name ignoring case,
    // "bank" comes before "Sales".
    ASSERT_EQ(dm->AccBQ.recordCount(), 2);
    EXPECT_EQ(dm->AccBQ.asString(u"Acc_No"), "121");   // branch accounts by name, ignoring case
    dm->AccT.open();
    dm->MItemsT.open();
    stockRow(1, "P1", "V1", 20, 0);
    newOrder(kinds::Sales, 1, {{"Acc1", "411"}, {"Acc8", "121"}});
    // AccNA fields look up the account names of Acc1 and Acc8. An unset Acc2 gives a null name.
    EXPECT_EQ(dm->Orders.asString(u"AccNA1"), "Sales");
    EXPECT_EQ(dm->Orders.asString(u"AccNA8"), "bank");
    EXPECT_TRUE(dm->Orders.isNull(u"AccNA2"));
    ASSERT_TRUE(addLine({.qty = 2, .price = 4.5}));
    EXPECT_EQ(dm->Items.asString(u"Description"), "Item P1");
    EXPECT_EQ(dm->Items.asMoney(u"SellPrice"), m(4));
    // ExtPrice is 2 × 4.5 = 9 at the typed price. ExtCostPrice is 2 × 2.5 = 5 at catalogue cost.
    // SellPrice shows the list price 4.
    EXPECT_EQ(dm->Items.asMoney(u"ExtPrice"), m(9));
    EXPECT_EQ(dm->Items.asMoney(u"ExtCostPrice"), m(5));
    EXPECT_EQ(dm->Items.asDate(u"TrDate"), QDate(2004, 3, 1));
    EXPECT_EQ(dm->languageName(), "English");
}

// Runs each StockRulesTest once per engine from engines(), named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, StockRulesTest, orbalt::test::engines(), orbalt::test::engineName);

class StockArabicTest : public StockRulesTest {
protected:
    // Restores English before the base teardown. The language set through i18n::setCurrentLanguage
    // outlives the test, even one that fails midway.
    void TearDown() override
    {
        i18n::setCurrentLanguage(i18n::Language::English);
        StockRulesTest::TearDown();
    }
};

TEST_P(StockArabicTest, MessagesAndLabelsSpeakArabic)
{
    i18n::setCurrentLanguage(i18n::Language::Arabic);
    EXPECT_EQ(dm->languageName(), "Arabic");
    stockRow(1, "P1", "V1", 20, 0);
    exec("INSERT INTO AccData (Acc_No, Acc_AName, Acc_Kind) VALUES ('511', 'Cost', 'Branch')");
    newOrder(kinds::Sales, 1, {{"Acc7", "511"}, {"Acc8", "511"}});
    ASSERT_TRUE(addLine({.qty = 2}));
    ASSERT_TRUE(dm->createInvoice(QDate(2004, 3, 5)));
    EXPECT_EQ(dm->orderControls().invoiceLabel, QStringLiteral("فاتورة بتاريخ=05/03/2004"));
    dm->Orders.refresh();
    dm->Orders.first();   // the label of an invoice shown later
    EXPECT_EQ(dm->orderControls().invoiceLabel, QStringLiteral("فاتورة بتاريخ05/03/2004"));
    EXPECT_FALSE(dm->attempt([&] { dm->Items.remove(); }));
    ASSERT_TRUE(dm->postToAccounts().has_value());
    EXPECT_EQ(dm->orderControls().postedLabel, QStringLiteral("مرحل الى قيد رقم1"));
    // With the answer no, the log holds the refusal notice first and then the deletion question
    // with its caption.
    notifier.answer(false);
    EXPECT_FALSE(dm->attempt([&] { dm->Orders.remove(); }));
    ASSERT_EQ(notifier.log().size(), 2);
    EXPECT_EQ(notifier.log()[0].text, QStringLiteral("الحذف غير مسموح به بعد التأثير على الكميات"));
    EXPECT_EQ(notifier.log()[1].text, QStringLiteral("الغاء الطلب؟"));
    EXPECT_EQ(notifier.log()[1].caption, QStringLiteral("تحذير"));

    // Switching to Purchase and reopening Orders makes the window show purchase transactions. The
    // kind is set again after the invoice so orderControls() describes it.
    dm->setCurrentKind(kinds::Purchase);
    dm->Orders.open();
    newOrder(kinds::Purchase, 1);
    ASSERT_TRUE(addLine({.qty = 2}));
    ASSERT_TRUE(dm->createInvoice(QDate(2004, 3, 6)));
    dm->setCurrentKind(kinds::Purchase);
    EXPECT_EQ(dm->orderControls().invoiceLabel, QStringLiteral("فاتورة بتاريخ =06/03/2004"));
}

INSTANTIATE_TEST_SUITE_P(Engines, StockArabicTest, orbalt::test::engines(), orbalt::test::engineName);

// Notices are never cleared here, so the three expected texts build up in order.
TEST_P(StockArabicTest, RefusedLinesAndPostingsSpeakArabic)
{
    i18n::setCurrentLanguage(i18n::Language::Arabic);
    exec("INSERT INTO AccData (Acc_No, Acc_AName, Acc_Kind) VALUES ('411', 'Sales', 'Branch')");
    newOrder(kinds::SalesReturn, 1, {{"Acc1", "411"}});
    // SalesReturn takes its store and vendor from the line. With no vendor there is no stock
    // record for P1 in store 1, and the line is refused.
    EXPECT_FALSE(addLine({.vendorNo = QString(), .qty = 1, .price = 4}));
    EXPECT_FALSE(dm->attempt([&] {
        dm->Items.setValue(u"VendorNo", QStringLiteral("V1"));
        // 101 is refused as a discount outside 0 to 100, giving the second notice.
        dm->Items.setValue(u"Discount", 101);
        dm->Items.post();
    }));
    dm->Items.cancel();
    ASSERT_TRUE(addLine({.qty = 2, .price = 4}));
    // The 2 × 4 = 8 paid in cash needs an Acc2 account, and only Acc1 is set, so posting is
    // refused with the third notice.
    EXPECT_FALSE(dm->postToAccounts().has_value());
    EXPECT_EQ(notifier.texts(), (QStringList{QStringLiteral("المخزن 1 ليس فيه سجل مخزون للصنف P1: اختر مورد السطر (VendorNo)"),
                                             QStringLiteral("الخصم نسبة مئوية من 0 الى 100"),
                                             QStringLiteral("AmountPaid وقدره 8.000 ليس له حساب يرحل اليه: اختر Acc2 أو اجعل AmountPaid صفرا")}));
}

