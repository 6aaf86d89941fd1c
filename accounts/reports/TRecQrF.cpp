/*
 * Builds the printed receipt and payment listings from vouchers the caller has loaded. TRecQrF
 * groups by record index, so every voucher is a group. Its header prints the voucher fields on
 * four rows above the line column titles, and the sub-detail band steps through the voucher's
 * lines via nextSubRecord. The footer prints the voucher total, remarks and two signature lines.
 * The header stores the voucher index in m_shown for the footer to read. TRecQrF2 lists one row
 * per entry of the total listing, with a summary that prints the listing's own total.
 */
#include "TRecQrF.h"

#include "report/Formats.h"

namespace orbalt::accounts::reports {

using report::Band;
using report::dateText;
using report::formatPicture;
using report::moneyText;

namespace {

constexpr Caption Title{u"Reciept&Payment  Voucher", u"سندات قبض و صرف"};
constexpr Caption TotalTitle{u"Reciept&Payment Total Vouchers", u"سندات قبض  و صرف اجمالي"};
constexpr Caption No{u"No", u"رقم"};
constexpr Caption Date{u"Date", u"التاريخ"};
constexpr Caption CostNo{u"Cost Center No", u"رقم مركز التكلفة"};
constexpr Caption CostName{u"Cost Center Name", u"اسم مركز التكلفة"};
constexpr Caption Type{u"Type", u"النوع"};
constexpr Caption Posted{u"Posted", u"مرحل"};
constexpr Caption Method{u"Payment Method", u"طريقة الدفع"};
constexpr Caption AccountNo{u"Account No", u"رقم الحساب"};
constexpr Caption AccountName{u"Account Name", u"اسم الحساب"};
constexpr Caption Description{u"Description", u"البيان"};
constexpr Caption Total{u"Total=", u"اجمالي="};
constexpr Caption Remarks{u"Remarks", u"ملاحظات"};
constexpr Caption ReceivedBy{u"Recieved By-----------------------------------------------------",
                             u"المستلم-----------------------------------------------------"};
constexpr Caption Accountant{u"Accountant ------------------------------------------------------",
                             u"المحاسب------------------------------------------------------"};

constexpr ListColumn LineColumns[] = {
    {u"RecTr_AccNo", AccountNo, 0, 25, Cell::Code},
    {u"AccTrName", AccountName, 25, 62},
    {u"RecTr_Amount", {u"Amount", u"القيمة"}, 87, 32, Cell::Amount, Qt::AlignRight},
    {u"RecTr_ChN", {u"Check No", u"رقم الشيك"}, 121, 22, Cell::Code},
    {u"RecTr_CHB", {u"Bank", u"البنك"}, 143, 38},
    {u"RecTr_ChDate", {u"C/Date", u"تاريخ الشيك"}, 181, 24, Cell::Code},
    {u"RecTr_Des", {u"Description", u"التفاصيل"}, 205, 72},
};

constexpr ListColumn TotalColumns[] = {
    {u"Rec_No", No, 0, 18, Cell::Code},
    {u"Rec_Date", Date, 18, 24, Cell::Code},
    {u"Tpe", Type, 42, 20},
    {u"RecTr_Amount", {u"Amount", u"المبلغ"}, 62, 32, Cell::Amount, Qt::AlignRight},
    {u"Rec_Kind", Method, 96, 28},
    {u"Rec_Name", Remarks, 124, 70},
    {u"Rec_Post", Posted, 194, 18},
    {u"AccTrName", AccountName, 212, 65},
};

// Totals carry the currency prefix and three decimals, while line amounts use moneyText instead.
QString totalText(Money m)
{
    return formatPicture(m, u"KD ###,###,###.000");
}

} // namespace

TRecQrF::TRecQrF(std::vector<RecVoucher> const& vouchers, LayoutOptions const& options)
    : RowsReport(vouchers, report::Orientation::Landscape, options)
{
    Language lang = language();
    double w = bandWidth();
    pageHeader.height = addTitleLines(pageHeader, w, Title(lang)) + 2;

    // Each voucher on a page of its own.
    Group voucher;
    Band& h = voucher.header;
    h.newPageBefore = true;
    // The row at y 1 holds number, date, type, posted and method, each pair placed 4 after the one
    // before. Method is last in the row, so its returned x is not kept.
    double x = addCaptionValue(h, QStringLiteral("Rec_No"), 0, 1, 12, 20, No(lang));
    x = addCaptionValue(h, QStringLiteral("Rec_Date"), x + 4, 1, 16, 24, Date(lang));
    x = addCaptionValue(h, QStringLiteral("Tpe"), x + 4, 1, 14, 22, Type(lang), false);
    x = addCaptionValue(h, QStringLiteral("Rec_Post"), x + 4, 1, 16, 16, Posted(lang), false);
    addCaptionValue(h, QStringLiteral("Rec_Kind"), x + 4, 1, 32, 20, Method(lang), false);
    // The next rows restart at x 0: cost centre at y 7, account at y 13 and description at y 19.
    // The description runs to the right edge, since 34 + (w - 34) = w.
    x = addCaptionValue(h, QStringLiteral("Rec_CostNo"), 0, 7, 34, 20, CostNo(lang));
    addCaptionValue(h, QStringLiteral("CostName"), x + 4, 7, 36, 90, CostName(lang), false);
    x = addCaptionValue(h, QStringLiteral("Rec_AccN"), 0, 13, 34, 20, AccountNo(lang));
    addCaptionValue(h, QStringLiteral("AccName"), x + 4, 13, 36, 90, AccountName(lang), false);
    addCaptionValue(h, QStringLiteral("Rec_Name"), 0, 19, 34, w - 34, Description(lang), false);
    // The column titles start at y 27, below the description row.
    h.height = addColumnTitles(h, LineColumns, lang, 27);
    h.beforePrint = [this](Band& b, report::PrintEvent&) {
        RecVoucher const& v = row();
        // The footer reads m_rows[m_shown], not row(). Its total and remarks then belong to the
        // voucher whose header printed, even if the cursor has moved on by then.
        m_shown = at();
        b.setText(u"Rec_No", QString::number(v.recNo));
        b.setText(u"Rec_Date", dateText(v.date));
        b.setText(u"Tpe", voucherTypeText(v.isReceipt));
        b.setText(u"Rec_Post", yesNo(v.posted));
        b.setText(u"Rec_Kind", v.method);
        b.setText(u"Rec_CostNo", v.costNo.toString());
        b.setText(u"CostName", v.costName);
        b.setText(u"Rec_AccN", v.accNo);
        b.setText(u"AccName", v.accName);
        b.setText(u"Rec_Name", v.name);
    };

    Band& f = voucher.footer;
    ListColumn const& amount = LineColumns[2];
    // A height of 34 holds the total row, the remarks at y 9 and the signature lines at y 20.
    f.height = 34;
    f.addLine(QPointF(amount.x, 0.5), QPointF(amount.x + amount.w, 0.5));
    // The Amount column sits at 87 and is 32 wide. The caption runs from 0 to 71 and the total
    // from 72 to 118, one inside the column's right edge at 119.
    f.addText(QStringLiteral("Total"), QRectF(0, 1, amount.x - 16, 5), Total(lang), Qt::AlignRight).strong();
    f.addText(QStringLiteral("TotalAmount"), QRectF(amount.x - 15, 1, amount.w + 14, 5), {}, Qt::AlignRight).numeric().strong();
    addCaptionValue(f, QStringLiteral("Rec_Rem"), 0, 9, 24, w - 24, Remarks(lang), false);
    // The signature lines split the width in two and leave 10 between them at the middle.
    f.addText(QStringLiteral("ReceivedBy"), QRectF(0, 20, w / 2 - 5, 6), ReceivedBy(lang));
    f.addText(QStringLiteral("Accountant"), QRectF(w / 2 + 5, 20, w / 2 - 5, 6), Accountant(lang));
    f.beforePrint = [this](Band& b, report::PrintEvent&) {
        RecVoucher const& v = m_rows[m_shown];
        // The total is the voucher's stored total, not a sum of the printed lines.
        b.setText(u"TotalAmount", totalText(v.total));
        b.setText(u"Rec_Rem", v.remarks);
    };
    groups.push_back(std::move(voucher));

    subDetail = Band(5);
    addColumnCells(subDetail, LineColumns, 0, 5);
    subDetail.beforePrint = [this](Band& b, report::PrintEvent&) {
        RecLine const& l = row().lines[m_line];
        // The values follow the LineColumns order. The line amount goes through moneyText, unlike
        // the footer's prefixed total.
        setColumnCells(b, LineColumns,
                       {l.accNo, l.accName, moneyText(l.amount), l.checkNo.toString(), l.bank, dateText(l.checkDate), l.description});
    };
}

bool TRecQrF::nextSubRecord(bool first)
{
    m_line = first ? 0 : m_line + 1;
    return m_line < row().lines.size();
}

TRecQrF2::TRecQrF2(RecTotalListing const& listing, LayoutOptions const& options)
    : RowsReport(listing.rows, report::Orientation::Landscape, options)
{
    Language lang = language();
    double w = bandWidth();
    pageHeader.height = addTitleLines(pageHeader, w, TotalTitle(lang)) + 2;
    // The titles go in columnHeader, as in TCostRF, rather than in the title band.
    columnHeader.height = addColumnTitles(columnHeader, TotalColumns, lang, 0);

    detail = Band(5);
    addColumnCells(detail, TotalColumns, 0, 5);
    detail.beforePrint = [this](Band& b, report::PrintEvent&) {
        RecTotalRow const& r = row();
        setColumnCells(b, TotalColumns,
                       {QString::number(r.recNo), dateText(r.date), voucherTypeText(r.isReceipt), moneyText(r.amount), r.method,
                        r.name, yesNo(r.posted), r.accName});
    };

    summary = Band(8);
    // The summary follows the Amount entry, which sits at 62 and is 32 wide. The total spans 47 to
    // 93 and the caption 0 to 46.
    ListColumn const& amount = TotalColumns[3];
    summary.addLine(QPointF(0, 0.5), QPointF(w, 0.5));
    summary.addText(QStringLiteral("Total"), QRectF(0, 1, amount.x - 16, 6), Total(lang), Qt::AlignRight).strong();
    summary.addText(QStringLiteral("TotalAmount"), QRectF(amount.x - 15, 1, amount.w + 14, 6), totalText(listing.total), Qt::AlignRight)
        .numeric()
        .strong();
}

} // namespace orbalt::accounts::reports
