#pragma once
// A report as a plain table, for CSV and spreadsheet output: named columns and rows of typed
// cells (text, whole number, double, Money, QDate, bool; null for blank). Core only: report
// computations build these; Xlsx.h writes one as a workbook. A row whose first
// cell is "TOTAL" (or another word in capitals) carries the totals the printed report shows.

#include "db/Money.h"

#include <QDate>
#include <QStringList>
#include <QTextStream>
#include <QVariant>
#include <vector>

namespace orbalt::report {

struct RowTable {
    QString title;                          // also the spreadsheet's sheet name
    QStringList columns;
    std::vector<QVariantList> rows;
};

// A CSV field, quoted when it holds a comma, a quote or a line break.
QString csvField(QString const& text);
// A cell as CSV prints it: amounts with three decimals and a dot, dates YYYY-MM-DD, yes/no as
// True/False, whole doubles without decimals; null is empty.
QString csvCellText(QVariant const& cell);

// Header line (the column names), then the rows.
void writeRowTableCsv(RowTable const& table, QTextStream& out);

} // namespace orbalt::report
