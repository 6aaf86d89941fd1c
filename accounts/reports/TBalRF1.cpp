/*
 * Lays out the printed trial balance on a landscape page from a TrialBalance already computed. The
 * page header shows the query's account and date range, and the title band shows the balance
 * column titles plus a Date column. The detail band prints one account per nextRecord step,
 * reading m_tb.rows at m_at. The summary band holds the totals, which are set once in the
 * constructor.
 */
#include "TBalRF1.h"

#include "report/Formats.h"

namespace orbalt::accounts::reports {

using report::Band;
using report::dateText;

namespace {

constexpr Caption Title{u"General Trial Balance", u"ميزان المراجعة العام"};
constexpr Caption FromAccount{u"From Account No :", u"من حساب:"};
constexpr Caption ToAccount{u"To :", u"الى:"};
constexpr Caption FromDate{u"From Date :", u"من تاريخ:"};
constexpr Caption ToDate{u"To :", u"الى :"};
constexpr Caption Date{u"Date", u"التاريخ"};
constexpr Caption Total{u"Total", u"الاجمالي="};

using namespace balanceColumns;
// The date column begins at 250 mm, just after the sixth amount column ends at 249 mm.
constexpr double DateX = 250, DateW = 27;

} // namespace

TBalRF1::TBalRF1(TrialBalance const& tb, LayoutOptions const& options)
    : BandedReport(report::PageSetup{report::Orientation::Landscape}), m_tb(tb)
{
    Language lang = options.language;
    applyLanguage(context(), options);
    double w = bandWidth();

    pageHeader = Band(24);
    addCompanyLine(pageHeader, w);
    pageHeader.addText(QStringLiteral("Title"), QRectF(0, 7, w, 8), Title(lang), Qt::AlignHCenter).size(14).strong();
    double x = addCaptionValue(pageHeader, QStringLiteral("AccNS"), 0, 17, 32, 25, FromAccount(lang));
    x = addCaptionValue(pageHeader, QStringLiteral("AccNE"), x, 17, 12, 25, ToAccount(lang));
    x = addCaptionValue(pageHeader, QStringLiteral("AccSD"), x + 10, 17, 22, 22, FromDate(lang));
    addCaptionValue(pageHeader, QStringLiteral("AccED"), x, 17, 12, 22, ToDate(lang));
    pageHeader.setText(u"AccNS", tb.query.fromAcc);
    pageHeader.setText(u"AccNE", tb.query.toAcc);
    pageHeader.setText(u"AccSD", dateText(tb.query.fromDate));
    pageHeader.setText(u"AccED", dateText(tb.query.toDate));

    title = Band(13);
    addBalanceTitles(title, lang);
    title.addText(QStringLiteral("Date"), QRectF(DateX, 0, DateW, 6), Date(lang), Qt::AlignHCenter).strong();
    // The rule sits at the foot of the two caption rows of the 13 mm band.
    title.addLine(QPointF(0, 12.5), QPointF(w, 12.5));

    detail = Band(5);
    detail.addText(QStringLiteral("Acc_No"), QRectF(NoX + 1, 0, NoW - 1, 5)).leftToRight();
    detail.addText(QStringLiteral("Acc_AName"), QRectF(NameX, 0, NameW - 1, 5)).elided();
    addBalanceAmounts(detail, 0, 5, false);
    detail.addText(QStringLiteral("gd"), QRectF(DateX, 0, DateW, 5), {}, Qt::AlignHCenter).numeric();
    // m_at is the row nextRecord has just moved to. The lambda reads m_tb through this, so the
    // TrialBalance must still exist while the report renders.
    detail.beforePrint = [this](Band& b, report::PrintEvent& e) {
        TrialBalanceRow const& r = m_tb.rows[m_at];
        // A row that is not printed is suppressed, but it still uses up its record, so m_at stays
        // in step with rows.
        e.print = r.printed;
        // Master rows get a silver fill and a black frame; other rows are white on white, so no
        // box shows.
        b.fill = r.isMaster() ? Silver : White;
        b.frame = r.isMaster() ? Black : White;
        b.setText(u"Acc_No", r.accNo);
        b.setText(u"Acc_AName", r.name);
        setBalanceAmounts(b, {r.openDebit, r.openCredit, r.periodDebit, r.periodCredit, r.endDebit, r.endCredit});
        // gd shows the last date of the account's period, or nothing when that date is invalid.
        b.setText(u"gd", dateText(r.period.last));
    };

    summary = Band(8);
    summary.addLine(QPointF(0, 0.5), QPointF(w, 0.5));
    summary.addText(QStringLiteral("Total"), QRectF(NameX, 1, NameW - 2, 6), Total(lang), Qt::AlignRight).strong();
    addBalanceAmounts(summary, 1, 6, true);
    auto const& t = tb.totals;
    // The totals do not change from record to record, so they are set once here rather than in
    // beforePrint.
    setBalanceAmounts(summary, {t.openDebit, t.openCredit, t.periodDebit, t.periodCredit, t.endDebit, t.endCredit});
}

} // namespace orbalt::accounts::reports
