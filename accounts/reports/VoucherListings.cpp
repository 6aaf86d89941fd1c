/*
 * Reads voucher listings through parameterised SQL. rangeWhere and recWhere build the WHERE text
 * and append its parameters in placeholder order. Each described listing runs a header query,
 * indexes the headers in a QHash by voucher key, and then runs a line query with the same
 * conditions to attach lines to their header and add up totals. The total listings read one
 * grouped query, or one row per line, and sum as they read.
 */
#include "VoucherListings.h"

#include "ListingSql.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

namespace orbalt::accounts::reports {

using db::Database;
using db::FieldType;

namespace {

// Reads typed values of one result row.
struct Reader {
    // Holds references to the database and the query, so a Reader must not outlive either; money
    // and date values go through the dialect, and a null becomes an empty value.
    Database& db;
    QSqlQuery& q;
    QVariant raw(int i) const { return q.value(i); }
    QString text(int i) const { return q.value(i).toString(); }
    qint64 number(int i) const { return q.value(i).toLongLong(); }
    // Keeps null apart from 0, so a missing cost centre or cheque number stays null.
    QVariant nullable(int i) const { return q.value(i).isNull() ? QVariant() : QVariant(q.value(i).toLongLong()); }
    Money money(int i) const
    {
        return q.value(i).isNull() ? Money() : db.dialect().fromDb(FieldType::Money, q.value(i)).value<Money>();
    }
    QDate date(int i) const { return q.value(i).isNull() ? QDate() : db.dialect().fromDb(FieldType::Date, q.value(i)).toDate(); }
    bool logical(int i) const { return db.dialect().fromDb(FieldType::Logical, q.value(i)).toBool(); }
};

// The number, date and cost-centre conditions of a selection on the header table `alias`.
QString rangeWhere(ListingRange const& r, Database& db, QString const& alias, QString const& prefix, QVariantList& params)
{
    // Parameters are appended in the order of the ? marks they fill; callers that put a value in
    // the list first, such as KindBranch, need its ? to come before the WHERE text in the SQL.
    auto const& dl = db.dialect();
    // Both number and date bounds are inclusive, and the dates go through the dialect's Date
    // conversion before binding.
    QString where = QStringLiteral("%1.[%2_No] BETWEEN ? AND ? AND %1.[%2_Date] BETWEEN ? AND ?").arg(alias, prefix);
    params << r.fromNo << r.toNo << dl.toDb(FieldType::Date, r.fromDate) << dl.toDb(FieldType::Date, r.toDate);
    if (r.costRange) {
        where += QStringLiteral(" AND %1.[%2_CostNo] BETWEEN ? AND ?").arg(alias, prefix);
        params << r.costRange->from << r.costRange->to;
    }
    return where;
}

// With withMethod false the method filter is dropped even when selection.method is set;
// computeRecTotals relies on this.
QString recWhere(RecSelection const& s, Database& db, bool withMethod, QVariantList& params)
{
    QString where = rangeWhere(s, db, QStringLiteral("R"), QStringLiteral("Rec"), params);
    if (!s.isRec.isEmpty()) {
        where += QStringLiteral(" AND R.[IsRec] = ?");
        params << s.isRec;
    }
    if (withMethod && !s.method.isEmpty()) {
        where += QStringLiteral(" AND R.[Rec_Kind] = ?");
        params << s.method;
    }
    return where;
}

// Column indexes 0 to 5 follow the order of GlHeaderColumns; changing one requires changing the
// other.
void readGlHeader(Reader const& r, GlVoucherHeader& h)
{
    h.glNo = r.number(0);
    h.date = r.date(1);
    h.remark = r.text(2);
    h.costNo = r.nullable(3);
    h.costName = r.text(4);
    h.posted = r.logical(5);
}

constexpr char const* GlHeaderColumns =
    "G.[Gl_No], G.[Gl_Date], G.[Gl_Rem], G.[Gl_CostNo], C.[Cost_AName], G.[Gl_Post]";

} // namespace

QString voucherTypeText(bool isReceipt)
{
    return isReceipt ? QStringLiteral("Reciept") : QStringLiteral("Payment");
}

GlTotalListing computeGlTotals(Database& db, ListingRange const& range, QString const& kind)
{
    QVariantList params;
    QString where = rangeWhere(range, db, QStringLiteral("G"), QStringLiteral("Gl"), params);
    if (!kind.isEmpty()) {
        where += QStringLiteral(" AND D.[Gltr_KindD] = ?");
        params << kind;
    }
    // Lines whose account is missing from the chart do not count (inner join on the chart).
    QString sql = QStringLiteral("SELECT %1, D.[Gltr_KindD], %3, %4 "
                                 "FROM [GlData] G JOIN [GlTrData] D ON D.[Gl_No] = G.[Gl_No] "
                                 "JOIN [AccData] A ON A.[Acc_No] = D.[GlTr_AccNo] "
                                 "LEFT JOIN [CostData] C ON C.[Cost_No] = G.[Gl_CostNo] WHERE %2 "
                                 "GROUP BY G.[Gl_No], G.[Gl_Date], G.[Gl_Rem], G.[Gl_CostNo], C.[Cost_AName], G.[Gl_Post], "
                                 "D.[Gltr_KindD]")
                      .arg(QLatin1String(GlHeaderColumns), where, db.dialect().moneySum(QStringLiteral("D.[GlTr_D]")),
                           db.dialect().moneySum(QStringLiteral("D.[GlTr_C]")));
    QSqlQuery q = db.exec(listingSql(db, sql), params, db::Op::Read);
    Reader r{db, q};
    GlTotalListing out;
    while (db::nextRow(q)) {
        GlTotalRow row;
        readGlHeader(r, row);
        row.kind = r.text(6);
        row.debit = r.money(7);
        row.credit = r.money(8);
        // Only the debit sums are added to the listing total.
        out.total += row.debit;
        out.rows.push_back(std::move(row));
    }
    // Ordered here: the engines place a blank kind differently.
    std::sort(out.rows.begin(), out.rows.end(),
              [](auto const& a, auto const& b) { return std::tie(a.glNo, a.kind) < std::tie(b.glNo, b.kind); });
    return out;
}

std::vector<GlVoucher> computeGlDescribed(Database& db, ListingRange const& range)
{
    QVariantList params;
    QString where = rangeWhere(range, db, QStringLiteral("G"), QStringLiteral("Gl"), params);
    // The header query and the line query share the same where text and params list, since both
    // alias the header table as G.
    QSqlQuery headers = db.exec(listingSql(db, QStringLiteral("SELECT %1 FROM [GlData] G "
                                                              "LEFT JOIN [CostData] C ON C.[Cost_No] = G.[Gl_CostNo] "
                                                              "WHERE %2 ORDER BY G.[Gl_No]")
                                                   .arg(QLatin1String(GlHeaderColumns), where)),
                                params, db::Op::Read);
    std::vector<GlVoucher> all;
    QHash<qint64, size_t> at;
    for (Reader r{db, headers}; db::nextRow(headers);) {
        GlVoucher v;
        readGlHeader(r, v);
        at.insert(v.glNo, all.size());
        all.push_back(std::move(v));
    }

    QSqlQuery lines = db.exec(listingSql(db, QStringLiteral("SELECT D.[Gl_No], D.[GlTr_AccNo], A.[Acc_No], A.[Acc_AName], "
                                                            "D.[GlTr_D], D.[GlTr_C], D.[GlTr_Rem] "
                                                            "FROM [GlTrData] D JOIN [GlData] G ON G.[Gl_No] = D.[Gl_No] "
                                                            "LEFT JOIN [AccData] A ON A.[Acc_No] = D.[GlTr_AccNo] "
                                                            "WHERE %1 ORDER BY D.[Gl_No], D.[GL_Count]")
                                                 .arg(where)),
                              params, db::Op::Read);
    // A voucher is kept if any of its lines has an account in the chart; e.g. a voucher with one
    // line in the chart and one outside it keeps both lines, with an empty name for the second,
    // while a voucher whose lines are all outside the chart is dropped.
    std::vector<bool> inChart(all.size(), false);
    for (Reader r{db, lines}; db::nextRow(lines);) {
        auto it = at.find(r.number(0));
        if (it == at.end())
            continue;
        GlVoucher& v = all[*it];
        GlLine l{r.text(1), r.text(3), r.money(4), r.money(5), r.text(6)};
        v.totalDebit += l.debit;
        v.totalCredit += l.credit;
        v.lines.push_back(std::move(l));
        // Column 2 is A.Acc_No from the left join, null only when the account is missing from the
        // chart.
        if (!r.raw(2).isNull())
            inChart[*it] = true;
    }
    std::vector<GlVoucher> out;
    for (size_t i = 0; i < all.size(); ++i)
        if (inChart[i])
            out.push_back(std::move(all[i]));
    return out;
}

std::vector<RecVoucher> computeRecDescribed(Database& db, RecSelection const& selection)
{
    QVariantList params;
    QString where = recWhere(selection, db, true, params);
    // A voucher whose own account is not in the chart is left out (inner join).
    QSqlQuery headers = db.exec(
        listingSql(db, QStringLiteral("SELECT R.[Rec_No], R.[IsRec], R.[Rec_Date], R.[Rec_CostNo], C.[Cost_AName], R.[Rec_Post], "
                                      "R.[Rec_Kind], R.[Rec_AccN], A.[Acc_AName], R.[Rec_Name], R.[Rec_Rem] "
                                      "FROM [RecData] R JOIN [AccData] A ON A.[Acc_No] = R.[Rec_AccN] "
                                      "LEFT JOIN [CostData] C ON C.[Cost_No] = R.[Rec_CostNo] "
                                      "WHERE %1 ORDER BY R.[Rec_No], R.[IsRec]")
                           .arg(where)),
        params, db::Op::Read);
    std::vector<RecVoucher> out;
    // Receipts and payments are keyed by number and type together, because a receipt and a payment
    // can share a number.
    QHash<std::pair<qint64, bool>, size_t> at;
    for (Reader r{db, headers}; db::nextRow(headers);) {
        RecVoucher v;
        v.recNo = r.number(0);
        v.isReceipt = r.text(1) == ReceiptFlag;
        v.date = r.date(2);
        v.costNo = r.nullable(3);
        v.costName = r.text(4);
        v.posted = r.logical(5);
        v.method = r.text(6);
        v.accNo = r.text(7);
        v.accName = r.text(8);
        v.name = r.text(9);
        v.remarks = r.text(10);
        at.insert({v.recNo, v.isReceipt}, out.size());
        out.push_back(std::move(v));
    }

    // Lines whose account is missing from the chart are left out; the name shows for Branches.
    QVariantList lineParams{KindBranch};
    // lineParams already holds KindBranch for the CASE placeholder, which comes before the WHERE
    // text; recWhere then appends the same conditions as the header query.
    QString lineWhere = recWhere(selection, db, true, lineParams);
    QSqlQuery lines = db.exec(
        listingSql(db, QStringLiteral("SELECT T.[Rec_No], T.[IsRec], T.[RecTr_AccNo], "
                                      "CASE WHEN A.[Acc_Kind] = ? THEN A.[Acc_AName] END, T.[RecTr_Amount], "
                                      "T.[RecTr_ChN], T.[RecTr_CHB], T.[RecTr_ChDate], T.[RecTr_Des] "
                                      "FROM [RecTrData] T JOIN [RecData] R ON R.[Rec_No] = T.[Rec_No] AND R.[IsRec] = T.[IsRec] "
                                      "JOIN [AccData] A ON A.[Acc_No] = T.[RecTr_AccNo] "
                                      "WHERE %1 ORDER BY T.[Rec_No], T.[IsRec], T.[RecTr_Count]")
                           .arg(lineWhere)),
        lineParams, db::Op::Read);
    for (Reader r{db, lines}; db::nextRow(lines);) {
        // Lines whose voucher was dropped from the headers, because its own account is not in the
        // chart, find no entry and are skipped.
        auto it = at.find({r.number(0), r.text(1) == ReceiptFlag});
        if (it == at.end())
            continue;
        RecVoucher& v = out[*it];
        RecLine l{r.text(2), r.text(3), r.money(4), r.nullable(5), r.text(6), r.date(7), r.text(8)};
        v.total += l.amount;
        v.lines.push_back(std::move(l));
    }
    return out;
}

RecTotalListing computeRecTotals(Database& db, RecSelection const& selection)
{
    // KindBranch fills the placeholder in the LEFT JOIN, so only Branch accounts give a name;
    // other lines still appear, with an empty accName.
    QVariantList params{KindBranch};
    QString where = recWhere(selection, db, false, params);
    QSqlQuery q = db.exec(
        listingSql(db, QStringLiteral("SELECT R.[Rec_No], R.[IsRec], R.[Rec_Date], T.[RecTr_Amount], R.[Rec_Kind], R.[Rec_Name], "
                                      "R.[Rec_Post], A.[Acc_AName] "
                                      "FROM [RecData] R JOIN [RecTrData] T ON T.[Rec_No] = R.[Rec_No] AND T.[IsRec] = R.[IsRec] "
                                      "LEFT JOIN [AccData] A ON A.[Acc_No] = T.[RecTr_AccNo] AND A.[Acc_Kind] = ? "
                                      "WHERE %1 ORDER BY R.[Rec_No], R.[Rec_Date], R.[IsRec], T.[RecTr_Count]")
                           .arg(where)),
        params, db::Op::Read);
    RecTotalListing out;
    for (Reader r{db, q}; db::nextRow(q);) {
        RecTotalRow row{r.number(0), r.text(1) == ReceiptFlag, r.date(2), r.money(3), r.text(4), r.text(5), r.logical(6), r.text(7)};
        // Every line's amount is added, whatever its account.
        out.total += row.amount;
        out.rows.push_back(std::move(row));
    }
    return out;
}

} // namespace orbalt::accounts::reports
