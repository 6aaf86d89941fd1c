/*
 * Lays out the printed balance sheet from a BalanceSheet already computed, with the amount columns
 * placed from the right edge of the band. The detail band prints the account row at m_at, and the
 * subDetail band prints a group subtotal after the row that ends that group. nextSubRecord decides
 * when the subtotal prints, and afterPrint then moves m_group on to the next group. The summary
 * band shows the totals, their net and the retained earnings, all set once in the constructor.
 */
#include "TBshRF2.h"

#include "report/Formats.h"

namespace orbalt::accounts::reports {

using report::Band;
using report::dateText;
using report::moneyOrZero;
using report::moneyText;

namespace {

constexpr Caption Title{u"Balance Sheet", u"الميزانية عمومية"};
constexpr Caption FromAccount{u"From Account No :", u"من حساب:"};
constexpr Caption ToAccount{u"To :", u"الى:"};
constexpr Caption CurrentYear{u"Current Year", u"السنة الحالية"};
constexpr Caption AccountNo{u"Account No", u"رقم الحساب"};
constexpr Caption AccountName{u"Account Name", u"اسم الحساب"};
constexpr Caption EndingBalance{u"Ending Balance", u"الرصيد الختامي"};
constexpr Caption Debit{u"Debit", u"مدين"};
constexpr Caption Credit{u"Credit", u"دائن"};
constexpr Caption ProfitAndLoss{u"Profit & Loss", u"الارباح و الخسائر"};
constexpr Caption SubTotal{u"SubTotal =", u"الاجمالي="};
constexpr Caption Total{u"Total", u"الاجمالي="};
constexpr Caption RetainedEarnings{u"Retained Earnings", u"الأرباح المدورة"};

constexpr double NoW = 22, MoneyW = 32, CaptionW = 30;

} // namespace

TBshRF2::TBshRF2(BalanceSheet const& bs, LayoutOptions const& options) : m_bs(bs)
{
    Language lang = options.language;
    applyLanguage(context(), options);
    double w = bandWidth();
    // The three money columns are counted back from the right edge. On a 190 mm band, debit starts
    // at 94 mm, credit at 126 mm and net at 158 mm.
    double debitX = w - 3 * MoneyW, creditX = w - 2 * MoneyW, netX = w - MoneyW;
    auto addAmount = [](Band& band, QString const& name, double x, double y, bool bold) {
        band.addText(name, QRectF(x, y, MoneyW - 1, 5), {}, Qt::AlignRight).numeric().size(7.5).strong(bold);
    };

    pageHeader = Band(30);
    addCompanyLine(pageHeader, w);
    pageHeader.addText(QStringLiteral("Title"), QRectF(0, 7, w, 8), Title(lang), Qt::AlignHCenter).size(14).strong();
    double x = addCaptionValue(pageHeader, QStringLiteral("AccNS"), 0, 17, 32, 25, FromAccount(lang));
    x = addCaptionValue(pageHeader, QStringLiteral("AccNE"), x, 17, 12, 25, ToAccount(lang));
    addCaptionValue(pageHeader, QStringLiteral("AccED"), x + 5, 17, 12, 25, ToAccount(lang));
    // A second caption line, at 23 mm, shows options.year.
    addCaptionValue(pageHeader, QStringLiteral("Year"), 0, 23, 32, 25, CurrentYear(lang));
    pageHeader.setText(u"AccNS", bs.query.fromAcc);
    pageHeader.setText(u"AccNE", bs.query.toAcc);
    pageHeader.setText(u"AccED", dateText(bs.query.toDate));
    pageHeader.setText(u"Year", options.year);

    title = Band(13);
    title.addText(QStringLiteral("AccountNo"), QRectF(0, 0, NoW, 6), AccountNo(lang)).strong();
    title.addText(QStringLiteral("AccountName"), QRectF(NoW, 0, debitX - NoW, 6), AccountName(lang)).strong();
    title.addText(QStringLiteral("EndingBalance"), QRectF(debitX, 0, 2 * MoneyW, 6), EndingBalance(lang), Qt::AlignHCenter).strong();
    title.addText(QStringLiteral("Debit"), QRectF(debitX, 6, MoneyW, 6), Debit(lang), Qt::AlignHCenter);
    title.addText(QStringLiteral("Credit"), QRectF(creditX, 6, MoneyW, 6), Credit(lang), Qt::AlignHCenter);
    title.addLine(QPointF(0, 12.5), QPointF(w, 12.5));

    detail = Band(5);
    detail.addText(QStringLiteral("Acc_No"), QRectF(1, 0, NoW - 1, 5)).leftToRight();
    detail.addText(QStringLiteral("Acc_AName"), QRectF(NoW, 0, debitX - NoW - 1, 5)).elided();
    addAmount(detail, QStringLiteral("EndDebit"), debitX, 0, false);
    addAmount(detail, QStringLiteral("EndCredit"), creditX, 0, false);
    detail.beforePrint = [this, lang](Band& b, report::PrintEvent&) {
        BalanceSheetRow const& r = m_bs.rows[m_at];
        // The profit-and-loss row prints no number and uses the caption in the report's language
        // in place of an account name.
        b.setText(u"Acc_No", r.profitAndLoss ? QString() : r.accNo);
        b.setText(u"Acc_AName", r.profitAndLoss ? ProfitAndLoss(lang) : r.name);
        b.setText(u"EndDebit", moneyOrZero(r.endDebit));
        b.setText(u"EndCredit", moneyOrZero(r.endCredit));
    };

    subDetail = Band(8);
    subDetail.addText(QStringLiteral("GroupName"), QRectF(0, 1, debitX - CaptionW - 1, 5)).strong().elided();
    subDetail.addText(QStringLiteral("SubTotal"), QRectF(debitX - CaptionW, 1, CaptionW - 1, 5), SubTotal(lang), Qt::AlignRight).strong();
    addAmount(subDetail, QStringLiteral("GroupDebit"), debitX, 1, true);
    addAmount(subDetail, QStringLiteral("GroupCredit"), creditX, 1, true);
    addAmount(subDetail, QStringLiteral("Net"), netX, 1, true);
    subDetail.addLine(QPointF(debitX, 0.5), QPointF(w, 0.5));
    // m_group is the group whose lastRow equals the current row, as nextSubRecord checked before
    // this band prints.
    subDetail.beforePrint = [this](Band& b, report::PrintEvent&) {
        BalanceSheetGroup const& g = m_bs.groups[m_group];
        b.setText(u"GroupName", g.name);
        b.setText(u"GroupDebit", moneyText(g.debit));
        b.setText(u"GroupCredit", moneyText(g.credit));
        b.setText(u"Net", moneyText(g.net()));
    };
    // m_group advances only after the subtotal prints, so each group is subtotalled once and the
    // next group is compared with later rows.
    subDetail.afterPrint = [this](Band&) { ++m_group; };

    summary = Band(15);
    summary.addLine(QPointF(0, 0.5), QPointF(w, 0.5));
    summary.addText(QStringLiteral("Total"), QRectF(debitX - CaptionW, 1, CaptionW - 1, 6), Total(lang), Qt::AlignRight).strong();
    addAmount(summary, QStringLiteral("TotalDebit"), debitX, 1.5, true);
    addAmount(summary, QStringLiteral("TotalCredit"), creditX, 1.5, true);
    addAmount(summary, QStringLiteral("TotalNet"), netX, 1.5, true);
    // The retained earnings caption runs up to the credit column, and its amount sits under
    // Credit.
    summary.addText(QStringLiteral("RetainedCaption"), QRectF(0, 8, creditX - 1, 6), RetainedEarnings(lang), Qt::AlignRight).strong();
    addAmount(summary, QStringLiteral("Retained"), creditX, 8.5, true);
    summary.setText(u"TotalDebit", moneyOrZero(bs.totalDebit));
    summary.setText(u"TotalCredit", moneyOrZero(bs.totalCredit));
    summary.setText(u"TotalNet", moneyOrZero(bs.net()));
    summary.setText(u"Retained", moneyOrZero(bs.retainedEarnings));
}

bool TBshRF2::nextSubRecord(bool first)
{
    // Returns true only on the first call for a record, and only when the current group ends at
    // the current row. Once m_group passes the last group, no further subtotal prints.
    return first && m_group < m_bs.groups.size() && m_bs.groups[m_group].lastRow == m_at;
}

} // namespace orbalt::accounts::reports
