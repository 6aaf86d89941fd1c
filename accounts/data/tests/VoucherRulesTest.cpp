// Rules of general vouchers, receipts and payments and credit invoices as the data module
// runs them, whichever window causes the change.
#include "BooksFixture.h"

using namespace orbalt;
using namespace orbalt::accounts;
using db::DsState;
using db::Money;

namespace {

// SetUp builds a chart of Master 1 with branches 11 and 12, and opens the voucher header dataset
// GlT and its lines dataset GlTrT, which the helpers below insert into.
class VoucherTest : public test::BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        account(QStringLiteral("1"), KindMaster, {});
        account(QStringLiteral("11"), KindBranch, QStringLiteral("1"));
        account(QStringLiteral("12"), KindBranch, QStringLiteral("1"));
        dm->GlT.open();
        dm->GlTrT.open();
    }

    // dm->attempt returns false when a rule refuses the step; the tests then read the refusal
    // message from notifier. An invalid date is stored as null, which lets a test try a header
    // without a date.
    bool newVoucher(int no, QDate date)
    {
        return dm->attempt([&] {
            dm->GlT.insert();
            dm->GlT.setValue(u"Gl_No", no);
            dm->GlT.setValue(u"Gl_Date", date.isValid() ? QVariant(date) : QVariant());
            dm->GlT.post();
        });
    }

    bool addLine(QString const& acc, QVariant debit, QVariant credit)
    {
        return dm->attempt([&] {
            dm->GlTrT.insert();
            dm->GlTrT.setValue(u"GlTr_AccNo", acc);
            dm->GlTrT.setValue(u"GlTr_D", debit);
            dm->GlTrT.setValue(u"GlTr_C", credit);
            dm->GlTrT.post();
        });
    }
};

// A null pointer stands for a blank cell. Any other text must parse as Money, because the parse
// result is dereferenced without a check.
QVariant amount(const char* text)
{
    return text ? QVariant::fromValue(*Money::parse(QString::fromUtf8(text))) : QVariant();
}

} // namespace

TEST_P(VoucherTest, ALineCarriesADebitOrACredit)
{
    ASSERT_TRUE(newVoucher(1, QDate(2004, 2, 1)));
    struct Case { const char* debit; const char* credit; bool accepted; };
    // Taken together, the cases show how the two checks differ. "Both zero" looks at the exact
    // amounts, so 0.4 and 0.4 passes while 0 and 0 fails. "Both set" looks at rounded amounts, so
    // 100 and 0.4 passes while 100 and 0.5 fails. Any negative amount fails.
    const Case cases[] = {
        {"100", "50", false},
        {"100", nullptr, true},
        {nullptr, "100", true},
        {"0", "0", false},
        {nullptr, nullptr, false},
        {"100", "0.4", true},     // 0.4 rounds to 0
        {"100", "0.5", false},    // 0.5 rounds to 1
        {"0.4", "0.4", true},
        {"0", nullptr, true},     // not both zero, not both blank
        {"-100", nullptr, false}, // a negative debit is a credit in disguise
        {nullptr, "-0.4", false},
        {"-100", "100", false},
        {"100", "-0.4", false},
    };
    for (auto const& c : cases) {
        // Clearing notifier before each case means the log holds only that case's message.
        notifier.clear();
        bool ok = addLine(QStringLiteral("11"), amount(c.debit), amount(c.credit));
        EXPECT_EQ(ok, c.accepted) << (c.debit ? c.debit : "blank") << " / " << (c.credit ? c.credit : "blank");
        if (!c.accepted) {
            ASSERT_EQ(notifier.log().size(), 1);
            EXPECT_EQ(notifier.log()[0].text, QStringLiteral("Incomplete Data"));
            EXPECT_EQ(notifier.log()[0].caption, QStringLiteral("Error"));
            // A refused line stays in Insert, so it must be cancelled before the next insert.
            EXPECT_EQ(dm->GlTrT.state(), DsState::Insert);
            dm->GlTrT.cancel();
        }
    }
    // A line without an account is incomplete too.
    EXPECT_FALSE(addLine(QString(), amount("5"), QVariant()));
    dm->GlTrT.cancel();
}

TEST_P(VoucherTest, LinesTakeTheHeadersNumberDateAndKind)
{
    // The header is still being inserted: touching the lines saves it first.
    dm->GlT.insert();
    dm->GlT.setValue(u"Gl_No", 7);
    dm->GlT.setValue(u"Gl_Date", QDate(2004, 5, 6));
    // Adding a line while the header is still in Insert posts the header first, which is why GlT
    // is in Browse afterwards.
    ASSERT_TRUE(addLine(QStringLiteral("11"), amount("10"), QVariant()));
    EXPECT_EQ(dm->GlT.state(), DsState::Browse);
    // The line takes its number and date from the header, and its kind is "General".
    EXPECT_EQ(dm->GlTrT.asInt(u"Gl_No"), 7);
    EXPECT_EQ(dm->GlTrT.asDate(u"Gltr_Date"), QDate(2004, 5, 6));
    EXPECT_EQ(dm->GlTrT.asString(u"Gltr_KindD"), QStringLiteral("General"));
    dm->AccBranch.open();
    // AccName is read only after AccBranch is open; it shows the name of account 11.
    EXPECT_EQ(dm->GlTrT.asString(u"AccName"), QStringLiteral("Account 11"));
}

TEST_P(VoucherTest, HeaderWithLinesChangesOnlyAfterTheLinesGo)
{
    ASSERT_TRUE(newVoucher(1, QDate(2004, 2, 1)));
    ASSERT_TRUE(addLine(QStringLiteral("11"), amount("10"), QVariant()));
    auto changeRemark = [&] {
        return dm->attempt([&] {
            dm->GlT.edit();
            dm->GlT.setValue(u"Gl_Rem", QStringLiteral("changed"));
            dm->GlT.post();
        });
    };
    // With one line saved, an edit to the header is refused, the delete-details warning is shown,
    // and GlT stays in Edit.
    EXPECT_FALSE(changeRemark());
    EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("Warning! You Have to Delete The Details First")});
    EXPECT_EQ(dm->GlT.state(), DsState::Edit);
    dm->GlT.cancel();

    // The window's one-shot flag lets one post through.
    dm->GlWindow.postingFlag = true;
    EXPECT_TRUE(changeRemark());
    EXPECT_FALSE(dm->GlWindow.postingFlag);
    EXPECT_FALSE(changeRemark());
    dm->GlT.cancel();

    // Another workstation took the number meanwhile: its voucher's lines are no reason to ask
    // for this new header's lines to go; the number is taken.
    notifier.clear();
    // A second voucher with number 1 gets only "Duplicate Data", not the delete-details warning
    // that belongs to an existing header.
    EXPECT_FALSE(newVoucher(1, QDate(2004, 2, 2)));
    EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("Duplicate Data")});
    dm->GlT.cancel();

    dm->GlWindow.changed = false;
    // Removing the only line sets GlWindow.changed, and after that header edits post with no
    // message.
    ASSERT_TRUE(dm->attempt([&] { dm->GlTrT.remove(); }));
    EXPECT_TRUE(dm->GlWindow.changed) << "the last line went";
    notifier.clear();
    EXPECT_TRUE(changeRemark());
    EXPECT_TRUE(notifier.log().isEmpty());
}

TEST_P(VoucherTest, CheckYearAndIncompleteHeader)
{
    // checkYear compares the voucher date with ActiveYear: 2005 is refused while the year is 2004.
    dm->context().ActiveYear = QStringLiteral("2004");
    dm->GlWindow.checkYear = true;
    EXPECT_FALSE(newVoucher(1, QDate(2005, 1, 1)));
    EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("Warning! you entered a wrong year")});
    dm->GlT.cancel();
    dm->GlWindow.checkYear = false;
    notifier.clear();
    // With the check off, the 2005 date is accepted, but a header without a date is still
    // incomplete.
    EXPECT_TRUE(newVoucher(1, QDate(2005, 1, 1)));
    EXPECT_FALSE(newVoucher(2, QDate()));
    EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("Incomplete Data")});
    dm->GlT.cancel();
}

TEST_P(VoucherTest, PostedVoucherKeepsItsLinesAndLocksTheWindow)
{
    ASSERT_TRUE(newVoucher(1, QDate(2004, 2, 1)));
    ASSERT_TRUE(addLine(QStringLiteral("11"), amount("10"), QVariant()));
    // The posted flag is written through SQL, converted by the engine's dialect. The refresh is
    // needed so that GlT sees it.
    year().exec(QStringLiteral("UPDATE GlData SET Gl_Post = ?"), {year().dialect().toDb(db::FieldType::Logical, true)});
    dm->GlT.refresh();
    VoucherControls c = dm->glControls();
    EXPECT_TRUE(c.posted);
    // While browsing a posted voucher, the controls are locked, search is on and the year check is
    // off.
    EXPECT_EQ(c.locked, std::optional<bool>(true));
    EXPECT_TRUE(c.searchEnabled);
    EXPECT_FALSE(c.checkYearEnabled);

    // The lines of a posted voucher cannot be removed, and the refusal shows no message.
    EXPECT_FALSE(dm->attempt([&] { dm->GlTrT.remove(); }));
    EXPECT_TRUE(notifier.log().isEmpty()) << "refused without a message";
    EXPECT_EQ(dm->GlTrT.recordCount(), 1);

    std::optional<bool> lockedOnEdit;
    dm->GlWindow.lockControls = [&](bool locked) { lockedOnEdit = locked; };
    // Editing a posted header calls lockControls with true. In Edit, locked has no value, the year
    // check is enabled and search is disabled.
    dm->GlT.edit();
    EXPECT_EQ(lockedOnEdit, std::optional<bool>(true));
    c = dm->glControls();
    EXPECT_TRUE(c.checkYearEnabled);
    EXPECT_FALSE(c.searchEnabled);
    EXPECT_FALSE(c.locked.has_value());
    dm->GlT.cancel();
}

TEST_P(VoucherTest, VoucherTotalsFollowTheHeader)
{
    ASSERT_TRUE(newVoucher(1, QDate(2004, 2, 1)));
    ASSERT_TRUE(addLine(QStringLiteral("11"), amount("10.25"), QVariant()));
    ASSERT_TRUE(addLine(QStringLiteral("12"), QVariant(), amount("10.25")));
    ASSERT_TRUE(newVoucher(2, QDate(2004, 2, 2)));
    ASSERT_TRUE(addLine(QStringLiteral("11"), amount("3"), QVariant()));
    // SumQ4 totals the lines of the current header. Voucher 2 is current after its insert, so SD
    // is 3; after first() moves to voucher 1, both sides are 10.25.
    dm->SumQ4.open();
    EXPECT_EQ(dm->SumQ4.asMoney(u"SD"), money(3));
    ASSERT_TRUE(dm->GlT.first());
    EXPECT_EQ(dm->SumQ4.asMoney(u"SD"), money(10.25));
    EXPECT_EQ(dm->SumQ4.asMoney(u"SC"), money(10.25));
}

TEST_P(VoucherTest, ReceiptLinesNeedAnAccountOfTheChart)
{
    // false selects payments, so the saved header gets IsRec "False".
    dm->setReceiptKind(false);   // the payment window
    dm->RecT4.open();
    dm->RecTrT.open();
    ASSERT_TRUE(dm->attempt([&] {
        dm->RecT4.insert();
        dm->RecT4.setValue(u"Rec_No", 1);
        dm->RecT4.setValue(u"Rec_Date", QDate(2004, 3, 1));
        dm->RecT4.setValue(u"Rec_AccN", QStringLiteral("11"));
        dm->RecT4.post();
    }));
    EXPECT_EQ(dm->RecT4.asString(u"IsRec"), QStringLiteral("False"));

    auto addRecLine = [&](QString const& acc, const char* amt) {
        return dm->attempt([&] {
            dm->RecTrT.insert();
            dm->RecTrT.setValue(u"RecTr_AccNo", acc);
            dm->RecTrT.setValue(u"RecTr_Amount", amount(amt));
            dm->RecTrT.post();
        });
    };
    struct Case { const char* acc; const char* amount; bool accepted; const char* message; };
    // Account 99 is not in the chart, a Master account is accepted, and a negative amount is
    // refused as incomplete.
    const Case cases[] = {
        {"99", "5", false, "Account Number Not Found"},
        {"11", nullptr, false, "Incomplete Data"},
        {"", "5", false, "Incomplete Data"},
        {"1", "5", true, nullptr},      // a Master number is accepted
        {"12", "7", true, nullptr},
        {"12", "-7", false, "Incomplete Data"},   // it would be a negative debit or credit
    };
    for (auto const& c : cases) {
        notifier.clear();
        EXPECT_EQ(addRecLine(QString::fromUtf8(c.acc), c.amount), c.accepted) << c.acc;
        if (c.accepted)
            continue;
        ASSERT_EQ(notifier.log().size(), 1);
        EXPECT_EQ(notifier.log()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(notifier.log()[0].caption, QStringLiteral("Error"));
        if (QByteArrayView(c.message) == "Account Number Not Found")
            EXPECT_TRUE(dm->RecTrT.isNull(u"RecTr_AccNo")) << "the account cell is emptied";
        dm->RecTrT.cancel();
    }
    // Only the 5 and 7 lines were saved, so the total is 12.
    EXPECT_EQ(dm->RecTrT.recordCount(), 2);
    dm->SumRQ.open();
    EXPECT_EQ(dm->SumRQ.asMoney(u"Total"), money(12));

    // The receipt window does not see the payment.
    dm->setReceiptKind(true);
    // Switching to receipts hides the only header, which is a payment.
    EXPECT_TRUE(dm->RecT4.isEmpty());
}

// The rules refuse an amount beyond the limit however it comes: typed into a dataset of the
// module, or written by a statement of the engine layer.
TEST_P(VoucherTest, AmountsBeyondTheLimitAreRefused)
{
    ASSERT_TRUE(newVoucher(1, QDate(2004, 2, 1)));
    // The datasets must be open before the loop can insert into them or set their values.
    for (auto* ds : {&dm->RecT4, &dm->RecTrT, &dm->AccT, &dm->MVQ, &dm->DVQ})
        ds->open();
    // One raw unit above Money::max() is the smallest amount out of range, and it is tried with
    // both signs.
    Money const over = Money::max() + Money::fromRaw(1);
    struct Case { db::Dataset* ds; const char* field; };
    const Case cases[] = {
        {&dm->GlTrT, "GlTr_D"}, {&dm->GlTrT, "GlTr_C"}, {&dm->GlT, "Gl_TD"}, {&dm->RecTrT, "RecTr_Amount"},
        {&dm->AccT, "Acc_FBal"}, {&dm->DVQ, "Amount"}, {&dm->DVQ, "UnitPrice"},
    };
    for (auto const& c : cases) {
        QString const field = QString::fromUtf8(c.field);
        for (Money m : {over, -over}) {
            notifier.clear();
            EXPECT_FALSE(dm->attempt([&] {
                // The insert happens only in Browse. After the first refusal the dataset stays in
                // Insert, so the second sign reuses the same row.
                if (c.ds->state() == DsState::Browse)
                    c.ds->insert();
                c.ds->setValue(field, QVariant::fromValue(m));
            })) << c.field;
            EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("Amount out of range")}) << c.field;
            // A refused value leaves the field null, not holding the amount that was typed.
            EXPECT_TRUE(c.ds->isNull(field)) << c.field;
        }
        // The largest amount itself is taken.
        EXPECT_TRUE(dm->attempt([&] { c.ds->setValue(field, QVariant::fromValue(-Money::max())); })) << c.field;
        c.ds->cancel();
    }
    // The same limit holds when the three kinds of value go through the dialect conversion and a
    // raw insert, with no dataset involved.
    for (QVariant v : {QVariant::fromValue(over), QVariant(QStringLiteral("1000000000000")), QVariant(1e12)}) {
        try {
            year().exec(QStringLiteral("INSERT INTO GlTrData (Gl_No, GL_Count, GlTr_AccNo, GlTr_D) VALUES (1, 1, '11', ?)"),
                        {year().dialect().toDb(db::FieldType::Money, v)}, db::Op::Insert);
            ADD_FAILURE() << v.toString().toStdString() << " was written";
        } catch (db::EngineError const& e) {
            EXPECT_EQ(e.code(), db::ErrorCode::AmountOutOfRange);
        }
    }
    // None of the three inserts left a row.
    EXPECT_EQ(year().scalar(QStringLiteral("SELECT COUNT(*) FROM GlTrData")).toInt(), 0);
}

TEST_P(VoucherTest, CreditInvoicesAreNumberedFromOne)
{
    dm->MVQ.open();
    dm->DVQ.open();
    for (int expected : {1, 2}) {
        ASSERT_TRUE(dm->attempt([&] {
            dm->MVQ.insert();
            // VNo is filled in on insert, before the post, counting 1 then 2.
            EXPECT_EQ(dm->MVQ.asInt(u"VNo"), expected);
            dm->MVQ.setValue(u"VDate", QDate(2004, 4, expected));
            dm->MVQ.post();
        }));
    }
    ASSERT_TRUE(dm->attempt([&] {
        dm->DVQ.insert();
        dm->DVQ.setValue(u"SN", 1);
        dm->DVQ.setValue(u"Amount", money(40));
        dm->DVQ.post();
    }));
    // The detail line takes VNo and VDate from the current header, which is the second invoice.
    EXPECT_EQ(dm->DVQ.asInt(u"VNo"), 2);
    EXPECT_EQ(dm->DVQ.asDate(u"VDate"), QDate(2004, 4, 2));
    dm->SDVQ.open();
    // SDVQ sums the detail amounts; the single line of 40 gives 40.
    EXPECT_EQ(dm->SDVQ.asMoney(u"Sam"), money(40));
    EXPECT_FALSE(dm->invoiceControls().posted);
}

// Instantiates the voucher tests once per engine, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, VoucherTest, orbalt::test::engines(), orbalt::test::engineName);
