/*
 * Turns each listing's rows into a ListingTable: a name, the column names, and rows of QVariant
 * cells in the same order as those names, since nothing pairs them by name. Amounts go in as Money
 * variants, invalid dates and null phone numbers as null cells, yes/no fields as bool. The CSV
 * writer here only hands the table to the shared row-table writer.
 */
#include "ListingTable.h"

#include "ReportCsv.h"   // csvField

namespace orbalt::accounts::reports {

namespace {

QVariant money(Money m)
{
    return QVariant::fromValue(m);
}

// An invalid date becomes a null cell, so it is written blank rather than as a date.
QVariant dateOrNull(QDate d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// A stored phone number becomes text through phoneText, e.g. 22456789.0 gives "22456789"; a null
// one stays null.
QVariant phone(QVariant const& number)
{
    return number.isNull() ? QVariant() : QVariant(phoneText(number));
}

} // namespace

ListingTable companiesTable(std::vector<CompanyRow> const& rows)
{
    // The first string names the table, which the spreadsheet export uses as the sheet name.
    ListingTable t{QStringLiteral("Company Data"),
                   {QStringLiteral("Comp_No"), QStringLiteral("Comp_AName"), QStringLiteral("Comp_Mang"),
                    QStringLiteral("Comp_Phone1"), QStringLiteral("Comp_Fax")},
                   {}};
    for (auto const& r : rows)
        t.rows.push_back({r.no, r.name, r.manager, phone(r.phone), phone(r.fax)});
    return t;
}

ListingTable costCentresTable(std::vector<CostCentreRow> const& rows)
{
    ListingTable t{QStringLiteral("Cost Centers"),
                   {QStringLiteral("Cost_No"), QStringLiteral("Cost_AName"), QStringLiteral("Cost_Rem")},
                   {}};
    for (auto const& r : rows)
        t.rows.push_back({r.no, r.name, r.remarks});
    return t;
}

ListingTable chartTable(std::vector<ChartListRow> const& rows)
{
    ListingTable t{QStringLiteral("Accounts"),
                   {QStringLiteral("Acc_No"), QStringLiteral("Acc_AName"), QStringLiteral("Acc_Kind"), QStringLiteral("Acc_Up_No"),
                    QStringLiteral("Acc_D_C"), QStringLiteral("Acc_FBal"), QStringLiteral("Debit"), QStringLiteral("Credit"),
                    QStringLiteral("EndingBal")},
                   {}};
    // Rows with printed false are left out; debit and credit stay null when the movement has none
    // on that side, so a missing side is blank while a recorded zero is written as zero.
    for (auto const& r : rows)
        if (r.printed)
            t.rows.push_back({r.accNo, r.name, r.kind, r.upNo, r.nature, money(r.fbal),
                              r.movement.hasDebit ? money(r.movement.debit) : QVariant(),
                              r.movement.hasCredit ? money(r.movement.credit) : QVariant(), money(r.ending)});
    return t;
}

ListingTable glDescribedTable(std::vector<GlVoucher> const& vouchers)
{
    ListingTable t{QStringLiteral("Journal Vouchers"),
                   {QStringLiteral("Gl_No"), QStringLiteral("Gl_Date"), QStringLiteral("Gl_CostNo"), QStringLiteral("Cost_AName"),
                    QStringLiteral("Gl_Post"), QStringLiteral("GlTr_AccNo"), QStringLiteral("Acc_AName"), QStringLiteral("GlTr_D"),
                    QStringLiteral("GlTr_C"), QStringLiteral("GlTr_Rem")},
                   {}};
    // One row per line with the voucher's fields repeated; a voucher with no lines gives no row
    // here, unlike recDescribedTable.
    for (auto const& v : vouchers)
        for (auto const& l : v.lines)
            t.rows.push_back({v.glNo, dateOrNull(v.date), v.costNo, v.costName, v.posted, l.accNo, l.accName,
                              money(l.debit), money(l.credit), l.remark});
    return t;
}

ListingTable glTotalsTable(GlTotalListing const& listing)
{
    ListingTable t{QStringLiteral("Journal Vouchers"),
                   {QStringLiteral("Gl_No"), QStringLiteral("Gl_Date"), QStringLiteral("Amount"), QStringLiteral("Gl_Rem"),
                    QStringLiteral("Cost_AName"), QStringLiteral("Gltr_KindD"), QStringLiteral("Gl_Post")},
                   {}};
    // The Amount column holds the voucher's debit.
    for (auto const& r : listing.rows)
        t.rows.push_back({r.glNo, dateOrNull(r.date), money(r.debit), r.remark, r.costName, r.kind, r.posted});
    return t;
}

ListingTable recDescribedTable(std::vector<RecVoucher> const& vouchers)
{
    ListingTable t{QStringLiteral("Reciept&Payment Voucher"),
                   {QStringLiteral("Rec_No"), QStringLiteral("Type"), QStringLiteral("Rec_Date"), QStringLiteral("Rec_CostNo"),
                    QStringLiteral("Cost_AName"), QStringLiteral("Rec_Post"), QStringLiteral("Rec_Kind"), QStringLiteral("Rec_AccN"),
                    QStringLiteral("AccName"), QStringLiteral("Rec_Name"), QStringLiteral("Rec_Rem"), QStringLiteral("RecTr_AccNo"),
                    QStringLiteral("AccTrName"), QStringLiteral("RecTr_Amount"), QStringLiteral("RecTr_ChN"),
                    QStringLiteral("RecTr_CHB"), QStringLiteral("RecTr_ChDate"), QStringLiteral("RecTr_Des")},
                   {}};
    for (auto const& v : vouchers) {
        // The 11 voucher fields fill the first 11 columns; the 7 line fields complete the 18.
        QVariantList head{v.recNo, voucherTypeText(v.isReceipt), dateOrNull(v.date), v.costNo, v.costName, v.posted,
                          v.method, v.accNo, v.accName, v.name, v.remarks};
        if (v.lines.empty())
            t.rows.push_back(head + QVariantList(7));
        for (auto const& l : v.lines)
            t.rows.push_back(head + QVariantList{l.accNo, l.accName, money(l.amount), l.checkNo, l.bank, dateOrNull(l.checkDate),
                                                 l.description});
    }
    return t;
}

ListingTable recTotalsTable(RecTotalListing const& listing)
{
    ListingTable t{QStringLiteral("Reciept&Payment Total"),
                   {QStringLiteral("Rec_No"), QStringLiteral("Rec_Date"), QStringLiteral("Type"), QStringLiteral("RecTr_Amount"),
                    QStringLiteral("Rec_Kind"), QStringLiteral("Rec_Name"), QStringLiteral("Rec_Post"), QStringLiteral("AccTrName")},
                   {}};
    // Cells follow the column list, where Type comes after Rec_Date.
    for (auto const& r : listing.rows)
        t.rows.push_back({r.recNo, dateOrNull(r.date), voucherTypeText(r.isReceipt), money(r.amount), r.method, r.name,
                          r.posted, r.accName});
    return t;
}

void writeListingCsv(ListingTable const& table, QTextStream& out)
{
    report::writeRowTableCsv(table, out);
}

} // namespace orbalt::accounts::reports
