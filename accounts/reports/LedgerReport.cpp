/*
 * Builds the page layout of the ledger reports: one group keyed by account number whose header
 * opens a new page, a detail band per journal line and a footer with the account's totals. Each
 * band's beforePrint callback reads the GeneralLedger that beforeRender creates and nextRecord
 * advances, so no band can print before beforeRender has run. The detail callback copies the
 * running totals into m_shownTotals because the footer prints once the group key has changed, when
 * the ledger can already stand on the next account's first line.
 */
#include "LedgerReport.h"

#include "report/Formats.h"

namespace orbalt::accounts::reports {

using report::dateText;
using report::formatPicture;
using report::moneyText;

namespace {

// Each caption pairs an English and an Arabic text and is called with the report language to give
// one of them.
constexpr Caption AccountNo{u"Account No", u"رقم الحساب"};
constexpr Caption AccountName{u"Account Name", u"اسم الحساب"};
constexpr Caption OpeningBalance{u"Opening Balance", u"رصيد افتتاحي"};
constexpr Caption No{u"No", u"رقم"};
constexpr Caption Date{u"Date", u"تاريخ"};
constexpr Caption Debit{u"Debit", u"مدين"};
constexpr Caption Credit{u"Credit", u"دائن"};
constexpr Caption Balance{u"Balance", u"رصيد آخر المدة"};
constexpr Caption Remarks{u"Remarks", u"ملاحظات"};
constexpr Caption Type{u"Type", u"النوع"};
constexpr Caption Posted{u"Posted", u"مرحل"};
constexpr Caption Total{u"Total=", u"الاجمالي="};
constexpr Caption NetBalance{u"Balance", u"الموازنة"};
constexpr Caption EndingBalance{u"Ending Balance", u"رصيد آخر المدة"};

// Line columns on a portrait page: x and width in millimetres.
struct Column {
    char16_t const* name;
    double x, w;
    Qt::Alignment align;
    bool numeric;
};
// Positions are millimetres on a 190 mm portrait band, multiplied by scaleX. addColumnTitles
// indexes its titles array alongside this one, so a column added or moved here needs its caption
// moved there too.
constexpr Column Columns[] = {
    {u"Gl_No", 0, 13, Qt::AlignRight, true},       {u"Gltr_Date", 14, 19, Qt::AlignHCenter, true},
    {u"GlTr_D", 33, 28, Qt::AlignRight, true},     {u"GlTr_C", 61, 28, Qt::AlignRight, true},
    {u"Balance", 89, 28, Qt::AlignRight, true},    {u"Gltr_Rem", 119, 38, Qt::AlignLeft, false},
    {u"Gltr_KindN", 157, 11, Qt::AlignRight, true}, {u"Gltr_KindD", 169, 12, Qt::AlignLeft, false},
    {u"Gl_Post", 181, 9, Qt::AlignLeft, false},
};

// A line usually fills one side, so a zero debit or credit prints blank.
QString amountOrBlank(Money m)
{
    return m.isZero() ? QString() : moneyText(m);
}

QString totalText(Money m)
{
    return formatPicture(m, u"KD ###,###,###.000");
}

} // namespace

QString openingText(Money opening)
{
    QString t = formatPicture(opening, u"#########.000");
    return t == u"0" || t.isEmpty() || t == u".000" ? QStringLiteral("0.000") : t;
}

LedgerReport::LedgerReport(db::Database& db, LedgerQuery query, LayoutOptions const& options,
                           report::Orientation orientation, Texts const& texts)
    : BandedReport(report::PageSetup{orientation}), m_db(db), m_query(std::move(query)), m_language(options.language),
      m_texts(texts)
{
    applyLanguage(context(), options);
    Language lang = m_language;
    // k stretches the portrait layout to the real band; on a 277 mm band it is 277 / 190 ≈ 1.458,
    // putting the Debit column at 33 × 1.458 ≈ 48.1 mm.
    double k = scaleX();

    Group account;
    account.header.newPageBefore = true;
    groups.push_back(std::move(account));
    // accountHeader() reads groups[0], so it is only valid after the group has been pushed.
    Band& header = accountHeader();
    // The returned x places the next item on the same row: account number and name on row 0,
    // opening balance and nature on row 6.
    double x = addCaptionValue(header, QStringLiteral("Acc_No"), 0, 0, 22 * k, 25 * k, AccountNo(lang));
    addCaptionValue(header, QStringLiteral("Acc_AName"), x + 5 * k, 0, 25 * k, 100 * k, AccountName(lang), false);
    x = addCaptionValue(header, QStringLiteral("Opening"), 0, 6, 28 * k, 30 * k, OpeningBalance(lang));
    header.addText(QStringLiteral("Acc_D_C"), QRectF(x + 5 * k, 6, 25 * k, 5));
    header.beforePrint = [this](Band& b, report::PrintEvent&) {
        LedgerAccount const& a = m_ledger->account();
        b.setText(u"Acc_No", a.accNo);
        b.setText(u"Acc_AName", a.name);
        b.setText(u"Opening", openingText(a.opening));
        b.setText(u"Acc_D_C", a.nature);
    };

    detail = Band(4.5);
    for (Column const& c : Columns) {
        // Numeric columns get numeric formatting; text columns are elided to their width.
        auto& e = detail.addText(QString::fromUtf16(c.name), QRectF(c.x * k, 0, c.w * k, 4.5), {}, c.align).size(7);
        if (c.numeric)
            e.numeric();
        else
            e.elided();
    }
    detail.beforePrint = [this](Band& b, report::PrintEvent&) {
        LedgerLine const& l = m_ledger->line();
        b.setText(u"Gl_No", QString::number(l.glNo));
        b.setText(u"Gltr_Date", dateText(l.date));
        b.setText(u"GlTr_D", amountOrBlank(l.debit));
        b.setText(u"GlTr_C", amountOrBlank(l.credit));
        b.setText(u"Balance", moneyText(l.balance));
        b.setText(u"Gltr_Rem", l.remark);
        b.setText(u"Gltr_KindN", l.kindNo.isNull() ? QString() : l.kindNo.toString());
        b.setText(u"Gltr_KindD", l.kind);
        b.setText(u"Gl_Post", l.posted ? QStringLiteral("True") : QStringLiteral("False"));
        // Snapshot of the totals up to and including this line, for the footer.
        m_shownTotals = m_ledger->totals();
    };

    Band& footer = accountFooter();
    footer.height = 13;
    footer.addLine(QPointF(0, 0.5), QPointF(bandWidth(), 0.5));
    // The sums sit at the same x as GlTr_D and GlTr_C in Columns, under the Debit and Credit
    // columns.
    footer.addText(QStringLiteral("TotalCaption"), QRectF(0, 1, 32 * k, 5), Total(lang), Qt::AlignRight).strong();
    footer.addText(QStringLiteral("SD"), QRectF(33 * k, 1, 28 * k, 5), {}, Qt::AlignRight).numeric().size(7).strong();
    footer.addText(QStringLiteral("SC"), QRectF(61 * k, 1, 28 * k, 5), {}, Qt::AlignRight).numeric().size(7).strong();
    x = addCaptionValue(footer, QStringLiteral("Net"), 0, 7, 25 * k, 35 * k, NetBalance(lang));
    addCaptionValue(footer, QStringLiteral("Ending"), x + 10 * k, 7, 35 * k, 35 * k, EndingBalance(lang));
    footer.beforePrint = [this](Band& b, report::PrintEvent&) {
        b.setText(u"SD", totalText(m_shownTotals.debit));
        b.setText(u"SC", totalText(m_shownTotals.credit));
        b.setText(u"Net", moneyText(m_shownTotals.net));
        b.setText(u"Ending", moneyText(m_shownTotals.ending));
    };
}

void LedgerReport::addColumnTitles(double y)
{
    Language lang = m_language;
    Caption const titles[] = {No, Date, Debit, Credit, Balance, Remarks, m_texts.voucherNo, Type, Posted};
    double k = scaleX();
    for (int i = 0; i < int(std::size(Columns)); ++i) {
        Column const& c = Columns[i];
        accountHeader().addText(QStringLiteral("Title") + QString::fromUtf16(c.name), QRectF(c.x * k, y, c.w * k, 5),
                                titles[i](lang), Qt::AlignHCenter).strong().size(7.5);
    }
    accountHeader().addLine(QPointF(0, y + 5.5), QPointF(bandWidth(), y + 5.5));
    // The height is set from y, replacing any height set earlier; with y = 12 the rule lies at
    // 17.5 mm and the band is 18.5 mm tall.
    accountHeader().height = y + 6.5;
}

void LedgerReport::beforeRender()
{
    // A new ledger per render, so each rendering reads the openings and lines again from the first
    // line; any previous one is released.
    m_ledger = std::make_unique<GeneralLedger>(m_db, m_query);
}

} // namespace orbalt::accounts::reports
