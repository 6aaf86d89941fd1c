/*
 * Builds the listing test data by writing rows straight into the year database with positional
 * parameters. Cost centres go into CostData, receipt and payment headers into RecData, their lines
 * into RecTrData, and voucher cost centres are set on existing GlData rows. Table and column names
 * are quoted by the database, and dates, money and logical values are converted by its dialect.
 * listingBooks relies on smallBooks having run first, because it adds to that chart and those
 * vouchers.
 */
#include "ListingBooks.h"

namespace orbalt::test {

using db::FieldType;
using db::Money;

void ListingBooksTest::costCentre(int no, QString const& name, QString const& remarks)
{
    auto& db = year();
    db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                .arg(db.quote(u"CostData"), db.quote(u"Cost_No"), db.quote(u"Cost_AName"), db.quote(u"Cost_Rem")),
            {no, name, remarks});
}

void ListingBooksTest::receipt(ReceiptSpec const& r)
{
    auto& db = year();
    auto const& dl = db.dialect();
    QStringList fields{"Rec_No", "IsRec", "Rec_Date", "Rec_Name", "Rec_Kind", "Rec_AccN", "Rec_CostNo", "Rec_Post", "Rec_Rem"};
    for (auto& f : fields)
        f = db.quote(f);
    // IsRec is written as the literal text True or False, while Rec_Post goes through the
    // dialect's Logical conversion. A null method is passed through, so Rec_Kind stays blank.
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(db.quote(u"RecData"), fields.join(u", ")),
            {r.no, r.receipt ? QStringLiteral("True") : QStringLiteral("False"), dl.toDb(FieldType::Date, r.date), r.name, r.method,
             r.acc, r.cost, dl.toDb(FieldType::Logical, r.posted), r.remarks});
}

void ListingBooksTest::receiptLine(ReceiptLineSpec const& l)
{
    auto& db = year();
    auto const& dl = db.dialect();
    QStringList fields{"Rec_No", "IsRec", "RecTr_Count", "RecTr_Amount", "RecTr_AccNo", "RecTr_ChN", "RecTr_CHB", "RecTr_ChDate",
                       "RecTr_Des"};
    for (auto& f : fields)
        f = db.quote(f);
    // RecTr_Count comes from a counter that keeps growing across every voucher, so numbering never
    // restarts at 1. An invalid check date is stored as null.
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(db.quote(u"RecTrData"), fields.join(u", ")),
            {l.no, l.receipt ? QStringLiteral("True") : QStringLiteral("False"), ++m_recLines,
             dl.toDb(FieldType::Money, QVariant::fromValue(Money::fromDouble(l.amount))), l.acc, l.checkNo, l.bank,
             l.checkDate.isValid() ? dl.toDb(FieldType::Date, l.checkDate) : QVariant(), l.description});
}

void ListingBooksTest::setVoucherCost(int glNo, int cost)
{
    auto& db = year();
    // Every GlData row carrying that voucher number gets the cost centre, so all lines of the
    // voucher move together.
    db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(db.quote(u"GlData"), db.quote(u"Gl_CostNo"), db.quote(u"Gl_No")),
            {cost, glNo});
}

void ListingBooksTest::listingBooks()
{
    smallBooks();
    account({"1202", "Odd Branch", "Branch", "11"});
    costCentre(1, QStringLiteral("Head Office"), QStringLiteral("Main building"));
    costCentre(2, QStringLiteral("Branch Office"));
    line({9, "888", 10, 0, {2004, 3, 18}, "Lost account"});
    line({9, "888", 0, 10, {2004, 3, 18}, "Lost account"});
    line({10, "1101", 25, 0, {2004, 3, 20}, "Two kinds"});
    line({10, "31", 0, 25, {2004, 3, 20}, "Two kinds", "CrInv", 4});
    line({10, "777", 5, 0, {2004, 3, 20}, "Missing account"});
    // Voucher 9 is included, so every voucher from 1 to 10 has a cost centre and cost ranges can
    // select it.
    for (int no = 1; no <= 10; ++no)
        setVoucherCost(no, no == 2 || no == 10 ? 2 : 1);

    // Receipts and payments share a number space split by the flag, so R2 and P2 below are two
    // separate vouchers.
    bool const R = true, P = false;
    receipt({1, R, {2004, 2, 5}, "Cash", "1101", 1, true, "From Alpha", "First receipt"});
    receiptLine({1, R, "31", 300});
    receiptLine({1, R, "1201", 200, 55, "NBK", {2004, 2, 10}, "Cheque from Alpha"});
    receipt({2, R, {2004, 2, 20}, "Check", "1102", 2});
    receiptLine({2, R, "31", 150});
    receiptLine({2, R, "777", 40});
    receipt({2, P, {2004, 3, 1}, "Cash", "1101"});
    receiptLine({2, P, "41", 120});
    receiptLine({2, P, "4", 10});
    receipt({3, P, {2004, 3, 2}, "cash", "1101"});
    receiptLine({3, P, "42", 60});
    receipt({4, R, {2004, 3, 5}, QVariant(), "1101"});
    receiptLine({4, R, "31", 70});
    receipt({5, R, {2004, 3, 6}, "Cash", "555"});
    receiptLine({5, R, "31", 80});
    // R6 gets no receiptLine call, which leaves a header with no lines.
    receipt({6, R, {2004, 3, 7}, "Cash", "1101"});
}

} // namespace orbalt::test
