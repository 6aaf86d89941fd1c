#include "Balance.h"

#include "db/Dataset.h"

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

JournalTotals JournalTotals::load(Database& db, JournalFilter const& filter)
{
    auto const& dl = db.dialect();
    Dataset q(db, QStringLiteral("SELECT %1 AS acc, %2 AS sd, %3 AS sc, MIN(%4) AS fd, MAX(%4) AS gd "
                                 "FROM %5 WHERE 1 = 1%6 GROUP BY %1")
                      .arg(db.quote(u"GlTr_AccNo"), dl.moneySum(db.quote(u"GlTr_D")), dl.moneySum(db.quote(u"GlTr_C")), db.quote(u"Gltr_Date"),
                           db.quote(u"GlTrData"), dateCondition(db, filter)));
    declareSums(q);
    bindDates(q, filter);
    q.open();
    JournalTotals t;
    for (bool ok = q.first(); ok && !q.eof(); ok = q.next())
        t.add(q.asString(u"acc"), movementOf(q));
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
