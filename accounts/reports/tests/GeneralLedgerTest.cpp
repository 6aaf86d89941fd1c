/*
 * Tests walk a GeneralLedger built from the year's books and a LedgerQuery: each next() moves to a
 * line and exposes its account(), startsAccount(), line() and totals(). read() drains a ledger
 * into Seen records, and accounts() keeps one entry for each account started. The checks cover
 * which accounts appear, the order of lines and their running balances, opening amounts and
 * totals, filtering by voucher kind, cost, account and date, and a walk that survives other
 * queries on the same books. Every test fills the books with smallBooks() first.
 */
#include "Books.h"

#include "GeneralLedger.h"

#include <gtest/gtest.h>

using namespace orbalt::accounts::reports;
using orbalt::db::Money;

namespace {

// One ledger line as read; starts is true on the first line of its account.
struct Seen {
    QString acc;
    bool starts;
    QString remark;
    Money balance;
};

class GeneralLedgerTest : public orbalt::test::BooksTest {
protected:
    std::vector<Seen> read(LedgerQuery const& q)
    {
        // A new ledger per call, so repeated reads start from the first line.
        GeneralLedger ledger(year(), q);
        std::vector<Seen> out;
        while (ledger.next())
            out.push_back({ledger.account().accNo, ledger.startsAccount(), ledger.line().remark, ledger.line().balance});
        return out;
    }
    // 1 February to 31 December 2004, with every other filter left at the LedgerQuery defaults.
    LedgerQuery february()
    {
        LedgerQuery q;
        q.fromDate = QDate(2004, 2, 1);
        q.toDate = QDate(2004, 12, 31);
        return q;
    }
};

Money m(double v)
{
    return Money::fromDouble(v);
}

// Only first lines count, so each account appears once, in ledger order.
QStringList accounts(std::vector<Seen> const& seen)
{
    QStringList out;
    for (auto const& s : seen)
        if (s.starts)
            out << s.acc;
    return out;
}

} // namespace

TEST_P(GeneralLedgerTest, LinesOpeningAndRunningBalance)
{
    smallBooks();
    auto seen = read(february());
    // Only accounts with lines in the range (41 has January lines only), no Master roll-up.
    EXPECT_EQ(accounts(seen), QStringList({"100", "1101", "1102", "1201", "22", "31", "42"}));

    struct Expected {
        char const* acc;
        char const* remark;
        double balance;
    };
    Expected const cases[] = {
        {"100", "Cash to petty cash", 100},
        // Opening 15000 + January's 4200; a debit account falls with credits. Same date: by remark.
        {"1101", "Deposit", 16200},
        {"1101", "Cash to petty cash", 16100},
        {"1101", "Loan repayment", 13100},
        {"1101", "Suspense", 13050},
        {"1102", "Deposit", 47500},
        {"1102", "March salaries", 46700},
        {"1201", "Invoice 7, Alpha", 500},
        // A credit account grows with credits and falls with debits.
        {"22", "Loan repayment", -2000},
        {"31", "Invoice 7, Alpha", 4700},
        {"42", "March salaries", 800},
    };
    // Worked balances for 1101: from an opening of 19200, the credits give 19200-3000=16200,
    // -100=16100, -3000=13100 and -50=13050. For 22: 1000-3000=-2000. For 31: 4200+500=4700.
    ASSERT_EQ(seen.size(), std::size(cases));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].acc, QString::fromLatin1(cases[i].acc));
        EXPECT_EQ(seen[i].remark, QString::fromLatin1(cases[i].remark));
        EXPECT_EQ(seen[i].balance, m(cases[i].balance));
    }
}

TEST_P(GeneralLedgerTest, AccountOpeningAndTotals)
{
    smallBooks();
    GeneralLedger ledger(year(), february());
    // Assigned on every line, so each entry ends up holding the totals after its account's last
    // line.
    std::map<QString, std::pair<LedgerAccount, LedgerTotals>> last;
    while (ledger.next())
        last[ledger.account().accNo] = {ledger.account(), ledger.totals()};
    auto const& [cash, cashTotals] = last.at(QStringLiteral("1101"));
    EXPECT_TRUE(cash.hadEarlierLines);
    // Opening 15000 plus January's 4200. Credit 6150 is 3000+100+3000+50, net is debit minus
    // credit, and ending 13050 is opening plus net.
    EXPECT_EQ(cash.opening, m(19200));
    EXPECT_EQ(cashTotals.debit, Money());
    EXPECT_EQ(cashTotals.credit, m(6150));
    EXPECT_EQ(cashTotals.net, m(-6150));
    EXPECT_EQ(cashTotals.ending, m(13050));
    EXPECT_EQ(cashTotals.lines, 4);
    // Lines in the range but none before: the opening is Acc_FBal.
    auto const& [loan, loanTotals] = last.at(QStringLiteral("22"));
    EXPECT_FALSE(loan.hadEarlierLines);
    EXPECT_EQ(loan.opening, m(1000));
    EXPECT_EQ(loanTotals.net, m(-3000));
    auto const& [sales, salesTotals] = last.at(QStringLiteral("31"));
    EXPECT_EQ(sales.opening, m(4200));
    EXPECT_EQ(salesTotals.net, m(500));
}

TEST_P(GeneralLedgerTest, VoucherKindCostAndRanges)
{
    smallBooks();
    struct Case {
        QString kind;
        QStringList accounts;
    };
    Case const cases[] = {
        {"Reciept", {"1201", "31"}},
        {"Payment", {"1101", "22"}},
        {"CrInv", {}},
        {"", {"100", "1101", "1102", "1201", "22", "31", "42"}},
    };
    // An empty kind applies no filter and matches the plain February read; "CrInv" matches no line
    // in the range.
    for (auto const& c : cases) {
        LedgerQuery q = february();
        q.voucherKind = c.kind;
        EXPECT_EQ(accounts(read(q)), c.accounts) << c.kind.toStdString();
    }
    // No dates are set, so January counts too; 41 is the only account with cost 2.
    LedgerQuery cost;
    cost.costRange = CostRange{2, 2};
    EXPECT_EQ(accounts(read(cost)), QStringList({"41"}));
    LedgerQuery range;
    range.fromAcc = QStringLiteral("2");
    range.toAcc = QStringLiteral("3");
    // Account bounds compare as text, so "22" falls between "2" and "3".
    EXPECT_EQ(accounts(read(range)), QStringList({"22"}));   // "31" sorts after "3"
    LedgerQuery nothing;
    // A single day with no lines gives no lines at all.
    nothing.fromDate = nothing.toDate = QDate(2004, 7, 1);
    EXPECT_TRUE(read(nothing).empty());
}

// A printout reads the ledger line by line while the program goes on using the books: those
// statements must not cut the ledger short.
TEST_P(GeneralLedgerTest, OtherStatementsDoNotCutTheLedgerShort)
{
    smallBooks();
    std::size_t const whole = read(february()).size();
    ASSERT_GT(whole, 3u);
    GeneralLedger ledger(year(), february());
    std::size_t lines = 0;
    while (ledger.next()) {
        ++lines;
        // A separate COUNT query runs on the same year between next() calls; the walk must still
        // yield as many lines as an undisturbed read.
        EXPECT_GT(year().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(year().quote(u"AccData"))).toInt(), 0);
    }
    EXPECT_EQ(lines, whole);
}

INSTANTIATE_TEST_SUITE_P(Engines, GeneralLedgerTest, orbalt::test::engines(), orbalt::test::engineName);
