/*
 * Fills bands and the report context for English or Arabic. applyLanguage sets direction, page
 * caption, company and date. The add functions place named text elements at left-to-right band
 * coordinates, which place() mirrors for a right-to-left report.
 */
#include "LayoutKit.h"

namespace orbalt::report {

void applyLanguage(ReportContext& context, i18n::Language lang, QString const& companyName, QDate printDate)
{
    bool arabic = lang == i18n::Language::Arabic;
    context.direction = arabic ? Qt::RightToLeft : Qt::LeftToRight;
    context.pageCaption = arabic ? QStringLiteral("صفحة") : QStringLiteral("Page");
    context.companyName = companyName;
    context.printDate = printDate;
    context.dateFormat = QStringLiteral("dd/MM/yyyy");
}

double addCompanyLine(Band& band, double width)
{
    // The company name takes all but the last 70 mm, and date and page number take 35 mm each at
    // the end. The date runs left to right in both languages.
    band.addText(QStringLiteral("CompanyName"), QRectF(0, 0, width - 70, 6)).size(11).strong().field = SystemField::CompanyName;
    band.addText(QStringLiteral("PrintDate"), QRectF(width - 70, 0, 35, 6), {}, Qt::AlignRight).leftToRight().field =
        SystemField::PrintDate;
    band.addText(QStringLiteral("PageNumber"), QRectF(width - 35, 0, 35, 6), {}, Qt::AlignRight).field = SystemField::PageNumber;
    return 6;
}

double addCaptionValue(Band& band, QString const& name, double x, double y, double captionWidth, double valueWidth,
                       QString const& caption, bool leftToRightValue)
{
    band.addText(name + QStringLiteral("Caption"), QRectF(x, y, captionWidth, 5), caption).strong();
    auto& value = band.addText(name, QRectF(x + captionWidth, y, valueWidth, 5));
    if (leftToRightValue)
        value.leftToRight();
    return x + captionWidth + valueWidth;
}

double addColumnTitles(Band& band, std::span<Column const> columns, i18n::Language lang, double y)
{
    for (Column const& c : columns) {
        // Titles are named "Title" plus the column name, so they differ from the cells
        // addColumnCells names after the column itself. Each is 1 mm narrower than its column,
        // leaving a gap.
        auto& e = band.addText(QStringLiteral("Title") + QString::fromUtf16(c.name), QRectF(c.x, y, c.w - 1, 5), c.title(lang), c.align)
                      .strong()
                      .shrunk();
        // Over its amounts, the title keeps their alignment.
        e.keepAlignment = c.cell == Cell::Amount;
    }
    // Needs at least one column. The rule reaches the last column's right edge, 0.5 mm under the 5
    // mm titles.
    double right = columns.back().x + columns.back().w;
    band.addLine(QPointF(0, y + 5.5), QPointF(right, y + 5.5));
    return y + 6.5;
}

void addColumnCells(Band& band, std::span<Column const> columns, double y, double height)
{
    for (Column const& c : columns) {
        auto& e = band.addText(QString::fromUtf16(c.name), QRectF(c.x, y, c.w - 1, height), {}, c.align);
        // Amounts run left to right and keep their alignment, codes only run left to right, and
        // other texts are cut with an ellipsis.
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
    // QStringList::value gives an empty string past the end, so fewer values clear the remaining
    // columns, and extra values are ignored. Every column name must exist in the band, or setText
    // throws.
    for (size_t i = 0; i < columns.size(); ++i)
        band.setText(columns[i].name, values.value(qsizetype(i)));
}

} // namespace orbalt::report
