/*
 * Builds the SQL that keeps a monthly-sums table equal to its source grouped by key and month, and
 * runs it to install, refill and check that table. Every builder starts from namesOf, which quotes
 * each identifier once, and then only joins text. installMonthlySums and monthlySumsProblems are
 * the only functions here that execute anything. Column lists, SELECTs and VALUES lists must all
 * follow the order set by columnList.
 */
#include "MonthlySums.h"

#include <QSqlQuery>

namespace orbalt::db {

namespace {

struct Names {
    QString table, source, key, date, month, rows, first, last;
    QStringList amounts, counts;
};

Names namesOf(Dialect const& dl, TableDef const& t)
{
    MonthlySums const& s = *t.sums;
    Names n{dl.quote(t.name), dl.quote(s.source), dl.quote(s.keyField), dl.quote(s.dateField),
            dl.quote(MonthField), dl.quote(RowsField), dl.quote(FirstDateField), dl.quote(LastDateField), {}, {}};
    for (auto const& a : s.amountFields) {
        n.amounts << dl.quote(a);
        n.counts << dl.quote(countField(a));
    }
    return n;
}

QString columnList(Names const& n)
{
    // This order binds groupedSource and addedRowSql, which give their values by position: key,
    // month, each amount followed by its count, rows, first date, last date.
    QStringList cols{n.key, n.month};
    for (int i = 0; i < n.amounts.size(); ++i)
        cols << n.amounts[i] << n.counts[i];
    cols << n.rows << n.first << n.last;
    return cols.join(QStringLiteral(", "));
}

// The source grouped as the table holds it.
QString groupedSource(Dialect const& dl, Names const& n)
{
    QString month = dl.monthOf(n.date);
    QStringList cols{n.key, month};
    // COALESCE makes an all-NULL group sum 0, while COUNT(a) skips NULLs: amounts 5, NULL and 7
    // give sum 12, count 2, and COUNT(*) gives 3 rows.
    for (auto const& a : n.amounts)
        cols << QStringLiteral("COALESCE(%1, 0)").arg(dl.moneySum(a)) << QStringLiteral("COUNT(%1)").arg(a);
    cols << QStringLiteral("COUNT(*)") << QStringLiteral("MIN(%1)").arg(n.date) << QStringLiteral("MAX(%1)").arg(n.date);
    return QStringLiteral("SELECT %1 FROM %2 GROUP BY %3, %4").arg(cols.join(QStringLiteral(", ")), n.source, n.key, month);
}

// `<row>.<key>` matched against the source through its index on the key.
QString sourceRowsOfKey(Dialect const& dl, TableDef const& t, Names const& n, QString const& row)
{
    QString value = row + u'.' + n.key;
    QString exact = QStringLiteral("%1 = %2").arg(n.key, value);
    if (!t.sums->keyCaseInsensitive)
        return exact;
    // Keys that are exactly equal are also equal once folded, so this matches the same rows as
    // `exact` alone; the folded comparison only adds the folded form of the key to match on.
    return QStringLiteral("%1 = %2 AND %3").arg(dl.caseInsensitive(n.key), dl.caseInsensitive(value), exact);
}

// Rows for keys and months the table holds already are added to theirs.
QString addedToExisting(Names const& n)
{
    // ON CONFLICT here needs a unique key on (key, month). An incoming NULL date fails both
    // comparisons and keeps the stored bound, while a stored NULL takes the incoming date: a
    // stored first date of 2024-03-10 stays when NULL comes in.
    QStringList set;
    for (int i = 0; i < n.amounts.size(); ++i)
        set << QStringLiteral("%1 = %2.%1 + excluded.%1").arg(n.amounts[i], n.table)
            << QStringLiteral("%1 = %2.%1 + excluded.%1").arg(n.counts[i], n.table);
    set << QStringLiteral("%1 = %2.%1 + excluded.%1").arg(n.rows, n.table)
        << QStringLiteral("%1 = CASE WHEN %2.%1 IS NULL OR excluded.%1 < %2.%1 THEN excluded.%1 ELSE %2.%1 END").arg(n.first, n.table)
        << QStringLiteral("%1 = CASE WHEN %2.%1 IS NULL OR excluded.%1 > %2.%1 THEN excluded.%1 ELSE %2.%1 END").arg(n.last, n.table);
    return QStringLiteral("ON CONFLICT (%1, %2) DO UPDATE SET %3").arg(n.key, n.month, set.join(QStringLiteral(", ")));
}

} // namespace

QStringList removedRowSql(Dialect const& dl, TableDef const& t, QString const& row)
{
    Names n = namesOf(dl, t);
    QString date = row + u'.' + n.date;
    QString where = QStringLiteral("%1 = %2.%1 AND %3 = %4").arg(n.key, row, n.month, dl.monthOf(date));
    QStringList set;
    for (int i = 0; i < n.amounts.size(); ++i) {
        QString a = row + u'.' + n.amounts[i];
        set << QStringLiteral("%1 = %1 - COALESCE(%2, 0)").arg(n.amounts[i], a)
            << QStringLiteral("%1 = %1 - CASE WHEN %2 IS NULL THEN 0 ELSE 1 END").arg(n.counts[i], a);
    }
    set << QStringLiteral("%1 = %1 - 1").arg(n.rows);
    // The first and the last date are looked up again only when the row held one of them.
    QString bounds = QStringLiteral("SELECT %5(%1) FROM %2 WHERE %3 AND %4 = %6")
                         .arg(n.date, n.source, sourceRowsOfKey(dl, t, n, row), dl.monthOf(n.date));
    // The order matters: subtract, delete the group once no row is left, then refresh the bounds
    // only if the group remains and its first or last date was the removed one. `bounds` is filled
    // in two passes: %1 to %4 above, then the function and the removed row's month at %5 and %6.
    // The trigger runs after the change, so MIN and MAX no longer see the removed row.
    return {
        QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(n.table, set.join(QStringLiteral(", ")), where),
        QStringLiteral("DELETE FROM %1 WHERE %2 AND %3 <= 0").arg(n.table, where, n.rows),
        QStringLiteral("UPDATE %1 SET %2 = (%3), %4 = (%5) WHERE %6 AND (%2 = %7 OR %4 = %7)")
            .arg(n.table, n.first, bounds.arg(QStringLiteral("MIN"), dl.monthOf(date)), n.last,
                 bounds.arg(QStringLiteral("MAX"), dl.monthOf(date)), where, date),
    };
}

QStringList addedRowSql(Dialect const& dl, TableDef const& t, QString const& row)
{
    Names n = namesOf(dl, t);
    QString date = row + u'.' + n.date;
    // These follow columnList order: a NULL amount adds 0 and no count, the row counts as 1, and
    // its date is both the first and the last date.
    QStringList values{row + u'.' + n.key, dl.monthOf(date)};
    for (auto const& amount : n.amounts) {
        QString a = row + u'.' + amount;
        values << QStringLiteral("COALESCE(%1, 0)").arg(a) << QStringLiteral("CASE WHEN %1 IS NULL THEN 0 ELSE 1 END").arg(a);
    }
    values << QStringLiteral("1") << date << date;
    return {QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) %4").arg(n.table, columnList(n), values.join(QStringLiteral(", ")), addedToExisting(n))};
}

QStringList removedRowsSql(Dialect const& dl, TableDef const& t, QString const& rows)
{
    Names n = namesOf(dl, t);
    Names gone = n;
    gone.source = rows;
    QStringList set;
    for (int i = 0; i < n.amounts.size(); ++i)
        set << QStringLiteral("%1 = %2.%1 - g.%1").arg(n.amounts[i], n.table) << QStringLiteral("%1 = %2.%1 - g.%1").arg(n.counts[i], n.table);
    set << QStringLiteral("%1 = %2.%1 - g.%1").arg(n.rows, n.table);
    QString const group = QStringLiteral("%1.%2 = g.%2 AND %1.%3 = g.%3").arg(n.table, n.key, n.month);
    // Only sums rows whose first or last date equals that of a removed row with the same key and
    // month are refreshed; a first date of 2024-03-01 is left alone when the removed row is dated
    // 2024-03-15.
    QString const touched = QStringLiteral("EXISTS (SELECT 1 FROM %1 o WHERE o.%2 = %3.%2 AND %4 = %3.%5 AND o.%6 IN (%3.%7, %3.%8))")
                                .arg(rows, n.key, n.table, dl.monthOf(QStringLiteral("o.") + n.date), n.month, n.date, n.first, n.last);
    // One pass fills %1 to %7 and puts a literal %1 where the function goes, for the later
    // arg("MIN") or arg("MAX"). Key and month refer to the outer sums row, which makes this a
    // correlated subquery.
    QString bounds = QStringLiteral("SELECT %4(%1) FROM %2 WHERE %3 AND %5 = %6.%7")
                         .arg(n.date, n.source, sourceRowsOfKey(dl, t, n, n.table), QStringLiteral("%1"), dl.monthOf(n.date), n.table, n.month);
    return {
        QStringLiteral("UPDATE %1 SET %2 FROM (%3) g(%4) WHERE %5")
            .arg(n.table, set.join(QStringLiteral(", ")), groupedSource(dl, gone), columnList(n), group),
        QStringLiteral("DELETE FROM %1 WHERE %2 <= 0").arg(n.table, n.rows),
        // The first and the last date are looked up again only where a removed row held one.
        QStringLiteral("UPDATE %1 SET %2 = (%3), %4 = (%5) WHERE %6")
            .arg(n.table, n.first, bounds.arg(QStringLiteral("MIN")), n.last, bounds.arg(QStringLiteral("MAX")), touched),
    };
}

QStringList addedRowsSql(Dialect const& dl, TableDef const& t, QString const& rows)
{
    Names n = namesOf(dl, t);
    // Grouping first yields one row per key and month, because PostgreSQL's ON CONFLICT DO UPDATE
    // refuses to update the same row twice in one statement.
    Names added = n;
    added.source = rows;
    return {QStringLiteral("INSERT INTO %1 (%2) %3 %4").arg(n.table, columnList(n), groupedSource(dl, added), addedToExisting(n))};
}

void installMonthlySums(Database& db, TableDef const& t)
{
    Dialect const& dl = db.dialect();
    Names n = namesOf(dl, t);
    // The triggers are replaced, and the table is emptied and refilled, in one transaction, so the
    // refill and the triggers commit together. The Op passed with each write is what the dialect's
    // mapError reads when it turns a failure into an error.
    Transaction tx(db);
    for (auto const& sql : dl.dropSumsTriggerSql(t))
        db.exec(sql);
    for (auto const& sql : dl.sumsTriggerSql(t, removedRowSql(dl, t, QStringLiteral("OLD")), addedRowSql(dl, t, QStringLiteral("NEW"))))
        db.exec(sql);
    db.exec(QStringLiteral("DELETE FROM %1").arg(n.table), {}, Op::Delete);
    db.exec(QStringLiteral("INSERT INTO %1 (%2) %3").arg(n.table, columnList(n), groupedSource(dl, n)), {}, Op::Insert);
    tx.commit();
}

QStringList monthlySumsProblems(Database& db, TableDef const& t)
{
    Dialect const& dl = db.dialect();
    QStringList problems;
    if (!dl.tableExists(db, t.name))
        return {QStringLiteral("%1 is missing").arg(t.name)};
    if (!dl.sumsTriggersPresent(db, t))
        problems << QStringLiteral("%1 is not kept up to date with %2: its triggers are missing").arg(t.name, t.sums->source);
    Names n = namesOf(dl, t);
    // Compares both ways with EXCEPT, which merges duplicates: `wrong` counts stored rows the
    // source does not produce, and `missing` counts source groups the table lacks. A row holding
    // 500 where the source sums to 600 counts once in each.
    QString mine = QStringLiteral("SELECT %1 FROM %2").arg(columnList(n), n.table), theirs = groupedSource(dl, n);
    auto count = [&](QString const& a, QString const& b) {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM (%1 EXCEPT %2) d").arg(a, b)).toLongLong();
    };
    qint64 wrong = count(mine, theirs), missing = count(theirs, mine);
    if (wrong || missing)
        problems << QStringLiteral("%1 differs from the sums of %2: %3 rows wrong or extra, %4 rows missing")
                        .arg(t.name, t.sums->source).arg(wrong).arg(missing);
    return problems;
}

} // namespace orbalt::db
