/*
 * Checks computeTrialBalance against fixed figures of the small books and against a plain SQL
 * prefix join over a randomly grown chart, once per storage engine. In the expected figures, a
 * Master row sums every account whose number begins with its own and a Branch row sums only its
 * own lines. Totals add Branch rows only. Opening balances are Acc_FBal plus the lines before the
 * start date, signed by the account's nature. The helpers turn doubles into Money and find rows or
 * their numbers, so each case is one short line of expected values.
 */
#include "Books.h"

#include "TrialBalance.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <map>

using namespace orbalt::accounts::reports;
using orbalt::db::Money;

namespace {

class TrialBalanceTest : public orbalt::test::BooksTest {
protected:
    // The February-to-December 2004 range that most cases here and the report window tests use;
    // account bounds keep the query's defaults.
    TrialBalanceQuery february()
    {
        TrialBalanceQuery q;
        q.fromDate = QDate(2004, 2, 1);
        q.toDate = QDate(2004, 12, 31);
        return q;
    }
};

// Builds Money from a double so the expected figures can be written as plain numbers; equality is
// then exact Money comparison.
Money m(double v)
{
    return Money::fromDouble(v);
}

// Linear search by account number; returns nullptr when the account is not in the result, which
// the callers assert against.
TrialBalanceRow const* rowOf(TrialBalance const& tb, QString const& acc)
{
    for (auto const& r : tb.rows)
        if (r.accNo == acc)
            return &r;
    return nullptr;
}

// With printedOnly, rows whose printed flag is off are dropped, which tests the print rule
// separately from what is computed.
QStringList numbers(TrialBalance const& tb, bool printedOnly = false)
{
    QStringList out;
    for (auto const& r : tb.rows)
        if (!printedOnly || r.printed)
            out << r.accNo;
    return out;
}

} // namespace

TEST_P(TrialBalanceTest, FiguresOfEveryAccount)
{
    smallBooks();
    // Default account bounds, with the February range applied to the small books.
    TrialBalance tb = computeTrialBalance(year(), february());
    // Text order; "9999999999" sorts after "99999" and is outside the default range, "100" inside.
    EXPECT_EQ(numbers(tb), QStringList({"1", "100", "11", "1101", "1102", "12", "1201", "2", "21", "22", "3", "31", "4", "41", "42"}));

    struct Expected {
        char const* acc;
        double openD, openC, perD, perC, endD, endC;
        QDate last;
    };
    Expected const cases[] = {
        // Masters roll up every account whose number begins with theirs.
        {"1", 63700, 0, 3600, 6950, 60350, 0, {2004, 3, 15}},
        {"11", 63700, 0, 3000, 6950, 59750, 0, {2004, 3, 15}},
        {"12", 0, 0, 500, 0, 500, 0, {2004, 2, 10}},
        {"2", 0, 61000, 3000, 0, 0, 58000, {2004, 3, 1}},
        {"3", 0, 4200, 0, 500, 0, 4700, {2004, 2, 10}},
        {"4", 1500, 0, 800, 0, 2300, 0, {2004, 3, 1}},
        // Opening = Acc_FBal + earlier lines, in the account's direction.
        {"1101", 19200, 0, 0, 6150, 13050, 0, {2004, 3, 15}},
        {"1102", 44500, 0, 3000, 800, 46700, 0, {2004, 3, 1}},
        {"100", 0, 0, 100, 0, 100, 0, {2004, 3, 1}},
        {"1201", 0, 0, 500, 0, 500, 0, {2004, 2, 10}},   // "D+C" is a debit account
        {"21", 0, 60000, 0, 0, 0, 60000, {}},           // no line in the range: no date
        {"22", 0, 1000, 3000, 0, 2000, 0, {2004, 3, 1}}, // a credit account ending on the debit side
        {"31", 0, 4200, 0, 500, 0, 4700, {2004, 2, 10}},
        {"41", 1500, 0, 0, 0, 1500, 0, {}},
        {"42", 0, 0, 800, 0, 800, 0, {2004, 3, 1}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.acc);
        // A missing row fails this case only; the other accounts are still checked.
        auto const* r = rowOf(tb, QString::fromLatin1(c.acc));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->openDebit, m(c.openD));
        EXPECT_EQ(r->openCredit, m(c.openC));
        EXPECT_EQ(r->periodDebit, m(c.perD));
        EXPECT_EQ(r->periodCredit, m(c.perC));
        // End figures net the opening and the period onto one side; for 22 an opening credit of
        // 1000 with a period debit of 3000 ends as a debit of 2000.
        EXPECT_EQ(r->endDebit, m(c.endD));
        EXPECT_EQ(r->endCredit, m(c.endC));
        EXPECT_EQ(r->period.last, c.last);
    }
    auto const* noLines = rowOf(tb, QStringLiteral("21"));
    // Having no lines must leave both flags clear, not just zero sums.
    EXPECT_FALSE(noLines->period.hasDebit || noLines->period.hasCredit);

    // Totals: the Branches only, hidden or not (1201's parent does not print its branches).
    EXPECT_FALSE(rowOf(tb, QStringLiteral("1201"))->printed);
    // Opening totals balance at 65200, but period and end totals do not, because one line lies
    // outside the range.
    auto const& t = tb.totals;
    EXPECT_EQ(t.openDebit, m(65200));
    EXPECT_EQ(t.openCredit, m(65200));
    EXPECT_EQ(t.periodDebit, m(7400));
    EXPECT_EQ(t.periodCredit, m(7450));   // the suspense account's debit lies outside the range
    EXPECT_EQ(t.endDebit, m(64650));
    EXPECT_EQ(t.endCredit, m(64700));
}

TEST_P(TrialBalanceTest, WholeLedgerBalancesAndMastersStayOutOfTotals)
{
    smallBooks();
    TrialBalanceQuery q;
    // Raising toAcc to 9999999999 brings in the suspense account, so the whole ledger must balance
    // on every column.
    q.toAcc = QStringLiteral("9999999999");
    TrialBalance tb = computeTrialBalance(year(), q);
    auto const& t = tb.totals;
    EXPECT_EQ(t.openDebit, t.openCredit);
    EXPECT_EQ(t.periodDebit, t.periodCredit);
    // 13150 is the sum of every line's debit in the small books over the default dates.
    EXPECT_EQ(t.periodDebit, m(13150));
    EXPECT_EQ(t.endDebit, t.endCredit);
    Money branches;
    // Only Branch rows are summed, matching the rule that Masters would count their children
    // twice.
    for (auto const& r : tb.rows)
        if (!r.isMaster())
            branches += r.endDebit;
    EXPECT_EQ(t.endDebit, branches);
}

TEST_P(TrialBalanceTest, PrintBranchesRule)
{
    smallBooks();
    TrialBalanceQuery q = february();
    // Account bounds from "0" to "9999999999" take in every account in the chart.
    q.fromAcc = QStringLiteral("0");
    q.toAcc = QStringLiteral("9999999999");
    TrialBalance shown = computeTrialBalance(year(), q);
    // 1201's parent has Acc_Print "False"; the top-level Branch 9999999999 has no parent row.
    EXPECT_EQ(numbers(shown, true), QStringList({"1", "100", "11", "1101", "1102", "12", "2", "21", "22", "3", "31", "4", "41", "42", "9999999999"}));

    // Turning off branch printing changes only which rows print, so totals and row count must
    // match the run above.
    q.printBranches = false;
    TrialBalance masters = computeTrialBalance(year(), q);
    EXPECT_EQ(numbers(masters, true), QStringList({"1", "11", "12", "2", "3", "4", "9999999999"}));
    EXPECT_EQ(masters.totals.endDebit, shown.totals.endDebit);
    EXPECT_EQ(masters.totals.periodCredit, shown.totals.periodCredit);
    EXPECT_EQ(masters.rows.size(), shown.rows.size());
}

TEST_P(TrialBalanceTest, SingleDayAndCostCentre)
{
    smallBooks();
    TrialBalanceQuery day;
    // A single-day range: lines before 1 March go to the opening, and that day's lines form the
    // period.
    day.fromDate = day.toDate = QDate(2004, 3, 1);
    TrialBalance tb = computeTrialBalance(year(), day);
    auto const* cash = rowOf(tb, QStringLiteral("1101"));
    // The day's two lines; everything earlier is in the opening balance.
    EXPECT_EQ(cash->openDebit, m(15000 + 4200 - 3000));
    // 3100 is the credit total of that day's two lines on 1101.
    EXPECT_EQ(cash->periodCredit, m(3100));
    EXPECT_EQ(cash->period.first, QDate(2004, 3, 1));
    EXPECT_EQ(rowOf(tb, QStringLiteral("1102"))->periodCredit, m(800));
    EXPECT_EQ(rowOf(tb, QStringLiteral("1102"))->periodDebit, Money());

    TrialBalanceQuery cost;
    // A cost range of 2 to 5 leaves only 41; a range of 0 to 0 drops it.
    cost.costRange = CostRange{2, 5};
    EXPECT_EQ(numbers(computeTrialBalance(year(), cost)), QStringList({"41"}));
    cost.costRange = CostRange{0, 0};
    EXPECT_FALSE(numbers(computeTrialBalance(year(), cost)).contains(QStringLiteral("41")));
}

// The roll-up from one grouped query equals the prefix-rule join it replaces.
TEST_P(TrialBalanceTest, RollupEqualsThePrefixJoin)
{
    // A fresh random seed each run, put in the trace, so a failing chart can be regrown from the
    // logged seed.
    auto* rng = QRandomGenerator::global();
    quint32 seed = rng->generate();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    QRandomGenerator r(seed);
    auto& db = year();

    // A chart in four levels: 1-digit, 2, 4 and 6 digits; kinds and natures of every sort.
    QStringList numbersList;
    // Inner accounts draw their kind from this list, so Branch comes up twice as often and the
    // empty kind also occurs; leaves are always Branch.
    QStringList const kinds{"Master", "Branch", "Branch", "Master", ""};
    QStringList const natures{"Debit", "Credit", "D+C"};
    std::function<void(QString const&, int)> grow = [&](QString const& parent, int level) {
        // Four top-level numbers, then three under each; a number that repeats is skipped, so the
        // chart can have fewer accounts.
        int children = level == 0 ? 4 : 3;
        for (int i = 0; i < children; ++i) {
            // Digits added per level: one digit from 1 to 9, then one digit from 0 to 9, then two
            // zero-padded digits twice, for numbers of 1, 2, 4 and 6 digits.
            QString no = parent + (level == 0   ? QString::number(r.bounded(9) + 1)
                                   : level == 1 ? QString::number(r.bounded(10))
                                                : QString::number(r.bounded(100)).rightJustified(2, u'0'));
            if (numbersList.contains(no))
                continue;
            numbersList << no;
            bool leaf = level == 3;
            // Each account gets a random whole balance below 1000, a random nature, and a last
            // field from 0 to 3 that the cost ranges below filter on.
            account({no, {}, leaf ? "Branch" : kinds[r.bounded(kinds.size())], parent, double(r.bounded(1000)),
                     natures[r.bounded(natures.size())], "True", int(r.bounded(4))});
            if (!leaf)
                grow(no, level + 1);
        }
    };
    grow(QString(), 0);
    // These numbers join the pool after the chart is grown, so lines are posted to them without an
    // account row being added for them.
    numbersList << QStringLiteral("77") << QStringLiteral("5");   // lines of numbers not in the chart
    for (int i = 0; i < 400; ++i) {
        QString acc = numbersList[r.bounded(numbersList.size())];
        // About one line in twenty has a null date; the rest fall within 2004, a leap year of 366
        // days.
        QDate d = r.bounded(20) == 0 ? QDate() : QDate(2004, 1, 1).addDays(r.bounded(366));
        // Voucher numbers come in pairs of lines; each side is zero a third of the time, else an
        // amount up to 999.99.
        line({i / 2 + 1, acc, r.bounded(3) ? double(r.bounded(100000)) / 100 : 0, r.bounded(3) ? double(r.bounded(100000)) / 100 : 0,
              d, QStringLiteral("line")});
    }

    auto q = [&db](QStringView n) { return db.quote(n); };
    auto const& dl = db.dialect();
    // The period query and the opening query as the prefix rule spells them.
    auto prefixJoin = [&](QString const& dateCondition) {
        // Masters match by LIKE prefix and Branches by equality. The date condition appears twice,
        // so its parameters are bound twice. An account of any other kind gets a null sum from the
        // LEFT JOIN.
        return QStringLiteral(
                   "SELECT a.%1, SUM(g.%2), SUM(g.%3), MAX(g.%4), MIN(g.%4) FROM %5 a LEFT OUTER JOIN %6 g ON "
                   "((g.%7 LIKE a.%1 || '%' AND %8 AND a.%9 = 'Master') OR (g.%7 = a.%1 AND %8 AND a.%9 = 'Branch')) "
                   "WHERE a.%1 >= ? AND a.%1 <= ? AND (a.%10 BETWEEN ? AND ? OR -1 = ?) GROUP BY a.%1")
            .arg(q(u"Acc_No"), q(u"GlTr_D"), q(u"GlTr_C"), q(u"Gltr_Date"), q(u"AccData"), q(u"GlTrData"), q(u"GlTr_AccNo"),
                 dateCondition, q(u"Acc_Kind"))
            .arg(q(u"CostNo"));
    };
    // The period condition takes from and to; the opening condition takes only the from date.
    QString inRange = QStringLiteral("g.%1 BETWEEN ? AND ?").arg(q(u"Gltr_Date"));
    QString before = QStringLiteral("g.%1 < ?").arg(q(u"Gltr_Date"));

    struct Range {
        QDate from, to;
        QString fromAcc, toAcc;
        std::optional<CostRange> cost;
    };
    Range const ranges[] = {
        {{1988, 1, 1}, {2100, 1, 1}, "1", "99999", {}},
        {{2004, 3, 1}, {2004, 9, 30}, "1", "99999", {}},
        {{2004, 6, 15}, {2004, 6, 15}, "2", "7", CostRange{1, 2}},
        {{2005, 1, 1}, {2005, 12, 31}, "0", "9", {}},
    };
    for (auto const& range : ranges) {
        SCOPED_TRACE(range.from.toString(Qt::ISODate).toStdString());
        TrialBalanceQuery tq;
        tq.fromDate = range.from;
        tq.toDate = range.to;
        tq.fromAcc = range.fromAcc;
        tq.toAcc = range.toAcc;
        tq.costRange = range.cost;
        TrialBalance tb = computeTrialBalance(db, tq);

        QVariant f = dl.toDb(orbalt::db::FieldType::Date, range.from), t = dl.toDb(orbalt::db::FieldType::Date, range.to);
        // With no cost range, -1 is passed for both the lower bound and the final "-1 = ?" check,
        // so the OR always holds and the cost filter is off. With a range, that check holds only
        // if its lower bound is -1.
        int cns = range.cost ? range.cost->from : -1, cne = range.cost ? range.cost->to : 0;
        // Parameter order follows the placeholders after the join condition: account bounds, cost
        // bounds, then the cost switch.
        QVariantList filter{range.fromAcc, range.toAcc, cns, cne, cns};
        std::map<QString, QVariantList> period, opening;
        // The period query takes f and t twice, once for each place the date condition appears.
        QSqlQuery p = db.exec(prefixJoin(inRange), QVariantList{f, t, f, t} + filter);
        while (p.next())
            period[p.value(0).toString()] = {p.value(1), p.value(2), p.value(3), p.value(4)};
        QSqlQuery o = db.exec(prefixJoin(before), QVariantList{f, f} + filter);
        while (o.next())
            opening[o.value(0).toString()] = {o.value(1), o.value(2)};

        // The LEFT JOIN yields one row per account in range, so accounts without lines must appear
        // in the trial balance too.
        ASSERT_EQ(tb.rows.size(), period.size());
        for (auto const& row : tb.rows) {
            SCOPED_TRACE(row.accNo.toStdString());
            ASSERT_TRUE(period.count(row.accNo));
            auto const& ref = period[row.accNo];
            EXPECT_EQ(row.period.hasDebit, !ref[0].isNull());
            EXPECT_EQ(row.period.hasCredit, !ref[1].isNull());
            // A SUM is read as a raw Money amount; a null sum reads as zero, which is why the
            // has-flags are checked separately above.
            EXPECT_EQ(row.period.debit, Money::fromRaw(ref[0].toLongLong()));
            EXPECT_EQ(row.period.credit, Money::fromRaw(ref[1].toLongLong()));
            EXPECT_EQ(row.period.last, dl.fromDb(orbalt::db::FieldType::Date, ref[2]).toDate());
            EXPECT_EQ(row.period.first, dl.fromDb(orbalt::db::FieldType::Date, ref[3]).toDate());
            auto const& op = opening[row.accNo];
            Money sd2 = Money::fromRaw(op[0].toLongLong()), sc2 = Money::fromRaw(op[1].toLongLong());
            // Credit accounts add credits and subtract debits; Debit and D+C accounts do the
            // reverse.
            Money fbal2 = row.nature == u"Credit" ? row.fbal + sc2 - sd2 : row.fbal + sd2 - sc2;
            EXPECT_EQ(row.opening, fbal2);
        }
    }
}

// Runs each case on every engine that test::engines() lists.
INSTANTIATE_TEST_SUITE_P(Engines, TrialBalanceTest, orbalt::test::engines(), orbalt::test::engineName);
