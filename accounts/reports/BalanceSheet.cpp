/*
 * Builds the balance-sheet figures in a fixed order: first the WorkP row for the month taken from
 * the query dates, then the BSGroup names, then the journal movement over the date range. After
 * that it walks the balance-sheet accounts of AccData in group and position order. Each account
 * inside the account and cost ranges ends at Acc_FBal plus its period movement; the
 * retained-earnings account outside year end shows the query's periodResult instead. Grand totals
 * and group subtotals grow as rows are appended, so group runs depend on the chart order.
 */
#include "BalanceSheet.h"

#include "db/Dataset.h"

#include <QHash>

namespace orbalt::accounts::reports {

using db::Database;
using db::Dataset;
using db::FieldType;

namespace {

// Missing group numbers later read as an empty name through QHash::value. If GroupNo repeats, the
// row read last wins.
QHash<qint64, QString> groupNames(Database& db)
{
    Dataset q(db, QStringLiteral("SELECT %1, %2 FROM %3").arg(db.quote(u"GroupNo"), db.quote(u"GroupName"), db.quote(u"BSGroup")));
    q.open();
    QHash<qint64, QString> names;
    for (bool ok = q.first(); ok && !q.eof(); ok = q.next())
        names.insert(q.asInt(u"GroupNo"), q.asString(u"GroupName"));
    return names;
}

// The WorkP row of the month, or the last row without a month.
void readRetainedEarnings(Database& db, BalanceSheet& bs)
{
    auto q = [&db](QStringView name) { return db.quote(name); };
    // Ordering by WPN makes last() land on the highest WPN.
    Dataset wp(db, QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 ORDER BY %1")
                       .arg(q(u"WPN"), q(u"AccN"), q(u"Profit"), q(u"Begin"), q(u"Ending"), q(u"WorkP")));
    // The field types are set before open() so the three amounts are read as Money.
    for (auto f : {u"Profit", u"Begin", u"Ending"})
        wp.setFieldType(QString::fromUtf16(f), FieldType::Money);
    wp.open();
    // With dates from 2024-01-01 to 2024-06-30 the month is 6, so the row located is the one with
    // WPN 6.
    bool found = bs.month ? wp.locate({QStringLiteral("WPN")}, {*bs.month}) : wp.last();
    // With no row, retainedAccount stays empty, so no account gets the period-result rule and
    // retainedEarnings stays zero.
    if (!found)
        return;
    bs.retainedAccount = wp.asString(u"AccN");
    // For example, Profit 500, Begin 200 and Ending 50 give 350.
    bs.retainedEarnings = wp.asMoney(u"Profit") - wp.asMoney(u"Begin") + wp.asMoney(u"Ending");
}

} // namespace

std::optional<int> retainedEarningsMonth(QDate from, QDate to)
{
    // For example, 2024-02-01 to 2024-11-30 gives 11. Spanning 2023-12 to 2024-01 gives nullopt,
    // and so does a null From date.
    if (from.isValid() && to.isValid() && from.year() == to.year())
        return to.month();
    return std::nullopt;
}

BalanceSheet computeBalanceSheet(Database& db, BalanceSheetQuery const& query)
{
    BalanceSheet bs;
    bs.query = query;
    bs.month = retainedEarningsMonth(query.fromDate, query.toDate);
    readRetainedEarnings(db, bs);
    QHash<qint64, QString> names = groupNames(db);
    JournalTotals journal = JournalTotals::load(db, {query.fromDate, query.toDate});

    auto q = [&db](QStringView name) { return db.quote(name); };
    // Only rows whose Acc_Bs equals the Bs parameter and whose group and position are both
    // non-zero are read. They come sorted by group, position and account number.
    Dataset chart(db, QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8 FROM %9 "
                                     "WHERE %10 = :Bs AND %6 <> 0 AND %7 <> 0 ORDER BY %6, %7, %1")
                          .arg(q(u"Acc_No"), q(u"Acc_AName"), q(u"Acc_Kind"), q(u"Acc_D_C"), q(u"Acc_FBal"), q(u"BSGroup"),
                               q(u"BSOrder"), q(u"CostNo"), q(u"AccData"))
                          .arg(q(u"Acc_Bs")));
    chart.setFieldType(QStringLiteral("Acc_FBal"), FieldType::Money);
    chart.setParam(QStringLiteral("Bs"), QStringLiteral("Balance Sheet"));
    chart.open();
    for (bool ok = chart.first(); ok && !chart.eof(); ok = chart.next()) {
        BalanceSheetRow r;
        r.accNo = chart.asString(u"Acc_No");
        // Account numbers are compared as text, so "100000" falls inside the default range "1" to
        // "99999".
        if (r.accNo < query.fromAcc || r.accNo > query.toAcc)
            continue;
        qint64 cost = chart.asInt(u"CostNo");
        // Once a cost range is set, accounts with a null CostNo are dropped. The cost read above
        // is only used when it is not null.
        if (query.costRange && (chart.isNull(u"CostNo") || cost < query.costRange->from || cost > query.costRange->to))
            continue;
        r.name = chart.asString(u"Acc_AName");
        r.kind = chart.asString(u"Acc_Kind");
        r.nature = chart.asString(u"Acc_D_C");
        r.group = chart.asInt(u"BSGroup");
        r.order = chart.asInt(u"BSOrder");
        r.groupName = names.value(r.group);
        r.fbal = chart.asMoney(u"Acc_FBal");
        r.period = journal.movement(r.accNo, r.kind);

        // The rule applies only outside year end and only to the account named by the WorkP row
        // that was found.
        r.profitAndLoss = !query.endOfYear && !bs.retainedAccount.isEmpty() && r.accNo == bs.retainedAccount;
        if (r.profitAndLoss) {
            (r.isCredit() ? r.endCredit : r.endDebit) = query.periodResult;
        } else {
            // The opening goes on the side of the account's nature. For example, a debit-nature
            // account with fbal 100, period debit 40 and credit 30 passes 140 and 30.
            Ending end = endingBalance(r.period.debit + r.openDebit(), r.period.credit + r.openCredit());
            r.endDebit = end.debit;
            r.endCredit = end.credit;
        }
        // The grand totals include the period result of the retained-earnings row.
        bs.totalDebit += r.endDebit;
        bs.totalCredit += r.endCredit;
        // Groups are told apart by name: neighbours with one name share a subtotal.
        if (bs.groups.empty() || bs.groups.back().name != r.groupName)
            bs.groups.push_back({r.groupName});
        BalanceSheetGroup& g = bs.groups.back();
        // This is rewritten on every row, so it ends as the index of the group's last row.
        g.lastRow = int(bs.rows.size());
        g.debit += r.endDebit;
        g.credit += r.endCredit;
        bs.rows.push_back(std::move(r));
    }
    return bs;
}

} // namespace orbalt::accounts::reports
