// Invoices and postings into the general journal: what they write, and that they write all
// of it or nothing.
#include "StockFixture.h"

#include "Posting.h"
#include "TrialBalance.h"

using namespace orbalt;
using namespace orbalt::test;
using db::Money;
namespace kinds = stock::kinds;

namespace {

// One journal row as the tests compare it: the account and its two sides, where the unused side is
// a default Money. The defaulted equality lets EXPECT_EQ compare whole vouchers as lists, order
// included.
struct JournalLine {
    QString acc;
    Money debit, credit;
    bool operator==(JournalLine const&) const = default;
};
// Google Test finds this overload by argument-dependent lookup and uses it to print a JournalLine
// in failure messages, as account, debit and credit.
void PrintTo(JournalLine const& l, std::ostream* os)
{
    *os << l.acc.toStdString() << " D " << l.debit.toString().toStdString() << " C " << l.credit.toString().toStdString();
}
// D builds a debit-only line and C a credit-only line. The amount goes through m, so an expected
// voucher can be written as a list such as {C("411", 8), D("121", 8)}.
JournalLine D(char const* acc, double amount) { return {QString::fromLatin1(acc), m(amount), {}}; }
JournalLine C(char const* acc, double amount) { return {QString::fromLatin1(acc), {}, m(amount)}; }

} // namespace

// Every posting test starts with the eight branch accounts the cases choose as Acc1 to Acc8, and
// stock rows for P1 and P2 in store 1 under vendor V1.
class StockPostingTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        for (char const* acc : {"411", "121", "415", "122", "123", "131", "511", "141"})
            exec("INSERT INTO AccData (Acc_No, Acc_AName, Acc_Kind, Acc_D_C) VALUES (?, ?, 'Branch', 'Debit')",
                 {QString::fromLatin1(acc), QStringLiteral("Account ") + QString::fromLatin1(acc)});
        // The last two arguments match the Counters pair {on hand, on order} checked in
        // InvoiceMovesEveryLineOrNone, so both rows start with 50 on hand and nothing on order.
        stockRow(1, "P1", "V1", 50, 0);
        stockRow(1, "P2", "V1", 50, 0);
    }

    // The journal lines of a voucher in the order they were written.
    QList<JournalLine> journal(qint64 glNo)
    {
        QList<JournalLine> lines;
        // GL_Count orders the lines in the order they were written, so a list comparison also
        // checks the order of the sides.
        QSqlQuery q = year().exec(QStringLiteral("SELECT GlTr_AccNo, GlTr_D, GlTr_C FROM GlTrData WHERE Gl_No = ? ORDER BY GL_Count"), {glNo});
        auto amount = [&](int c) {
            // A null column becomes an empty Money, so a one-sided line read back equals the D or
            // C helper that built it. Other values are converted through the engine's dialect.
            return q.value(c).isNull() ? Money() : year().dialect().fromDb(db::FieldType::Money, q.value(c)).value<Money>();
        };
        while (db::nextRow(q))
            lines.append({q.value(0).toString(), amount(1), amount(2)});
        return lines;
    }
    QVariant header(qint64 glNo, char const* field)
    {
        // The field name is put into the SQL text, not bound as a parameter, so it must be a
        // literal column name.
        return year().scalar(QStringLiteral("SELECT %1 FROM GlData WHERE Gl_No = ?").arg(QString::fromLatin1(field)), {glNo});
    }
    Money headerMoney(qint64 glNo, char const* field)
    {
        return year().dialect().fromDb(db::FieldType::Money, header(glNo, field)).value<Money>();
    }
};

// Each case writes one line of 2 at 4, so the amount side is 8. The case then checks which
// vouchers exist, their lines in order, the remark and date on the header and every line, the
// order's marks, and the locked controls.
TEST_P(StockPostingTest, EachKindPostsItsVouchersOnItsSideWithItsRemark)
{
    struct Case {
        QString kind;
        QVariantMap fields;
        QString remark;
        // These are the expected lines of the amount voucher (glNo) and the cost voucher (glNo2).
        // When a list is empty, no voucher of that sort is written and its number stays 0.
        QList<JournalLine> amount, cost;   // empty: no voucher
        // When this is true, the posted label shows the cost voucher's number. It is true exactly
        // in the cases that write no amount voucher.
        bool labelShowsCost;
    } const cases[] = {
        {kinds::Sales, {{"Acc1", "411"}, {"Acc2", "121"}, {"Acc7", "511"}, {"Acc8", "141"}},
         "sales Inv No: 1 Date: 01/03/2004VlistNo: ", {C("411", 8), D("121", 8)}, {C("141", 5), D("511", 5)}, false},
        {kinds::Purchase, {{"Acc1", "141"}, {"Acc2", "121"}, {"Acc7", "141"}, {"Acc8", "511"}, {"VListNo", 77}},
         "Goods Recieved Voucher No: 2 Date: 01/03/2004VlistNo: 77", {D("141", 8), C("121", 8)}, {D("511", 5), C("141", 5)}, false},
        {kinds::SalesReturn, {{"Acc1", "411"}, {"Acc2", "121"}, {"Acc6", "131"}},
         "Sales Return Inv No: 3 Date: 01/03/2004VlistNo: ", {D("411", 8), C("121", 8), C("131", 0)}, {}, false},
        {kinds::PurchaseReturn, {{"Acc1", "131"}, {"Acc2", "121"}, {"Acc3", "415"}},
         "Goods Returned Voucher No: 4 Date: 01/03/2004VlistNo: ", {C("131", 8), D("121", 8), D("415", 0)}, {}, false},
        {kinds::Stores, {{"Acc1", "411"}, {"Acc7", "141"}, {"Acc8", "141"}, {"JobNo", "J-9"}, {"StoreN2", 2}},
         "Stores Inv No: 5 Date: 01/03/2004VlistNo: J-9", {}, {C("141", 5), D("141", 5)}, true},
        {kinds::Damaged, {{"Acc7", "511"}, {"Acc8", "141"}},
         "Damaged Inv No: 6 Date: 01/03/2004VlistNo: ", {}, {C("141", 5), D("511", 5)}, true},
        {kinds::Sales, {{"Acc7", "511"}, {"Acc8", "141"}},   // cost only
         "sales Inv No: 7 Date: 01/03/2004VlistNo: ", {}, {C("141", 5), D("511", 5)}, true},
        {kinds::Sales, {{"Acc1", "411"}, {"Acc2", "121"}, {"Acc7", "511"}},   // no cost voucher without both cost accounts
         "sales Inv No: 8 Date: 01/03/2004VlistNo: ", {C("411", 8), D("121", 8)}, {}, false},
    };
    // The number rises across all cases whatever their kind. That is why the remarks read Inv No 1
    // to 8 and both sales cases later on get fresh orders.
    qint64 no = 0;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.remark.toStdString());
        newOrder(c.kind, ++no, c.fields);
        ASSERT_TRUE(addLine({.qty = 2, .price = 4}));
        qint64 const before = count("SELECT COUNT(*) FROM GlData");
        auto posted = dm->postToAccounts();
        ASSERT_TRUE(posted.has_value()) << notifier.texts().join(u'|').toStdString();
        // Each expected voucher adds one header: a bool converts to 0 or 1. For example, the first
        // sales case expects before + 2, and the returns expect before + 1.
        EXPECT_EQ(count("SELECT COUNT(*) FROM GlData"), before + !c.amount.isEmpty() + !c.cost.isEmpty());
        EXPECT_EQ(posted->glNo == 0, c.amount.isEmpty());
        EXPECT_EQ(posted->glNo2 == 0, c.cost.isEmpty());
        if (posted->glNo)
            EXPECT_EQ(journal(posted->glNo), c.amount);
        if (posted->glNo2)
            EXPECT_EQ(journal(posted->glNo2), c.cost);
        // A zero number means that voucher was not written, so it is skipped.
        for (qint64 gl : {posted->glNo, posted->glNo2})
            if (gl) {
                EXPECT_EQ(header(gl, "Gl_Rem").toString(), c.remark);
                EXPECT_EQ(header(gl, "Gl_Date").toDate(), QDate(2004, 3, 1));
                // No line may differ from its header in remark or date. The date is bound in the
                // dialect's stored form so the comparison works on each engine.
                EXPECT_EQ(count("SELECT COUNT(*) FROM GlTrData WHERE Gl_No = ? AND (GlTr_Rem <> ? OR Gltr_Date <> ?)",
                                {gl, c.remark, year().dialect().toDb(db::FieldType::Date, QDate(2004, 3, 1))}), 0);
            }
        EXPECT_TRUE(orderField(c.kind, no, "Post").toBool());
        EXPECT_EQ(orderField(c.kind, no, "GlNo").toLongLong(), posted->glNo);
        EXPECT_EQ(orderField(c.kind, no, "GlNo2").toLongLong(), posted->glNo2);
        auto controls = dm->orderControls();
        // Once posted, the order must show the label, lock its lines, and disable Post again.
        EXPECT_TRUE(controls.posted && controls.postedLabelVisible && controls.linesReadOnly && !controls.postEnabled);
        EXPECT_EQ(controls.postedLabel, QStringLiteral("Posted To G.V.No=%1").arg(c.labelShowsCost ? posted->glNo2 : posted->glNo));
    }
    // The whole run of cases must raise no notice at all, not even a warning that was then passed.
    EXPECT_TRUE(notifier.log().isEmpty()) << notifier.texts().join(u'|').toStdString();
}

// Voucher 57 already exists, so the new vouchers must take the next numbers, 58 and 59. The order
// fills all eight accounts so that every payment field gets its own line.
TEST_P(StockPostingTest, AmountVoucherCarriesEveryAccountAndTheRoundedTotalAfterTheLastVoucher)
{
    exec("INSERT INTO GlData (Gl_No, Gl_Date) VALUES (57, '2004-01-05')");
    newOrder(kinds::Sales, 5, {{"Acc1", "411"}, {"Acc2", "121"}, {"Acc3", "415"}, {"Acc4", "122"}, {"Acc5", "123"},
                                {"Acc6", "131"}, {"Acc7", "511"}, {"Acc8", "141"}, {"CustNo", "C1"}});
    // 3 × 1.2345 = 3.7035, less 10% = 3.3345. The comment below traces how this total is rounded.
    ASSERT_TRUE(addLine({.partNo = QStringLiteral("P2"), .qty = 3, .price = 1.2345, .discount = 10}));
    // Paid amounts typed after the line: 2 + 0.5 + 0.3 + 0.2 = 3.0. The rounded total 3.335
    // therefore leaves 0.335 due on Acc6 (131).
    ASSERT_TRUE(dm->attempt([&] {
        dm->Orders.edit();
        dm->Orders.setValue(u"AmountPaid", 2);
        dm->Orders.setValue(u"Discount", 0.5);
        dm->Orders.setValue(u"CheckPaid", 0.3);
        dm->Orders.setValue(u"VisaPaid", 0.2);
        dm->Orders.post();
    }));
    ASSERT_TRUE(dm->createInvoice(QDate(2004, 3, 4)));
    auto posted = dm->postToAccounts();
    ASSERT_TRUE(posted.has_value());
    EXPECT_EQ(posted->glNo, 58);
    EXPECT_EQ(posted->glNo2, 59);
    // SumExtPrice 3.3345 is rounded to three decimals; the due line is what the rounded
    // amounts leave, so the voucher balances.
    EXPECT_EQ(journal(58), (QList<JournalLine>{C("411", 3.335), D("121", 2), D("415", 0.5), D("122", 0.3), D("123", 0.2),
                                               D("131", 0.335)}));
    // Both header totals carry the rounded figure that the lines add up to, not the stored
    // four-decimal total.
    EXPECT_EQ(headerMoney(58, "Gl_TD"), m(3.335));
    EXPECT_EQ(headerMoney(58, "Gl_TC"), m(3.335));
    EXPECT_EQ(journal(59), (QList<JournalLine>{C("141", 3.705), D("511", 3.705)}));
    EXPECT_FALSE(header(58, "Gl_Post").toBool());   // waits to be closed in the accounting program
}

// X4's line is 5 × 92.607 = 463.035, less 10% = 416.7315. Adding P2's 1338.91 gives 1755.6415,
// which is kept to four decimals on the order. AmountPaid defaults to that same total.
TEST_P(StockPostingTest, FourDecimalLinesPostBothSidesFromTheSameRoundedFigures)
{
    newOrder(kinds::Sales, 1, {{"Acc1", "411"}, {"Acc2", "121"}});
    item("X4", 0, 92.607);
    stockRow(1, "X4", "V1", 50, 0);
    ASSERT_TRUE(addLine({.partNo = QStringLiteral("X4"), .qty = 5, .price = 92.607, .discount = 10}));   // 416.7315
    ASSERT_TRUE(addLine({.partNo = QStringLiteral("P2"), .qty = 1, .price = 1338.91}));
    EXPECT_EQ(orderMoney(kinds::Sales, 1, "SumExtPrice"), m(1755.6415));
    EXPECT_EQ(orderMoney(kinds::Sales, 1, "AmountPaid"), m(1755.6415));
    ASSERT_TRUE(dm->createInvoice(QDate(2004, 3, 2)));
    auto posted = dm->postToAccounts();
    ASSERT_TRUE(posted.has_value()) << notifier.texts().join(u'|').toStdString();
    // Both sides round 1755.6415 once, to 1755.642, so cash equals sales and the voucher balances.
    EXPECT_EQ(journal(posted->glNo), (QList<JournalLine>{C("411", 1755.642), D("121", 1755.642)}));
    EXPECT_EQ(headerMoney(posted->glNo, "Gl_TD"), m(1755.642));
}

TEST_P(StockPostingTest, AVoucherThatWouldNotBalanceIsRefusedNamingTheAmount)
{
    QVariantMap const all{{"Acc1", "411"}, {"Acc2", "121"}, {"Acc3", "415"}, {"Acc4", "122"}, {"Acc5", "123"}, {"Acc6", "131"}};
    // This copies the full account map without the named accounts, so each case lacks exactly the
    // account its refusal names.
    auto without = [&](std::initializer_list<char const*> gone) {
        QVariantMap f = all;
        for (auto g : gone)
            f.remove(QString::fromLatin1(g));
        return f;
    };
    struct Case {
        char const* name;
        QString kind;
        QVariantMap accounts;
        // With no amounts typed, AmountPaid keeps the full total of 8, as the first case shows: it
        // is refused for 8.000.
        QVariantMap amounts;   // typed after the lines; the line total is 8
        QString message;       // empty: posted
    } const cases[] = {
        {"cash without its account", kinds::Sales, without({"Acc2"}), {},
         "AmountPaid of 8.000 has no account to post to: choose Acc2 or make AmountPaid 0"},
        {"discount without its account", kinds::Purchase, without({"Acc3"}), {{"AmountPaid", 7}, {"Discount", 1}},
         "Discount of 1.000 has no account to post to: choose Acc3 or make Discount 0"},
        {"cheque without its account", kinds::SalesReturn, without({"Acc4"}), {{"AmountPaid", 5}, {"CheckPaid", 3}},
         "CheckPaid of 3.000 has no account to post to: choose Acc4 or make CheckPaid 0"},
        {"card without its account", kinds::PurchaseReturn, without({"Acc5"}), {{"AmountPaid", 0}, {"VisaPaid", 0.0004}},
         ""},   // rounds to 0: nothing to carry
        {"card without its account", kinds::Sales, without({"Acc5"}), {{"AmountPaid", 0}, {"VisaPaid", 0.0005}},
         "VisaPaid of 0.001 has no account to post to: choose Acc5 or make VisaPaid 0"},
        {"cash lowered without a due account", kinds::Sales, without({"Acc6"}), {{"AmountPaid", 5}},
         "AmountDue of 3.000 has no account to post to: choose Acc6, or change AmountPaid, Discount, CheckPaid or VisaPaid so that "
         "they add up to the total"},
        {"paid in full without a due account", kinds::Sales, without({"Acc6"}), {{"AmountPaid", 5}, {"Discount", 0.5}, {"CheckPaid", 2.5}},
         ""},
        {"more paid than the total", kinds::Purchase, all, {{"AmountPaid", 6}, {"VisaPaid", 2.0005}},
         "AmountPaid, Discount, CheckPaid and VisaPaid add up to 8.001, more than the total SumExtPrice"},
        {"negative cash", kinds::Sales, all, {{"AmountPaid", -1}}, "AmountPaid is negative (-1.000): the journal takes no negative amount"},
    };
    qint64 no = 0;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        newOrder(c.kind, ++no, c.accounts);
        ASSERT_TRUE(addLine({.qty = 2, .price = 4}));
        // Amounts are typed only when a case has them, so the other cases post with the defaults.
        if (!c.amounts.isEmpty()) {
            ASSERT_TRUE(dm->attempt([&] {
                dm->Orders.edit();
                for (auto it = c.amounts.cbegin(); it != c.amounts.cend(); ++it)
                    dm->Orders.setValue(it.key(), it.value());
                dm->Orders.post();
            }));
        }
        // Only sales and purchases need an invoice before they can post; the returns post straight
        // from their lines.
        if (c.kind == kinds::Sales || c.kind == kinds::Purchase) {
            ASSERT_TRUE(dm->createInvoice(QDate(2004, 3, 2)));
        }
        // Headers and lines are counted together, so a refusal must leave both tables untouched.
        qint64 const vouchers = count("SELECT COUNT(*) FROM GlData") + count("SELECT COUNT(*) FROM GlTrData");
        // Clearing first makes the refusal the only text, so the message comparison is exact.
        notifier.clear();
        auto posted = dm->postToAccounts();
        if (c.message.isEmpty()) {
            ASSERT_TRUE(posted.has_value()) << notifier.texts().join(u'|').toStdString();
            EXPECT_EQ(count("SELECT COUNT(*) FROM GlTrData WHERE Gl_No = ?", {posted->glNo}) > 0, true);
            continue;
        }
        EXPECT_FALSE(posted.has_value());
        EXPECT_EQ(notifier.texts(), QStringList{c.message});
        EXPECT_EQ(count("SELECT COUNT(*) FROM GlData") + count("SELECT COUNT(*) FROM GlTrData"), vouchers);
        EXPECT_FALSE(orderField(c.kind, no, "Post").toBool());
        // After a refusal the order stays unposted and Post stays enabled, so the clerk can
        // correct it and try again.
        EXPECT_TRUE(dm->orderControls().postEnabled);
    }
    // Every voucher written balances.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT Gl_No FROM GlTrData GROUP BY Gl_No "
                    "HAVING SUM(COALESCE(GlTr_D, 0)) <> SUM(COALESCE(GlTr_C, 0))) u"), 0);
}

// Damaged posts only a cost voucher, so it is numbered 1. Only the exact password unlocks: a
// different case, a prefix, a trailing space and an empty string are all refused.
TEST_P(StockPostingTest, UnlockingNeedsTheSupervisorPasswordAndPostingAgainAddsNewVouchers)
{
    newOrder(kinds::Damaged, 1, {{"Acc7", "511"}, {"Acc8", "141"}});
    ASSERT_TRUE(addLine({.qty = 1}));
    ASSERT_TRUE(dm->postToAccounts().has_value());
    for (char const* typed : {"Brim", "bri", "brim ", ""})
        EXPECT_FALSE(dm->unlocksPosting(QString::fromLatin1(typed))) << typed;
    EXPECT_TRUE(dm->unlocksPosting(QStringLiteral("brim")));

    // Unlocking clears Post and enables posting again. A second unlock on the unposted order is
    // refused with the quoted message.
    ASSERT_TRUE(dm->unlockPost());
    EXPECT_FALSE(orderField(kinds::Damaged, 1, "Post").toBool());
    EXPECT_TRUE(dm->orderControls().postEnabled);
    EXPECT_FALSE(dm->unlockPost());
    EXPECT_EQ(notifier.texts(), QStringList{"The Record Already Not Posted"});

    // Posting again writes a new voucher 2 and points GlNo2 at it. Voucher 1 is not removed.
    auto again = dm->postToAccounts();
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->glNo2, 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GlData"), 2);   // the first voucher stays
    EXPECT_EQ(orderField(kinds::Damaged, 1, "GlNo2").toLongLong(), 2);
}

TEST_P(StockPostingTest, TransactionWithoutLinesIsNotPosted)
{
    // With no lines, posting is refused with one warning, whose caption and text are both checked,
    // and no header is written.
    newOrder(kinds::Sales, 1, {{"Acc1", "411"}, {"Acc7", "511"}, {"Acc8", "141"}});
    EXPECT_FALSE(dm->postToAccounts().has_value());
    ASSERT_EQ(notifier.log().size(), 1);
    EXPECT_EQ(notifier.log()[0].text, "Can not Post Record");
    EXPECT_EQ(notifier.log()[0].caption, "Warning! No Details");
    EXPECT_EQ(count("SELECT COUNT(*) FROM GlData"), 0);
}

TEST_P(StockPostingTest, PostingWritesBothVouchersAndTheMarkOrNothing)
{
    // The engine refuses any journal line on account 511, which only the cost voucher's debit
    // uses. The failure therefore comes after the amount voucher has been written, and that
    // voucher must be undone too.
    refuseWrites(QStringLiteral("GlTrData"), QStringLiteral("NEW.GlTr_AccNo = '511'"));
    newOrder(kinds::Sales, 1, {{"Acc1", "411"}, {"Acc2", "121"}, {"Acc7", "511"}, {"Acc8", "141"}});
    ASSERT_TRUE(addLine({.qty = 2, .price = 4}));
    EXPECT_FALSE(dm->postToAccounts().has_value());
    ASSERT_EQ(notifier.log().size(), 1);
    EXPECT_TRUE(notifier.log()[0].text.contains(u"write refused by the test")) << notifier.log()[0].text.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM GlData") + count("SELECT COUNT(*) FROM GlTrData"), 0);
    EXPECT_FALSE(orderField(kinds::Sales, 1, "Post").toBool());
    EXPECT_EQ(orderField(kinds::Sales, 1, "GlNo").toLongLong(), 0);
    // The dataset shows the stored unposted mark and is back in Browse, with nothing pending.
    EXPECT_FALSE(dm->Orders.asBool(u"Post"));   // the window shows what is stored
    EXPECT_EQ(dm->Orders.state(), db::DsState::Browse);
}

TEST_P(StockPostingTest, InvoiceMovesEveryLineOrNoneAndDatesTheClient)
{
    // The customer's LastInvoiceDate only moves forward. An earlier date is replaced, a later one
    // is kept, and null takes the invoice date.
    struct Case { QVariant lastInvoice; QDate invoice; QDate expected; } const cases[] = {
        {QDate(2004, 1, 1), QDate(2004, 3, 5), QDate(2004, 3, 5)},
        {QDate(2004, 12, 31), QDate(2004, 3, 5), QDate(2004, 12, 31)},
        {QVariant(), QDate(2004, 3, 5), QDate(2004, 3, 5)},
    };
    qint64 no = 0;
    for (auto const& c : cases) {
        exec("UPDATE Customer SET LastInvoiceDate = ? WHERE CustNo = 'C1'", {year().dialect().toDb(db::FieldType::Date, c.lastInvoice)});
        newOrder(kinds::Sales, ++no, {{"CustNo", "C1"}});
        ASSERT_TRUE(addLine({.qty = 1}));
        // Before the invoice, a sales order offers Create Invoice but not Post. After it, the
        // reverse holds and the lines are locked.
        EXPECT_TRUE(dm->orderControls().createInvoiceEnabled);
        EXPECT_FALSE(dm->orderControls().postEnabled);
        ASSERT_TRUE(dm->createInvoice(c.invoice));
        EXPECT_EQ(year().scalar(QStringLiteral("SELECT LastInvoiceDate FROM Customer WHERE CustNo = 'C1'")).toDate(), c.expected);
        auto controls = dm->orderControls();
        EXPECT_TRUE(controls.invoiceLabelVisible && controls.postEnabled && controls.printInvoiceEnabled && controls.linesReadOnly);
        EXPECT_FALSE(controls.createInvoiceEnabled);
        // The label shows the invoice date as day/month/year.
        EXPECT_EQ(controls.invoiceLabel, "Invoice With Date=05/03/2004");
        EXPECT_FALSE(dm->createInvoice(c.invoice));   // once only
    }
    // Three invoiced lines of 1 have left P1's row with 50 − 3 = 47 on hand and nothing on order.
    EXPECT_EQ(counters(1), (Counters{47, 0}));
    EXPECT_EQ(year().scalar(QStringLiteral("SELECT BDate FROM Parts WHERE PartNo = 'P1'")).toDate(), QDate(2004, 3, 1));

    // A row the engine refuses on the second line leaves the first line's row and the transaction as they were.
    refuseWrites(QStringLiteral("Parts"), QStringLiteral("NEW.PartNo = 'P2' AND NEW.OnHand < 50"));
    newOrder(kinds::Sales, 9);
    ASSERT_TRUE(addLine({.qty = 4}));
    ASSERT_TRUE(addLine({.partNo = QStringLiteral("P2"), .qty = 4}));
    // Order 9 has uninvoiced lines of 4 on P1 and P2. Its invoice fails on the second row, so the
    // first row's move is rolled back too.
    EXPECT_FALSE(dm->createInvoice(QDate(2004, 3, 6)));
    EXPECT_TRUE(notifier.texts().join(u'|').contains(u"write refused by the test"));
    EXPECT_TRUE(orderField(kinds::Sales, 9, "ShipDate").isNull());
    EXPECT_TRUE(dm->Orders.isNull(u"ShipDate"));
    // Both rows keep only the on-order 4 from adding the lines. ShipDate stays null both in
    // storage and in the dataset.
    EXPECT_EQ(counters(1), (Counters{47, 4}));
    EXPECT_EQ(counters(1, "P2"), (Counters{50, 4}));
}

TEST_P(StockPostingTest, PostedVouchersReachTheTrialBalanceOnceClosedInTheAccountingProgram)
{
    newOrder(kinds::Sales, 1, {{"Acc1", "411"}, {"Acc2", "121"}, {"Acc7", "511"}, {"Acc8", "141"}});
    ASSERT_TRUE(addLine({.qty = 2, .price = 4}));
    ASSERT_TRUE(dm->createInvoice(QDate(2004, 3, 2)));
    auto posted = dm->postToAccounts();
    ASSERT_TRUE(posted.has_value());

    // The accounts data module closes each voucher as the accounting program would. Only then does
    // the trial balance show the amounts.
    RecordingNotifier accountsNotifier;
    accounts::TAccDM adm(*books, accountsNotifier);
    adm.GlT.open();
    for (qint64 gl : {posted->glNo, posted->glNo2}) {
        ASSERT_TRUE(adm.GlT.locate({QStringLiteral("Gl_No")}, {gl}));
        EXPECT_TRUE(accounts::closeCurrentVoucher(adm)) << accountsNotifier.texts().join(u'|').toStdString();
    }
    auto tb = accounts::reports::computeTrialBalance(year(), {});
    // An account missing from the trial balance records a failure and returns an empty row, so the
    // checks that follow fail rather than crash.
    auto row = [&](char const* acc) {
        for (auto const& r : tb.rows)
            if (r.accNo == QString::fromLatin1(acc))
                return r;
        ADD_FAILURE() << acc;
        return accounts::reports::TrialBalanceRow{};
    };
    EXPECT_EQ(row("411").periodCredit, m(8));
    EXPECT_EQ(row("121").periodDebit, m(8));
    EXPECT_EQ(row("141").periodCredit, m(5));
    EXPECT_EQ(row("511").periodDebit, m(5));
    // Period debits and credits balance across the whole trial balance.
    EXPECT_EQ(tb.totals.periodDebit, tb.totals.periodCredit);
}

// Every test runs once per engine from orbalt::test::engines.
INSTANTIATE_TEST_SUITE_P(Engines, StockPostingTest, orbalt::test::engines(), orbalt::test::engineName);
