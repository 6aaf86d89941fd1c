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
    return v.isNull() ? Money() : db.dialect().fromDb(FieldType::Money, v).value<Money>();
}

QDate dateOf(Database& db, QVariant const& v)
{
    return v.isNull() ? QDate() : db.dialect().fromDb(FieldType::Date, v).toDate();
}

// Journal sums per account number, before the range and inside it, in one pass.
void readJournal(Database& db, QDate from, QDate to, PrefixRollup& before, PrefixRollup& inside)
{
    auto q = [&db](QStringView name) { return db.quote(name); };
    QString date = q(u"Gltr_Date"), d = q(u"GlTr_D"), c = q(u"GlTr_C");
    QString early = QStringLiteral("%1 < ?").arg(date);
    QString late = QStringLiteral("%1 >= ?").arg(date);
    auto sumWhen = [&db](QString const& condition, QString const& amount) {
        return db.dialect().moneySum(QStringLiteral("CASE WHEN %1 THEN %2 END").arg(condition, amount));
    };
    QString sql = QStringLiteral(
                      "SELECT %1, %2, %3, %4, %5, "
                      "MIN(CASE WHEN %6 THEN %7 END), MAX(CASE WHEN %6 THEN %7 END) "
                      "FROM %8 WHERE %7 <= ? GROUP BY %1")
                      .arg(q(u"GlTr_AccNo"), sumWhen(early, d), sumWhen(early, c), sumWhen(late, d), sumWhen(late, c), late, date,
                           q(u"GlTrData"));
    // Every line before the range and every line in it: up to the later of its end and the
    // day before its start (one comparison a line, the cheapest filter).
    QDate last = std::max(to, from.addDays(-1));
    QVariant f = db.dialect().toDb(FieldType::Date, from), l = db.dialect().toDb(FieldType::Date, last);
    QSqlQuery rows = db.exec(sql, {f, f, f, f, f, f, l}, db::Op::Read);
    while (db::nextRow(rows)) {
        QString acc = rows.value(0).toString();
        Sums b, i;
        b.hasDebit = !rows.value(1).isNull();
        b.hasCredit = !rows.value(2).isNull();
        b.debit = moneyOf(db, rows.value(1));
        b.credit = moneyOf(db, rows.value(2));
        i.hasDebit = !rows.value(3).isNull();
        i.hasCredit = !rows.value(4).isNull();
        i.debit = moneyOf(db, rows.value(3));
        i.credit = moneyOf(db, rows.value(4));
        i.first = dateOf(db, rows.value(5));
        i.last = dateOf(db, rows.value(6));
        before.add(acc, b);
        inside.add(acc, i);
    }
}

} // namespace

TrialBalance computeTrialBalance(Database& db, TrialBalanceQuery const& query)
{
    TrialBalance tb;
    tb.query = query;

    PrefixRollup before, inside;
    readJournal(db, query.fromDate, query.toDate, before, inside);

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
        printsBranches[no] = chart.value(6).toString() == u"True";
        if (no < query.fromAcc || no > query.toAcc)
            continue;
        if (!query.accountClass.isEmpty() && chart.value(8).toString() != query.accountClass)
            continue;
        QVariant cost = chart.value(7);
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
            if (parent != printsBranches.end())
                r.printed = *parent && query.printBranches;
        }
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
