/*
 * Test fixture helpers that write chart, journal and address rows straight into the company-year
 * database, converting values through its dialect. SetUp registers company year 1 and opens
 * A12004; year() is only valid after that. account, line and address each issue plain INSERTs, and
 * line also writes the voucher header on the first line of a voucher. smallBooks calls them in
 * chart, journal, address order to build the shared books.
 */
#include "Books.h"

namespace orbalt::test {

using db::FieldType;
using db::Money;

void BooksTest::SetUp()
{
    root().addCompanyYear(1, QStringLiteral("2004"), QStringLiteral("Alpha Trading"));
    m_year = &root().open(QStringLiteral("A12004"));
}

db::Database& BooksTest::master()
{
    // The master database is opened on first use only; later calls reuse the kept pointer.
    if (!m_master)
        m_master = &root().open(QStringLiteral("KoMaster"));
    return *m_master;
}

void BooksTest::account(AccountSpec const& a)
{
    auto& db = year();
    auto q = [&db](QStringView n) { return db.quote(n); };
    // An empty name becomes "Account " plus the number. The opening balance goes through
    // Money::fromDouble and then the dialect's money conversion.
    db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(q(u"AccData"), q(u"Acc_No"), q(u"Acc_AName"), q(u"Acc_Kind"), q(u"Acc_Up_No"), q(u"Acc_FBal"),
                     q(u"Acc_D_C"), q(u"Acc_Print"))
                .arg(q(u"CostNo")),
            {a.no, a.name.isEmpty() ? QStringLiteral("Account ") + a.no : a.name, a.kind, a.up,
             db.dialect().toDb(FieldType::Money, QVariant::fromValue(Money::fromDouble(a.fbal))), a.nature, a.print, a.cost});
}

void BooksTest::line(LineSpec const& l, bool posted)
{
    auto& db = year();
    auto const& dl = db.dialect();
    auto q = [&db](QStringView n) { return db.quote(n); };
    // The header is written only when no GlData row has this number. The first line of a voucher
    // therefore fixes its date, posted flag and remark, and later lines of that voucher change
    // none of them.
    if (!db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(q(u"GlData"), q(u"Gl_No")), {l.glNo}).toInt())
        db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                    .arg(q(u"GlData"), q(u"Gl_No"), q(u"Gl_Date"), q(u"Gl_Post"), q(u"Gl_Rem")),
                {l.glNo, dl.toDb(FieldType::Date, l.date.isValid() ? l.date : QDate(2004, 1, 1)),
                 dl.toDb(FieldType::Logical, posted), l.remark});
    // Zero amounts are stored as null, not as a money zero, so that side of the line is empty.
    auto amount = [&](double v) {
        return v == 0 ? QVariant() : dl.toDb(FieldType::Money, QVariant::fromValue(Money::fromDouble(v)));
    };
    // GL_Count comes from a fixture-wide counter, so it keeps rising across vouchers, from 1 over
    // all lines written. An invalid date leaves the line's date null, while the header still got 1
    // Jan 2004.
    db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, %10, %11) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(q(u"GlTrData"), q(u"Gl_No"), q(u"GL_Count"), q(u"GlTr_AccNo"), q(u"GlTr_D"), q(u"GlTr_C"), q(u"GlTr_Rem"),
                     q(u"Gltr_Date"), q(u"CostNo"))
                .arg(q(u"Gltr_KindN"), q(u"Gltr_KindD")),
            {l.glNo, ++m_lineCount, l.acc, amount(l.debit), amount(l.credit), l.remark,
             l.date.isValid() ? dl.toDb(FieldType::Date, l.date) : QVariant(), l.cost, l.kindNo, l.kind});
}

void BooksTest::address(QString const& accNo, QString const& desc, QVariant phone, QVariant fax)
{
    auto& db = year();
    auto q = [&db](QStringView n) { return db.quote(n); };
    // Phone and fax are passed through as given, so a null QVariant is stored as null.
    db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                .arg(q(u"ACCState"), q(u"AccountNo"), q(u"Desc"), q(u"Phone"), q(u"Fax")),
            {accNo, desc, phone, fax});
}

void BooksTest::smallBooks()
{
    // Fields in order: number, name, kind, parent, opening balance, then nature (default "Debit"),
    // print flag (default "True") and cost centre (default 0). 12 is the only account not printed,
    // 1201 has the nature "D+C", and 41 alone carries cost centre 2.
    AccountSpec const chart[] = {
        {"1", "Assets", "Master", "", 61000},
        {"100", "Petty Cash", "Branch", "1", 0},
        {"11", "Cash and Banks", "Master", "1", 61000},
        {"1101", "Main Cash Box", "Branch", "11", 15000},
        {"1102", "National Bank", "Branch", "11", 46000},
        {"12", "Receivables", "Master", "1", 0, "Debit", "False"},
        {"1201", "Customer Alpha", "Branch", "12", 0, "D+C"},
        {"2", "Liabilities and Equity", "Master", "", 61000, "Credit"},
        {"21", "Capital", "Branch", "2", 60000, "Credit"},
        {"22", "Bank Loan", "Branch", "2", 1000, "Credit"},
        {"3", "Revenue", "Master", "", 0, "Credit"},
        {"31", "Sales", "Branch", "3", 0, "Credit"},
        {"4", "Expenses", "Master", "", 0},
        {"41", "Rent", "Branch", "4", 0, "Debit", "True", 2},
        {"42", "Salaries", "Branch", "4", 0},
        {"9999999999", "Suspense", "Branch", "", 0},
    };
    for (auto const& a : chart)
        account(a);
    // Vouchers 1 and 2 fall in January, before the period most tests ask for.
    LineSpec const lines[] = {
        {1, "1101", 4200, 0, {2004, 1, 5}, "Cash sales"},
        {1, "31", 0, 4200, {2004, 1, 5}, "Cash sales"},
        {2, "41", 1500, 0, {2004, 1, 31}, "January rent", "General", {}, 2},
        {2, "1102", 0, 1500, {2004, 1, 31}, "January rent"},
        {3, "1102", 3000, 0, {2004, 2, 3}, "Deposit"},
        {3, "1101", 0, 3000, {2004, 2, 3}, "Deposit"},
        {4, "1201", 500, 0, {2004, 2, 10}, "Invoice 7, Alpha", "Reciept", 7},
        {4, "31", 0, 500, {2004, 2, 10}, "Invoice 7, Alpha", "Reciept", 7},
        {5, "22", 3000, 0, {2004, 3, 1}, "Loan repayment", "Payment", 3},
        {5, "1101", 0, 3000, {2004, 3, 1}, "Loan repayment", "Payment", 3},
        {6, "42", 800, 0, {2004, 3, 1}, "March salaries"},
        {6, "1102", 0, 800, {2004, 3, 1}, "March salaries"},
        {7, "100", 100, 0, {2004, 3, 1}, "Cash to petty cash"},
        {7, "1101", 0, 100, {2004, 3, 1}, "Cash to petty cash"},
        {8, "9999999999", 50, 0, {2004, 3, 15}, "Suspense"},
        {8, "1101", 0, 50, {2004, 3, 15}, "Suspense"},
    };
    // Vouchers 1 to 4 are posted and 5 to 8 are not. The cash box 1101 opens at 15000 and stands
    // at 19200 after voucher 1.
    for (auto const& l : lines)
        line(l, l.glNo <= 4);
    // Only account 1201 gets an address row, with its fax stored as null.
    address(QStringLiteral("1201"), QStringLiteral("Block 4, Salmiya"), 22334455, QVariant());
}

} // namespace orbalt::test
