/*
 * Builds the printed profit and loss or trading statement from ProfitLoss figures computed
 * elsewhere. It derives from BandedReport directly and walks pl.figures.rows with its own index
 * m_at, which nextRecord advances and the detail band reads. The page header prints the query's
 * account and date range. The detail prints six balance amounts per account. The summary is filled
 * once in the constructor and prints the totals and the two result lines.
 */
#include "TProRF2.h"

#include "report/Formats.h"

namespace orbalt::accounts::reports {

using report::Band;
using report::dateText;
using report::moneyOrZero;

namespace {

constexpr Caption ProfitAndLoss{u"Profit and Loss", u"اللارباح و الخسائر"};
constexpr Caption TAccounts{u"TAccounts", u"حسابات المتاجرة"};
constexpr Caption MonthlyProfitLoss{u"Monthly Profit&Loss", u"أرباح وخسائر شهرية"};
constexpr Caption MonthlyTrade{u"Monthly Trade", u"المتاجرة الشهرية"};
constexpr Caption CurrentYear{u"Current Year", u"السنة الحالية"};
constexpr Caption FromAccount{u"From Account No :", u"من حساب :"};
constexpr Caption ToAccount{u"To :", u"الى :"};
constexpr Caption FromDate{u"From Date", u"من تاريخ"};
constexpr Caption ToDate{u"To :", u"الى:"};
constexpr Caption Total{u"Total", u"الاجمالي"};

using namespace balanceColumns;

} // namespace

TProRF2::TProRF2(ProfitLoss const& pl, Money result, LayoutOptions const& options)
    : BandedReport(report::PageSetup{report::Orientation::Landscape}), m_pl(pl)
{
    // The language comes straight from options, because there is no RowsReport here to supply
    // language().
    Language lang = options.language;
    applyLanguage(context(), options);
    double w = bandWidth();
    // Only the captions depend on the kind: the trading statement swaps the title and the result
    // captions, and the layout stays the same.
    bool trading = pl.kind == IncomeStatement::Trading;
    TrialBalanceQuery const& q = pl.figures.query;

    pageHeader = Band(24);
    addCompanyLine(pageHeader, w);
    pageHeader.addText(QStringLiteral("Title"), QRectF(0, 7, w, 8), (trading ? TAccounts : ProfitAndLoss)(lang), Qt::AlignHCenter)
        .size(14)
        .strong();
    // The criteria row sits at y 17: the year first, then each From pair followed directly by its
    // To pair. A gap of 5 separates the account range from the date range.
    double x = addCaptionValue(pageHeader, QStringLiteral("Year"), 0, 17, 25, 15, CurrentYear(lang));
    x = addCaptionValue(pageHeader, QStringLiteral("AccNS"), x + 5, 17, 32, 25, FromAccount(lang));
    x = addCaptionValue(pageHeader, QStringLiteral("AccNE"), x, 17, 12, 25, ToAccount(lang));
    x = addCaptionValue(pageHeader, QStringLiteral("AccSD"), x + 5, 17, 22, 22, FromDate(lang));
    addCaptionValue(pageHeader, QStringLiteral("AccED"), x, 17, 12, 22, ToDate(lang));
    pageHeader.setText(u"Year", options.year);
    pageHeader.setText(u"AccNS", q.fromAcc);
    pageHeader.setText(u"AccNE", q.toAcc);
    pageHeader.setText(u"AccSD", dateText(q.fromDate));
    pageHeader.setText(u"AccED", dateText(q.toDate));

    columnHeader = Band(13);
    addBalanceTitles(columnHeader, lang);
    columnHeader.addLine(QPointF(0, 12.5), QPointF(w, 12.5));

    detail = Band(5);
    // The account number starts 1 inside its column and is kept left to right; a long name is
    // elided to fit its cell.
    detail.addText(QStringLiteral("Acc_No"), QRectF(NoX + 1, 0, NoW - 1, 5)).leftToRight();
    detail.addText(QStringLiteral("Acc_AName"), QRectF(NameX, 0, NameW - 1, 5)).elided();
    addBalanceAmounts(detail, 0, 5, false);
    detail.beforePrint = [this](Band& b, report::PrintEvent&) {
        // The band reads the row by m_at, the index nextRecord has just advanced.
        TrialBalanceRow const& r = m_pl.figures.rows[m_at];
        b.fill = r.isMaster() ? Silver : White;
        // Non-master rows get a white frame on a white fill, which hides the frame rather than
        // removing it.
        b.frame = r.isMaster() ? Black : White;
        b.setText(u"Acc_No", r.accNo);
        b.setText(u"Acc_AName", r.name);
        setBalanceAmounts(b, {r.openDebit, r.openCredit, r.periodDebit, r.periodCredit, r.endDebit, r.endCredit});
    };

    summary = Band(22);
    summary.addLine(QPointF(0, 0.5), QPointF(w, 0.5));
    summary.addText(QStringLiteral("Total"), QRectF(NameX, 1, NameW - 2, 6), Total(lang), Qt::AlignRight).strong();
    addBalanceAmounts(summary, 1, 6, true);
    auto const& t = pl.figures.totals;
    // The totals are set once here because the summary does not depend on the current record.
    setBalanceAmounts(summary, {t.openDebit, t.openCredit, t.periodDebit, t.periodCredit, t.endDebit, t.endCredit});
    // The result values start after four money columns and span the last two, less 1. With six
    // amounts in the order passed to setBalanceAmounts, those are the ending debit and credit
    // columns.
    double resultX = MoneyX + 4 * MoneyW;
    auto addResult = [&](QString const& name, double y, QString const& caption, Money value) {
        // The caption is right-aligned and ends 2 before its value.
        summary.addText(name + QStringLiteral("Caption"), QRectF(NameX, y, resultX - NameX - 2, 6), caption, Qt::AlignRight).strong();
        summary.addText(name, QRectF(resultX, y, 2 * MoneyW - 1, 6), moneyOrZero(value), Qt::AlignRight).numeric().strong();
    };
    // The first line prints the result passed in, and the second prints the figures' own
    // periodResult. They sit 7 apart, at y 8 and y 15 in the 22-high band.
    addResult(QStringLiteral("Result"), 8, (trading ? TAccounts : ProfitAndLoss)(lang), result);
    addResult(QStringLiteral("Monthly"), 15, (trading ? MonthlyTrade : MonthlyProfitLoss)(lang), pl.periodResult);
}

} // namespace orbalt::accounts::reports
