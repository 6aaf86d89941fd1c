/*
 * Streams general-ledger lines from GlTrData, joined to AccData and GlData and ordered by account
 * and date. The constructor first sums each account's lines dated before fromDate into m_openings,
 * then opens the stream. Each next() reads one line; when the account number changes it resets
 * m_account and m_totals and starts the running balance at the account's opening. Callers read
 * m_line, m_account and m_totals after next() returns true, and m_startsAccount flags each
 * account's first line. Accounts with earlier lines but none in the range yield nothing.
 */
#include "GeneralLedger.h"

namespace orbalt::accounts::reports {

using db::FieldType;

namespace {

// These are indexes into the SELECT list and must keep its order.
enum Column { AccNo, AccName, Nature, FBal, GlNo, GlCount, Date, Debit, Credit, Remark, KindNo, Kind, Posted };

} // namespace

GeneralLedger::GeneralLedger(db::Database& db, LedgerQuery query) : m_db(db), m_query(std::move(query))
{
    // The openings must be read before the first next() looks them up.
    readOpenings();

    auto q = [&db](QStringView name) { return db.quote(name); };
    auto const& dl = db.dialect();
    // The positional parameters follow the placeholders in order: accounts, dates, then cost, then
    // kind.
    QVariantList params{m_query.fromAcc, m_query.toAcc, dl.toDb(FieldType::Date, m_query.fromDate),
                        dl.toDb(FieldType::Date, m_query.toDate)};
    QString where = QStringLiteral("ac.%1 >= ? AND ac.%1 <= ? AND b.%2 >= ? AND b.%2 <= ?").arg(q(u"Acc_No"), q(u"Gltr_Date"));
    if (m_query.costRange) {
        where += QStringLiteral(" AND b.%1 >= ? AND b.%1 <= ?").arg(q(u"CostNo"));
        params << m_query.costRange->from << m_query.costRange->to;
    }
    if (!m_query.voucherKind.isEmpty()) {
        where += QStringLiteral(" AND LOWER(b.%1) = LOWER(?)").arg(q(u"Gltr_KindD"));
        params << m_query.voucherKind;
    }
    // Ties of account, date and remark keep the order the lines were written in.
    QString sql = QStringLiteral(
                      "SELECT ac.%1, ac.%2, ac.%3, ac.%4, b.%5, b.%6, b.%7, b.%8, b.%9, b.%10, b.%11, b.%12, c.%13 "
                      "FROM %14 b JOIN %15 ac ON ac.%1 = b.%16 JOIN %17 c ON c.%5 = b.%5 "
                      "WHERE %18 ORDER BY ac.%1, b.%7, COALESCE(b.%10, ''), b.%5, b.%6")
                      .arg(q(u"Acc_No"), q(u"Acc_AName"), q(u"Acc_D_C"), q(u"Acc_FBal"), q(u"Gl_No"), q(u"GL_Count"),
                           q(u"Gltr_Date"), q(u"GlTr_D"), q(u"GlTr_C"))
                      .arg(q(u"GlTr_Rem"), q(u"Gltr_KindN"), q(u"Gltr_KindD"), q(u"Gl_Post"), q(u"GlTrData"), q(u"AccData"),
                           q(u"GlTr_AccNo"), q(u"GlData"), where);
    // The inner joins drop lines whose account is missing from AccData or whose Gl_No is missing
    // from GlData.
    m_lines = db.stream(sql, params);
}

// Opening balances take every earlier line of the account itself, whatever its cost centre
// or voucher kind.
void GeneralLedger::readOpenings()
{
    auto q = [this](QStringView name) { return m_db.quote(name); };
    auto const& dl = m_db.dialect();
    // The condition is strictly earlier than fromDate. Accounts with no earlier line are left out
    // of the hash.
    QSqlQuery rows = m_db.exec(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 < ? AND %1 >= ? AND %1 <= ? GROUP BY %1")
                                   .arg(q(u"GlTr_AccNo"), dl.moneySum(q(u"GlTr_D")), dl.moneySum(q(u"GlTr_C")), q(u"GlTrData"), q(u"Gltr_Date")),
                               {m_db.dialect().toDb(FieldType::Date, m_query.fromDate), m_query.fromAcc, m_query.toAcc},
                               db::Op::Read);
    while (db::nextRow(rows))
        m_openings.insert(rows.value(0).toString(),
                          {dl.fromDb(FieldType::Money, rows.value(1)).value<Money>(), dl.fromDb(FieldType::Money, rows.value(2)).value<Money>()});
}

bool GeneralLedger::next()
{
    if (!m_lines.next())
        return false;
    auto const& dl = m_db.dialect();
    QString accNo = m_lines.value(AccNo).toString();
    // A zero line count forces a start on the very first line, even when the account number equals
    // the default one.
    m_startsAccount = m_totals.lines == 0 || accNo != m_account.accNo;
    if (m_startsAccount) {
        m_account = LedgerAccount{};
        m_account.accNo = accNo;
        m_account.name = m_lines.value(AccName).toString();
        m_account.nature = m_lines.value(Nature).toString();
        m_account.fbal = dl.fromDb(FieldType::Money, m_lines.value(FBal)).value<Money>();
        auto earlier = m_openings.constFind(accNo);
        m_account.hadEarlierLines = earlier != m_openings.constEnd();
        // Without earlier lines, the opening is Acc_FBal alone.
        m_account.opening = m_account.hadEarlierLines
                                ? accountBalance(m_account.nature, m_account.fbal, earlier->debit, earlier->credit)
                                : m_account.fbal;
        m_totals = LedgerTotals{};
        // The running balance of the new account starts from its opening.
        m_totals.ending = m_account.opening;
    }
    m_line.glNo = m_lines.value(GlNo).toLongLong();
    m_line.glCount = m_lines.value(GlCount).toLongLong();
    m_line.date = dl.fromDb(FieldType::Date, m_lines.value(Date)).toDate();
    m_line.debit = dl.fromDb(FieldType::Money, m_lines.value(Debit)).value<Money>();
    m_line.credit = dl.fromDb(FieldType::Money, m_lines.value(Credit)).value<Money>();
    m_line.remark = m_lines.value(Remark).toString();
    m_line.kindNo = m_lines.value(KindNo);
    m_line.kind = m_lines.value(Kind).toString();
    m_line.posted = dl.fromDb(FieldType::Logical, m_lines.value(Posted)).toBool();

    // The sign follows the nature. A debit-nature account opening at 500 with a line of debit 200
    // and credit 50 ends that line at 650.
    Money change = m_account.isCredit() ? m_line.credit - m_line.debit : m_line.debit - m_line.credit;
    m_line.balance = m_totals.ending + change;
    m_totals.debit += m_line.debit;
    m_totals.credit += m_line.credit;
    m_totals.net += change;
    m_totals.ending = m_line.balance;
    // The line count feeds the account-start test above.
    ++m_totals.lines;
    return true;
}

} // namespace orbalt::accounts::reports
