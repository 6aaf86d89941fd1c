// Vouchers reaching the journal: closing a general voucher, receipts and payments, credit
// invoices; every posting all or nothing.
#include "BooksFixture.h"

#include "Posting.h"

using namespace orbalt;
using namespace orbalt::accounts;
using db::DsState;
using db::Money;

namespace {

// One journal line as journal() reads it back: kind and docNo come from Gltr_KindD and Gltr_KindN,
// and cost is -1 where CostNo is NULL, so a line stored with cost 0 and a line with no cost stay
// apart. The defaulted == lets a whole voucher be compared with one EXPECT_EQ.
struct JournalLine {
    QString acc;
    Money debit, credit;
    QString kind;
    qint64 docNo = 0;
    qint64 cost = -1;
    QString remark;
    bool operator==(JournalLine const&) const = default;
};

// googletest finds PrintTo by argument-dependent lookup, so this overload beside JournalLine makes
// a failed comparison print each line as account, amounts, kind, number, cost and remark instead
// of raw bytes.
void PrintTo(JournalLine const& l, std::ostream* os)
{
    *os << l.acc.toStdString() << " D " << l.debit.toString().toStdString() << " C " << l.credit.toString().toStdString() << " "
        << l.kind.toStdString() << " #" << l.docNo << " cost " << l.cost << " '" << l.remark.toStdString() << "'";
}

// Every test starts from Master 1 with branch 1101, whose "Cash" text reappears in receipt
// remarks, and Master 4 with branches 4101 and 4102, which the vouchers below debit and credit.
class PostingTest : public test::BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        account(QStringLiteral("1"), KindMaster, {});
        account(QStringLiteral("1101"), KindBranch, QStringLiteral("1"), 0, QStringLiteral("Debit"), QStringLiteral("Cash"));
        account(QStringLiteral("4"), KindMaster, {});
        account(QStringLiteral("4101"), KindBranch, QStringLiteral("4"));
        account(QStringLiteral("4102"), KindBranch, QStringLiteral("4"));
    }

    // A receipt (or payment) entered as the window does, through the module's rules.
    void receipt(bool isReceipt, int no, QVariant cost, QList<std::pair<QString, double>> const& lines)
    {
        // Set on every call and before the insert, so receipt 5 and payment 5 in one test are
        // stored as two vouchers, each kind with numbering of its own.
        dm->setReceiptKind(isReceipt);
        // Opened on the first call only, so a second receipt in the same test goes through the
        // datasets already open.
        if (!dm->RecT4.isActive()) {
            dm->RecT4.open();
            dm->RecTrT.open();
        }
        // The header is posted before its lines so they belong to it; its account and name later
        // become the journal's balancing line.
        ASSERT_TRUE(dm->attempt([&] {
            dm->RecT4.insert();
            dm->RecT4.setValue(u"Rec_No", no);
            dm->RecT4.setValue(u"Rec_Date", QDate(2004, 3, 9));
            dm->RecT4.setValue(u"Rec_AccN", QStringLiteral("1101"));
            dm->RecT4.setValue(u"Rec_Name", QStringLiteral("from customer"));
            // A null cost leaves the receipt without a cost centre; the posting then writes 0, as
            // the receipts-and-payments test expects.
            dm->RecT4.setValue(u"Rec_CostNo", cost);
            dm->RecT4.post();
            for (auto const& [acc, amount] : lines) {
                dm->RecTrT.insert();
                dm->RecTrT.setValue(u"RecTr_AccNo", acc);
                dm->RecTrT.setValue(u"RecTr_Amount", money(amount));
                dm->RecTrT.setValue(u"RecTr_Des", QStringLiteral("line ") + acc);
                dm->RecTrT.post();
            }
        }));
    }

    // Reads one voucher's lines straight from the store, ordered by GL_Count, so expectations list
    // lines in the order the posting wrote them.
    QList<JournalLine> journal(qint64 glNo)
    {
        db::Dataset ds(year(), schema::table(u"GlTrData"));
        ds.setFilter(QStringLiteral("Gl_No = :n"), {{QStringLiteral("n"), glNo}});
        ds.setIndexFields({QStringLiteral("GL_Count")});
        ds.open();
        QList<JournalLine> lines;
        // Stops when a move fails or the dataset reaches its end, so a voucher with no lines
        // yields an empty list.
        for (bool ok = ds.first(); ok && !ds.eof(); ok = ds.next())
            lines.append({ds.asString(u"GlTr_AccNo"), ds.asMoney(u"GlTr_D"), ds.asMoney(u"GlTr_C"), ds.asString(u"Gltr_KindD"),
                          ds.asInt(u"Gltr_KindN"), ds.isNull(u"CostNo") ? -1 : ds.asInt(u"CostNo"), ds.asString(u"GlTr_Rem")});
        return lines;
    }

    // The header of a journal voucher: remark, totals, posted.
    std::tuple<QString, Money, Money, bool, QDate> header(qint64 glNo)
    {
        // A count other than one is reported, yet the fields are still returned, so the caller's
        // own checks also run.
        db::Dataset ds(year(), schema::table(u"GlData"));
        ds.setFilter(QStringLiteral("Gl_No = :n"), {{QStringLiteral("n"), glNo}});
        ds.open();
        EXPECT_EQ(ds.recordCount(), 1) << "voucher " << glNo;
        return {ds.asString(u"Gl_Rem"), ds.asMoney(u"Gl_TD"), ds.asMoney(u"Gl_TC"), ds.asBool(u"Gl_Post"), ds.asDate(u"Gl_Date")};
    }

    // Any single integer a query returns, such as a count; a NULL result reads as 0.
    int count(QString const& sql) { return year().scalar(sql).toInt(); }
};

} // namespace

TEST_P(PostingTest, GeneralVoucherClosesOnlyWithBalancedLines)
{
    dm->GlT.open();
    dm->GlTrT.open();
    auto voucher = [&](int no, QList<std::pair<QVariant, QVariant>> const& amounts) {
        ASSERT_TRUE(dm->attempt([&] {
            dm->GlT.insert();
            dm->GlT.setValue(u"Gl_No", no);
            dm->GlT.setValue(u"Gl_Date", QDate(2004, 2, 1));
            dm->GlT.post();
            for (auto const& [d, c] : amounts) {
                dm->GlTrT.insert();
                dm->GlTrT.setValue(u"GlTr_AccNo", QStringLiteral("4101"));
                dm->GlTrT.setValue(u"GlTr_D", d);
                dm->GlTrT.setValue(u"GlTr_C", c);
                dm->GlTrT.post();
            }
        }));
    };
    // A null refusal means the voucher closes; otherwise it is the message the close must show,
    // and the caption checked below follows from it.
    struct Case { const char* name; int no; QList<std::pair<QVariant, QVariant>> amounts; const char* refusal; };
    QVariant const blank;
    // Worked cases: no lines is refused; 100 debit against 99.5 credit leaves 0.5 and is refused
    // as unequal; a lone zero debit totals 0 against 0 and closes; 100 against 100 closes. Each
    // case has its own number so earlier vouchers don't interfere.
    const Case cases[] = {
        {"no lines", 1, {}, "CanNot Open New Record"},
        {"100 against 99.5", 2, {{QVariant::fromValue(money(100)), blank}, {blank, QVariant::fromValue(money(99.5))}}, "Total Not Equals"},
        {"a zero debit alone is balanced", 3, {{QVariant::fromValue(money(0)), blank}}, nullptr},
        {"100 against 100", 4, {{QVariant::fromValue(money(100)), blank}, {blank, QVariant::fromValue(money(100))}}, nullptr},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        voucher(c.no, c.amounts);
        notifier.clear();
        // The refusal is asked for on its own first, then the close must agree with it: it
        // succeeds exactly when there is no refusal.
        auto refusal = glVoucherRefusal(*dm);
        EXPECT_EQ(refusal.has_value(), c.refusal != nullptr);
        EXPECT_EQ(closeCurrentVoucher(*dm), c.refusal == nullptr);
        EXPECT_EQ(dm->GlT.asBool(u"Gl_Post"), c.refusal == nullptr);
        // Read from GlData directly, proving the close wrote the flag to the store and not only to
        // the window's dataset.
        bool stored = year().scalar(QStringLiteral("SELECT Gl_Post FROM GlData WHERE Gl_No = ?"), {c.no}).toBool();
        EXPECT_EQ(stored, c.refusal == nullptr);
        if (c.refusal) {
            ASSERT_EQ(notifier.log().size(), 1);
            EXPECT_EQ(notifier.log()[0].text, QString::fromUtf8(c.refusal));
            EXPECT_EQ(notifier.log()[0].caption, c.refusal == std::string_view("Total Not Equals") ? QStringLiteral("Warning!")
                                                                                                 : QStringLiteral("Warning! No Details"));
        } else {
            EXPECT_TRUE(notifier.log().isEmpty());
            // A closed voucher leaves the window's controls locked.
            EXPECT_EQ(dm->glControls().locked, std::optional<bool>(true));
        }
    }
    // A header still being typed has no lines, whatever number it shows.
    dm->GlT.insert();
    dm->GlT.setValue(u"Gl_No", 4);
    ASSERT_TRUE(glVoucherRefusal(*dm).has_value());
    EXPECT_EQ(glVoucherRefusal(*dm)->text, QStringLiteral("CanNot Open New Record"));
    // Cancelled, so the header typed with the number of closed voucher 4 is discarded and never
    // stored.
    dm->GlT.cancel();
}

TEST_P(PostingTest, NewNumbersFollowTheHighest)
{
    EXPECT_EQ(nextGlNo(year()), 1);
    // Written out of order, so the next number comes from the highest, not the last or the count:
    // with 3, 57 and 12 stored it is 57 + 1 = 58, and with none it was 1.
    for (int no : {3, 57, 12})
        line(no, QStringLiteral("4101"), 1, QVariant());
    EXPECT_EQ(nextGlNo(year()), 58);

    // Receipts and payments count separately.
    EXPECT_EQ(nextRecNo(year(), QStringLiteral("True")), 1);
    receipt(true, 5, QVariant(), {{QStringLiteral("4101"), 1}});
    // Receipt 5 makes the next receipt 6, while payments, counted apart, still start at 1.
    EXPECT_EQ(nextRecNo(year(), QStringLiteral("True")), 6);
    EXPECT_EQ(nextRecNo(year(), QStringLiteral("False")), 1);
}

// A clerk's new voucher shows the next journal number; when a posting at another workstation
// takes that number meanwhile, the voucher is saved under the next one instead of refused.
TEST_P(PostingTest, NewVoucherIsSavedUnderTheNumberFreeThen)
{
    // With voucher 7 the highest, both workstations see 8 as the next number.
    line(7, QStringLiteral("4101"), 1, QVariant());
    // A second workstation: its own session, books, notifier and data module over the same stored
    // books as the fixture's.
    db::Session theirSession;
    theirSession.addPassword(QStringLiteral("7593"));
    store::ActiveBooks theirBooks(root().storeAs(QStringLiteral("7593")), theirSession);
    theirBooks.activate(1, QStringLiteral("Test Company"), QStringLiteral("2004"));
    test::RecordingNotifier theirNotifier;
    TAccDM theirs(theirBooks, theirNotifier);
    theirs.GlT.open();
    theirs.GlTrT.open();
    theirs.GlT.insert();
    // Proposed while the header is only being typed and nothing of it is stored yet.
    EXPECT_EQ(theirs.GlT.proposeNumber(), 8);
    theirs.GlT.setValue(u"Gl_Date", QDate(2004, 3, 9));

    receipt(true, 5, QVariant(), {{QStringLiteral("4101"), 100}});
    // The receipt posts first and takes 8.
    ASSERT_EQ(postReceipt(*dm), std::optional<qint64>(8));

    // Posting the header now finds 8 taken and stores it as 9 without a message; its line goes to
    // 9 too.
    ASSERT_TRUE(theirs.attempt([&] {
        theirs.GlT.post();
        theirs.GlTrT.insert();
        theirs.GlTrT.setValue(u"GlTr_AccNo", QStringLiteral("4101"));
        theirs.GlTrT.setValue(u"GlTr_D", money(5));
        theirs.GlTrT.post();
    }));
    EXPECT_TRUE(theirNotifier.log().isEmpty());
    EXPECT_EQ(theirs.GlT.asInt(u"Gl_No"), 9);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GlTrData WHERE Gl_No = 9 AND GlTr_AccNo = '4101'")), 1);
    // The receipt's one line plus the cash line balancing it make 2, so nothing from the other
    // workstation landed in 8.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GlTrData WHERE Gl_No = 8")), 2) << "the receipt's voucher is as it was posted";
}

TEST_P(PostingTest, TypedAccountsMustBeBranchAccounts)
{
    account(QStringLiteral("41A"), KindBranch, QStringLiteral("4"));
    struct Case { const char* typed; const char* found; };
    // Worked cases: an exact number; "41a" matches "41A" and returns the stored spelling; " 4102 "
    // is found despite the spaces; Masters 4 and 1 are refused, as is the unknown 9999.
    const Case cases[] = {{"4101", "4101"}, {"41a", "41A"}, {" 4102 ", "4102"}, {"4", nullptr}, {"1", nullptr}, {"9999", nullptr}};
    for (auto const& c : cases) {
        auto found = findBranchAccount(year(), QString::fromUtf8(c.typed));
        EXPECT_EQ(found.has_value(), c.found != nullptr) << c.typed;
        // Compared only when both sides have a value, so a wrong presence, already reported above,
        // never dereferences an empty result.
        if (found && c.found)
            EXPECT_EQ(*found, QString::fromUtf8(c.found));
    }
}

TEST_P(PostingTest, ReceiptsAndPaymentsBecomePostedJournalVouchers)
{
    line(7, QStringLiteral("4101"), 1, QVariant());   // the journal's last voucher so far
    const Money m100 = money(100), m200 = money(200), m300 = money(300), zero;
    struct Case {
        bool receipt;
        QString kind, remark;
        QList<JournalLine> lines;
    };
    // For a receipt the branch lines are credited and cash account 1101 is debited with their
    // total, 100 + 200 = 300; a payment swaps both sides. Each line carries the kind, receipt
    // number 5 and cost 0; branch lines take their own description, the cash line the receipt's
    // name. The remark joins kind, "Voucher", number, the cash account's text and the name.
    const Case cases[] = {
        {true, QStringLiteral("Reciept"), QStringLiteral("Reciept Voucher5/Cash/from customer"),
         {{QStringLiteral("4101"), zero, m100, QStringLiteral("Reciept"), 5, 0, QStringLiteral("line 4101")},
          {QStringLiteral("4102"), zero, m200, QStringLiteral("Reciept"), 5, 0, QStringLiteral("line 4102")},
          {QStringLiteral("1101"), m300, zero, QStringLiteral("Reciept"), 5, 0, QStringLiteral("from customer")}}},
        {false, QStringLiteral("Payment"), QStringLiteral("Payment Voucher5/Cash/from customer"),
         {{QStringLiteral("4101"), m100, zero, QStringLiteral("Payment"), 5, 0, QStringLiteral("line 4101")},
          {QStringLiteral("4102"), m200, zero, QStringLiteral("Payment"), 5, 0, QStringLiteral("line 4102")},
          {QStringLiteral("1101"), zero, m300, QStringLiteral("Payment"), 5, 0, QStringLiteral("from customer")}}},
    };
    // Voucher 7 is the highest, so the receipt posts as 8 and the payment, posted next, as 9.
    qint64 expectedGl = 8;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        // Receipt 5 and payment 5 are two vouchers; neither has a cost centre.
        receipt(c.receipt, 5, QVariant(), {{QStringLiteral("4101"), 100}, {QStringLiteral("4102"), 200}});
        notifier.clear();
        auto n = postReceipt(*dm);
        ASSERT_EQ(n, std::optional<qint64>(expectedGl));
        EXPECT_TRUE(notifier.log().isEmpty());
        EXPECT_EQ(journal(*n), c.lines);
        auto [remark, td, tc, posted, date] = header(*n);
        EXPECT_EQ(remark, c.remark);
        EXPECT_EQ(td, m300);
        EXPECT_EQ(tc, m300);
        EXPECT_TRUE(posted);
        EXPECT_EQ(date, QDate(2004, 3, 9));
        // With no cost centre the header's Gl_CostNo is 0; the next line checks it is stored as 0
        // and not as a NULL that count() would also read as 0.
        EXPECT_EQ(count(QStringLiteral("SELECT Gl_CostNo FROM GlData WHERE Gl_No = %1").arg(*n)), 0);
        EXPECT_FALSE(year().scalar(QStringLiteral("SELECT Gl_CostNo FROM GlData WHERE Gl_No = %1").arg(*n)).isNull());
        // The window's dataset shows the voucher posted, with its journal number.
        EXPECT_TRUE(dm->RecT4.asBool(u"Rec_Post"));
        EXPECT_EQ(dm->RecT4.asInt(u"RGl_No"), *n);
        EXPECT_EQ(dm->recControls().glLabel, QStringLiteral("G.V No =[%1]").arg(*n));
        ++expectedGl;
    }
    // Receipt 5 and payment 5 are separate rows, and both are marked posted.
    EXPECT_EQ(year().scalar(QStringLiteral("SELECT COUNT(*) FROM RecData WHERE Rec_No = 5 AND Rec_Post = ?"),
                            {year().dialect().toDb(db::FieldType::Logical, true)}).toInt(),
              2);
}

TEST_P(PostingTest, ReceiptCostCentreReachesEveryLine)
{
    // Cost centre 3 on the receipt header, which every journal line and the journal header must
    // carry.
    receipt(true, 1, 3, {{QStringLiteral("4101"), 10}});
    auto n = postReceipt(*dm);
    ASSERT_TRUE(n);
    for (auto const& l : journal(*n))
        EXPECT_EQ(l.cost, 3) << l.acc.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT Gl_CostNo FROM GlData WHERE Gl_No = %1").arg(*n)), 3);
}

TEST_P(PostingTest, ReceiptWithoutLinesChangesNothing)
{
    receipt(true, 1, QVariant(), {});
    // With no lines nothing is posted: an empty result, one warning, no journal header, and the
    // receipt still unposted.
    EXPECT_FALSE(postReceipt(*dm));
    EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("CanNot Open New Record")});
    EXPECT_EQ(notifier.log()[0].caption, QStringLiteral("Warning! No Details"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GlData")), 0);
    EXPECT_FALSE(dm->RecT4.asBool(u"Rec_Post"));
}

// The journal refuses the second line of the new voucher, as a full disk or a lost
// connection would: the receipt stays unposted and the journal gains nothing.
TEST_P(PostingTest, FailureMidwayLeavesNothingWritten)
{
    line(1, QStringLiteral("4101"), 1, QVariant());
    receipt(true, 1, QVariant(), {{QStringLiteral("4101"), 100}, {QStringLiteral("4102"), 200}});
    db::Database& db = year();
    // Names are quoted by the engine's own rules so the trigger text matches the table and column
    // as stored.
    QString const lines = db.quote(u"GlTrData"), glNo = db.quote(u"Gl_No");
    // The trigger refuses an insert into GlTrData when the store already holds a line with the
    // same Gl_No. Voucher 1 has its one line, but new voucher 2 has none, so its first line passes
    // and its second fails mid-posting. PostgreSQL needs the check in a function the trigger
    // calls; otherwise it is a WHEN clause with RAISE(ABORT).
    if (GetParam() == u"postgresql") {
        db.exec(QStringLiteral("CREATE FUNCTION fail_second_line() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
                               "IF (SELECT COUNT(*) FROM %1 WHERE %2 = NEW.%2) >= 1 THEN "
                               "RAISE EXCEPTION 'disk I/O error'; END IF; RETURN NEW; END $f$")
                    .arg(lines, glNo));
        db.exec(QStringLiteral("CREATE TRIGGER fail_second_line BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION fail_second_line()").arg(lines));
    } else {
        db.exec(QStringLiteral("CREATE TRIGGER fail_second_line BEFORE INSERT ON %1 "
                               "WHEN (SELECT COUNT(*) FROM %1 WHERE %2 = NEW.%2) >= 1 "
                               "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END")
                    .arg(lines, glNo));
    }
    notifier.clear();
    EXPECT_FALSE(postReceipt(*dm));
    ASSERT_EQ(notifier.log().size(), 1);
    // The engine's message reaches the user as a single error.
    EXPECT_EQ(notifier.log()[0].kind, QStringLiteral("error"));
    EXPECT_TRUE(notifier.log()[0].text.contains(QStringLiteral("disk I/O error"))) << notifier.log()[0].text.toStdString();

    // Counts as before the posting, only voucher 1's header and line, so voucher 2's header and
    // first line were undone as well.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GlData")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GlTrData")), 1);
    EXPECT_FALSE(db.scalar(QStringLiteral("SELECT Rec_Post FROM RecData WHERE Rec_No = 1")).toBool());
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT RGl_No FROM RecData WHERE Rec_No = 1")).isNull());
    // The window shows the voucher unposted again, ready for another try.
    EXPECT_EQ(dm->RecT4.state(), DsState::Browse);
    EXPECT_FALSE(dm->RecT4.asBool(u"Rec_Post"));
    // The window's posting flag is back to false too.
    EXPECT_FALSE(dm->RecWindow.postingFlag);

    // PostgreSQL needs the table named to drop a trigger. The retry gets number 2 again, so the
    // failed attempt used up no number, and it writes all 3 lines.
    db.exec(QStringLiteral("DROP TRIGGER fail_second_line") + (GetParam() == u"postgresql" ? QStringLiteral(" ON ") + lines : QString()));
    EXPECT_EQ(postReceipt(*dm), std::optional<qint64>(2));
    EXPECT_EQ(journal(2).size(), 3);
}

TEST_P(PostingTest, CreditInvoiceBecomesAnOpenJournalVoucher)
{
    dm->MVQ.open();
    dm->DVQ.open();
    // An invoice debiting 1101; the credit account is left unset when given empty.
    auto invoice = [&](QString const& credit) {
        ASSERT_TRUE(dm->attempt([&] {
            dm->MVQ.insert();
            dm->MVQ.setValue(u"VDate", QDate(2004, 4, 20));
            dm->MVQ.setValue(u"DbAcc", QStringLiteral("1101"));
            if (!credit.isEmpty())
                dm->MVQ.setValue(u"CRAcc", credit);
            dm->MVQ.post();
            struct L { int sn; const char* code; const char* remarks; double amount; };
            // Lines are entered with SN 2 before SN 1, yet the journal text lists A-1 before B-7
            // and red before blue, so the text follows SN, codes first then remarks. Their
            // amounts, 60 + 40, make the voucher's 100.
            for (auto l : {L{2, "B-7", "blue", 60}, L{1, "A-1", "red", 40}}) {
                dm->DVQ.insert();
                dm->DVQ.setValue(u"SN", l.sn);
                dm->DVQ.setValue(u"CodeNo", QString::fromUtf8(l.code));
                dm->DVQ.setValue(u"Remarks", QString::fromUtf8(l.remarks));
                dm->DVQ.setValue(u"Amount", money(l.amount));
                dm->DVQ.post();
            }
        }));
    };

    // Without a credit account nothing is posted.
    invoice({});
    notifier.clear();
    // Without a credit account: one message, no journal header, and the invoice still unposted.
    EXPECT_FALSE(postCreditInvoice(*dm));
    EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("Data in master Not Complete")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GlData")), 0);
    EXPECT_FALSE(dm->MVQ.asBool(u"Posted"));

    line(4, QStringLiteral("4101"), 1, QVariant());
    invoice(QStringLiteral("4102"));
    // The refused invoice stays stored with number 1, so this one is 2.
    ASSERT_EQ(dm->MVQ.asInt(u"VNo"), 2);
    notifier.clear();
    auto n = postCreditInvoice(*dm);
    // Journal voucher 4 is the highest, so the invoice posts as 5.
    ASSERT_EQ(n, std::optional<qint64>(5));
    EXPECT_TRUE(notifier.log().isEmpty());
    QString const text = QStringLiteral("CN: -A-1-B-7-red-blue");
    // 1101 is debited and 4102 credited with the 100 total; each line carries kind CrInv, invoice
    // number 2, no cost centre (-1) and the joined text.
    const QList<JournalLine> expected{{QStringLiteral("1101"), money(100), Money(), QStringLiteral("CrInv"), 2, -1, text},
                                      {QStringLiteral("4102"), Money(), money(100), QStringLiteral("CrInv"), 2, -1, text}};
    EXPECT_EQ(journal(*n), expected);
    auto [remark, td, tc, posted, date] = header(*n);
    EXPECT_EQ(remark, QStringLiteral("Credit Invoice2 Date:20/04/2004"));
    EXPECT_EQ(td, money(100));
    EXPECT_EQ(tc, money(100));
    EXPECT_FALSE(posted) << "closed later in the general-voucher window";
    // The invoice is marked posted and linked to voucher 5 while that journal voucher itself stays
    // open.
    EXPECT_TRUE(dm->MVQ.asBool(u"Posted"));
    EXPECT_EQ(dm->MVQ.asInt(u"VGl_No"), 5);
    EXPECT_EQ(dm->invoiceControls().glLabel, QStringLiteral("G.V No =[5]"));
}

TEST(CreditInvoiceText, CodesThenRemarksCutAtTheFieldLength)
{
    // Each code and each remark is preceded by "-": no pairs give just "CN: ", and code X with an
    // empty remark gives "CN: " + "-X" + "-" = "CN: -X-".
    EXPECT_EQ(creditInvoiceLineText({}), QStringLiteral("CN: "));
    EXPECT_EQ(creditInvoiceLineText({{QStringLiteral("X"), QString()}}), QStringLiteral("CN: -X-"));
    // Twenty codes of "-CODE-0123", 10 characters each, already pass 100 characters, so the text
    // is cut to exactly 100 and begins with the codes.
    QList<std::pair<QString, QString>> many(20, {QStringLiteral("CODE-0123"), QStringLiteral("مستودع")});
    QString text = creditInvoiceLineText(many);
    EXPECT_EQ(text.size(), 100);
    EXPECT_TRUE(text.startsWith(QStringLiteral("CN: -CODE-0123-CODE-0123")));
}

INSTANTIATE_TEST_SUITE_P(Engines, PostingTest, orbalt::test::engines(), orbalt::test::engineName);
