/*
 * Builds the two printed general-voucher listings from rows the caller has already loaded; neither
 * report reads the database. TGlQRF makes every voucher its own group. The group header prints the
 * voucher fields and the column titles, the sub-detail band walks that voucher's lines through
 * nextSubRecord, and the group footer prints the voucher's stored debit and credit totals. The
 * header saves the voucher's index in m_shown, which the footer reads back. TGlQRF2 is a flat
 * list, one detail band per row, with a summary carrying the listing's precomputed total.
 */
#include "TGlQRF.h"

#include "report/Formats.h"

namespace orbalt::accounts::reports {

using report::Band;
using report::dateText;
using report::formatPicture;

namespace {

constexpr Caption Title{u"Journal Vouchers", u"قيود اليومية"};
constexpr Caption No{u"No", u"رقم القيد"};
constexpr Caption Date{u"Date", u"التاريخ"};
constexpr Caption CostNo{u"Cost Center No", u"رقم مركز التكلفة"};
constexpr Caption CostName{u"Cost Center Name", u"اسم مركز التكلفة"};
constexpr Caption Posted{u"Posted", u"مرحل"};
constexpr Caption Total{u"Total =", u"الاجمالي="};

// Each entry gives the cell's x and width. The footer rule and totals take their positions from
// these entries, so moving a column moves them too.
constexpr ListColumn LineColumns[] = {
    {u"GlTr_AccNo", {u"Account No", u"رقم الحساب"}, 0, 30, Cell::Code},
    {u"AccName", {u"Account Name", u"اسم الحساب"}, 30, 75},
    {u"GlTr_D", {u"Debit", u"مدين"}, 105, 36, Cell::Amount, Qt::AlignRight},
    {u"GlTr_C", {u"Credit", u"دائن"}, 141, 36, Cell::Amount, Qt::AlignRight},
    {u"GlTr_Rem", {u"Remarks", u"ملاحظات"}, 179, 98},
};

constexpr ListColumn TotalColumns[] = {
    {u"Gl_No", {u"GV No", u"رقم القيد"}, 0, 20, Cell::Code},
    {u"Gl_Date", {u"Date", u"التاريخ"}, 20, 24, Cell::Code},
    {u"Amount", {u"Amount", u"المبلغ"}, 44, 37, Cell::Amount, Qt::AlignRight},
    {u"Gl_Rem", {u"Remarks", u"ملاحظات"}, 83, 85},
    {u"CostName", {u"Cost Center Name", u"اسم مركز التكلفة"}, 168, 50},
    {u"Gltr_KindD", {u"Type", u"النوع"}, 218, 22},
    {u"Gl_Post", {u"Posted", u"مرحل"}, 240, 20},
};

// A zero amount prints as an empty cell, so each line shows only the side it posts to. Debit 150
// and credit 0 give "150.000" and a blank credit cell. The footer totals do not go through this
// and are always formatted.
QString lineAmount(Money m)
{
    return m.isZero() ? QString() : formatPicture(m, u"###,###,###.000");
}

} // namespace

TGlQRF::TGlQRF(std::vector<GlVoucher> const& vouchers, bool continuous, LayoutOptions const& options)
    : RowsReport(vouchers, report::Orientation::Landscape, options)
{
    Language lang = language();
    double w = bandWidth();
    // The extra 2 leaves space under the title lines before the first group header.
    pageHeader.height = addTitleLines(pageHeader, w, Title(lang)) + 2;

    Group voucher;
    Band& h = voucher.header;
    // When printing is continuous, vouchers follow each other on the same page; otherwise each
    // voucher header starts a new page.
    h.newPageBefore = !continuous;
    // Each call returns an x, and the next caption and value pair is placed 4 further along the
    // same row at y 1.
    double x = addCaptionValue(h, QStringLiteral("Gl_No"), 0, 1, 20, 20, No(lang));
    x = addCaptionValue(h, QStringLiteral("Gl_Date"), x + 4, 1, 16, 24, Date(lang));
    x = addCaptionValue(h, QStringLiteral("Gl_CostNo"), x + 4, 1, 34, 16, CostNo(lang));
    x = addCaptionValue(h, QStringLiteral("CostName"), x + 4, 1, 36, 60, CostName(lang), false);
    addCaptionValue(h, QStringLiteral("Gl_Post"), x + 4, 1, 16, 16, Posted(lang), false);
    // The column titles go under the caption row at y 8, and the returned value becomes the header
    // height.
    h.height = addColumnTitles(h, LineColumns, lang, 8);
    h.beforePrint = [this](Band& b, report::PrintEvent&) {
        GlVoucher const& v = row();
        // The footer reads m_rows[m_shown] instead of row(). Its totals then belong to the voucher
        // whose header printed, even if the cursor has moved on by then.
        m_shown = at();
        b.setText(u"Gl_No", QString::number(v.glNo));
        b.setText(u"Gl_Date", dateText(v.date));
        b.setText(u"Gl_CostNo", v.costNo.toString());
        b.setText(u"CostName", v.costName);
        b.setText(u"Gl_Post", yesNo(v.posted));
    };

    Band& f = voucher.footer;
    f.height = 9;
    // The rule spans only the debit and credit columns, from 105 to 141 + 36 = 177.
    f.addLine(QPointF(LineColumns[2].x, 0.5), QPointF(LineColumns[3].x + LineColumns[3].w, 0.5));
    // The caption is right-aligned in the account name column and ends 2 short of the debit
    // column.
    f.addText(QStringLiteral("Total"), QRectF(LineColumns[1].x, 1, LineColumns[1].w - 2, 5), Total(lang), Qt::AlignRight).strong();
    f.addText(QStringLiteral("TotalD"), QRectF(LineColumns[2].x, 1, LineColumns[2].w - 1, 5), {}, Qt::AlignRight).numeric().strong();
    f.addText(QStringLiteral("TotalC"), QRectF(LineColumns[3].x, 1, LineColumns[3].w - 1, 5), {}, Qt::AlignRight).numeric().strong();
    f.beforePrint = [this](Band& b, report::PrintEvent&) {
        GlVoucher const& v = m_rows[m_shown];
        b.setText(u"TotalD", formatPicture(v.totalDebit, u"###,###,###.000"));
        b.setText(u"TotalC", formatPicture(v.totalCredit, u"###,###,###.000"));
    };
    groups.push_back(std::move(voucher));

    subDetail = Band(5);
    addColumnCells(subDetail, LineColumns, 0, 5);
    subDetail.beforePrint = [this](Band& b, report::PrintEvent&) {
        GlLine const& l = row().lines[m_line];
        setColumnCells(b, LineColumns, {l.accNo, l.accName, lineAmount(l.debit), lineAmount(l.credit), l.remark});
    };
}

bool TGlQRF::nextSubRecord(bool first)
{
    m_line = first ? 0 : m_line + 1;
    return m_line < row().lines.size();
}

TGlQRF2::TGlQRF2(GlTotalListing const& listing, LayoutOptions const& options)
    : RowsReport(listing.rows, report::Orientation::Landscape, options)
{
    Language lang = language();
    double w = bandWidth();
    pageHeader.height = addTitleLines(pageHeader, w, Title(lang)) + 2;
    columnHeader.height = addColumnTitles(columnHeader, TotalColumns, lang, 0);

    detail = Band(5);
    addColumnCells(detail, TotalColumns, 0, 5);
    detail.beforePrint = [this](Band& b, report::PrintEvent&) {
        GlTotalRow const& r = row();
        setColumnCells(b, TotalColumns,
                       {QString::number(r.glNo), dateText(r.date), formatPicture(r.debit, u"###,###,###.000"), r.remark, r.costName,
                        r.kind, yesNo(r.posted)});
    };

    summary = Band(8);
    // The summary takes its positions from the Amount entry, so the total follows that column if
    // the table changes.
    ListColumn const& amount = TotalColumns[2];
    summary.addLine(QPointF(0, 0.5), QPointF(w, 0.5));
    // The grand total is wider than the column: it reaches into the date column, right edges even.
    summary.addText(QStringLiteral("Total"), QRectF(0, 1, amount.x - 16, 6), Total(lang), Qt::AlignRight).strong();
    // The Amount column sits at 44 and is 37 wide. The total spans 29 to 80, one inside the
    // column's right edge at 81, and the caption ends at 28, one before it. The value is
    // listing.total as given, not a sum of the printed rows.
    summary.addText(QStringLiteral("TotalAmount"), QRectF(amount.x - 15, 1, amount.w + 14, 6),
                    formatPicture(listing.total, u"KD ###,###,###.000"), Qt::AlignRight)
        .numeric()
        .strong();
}

} // namespace orbalt::accounts::reports
