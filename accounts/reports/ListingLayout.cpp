#include "ListingLayout.h"

namespace orbalt::accounts::reports {

double addColumnTitles(report::Band& band, std::span<ListColumn const> columns, Language lang, double y)
{
    for (ListColumn const& c : columns) {
        auto& e = band.addText(QStringLiteral("Title") + QString::fromUtf16(c.name), QRectF(c.x, y, c.w - 1, 5), c.title(lang), c.align)
                      .strong();
        // Over its amounts, the title keeps their alignment.
        e.keepAlignment = c.cell == Cell::Amount;
    }
    double right = columns.back().x + columns.back().w;
    band.addLine(QPointF(0, y + 5.5), QPointF(right, y + 5.5));
    return y + 6.5;
}

void addColumnCells(report::Band& band, std::span<ListColumn const> columns, double y, double height)
{
    for (ListColumn const& c : columns) {
        auto& e = band.addText(QString::fromUtf16(c.name), QRectF(c.x, y, c.w - 1, height), {}, c.align);
        if (c.cell == Cell::Amount)
            e.numeric();
        else if (c.cell == Cell::Code)
            e.leftToRight();
        else
            e.elided();
    }
}

void setColumnCells(report::Band& band, std::span<ListColumn const> columns, QStringList const& values)
{
    for (size_t i = 0; i < columns.size(); ++i)
        band.setText(columns[i].name, values.value(qsizetype(i)));
}

double addTitleLines(report::Band& band, double width, QString const& title)
{
    addCompanyLine(band, width);
    band.addText(QStringLiteral("Title"), QRectF(0, 7, width, 8), title, Qt::AlignHCenter).size(14).strong();
    return 16;
}

} // namespace orbalt::accounts::reports
