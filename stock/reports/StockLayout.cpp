#include "StockLayout.h"

#include "report/Formats.h"

namespace orbalt::stock::reports {

using report::Band;

void applyLanguage(report::ReportContext& context, LayoutOptions const& options)
{
    report::applyLanguage(context, options.language, options.companyName, options.printDate);
}

double addPageHeading(Band& band, double width, QString const& title)
{
    report::addCompanyLine(band, width);
    if (title.isEmpty())
        return 7;
    band.addText(QStringLiteral("Title"), QRectF(0, 7, width, 8), title, Qt::AlignHCenter).size(14).strong();
    return 16;
}

QString kindText(QString const& kind, Language lang)
{
    if (lang != Language::Arabic)
        return kind;
    static const std::pair<char16_t const*, char16_t const*> names[] = {
        {u"Stores", u"مخازن"},           {u"Sales", u"مبيعات"},   {u"Sales Return", u"مرتجع مبيعات"},
        {u"Purchase", u"شراء"},          {u"Purchase Return", u" مرتجع شراء"},
        {u"Damaged", u"تالف"},           {u"Reserved", u"محجوزة"},
    };
    for (auto const& [en, ar] : names)
        if (kind == QStringView(en))
            return QString::fromUtf16(ar);
    return kind;
}

QString amountText(Money m)
{
    return report::formatPicture(m, u"###,###,##0.000");
}

QString blankZero(double value)
{
    return value == 0 ? QString() : QString::number(value, 'g', 15);
}

QString blankZero(Money m)
{
    return m == Money() ? QString() : amountText(m);
}

} // namespace orbalt::stock::reports
