#include "TBalRF1.h"

#include "report/Formats.h"

namespace orbalt::accounts::reports {

using report::Band;
using report::dateText;
using report::moneyOrZero;

namespace {

constexpr Caption Title{u"General Trial Balance", u"ميزان المراجعة العام"};
constexpr Caption FromAccount{u"From Account No :", u"من حساب:"};
constexpr Caption ToAccount{u"To :", u"الى:"};
constexpr Caption FromDate{u"From Date :", u"من تاريخ:"};
constexpr Caption ToDate{u"To :", u"الى :"};
constexpr Caption AccountNo{u"Account No", u"رقم الحساب"};
constexpr Caption AccountName{u"Account Name", u"اسم الحساب"};
constexpr Caption OpeningBal{u"Opening Bal", u"رصيد افتتاحي"};
constexpr Caption CurrentBalance{u"Current Balance", u"الرصيد الحالي"};
constexpr Caption EndingBalance{u"Ending Balance", u"رصيد ختامي"};
constexpr Caption Debit{u"Debit", u"مدين"};
constexpr Caption Credit{u"Credit", u"دائن"};
constexpr Caption Date{u"Date", u"التاريخ"};
constexpr Caption Total{u"Total", u"الاجمالي="};

// Columns (millimetres across the landscape page).
constexpr double NoX = 0, NoW = 20, NameX = 20, NameW = 62, MoneyX = 82, MoneyW = 28, DateX = 250, DateW = 27;
char16_t const* const Amounts[] = {u"OpenDebit", u"OpenCredit", u"PeriodDebit", u"PeriodCredit", u"EndDebit", u"EndCredit"};

void addAmounts(Band& band, double y, double height, bool bold)
{
    for (int i = 0; i < 6; ++i)
        band.addText(QString::fromUtf16(Amounts[i]), QRectF(MoneyX + i * MoneyW, y, MoneyW - 1, height), {}, Qt::AlignRight)
            .numeric()
            .size(7.5)
            .strong(bold);
}

void setAmounts(Band& band, std::initializer_list<Money> values)
{
    int i = 0;
    for (Money m : values)
        band.setText(Amounts[i++], moneyOrZero(m));
}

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
    title.addText(QStringLiteral("AccountNo"), QRectF(NoX, 0, NoW, 6), AccountNo(lang)).strong();
    title.addText(QStringLiteral("AccountName"), QRectF(NameX, 0, NameW, 6), AccountName(lang)).strong();
    Caption const groupsOf[] = {OpeningBal, CurrentBalance, EndingBalance};
    for (int g = 0; g < 3; ++g) {
        double gx = MoneyX + 2 * g * MoneyW;
        title.addText(QStringLiteral("Group%1").arg(g), QRectF(gx, 0, 2 * MoneyW, 6), groupsOf[g](lang), Qt::AlignHCenter).strong();
        title.addText(QStringLiteral("Debit%1").arg(g), QRectF(gx, 6, MoneyW, 6), Debit(lang), Qt::AlignHCenter);
        title.addText(QStringLiteral("Credit%1").arg(g), QRectF(gx + MoneyW, 6, MoneyW, 6), Credit(lang), Qt::AlignHCenter);
    }
    title.addText(QStringLiteral("Date"), QRectF(DateX, 0, DateW, 6), Date(lang), Qt::AlignHCenter).strong();
    title.addLine(QPointF(0, 12.5), QPointF(w, 12.5));

    detail = Band(5);
    detail.addText(QStringLiteral("Acc_No"), QRectF(NoX + 1, 0, NoW - 1, 5)).leftToRight();
    detail.addText(QStringLiteral("Acc_AName"), QRectF(NameX, 0, NameW - 1, 5)).elided();
    addAmounts(detail, 0, 5, false);
    detail.addText(QStringLiteral("gd"), QRectF(DateX, 0, DateW, 5), {}, Qt::AlignHCenter).numeric();
    detail.beforePrint = [this](Band& b, report::PrintEvent& e) {
        TrialBalanceRow const& r = m_tb.rows[m_at];
        e.print = r.printed;
        b.fill = r.isMaster() ? Silver : White;
        b.frame = r.isMaster() ? Black : White;
        b.setText(u"Acc_No", r.accNo);
        b.setText(u"Acc_AName", r.name);
        setAmounts(b, {r.openDebit, r.openCredit, r.periodDebit, r.periodCredit, r.endDebit, r.endCredit});
        b.setText(u"gd", dateText(r.period.last));
    };

    summary = Band(8);
    summary.addLine(QPointF(0, 0.5), QPointF(w, 0.5));
    summary.addText(QStringLiteral("Total"), QRectF(NameX, 1, NameW - 2, 6), Total(lang), Qt::AlignRight).strong();
    addAmounts(summary, 1, 6, true);
    auto const& t = tb.totals;
    setAmounts(summary, {t.openDebit, t.openCredit, t.periodDebit, t.periodCredit, t.endDebit, t.endCredit});
}

} // namespace orbalt::accounts::reports
