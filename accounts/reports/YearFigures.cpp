/*
 * Builds a twelve-month summary from the journal (GlTrData), the chart (AccData) and the voucher
 * accounts (RecData). computeYearFigures reads the chart into a hash and takes the chart accounts
 * named on vouchers as the cash set. It then walks the per-account monthly sums that
 * monthlyMovements gets in one grouped query. Revenue and expenses come only from accounts classed
 * "Profit and Loss" or "TAccount". The cash line starts from the cash accounts' chart openings
 * plus their lines before the first month, and adds each month's movement in turn.
 */
#include "YearFigures.h"

#include "Balance.h"
#include "db/Dialect.h"

#include <QHash>
#include <QSet>

namespace orbalt::accounts::reports {

namespace {

// A null column, such as a sum whose CASE matched no line, becomes an empty Money without going
// through the dialect.
Money moneyOf(db::Database& db, QVariant const& v)
{
    return v.isNull() ? Money() : db.dialect().fromDb(db::FieldType::Money, v).value<Money>();
}

} // namespace

std::vector<AccountMonths> monthlyMovements(db::Database& db, QDate firstMonth)
{
    auto q = [&db](QStringView name) { return db.quote(name); };
    QString const date = q(u"Gltr_Date"), d = q(u"GlTr_D"), c = q(u"GlTr_C");
    // Month edges as parameters: the comparison is the same on both engines, whatever the
    // date type. Bucket 0 is before the first month.
    QStringList sums;
    // Parameters must line up with the ? marks in text order: one edge per amount column for
    // bucket 0, two per amount column for each later bucket, then one for the WHERE, so 2 + 12 × 4
    // + 1 = 51 in all.
    QVariantList params;
    auto edge = [&db](QDate day) { return db.dialect().toDb(db::FieldType::Date, day); };
    for (int m = 0; m <= YearMonths; ++m) {
        // Both %1 in the range take the same quoted date column. With firstMonth 1 Feb 2004,
        // bucket 0 is before 1 Feb and bucket 1 runs from 1 Feb up to, but not including, 1 Mar.
        QString when = m == 0 ? QStringLiteral("%1 < ?").arg(date) : QStringLiteral("%1 >= ? AND %1 < ?").arg(date);
        for (QString const& amount : {d, c}) {
            // With no ELSE, lines outside the bucket give null, which the sum skips; a bucket with
            // no lines sums to null.
            sums << db.dialect().moneySum(QStringLiteral("CASE WHEN %1 THEN %2 END").arg(when, amount));
            if (m > 0)
                params << edge(firstMonth.addMonths(m - 1));
            // For bucket 0 this is firstMonth itself, the upper bound of "before"; for bucket m it
            // is the start of the month after the m-th.
            params << edge(firstMonth.addMonths(m == 0 ? 0 : m));
        }
    }
    // Lines on or after the end of the twelfth month never reach the groups, so an account with
    // only later lines gets no row. Lines with a null date match no comparison.
    params << edge(firstMonth.addMonths(YearMonths));
    // Result columns: 0 the account, 1 and 2 the debit and credit before, then one debit/credit
    // pair per month.
    QSqlQuery rows = db.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 < ? GROUP BY %1")
                                 .arg(q(u"GlTr_AccNo"), sums.join(QStringLiteral(", ")), q(u"GlTrData"), date),
                             params, db::Op::Read);
    std::vector<AccountMonths> out;
    while (db::nextRow(rows)) {
        AccountMonths a;
        a.accNo = rows.value(0).toString();
        a.debitBefore = moneyOf(db, rows.value(1));
        a.creditBefore = moneyOf(db, rows.value(2));
        // SQL bucket m + 1 sits at columns 3 + 2m and 4 + 2m; for example the third month (m = 2)
        // reads columns 7 and 8.
        for (int m = 0; m < YearMonths; ++m) {
            a.debit[m] = moneyOf(db, rows.value(3 + 2 * m));
            a.credit[m] = moneyOf(db, rows.value(4 + 2 * m));
        }
        out.push_back(std::move(a));
    }
    return out;
}

YearFigures computeYearFigures(db::Database& db, QDate firstMonth)
{
    // Any day of the month is moved to its first, so every edge falls on a month start.
    firstMonth = QDate(firstMonth.year(), firstMonth.month(), 1);
    auto q = [&db](QStringView name) { return db.quote(name); };

    struct Account {
        QString nature, reportClass;
        Money opening;
    };
    // A repeated Acc_No replaces the earlier entry, because QHash::insert keeps one value per key.
    QHash<QString, Account> chart;
    QSqlQuery accounts = db.exec(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5")
                                     .arg(q(u"Acc_No"), q(u"Acc_D_C"), q(u"Acc_Bs"), q(u"Acc_FBal"), q(u"AccData")),
                                 {}, db::Op::Read);
    while (db::nextRow(accounts))
        chart.insert(accounts.value(0).toString(),
                     {accounts.value(1).toString(), accounts.value(2).toString(), moneyOf(db, accounts.value(3))});

    QSet<QString> cash;
    // Only voucher accounts that exist in the chart count as cash; DISTINCT and the set keep each
    // account once.
    QSqlQuery vouchers = db.exec(QStringLiteral("SELECT DISTINCT %1 FROM %2").arg(q(u"Rec_AccN"), q(u"RecData")), {}, db::Op::Read);
    while (db::nextRow(vouchers))
        if (chart.contains(vouchers.value(0).toString()))
            cash.insert(vouchers.value(0).toString());

    YearFigures y;
    y.cashAccounts = int(cash.size());
    for (QString const& no : cash)
        y.openingCash += chart[no].opening;   // lines before the first month are added below
    std::array<Money, YearMonths> cashMoves{};
    y.months.resize(YearMonths);
    for (int m = 0; m < YearMonths; ++m)
        y.months[m].month = firstMonth.addMonths(m);

    // Journal accounts missing from the chart are skipped for both the cash line and the monthly
    // figures.
    for (AccountMonths const& a : monthlyMovements(db, firstMonth)) {
        auto it = chart.constFind(a.accNo);
        if (it == chart.constEnd())
            continue;
        bool const credit = isCreditNature(it->nature);
        if (cash.contains(a.accNo)) {
            // An empty opening is passed, so only the pre-period lines are added here; the chart
            // opening was added above.
            y.openingCash += accountBalance(it->nature, Money(), a.debitBefore, a.creditBefore);
            for (int m = 0; m < YearMonths; ++m)
                cashMoves[m] += accountBalance(it->nature, Money(), a.debit[m], a.credit[m]);
        }
        // A cash account in one of these classes has already had its cash step run above.
        if (it->reportClass != u"Profit and Loss" && it->reportClass != u"TAccount")
            continue;
        for (int m = 0; m < YearMonths; ++m) {
            // The nature picks the side: a credit-natured account adds C − D to revenue, and any
            // other adds D − C to expenses. A debit-heavy credit account therefore lowers revenue.
            if (credit)
                y.months[m].revenue += a.credit[m] - a.debit[m];
            else
                y.months[m].expenses += a.debit[m] - a.credit[m];
        }
    }
    // Running balance: an opening of 19200 with moves of −3000 and −3150 gives 16200 at the first
    // month's end and 13050 at the second's.
    Money balance = y.openingCash;
    for (int m = 0; m < YearMonths; ++m)
        y.months[m].cash = balance += cashMoves[m];
    return y;
}

} // namespace orbalt::accounts::reports
