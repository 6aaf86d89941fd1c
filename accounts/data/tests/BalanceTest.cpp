// The balance rule and the prefix roll-up: one formula, and every way of summing the journal
// (one account through the index, the whole journal in memory, the chart's ACC_D_C) agrees.
#include "BooksFixture.h"

#include "Balance.h"

using namespace orbalt;
using namespace orbalt::accounts;
using db::Money;

// Each case is nature, opening F, debit D, credit C and the expected balance. With 100, 30 and 50,
// a credit account gives 100 + 50 − 30 = 120 and any other nature gives 100 + 30 − 50 = 80. The
// lower-case "credit" row shows the nature is matched exactly, since the credit formula would give
// 0 + 0 − 10 = −10 there.
TEST(BalanceRule, OnlyCreditIsCreditNatured)
{
    struct Case { const char* nature; double f, d, c, balance; };
    const Case cases[] = {
        {"Credit", 100, 30, 50, 120},     // F + C − D
        {"Debit", 100, 30, 50, 80},       // F + D − C
        {"D+C", 100, 30, 50, 80},         // anything but "Credit" is debit-natured
        {"", 0, 10, 0, 10},
        {"credit", 0, 10, 0, 10},         // the stored text, exactly
        {"Credit", -5, 0, 0, -5},
    };
    for (auto const& c : cases)
        EXPECT_EQ(accountBalance(QString::fromUtf8(c.nature), Money::fromDouble(c.f), Money::fromDouble(c.d), Money::fromDouble(c.c)),
                  Money::fromDouble(c.balance))
            << c.nature;
}

// lower is the prefix with ASCII letters folded to lower case, and upper is lower with its last
// character raised by one code point, so "19" ends at "1:" and "1z" at "1{". A cased letter
// outside ASCII cuts the bounds off before it ("1Ä" gives 1 to 2) while length stays the prefix's
// own 2. The bounds alone can then hold numbers such as "10" that do not begin with the prefix.
TEST(PrefixRange, BoundsHoldEveryNumberThatBeginsWithThePrefix)
{
    // Folded lower bound, folded successor as upper bound.
    struct Case { QString prefix, lower, upper; int length; };
    const Case cases[] = {
        {QStringLiteral("11"), QStringLiteral("11"), QStringLiteral("12"), 2},
        {QStringLiteral("19"), QStringLiteral("19"), QStringLiteral("1:"), 2},
        {QStringLiteral("1Z"), QStringLiteral("1z"), QStringLiteral("1{"), 2},
        {QStringLiteral("١١"), QStringLiteral("١١"), QStringLiteral("١٢"), 2},       // Arabic-Indic digits
        {QStringLiteral("ص1"), QStringLiteral("ص1"), QStringLiteral("ص2"), 2},        // Arabic letters have no case
        {QStringLiteral("1Ä"), QStringLiteral("1"), QStringLiteral("2"), 2},          // a cased letter outside ASCII ends the range
    };
    for (auto const& c : cases) {
        PrefixRange r = prefixRange(c.prefix);
        EXPECT_EQ(r.lower, c.lower) << c.prefix.toStdString();
        EXPECT_EQ(r.upper, c.upper) << c.prefix.toStdString();
        EXPECT_EQ(r.length, c.length) << c.prefix.toStdString();
    }
}

// Debits are powers of two, so each expected sum names its accounts. A Master "11" takes 2 + 4 + 8
// + 16 + 64 = 94, which is every number starting "11", including "111" added last, but not "1" or
// "12". A Branch takes only its own 2, and "1" takes all seven, 127. A number with no lines, or a
// kind other than Master or Branch, yields no movement.
TEST(JournalTotals, MasterSumsEveryNumberBeginningWithItsNumber)
{
    JournalTotals t;
    // Builds a movement that carries only a debit, with hasDebit set alongside the amount.
    auto m = [](double d) { Movement mv; mv.debit = Money::fromDouble(d); mv.hasDebit = true; return mv; };
    for (auto [no, d] : std::initializer_list<std::pair<const char*, double>>{
             {"1", 1}, {"11", 2}, {"110", 4}, {"1101", 8}, {"11A", 16}, {"12", 32}, {"111", 64}})
        t.add(QString::fromUtf8(no), m(d));
    EXPECT_EQ(t.movement(QStringLiteral("11"), KindMaster).debit, Money::fromUnits(2 + 4 + 8 + 16 + 64));
    EXPECT_EQ(t.movement(QStringLiteral("11"), KindBranch).debit, Money::fromUnits(2));
    EXPECT_EQ(t.movement(QStringLiteral("1"), KindMaster).debit, Money::fromUnits(127));
    EXPECT_FALSE(t.movement(QStringLiteral("13"), KindMaster).any());
    EXPECT_FALSE(t.movement(QStringLiteral("11"), u"Other").any());
}

namespace {

class MovementTest : public test::BooksTest {
protected:
    // Debit 1, 2, 4, … per account, so that every sum names the accounts it took.
    void SetUp() override
    {
        BooksTest::SetUp();
        // Account i gets voucher i + 1, a debit of 2^i and the date January i + 1, 2004, so the
        // date filter below can pick accounts by day; with sixteen numbers the largest debit is
        // 2^15.
        for (int i = 0; i < numbers.size(); ++i)
            line(i + 1, numbers[i], double(qint64(1) << i), QVariant(), QDate(2004, 1, i + 1));
    }

    // What each way of summing says for one account.
    std::vector<Money> debitsOf(QString const& no, QString const& kind)
    {
        std::vector<Money> out;
        // The three answers, in order: the indexed per-account query, the in-memory totals of the
        // whole journal, and the chart's ACC_D_C sum.
        out.push_back(accountMovement(year(), no, kind).debit);
        out.push_back(JournalTotals::load(year()).movement(no, kind).debit);
        // ACC_D_C is closed while a chart row for the number is written, then reopened once AccT
        // stands on that row, so its sd is read for this account.
        dm->ACC_D_C.close();
        account(no, kind, QString());
        dm->AccT.open();
        EXPECT_TRUE(dm->AccT.locate({QStringLiteral("Acc_No")}, {no}));
        dm->ACC_D_C.open();
        out.push_back(dm->ACC_D_C.asMoney(u"sd"));
        dm->ACC_D_C.close();
        dm->AccT.close();
        // The chart row exists only for this call. Deleting it lets a later case add the same
        // number again, as "11" is asked first as Master and then as Branch.
        year().exec(QStringLiteral("DELETE FROM AccData WHERE Acc_No = ?"), {no});
        return out;
    }

    Money sumOf(std::initializer_list<const char*> accounts)
    {
        Money sum;
        // An account's share is 2 to the power of its place in numbers, matching the debits
        // written in SetUp.
        for (auto a : accounts)
            sum += Money::fromUnits(qint64(1) << numbers.indexOf(QString::fromUtf8(a)));
        return sum;
    }

    // The order fixes each account's bit. The set probes the range edges: "11A"/"11a" for case,
    // "19Z" and "1:" (the character after '9') for the top of the "19" range, Arabic letters, and
    // "Ä1", "ä12", "Ä12" for case outside ASCII.
    QStringList numbers{QStringLiteral("1"), QStringLiteral("11"), QStringLiteral("110"), QStringLiteral("1101"),
                        QStringLiteral("11A"), QStringLiteral("11a"), QStringLiteral("12"), QStringLiteral("19"),
                        QStringLiteral("199"), QStringLiteral("19Z"), QStringLiteral("1:"), QStringLiteral("ص1"),
                        QStringLiteral("ص12"), QStringLiteral("Ä1"), QStringLiteral("ä12"), QStringLiteral("Ä12")};
};

} // namespace

// Each case lists the accounts whose debits should make the sum, and all three ways of summing
// must agree. "1:" belongs to "1" but not to "19", because it is exactly the upper bound of the
// "19" range.
TEST_P(MovementTest, PrefixRollUpAgreesEverywhere)
{
    struct Case { const char* no; const char* kind; std::initializer_list<const char*> takes; };
    const Case cases[] = {
        {"11", "Master", {"11", "110", "1101", "11A", "11a"}},     // not "1", not "12"
        {"11A", "Master", {"11A"}},                                // case counts: not "11a"
        {"11", "Branch", {"11"}},
        {"1", "Master", {"1", "11", "110", "1101", "11A", "11a", "12", "19", "199", "19Z", "1:"}},
        {"19", "Master", {"19", "199", "19Z"}},                    // a last digit 9 still bounds the range
        {"ص1", "Master", {"ص1", "ص12"}},
        {"Ä1", "Master", {"Ä1", "Ä12"}},                           // not the lower-case "ä12"
        {"13", "Master", {}},
    };
    for (auto const& c : cases) {
        Money want = sumOf(c.takes);
        for (Money got : debitsOf(QString::fromUtf8(c.no), QString::fromUtf8(c.kind)))
            EXPECT_EQ(got, want) << c.no << ' ' << c.kind;
    }
}

TEST_P(MovementTest, DatesBoundTheLinesAndTheLastDate)
{
    JournalFilter f{QDate(2004, 1, 3), QDate(2004, 1, 5)};   // the lines of "110", "1101", "11A"
    // With account i dated on day i + 1, both ends of the filter are included; first and last come
    // from the filtered lines, not from the whole journal.
    Movement m = accountMovement(year(), QStringLiteral("1"), KindMaster, f);
    EXPECT_EQ(m.debit, sumOf({"110", "1101", "11A"}));
    EXPECT_EQ(m.first, QDate(2004, 1, 3));
    EXPECT_EQ(m.last, QDate(2004, 1, 5));
    EXPECT_EQ(JournalTotals::load(year(), f).movement(QStringLiteral("1"), KindMaster).debit, m.debit);
}

// Each suite runs once per engine from test::engines, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, MovementTest, orbalt::test::engines(), orbalt::test::engineName);

namespace {
class AccountBalanceTest : public test::BooksTest {};
} // namespace

TEST_P(AccountBalanceTest, AccDcShowsSumsBlankWithoutLinesAndTheBalance)
{
    // Account 11 (credit) gives 100 + 50 − 30 = 120, 12 ("D+C") gives 100 + 30 − 50 = 80, and 13
    // has no lines. For Master 1 the sums roll up: sd is 30 + 30 = 60, sc is 50 + 50 = 100, and gd
    // is the latest line date.
    account(QStringLiteral("1"), KindMaster, {}, 0);
    account(QStringLiteral("11"), KindBranch, QStringLiteral("1"), 100, NatureCredit);
    account(QStringLiteral("12"), KindBranch, QStringLiteral("1"), 100, NatureBoth);
    account(QStringLiteral("13"), KindBranch, QStringLiteral("1"), 100, NatureDebit);
    line(1, QStringLiteral("11"), 30, QVariant());
    line(1, QStringLiteral("12"), 30, QVariant());
    line(2, QStringLiteral("11"), QVariant(), 50);
    // Voucher 2's header already exists with 11's date, 2004-03-01, so only this line carries
    // 2004-06-30; gd picking it up shows that the last date comes from the lines.
    line(2, QStringLiteral("12"), QVariant(), 50, QDate(2004, 6, 30));

    dm->AccT.open();
    dm->ACC_D_C.open();
    struct Case { const char* no; double balance; bool movement; };
    const Case cases[] = {
        {"11", 120, true},    // credit: F + C − D
        {"12", 80, true},     // "D+C" is a debit account
        {"13", 100, false},   // no lines: sums blank, balance is the opening balance
    };
    for (auto const& c : cases) {
        // Locating the chart row moves ACC_D_C with it, which the Acc_No check confirms.
        ASSERT_TRUE(dm->AccT.locate({QStringLiteral("Acc_No")}, {QString::fromUtf8(c.no)}));
        EXPECT_EQ(dm->ACC_D_C.asString(u"Acc_No"), QString::fromUtf8(c.no));
        EXPECT_EQ(dm->ACC_D_C.asMoney(u"CBal"), Money::fromDouble(c.balance)) << c.no;
        EXPECT_EQ(dm->accountHasMovement(), c.movement) << c.no;
        EXPECT_EQ(dm->ACC_D_C.isNull(u"sd"), !c.movement) << c.no;
    }
    ASSERT_TRUE(dm->AccT.locate({QStringLiteral("Acc_No")}, {QStringLiteral("1")}));
    EXPECT_EQ(dm->ACC_D_C.asMoney(u"sd"), Money::fromUnits(60));
    EXPECT_EQ(dm->ACC_D_C.asMoney(u"sc"), Money::fromUnits(100));
    EXPECT_EQ(dm->ACC_D_C.asDate(u"gd"), QDate(2004, 6, 30));
    EXPECT_TRUE(dm->accountHasMovement());
}

INSTANTIATE_TEST_SUITE_P(Engines, AccountBalanceTest, orbalt::test::engines(), orbalt::test::engineName);
