/*
 * Computes the trial balance from the chart of accounts and two journal-total rollups: one before
 * the date range and one inside it. Chart accounts are filtered by number, class and cost centre,
 * then sorted by number as text. Each row then gets its opening balance, movement and ending
 * balance. The totals add up every row except the Masters.
 */
#include "TrialBalance.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

namespace orbalt::accounts::reports {

using db::Database;
using db::FieldType;

namespace {

Money moneyOf(Database& db, QVariant const& v)
{
    // A null stored amount becomes a zero Money instead of going through the dialect conversion.
    return v.isNull() ? Money() : db.dialect().fromDb(FieldType::Money, v).value<Money>();
}

} // namespace

TrialBalance computeTrialBalance(Database& db, TrialBalanceQuery const& query)
{
    TrialBalance tb;
    tb.query = query;

    // Every dated line before the range, and the lines inside it. A range without a start takes
    // no line, one without an end none inside.
    QDate const from = query.fromDate, to = query.toDate;
    // The earlier rollup ends on the day before fromDate, so lines dated on the first day of the
    // range count as movement, not as opening balance.
    PrefixRollup const before(from.isValid() ? JournalTotals::load(db, {QDate(), from.addDays(-1)}) : JournalTotals());
    PrefixRollup const inside(from.isValid() && to.isValid() ? JournalTotals::load(db, {from, to}) : JournalTotals());

    auto q = [&db](QStringView name) { return db.quote(name); };
    QSqlQuery chart = db.exec(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9 FROM %10")
                                  .arg(q(u"Acc_No"), q(u"Acc_AName"), q(u"Acc_Kind"), q(u"Acc_D_C"), q(u"Acc_FBal"),
                                       q(u"Acc_Up_No"), q(u"Acc_Print"), q(u"CostNo"), q(u"Acc_Bs"))
                                  .arg(q(u"AccData")),
                              {}, db::Op::Read);
    // Whether a parent lets its branches print, for every account of the chart.
    QHash<QString, bool> printsBranches;
    while (db::nextRow(chart)) {
        QString no = chart.value(0).toString();
        // Recorded for every chart account before filtering, so a Branch whose parent lies outside
        // the number range or class can still find its parent's flag.
        printsBranches[no] = chart.value(6).toString() == u"True";
        // Account numbers are compared as text: "100000" sorts below "99999", so with the default
        // bounds it is included.
        if (no < query.fromAcc || no > query.toAcc)
            continue;
        if (!query.accountClass.isEmpty() && chart.value(8).toString() != query.accountClass)
            continue;
        QVariant cost = chart.value(7);
        // When a cost range is given, an account without a cost centre is always left out.
        if (query.costRange && (cost.isNull() || cost.toLongLong() < query.costRange->from || cost.toLongLong() > query.costRange->to))
            continue;
        TrialBalanceRow r;
        r.accNo = no;
        r.name = chart.value(1).toString();
        r.kind = chart.value(2).toString();
        r.nature = chart.value(3).toString();
        r.fbal = moneyOf(db, chart.value(4));
        r.upNo = chart.value(5).toString();
        r.costNo = cost;
        tb.rows.push_back(std::move(r));
    }
    // The chart query has no ORDER BY, so rows are sorted here, as text, to match the order
    // TrialBalance promises.
    std::sort(tb.rows.begin(), tb.rows.end(), [](auto const& a, auto const& b) { return a.accNo < b.accNo; });

    TrialBalanceTotals& t = tb.totals;
    for (TrialBalanceRow& r : tb.rows) {
        Sums earlier = before.sumsFor(r.accNo, r.kind);
        r.period = inside.sumsFor(r.accNo, r.kind);
        r.opening = accountBalance(r.nature, r.fbal, earlier.debit, earlier.credit);
        (r.isCredit() ? r.openCredit : r.openDebit) = r.opening;
        r.periodDebit = r.period.debit;
        r.periodCredit = r.period.credit;
        Ending end = endingBalance(r.periodDebit + r.openDebit, r.periodCredit + r.openCredit);
        r.endDebit = end.debit;
        r.endCredit = end.credit;
        if (r.kind == KindBranch) {
            auto parent = printsBranches.find(r.upNo);
            // A Branch whose parent is not in the chart keeps printed true; otherwise it prints
            // only if both the parent and the query allow it.
            if (parent != printsBranches.end())
                r.printed = *parent && query.printBranches;
        }
        // Hidden Branches still count, so the totals do not depend on printBranches.
        if (r.counts()) {
            t.openDebit += r.openDebit;
            t.openCredit += r.openCredit;
            t.periodDebit += r.periodDebit;
            t.periodCredit += r.periodCredit;
            t.endDebit += r.endDebit;
            t.endCredit += r.endCredit;
        }
    }
    return tb;
}

} // namespace orbalt::accounts::reports
