/*
 * Lays out the parts that the stock report pages share onto report bands and formats their values.
 * applyLanguage sets the context. addPageHeading, addColumnTitles, addColumnCells and
 * addCaptionValue create named texts at layout time. setColumnCells and Band::setText then fill
 * those texts by name for each record, so the names given at layout and at fill time must match.
 * Columns given as a table serve both passes from the same span.
 */
#include "StockLayout.h"

#include "report/Formats.h"

namespace orbalt::stock::reports {

using report::Band;
using report::SystemField;

void applyLanguage(report::ReportContext& context, LayoutOptions const& options)
{
    // Only Arabic turns the page right to left; every other language prints left to right with the
    // English page caption, and the date format is the same in both.
    bool arabic = options.language == Language::Arabic;
    context.direction = arabic ? Qt::RightToLeft : Qt::LeftToRight;
    context.pageCaption = arabic ? QStringLiteral("صفحة") : QStringLiteral("Page");
    context.companyName = options.companyName;
    context.printDate = options.printDate;
    context.dateFormat = QStringLiteral("dd/MM/yyyy");
}

// The heading row starts at y 0 and is 6 mm tall. The company takes width − 70, and the date and
// page number take 35 each at the right. For width 190, that is 0–120, 120–155 and 155–190. The
// returned height adds a 1 mm gap: 7 without a title, 16 with the 8 mm title at y 7.
double addPageHeading(Band& band, double width, QString const& title)
{
    band.addText(QStringLiteral("CompanyName"), QRectF(0, 0, width - 70, 6)).size(11).strong().field = SystemField::CompanyName;
    band.addText(QStringLiteral("PrintDate"), QRectF(width - 70, 0, 35, 6), {}, Qt::AlignRight).leftToRight().field =
        SystemField::PrintDate;
    band.addText(QStringLiteral("PageNumber"), QRectF(width - 35, 0, 35, 6), {}, Qt::AlignRight).field = SystemField::PageNumber;
    if (title.isEmpty())
        return 7;
    band.addText(QStringLiteral("Title"), QRectF(0, 7, width, 8), title, Qt::AlignHCenter).size(14).strong();
    return 16;
}

double addColumnTitles(Band& band, std::span<Column const> columns, Language lang, double y)
{
    for (Column const& c : columns) {
        // A title is named "Title" plus the column's name, so it never clashes with the cell text
        // of the same column; the 1 mm taken off each width leaves a gap between neighbouring
        // columns.
        auto& e = band.addText(QStringLiteral("Title") + QString::fromUtf16(c.name), QRectF(c.x, y, c.w - 1, 5), c.title(lang), c.align)
                      .strong();
        e.keepAlignment = c.cell == Cell::Amount;   // over its amounts, the title keeps their alignment
    }
    // The rule ends at the right edge of the last column, so the span must not be empty and its
    // last column must be the rightmost. For y 20, the rule is at 25.5 and 26.5 is returned.
    double right = columns.back().x + columns.back().w;
    band.addLine(QPointF(0, y + 5.5), QPointF(right, y + 5.5));
    return y + 6.5;
}

void addColumnCells(Band& band, std::span<Column const> columns, double y, double height)
{
    for (Column const& c : columns) {
        auto& e = band.addText(QString::fromUtf16(c.name), QRectF(c.x, y, c.w - 1, height), {}, c.align);
        // Only Amount cells are numeric and only Code cells are forced left to right; every other
        // cell is elided to its width.
        if (c.cell == Cell::Amount)
            e.numeric();
        else if (c.cell == Cell::Code)
            e.leftToRight();
        else
            e.elided();
    }
}

void setColumnCells(Band& band, std::span<Column const> columns, QStringList const& values)
{
    // Values are matched to columns by position; a list shorter than the columns leaves the
    // remaining cells empty through QStringList::value, and extra values are ignored.
    for (size_t i = 0; i < columns.size(); ++i)
        band.setText(columns[i].name, values.value(qsizetype(i)));
}

double addCaptionValue(Band& band, QString const& name, double x, double y, double captionWidth, double valueWidth,
                       QString const& caption, bool leftToRightValue)
{
    band.addText(name + QStringLiteral("Caption"), QRectF(x, y, captionWidth, 5), caption).strong();
    // The value text starts empty and is filled later by setText with the same name; for x 10,
    // caption 25 and value 40, the pair spans 10–75 and 75 is returned.
    auto& value = band.addText(name, QRectF(x + captionWidth, y, valueWidth, 5));
    if (leftToRightValue)
        value.leftToRight();
    return x + captionWidth + valueWidth;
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
    // The match is exact and case-sensitive; a kind outside the table prints unchanged in Arabic
    // too.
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
    // Any amount equal to a default-constructed Money prints blank; every other amount goes
    // through amountText.
    return m == Money() ? QString() : amountText(m);
}

} // namespace orbalt::stock::reports
