#include "ListingExport.h"

#include "report/Xlsx.h"

namespace orbalt::accounts::reports {

void exportListing(ListingTable const& table, QString const& path)
{
    report::XlsxWriter w(path);
    int sheet = w.addSheet(table.title);
    int title = w.style({.bold = true, .border = report::Border::Thin});
    int amount = w.style({.numberFormat = QStringLiteral("#,##0.000")});
    int date = w.style({.numberFormat = QStringLiteral("dd/mm/yyyy")});
    w.setColumnWidth(sheet, 0, int(table.columns.size()) - 1, 16);
    for (int c = 0; c < int(table.columns.size()); ++c)
        w.writeText(sheet, 0, c, table.columns[c], title);
    int row = 1;
    for (auto const& cells : table.rows) {
        for (int c = 0; c < int(cells.size()); ++c) {
            QVariant const& v = cells[c];
            QMetaType type = v.metaType();
            if (v.isNull())
                continue;
            if (type == QMetaType::fromType<Money>())
                w.writeNumber(sheet, row, c, v.value<Money>().toDouble(), amount);
            else if (type == QMetaType::fromType<QDate>())
                w.writeNumber(sheet, row, c, double(QDate(1899, 12, 30).daysTo(v.toDate())), date);
            else if (type == QMetaType::fromType<qint64>() || type == QMetaType::fromType<int>())
                w.writeNumber(sheet, row, c, v.toDouble());
            else if (type == QMetaType::fromType<bool>())
                w.writeText(sheet, row, c, v.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
            else
                w.writeText(sheet, row, c, v.toString());
        }
        ++row;
    }
    w.close();
}

} // namespace orbalt::accounts::reports
