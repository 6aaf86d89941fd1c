#include "Balance.h"

#include "db/Dataset.h"

#include <QSqlQuery>
#include <limits>
#include <optional>

#include <algorithm>

namespace orbalt::accounts {

using db::Database;
using db::Dataset;
using db::FieldType;

bool isCreditNature(QStringView accDC)
{
    return accDC == NatureCredit;
}

Money accountBalance(QStringView accDC, Money opening, Money debit, Money credit)
{
    return isCreditNature(accDC) ? opening + credit - debit : opening + debit - credit;
}

Movement& Movement::operator+=(Movement const& o)
{
    debit += o.debit;
    credit += o.credit;
    hasDebit = hasDebit || o.hasDebit;
    hasCredit = hasCredit || o.hasCredit;
    if (o.first.isValid() && (!first.isValid() || o.first < first))
        first = o.first;
    if (o.last.isValid() && (!last.isValid() || o.last > last))
        last = o.last;
    return *this;
}

namespace {

// A character that every engine folds the same way (ASCII, or without case), and whose
// successor is an ordinary character.
bool foldsAlike(QChar c)
{
    if (c.unicode() < 0x80)
        return true;
    if (c.isSurrogate() || c.unicode() >= 0xD7FF)
        return false;
    return c.toLower() == c && c.toUpper() == c;
}

QChar asciiLower(QChar c)
{
    return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 0x20) : c;
}

// The sums sd, sc and dates fd, gd of the current row of a journal query.
Movement movementOf(Dataset const& q)
{
    Movement m;
    m.hasDebit = !q.isNull(u"sd");
    m.hasCredit = !q.isNull(u"sc");
    m.debit = q.asMoney(u"sd");
    m.credit = q.asMoney(u"sc");
    m.first = q.asDate(u"fd");
    m.last = q.asDate(u"gd");
    return m;
}

// " AND Gltr_Date >= :FromDate …" for the bounds the filter has; bindDates gives their values.
QString dateCondition(Database& db, JournalFilter const& f)
{
    QString sql;
    if (f.from.isValid())
        sql += QStringLiteral(" AND %1 >= :FromDate").arg(db.quote(u"Gltr_Date"));
    if (f.to.isValid())
        sql += QStringLiteral(" AND %1 <= :ToDate").arg(db.quote(u"Gltr_Date"));
    return sql;
}

void bindDates(Dataset& q, JournalFilter const& f)
{
    q.setParam(QStringLiteral("FromDate"), f.from);
    q.setParam(QStringLiteral("ToDate"), f.to);
}

void declareSums(Dataset& q)
{
    q.setFieldType(QStringLiteral("sd"), FieldType::Money);
    q.setFieldType(QStringLiteral("sc"), FieldType::Money);
    q.setFieldType(QStringLiteral("fd"), FieldType::Date);
    q.setFieldType(QStringLiteral("gd"), FieldType::Date);
}

} // namespace

PrefixRange prefixRange(QString const& prefix)
{
    PrefixRange r;
    r.length = int(prefix.toUcs4().size());
    qsizetype safe = 0;
    while (safe < prefix.size() && foldsAlike(prefix[safe]))
        ++safe;
    if (safe == 0) {
        // Nothing to narrow on: every number lies between "" and the last code point. (An
        // empty, not a null, text: a null one is bound as NULL.)
        r.lower = QStringLiteral("");
        r.upper = QString::fromUcs4(U"\U0010FFFF", 1);
        return r;
    }
    for (qsizetype i = 0; i < safe; ++i)
        r.lower += asciiLower(prefix[i]);
    r.upper = r.lower;
    r.upper.back() = QChar(r.upper.back().unicode() + 1);
    return r;
}

QString prefixCondition(Database& db, QString const& column, QString const& param)
{
    auto const& dl = db.dialect();
    QString ci = dl.caseInsensitive(column);
    return QStringLiteral("(%1 >= %2 AND %1 < %3 AND SUBSTR(%4, 1, :%5Len) = :%5)")
        .arg(ci, dl.caseInsensitive(u':' + param + QStringLiteral("Lo")),
             dl.caseInsensitive(u':' + param + QStringLiteral("Hi")), column, param);
}

void bindPrefix(Dataset& query, QString const& param, QString const& prefix)
{
    PrefixRange r = prefixRange(prefix);
    query.setParam(param, prefix);
    query.setParam(param + QStringLiteral("Lo"), r.lower);
    query.setParam(param + QStringLiteral("Hi"), r.upper);
    query.setParam(param + QStringLiteral("Len"), r.length);
}

Movement accountMovement(Database& db, QString const& accNo, QStringView kind, JournalFilter const& filter)
{
    bool const master = kind == KindMaster;
    if ((!master && kind != KindBranch) || accNo.isEmpty())
        return {};
    auto const& dl = db.dialect();
    QString acc = db.quote(u"GlTr_AccNo");
    // A Branch: equal without regard to case first, so that the GAN index finds the lines.
    QString where = master ? prefixCondition(db, acc, QStringLiteral("Acc_No"))
                           : QStringLiteral("%1 = %2 AND %3 = :Acc_No").arg(dl.caseInsensitive(acc), dl.caseInsensitive(QStringLiteral(":Acc_No")), acc);
    where += dateCondition(db, filter);
    Dataset q(db, QStringLiteral("SELECT %1 AS sd, %2 AS sc, MIN(%3) AS fd, MAX(%3) AS gd FROM %4 WHERE %5")
                      .arg(dl.moneySum(db.quote(u"GlTr_D")), dl.moneySum(db.quote(u"GlTr_C")), db.quote(u"Gltr_Date"), db.quote(u"GlTrData"), where));
    declareSums(q);
    bindPrefix(q, QStringLiteral("Acc_No"), accNo);
    bindDates(q, filter);
    q.open();
    return q.isEmpty() ? Movement{} : movementOf(q);
}

QString accountMovementSql(Database& db)
{
    auto q = [&db](QStringView n) { return db.quote(n); };
    auto sum = [&db](QString const& term) { return db.dialect().moneySum(term); };
    QString acc = QStringLiteral("g.") + q(u"GlTr_AccNo");
    // One pass over the lines under the number: the prefix sums serve a Master, the sums of
    // the exact number a Branch.
    QString exact = QStringLiteral("CASE WHEN %1 = :Acc_No THEN %2 END").arg(acc);
    return QStringLiteral(
               "SELECT a.%1, a.%2, a.%3, a.%4, a.%5, a.%6, "
               "CASE a.%3 WHEN 'Master' THEN m.msd WHEN 'Branch' THEN m.bsd END AS sd, "
               "CASE a.%3 WHEN 'Master' THEN m.msc WHEN 'Branch' THEN m.bsc END AS sc, "
               "CASE a.%3 WHEN 'Master' THEN m.mgd WHEN 'Branch' THEN m.bgd END AS gd "
               "FROM %7 a CROSS JOIN ("
               "SELECT %8 AS msd, %9 AS msc, MAX(g.%10) AS mgd, "
               "%11 AS bsd, %12 AS bsc, MAX(%13) AS bgd "
               "FROM %14 g WHERE %15) m "
               "WHERE a.%1 = :Acc_No")
        .arg(q(u"Acc_No"), q(u"Acc_AName"), q(u"Acc_Kind"), q(u"Acc_D_C"), q(u"Acc_FBal"), q(u"Acc_Up_No"),
             q(u"AccData"), sum(QStringLiteral("g.") + q(u"GlTr_D")), sum(QStringLiteral("g.") + q(u"GlTr_C")))
        .arg(q(u"Gltr_Date"), sum(exact.arg(QStringLiteral("g.") + q(u"GlTr_D"))), sum(exact.arg(QStringLiteral("g.") + q(u"GlTr_C"))),
             exact.arg(QStringLiteral("g.") + q(u"Gltr_Date")), q(u"GlTrData"), prefixCondition(db, acc, QStringLiteral("Acc_No")));
}

void declareAccountMovementFields(Dataset& query)
{
    declareSums(query);
    query.setFieldType(QStringLiteral("Acc_FBal"), FieldType::Money);
}

void bindAccountMovement(Dataset& query, QString const& accNo)
{
    bindPrefix(query, QStringLiteral("Acc_No"), accNo);
    // A row without a number (a new account) has no lines: an empty range reads none.
    if (accNo.isEmpty())
        query.setParam(QStringLiteral("Acc_NoHi"), QStringLiteral(""));
}

// ---- whole journal ---------------------------------------------------------------------

namespace {

// A row of account number, debit and credit sums, the counts of lines with a debit and with a
// credit, the first and the last date.
void addMovementRow(db::Dialect const& dl, QSqlQuery const& q, JournalTotals& totals)
{
    Movement m;
    m.debit = dl.fromDb(FieldType::Money, q.value(1)).value<Money>();
    m.credit = dl.fromDb(FieldType::Money, q.value(2)).value<Money>();
    m.hasDebit = q.value(3).toLongLong() > 0;
    m.hasCredit = q.value(4).toLongLong() > 0;
    m.first = dl.fromDb(FieldType::Date, q.value(5)).toDate();
    m.last = dl.fromDb(FieldType::Date, q.value(6)).toDate();
    totals.add(q.value(0).toString(), m);
}

// Lines dated inside any of `ranges` (bounds inclusive, a null bound open), read from the
// journal itself; with no range, every line.
void addJournalLines(Database& db, QList<JournalFilter> const& ranges, JournalTotals& totals)
{
    auto const& dl = db.dialect();
    QString const date = db.quote(u"Gltr_Date");
    QStringList conditions;
    QVariantList params;
    for (auto const& r : ranges) {
        QStringList c;
        for (auto const& [bound, op] : {std::pair{r.from, "%1 >= ?"}, std::pair{r.to, "%1 <= ?"}})
            if (bound.isValid()) {
                c << QString::fromLatin1(op).arg(date);
                params << dl.toDb(FieldType::Date, bound);
            }
        conditions << u'(' + c.join(QStringLiteral(" AND ")) + u')';
    }
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1, %2, %3, COUNT(%4), COUNT(%5), MIN(%6), MAX(%6) FROM %7%8 GROUP BY %1")
                              .arg(db.quote(u"GlTr_AccNo"), dl.moneySum(db.quote(u"GlTr_D")), dl.moneySum(db.quote(u"GlTr_C")),
                                   db.quote(u"GlTr_D"), db.quote(u"GlTr_C"), date, db.quote(u"GlTrData"),
                                   ranges.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" OR "))),
                          params, db::Op::Read);
    while (db::nextRow(q))
        addMovementRow(dl, q, totals);
}

int monthNo(QDate d)
{
    return d.year() * 100 + d.month();
}

// The sums of the whole months from..to (0 for either: open; both: every line, undated ones
// too) from the table the engine keeps beside the journal.
void addMonths(Database& db, std::optional<int> from, std::optional<int> to, JournalTotals& totals)
{
    auto const& dl = db.dialect();
    auto q = [&db](QStringView name) { return db.quote(name); };
    QString where;
    QVariantList params;
    if (from || to) {
        where = QStringLiteral(" WHERE %1 >= ? AND %1 <= ?").arg(q(u"Mon"));
        params << from.value_or(1) << to.value_or(std::numeric_limits<int>::max());
    }
    QSqlQuery rows = db.exec(QStringLiteral("SELECT %1, %2, %3, SUM(%4), SUM(%5), MIN(%6), MAX(%7) FROM %8%9 GROUP BY %1")
                                 .arg(q(u"GlTr_AccNo"), dl.moneySum(q(u"GlTr_D")), dl.moneySum(q(u"GlTr_C")), q(u"GlTr_D_N"),
                                      q(u"GlTr_C_N"), q(u"First_Date"), q(u"Last_Date"), q(u"GlTrMonth"), where),
                             params, db::Op::Read);
    while (db::nextRow(rows))
        addMovementRow(dl, rows, totals);
}

bool anyLinesIn(Database& db, int month)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(db.quote(u"GlTrMonth"), db.quote(u"Mon")), {month})
               .toLongLong() > 0;
}

} // namespace

JournalTotals JournalTotals::load(Database& db, JournalFilter const& filter)
{
    JournalTotals t;
    QDate const from = filter.from, to = filter.to;
    if (from.isValid() && to.isValid() && from > to)
        return t;
    if (!db.dialect().tableExists(db, QStringLiteral("GlTrMonth"))) {   // a year not brought up to date
        addJournalLines(db, from.isValid() || to.isValid() ? QList<JournalFilter>{filter} : QList<JournalFilter>{}, t);
        return t;
    }
    // Whole months from the monthly sums; the journal only for the days of a month cut by a bound.
    QDate const wholeFrom = !from.isValid() || from.day() == 1 ? from : QDate(from.year(), from.month(), 1).addMonths(1);
    QDate const wholeTo = !to.isValid() || to.day() == to.daysInMonth() ? to : QDate(to.year(), to.month(), 1).addDays(-1);
    if (wholeFrom.isValid() && wholeTo.isValid() && wholeFrom > wholeTo) {
        addJournalLines(db, {filter}, t);
        return t;
    }
    std::optional<int> firstMonth, lastMonth;
    if (wholeFrom.isValid())
        firstMonth = monthNo(wholeFrom);
    if (wholeTo.isValid())
        lastMonth = monthNo(wholeTo);
    addMonths(db, firstMonth, lastMonth, t);
    QList<JournalFilter> edges;
    if (from != wholeFrom && anyLinesIn(db, monthNo(from)))
        edges.append({from, wholeFrom.addDays(-1)});
    if (to != wholeTo && anyLinesIn(db, monthNo(to)))
        edges.append({wholeTo.addDays(1), to});
    if (!edges.isEmpty())
        addJournalLines(db, edges, t);
    return t;
}

void JournalTotals::add(QString const& accNo, Movement const& m)
{
    m_rows.emplace_back(accNo, m);
    m_sorted = false;
}

void JournalTotals::sort() const
{
    if (m_sorted)
        return;
    std::stable_sort(m_rows.begin(), m_rows.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    // Movements added twice for one number are one account's.
    std::vector<std::pair<QString, Movement>> merged;
    for (auto& r : m_rows)
        if (!merged.empty() && merged.back().first == r.first)
            merged.back().second += r.second;
        else
            merged.push_back(std::move(r));
    m_rows = std::move(merged);
    m_sorted = true;
}

Movement JournalTotals::movement(QString const& accNo, QStringView kind) const
{
    bool const master = kind == KindMaster;
    if ((!master && kind != KindBranch) || accNo.isEmpty())
        return {};
    sort();
    auto it = std::lower_bound(m_rows.begin(), m_rows.end(), accNo, [](auto const& row, QString const& key) { return row.first < key; });
    Movement m;
    if (!master) {
        if (it != m_rows.end() && it->first == accNo)
            m = it->second;
        return m;
    }
    // Numbers that begin with accNo follow it directly in this order.
    for (; it != m_rows.end() && it->first.startsWith(accNo); ++it)
        m += it->second;
    return m;
}

} // namespace orbalt::accounts
