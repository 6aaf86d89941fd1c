/*
 * Lays out the printed credit invoice as bands and feeds the report one record per invoice line.
 * nextRecord moves m_inv and m_line through the lines of every invoice, and groupKey returns
 * m_inv, so a change of invoice opens a new group and, through the group header, a new page. Each
 * band's beforePrint reads the current invoice and line through invoice() and line(). The detail
 * band's afterPrint adds each line's amount to m_pageSum, which the page footer prints and then
 * clears, and it records m_printedInv, which the group footer uses to pick its invoice total.
 * Money is shown in a whole column and a decimals column, filled from splitAmount.
 */
#include "TVouchersRF.h"

#include "report/Formats.h"

namespace orbalt::accounts::reports {

namespace {

// Columns: SN, code, description, unit, quantity, unit price (whole, decimals), amount (whole, decimals).
struct Column {
    char const* name;
    double x, width;
    Qt::Alignment align;
};
const Column columns[] = {
    {"SN", 0, 10, Qt::AlignHCenter},       {"CodeNo", 10, 24, Qt::AlignLeft},    {"Text", 34, 64, Qt::AlignLeft},
    {"Unit", 98, 16, Qt::AlignHCenter},    {"Qty", 114, 14, Qt::AlignRight},     {"PriceWhole", 128, 20, Qt::AlignRight},
    {"PriceDec", 148, 9, Qt::AlignLeft},   {"AmountWhole", 157, 24, Qt::AlignRight}, {"AmountDec", 181, 9, Qt::AlignLeft},
};

// Looks a name up among the nine entries of columns, comparing it as Latin-1 text; callers must
// pass one of those names, because there is no fallback return after the loop.
Column const& column(QStringView name)
{
    for (auto const& c : columns)
        if (name == QLatin1StringView(c.name))
            return c;
    Q_UNREACHABLE();
}

// A money amount in its two columns of the band.
void addSplit(report::Band& band, QString const& prefix, QStringView wholeColumn, QStringView decColumn, double y, double h)
{
    // The field names are prefix + "Whole" and prefix + "Dec", so setSplit must be called with the
    // same prefix on the same band; e.g. AmountWhole spans 157 to 180.5, and AmountDec spans 181.5
    // to 190, just right of the rule drawn at 181.
    Column const& w = column(wholeColumn);
    Column const& d = column(decColumn);
    band.addText(prefix + QStringLiteral("Whole"), QRectF(w.x, y, w.width - 0.5, h), {}, Qt::AlignRight).numeric();
    band.addText(prefix + QStringLiteral("Dec"), QRectF(d.x + 0.5, y, d.width - 0.5, h), {}, Qt::AlignLeft).numeric();
    band.addLine(QPointF(d.x, y), QPointF(d.x, y + h), 0.1);   // the decimal point's rule
}

void setSplit(report::Band& band, QString const& prefix, Money m)
{
    SplitAmount s = splitAmount(m);
    band.setText(prefix + QStringLiteral("Whole"), s.whole);
    band.setText(prefix + QStringLiteral("Dec"), s.decimals);
}

// A null or invalid quantity prints blank rather than 0; any other value prints with up to 12
// significant digits in 'g' form, so 3 prints "3" and 2.5 prints "2.5".
QString quantityText(QVariant const& qty)
{
    if (qty.isNull() || !qty.isValid())
        return {};
    return QString::number(qty.toDouble(), 'g', 12);
}

} // namespace

TVouchersRF::TVouchersRF(std::vector<CreditInvoice> invoices, CreditInvoiceLayout const& layout)
    : m_invoices(std::move(invoices))
{
    // Captions are always in English, while arabicNames still follows the layout's own language
    // and only sets the text direction of the customer's name and address.
    LayoutOptions english = layout.options;
    english.language = Language::English;
    applyLanguage(context(), english);
    double const w = bandWidth();
    bool const arabicNames = layout.options.language == Language::Arabic;

    pageHeader = report::Band(44);
    addCompanyLine(pageHeader, w);
    pageHeader.addText(QStringLiteral("Title"), QRectF(0, 7, w, 8), QStringLiteral("Credit Invoice"), Qt::AlignHCenter).size(14).strong();
    double x = addCaptionValue(pageHeader, QStringLiteral("VNo"), 0, 17, 22, 25, QStringLiteral("Invoice No :"));
    // With noDate the VDate field is never added, which is why the header's beforePrint checks
    // find before setting it.
    if (!layout.noDate)
        addCaptionValue(pageHeader, QStringLiteral("VDate"), x + 8, 17, 12, 25, QStringLiteral("Date :"));
    addCaptionValue(pageHeader, QStringLiteral("Terms"), w - 45, 17, 15, 30, QStringLiteral("Terms :"));
    addCaptionValue(pageHeader, QStringLiteral("Customer"), 0, 23, 22, 110, QStringLiteral("MR. M/S :"), false);
    addCaptionValue(pageHeader, QStringLiteral("LPO"), w - 45, 23, 15, 30, QStringLiteral("L.P.O. :"), false);
    addCaptionValue(pageHeader, QStringLiteral("Address"), 0, 29, 22, w - 22, QStringLiteral("Address :"), false);
    addCaptionValue(pageHeader, QStringLiteral("TAmount"), 0, 35, 22, w - 22, QStringLiteral("Amount :"), false);
    for (auto name : {u"Customer", u"Address"})
        pageHeader[name].direction = arabicNames ? report::TextDirection::RightToLeft : report::TextDirection::Auto;
    pageHeader.beforePrint = [this](report::Band& b, report::PrintEvent&) {
        CreditInvoice const& inv = invoice();
        b.setText(u"VNo", QString::number(inv.no));
        if (b.find(u"VDate"))
            b.setText(u"VDate", report::dateText(inv.date));
        b.setText(u"Terms", inv.terms);
        b.setText(u"Customer", inv.customerName);
        b.setText(u"LPO", inv.lpo);
        b.setText(u"Address", inv.customerAddress);
        b.setText(u"TAmount", inv.amountText);
    };

    columnHeader = report::Band(7);
    columnHeader.fill = Silver;
    char const* const titles[] = {"SN", "Code", "Description", "Unit", "Qty"};
    // The first five titles sit exactly over their column; Unit Price below spans 128 to 157,
    // covering PriceWhole and PriceDec, and Amount spans 157 to 190, covering AmountWhole and
    // AmountDec.
    for (int i = 0; i < 5; ++i)
        columnHeader.addText(QStringLiteral("T%1").arg(i), QRectF(columns[i].x, 0, columns[i].width, 7), QString::fromLatin1(titles[i]),
                             Qt::AlignHCenter).strong();
    columnHeader.addText(QStringLiteral("TPrice"), QRectF(128, 0, 29, 7), QStringLiteral("Unit Price"), Qt::AlignHCenter).strong();
    columnHeader.addText(QStringLiteral("TAmount"), QRectF(157, 0, 33, 7), QStringLiteral("Amount"), Qt::AlignHCenter).strong();

    // Each invoice begins on a page of its own.
    groups.push_back({});
    // The one-unit group header prints nothing; it exists so newPageBefore starts every invoice on
    // a fresh page.
    groups[0].header = report::Band(1);
    groups[0].header.newPageBefore = true;
    groups[0].footer = report::Band(9);
    report::Band& footer = groups[0].footer;
    // The rule runs from the Unit Price column to the right edge of the band, above the total.
    footer.addLine(QPointF(128, 1), QPointF(w, 1));
    footer.addText(QStringLiteral("TotalCaption"), QRectF(98, 2, 30, 6), QStringLiteral("Total ="), Qt::AlignRight).strong();
    addSplit(footer, QStringLiteral("Total"), u"AmountWhole", u"AmountDec", 2, 6);
    // The footer prints once the next invoice was read: its total is the last printed one's.
    footer.beforePrint = [this](report::Band& b, report::PrintEvent&) {
        setSplit(b, QStringLiteral("Total"), m_invoices[m_printedInv].total);
    };

    detail = report::Band(6);
    // Every field but Text is forced left-to-right, so codes, units and numbers keep their order
    // even in right-to-left text.
    for (QStringView name : {u"SN", u"CodeNo", u"Text", u"Unit", u"Qty"}) {
        Column const& c = column(name);
        auto& e = detail.addText(name.toString(), QRectF(c.x, 0, c.width, 6), {}, c.align).elided();
        if (name != u"Text")
            e.leftToRight();
    }
    addSplit(detail, QStringLiteral("Price"), u"PriceWhole", u"PriceDec", 0, 6);
    addSplit(detail, QStringLiteral("Amount"), u"AmountWhole", u"AmountDec", 0, 6);
    detail.beforePrint = [this](report::Band& b, report::PrintEvent&) {
        CreditInvoiceLine const& l = line();
        b.setText(u"SN", QString::number(l.sn));
        b.setText(u"CodeNo", l.code);
        b.setText(u"Text", l.text);
        b.setText(u"Unit", l.unit);
        b.setText(u"Qty", quantityText(l.qty));
        setSplit(b, QStringLiteral("Price"), l.unitPrice);
        setSplit(b, QStringLiteral("Amount"), l.amount);
    };
    // Runs only after a line has printed, so the page sum holds just the lines that are actually
    // on the page.
    detail.afterPrint = [this](report::Band&) {
        m_pageSum += line().amount;
        m_printedInv = m_inv;
    };

    pageFooter = report::Band(8);
    pageFooter.addLine(QPointF(128, 0.5), QPointF(w, 0.5));
    pageFooter.addText(QStringLiteral("PageSumCaption"), QRectF(98, 1, 30, 6), QStringLiteral("Page Total"), Qt::AlignRight);
    addSplit(pageFooter, QStringLiteral("PageSum"), u"AmountWhole", u"AmountDec", 1, 6);
    pageFooter.beforePrint = [this](report::Band& b, report::PrintEvent&) { setSplit(b, QStringLiteral("PageSum"), m_pageSum); };
    // Clearing after the footer prints makes each page total count only that page's lines.
    pageFooter.afterPrint = [this](report::Band&) { m_pageSum = Money(); };
}

// m_line starts at -1 and is pre-incremented; e.g. invoices with 2, 0 and 1 lines give (0,0),
// (0,1), then skip invoice 1, give (2,0), and return false with m_inv equal to the size, after
// which invoice() must not be called.
bool TVouchersRF::nextRecord()
{
    // Records are the lines of every invoice in turn; invoices without lines print nothing.
    while (m_inv < int(m_invoices.size())) {
        if (++m_line < int(invoice().lines.size()))
            return true;
        ++m_inv;
        m_line = -1;
    }
    return false;
}

// The level is ignored: there is one group level, and its key changes exactly when nextRecord
// moves to another invoice.
QVariant TVouchersRF::groupKey(int) const
{
    return m_inv;
}

} // namespace orbalt::accounts::reports
